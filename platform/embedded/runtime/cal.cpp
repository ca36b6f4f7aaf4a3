/* CAL_, QV_text and the HDK_ date calls: dates to and from text with strftime-style formats.
 * The toolkit's own formatter and parser: English month names, no locale, no time zones (dates
 * are wall-clock fields), month 0-11 in every date handed out. */
#include <hdk/cal.h>
#include <hdk/hdk_session.h>
#include <hdk/heap.h>
#include <hdk/qv.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "qv_internal.h"

namespace
{

const char *const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
// Each entry must stay exactly three letters long, because read_month_name steps over a match by
// that fixed length.
const char *const kMonthAbbrevs[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

/* Extra formats every date input accepts besides the default date format. */
const char *const kExtraInputFormats[] = {"%d-%b-%Y", "%Y-%m-%d", "%Y-%m-%d %H:%M:%S"};

// The one writable copy of the default format. The calls that fall back on a default read it here
// and QV_text hands it out, so a change reaches them all at once.
char g_default_date_format[64] = QV_DEFAULT_DATE_FORMAT;

bool is_leap(int year)
{
    // 2000 divides by 400 and is a leap year; 1900 divides by 100 but not by 400 and is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

/* month 1-12; a year of 0 (none given) allows 29 February. */
int days_in_month(int year, int month)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && (year == 0 || is_leap(year))) return 29;
    // No range check here: a month outside 1-12 would read outside the table, so callers check or
    // limit it first.
    return kDays[month - 1];
}

// All fields zero means "no date". Month 0 alone is January, so it is the zero day that sets this
// value apart from a real calendar date.
bool is_null_date(const date_t &date)
{
    return date.year == 0 && date.month == 0 && date.day == 0 && date.hour == 0 && date.minute == 0 && date.second == 0;
}

int day_of_year(const date_t &date)
{
    int days = date.day;
    // date.month counts from 0, so it equals the number of full months before the date. For 1
    // March 2024 it is 2: the loop adds 31 and 29 to day 1, giving 61.
    for (int month = 1; month <= date.month; month++) days += days_in_month(date.year, month);
    return days;
}

/* Appends text to the output, keeping room for the terminator. */
void append(std::string *out, const char *text)
{
    out->append(text);
}

void append_number(std::string *out, const char *format, int value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, value);
    out->append(buffer);
}

/* Whether the conversion code is a time part, which a text may leave out at its end. */
bool is_time_code(char code)
{
    // strchr also finds the terminator of the string it searches, so without the first test '\0'
    // would pass as a time code and only_time_left would run past the end of a format that closes
    // with a lone '%'.
    return code != '\0' && std::strchr("HIMSp", code) != nullptr;
}

// Holds the parts as read, so that their order in the format does not matter: an AM/PM mark may
// come before its hour and a day before its month. finish_date combines them once the whole text
// is consumed.
struct ParseState {
    int year = 0;
    int month = 0; /* 1-12, 0 = not given */
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int yday = 0; /* 1-366, 0 = not given */
    int pm = -1;  /* -1 none, 0 AM, 1 PM */
    bool twelve_hour = false;
};

void skip_blanks(const char **text)
{
    while (std::isspace(static_cast<unsigned char>(**text))) (*text)++;
}

/* Reads 1 to max_digits digits (after optional blanks); false when there is none. */
bool read_number(const char **text, int max_digits, int *value)
{
    skip_blanks(text);
    int digits = 0;
    int number = 0;
    // The digit limit lets fields stand side by side: with "%Y%m%d" the text "20240315" splits
    // into 2024, 03 and 15.
    while (digits < max_digits && std::isdigit(static_cast<unsigned char>(**text))) {
        number = number * 10 + (**text - '0');
        (*text)++;
        digits++;
    }
    if (digits == 0) return false;
    *value = number;
    return true;
}

// A text shorter than the word is refused at its terminator, which differs from the word's next
// letter, so nothing past its end is read.
bool starts_with_nocase(const char *text, const char *word)
{
    for (; *word != '\0'; word++, text++)
        if (std::tolower(static_cast<unsigned char>(*text)) != std::tolower(static_cast<unsigned char>(*word)))
            return false;
    return true;
}

