/*
 * nuv_date_utils.cpp
 *
 * Date records, their conversions, parsing and formatting, and the process timers.
 */
#include "nuv_date_utils.h"
#include "nuv_lib_strings.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <time.h>

#include "nuv_heap_strings.h"
#include "nuv_trace.h"

// Converts dates between calendar records with zero-based months, unsigned 32-bit seconds since
// 1970 and text, and keeps a table of process timers for CPU and elapsed time. NUV_date_parse
// tries its text layouts in turn and stores through store_fields, which ends in the same validity
// check that guards formatting and the conversion to seconds. NUV_date_shift_seconds moves any
// year into the range of the seconds conversions, adds there and moves the year back. Timers are
// static slots addressed by index: create one, start it, read it, delete it; deleting the last one
// frees the whole table.
static const int s_aiMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
static const char *const s_apszMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// With every fourth year leap, four years in a row hold exactly one leap day, so 4 * 365 + 1 days
// is a fixed block length whatever year it starts in.
static const uint32_t FOUR_YEARS = 126230400u;  /* 1461 days */
static const int64_t LEAP_DAY_2000 = 951782400; /* 1970-01-01 to 2000-02-29 00:00:00 */

// Full Gregorian rule: 2000 is leap, 1900 and 2100 are not.
static int is_leap(int iYear)
{
    return (iYear % 400 == 0) || (iYear % 4 == 0 && iYear % 100 != 0);
}

static int days_in_month(int iMonth, int iLeap)
{
    return s_aiMonthDays[iMonth] + ((iMonth == 1 && iLeap) ? 1 : 0);
}

void NUV_date_today(NUV_date_rec_t *pRec)
{
    time_t t = time(NULL);
    struct tm tmNow;
    localtime_r(&t, &tmNow);
    pRec->year = (uint16_t)(tmNow.tm_year + 1900);
    pRec->month = (unsigned char)tmNow.tm_mon;
    pRec->day = (unsigned char)tmNow.tm_mday;
    pRec->hour = (unsigned char)tmNow.tm_hour;
    pRec->minute = (unsigned char)tmNow.tm_min;
    // A leap second can arrive as 60, which NUV_date_is_valid would reject, so it is held at 59.
    pRec->second = (unsigned char)(tmNow.tm_sec > 59 ? 59 : tmNow.tm_sec);
}

int NUV_date_is_valid(const NUV_date_rec_t *pRec)
{
    // The month has to be tested before the next line, which uses it as a table index. Year 0 is
    // refused, so an all-zero record is no valid date.
    if (pRec->year == 0 || pRec->month > 11 || pRec->day < 1) return 0;
    if (pRec->day > days_in_month(pRec->month, is_leap(pRec->year))) return 0;
    return pRec->hour <= 23 && pRec->minute <= 59 && pRec->second <= 59;
}

// Returns 1 and leaves pszOut untouched for an invalid record. Month 1, day 5 of 2024 at 03:04:05
// gives "2024/02/05 03:04:05" in the long form and " 5-Feb-2024 03:04:05" in the other.
int NUV_date_format(const NUV_date_rec_t *pRec, int iLongForm, char *pszOut)
{
    if (!NUV_date_is_valid(pRec)) return 1;
    if (iLongForm)
        NUV_STR_format(pszOut, NUV_DATE_TEXT_SIZE, "%04d/%02d/%02d %02d:%02d:%02d", pRec->year, pRec->month + 1,
                       pRec->day, pRec->hour, pRec->minute, pRec->second);
    else
        NUV_STR_format(pszOut, NUV_DATE_TEXT_SIZE, "%2d-%.3s-%04d %02d:%02d:%02d", pRec->day, s_apszMonths[pRec->month],
                       pRec->year, pRec->hour, pRec->minute, pRec->second);
    return 0;
}

