/*
 * nuv_trace.cpp
 *
 * Trace switches, their set-up from -debug= and the DEBUG_* environment, the ENTER and LEAVE
 * lines with the per-level function lists, and the check after every toolkit call.
 */
#include "nuv_trace.h"
#include "nuv_lib_files.h"

#include <errno.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <hdk/hdk.h>

int debug_functions_trace = 0;
int debug_trace_on = 0;
int debug_time = 0;
int debug_spy = 0;
int debug_trace_hdk = 0;
int debug_trace_uf = 0;

int debug_level = 0;
FILE *debug_file = stderr;
int debug_indent = 0;
char *debug_functions_on = NULL;
char *debug_functions_off = NULL;
int debug_lists_active = 0;
int debug_function_lists = 0;
int debug_object_max = 0;
char *debug_object_props = NULL;
int debug_level_flags[NUV_TRACE_MAX_LEVELS] = {0};

int retcode = 0;

/* 1 while debug_file is a file opened by the set-up (and not standard error). */
static int s_iTraceFileOpened = 0;

FILE *NUV_trace_out(void)
{
    return debug_file != NULL ? debug_file : stderr;
}

static void trace_blanks(FILE *fp, int iCount)
{
    for (int i = 0; i < iCount; i++) fputc(' ', fp);
}

/* ---- set-up --------------------------------------------------------------------------------- */

void NUV_TRACE_reset(void)
{
    if (s_iTraceFileOpened && debug_file != NULL) fclose(debug_file);
    s_iTraceFileOpened = 0;
    debug_file = stderr;
    debug_functions_trace = debug_trace_on = debug_time = debug_spy = 0;
    debug_trace_hdk = debug_trace_uf = 0;
    debug_level = 0;
    debug_indent = 0;
    debug_functions_on = debug_functions_off = NULL;
    debug_lists_active = debug_function_lists = 0;
    debug_object_max = 0;
    debug_object_props = NULL;
    memset(debug_level_flags, 0, sizeof(debug_level_flags));
    retcode = 0;
}

void NUV_TRACE_set_debug_level(const char *pszValue)
{
    if (pszValue == NULL) return;

    /* Exactly "MAX" means every switch; anything else is read as a number ("max" gives 0). */
    debug_level = (strcmp(pszValue, "MAX") == 0) ? 63 : atoi(pszValue);

    printf("DEBUG is ON (%d)\n", debug_level);
    if (debug_level != 0) printf("TRACE_ON(%d)\n", debug_level);

    int iRest = debug_level;
    if (iRest >= 32) {
        debug_trace_uf = 1;
        iRest -= 32;
    }
    if (iRest >= 16) {
        debug_trace_hdk = 1;
        iRest -= 16;
    }
    if (iRest >= 8) {
        debug_spy = 1;
        iRest -= 8;
    }
    if (iRest >= 4) {
        debug_time = 1;
        iRest -= 4;
    }
    if (iRest >= 2) {
        debug_trace_on = 1;
        iRest -= 2;
    }
    if (iRest >= 1) {
        debug_functions_trace = 1;
    }
}
/* The trace file, opened as every other output of the run (nuv_lib_files.h), readable by the
 * running user only. Emptied for a fresh trace only once it is known to be one. NULL when it cannot
 * be used, with the reason in pszReason. */
static FILE *open_trace_file(const char *pszName, int iReplace, char *pszReason, size_t iReasonSize)
{
    int iSiteFile = 0;
    int fd = NUV_FILE_open_output(pszName, !iReplace, 0600, &iSiteFile, pszReason, iReasonSize);
    if (fd < 0) return NULL;
    if (iReplace && ftruncate(fd, 0) != 0) {
        snprintf(pszReason, iReasonSize, "%s", strerror(errno));
        close(fd);
        return NULL;
    }
    FILE *fp = fdopen(fd, iReplace ? "w" : "a");
    if (fp == NULL) {
        snprintf(pszReason, iReasonSize, "%s", strerror(errno));
        close(fd);
    }
    return fp;
}