/* Month name, full or abbreviated, any letter case. */
bool read_month_name(const char **text, int *month)
{
    // Full names go first. Were the abbreviations tried first, "March" would match "Mar" and leave
    // "ch" behind to fail against the rest of the format.
    for (int i = 0; i < 12; i++) {
        if (starts_with_nocase(*text, kMonthNames[i])) {
            *text += std::strlen(kMonthNames[i]);
            *month = i + 1;
            return true;
        }
    }
    for (int i = 0; i < 12; i++) {
        if (starts_with_nocase(*text, kMonthAbbrevs[i])) {
            *text += 3;
            *month = i + 1;
            return true;
        }
    }
    return false;
}

/* The rest of the format holds only time conversions, separators and blanks. */
bool only_time_left(const char *format)
{
    for (; *format != '\0'; format++) {
        if (*format == '%') {
            format++;
            // Returning at a '%' that ends the format also keeps the loop from stepping over the
            // terminator.
            if (!is_time_code(*format)) return false;
        }
    }
    return true;
}

// Consumes the text for one conversion and stores its value. Only the range of the single field is
// checked here; whether day, month and year fit together is left to finish_date. After a false
// return the text may already have moved, so the caller must give up the parse.
bool parse_conversion(char code, const char **text, ParseState *state)
{
    int value = 0;
    switch (code) {
    case 'Y':
        if (!read_number(text, 4, &value)) return false;
        state->year = value;
        return true;
    case 'y':
        if (!read_number(text, 2, &value)) return false;
        // Two-digit years split at 69: 68 becomes 2068 and 69 becomes 1969.
        state->year = value < 69 ? 2000 + value : 1900 + value;
        return true;
    case 'm':
        if (!read_number(text, 2, &value) || value < 1 || value > 12) return false;
        state->month = value;
        return true;
    case 'd':
    case 'e':
        if (!read_number(text, 2, &value) || value < 1 || value > 31) return false;
        state->day = value;
        return true;
    case 'b':
    case 'B': skip_blanks(text); return read_month_name(text, &state->month);
    case 'H':
        if (!read_number(text, 2, &value) || value > 23) return false;
        state->hour = value;
        return true;
    case 'I':
        if (!read_number(text, 2, &value) || value < 1 || value > 12) return false;
        state->hour = value;
        state->twelve_hour = true;
        return true;
    case 'M':
        if (!read_number(text, 2, &value) || value > 59) return false;
        state->minute = value;
        return true;
    case 'S':
        if (!read_number(text, 2, &value) || value > 59) return false;
        state->second = value;
        return true;
    case 'p':
        skip_blanks(text);
        if (starts_with_nocase(*text, "AM"))
            state->pm = 0;
        else if (starts_with_nocase(*text, "PM"))
            state->pm = 1;
        else
            return false;
        *text += 2;
        return true;
    case 'j':
        // 366 is let through for any year, since the year may be read later; finish_date refuses
        // it where the year has 365 days.
        if (!read_number(text, 3, &value) || value < 1 || value > 366) return false;
        state->yday = value;
        return true;
    case '%':
        if (**text != '%') return false;
        (*text)++;
        return true;
    default: return false;
    }
}

/* Turns the parsed parts into a date, checking that they make one. */
bool finish_date(ParseState *state, date_t *date)
{
    // 12 AM becomes hour 0, 12 PM stays 12 and 3 PM becomes 15. An hour above 12 read by %H is
    // already on the 24-hour clock, so the mark leaves it alone.
    if (state->pm >= 0 && (state->twelve_hour || state->hour <= 12)) {
        if (state->pm == 1 && state->hour < 12)
            state->hour += 12;
        else if (state->pm == 0 && state->hour == 12)
            state->hour = 0;
    }
    // A day of the year counts only when neither month nor day was given. Day 60 leaves 29 after
    // January: in 2024 that is 29 February, in 2023 the loop takes off another 28 and ends at 1
    // March.
    if (state->yday != 0 && state->month == 0 && state->day == 0) {
        int remaining = state->yday;
        int month = 1;
        while (month <= 12 && remaining > days_in_month(state->year, month)) {
            remaining -= days_in_month(state->year, month);
            month++;
        }
        // Day 366 of a 365-day year still has 1 left after December.
        if (month > 12) return false;
        state->month = month;
        state->day = remaining;
    }
    if (state->month != 0 && state->day > days_in_month(state->year, state->month)) return false;
    if (state->year > 9999) return false;
    date->year = static_cast<uint16_t>(state->year);
    // Back from 1-12 to the 0-11 of date_t; a month that was not given becomes 0 as well.
    date->month = static_cast<uint8_t>(state->month > 0 ? state->month - 1 : 0);
    date->day = static_cast<uint8_t>(state->day);
    date->hour = static_cast<uint8_t>(state->hour);
    date->minute = static_cast<uint8_t>(state->minute);
    date->second = static_cast<uint8_t>(state->second);
    return true;
}

} // namespace