// Reads the record as it stands, with no time zone. An invalid record gives 0, the same value as
// 1970-01-01 00:00:00, so a caller that must tell them apart checks validity itself.
uint32_t NUV_date_to_seconds(const NUV_date_rec_t *pRec)
{
    if (!NUV_date_is_valid(pRec)) return 0;
    const int iYear = pRec->year;

    /* Every fourth year is leap here (right for 1970 to 2105); one day less after 2100. */
    int32_t iDays = (iYear - 1970) * 365;
    // Counts the leap days of the completed years only: 1972 adds 0 and 1973 adds 1, since the
    // leap day of the year itself comes in through the month loop. Going back, 1968 takes off 1.
    if (iYear >= 1970)
        iDays += (iYear - 1969) / 4;
    else
        iDays -= (1972 - iYear) / 4;
    if (iYear > 2100) iDays -= 1;

    const int iLeap = (iYear % 4 == 0);
    for (int m = 0; m < pRec->month; m++) iDays += days_in_month(m, iLeap);

    /* 32-bit arithmetic, unsigned so that it wraps instead of overflowing. */
    uint32_t iSeconds = (uint32_t)(iDays + pRec->day - 1) * 24u + pRec->hour;
    // A date before 1970 becomes a large value: 1969-12-31 23:59:59 has day number -1 and ends as
    // 4294967295.
    iSeconds = (iSeconds * 60u + pRec->minute) * 60u + pRec->second;
    return iSeconds;
}

// Reverses NUV_date_to_seconds from 1970 up to 28 February 2100; it takes every fourth year as
// leap and has no century rule.
NUV_date_rec_t NUV_date_from_seconds(uint32_t iSeconds)
{
    NUV_date_rec_t rec;
    int iYear = 1970 + 4 * (int)(iSeconds / FOUR_YEARS);
    uint32_t iRest = iSeconds % FOUR_YEARS;

    // A block starts in 1970 or a multiple of four years later, so its years have 365, 365, 366
    // and 365 days; the limits are 365, 730 and 1096 days in seconds.
    if (iRest < 31536000u) {
        /* first year of the block */
    } else if (iRest < 63072000u) {
        iYear += 1;
        iRest -= 31536000u;
    } else if (iRest < 94694400u) {
        iYear += 2; /* the leap year of the block */
        iRest -= 63072000u;
    } else {
        iYear += 3;
        iRest -= 94694400u;
    }

    const int iLeap = (iYear % 4 == 0);
    int iMonth = 0;
    // Takes off whole months until the rest lies within one. With 60 days left in a leap year, 31
    // and 29 go off, leaving month 2 and day 1, which is 1 March. The bound of 11 keeps the index
    // inside the table.
    while (iMonth < 11 && iRest >= (uint32_t)days_in_month(iMonth, iLeap) * 86400u) {
        iRest -= (uint32_t)days_in_month(iMonth, iLeap) * 86400u;
        iMonth++;
    }
    rec.year = (uint16_t)iYear;
    rec.month = (unsigned char)iMonth;
    rec.day = (unsigned char)(iRest / 86400u + 1);
    iRest %= 86400u;
    rec.hour = (unsigned char)(iRest / 3600u);
    rec.minute = (unsigned char)((iRest % 3600u) / 60u);
    rec.second = (unsigned char)(iRest % 60u);
    return rec;
}