void NUV_TRACE_read_environment(void)
{
    /* Each variable only adds: nothing here switches a switch off (the ON list aside). */
    if (getenv("DEBUG_FUNCTIONS") != NULL) debug_functions_trace = 1;
    if (getenv("DEBUG_TRACE") != NULL) debug_trace_on = 1;
    if (getenv("DEBUG_TIME") != NULL) debug_time = 1;
    if (getenv("DEBUG_SPY") != NULL) debug_spy = 1;
    if (getenv("DEBUG_TRACE_HDK") != NULL) debug_trace_hdk = 1;
    if (getenv("DEBUG_TRACE_UF") != NULL) debug_trace_uf = 1;
    if (getenv("DEBUG_MAX") != NULL) {
        debug_functions_trace = debug_trace_on = debug_time = 1;
        debug_spy = debug_trace_hdk = debug_trace_uf = 1;
    }

    /* Trace output: a named file (fresh or appended), else standard error; a file that cannot be
     * used is named on standard error with the reason, so that the trace is not looked for there. */
    const char *pszFileName = getenv("DEBUG_FILE_NAME");
    if (pszFileName != NULL) {
        char szReason[128] = "";
        FILE *fp = open_trace_file(pszFileName, getenv("DEBUG_FILE_REPLACE") != NULL, szReason, sizeof(szReason));
        if (fp == NULL) {
            fprintf(stderr,
                    "** WARNING: Trace file '%s' (DEBUG_FILE_NAME) refused: %s - tracing to standard error **\n",
                    pszFileName, szReason);
        } else {
            if (s_iTraceFileOpened && debug_file != NULL) fclose(debug_file);
            debug_file = fp;
            s_iTraceFileOpened = 1;
            fprintf(debug_file, "** TRACE_ON() - Log started **\n\n");
            fflush(debug_file);
        }
    }

    debug_functions_off = getenv("DEBUG_FUNCTIONS_OFF");
    debug_functions_on = getenv("DEBUG_FUNCTIONS_ON");
    debug_lists_active = (debug_functions_on != NULL || debug_functions_off != NULL) ? 1 : 0;
    if (debug_functions_on != NULL) {
        /* With an ON list, tracing happens only inside the listed functions. */
        debug_trace_on = 0;
        debug_functions_trace = 0;
    }

    debug_indent = 0;
    debug_level_flags[0] = debug_trace_on;

    debug_function_lists = getenv("DEBUG_FUNCTION_LISTS") != NULL ? 1 : 0;
    debug_object_max = getenv("DEBUG_OBJECT_MAX") != NULL ? 1 : 0;
    debug_object_props = getenv("DEBUG_OBJECT_PROPS");
}

void NUV_TRACE_setup(void)
{
    const char *pszDebug = HDK_ask_cli_argument("-debug=");
    if (pszDebug != NULL)
        NUV_TRACE_set_debug_level(pszDebug);
    else
        debug_level = 0;

    NUV_TRACE_read_environment();

    if (pszDebug != NULL) {
        printf("  Debug Functions(1) = %d\n", debug_functions_trace);
        printf("  Debug Trace    (2) = %d\n", debug_trace_on);
        printf("  Debug Time     (4) = %d\n", debug_time);
        printf("  Debug Spy      (8) = %d\n", debug_spy);
        printf("  Debug Trace HDK(16)= %d\n", debug_trace_hdk);
        printf("\n");
    }
}

/* ---- prologue and epilogue ----------------------------------------------------------------- */

/* A line of the function-list report, indented by the depth. */
static void list_line(int iDepth, const char *pszFormat, ...) __attribute__((format(printf, 2, 3)));
static void list_line(int iDepth, const char *pszFormat, ...)
{
    FILE *fp = NUV_trace_out();
    trace_blanks(fp, iDepth * 2);
    va_list args;
    va_start(args, pszFormat);
    vfprintf(fp, pszFormat, args);
    va_end(args);
}

void NUV_trace_enter(const char *pszName, const char *pszFile, int iLine)
{
    FILE *fp = NUV_trace_out();
    const int iDepth = ++debug_indent;
    int iMark = 0; /* 1 turned on here, -1 turned off here */

    if (pszName == NULL) pszName = "";

    /* The per-level flags exist for depths 1 to 49; a deeper function keeps the state of the
     * level above it and is not matched against the lists. */
    if (debug_lists_active && iDepth >= 1 && iDepth < NUV_TRACE_MAX_LEVELS) {
        const int iPrevious = debug_level_flags[iDepth - 1];
        if (iPrevious > 0) {
            debug_trace_on = 1;
            debug_level_flags[iDepth] = 1;
            if (debug_function_lists) list_line(iDepth, "Previous level [%d] is on [%d]\n", iDepth - 1, iPrevious);
        } else {
            debug_trace_on = 0;
            debug_level_flags[iDepth] = 0;
            if (debug_function_lists) list_line(iDepth, "Previous level [%d] is off [%d]\n", iDepth - 1, iPrevious);
        }

        if (debug_functions_off != NULL && strstr(debug_functions_off, pszName) != NULL) {
            debug_trace_on = 0;
            debug_level_flags[iDepth] = -1;
            iMark = -1;
            if (debug_function_lists) list_line(iDepth, "Found params in OFF list\n");
        } else if (debug_functions_on != NULL && strstr(debug_functions_on, pszName) != NULL) {
            debug_trace_on = 1;
            debug_level_flags[iDepth] = 2;
            iMark = 1;
            if (debug_function_lists) list_line(iDepth, "Found params in ON list\n");
        }

        if (debug_function_lists) {
            for (int i = 0; i <= iDepth; i++)
                list_line(iDepth, "ENTER (%s) LEVEL (%d): flag[%d] = %d\n", pszName, iDepth, i, debug_level_flags[i]);
        }
        if (iMark == 1) debug_functions_trace = 1;
    }

    const int iWrote = debug_functions_trace == 1 || (debug_lists_active && debug_function_lists);
    if (debug_functions_trace == 1) {
        fputc('\n', fp);
        trace_blanks(fp, iDepth * 2);
        if (iMark == -1) {
            fprintf(fp, "--> (%02d) ENTER Function \"%s()\"  { %s [%d]  -  TURNED OFF!\n", iDepth, pszName, pszFile,
                    iLine);
            debug_functions_trace = 0;
        } else if (iMark == 1) {
            fprintf(fp, "--> (%02d) ENTER Function \"%s()\"  { %s [%d]  -  TURNED ON!\n\n", iDepth, pszName, pszFile,
                    iLine);
        } else {
            fprintf(fp, "--> (%02d) ENTER Function \"%s()\"  { %s [%d]\n\n", iDepth, pszName, pszFile, iLine);
        }
    } else if (iMark == -1) {
        debug_functions_trace = 0;
    }
    /* Flushed only when something was written: a scope with tracing off costs no call. */
    if (iWrote) fflush(fp);
}

