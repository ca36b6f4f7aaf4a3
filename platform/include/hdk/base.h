/* Temporary base types until the toolkit headers land on main. */
#ifndef HDK_BASE_H
#define HDK_BASE_H
#include <stdint.h>
typedef uint32_t tag_t;
#define NULLTAG ((tag_t)0)
typedef unsigned char logical;
typedef struct date_s
{
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
} date_t;
#endif
