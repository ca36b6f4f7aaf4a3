/*
 * nuv_upl_batch_stop.cpp
 *
 * The batch stop file of a chain of batch runs: read before anything else (its start line, the
 * data file it belongs to and the HELD memories of the lines before its start line), written at
 * the batch end for the next run, and removed by the run that reaches the end of the data file.
 */
#include "nuv_data_upload.h"

#include <hdk/hdk.h>
#include "nuv_lib.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_unit.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <string>

/* 1 when the batch stop file in the folder was written for another data file:
   this run then neither reads, rewrites nor removes it. */
static int giBatchStopFileForeign = 0;

/* The keyword of the batch stop file's line that names the data file it belongs to. */
#define NUV_UPL_BATCH_DATA_FILE "DATA FILE"

/* The data file's resolved path, as the batch stop file records it. */
static void batch_data_file_key(char *pszKey, size_t iSize)
{
    char szResolved[PATH_MAX];
    if (gpszInputFile != NULL && realpath(gpszInputFile, szResolved) != NULL)
        NUV_STR_copy(pszKey, iSize, szResolved);
    else
        NUV_STR_copy(pszKey, iSize, gpszInputFile != NULL ? gpszInputFile : "");
}

/* The line number of a line of the stop file that is its BATCH START LINE option (keywords are read
   in any case), -1 for another line, 0 for a value that is no line number. */
static int batch_start_line_option(const char *pszLine)
{
    static const char s_szKey[] = "BATCH START LINE";
    const size_t iKeyLen = sizeof s_szKey - 1;
    if (strncasecmp(pszLine, s_szKey, iKeyLen) != 0) return -1;
    const char *p = pszLine + iKeyLen;
    while (*p == ' ' || *p == '\t') p++;
    if (*p != '=') return -1;
    char *pszEnd = NULL;
    const long lLine = strtol(p + 1, &pszEnd, 10);
    while (pszEnd != NULL && (*pszEnd == ' ' || *pszEnd == '\t')) pszEnd++;
    return pszEnd != NULL && pszEnd != p + 1 && *pszEnd == '\0' && lLine > 0 && lLine <= INT_MAX ? (int)lLine : 0;
}

/* Reads the stop file's lines; returns 0 when it belongs to another data file
   (its lines are then not applied). */
static int read_batch_stop_lines(FILE *f, int iApply)
{
    char szKey[PATH_MAX];
    batch_data_file_key(szKey, sizeof(szKey));
    int iRead;
    while ((iRead = NUV_UPL_read_line(f, gszInputLine, NUV_UPL_INPUT_LINE_SIZE)) != NUV_UPL_LINE_EOF) {
        if (iRead != NUV_UPL_LINE_OK) {
            NUV_STR_format(gszMsg, "\n** ERROR: A line of the BATCH STOP file '%s' %s - exiting **\n\n",
                           NUV_UPL_BATCH_STOP_FILE, NUV_UPL_line_fault_text(iRead));
            write_msg();
            exit(1);
        }
        /* A Windows line end is dropped before trimming, as text mode would. */
        NUV_UPL_text_mode_line_end(gszInputLine);
        NUV_STR_trim_to_front(gszInputLine);
        size_t iLen = strlen(gszInputLine);
        if (iLen > 0 && gszInputLine[iLen - 1] == '\r') gszInputLine[iLen - 1] = '\0';
        NUV_TRACE("Batch Line = [%s]\n", gszInputLine);
        size_t iKeyLen = strlen(NUV_UPL_BATCH_DATA_FILE);
        if (strncmp(gszInputLine, NUV_UPL_BATCH_DATA_FILE, iKeyLen) == 0) {
            const char *pszValue = gszInputLine + iKeyLen;
            while (*pszValue == ' ' || *pszValue == '=') pszValue++;
            if (!iApply && strcmp(pszValue, szKey) != 0) {
                NUV_STR_format(gszMsg,
                               "BATCH STOP file '%s' belongs to the data file '%.900s', not to this one: left alone.\n",
                               NUV_UPL_BATCH_STOP_FILE, pszValue);
                write_msg();
                return 0;
            }
            continue;
        }
        /* a memory the batch before handed on waits for its module, no option */
        if (!iApply || NUV_UPL_line_memory_handed_in(gszInputLine)) continue;
        const int iStartLine = batch_start_line_option(gszInputLine);
        NUV_UPL_set_cfg_option(gszInputLine, 2);
        /* the handed memories are those of the lines before the line it names */
        if (iStartLine >= 0) NUV_UPL_line_memory_handed_for(iStartLine == giDataLineStart ? iStartLine : 0);
    }
    return 1;
}

