/*
 * fuzz_dates.cpp
 *
 * Date parsing: the program's own parser, the strptime of the date input
 * format, and the platform's conversion of a text by a format. The bytes are
 * a format and a text separated by the first NUL byte.
 */
#include <stdint.h>
#include <string.h>
#include <time.h>

#include <string>

#include <hdk/hdk.h>

#include "nuv_date_utils.h"
#include "nuv_wnt_strptime.h"
#include "fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_quiet();
    std::string all(reinterpret_cast<const char *>(data), size);
    size_t iNul = all.find('\0');
    std::string format = iNul == std::string::npos ? "%Y-%m-%d %H:%M:%S" : all.substr(0, iNul);
    std::string text = iNul == std::string::npos ? all : all.substr(iNul + 1);
    text = text.substr(0, text.find('\0'));

    NUV_date_rec_t rec;
    memset(&rec, 0, sizeof(rec));
    if (NUV_date_parse(text.c_str(), &rec) == 0 && NUV_date_is_valid(&rec)) {
        char szOut[128];
        NUV_date_format(&rec, 1, szOut);
    }
    struct tm tmValue;
    memset(&tmValue, 0, sizeof(tmValue));
    NUV_strptime(text.c_str(), format.c_str(), &tmValue);
    int iMonth = 0, iDay = 0, iYear = 0, iHour = 0, iMinute = 0, iSecond = 0;
    CAL_string_to_date(text.c_str(), format.c_str(), &iMonth, &iDay, &iYear, &iHour, &iMinute, &iSecond);
    FAULT_clear_errors();
    return 0;
}
