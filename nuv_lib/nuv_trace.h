/*
 * nuv_trace.h
 *
 * The program's diagnostic trace and the check around every toolkit call.
 *
 * Every traced function opens with NUV_TRACE_SCOPE, whose epilogue runs on every return, so that the trace depth always comes back to where it was. Every
 * toolkit call goes through NUV_HDK_CALL, which keeps its result in `retcode` and writes the
 * platform's error text to the trace output when it fails. NUV_FREE frees platform-heap memory.
 *
 * All of it costs a few integer tests while every switch is off.
 */
#ifndef NUV_TRACE_H
#define NUV_TRACE_H

#include <stdio.h>

#include "nuv_heap_strings.h" /* NUV_HEAP_free, which NUV_FREE calls */

/* Trace switches: 0 off, 1 on; set once by NUV_TRACE_setup() (-debug= and the DEBUG_* variables). */
extern int debug_functions_trace; /* ENTER and LEAVE lines (DEBUG_FUNCTIONS, -debug= 1)        */
extern int debug_trace_on;        /* trace lines in function bodies, NUV_FREE (DEBUG_TRACE, 2) */
extern int debug_time;            /* run start and end timing note (DEBUG_TIME, 4)             */
extern int debug_spy;             /* shown in the set-up summary only (DEBUG_SPY, 8)           */
extern int debug_trace_hdk;       /* the source text of every toolkit call (DEBUG_TRACE_HDK, 16)*/
extern int debug_trace_uf;        /* switches nothing (DEBUG_TRACE_UF, 32)                     */

extern int debug_level;           /* the -debug= value, 63 for MAX                            */
extern FILE *debug_file;          /* the trace output: standard error or the trace file        */
extern int debug_indent;          /* trace depth: traced functions currently entered          */
extern char *debug_functions_on;  /* DEBUG_FUNCTIONS_ON, NULL when unset                       */
extern char *debug_functions_off; /* DEBUG_FUNCTIONS_OFF, NULL when unset                      */
extern int debug_lists_active;    /* 1 when either function list is set                       */
extern int debug_function_lists;  /* DEBUG_FUNCTION_LISTS: write the per-level flags          */
extern int debug_object_max;      /* DEBUG_OBJECT_MAX set: object dumps list every property   */
extern char *debug_object_props;  /* DEBUG_OBJECT_PROPS: restricts those properties, or NULL  */

/* Per-level trace flags for depths 0 to NUV_TRACE_MAX_LEVELS - 1: -1 entered an OFF-listed
 * function, 0 off, 1 on, 2 entered an ON-listed function. Deeper calls inherit the state of the
 * deepest level and are not matched against the lists. */
#define NUV_TRACE_MAX_LEVELS 50
extern int debug_level_flags[NUV_TRACE_MAX_LEVELS];

/* The result of the last toolkit call that passed through NUV_HDK_CALL (0 for success). */
extern int retcode;

/* ---- set-up --------------------------------------------------------------------------------- */

/* The whole set-up, as the first step of the command line: -debug= (asked of the toolkit's
 * command-line service), the DEBUG_* environment, the trace output, the function lists and, when
 * -debug= was given, the summary of the switches on the screen. */
void NUV_TRACE_setup(void);

/* The -debug= value alone: level 63 for exactly "MAX", else the text read as an integer; writes
 * "DEBUG is ON (%d)" (and "TRACE_ON(%d)") to the screen and sets the switches of the level. */
void NUV_TRACE_set_debug_level(const char *pszValue);

/* The DEBUG_* environment variables (steps after -debug=): switches, trace file, function lists,
 * per-level flags and object dump switches. */
void NUV_TRACE_read_environment(void);

/* Puts every trace setting back to its state before the set-up (the trace file, if one was
 * opened, is closed). Used by tests that run the set-up several times. */
void NUV_TRACE_reset(void);

/* ---- output --------------------------------------------------------------------------------- */

/* The trace output: the trace file, or standard error. */
FILE *NUV_trace_out(void);

/* Prologue and epilogue of a traced function; the epilogue's name may carry the reason of an
 * early return, as in "login(Login failed!)". */
void NUV_trace_enter(const char *pszName, const char *pszFile, int iLine);
void NUV_trace_leave(const char *pszName);

