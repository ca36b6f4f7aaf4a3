// Date records: validity, conversions, the shift across century years, formats, parsing, timers.
#include <gtest/gtest.h>

#include <string>

#include "nuv_lib.h"

namespace
{

// Builds date records from plain numbers, hands them to the library and compares the outcome as
// text. The two helpers are the ends of this path: one fills a record from a month counted from 1,
// the other renders a record in one fixed form, so a mismatch prints as a readable date.
// Expectations that move with the day of the run, such as the century of a two-digit year, are
// worked out from today's date. The timer test counts live timers, so it relies on starting with
// none.
NUV_date_rec_t make(int y, int mon1, int d, int h = 0, int mi = 0, int s = 0)
{
    NUV_date_rec_t r;
    r.year = (uint16_t)y;
    // Records count months from 0, so February is stored as 1. Month 13 becomes 12, one past
    // December, and reaches the validity check as bad input.
    r.month = (unsigned char)(mon1 - 1);
    r.day = (unsigned char)d;
    r.hour = (unsigned char)h;
    r.minute = (unsigned char)mi;
    r.second = (unsigned char)s;
    return r;
}

// Renders in style 1, as 2024/01/05 09:30:00. A record that cannot be formatted gives the word
// "invalid", so the unset buffer is not read and the failure shows up in the comparison.
std::string text(const NUV_date_rec_t &r)
{
    char sz[NUV_DATE_TEXT_SIZE];
    if (NUV_date_format(&r, 1, sz) != 0) return "invalid";
    return sz;
}

} // namespace

TEST(LibDates, Validity)
{
    // 2000 is a leap year because 400 divides it, while 1900 and 2100 are divisible by 100 but not
    // by 400. The other refused rows step just past a limit, such as hour 24, minute 60 or 31
    // April.
    struct Case {
        NUV_date_rec_t rec;
        int iValid;
    } cases[] = {
        {make(2000, 2, 29), 1},       {make(2024, 2, 29), 1},
        {make(1900, 2, 29), 0},       {make(2100, 2, 29), 0},
        {make(0, 1, 1), 0},           {make(2024, 13, 1), 0},
        {make(2024, 4, 31), 0},       {make(2024, 1, 0), 0},
        {make(2024, 1, 1, 24), 0},    {make(2024, 1, 1, 23, 59, 59), 1},
        {make(2024, 1, 1, 0, 60), 0},
    };
    for (const Case &c : cases) EXPECT_EQ(NUV_date_is_valid(&c.rec) ? 1 : 0, c.iValid) << text(c.rec);
}

TEST(LibDates, SecondsConversions)
{
    NUV_date_rec_t r = make(1970, 1, 1);
    // The epoch gives 0, and so does an invalid record further down; the number alone does not
    // tell the two apart.
    EXPECT_EQ(NUV_date_to_seconds(&r), 0u);
    r = make(2000, 2, 29);
    // 29 February 2000 is day 11016 after the epoch, and 11016 times 86400 is 951782400. One more
    // day has to lead to 1 March.
    EXPECT_EQ(NUV_date_to_seconds(&r), 951782400u);
    EXPECT_EQ(text(NUV_date_from_seconds(951782400u + 86400u)), "2000/03/01 00:00:00");
    r = make(2024, 2, 30);
    EXPECT_EQ(NUV_date_to_seconds(&r), 0u); // invalid record

    // Round trips over the range the conversions cover.
    for (int y : {1970, 1971, 1972, 1999, 2024, 2038, 2096, 2099}) {
        for (int m : {1, 2, 3, 12}) {
            // February stops at 28 so that the day exists in each year of the list; the other
            // three months have 31 days.
            NUV_date_rec_t in = make(y, m, m == 2 ? 28 : 31, 23, 59, 58);
            EXPECT_EQ(text(NUV_date_from_seconds(NUV_date_to_seconds(&in))), text(in));
        }
    }
}

