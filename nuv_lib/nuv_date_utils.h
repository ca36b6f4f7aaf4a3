/*
 * nuv_date_utils.h
 *
 * Date and time utilities without trace output: a broken-down date with the layout of the
 * platform's date value, its conversion to and from seconds since 1 January 1970, validation,
 * comparison, two text forms, a parser, the current date, a shift by seconds valid for every
 * year, and process timers.
 */
#ifndef NUV_DATE_UTILS_H
#define NUV_DATE_UTILS_H

#include <stdint.h>

#include <hdk/hdk.h>

/* A date and time of day: the platform's own date value (year, month 0 to 11, day, hour, minute,
 * second), so that a record is handed to platform calls as it is. A year of 0 is invalid. */
typedef date_t NUV_date_rec_t;

/* Room for a date written by NUV_date_format (either form, any valid year). */
#define NUV_DATE_TEXT_SIZE 32

/* ---- used in a run ---- */
void NUV_date_today(NUV_date_rec_t *pRec);
/* 1 (text untouched) for an invalid record, else 0; the long form "%04d/%02d/%02d %02d:%02d:%02d",
 * the short form "%2d-%.3s-%04d %02d:%02d:%02d". pszOut holds NUV_DATE_TEXT_SIZE bytes. */
int NUV_date_format(const NUV_date_rec_t *pRec, int iLongForm, char *pszOut);
void NUV_date_shift_seconds(NUV_date_rec_t *pRec, int iSeconds);
int NUV_date_is_valid(const NUV_date_rec_t *pRec);
uint32_t NUV_date_to_seconds(const NUV_date_rec_t *pRec);
NUV_date_rec_t NUV_date_from_seconds(uint32_t iSeconds);

/* ---- offered by the library ---- */
int NUV_date_compare(const NUV_date_rec_t *pA, const NUV_date_rec_t *pB);
/* 0 valid date, 1 parsed but invalid, 2 not readable. */
int NUV_date_parse(const char *pszText, NUV_date_rec_t *pRec);
int NUV_date_century_year(int iYear);
/* A text read by the toolkit as a date of the format given; the date is set only when the text is
 * one (the toolkit's code otherwise, its error on the stack). A format without the day of the month
 * gives the first day of the month (of January when it has no month either, also for a time alone). */
int NUV_date_read(const char *pszText, const char *pszFormat, NUV_date_rec_t *pRec);
uint32_t NUV_date_now_seconds(void);
int NUV_date_local_offset_minutes(void);
/* A new heap string (at most 100 characters) formatted by time and date style; the caller frees it. */
char *NUV_date_format_styles(const NUV_date_rec_t *pRec, int iTimeStyle, int iDateStyle);
int NUV_date_compare_nocase(const char *pszA, const char *pszB);

/* ---- process timers ---- */
typedef struct NUV_TIMER_times_s {
    int seconds;           /* wall clock */
    int microseconds;      /* 0 to 999999 */
    double user_seconds;   /* user CPU */
    double system_seconds; /* system CPU */
    int count1;            /* left at 0 on this platform */
    int count2;
} NUV_TIMER_times_t;

int NUV_TIMER_create(int iStart);
void NUV_TIMER_start(int iIndex);
/* Mode 0 peek, 1 stop, 2 stop and delete; adOut: CPU seconds, 0.0, wall-clock seconds. */
void NUV_TIMER_read(int iIndex, int iMode, double adOut[3]);
void NUV_TIMER_reset(int iIndex);
void NUV_TIMER_delete(int iIndex);
void NUV_TIMER_sample(NUV_TIMER_times_t *pTimes);
void NUV_TIMER_cpu_times(double *pdUser, double *pdSystem);
/* CPU time given in 100-nanosecond units, as seconds. */
void NUV_TIMER_filetime_seconds(uint64_t iFiletime, double *pdSeconds);
void NUV_TIMER_clear_times(NUV_TIMER_times_t *pTimes);
void NUV_TIMER_add_times(NUV_TIMER_times_t *pA, const NUV_TIMER_times_t *pB);
void NUV_TIMER_subtract_times(NUV_TIMER_times_t *pA, const NUV_TIMER_times_t *pB);
/* Wall clock; with piZone, the zone in minutes west of universal time and piDst the daylight flag. */
int NUV_TIMER_get_time_of_day(NUV_TIMER_times_t *pTimes, int *piZone, int *piDst);
/* Number of timers in use (0 when the table is freed). */
int NUV_TIMER_count(void);

void NUV_int_add(int *piValue, int n);
void NUV_int_subtract(int *piValue, int n);

#endif /* NUV_DATE_UTILS_H */