void NUV_trace_leave(const char *pszName)
{
    FILE *fp = NUV_trace_out();
    const int iDepth = debug_indent;
    int iMark = 0; /* 1 turned back on here, -1 turned off here */

    if (pszName == NULL) pszName = "";

    if (debug_lists_active && iDepth >= 1 && iDepth < NUV_TRACE_MAX_LEVELS) {
        if (debug_function_lists)
            list_line(iDepth, "LEAVE (%s) LEVEL (%d): flag[%d] = %d\n", pszName, iDepth, iDepth,
                      debug_level_flags[iDepth]);

        const int iFlag = debug_level_flags[iDepth];
        int iValue = iFlag;
        if (iFlag < 0) {
            iMark = 1;
            iValue = debug_level_flags[iDepth - 1];
        } else if (iFlag > 1) {
            iMark = -1;
            iValue = debug_level_flags[iDepth - 1];
        }
        debug_trace_on = iValue > 0 ? 1 : 0;
        if (iMark == 1) debug_functions_trace = debug_trace_on;
    }

    if (debug_functions_trace == 1) {
        if (iMark != 1) fputc('\n', fp);
        trace_blanks(fp, (iDepth > 0 ? iDepth : 0) * 2);
        if (iMark == 1)
            fprintf(fp, "<-- (%02d) LEAVE Function \"%s()\"  }  -  TURNED ON!\n\n", iDepth, pszName);
        else if (iMark == -1)
            fprintf(fp, "<-- (%02d) LEAVE Function \"%s()\"  }  -  TURNED OFF!\n\n", iDepth, pszName);
        else
            fprintf(fp, "<-- (%02d) LEAVE Function \"%s()\"  }\n\n", iDepth, pszName);
    }
    const int iWrote = debug_functions_trace == 1 || (debug_lists_active && debug_function_lists);
    if (iMark == -1) debug_functions_trace = debug_trace_on;

    if (debug_indent > 0) debug_indent--;
    if (iWrote) fflush(fp);
}

/* ---- trace lines, check and free ------------------------------------------------------------ */

void NUV_trace_line(const char *pszFormat, ...)
{
    FILE *fp = NUV_trace_out();
    trace_blanks(fp, (debug_indent + 1) * 2);
    va_list args;
    va_start(args, pszFormat);
    vfprintf(fp, pszFormat, args);
    va_end(args);
    fflush(fp);
}

void NUV_trace_hdk_text(const char *pszCallText)
{
    FILE *fp = NUV_trace_out();
    trace_blanks(fp, (debug_indent + 1) * 2);
    fprintf(fp, "  ****  %s\n", pszCallText);
    fflush(fp);
}

void NUV_trace_free_line(const char *pszText)
{
    FILE *fp = NUV_trace_out();
    trace_blanks(fp, (debug_indent + 1) * 2);
    fprintf(fp, "NUV_FREE: [%s]\n", pszText);
    fflush(fp);
}

int NUV_check_result(int iResult, const char *pszCallText, const char *pszFile, int iLine)
{
    if (iResult != 0) {
        /* Written whatever the switches say: a failed platform call always leaves its trace. */
        FILE *fp = NUV_trace_out();
        char *err_str = NULL;
        FAULT_ask_error_text(iResult, &err_str);
        /* The platform's own message for this failure names what failed (which preference, which
         * object): it is shown when it belongs to this code, the code's general text otherwise. */
        int iLastCode = 0;
        const char *pszLastText = NULL;
        const int iHaveLast = FAULT_ask_last_error(&iLastCode, &pszLastText) == 0 && iLastCode == iResult &&
                              pszLastText != NULL && pszLastText[0] != '\0';
        fprintf(fp, "ERROR: %d ERROR MSG:%s.\n", iResult, iHaveLast ? pszLastText : (err_str != NULL ? err_str : ""));
        fprintf(fp, "Function: %s FILE: %s, LINE: %d\n", pszCallText, pszFile, iLine);
        fflush(fp);
        NUV_FREE(err_str);
    }
    retcode = iResult;
    return iResult;
}