TEST(LibDates, ShiftAcrossCenturyYears)
{
    // The long shift is 21900 days, 60 years of 365 days. Between June 2090 and June 2150 lie 14
    // leap days, as 2100 has none, so the result falls 14 days after 1 June. The product
    // 1892160000 still fits a 32-bit int.
    struct Case {
        NUV_date_rec_t rec;
        int iDelta;
        const char *pszOut;
    } cases[] = {
        {make(2100, 2, 28, 23, 59, 30), 60, "2100/03/01 00:00:30"},
        {make(2100, 2, 28, 23, 59, 0), 60, "2100/03/01 00:00:00"},
        {make(2100, 3, 1, 0, 0, 30), -60, "2100/02/28 23:59:30"},
        {make(1900, 3, 1, 12, 0, 0), -86400, "1900/02/28 12:00:00"},
        {make(2024, 12, 31, 23, 59, 30), 60, "2025/01/01 00:00:30"},
        {make(1900, 1, 1, 0, 0, 30), -60, "1899/12/31 23:59:30"},
        {make(2150, 6, 1), -21900 * 86400, "2090/06/15 00:00:00"},
        {make(2000, 2, 28, 23, 59, 30), 60, "2000/02/29 00:00:30"},
        {make(2024, 5, 5, 10, 0, 0), 0, "2024/05/05 10:00:00"},
        {make(2400, 2, 28, 23, 0, 0), 3600, "2400/02/29 00:00:00"},
    };
    for (const Case &c : cases) {
        // The shift changes the record in place; a copy keeps the starting date for the failure
        // message.
        NUV_date_rec_t r = c.rec;
        NUV_date_shift_seconds(&r, c.iDelta);
        EXPECT_EQ(text(r), c.pszOut) << text(c.rec) << " by " << c.iDelta;
    }
}

TEST(LibDates, FormatsAndCompare)
{
    char sz[NUV_DATE_TEXT_SIZE] = "untouched";
    NUV_date_rec_t r = make(2024, 1, 5, 9, 30, 0);
    EXPECT_EQ(NUV_date_format(&r, 0, sz), 0);
    // Style 0 fills a one-digit day with a blank, style 1 with a zero.
    EXPECT_STREQ(sz, " 5-Jan-2024 09:30:00");
    EXPECT_EQ(NUV_date_format(&r, 1, sz), 0);
    EXPECT_STREQ(sz, "2024/01/05 09:30:00");
    NUV_date_rec_t bad = make(2024, 2, 30);
    // The earlier calls wrote to the buffer, so it is filled again to show that a refused record
    // leaves it alone.
    snprintf(sz, sizeof(sz), "untouched");
    EXPECT_EQ(NUV_date_format(&bad, 0, sz), 1);
    EXPECT_STREQ(sz, "untouched");

    NUV_date_rec_t later = make(2024, 1, 5, 9, 30, 1);
    EXPECT_EQ(NUV_date_compare(&later, &r), 1);
    EXPECT_EQ(NUV_date_compare(&r, &later), -1);
    EXPECT_EQ(NUV_date_compare(&r, &r), 0);

    // The time style comes first, then the date style. Time style 12 brings its own date part, so
    // it is used with date style 0. The returned text is the caller's to free.
    char *psz = NUV_date_format_styles(&r, 12, 0);
    EXPECT_STREQ(psz, "2024-01-05T09:30:00");
    NUV_FREE(psz);
    psz = NUV_date_format_styles(&r, 2, 8);
    EXPECT_STREQ(psz, "05-Jan-2024 09:30");
    NUV_FREE(psz);
    /* time style, date style, text (the C locale's %p) */
    const struct {
        int iTime, iDate;
        const char *pszText;
    } aStyles[] = {
        {0, 11, "01--05--2024"}, {3, 0, "09:30 AM"},  {0, 5, "01/05/24"},       {0, 6, "05-Jan-24"},
        {0, 7, "01/05/2024"},    {0, 9, "2024/01/05"}, {0, 10, "01--05--24"},    {4, 13, "2024-01-05 09:30:00"},
        {14, 9, "2024/01/05 09:30:00"},
    };
    for (const auto &c : aStyles) {
        psz = NUV_date_format_styles(&r, c.iTime, c.iDate);
        EXPECT_STREQ(psz, c.pszText) << c.iTime << "/" << c.iDate;
        NUV_FREE(psz);
    }

    EXPECT_EQ(NUV_date_compare_nocase("abc", "ABC"), 0);
    EXPECT_GT(NUV_date_compare_nocase("abd", "ABC"), 0);
    // The result is a difference of characters, not just a sign: where "AB" ends, the lower-case c
    // stands against the closing zero.
    EXPECT_EQ(NUV_date_compare_nocase("abc", "AB"), 'c');
}