void NUV_UPL_read_batch_stop_file(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_read_batch_stop_file");

    giDataLineBatchSize = giArgBatchSize;
    giDataLineBatchNo = giArgBatchNo;
    giDataLineStart = giArgStartLine;
    giBatchStopFileForeign = 0;

    if (NUV_UPL_file_exists(NUV_UPL_BATCH_STOP_FILE)) {
        NUV_TRACE("Found BATCH STOP file. Processing...\n");
        NUV_STR_format(gszMsg, "Found BATCH STOP file '%s'.\n", NUV_UPL_BATCH_STOP_FILE);
        write_msg();
        char szError[256];
        FILE *f = NUV_UPL_open_input_file(NUV_UPL_BATCH_STOP_FILE, szError, sizeof(szError));
        if (f == NULL) {
            NUV_STR_format(gszMsg, "BATCH STOP file '%s': %s\n", NUV_UPL_BATCH_STOP_FILE, szError);
            write_msg();
            NUV_STR_format(gszMsg, "\n** ERROR: Cannot open BATCH STOP file '%s' for reading - exiting **\n\n",
                           NUV_UPL_BATCH_STOP_FILE);
            write_msg();
            exit(1);
        }
        /* First the owner check, then the lines, so that nothing of a foreign file is applied. */
        if (read_batch_stop_lines(f, 0)) {
            rewind(f);
            read_batch_stop_lines(f, 1);
        } else {
            giBatchStopFileForeign = 1;
        }
        fclose(f);
    } else {
        NUV_TRACE("No BATCH STOP file found.\n");
    }

    if (giDataLineBatchSize > 0 && giDataLineStart == 0 && giDataLineBatchNo == 0) {
        giDataLineStart = 1;
        NUV_TRACE("Got a batch size and no batch no or start line, so defaulting start line to 1!\n");
    }
}

/* The batch stop file being written: the memories handed on go into it. */
static FILE *s_fBatchStop = NULL;

static void batch_stop_put_line(const char *pszLine)
{
    NUV_UPL_put_output(s_fBatchStop, NUV_UPL_BATCH_STOP_FILE, pszLine);
}

