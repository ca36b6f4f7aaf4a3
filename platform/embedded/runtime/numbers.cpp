/* Numbers from display texts: the one reading every typed write of a text (display values, create
 * inputs, BOM line properties) gives an integer or double attribute. */
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qv_internal.h"

namespace
{

/* The length of the decimal number that begins text: an optional sign, digits with an optional
   decimal point, then an optional exponent; 0 when no digit is there. Only this span is converted,
   so hexadecimal, "inf" and "nan", which the C library would also take, are no numbers. */
size_t decimal_length(const char *text)
{
    size_t i = (text[0] == '+' || text[0] == '-') ? 1 : 0;
    size_t digits = 0;
    while (isdigit((unsigned char)text[i])) i++, digits++;
    if (text[i] == '.') {
        i++;
        while (isdigit((unsigned char)text[i])) i++, digits++;
    }
    if (digits == 0) return 0;
    if (text[i] == 'e' || text[i] == 'E') {
        size_t e = i + 1 + ((text[i + 1] == '+' || text[i + 1] == '-') ? 1 : 0);
        if (isdigit((unsigned char)text[e])) {
            while (isdigit((unsigned char)text[e])) e++;
            i = e;
        }
    }
    return i;
}

const char *skip_blanks(const char *text)
{
    while (isspace((unsigned char)*text)) text++;
    return text;
}

/* Whether text begins with an integer: after blanks and a sign, a digit. */
bool begins_with_int(const char *text)
{
    text = skip_blanks(text);
    return isdigit((unsigned char)text[(text[0] == '+' || text[0] == '-') ? 1 : 0]) != 0;
}

} // namespace

bool qv_read_int(const char *text, long long min, long long max, long long *value)
{
    text = skip_blanks(text);
    if (!begins_with_int(text)) return false;
    errno = 0;
    const long long n = strtoll(text, nullptr, 10);
    if (errno != 0 || n < min || n > max) return false;
    *value = n;
    return true;
}

bool qv_read_double(const char *text, double *value)
{
    text = skip_blanks(text);
    const size_t length = decimal_length(text);
    if (length == 0) return false;
    const std::string number(text, length);
    errno = 0;
    const double d = strtod(number.c_str(), nullptr);
    if (errno == ERANGE || !std::isfinite(d)) return false;
    *value = d + 0.0; /* "-0" is 0 */
    return true;
}

bool qv_is_decimal(const char *text)
{
    text = skip_blanks(text);
    double d = 0.0;
    return decimal_length(text) == strlen(text) && qv_read_double(text, &d);
}

const char *qv_number_refusal(const char *text, bool whole)
{
    if (whole) return begins_with_int(text) ? "is out of range" : "is not an integer";
    return decimal_length(skip_blanks(text)) > 0 ? "is out of range" : "is not a number";
}