// Moves the record by iDelta seconds in place. The record must be valid, because
// NUV_date_to_seconds turns any other into 0 and the shift would then start from 1970.
void NUV_date_shift_seconds(NUV_date_rec_t *pRec, int iDelta)
{
    if (iDelta == 0) return;

    /* Fold the year into 1970..2069, where the conversions hold: by 400 years (same leap
     * pattern), then by 100 years (which turns a century year into the leap year 2000). */
    int iYear = pRec->year;
    int i400 = 0, i100 = 0;
    // Year 1900 becomes 2300 here with i400 = 1, then 2000 below with i100 = 3. Year 2400 becomes
    // 2000 with i400 = -1 and no 100-year fold, so it keeps its own leap day.
    while (iYear < 1970) {
        iYear += 400;
        i400++;
    }
    while (iYear >= 2370) {
        iYear -= 400;
        i400--;
    }
    while (iYear >= 2070) {
        iYear -= 100;
        i100++;
    }

    /* Where the folded date lies relative to 29 February 2000, a day the real century year
     * lacks when a 100-year fold was made. */
    NUV_date_rec_t rec = *pRec;
    int iSteps = 0;
    rec.year = (uint16_t)iYear;
    while (rec.year > 1973) {
        rec.year = (uint16_t)(rec.year - 4);
        iSteps++;
    }
    // Seconds from the start of 29 February 2000 to the folded date, negative before it. Steps of
    // four years keep the leap pattern, so adding them back as whole blocks is exact.
    const int64_t iS = (int64_t)NUV_date_to_seconds(&rec) + (int64_t)iSteps * FOUR_YEARS - LEAP_DAY_2000;
    // Going forward, the day counts as reached when the move starts before it and lands on or
    // after its start; going back, when it starts on 1 March or later and lands before 1 March.
    const int iReachesLeapDay =
        (iDelta > 0 && iS < 0 && iS + iDelta >= 0) || (iDelta < 0 && iS >= 86400 && iS + iDelta < 86400);

    /* Room to move: 1970..1973 going forward, 2093..2096 going back. */
    rec = *pRec;
    rec.year = (uint16_t)iYear;
    int iYearShift = 0;
    // The start year moves in fours so that adding any int stays within 0 and the 32-bit limit: a
    // start before 1974 plus at most 2147483647 stays below 4294967296, and a start from 2093
    // minus as much stays above 0.
    if (iDelta > 0) {
        while (rec.year > 1973) {
            rec.year = (uint16_t)(rec.year - 4);
            iYearShift -= 4;
        }
    } else {
        while (rec.year < 2093) {
            rec.year = (uint16_t)(rec.year + 4);
            iYearShift += 4;
        }
    }
    int64_t iSeconds = (int64_t)NUV_date_to_seconds(&rec) + iDelta;
    // Steps over the day that exists only in the folded year. 2100-02-28 23:59:59 plus 1 second
    // would land on 29 February; the extra day makes it 1 March.
    if (iReachesLeapDay && i100 > 0) iSeconds += (iDelta > 0) ? 86400 : -86400;

    NUV_date_rec_t out = NUV_date_from_seconds((uint32_t)iSeconds);
    // Undoes the moves in the year alone. For 2100 going forward, the fold gives 2000 and the room
    // step 1972 with iYearShift = -28, so 1972 + 28 + 100 is 2100 again.
    out.year = (uint16_t)(out.year - iYearShift - 400 * i400 + 100 * i100);
    *pRec = out;
}

// Compares from year down to second and lets the first difference decide, returning 1, -1 or 0.
// Validity is not checked.
int NUV_date_compare(const NUV_date_rec_t *pA, const NUV_date_rec_t *pB)
{
    const int aiA[6] = {pA->year, pA->month, pA->day, pA->hour, pA->minute, pA->second};
    const int aiB[6] = {pB->year, pB->month, pB->day, pB->hour, pB->minute, pB->second};
    for (int i = 0; i < 6; i++) {
        if (aiA[i] > aiB[i]) return 1;
        if (aiA[i] < aiB[i]) return -1;
    }
    return 0;
}

// Places a two-digit year between 49 years before and 50 years after the current one; a negative
// year gives the current year. In 2030, 80 becomes 2080 and 81 becomes 1981; in 2060, 10 becomes
// 2110 and 11 becomes 2011.
int NUV_date_century_year(int iYear)
{
    if (iYear < 0) {
        NUV_date_rec_t today;
        NUV_date_today(&today);
        return today.year;
    }
    NUV_date_rec_t today;
    NUV_date_today(&today);
    const int K = today.year / 100, R = today.year % 100;
    if (R < 50) return (iYear <= R + 50) ? K * 100 + iYear : (K - 1) * 100 + iYear;
    return (iYear <= R - 50) ? (K + 1) * 100 + iYear : K * 100 + iYear;
}