TEST(LibDates, Parse)
{
    NUV_date_rec_t today;
    NUV_date_today(&today);
    // Which century the year 24 belongs to depends on the day of the run, so the expected year is
    // computed.
    const int iCentury = NUV_date_century_year(24);

    // Result 1 is a text that has the form of a date but names no real day, as 30 February. Result
    // 2 is a text of no accepted form, such as an hour without minutes.
    struct Case {
        const char *pszText;
        int iResult;
        const char *pszOut; // when 0
    } cases[] = {
        {"2024/02/30", 1, NULL},
        {"2024/2/3", 0, "2024/02/03 00:00:00"},
        {"2024/2/3 10:11", 0, "2024/02/03 10:11:00"},
        {"2024/2/3 10:11:12", 0, "2024/02/03 10:11:12"},
        {"2024/2/3 10", 2, NULL},
        {"2024/2/3 10:11:12x", 2, NULL},
        {"5-jan-2024", 0, "2024/01/05 00:00:00"},
        {"5-Jan-2024 09:30", 0, "2024/01/05 09:30:00"},
        {"5-Jan-2024 09:30:15", 0, "2024/01/05 09:30:15"},
        {"5-Xyz-2024", 2, NULL},
        {"2024 2 3 4 5 6", 0, "2024/02/03 04:05:06"},
        {"2024 2 3", 0, "2024/02/03 00:00:00"},
        {"nonsense", 2, NULL},
        {"", 2, NULL},
    };
    for (const Case &c : cases) {
        NUV_date_rec_t r = make(1999, 1, 1);
        EXPECT_EQ(NUV_date_parse(c.pszText, &r), c.iResult) << c.pszText;
        if (c.iResult == 0 && c.pszOut != NULL) {
            EXPECT_EQ(text(r), c.pszOut) << c.pszText;
        }
    }

    NUV_date_rec_t r;
    ASSERT_EQ(NUV_date_parse("24/2/3", &r), 0);
    EXPECT_EQ(r.year, iCentury);
    EXPECT_EQ(r.month, 1);
    EXPECT_EQ(r.day, 3);
}

TEST(LibDates, CenturyWindowFollowsTheCurrentYear)
{
    NUV_date_rec_t today;
    NUV_date_today(&today);
    const int Y = today.year;
    // -1 gives the current year itself.
    EXPECT_EQ(NUV_date_century_year(-1), Y);
    for (int yy = 0; yy < 100; yy++) {
        const int iFull = NUV_date_century_year(yy);
        EXPECT_EQ(iFull % 100, yy);
        // The window spans exactly 100 years, so two digits name one year. In 2030 it would run
        // from 1981 to 2080, and 81 would mean 1981.
        EXPECT_GE(iFull, Y - 49);
        EXPECT_LE(iFull, Y + 50);
    }
}

TEST(LibDates, Timers)
{
    const int iFirst = NUV_TIMER_create(0);
    const int iSecond = NUV_TIMER_create(1);
    EXPECT_NE(iFirst, iSecond);
    EXPECT_EQ(NUV_TIMER_count(), 2);

    double ad1[3], ad2[3];
    NUV_TIMER_read(iFirst, 0, ad1); // stopped: nothing runs
    NUV_TIMER_read(iFirst, 0, ad2);
    EXPECT_EQ(ad1[2], 0.0);
    EXPECT_EQ(ad1[2], ad2[2]);

    // The second argument says what happens along with the reading: 0 reads, 1 also stops the
    // timer, 2 also removes it. After the stop a later reading repeats the same figures.
    NUV_TIMER_read(iSecond, 1, ad1); // stops it
    NUV_TIMER_read(iSecond, 0, ad2);
    EXPECT_EQ(ad1[0], ad2[0]);
    EXPECT_EQ(ad1[2], ad2[2]);

    NUV_TIMER_delete(iFirst);
    EXPECT_EQ(NUV_TIMER_count(), 1);
    NUV_TIMER_read(iSecond, 2, ad1); // the last one: the table goes
    EXPECT_EQ(NUV_TIMER_count(), 0);

    // 999999 and 2 microseconds make 1000001, so one second is carried and 1 remains. The
    // subtraction has to borrow that second back.
    NUV_TIMER_times_t a = {1, 999999, 1.0, 2.0, 0, 0}, b = {0, 2, 0.5, 0.5, 0, 0};
    NUV_TIMER_add_times(&a, &b);
    EXPECT_EQ(a.seconds, 2);
    EXPECT_EQ(a.microseconds, 1);
    NUV_TIMER_subtract_times(&a, &b);
    EXPECT_EQ(a.seconds, 1);
    EXPECT_EQ(a.microseconds, 999999);
}