/* ---- Internal helpers ------------------------------------------------------------------------ */

int qv_parse_date(const char *text, const char *format, date_t *date)
{
    *date = date_t{};
    // The date was already cleared through its pointer, so unlike text and format it must not be
    // null. No error is pushed from this function; its callers do that, which lets
    // qv_parse_date_any try several formats quietly.
    if (text == nullptr || format == nullptr) return HDK_parse_error;
    ParseState state;
    skip_blanks(&text);
    if (*text == '\0') return HDK_parse_error; /* a blank text is no date, whatever the format */
    const char *fmt = format;
    while (*fmt != '\0') {
        if (*text == '\0' || std::isspace(static_cast<unsigned char>(*text))) {
            /* The text may stop before trailing time fields, which then count as 0. */
            const char *rest = text;
            skip_blanks(&rest);
            // With "%Y-%m-%d %H:%M:%S", the text "2024-03-05" ends where " %H:%M:%S" is left and
            // is accepted as midnight. If a date field were still due, the loop would go on and
            // fail on it.
            if (*rest == '\0' && only_time_left(fmt)) break;
        }
        if (*fmt == '%') {
            const char code = fmt[1];
            if (code == '\0' || !parse_conversion(code, &text, &state)) return HDK_parse_error;
            fmt += 2;
        } else if (std::isspace(static_cast<unsigned char>(*fmt))) {
            // A blank in the format matches any run of blanks in the text, even an empty one.
            skip_blanks(&text);
            fmt++;
        } else {
            // Literals must match exactly, letter case included. At the end of the text '\0'
            // matches none of them, so text cannot pass its terminator.
            if (*text != *fmt) return HDK_parse_error;
            text++;
            fmt++;
        }
    }
    skip_blanks(&text);
    if (*text != '\0') return HDK_parse_error;
    // Filled separately, so that a failure in finish_date leaves the caller's date zeroed.
    date_t parsed{};
    if (!finish_date(&state, &parsed)) return HDK_parse_error;
    *date = parsed;
    return 0;
}

int qv_format_date(date_t date, const char *format, char *buffer, size_t size)
{
    if (buffer == nullptr || size == 0) return HDK_bad_argument;
    // Emptied before the other checks, so each later error return leaves a valid empty text.
    buffer[0] = '\0';
    if (format == nullptr) return HDK_bad_argument;
    // Succeeds with an empty text, and does so before the format is looked at: a null date never
    // reports an unknown conversion.
    if (is_null_date(date)) return 0;
    // The month check also guards the name tables, which are indexed with it below.
    if (date.month > 11 || date.day > 31 || date.hour > 23 || date.minute > 59 || date.second > 60)
        return HDK_bad_argument;
    std::string out;
    for (const char *fmt = format; *fmt != '\0'; fmt++) {
        if (*fmt != '%') {
            out.push_back(*fmt);
            continue;
        }
        fmt++;
        switch (*fmt) {
        case 'Y': append_number(&out, "%04d", date.year); break;
        case 'y': append_number(&out, "%02d", date.year % 100); break;
        case 'm': append_number(&out, "%02d", date.month + 1); break;
        case 'd': append_number(&out, "%02d", date.day); break;
        case 'e': append_number(&out, "%2d", date.day); break;
        case 'b': append(&out, kMonthAbbrevs[date.month]); break;
        case 'B': append(&out, kMonthNames[date.month]); break;
        case 'H': append_number(&out, "%02d", date.hour); break;
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        case 'I': append_number(&out, "%02d", date.hour % 12 == 0 ? 12 : date.hour % 12); break;
        case 'M': append_number(&out, "%02d", date.minute); break;
        case 'S': append_number(&out, "%02d", date.second); break;
        case 'p': append(&out, date.hour < 12 ? "AM" : "PM"); break;
        case 'j': append_number(&out, "%03d", day_of_year(date)); break;
        case '%': out.push_back('%'); break;
        // Returning on the terminator matters too: the loop's increment would otherwise step
        // beyond the format.
        default: return HDK_parse_error; /* also a lone '%' at the end */
        }
    }
    // A result longer than the buffer is cut to size - 1 characters and still counts as success.
    std::snprintf(buffer, size, "%s", out.c_str());
    return 0;
}