/* Stores parsed fields into the record; 0 when each fits its field, else 1. */
static int store_fields(NUV_date_rec_t *pRec, int iYear, int iMonth0, int iDay, int iHour, int iMin, int iSec)
{
    // Applies to any value from 0 to 99, however many digits the text had, so years below 100
    // cannot be stored through here.
    if (iYear >= 0 && iYear <= 99) iYear = NUV_date_century_year(iYear);
    // Checked before narrowing, since a month of 256 would otherwise wrap to 0 and pass as
    // January. A failure here leaves the record unchanged.
    if (iYear < 0 || iYear > 65535 || iMonth0 < 0 || iMonth0 > 255 || iDay < 0 || iDay > 255 || iHour < 0 ||
        iHour > 255 || iMin < 0 || iMin > 255 || iSec < 0 || iSec > 255)
        return 1;
    pRec->year = (uint16_t)iYear;
    pRec->month = (unsigned char)iMonth0;
    pRec->day = (unsigned char)iDay;
    pRec->hour = (unsigned char)iHour;
    pRec->minute = (unsigned char)iMin;
    pRec->second = (unsigned char)iSec;
    // The fields are already stored, so a result of 1 from this check, as for 30 February, leaves
    // the invalid date in the record.
    return NUV_date_is_valid(pRec) ? 0 : 1;
}

