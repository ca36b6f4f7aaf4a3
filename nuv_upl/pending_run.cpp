/*
 * pending_run.cpp
 *
 * A stand-in line classifier until the field model lands: comment and blank
 * lines are skipped, lines before the header are taken as option lines, the
 * first '!' line is the header, and every later line is a data line that is
 * counted and reported as not uploaded (an error of its row, so the line
 * reaches the repeat file).  The field model replaces this file.
 */
#include "nuv_data_upload.h"

#include <hdk/hdk.h>
#include "nuv_lib.h"

#include <string.h>

char gszFieldSeparator[2] = "";

static void stand_in_header(void)
{
    if (giHeaderFound)
    {
        NUV_UPL_SNPRINTF(gszMsg, "WARNING: Ignoring further header line [%d]\n", giFileLineCount);
        record_msg();
        return;
    }
    /* As the header-time setup does: validation is now on or off. */
    if (giDataValidation == -1) giDataValidation = 0;
    gszFieldSeparator[0] = gszInputLine[1];
    gszFieldSeparator[1] = '\0';
    if (giRepFile && fRepFile != NULL) fprintf(fRepFile, "%s\n", gszInputLine);
    giHeaderFound = 1;
    gclkDataStartClock = NUV_UPL_clock_ms();
    NUV_UPL_SNPRINTF(gszMsg, "\nTIMING: Seconds to Initialise     : %.2f\n\n",
                     (double)(gclkDataStartClock - gclkProgramStartClock) / 1000.0);
    write_msg();
}

static void stand_in_data_line(void)
{
    *gpiLineErrorCount = 0;
    *gpiLineWarningCount = 0;
    giDataLineCount++;
    if (giDataLineBatchFirst != 0 && giDataLineCount < giDataLineBatchFirst)
    {
        NUV_TRACE("Not reached start line yet! Line %d < start line %d\n", giDataLineCount, giDataLineBatchFirst);
        return;
    }
    giLineRepeated = 0;

    char szFirst[NUV_UPL_COL_SIZE];
    const char *pszSep = strchr(gszInputLine, gszFieldSeparator[0] != '\0' ? gszFieldSeparator[0] : '\n');
    int iLen = pszSep != NULL ? (int)(pszSep - gszInputLine) : (int)strlen(gszInputLine);
    snprintf(szFirst, sizeof(szFirst), "%.*s", iLen, gszInputLine);

    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "DATA LINE", NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, szFirst, NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "NOT UPLOADED", NUV_UPL_STORE_NEW);
    NUV_UPL_store_error("Uploading data lines is not available in this build: the line was only counted.");
    NUV_UPL_write_line();
    NUV_UPL_write_line_errors();
}

void evaluate_line(void)
{
    NUV_TRACE_SCOPE("evaluate_line");

    /* A Windows line end is dropped before trimming. */
    size_t iLen = strlen(gszInputLine);
    if (iLen > 0 && gszInputLine[iLen - 1] == '\n') gszInputLine[--iLen] = '\0';
    if (iLen > 0 && gszInputLine[iLen - 1] == '\r') gszInputLine[--iLen] = '\0';
    char *pszLine = NUV_STR_trim(gszInputLine);
    memmove(gszInputLine, pszLine, strlen(pszLine) + 1);
    NUV_TRACE("      Line (%d):\t[%s]\n", giFileLineCount, gszInputLine);

    switch (gszInputLine[0])
    {
    case '\0':
    case '#':
        return;
    case '!':
        stand_in_header();
        return;
    default:
        break;
    }
    if (giHeaderFound)
    {
        stand_in_data_line();
        return;
    }
    if (giFileLineCount > 50)
    {
        NUV_UPL_SNPRINTF(gszMsg,
                         "\n** ERROR: Read [%d] lines. No header string found, unable to process rest of file - exiting **\n",
                         giFileLineCount);
        write_msg();
        logout_and_exit();
    }
    if (NUV_UPL_set_cfg_option(gszInputLine, 0) != 0)
    {
        NUV_UPL_SNPRINTF(gszMsg,
                         "\n** CONFIG ERROR IN DATA FILE: There was an error processing the configuration option '%.900s'! **\n\n",
                         gszInputLine);
        write_msg();
        logout_and_exit();
    }
}