/* A trace line of a function body: (debug_indent + 1) x 2 blanks, the text, flush. */
void NUV_trace_line(const char *pszFormat, ...) __attribute__((format(printf, 1, 2)));

/* The text of a toolkit call before it is made (DEBUG_TRACE_HDK). */
void NUV_trace_hdk_text(const char *pszCallText);

/* The check after a toolkit call: keeps the result in retcode and, when it is not 0, writes the
 * platform's error text and the call's place to the trace output (whatever the switches say). */
int NUV_check_result(int iResult, const char *pszCallText, const char *pszFile, int iLine);

/* The trace line of NUV_FREE. */
void NUV_trace_free_line(const char *pszText);

/* ---- macros --------------------------------------------------------------------------------- */

/* Trace line in a function body (only while debug_trace_on). */
#define NUV_TRACE(...)                                                                                                 \
    do {                                                                                                               \
        if (debug_trace_on) NUV_trace_line(__VA_ARGS__);                                                               \
    } while (0)

/* Scoped prologue: the epilogue runs when the function's scope ends, on every path. The LEAVE
 * line uses the given name, or the text set with NUV_TRACE_LEAVE_AS (a text that lives until the
 * function returns, as a rule a literal such as "login(Login failed!)"). A function that ends the
 * run writes its LEAVE line first with NUV_TRACE_LEAVE_BEFORE_EXIT. */
class NUV_trace_scope_t
{
public:
    NUV_trace_scope_t(const char *pszName, const char *pszFile, int iLine) : m_pszLeave(pszName)
    {
        NUV_trace_enter(pszName, pszFile, iLine);
    }
    NUV_trace_scope_t(const char *pszEnter, const char *pszLeave, const char *pszFile, int iLine) : m_pszLeave(pszLeave)
    {
        NUV_trace_enter(pszEnter, pszFile, iLine);
    }
    ~NUV_trace_scope_t()
    {
        if (!m_bLeft) NUV_trace_leave(m_pszLeave);
    }
    void leave_as(const char *pszLeave) { m_pszLeave = pszLeave; }
    /* The epilogue at once, for a function about to end the run (exit() skips the destructor). */
    void leave_now(const char *pszLeave)
    {
        NUV_trace_leave(pszLeave);
        m_bLeft = true;
    }
    NUV_trace_scope_t(const NUV_trace_scope_t &) = delete;
    NUV_trace_scope_t &operator=(const NUV_trace_scope_t &) = delete;

private:
    const char *m_pszLeave;
    bool m_bLeft = false;
};

#define NUV_TRACE_SCOPE(name) NUV_trace_scope_t nuv_trace_scope_((name), __FILE__, __LINE__)
#define NUV_TRACE_SCOPE2(enter_name, leave_name)                                                                       \
    NUV_trace_scope_t nuv_trace_scope_((enter_name), (leave_name), __FILE__, __LINE__)
#define NUV_TRACE_LEAVE_AS(text)          nuv_trace_scope_.leave_as(text)
#define NUV_TRACE_LEAVE_BEFORE_EXIT(text) nuv_trace_scope_.leave_now(text)

/* The platform-call check: an expression whose value is the call's result, also kept in retcode.
 *   if (NUV_HDK_CALL(PART_find_item(pszId, &tItem)) != 0) ...                                    */
#define NUV_HDK_CALL(call)                                                                                             \
    ((debug_trace_hdk ? NUV_trace_hdk_text(#call) : (void)0), NUV_check_result((call), #call, __FILE__, __LINE__))
/* The same under a call text of the caller's: the call as the trace has always named it, where the
 * source passes its arguments in another shape. */
#define NUV_HDK_CALL_AS(call, text)                                                                                    \
    ((debug_trace_hdk ? NUV_trace_hdk_text(text) : (void)0), NUV_check_result((call), (text), __FILE__, __LINE__))

/* Frees a platform-heap pointer that is not NULL and sets it to NULL. */
#define NUV_FREE(p)                                                                                                    \
    do {                                                                                                               \
        if (debug_trace_on) NUV_trace_free_line(#p);                                                                   \
        if ((p) != NULL) {                                                                                             \
            NUV_HEAP_free((void *)(p));                                                                                \
            (p) = NULL;                                                                                                \
        }                                                                                                              \
    } while (0)

#endif /* NUV_TRACE_H */