// The default format is tried first, so it wins when a text fits several. "2024-03-05 10:20:30"
// fails "%Y-%m-%d" because of the text left over, then matches the longer format. An error is
// pushed only when all have failed.
int qv_parse_date_any(const char *text, date_t *date)
{
    if (qv_parse_date(text, g_default_date_format, date) == 0) return 0;
    for (const char *format : kExtraInputFormats)
        if (qv_parse_date(text, format, date) == 0) return 0;
    *date = date_t{};
    return qv_push_error(HDK_parse_error, "The date '%s' does not match the date format '%s'",
                         text != nullptr ? text : "(null)", g_default_date_format);
}

const char *qv_default_date_format(void)
{
    return g_default_date_format;
}

// Null or an empty format restores the built-in default; a longer one is cut to 63 characters.
void qv_set_default_date_format(const char *format)
{
    std::snprintf(g_default_date_format, sizeof g_default_date_format, "%s",
                  format != nullptr && format[0] != '\0' ? format : QV_DEFAULT_DATE_FORMAT);
}

/* ---- Toolkit calls --------------------------------------------------------------------------- */

int CAL_date_to_string(date_t date, const char *format, char **text)
{
    if (text != nullptr) *text = nullptr;
    QV_INJECT("CAL_date_to_string");
    if (text == nullptr || format == nullptr)
        return qv_push_error(HDK_bad_argument, "CAL_date_to_string: no format or text pointer given");
    char buffer[512];
    const int rc = qv_format_date(date, format, buffer, sizeof buffer);
    // The formatter gives this code only for an unknown conversion. As buffer and format are valid
    // here, any other failure means a date field out of range.
    if (rc == HDK_parse_error)
        return qv_push_error(rc, "The date format '%s' holds a conversion the platform does not know", format);
    if (rc != 0) return qv_push_error(rc, "CAL_date_to_string: the date is not a valid date");
    *text = qv_heap_strdup(buffer);
    // HEAP_alloc has already pushed an error when the copy fails, so none is added. The caller
    // owns the text and releases it with HEAP_free.
    return *text != nullptr ? 0 : HDK_bad_argument;
}

// Each output pointer may be null when that part is not wanted. The month comes out as 0-11, so
// "05-Mar-2024" gives 2.
int CAL_string_to_date(const char *text, const char *format, int *month, int *day, int *year, int *hour, int *minute,
                       int *second)
{
    int *const parts[] = {month, day, year, hour, minute, second};
    for (int *part : parts)
        if (part != nullptr) *part = 0;
    QV_INJECT("CAL_string_to_date");
    // Only the default format stands in here; the extra input formats are tried by
    // HDK_string_to_date alone.
    if (format == nullptr || format[0] == '\0') format = g_default_date_format;
    date_t date{};
    if (qv_parse_date(text, format, &date) != 0)
        return qv_push_error(HDK_parse_error, "The date '%s' does not match the format '%s'",
                             text != nullptr ? text : "(null)", format);
    if (month != nullptr) *month = date.month;
    if (day != nullptr) *day = date.day;
    if (year != nullptr) *year = date.year;
    if (hour != nullptr) *hour = date.hour;
    if (minute != nullptr) *minute = date.minute;
    if (second != nullptr) *second = date.second;
    return 0;
}

// Hands out the live buffer, not a copy: the caller must not free it, and its content changes with
// the next qv_set_default_date_format. Any other key gives null.
char *QV_text(const char *key)
{
    if (key != nullptr && std::strcmp(key, "DefaultDateFormat") == 0) return g_default_date_format;
    return nullptr;
}

int HDK_date_to_string(date_t date, char **text)
{
    if (text != nullptr) *text = nullptr;
    QV_INJECT("HDK_date_to_string");
    // A null text pointer is reported by the called function.
    return CAL_date_to_string(date, g_default_date_format, text);
}

int HDK_string_to_date(const char *text, date_t *date)
{
    if (date != nullptr) *date = date_t{};
    QV_INJECT("HDK_string_to_date");
    if (date == nullptr) return qv_push_error(HDK_bad_argument, "HDK_string_to_date: no date pointer given");
    return qv_parse_date_any(text, date);
}