int NUV_UPL_check_for_batch_stop(void)
{
    NUV_TRACE("NUV_UPL_check_for_batch_stop: Data Line No, Start Line, End Line: %d, %d, %d\n", giDataLineCount,
              giDataLineBatchFirst, giDataLineBatchLast);

    int iNextStart = 0;
    if (giBatchCtrlPendingStop) {
        if (!giBatchCtrlForceStop) {
            NUV_TRACE("NUV_UPL_check_for_batch_stop: No Force Stop set!  So do not stop!\n");
            return 0;
        }
        NUV_TRACE("NUV_UPL_check_for_batch_stop: Got Force Stop set!  So stop!\n");
        iNextStart = giDataLineCount;
    } else if (giDataLineCount == giDataLineBatchLast) {
        NUV_TRACE("NUV_UPL_check_for_batch_stop: Reached End Line!\n");
        if (giBatchCtrlNoAutoStop) {
            giBatchCtrlPendingStop = 1;
            NUV_TRACE("NUV_UPL_check_for_batch_stop: But in a None Auto Stop mode!  Setting Pending Stop\n");
            return 0;
        }
        NUV_TRACE("NUV_UPL_check_for_batch_stop: Stopping!\n");
        iNextStart = giDataLineCount + 1;
    } else {
        return 0;
    }

    if (giBatchStopFileForeign) {
        NUV_STR_format(gszMsg, "\nNot creating BATCH STOP file '%s': it belongs to another data file.\n",
                       NUV_UPL_BATCH_STOP_FILE);
        write_msg();
    } else if (giArgStartLine == 0 && giArgBatchNo == 0) {
        NUV_STR_format(gszMsg, "\nCreating BATCH STOP file '%s' to start at line %d.\n", NUV_UPL_BATCH_STOP_FILE,
                       iNextStart);
        write_msg();
        /* The next batch starts after the lines done: they must be in the site first. */
        NUV_UPL_unit_commit();
        FILE *f = NUV_UPL_open_output_file(NUV_UPL_BATCH_STOP_FILE, "batch stop file", "w", 0);
        if (f == NULL) {
            /* Without it the next run would start at the first line again: a driver looping
               while the stop file exists must see the batch fail. */
            NUV_STR_format(gszMsg, "\n** ERROR: Could not open BATCH STOP file '%s' for writing! **\n\n",
                           NUV_UPL_BATCH_STOP_FILE);
            write_msg();
            exit(1);
        }
        char szLine[PATH_MAX + 64];
        if (gpszInputFile != NULL) {
            char szKey[PATH_MAX];
            batch_data_file_key(szKey, sizeof(szKey));
            NUV_STR_format(szLine, "%s = %s\n", NUV_UPL_BATCH_DATA_FILE, szKey);
            NUV_UPL_put_output(f, NUV_UPL_BATCH_STOP_FILE, szLine);
        }
        NUV_STR_format(szLine, "%s = %d\n", "BATCH START LINE", iNextStart);
        NUV_UPL_put_output(f, NUV_UPL_BATCH_STOP_FILE, szLine);
        s_fBatchStop = f;
        NUV_UPL_line_memory_hand_on(batch_stop_put_line);
        s_fBatchStop = NULL;
        NUV_UPL_close_output(&f, NUV_UPL_BATCH_STOP_FILE);
    } else {
        NUV_TRACE(
            "NUV_UPL_check_for_batch_stop: Got a Start or Batch No arg as master!  So not creating BATCH STOP file!");
    }
    return 1;
}

void NUV_UPL_check_pending_batch_stop(int iDontStop)
{
    if (!giBatchCtrlPendingStop) return;
    if (iDontStop) {
        NUV_TRACE("NUV_UPL_check_pending_batch_stop: Got Pending stop, but don't stop!\n");
        return;
    }
    NUV_TRACE("NUV_UPL_check_pending_batch_stop: Got Pending stop, force stop!\n");
    giBatchCtrlForceStop = 1;
}

void NUV_UPL_end_batch_stop_file(void)
{
    if (giBatchStopFileForeign) {
        NUV_TRACE("BATCH STOP file of another data file: left alone.\n");
    } else if (NUV_UPL_file_exists(NUV_UPL_BATCH_STOP_FILE)) {
        NUV_TRACE("Found BATCH STOP file '%s'. Removing...\n", NUV_UPL_BATCH_STOP_FILE);
        remove(NUV_UPL_BATCH_STOP_FILE);
        NUV_STR_format(gszMsg, "Removed BATCH STOP file '%s'.\n", NUV_UPL_BATCH_STOP_FILE);
        write_msg();
    } else {
        NUV_TRACE("No BATCH STOP file.\n");
    }
}

/* ---- HELD values ------------------------------------------------------------------------------
 * A stop file is input like any other: edited by hand, or left by another build. No HELD value is
 * trusted: a text must fit its memory, an object must be the one its class and name say, and one
 * that is not is told and dropped, so that the run looks it up again as if nothing were held. */

void NUV_UPL_handed_refused(const char *pszHeld, const char *pszWhy)
{
    NUV_STR_format(
        gszMsg, "HELD %s of the BATCH STOP file '%s' not taken: %s. It is looked up again as if nothing were held.\n",
        pszHeld, NUV_UPL_BATCH_STOP_FILE, pszWhy);
    write_msg();
}

int NUV_UPL_handed_text(const char *pszHeld, const char *pszValue, char *pszDest, size_t iSize)
{
    if (strlen(pszValue) < iSize) {
        NUV_STR_copy(pszDest, iSize, pszValue);
        return 1;
    }
    char szWhy[160];
    NUV_STR_format(szWhy, "'%.40s...' is longer than %d characters", pszValue, (int)iSize - 1);
    NUV_UPL_handed_refused(pszHeld, szWhy);
    return 0;
}