// Returns 0 for a date, 1 when the numbers form no valid date and 2 when the text fits no layout.
// The first layout that converts more than one item decides; later ones are then not tried.
int NUV_date_parse(const char *pszText, NUV_date_rec_t *pRec)
{
    if (pszText == NULL) return 2;
    const size_t iLen = strlen(pszText);
    int a[6] = {0, 0, 0, 0, 0, 0};
    char c = 0;

    /* "year/month/day hour:minute:second" */
    int n = sscanf(pszText, "%d/%d/%d %d:%d:%d%c", &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &c);
    if (n > 1) {
        // A plain date such as "2024/02/05" has 10 characters; a longer text means that something
        // unread follows the day.
        if (n == 3 && iLen > 11) return 2;
        // Accepts a date alone, with hour and minute, or with seconds too. Four items are an hour
        // without minutes, and seven mean that a character follows the seconds.
        if (n != 3 && n != 5 && n != 6) return 2;
        if (n < 6) a[5] = 0;
        if (n == 3) a[3] = a[4] = 0;
        return store_fields(pRec, a[0], a[1] - 1, a[2], a[3], a[4], a[5]);
    }

    /* "day-Mon-year hour:minute:second" */
    char szMonth[4] = "";
    int d[5] = {0, 0, 0, 0, 0};
    n = sscanf(pszText, "%d-%3s-%d %d:%d:%d%c", &d[0], szMonth, &d[1], &d[2], &d[3], &d[4], &c);
    if (n > 1) {
        int iMonth = -1;
        // Letter case is ignored, so "fEb" gives 1, but all three letters are needed.
        for (int m = 0; m < 12 && iMonth < 0; m++)
            if (strcasecmp(szMonth, s_apszMonths[m]) == 0) iMonth = m;
        if (iMonth < 0) return 2;
        if (n == 3 && iLen > 12) return 2;
        if (n == 2 || n == 4) return 2;
        if (n == 3) d[2] = d[3] = d[4] = 0;
        if (n == 5) d[4] = 0;
        return store_fields(pRec, d[1], iMonth, d[0], d[2], d[3], d[4]);
    }

    /* Numeric patterns: year month day hour minute second. */
    static const char *const apszPatterns[] = {"%d %d %d %d %d %d", "%d-%d-%d %d %d %d", "%d-%d-%d %d:%d:%d",
                                               "%d %d %d %d:%d:%d"};
    for (const char *pszPattern : apszPatterns) {
        int v[6] = {0, 0, 0, 0, 0, 0};
        n = sscanf(pszText, pszPattern, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
        if (n > 1) {
            // At least year, month and day must be read, and the text may have at most 19
            // characters, the length of "2024 02 05 10 20 30".
            if (n < 3 || iLen >= 20) return 2;
            return store_fields(pRec, v[0], v[1] - 1, v[2], v[3], v[4], v[5]);
        }
    }
    return 2;
}

uint32_t NUV_date_now_seconds(void)
{
    return (uint32_t)(time(NULL) & 0xFFFFFFFF);
}

// timegm reads the local clock fields as if they were UTC, so the difference from the true time is
// the zone offset, daylight saving included. It is positive east of Greenwich: two hours ahead
// gives 7200 / 60 = 120.
int NUV_date_local_offset_minutes(void)
{
    time_t tFirst, tSecond;
    long lLocal = 0;
    do {
        tFirst = time(NULL);
        struct tm tmLocal;
        localtime_r(&tFirst, &tmLocal);
        lLocal = (long)timegm(&tmLocal);
        tSecond = time(NULL);
    } while (tFirst != tSecond);
    return (int)((lLocal - (long)tFirst) / 60);
}

// Builds a strftime format from the two style codes and returns the text in a block from
// NUV_HEAP_alloc, or NULL when that fails. Codes without a case of their own fall back to the
// locale's %X and %x.
char *NUV_date_format_styles(const NUV_date_rec_t *pRec, int iTimeStyle, int iDateStyle)
{
    char szDateFmt[32] = "";
    char szTimeFmt[16] = "";
    int iIso = 0;

    // Code 12 in either argument overrides both and gives one fixed form, such as
    // 2024-02-05T03:04:05.
    if (iTimeStyle == 12 || iDateStyle == 12) {
        iIso = 1;
        iDateStyle = 13;
        NUV_STR_copy(szTimeFmt, "%H:%M:%S");
    } else {
        switch (iTimeStyle) {
        case 0: break;
        case 2: NUV_STR_copy(szTimeFmt, "%H:%M"); break;
        case 3: NUV_STR_copy(szTimeFmt, "%I:%M %p"); break;
        case 4:
        case 14: NUV_STR_copy(szTimeFmt, "%H:%M:%S"); break;
        default: NUV_STR_copy(szTimeFmt, "%X"); break;
        }
    }

    const char *pszMonth = pRec->month < 12 ? s_apszMonths[pRec->month] : "";
    switch (iDateStyle) {
    case 0: break;
    case 5: NUV_STR_copy(szDateFmt, "%m/%d/%y"); break;
    // The %c conversions put literal percent signs in, so February yields the strftime format
    // "%d-Feb-%y". The name comes from the table above and stays English in every locale.
    case 6: NUV_STR_format(szDateFmt, "%cd-%s-%cy", '%', pszMonth, '%'); break;
    case 7: NUV_STR_copy(szDateFmt, "%m/%d/%Y"); break;
    case 8: NUV_STR_format(szDateFmt, "%cd-%s-%cY", '%', pszMonth, '%'); break;
    case 9: NUV_STR_copy(szDateFmt, "%Y/%m/%d"); break;
    case 10: NUV_STR_copy(szDateFmt, "%m--%d--%y"); break;
    case 11: NUV_STR_copy(szDateFmt, "%m--%d--%Y"); break;
    case 13: NUV_STR_copy(szDateFmt, "%Y-%m-%d"); break;
    default: NUV_STR_copy(szDateFmt, "%x"); break;
    }

    struct tm tmRec;
    memset(&tmRec, 0, sizeof(tmRec));
    tmRec.tm_year = pRec->year - 1900;
    tmRec.tm_mon = pRec->month;
    tmRec.tm_mday = pRec->day;
    tmRec.tm_hour = pRec->hour;
    tmRec.tm_min = pRec->minute;
    tmRec.tm_sec = pRec->second;
    tmRec.tm_isdst = -1;

    char szFormat[64];
    if (iDateStyle == 1 && iTimeStyle == 1) {
        /* Weekday and day of the year first, for "%c". */
        struct tm tmCopy = tmRec;
        tmCopy.tm_isdst = 0;
        // Called for its side effect: it fills in weekday and day of the year, which "%c" may
        // print. It also normalises its argument, hence the copy.
        timegm(&tmCopy);
        tmRec.tm_wday = tmCopy.tm_wday;
        tmRec.tm_yday = tmCopy.tm_yday;
        NUV_STR_format(szFormat, "%%c");
    } else if (iDateStyle == 0) {
        NUV_STR_copy(szFormat, szTimeFmt);
    } else if (iTimeStyle == 0 && !iIso) {
        NUV_STR_copy(szFormat, szDateFmt);
    } else {
        NUV_STR_format(szFormat, "%s%s%s", szDateFmt, iIso ? "T" : " ", szTimeFmt);
    }

    char *pszOut = (char *)NUV_HEAP_alloc(101);
    if (pszOut == NULL) return NULL;
    // strftime returns 0 for an empty result, as with both styles 0, and for one that does not
    // fit; the buffer content is then undefined, so it is made an empty string.
    if (strftime(pszOut, 101, szFormat, &tmRec) == 0) pszOut[0] = '\0';
    return pszOut;
}

int NUV_date_compare_nocase(const char *pszA, const char *pszB)
{
    for (;; pszA++, pszB++) {
        // When pszB ends, the rest of pszA decides: 0 if it ends too, else a positive value. If
        // pszA ends first, its 0 differs from pszB's character, so the loop stops before running
        // past it.
        if (*pszB == '\0') return (unsigned char)*pszA;
        const int iA = toupper((unsigned char)*pszA), iB = toupper((unsigned char)*pszB);
        if (iA != iB) return iA - iB;
    }
}

/* ---- process timers ------------------------------------------------------------------------- */

typedef struct NUV_TIMER_slot_s {
    NUV_TIMER_times_t start;
    // Time of the finished runs; the current run is added only when it is read.
    NUV_TIMER_times_t total;
    int state; /* 0 stopped, 1 running, 2 free */
} NUV_TIMER_slot_t;

static NUV_TIMER_slot_t *s_pTimers = NULL;
static int s_iTimerCapacity = 0;
static int s_iTimersInUse = 0;

// Gate for the calls that take an index: rejects one out of range or deleted. A deleted index can
// be handed out again by NUV_TIMER_create, so callers must drop it.
static int timer_ok(int iIndex)
{
    return s_pTimers != NULL && iIndex >= 0 && iIndex < s_iTimerCapacity && s_pTimers[iIndex].state != 2;
}

void NUV_TIMER_clear_times(NUV_TIMER_times_t *pTimes)
{
    memset(pTimes, 0, sizeof(*pTimes));
}

void NUV_TIMER_add_times(NUV_TIMER_times_t *pA, const NUV_TIMER_times_t *pB)
{
    pA->seconds += pB->seconds;
    pA->microseconds += pB->microseconds;
    // One carry is enough while both parts are below a million: 700000 + 600000 gives 300000 and
    // one more second.
    if (pA->microseconds >= 1000000) {
        pA->microseconds -= 1000000;
        pA->seconds++;
    }
    pA->user_seconds += pB->user_seconds;
    pA->system_seconds += pB->system_seconds;
    pA->count1 += pB->count1;
    pA->count2 += pB->count2;
}

void NUV_TIMER_subtract_times(NUV_TIMER_times_t *pA, const NUV_TIMER_times_t *pB)
{
    pA->seconds -= pB->seconds;
    pA->microseconds -= pB->microseconds;
    // Borrows one second: 5.2 minus 3.9 gives 2 s and -700000, which becomes 1 s and 300000.
    if (pA->microseconds < 0) {
        pA->microseconds += 1000000;
        pA->seconds--;
    }
    pA->user_seconds -= pB->user_seconds;
    pA->system_seconds -= pB->system_seconds;
    pA->count1 -= pB->count1;
    pA->count2 -= pB->count2;
}

// Takes units of 100 nanoseconds and drops what is below a millisecond: 12345678 gives 1234 ms, or
// 1.234.
void NUV_TIMER_filetime_seconds(uint64_t iFiletime, double *pdSeconds)
{
    *pdSeconds = (double)(iFiletime / 10000u) / 1000.0; /* whole milliseconds */
}

void NUV_TIMER_cpu_times(double *pdUser, double *pdSystem)
{
    struct rusage ru;
    if (getrusage(RUSAGE_SELF, &ru) != 0) {
        *pdSystem = 0.0;
        *pdUser = (double)clock() / 1000.0;
        return;
    }
    // Seconds and microseconds become units of 100 nanoseconds, as NUV_TIMER_filetime_seconds
    // expects.
    const uint64_t iUser = (uint64_t)ru.ru_utime.tv_sec * 10000000u + (uint64_t)ru.ru_utime.tv_usec * 10u;
    const uint64_t iSys = (uint64_t)ru.ru_stime.tv_sec * 10000000u + (uint64_t)ru.ru_stime.tv_usec * 10u;
    NUV_TIMER_filetime_seconds(iUser, pdUser);
    NUV_TIMER_filetime_seconds(iSys, pdSystem);
}

// The zone is in minutes west of Greenwich, the opposite sign to NUV_date_local_offset_minutes:
// two hours ahead of UTC gives -120. piDst is filled only when piZone is given too.
int NUV_TIMER_get_time_of_day(NUV_TIMER_times_t *pTimes, int *piZone, int *piDst)
{
    struct timeval tv;
    gettimeofday(&tv, NULL);
    pTimes->seconds = (int)tv.tv_sec;
    pTimes->microseconds = (int)tv.tv_usec;
    if (piZone != NULL) {
        time_t t = tv.tv_sec;
        struct tm tmLocal;
        localtime_r(&t, &tmLocal);
        *piZone = (int)(-tmLocal.tm_gmtoff / 60);
        if (piDst != NULL) *piDst = tmLocal.tm_isdst > 0 ? 1 : 0;
    }
    return 0;
}

void NUV_TIMER_sample(NUV_TIMER_times_t *pTimes)
{
    NUV_TIMER_clear_times(pTimes);
    NUV_TIMER_cpu_times(&pTimes->user_seconds, &pTimes->system_seconds);
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    pTimes->seconds = (int)ts.tv_sec;
    pTimes->microseconds = (int)(ts.tv_nsec / 1000000) * 1000; /* milliseconds */
}

// Takes the first free slot or grows the table by ten. Growing may move the table, so callers hold
// indexes, not pointers. Returns -1 when memory runs out.
int NUV_TIMER_create(int iStart)
{
    int iIndex = -1;
    for (int i = 0; i < s_iTimerCapacity && iIndex < 0; i++)
        if (s_pTimers[i].state == 2) iIndex = i;
    if (iIndex < 0) {
        NUV_TIMER_slot_t *pNew =
            (NUV_TIMER_slot_t *)NUV_HEAP_realloc(s_pTimers, sizeof(NUV_TIMER_slot_t) * (size_t)(s_iTimerCapacity + 10));
        // The old pointer is still in s_pTimers at this point, so a failed growth leaves the
        // existing timers usable.
        if (pNew == NULL) return -1;
        s_pTimers = pNew;
        // New memory has no defined content; each slot must be marked free before a search or
        // timer_ok reads its state.
        for (int i = s_iTimerCapacity; i < s_iTimerCapacity + 10; i++) s_pTimers[i].state = 2;
        iIndex = s_iTimerCapacity;
        s_iTimerCapacity += 10;
    }
    NUV_TIMER_slot_t *pSlot = &s_pTimers[iIndex];
    NUV_TIMER_clear_times(&pSlot->total);
    NUV_TIMER_clear_times(&pSlot->start);
    if (iStart) {
        NUV_TIMER_sample(&pSlot->start);
        pSlot->state = 1;
    } else {
        pSlot->state = 0;
    }
    s_iTimersInUse++;
    return iIndex;
}

void NUV_TIMER_start(int iIndex)
{
    if (!timer_ok(iIndex)) return;
    // On a running timer this discards the current run; the total of earlier runs stays.
    NUV_TIMER_sample(&s_pTimers[iIndex].start);
    s_pTimers[iIndex].state = 1;
}

void NUV_TIMER_delete(int iIndex)
{
    if (!timer_ok(iIndex)) return;
    s_pTimers[iIndex].state = 2;
    if (--s_iTimersInUse <= 0) {
        NUV_HEAP_free(s_pTimers);
        s_pTimers = NULL;
        // The capacity must go to 0 along with the pointer, or the next NUV_TIMER_create would
        // search a table that no longer exists.
        s_iTimerCapacity = 0;
        s_iTimersInUse = 0;
    }
}

// Gives CPU seconds in adOut[0] and elapsed seconds in adOut[2], or zeros for an unusable index.
// Mode 0 leaves the timer running, 1 stops it and keeps the total, 2 also deletes it.
void NUV_TIMER_read(int iIndex, int iMode, double adOut[3])
{
    adOut[0] = adOut[1] = adOut[2] = 0.0;
    if (!timer_ok(iIndex)) return;
    NUV_TIMER_slot_t *pSlot = &s_pTimers[iIndex];

    // Works on a copy, so repeated reads in mode 0 do not add the same running time to the total
    // twice.
    NUV_TIMER_times_t sum = pSlot->total;
    if (pSlot->state == 1) {
        NUV_TIMER_times_t now;
        NUV_TIMER_sample(&now);
        NUV_TIMER_subtract_times(&now, &pSlot->start);
        NUV_TIMER_add_times(&sum, &now);
        if (iMode >= 1) {
            pSlot->total = sum;
            pSlot->state = 0;
        }
    }
    adOut[0] = sum.user_seconds + sum.system_seconds;
    adOut[1] = 0.0;
    adOut[2] = sum.seconds + sum.microseconds / 1000000.0;
    // Comes last because deleting may free the table that pSlot points into.
    if (iMode == 2) NUV_TIMER_delete(iIndex);
}

void NUV_TIMER_reset(int iIndex)
{
    if (!timer_ok(iIndex)) return;
    NUV_TIMER_clear_times(&s_pTimers[iIndex].total);
    // A running timer goes on from now; a stopped one stays stopped at zero.
    if (s_pTimers[iIndex].state == 1) NUV_TIMER_sample(&s_pTimers[iIndex].start);
}

int NUV_TIMER_count(void)
{
    return s_iTimersInUse;
}

void NUV_int_add(int *piValue, int n)
{
    *piValue += n;
}

void NUV_int_subtract(int *piValue, int n)
{
    *piValue -= n;
}

int NUV_date_read(const char *pszText, const char *pszFormat, NUV_date_rec_t *pRec)
{
    int iMonth = 0, iDay = 0, iYear = 0, iHour = 0, iMinute = 0, iSecond = 0;
    const int iConv =
        NUV_HDK_CALL(CAL_string_to_date(pszText, pszFormat, &iMonth, &iDay, &iYear, &iHour, &iMinute, &iSecond));
    // A failed conversion passes its code on and leaves the record unchanged.
    if (iConv != 0) return iConv;
    pRec->year = (uint16_t)iYear;
    pRec->month = (uint8_t)iMonth;
    /* Every text read is a date: a format that names a day gives 1 to 31, so day 0 says only that the
       format has no day of the month (%m/%Y, %b, %m, %Y, a time alone). Such a date is the first of
       its month, of January when none is named (month 0, as the year 0 of a format without one, is a
       value read, not its absence): day 0 is no day of any date (the null date's), which the write
       would leave unwritten or a search never read back. */
    pRec->day = (uint8_t)(iDay == 0 ? 1 : iDay);
    pRec->hour = (uint8_t)iHour;
    pRec->minute = (uint8_t)iMinute;
    pRec->second = (uint8_t)iSecond;
    return 0;
}
