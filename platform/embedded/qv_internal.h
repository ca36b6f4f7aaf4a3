/* Helpers shared by the embedded toolkit's modules (not part of the toolkit interface). */
#ifndef QV_INTERNAL_H
#define QV_INTERNAL_H

#include <hdk/base.h>

#include <cstddef>

/* ---- Error stack ---------------------------------------------------------------------------- */

/* Pushes (severity 3, code, text) onto the session's error stack and returns code. A NULL format
   pushes the code's standard text (qv_error_text). The text is cut to the stack's entry size. */
int qv_push_error(int code, const char *format, ...) __attribute__((format(printf, 2, 3)));

/* The standard text of a code: every code of the toolkit and of the program has one; an unknown
   code gives NULL (FAULT_ask_error_text then answers "Error <code>"). */
const char *qv_error_text(int code);

/* ---- Fault injection (tests only) ---------------------------------------------------------- */

/* QV_FAULT_INJECT names calls that fail with a given code, comma-separated:
 *     QV_FAULT_INJECT="ENT_save=515193"           every call of ENT_save fails with 515193
 *     QV_FAULT_INJECT="ENT_save=515193@3"         only the 3rd call of ENT_save fails
 *     QV_FAULT_INJECT="ENT_save=515193@3,PART_find_item=920009"
 * The variable is read once, at the first call that asks. An injected failure pushes its entry
 * like a real one ("<call>: injected failure" with the code). Returns the injected code, 0 when
 * this call is not to fail. */
int qv_inject(const char *call);

/* Re-reads QV_FAULT_INJECT and restarts the call counts (for tests that change the variable). */
void qv_inject_reset(void);

/* First statement of every implemented toolkit call returning int, after its out-parameters have
   been set to their null values (an injected failure must leave them written like a real one). */
#define QV_INJECT(call)                                                                                                \
    do {                                                                                                               \
        const int qv_injected_code_ = qv_inject(call);                                                                 \
        if (qv_injected_code_ != 0) return qv_injected_code_;                                                          \
    } while (0)

/* ---- Heap ------------------------------------------------------------------------------------ */

/* HEAP_alloc'ed copy of a text (NULL stays NULL); NULL with an error entry on exhaustion. */
char *qv_heap_strdup(const char *text);

/* Number of HEAP_free and HEAP_realloc calls given a pointer the heap did not hand out (NULL
   excluded): tests keep it at 0. */
long qv_heap_unknown_free_count(void);

/* Number of blocks currently handed out and not freed. */
size_t qv_heap_live_count(void);

/* ---- Site folder, system log, command line -------------------------------------------------- */

/* The site's data folder: $QV_DATA, or $HOME/.quenvale/site when unset or empty. */
const char *qv_data_dir(void);

/* Appends one formatted note to the system log (syslog.txt in the site folder). */
void qv_syslog(const char *format, ...) __attribute__((format(printf, 1, 2)));

/* ---- Dates ----------------------------------------------------------------------------------- */

/* The platform's built-in default date format. */
#define QV_DEFAULT_DATE_FORMAT "%d-%b-%Y %H:%M"

/* The default date format in force (QV_text("DefaultDateFormat")): the built-in one unless the
   site's settings name another; setting NULL or "" restores the built-in one. */
const char *qv_default_date_format(void);
void qv_set_default_date_format(const char *format);

/* Parses a date text in the default date format or one of the extra input formats
   "%d-%b-%Y", "%Y-%m-%d", "%Y-%m-%d %H:%M:%S"; 0, or 920010 with an entry. */
int qv_parse_date_any(const char *text, date_t *date);

/* Parses text by format into date (month 0-11); 0 or 920010 without pushing anything. */
int qv_parse_date(const char *text, const char *format, date_t *date);

/* Formats date by format into a buffer; 0, or 920010 for an unknown conversion code (nothing pushed).
   The null date formats as "". The result is cut to the buffer. */
int qv_format_date(date_t date, const char *format, char *buffer, size_t size);

/* ---- Numbers --------------------------------------------------------------------------------- */

/* The number a display text begins with, after blanks: an optional sign and decimal digits (for a
   double also a fraction and an exponent); what follows is not read ("2.5h" is 2.5, "7 pcs" 7, "0x10"
   0). False when the text begins with no number ("abc", "nan", "inf") or the number is out of range:
   outside min..max, or a double beyond the largest or closer to zero than the smallest normal one
   ("1e400", "1e-400"). "-0" is 0. */
bool qv_read_int(const char *text, long long min, long long max, long long *value);
bool qv_read_double(const char *text, double *value);
/* Whether the whole text, after blanks, is one decimal number that qv_read_double reads: "25",
   "-1.5e3"; not "2.5h", "0x1A", "nan" or "inf". */
bool qv_is_decimal(const char *text);
/* Why one of the two refused a text, for its error message: "is out of range" when the text begins
   with a number (an integer when whole is true), else "is not an integer" or "is not a number". */
const char *qv_number_refusal(const char *text, bool whole);

#endif