/* A name as a HELD line holds it: on one line, and without blanks at its end, which the stop file's
   reader trims away. */
static void handed_name(const char *pszName, char *pszOut, size_t iSize)
{
    NUV_STR_copy(pszOut, iSize, pszName);
    for (char *p = pszOut; *p != '\0'; p++)
        if ((unsigned char)*p < ' ') *p = '?';
    size_t iLen = strlen(pszOut);
    while (iLen > 0 && pszOut[iLen - 1] == ' ') pszOut[--iLen] = '\0';
}

#define HANDED_NAME_SIZE 256

/* The class and the name (as held) of an object of the site; 0 when the tag names none. */
static int handed_identity(tag_t tObject, char *pszClass, char *pszName)
{
    tag_t tClass = NULLTAG;
    char *pszClassName = NULL, *pszObjectName = NULL;
    const int iKnown = tObject != NULLTAG && RUX_class_of_instance(tObject, &tClass) == 0 &&
                       RUX_name_of_class(tClass, &pszClassName) == 0 && ENT_ask_name(tObject, &pszObjectName) == 0;
    if (iKnown) {
        NUV_STR_copy(pszClass, HANDED_NAME_SIZE, pszClassName);
        handed_name(pszObjectName, pszName, HANDED_NAME_SIZE);
    } else {
        FAULT_clear_errors();
    }
    NUV_FREE(pszClassName);
    NUV_FREE(pszObjectName);
    return iKnown;
}

int NUV_UPL_handed_put_object(tag_t tObject, char *pszValue, size_t iSize)
{
    char szUid[NUV_UPL_HANDED_VALUE_SIZE], szClass[HANDED_NAME_SIZE], szName[HANDED_NAME_SIZE];
    if (!NUV_UPL_handed_put_tag(tObject, szUid, sizeof szUid) || !handed_identity(tObject, szClass, szName)) return 0;
    /* an object that does not fit is not handed on: the next batch looks it up */
    return NUV_STR_format(pszValue, iSize, "%s %s %s", szUid, szClass, szName) == 0;
}

tag_t NUV_UPL_handed_object(const char *pszHeld, const char *pszValue, const char *pszName)
{
    char szWhy[4 * HANDED_NAME_SIZE];
    const char *pszClassAt = strchr(pszValue, ' ');
    const char *pszNameAt = pszClassAt != NULL ? strchr(pszClassAt + 1, ' ') : NULL;
    if (pszNameAt == NULL || pszNameAt == pszClassAt + 1) {
        NUV_STR_format(szWhy, "'%.100s' is not a uid, a class and a name", pszValue);
        NUV_UPL_handed_refused(pszHeld, szWhy);
        return NULLTAG;
    }
    const std::string sUid(pszValue, pszClassAt), sClass(pszClassAt + 1, pszNameAt);
    const char *pszHeldName = pszNameAt + 1;
    char szClass[HANDED_NAME_SIZE], szName[HANDED_NAME_SIZE], szWanted[HANDED_NAME_SIZE];
    handed_name(pszName != NULL ? pszName : pszHeldName, szWanted, sizeof szWanted);
    const tag_t tObject = NUV_UPL_handed_tag(sUid.c_str());
    if (!handed_identity(tObject, szClass, szName)) {
        NUV_STR_format(szWhy, "'%.40s' names no object of the site", sUid.c_str());
    } else if (sClass != szClass || strcmp(pszHeldName, szName) != 0) {
        NUV_STR_format(szWhy, "its uid names the %s '%s', not the %.128s '%.128s' it holds", szClass, szName,
                       sClass.c_str(), pszHeldName);
    } else if (strcmp(szName, szWanted) != 0) {
        /* the object is what the line says, but another than the one the memory is of */
        NUV_STR_format(szWhy, "it holds the %s '%s', not the '%s' its memory is of", szClass, szName, szWanted);
    } else {
        return tObject;
    }
    NUV_UPL_handed_refused(pszHeld, szWhy);
    return NULLTAG;
}
