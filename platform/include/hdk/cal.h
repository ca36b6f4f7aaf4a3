/* Dates to and from text in strftime-style formats. */
#ifndef HDK_CAL_H
#define HDK_CAL_H

#include <hdk/base.h>

int CAL_date_to_string(date_t date, const char *format, char **text);
int CAL_string_to_date(const char *text, const char *format, int *month, int *day, int *year, int *hour, int *minute,
                       int *second);

#endif
