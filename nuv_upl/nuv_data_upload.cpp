/*
 * nuv_data_upload.cpp
 *
 * The frame of the upload program: the entry called by the toolkit's
 * standard main, the initialisation of the run's globals, the command line,
 * login and logout, the read loop over the data file, the range and output
 * names of a batch run (its stop file: nuv_upl_batch_stop.cpp), the closing
 * report and the common fatal exit.
 */
#include "nuv_data_upload.h"
#include "nuv_upl_things.h"

#include <hdk/hdk.h>
#include "nuv_lib.h"
#include "nuv_lib_relation_functions.h"
#include "nuv_date_utils.h"
#include "nuv_upl_config.h"
#include "nuv_upl_unit.h"
#include "nuv_register_modules.h"
#include "nuv_upl_summary.h"
#include "upload_boms.h"
#include "upload_relations.h"
#include "upload_workflow.h"

#include <chrono>
#include <string>
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#define NUV_UPL_PROGRAM_TITLE "N U V   D A T A   U P L O A D   U T I L I T Y"
#define NUV_UPL_VERSION       "14.4.0"

/* ------------------------------------------------------------------------
 * Globals
 * ------------------------------------------------------------------------ */
long gclkProgramStartClock = 0;
long gclkDataStartClock = 0;
NUV_date_rec_t gdProgramStartClock;
char gszProgramStartDateFormatFile[32] = "%Y%m%d_%H%M%S";
char *gpszProgramStartClock = NULL;

char gszInputLine[NUV_UPL_INPUT_LINE_SIZE];
char *gpszInputFile = NULL;
FILE *fInputFile = NULL;
int giFileLineCount = 0;
int giDataLineCount = 0;
int giHeaderFound = 0;

char *gpszUser = NULL;
char *gpszGroup = NULL;
char *gpszPassword = NULL;
const char *gpszNoAutoLogin = NULL;

char gszLogFile[NUV_UPL_FILE_NAME_SIZE];
FILE *fLogFile = NULL;
int giLogFileOpen = 0;
int giVerbose = 0;

char *gpszConfigFile = NULL;
char *gpszMode = NULL;
int giBypassLogout = 0;
FILE *fConfigFile = NULL;

char gszRepFile[NUV_UPL_FILE_NAME_SIZE];
FILE *fRepFile = NULL;
int giRepFile = 0;
int giRepLineCount = 1;
int giLineRepeated = 0;

int giReportFile = 0;
char gszReportFile[NUV_UPL_FILE_NAME_SIZE];
FILE *fReportFile = NULL;

char gszNewItemIDsFile[NUV_UPL_NEW_IDS_NAME_SIZE];
char *gpszNewItemIDsFile = NULL;
FILE *fNewItemIDsFile = NULL;

int giDataValidation = -1;
int giDataValidationLineCount = 1;
int giDataValidationImport = -1;

int giProcessID = 0;
char gszProcessID[16];

char gszLogoutFile[NUV_UPL_LOGOUT_NAME_SIZE];
char *gpszLogoutFile = NULL;
FILE *fLogoutFile = NULL;

int giErrorCount = 0;
int giWarningCount = 0;

int giArgBatchSize = 0;
int giArgStartLine = 0;
int giArgBatchNo = 0;
int giDataLineBatchSize = 0;
int giDataLineStart = 0;
int giDataLineBatchNo = 0;
int giDataLineBatchFirst = 0;
int giDataLineBatchLast = 0;
int giBatchCtrlPendingStop = 0;
int giBatchCtrlForceStop = 0;
int giBatchCtrlNoAutoStop = 0;
int giFileOutRenamed = 0;
int giRepFileRenamed = 0;
int giReportFileRenamed = 0;
int giNewItemIDsFileRenamed = 0;

/* The last answer of the batch stop test (0 when it was never asked). */
static int giBatchStop = 0;

/* ------------------------------------------------------------------------
 * Small helpers
 * ------------------------------------------------------------------------ */
long NUV_UPL_clock_ms(void)
{
    static const std::chrono::steady_clock::time_point tStart = std::chrono::steady_clock::now();
    auto tNow = std::chrono::steady_clock::now();
    return (long)std::chrono::duration_cast<std::chrono::milliseconds>(tNow - tStart).count();
}

const char *NUV_UPL_file_ext(const char *pszName)
{
    const char *pszSlash = strrchr(pszName, '/');
    const char *pszLast = pszSlash != NULL ? pszSlash + 1 : pszName;
    /* the leading dots of a name (a hidden file, ".parts") are part of it, not an extension */
    while (*pszLast == '.') pszLast++;
    return strrchr(pszLast, '.');
}

void NUV_UPL_file_base(const char *pszName, char *pszBase, size_t iSize)
{
    if (iSize == 0) return;
    NUV_STR_copy(pszBase, iSize, pszName != NULL ? pszName : "");
    char *pszDot = (char *)NUV_UPL_file_ext(pszBase);
    if (pszDot != NULL) *pszDot = '\0';
}

int NUV_UPL_file_exists(const char *pszName)
{
    struct stat st;
    return pszName != NULL && stat(pszName, &st) == 0;
}

/* The current local time in asctime form (ends in a line feed). */
static const char *now_text(void)
{
    static char szNow[64];
    time_t t = time(NULL);
    struct tm tmNow;
    localtime_r(&t, &tmNow);
    if (strftime(szNow, sizeof(szNow), "%a %b %e %H:%M:%S %Y\n", &tmNow) == 0) szNow[0] = '\0';
    return szNow;
}

static const char *text_or_null(const char *psz)
{
    return psz != NULL ? psz : "NULL";
}

/* The process's own argument list, for the check of unknown arguments. */
static int giArgc = 0;
static char **gppszArgv = NULL;

/* ------------------------------------------------------------------------
 * The program
 * ------------------------------------------------------------------------ */
int HDK_user_main(int argc, char **argv)
{
    giArgc = argc;
    gppszArgv = argv;

    gclkProgramStartClock = NUV_UPL_clock_ms();
    NUV_date_today(&gdProgramStartClock);
    nuv_data_upload_init();

    static_assert(sizeof(NUV_date_rec_t) == sizeof(date_t), "the date record mirrors the platform's date");
    date_t dStart;
    memcpy(&dStart, &gdProgramStartClock, sizeof(dStart));
    if (NUV_HDK_CALL_AS(CAL_date_to_string(dStart, gszProgramStartDateFormatFile, &gpszProgramStartClock),
                        "CAL_date_to_string( gdProgramStartClock, gszProgramStartDateFormatFile, "
                        "&gpszProgramStartClock)") != 0) {
        NUV_STR_format(gszMsg, "ERROR: Failed to get program start date file string for format '%s'\n",
                       gszProgramStartDateFormatFile);
        write_msg();
        exit(1);
    }

    check_args();
    NUV_TRACE("gpszProgramStartClock = [%s] for format '%s'\n", gpszProgramStartClock, gszProgramStartDateFormatFile);

    login();
    printf("Logged in.\n");

    NUV_UPL_set_mode();
    NUV_TRACE("Mode = [%s]\n", text_or_null(gpszMode));

    nuv_data_upload();
    nuv_data_upload_exit();
    logout();
    return 0;
}

void logout_and_exit(void)
{
    logout();
    printf("and Exiting...\n");
    exit(1);
}

/* A validation run without import ends here once its report is written: not a failure. */
static void logout_after_validation(void)
{
    logout();
    printf("and Exiting...\n");
    exit(0);
}

void nuv_data_upload_init(void)
{
    NUV_TRACE_SCOPE("nuv_data_upload_init");
    printf("Initialising...\n");

    giFileLineCount = 0;
    giDataLineCount = 0;
    giHeaderFound = 0;
    giRepLineCount = 1;
    giLineRepeated = 0;
    fLogFile = NULL;
    fNewItemIDsFile = NULL;
    gpszLogoutFile = NULL;
    gpszProgramStartClock = NULL;
    gpszNewItemIDsFile = NULL;
    giReportFile = 0;
    giBypassLogout = 0;
    giDataValidation = -1;
    giDataValidationImport = -1;
    giDataValidationLineCount = 1;
    giArgBatchSize = giArgStartLine = giArgBatchNo = 0;
    giDataLineBatchSize = giDataLineStart = giDataLineBatchNo = 0;
    giDataLineBatchFirst = giDataLineBatchLast = 0;
    giBatchCtrlPendingStop = giBatchCtrlForceStop = giBatchCtrlNoAutoStop = 0;
    giFileOutRenamed = giRepFileRenamed = giReportFileRenamed = giNewItemIDsFileRenamed = 0;
    giErrorCount = giWarningCount = 0;
    NUV_STR_copy(gszProgramStartDateFormatFile, "%Y%m%d_%H%M%S");
    giProcessID = (int)getpid();
    NUV_STR_format(gszProcessID, "%d", giProcessID);

    static const int aiDefaultWidths[NUV_UPL_COL_COUNT] = {25, 25, 25, -1, 6, 6};
    memcpy(gaiOutputColSize, aiDefaultWidths, sizeof(gaiOutputColSize));
    NUV_UPL_reset_output_views();
    NUV_UPL_cfg_init_options();
    NUV_UPL_OBJ_line_memory_new_run();
    NUV_UPL_line_main_failure(NULL, NULL); /* the mode, once known, names its main object */
    NUV_UPL_things_reset();
    NUV_UPL_ITEMS_things_reset();
}

/* ------------------------------------------------------------------------
 * The run
 * ------------------------------------------------------------------------ */
static void trace_block(const char *pszTitle)
{
    if (!debug_trace_on) return;
    static const char *pszRule = "=================================================================================";
    NUV_TRACE("%s\n", "");
    NUV_TRACE("%s\n", pszRule);
    NUV_TRACE("%s\n", pszTitle);
    NUV_TRACE("%s\n", pszRule);
    NUV_TRACE("%s\n", "");
}

static void complete_user_and_group(void)
{
    if (gpszUser == NULL || gpszUser[0] == '\0') {
        tag_t tUser = NULLTAG;
        char *pszUser = NULL;
        NUV_HDK_CALL(RUX_get_user(&pszUser, &tUser));
        if (pszUser != NULL) gpszUser = pszUser;
        NUV_TRACE("RUX User = [%s]\n", text_or_null(gpszUser));
    }
    if (gpszGroup == NULL || gpszGroup[0] == '\0') {
        tag_t tMember = NULLTAG;
        tag_t tGroup = NULLTAG;
        char szGroupName[129] = "";
        NUV_HDK_CALL(RUX_ask_member(&tMember));
        NUV_TRACE("Member tag = [%d]\n", (int)tMember);
        NUV_HDK_CALL(ORG_ask_groupmember_group(tMember, &tGroup));
        NUV_TRACE("Group tag = [%d]\n", (int)tGroup);
        NUV_HDK_CALL(NUV_ORG_ask_group_name(tGroup, szGroupName));
        NUV_TRACE("Group name = [%s]\n", szGroupName);
        gpszGroup = NUV_STR_dup(szGroupName);
    }
}

void NUV_UPL_text_mode_line_end(char *pszLine)
{
    size_t iLen = strlen(pszLine);
    if (iLen >= 2 && pszLine[iLen - 2] == '\r' && pszLine[iLen - 1] == '\n') {
        pszLine[iLen - 2] = '\n';
        pszLine[iLen - 1] = '\0';
    }
}

/* A line that holds a NUL byte or is longer than the line buffer is never
   cut into pieces: before the header it is a fatal configuration error; after
   it, one failed data line, copied whole to the repeat file and counted as a
   failure of the mode's main object (no step of the line ever ran). */
static void reject_line(int iRead)
{
    if (giHeaderFound == 0) {
        NUV_STR_format(gszMsg, "\n** ERROR: Line %d of the data file %s (%d characters) - exiting **\n\n",
                       giFileLineCount, NUV_UPL_line_fault_text(iRead), NUV_UPL_INPUT_LINE_SIZE - 1);
        write_msg();
        logout_and_exit();
    }
    giLineRepeated = 0;
    giDataLineCount++;
    if (giDataLineBatchFirst != 0 && giDataLineCount < giDataLineBatchFirst) return;
    size_t iRawLen = 0;
    const char *pszRaw = NUV_UPL_raw_line(&iRawLen);
    NUV_UPL_unit_note_line(pszRaw, iRawLen);
    NUV_UPL_repeat_raw_line();
    NUV_STR_format(gszMsg, "Data line %d %s (%d characters) - line not uploaded!", giDataLineCount,
                   NUV_UPL_line_fault_text(iRead), NUV_UPL_INPUT_LINE_SIZE - 1);
    NUV_UPL_store_error(gszMsg);
    NUV_UPL_write_line_errors();
    if (int *piFailures = NUV_UPL_mode_line_failures()) (*piFailures)++;
}

void nuv_data_upload(void)
{
    NUV_TRACE_SCOPE("nuv_data_upload");

    complete_user_and_group();
    if (debug_time) {
        fprintf(NUV_trace_out(), "TIME macro not available on this platform.\n");
        fflush(NUV_trace_out());
    }
    printf("\n");

    if (giBomMode) {
        gaiOutputColSize[1] = 24;
        gaiOutputColSize[2] = 30;
    }

    read_config_file();

    trace_block(" READ DATA FILE...{");
    NUV_STR_format(gszMsg, "\nREADING DATA FILE...\n");
    write_msg();
    NUV_TRACE("gclkProgramStartClock = [%ld]\n", gclkProgramStartClock);

    if (giDataLineBatchSize > 0 && giDataLineBatchFirst == 0) NUV_UPL_get_batch_start_and_end(0);

    NUV_UPL_set_output_line(0);
    NUV_UPL_clear_line();

    const size_t iMarkerLen = strlen(NUV_UPL_END_OF_FILE);
    NUV_UPL_unit_start();
    int iRead = NUV_UPL_LINE_EOF;
    while (fInputFile != NULL &&
           (iRead = NUV_UPL_read_line(fInputFile, gszInputLine, NUV_UPL_INPUT_LINE_SIZE)) != NUV_UPL_LINE_EOF) {
        NUV_UPL_text_mode_line_end(gszInputLine);
        giFileLineCount++;

        if (giDataLineBatchFirst > 0 && giDataLineCount > 0) {
            giBatchStop = NUV_UPL_check_for_batch_stop();
            if (giBatchStop) {
                NUV_STR_format(gszMsg,
                               "\nReached end of batch!  Stopping processing on data line %d (file line %d)!\n\n",
                               giDataLineBatchLast, giFileLineCount);
                write_msg();
                break;
            }
        }

        if (iRead != NUV_UPL_LINE_OK) {
            reject_line(iRead);
            continue;
        }

        if (strncmp(gszInputLine, NUV_UPL_END_OF_FILE, iMarkerLen) == 0) {
            NUV_STR_format(gszMsg, "\nFound 'END-OF-FILE' marker!  Stopping processing on line %d!\n\n",
                           giFileLineCount);
            write_msg();
            if (giDataValidation != 0 && giDataValidationImport == 0) {
                NUV_STR_format(gszMsg, "VALIDATION: See validation file '%s'\n\n", gszValidationFile);
                write_msg();
                logout_after_validation();
            }
            break;
        }

        NUV_UPL_unit_line_begin();
        evaluate_line();
        NUV_UPL_unit_line_end();

        if (giDataValidation != 0 && giDataLineCount == giDataValidationLineCount) {
            NUV_STR_format(gszMsg, "\nVALIDATION: Reached max validation data line %d!  Stopping processing!\n\n",
                           giDataValidationLineCount);
            write_msg();
            NUV_STR_format(gszMsg, "VALIDATION: See validation file '%s'\n\n", gszValidationFile);
            write_msg();
            if (giDataValidationImport == 0) logout_after_validation();
            break;
        }
    }
    /* A deferred stop that took effect on the last line of the file: that line was left for the
     * next batch, so the stop file must name it instead of the run ending as if it were done. */
    if (!giBatchStop && giBatchCtrlForceStop && giDataLineBatchFirst > 0) giBatchStop = NUV_UPL_check_for_batch_stop();
    /* A workflow process left to be made settles its lines before they may be reported. */
    NUV_UPL_WF_end_of_run();

    NUV_UPL_unit_stop();
    long clkEnd = NUV_UPL_clock_ms();
    NUV_TRACE("iBatchStop = [%d]\n", giBatchStop);

    if (!giBatchStop) {
        trace_block(" END OF DATA FILE. }");
        NUV_UPL_end_batch_stop_file();
    } else {
        trace_block("BATCH STOP! }");
        NUV_TRACE("Not removing batch stop file.\n");
    }

    nuv_upl_bom_count_last_parent();
    if (giBomFormat == 0) nuv_upl_bom_close_window();

    NUV_STR_format(gszMsg, "\n[%d] total lines read\n", giFileLineCount);
    write_msg();
    NUV_TRACE("gclkDataStartClock = [%ld]\n", gclkDataStartClock);
    NUV_TRACE("cEndClock = [%ld]\n", clkEnd);

    /* Before the header the data clock is not set: the import time then
       counts from the start of the program. */
    long clkDataStart = gclkDataStartClock > 0 ? gclkDataStartClock : gclkProgramStartClock;
    double dSeconds = (double)(clkEnd - clkDataStart) / 1000.0;
    NUV_STR_format(gszMsg, "TIMING: Total data lines read     : %d\n", giDataLineCount);
    write_msg();
    NUV_STR_format(gszMsg, "TIMING: Total seconds import time : %.2f\n", dSeconds);
    write_msg();
    NUV_STR_format(gszMsg, "TIMING: Seconds per data line     : %.2f\n",
                   giDataLineCount > 0 ? dSeconds / (double)giDataLineCount : 0.0);
    write_msg();

    if (fInputFile != NULL) {
        fclose(fInputFile);
        fInputFile = NULL;
    }

    if (giHeaderFound == 0) {
        NUV_STR_format(gszMsg, "\n** ERROR: Read [%d] lines. No header string found  **\n", giFileLineCount);
        write_msg();
        logout_and_exit();
    }

    NUV_UPL_close_output(&fRepFile, gszRepFile);
    if (giRepLineCount == 1) {
        NUV_TRACE("No repeat lines written.  Removing repeat file [%s]\n", gszRepFile[0] ? gszRepFile : "NULL");
        if (gszRepFile[0] != '\0') remove(gszRepFile);
    }

    NUV_UPL_modules_print_summary();

    NUV_STR_format(gszMsg, "\nLog file for user '%s' finished on %s", text_or_null(gpszUser), now_text());
    record_msg();

    if (debug_time) {
        fprintf(NUV_trace_out(), "TIME macro not available on this platform.\n");
        fflush(NUV_trace_out());
    }
}

void nuv_data_upload_exit(void)
{
    NUV_TRACE_SCOPE("nuv_data_upload_exit");

    if (giErrorCount == 0 && giWarningCount == 0) {
        NUV_STR_format(gszMsg, "\nFinished Successfully.\n");
        write_msg();
    }
    NUV_TRACE("Error count   = [%d]\n", giErrorCount);
    NUV_TRACE("Warning count = [%d]\n", giWarningCount);
    if (giErrorCount != 0 || giWarningCount != 0) {
        NUV_STR_format(gszMsg, "\nFinished with [%d] error(s)!\n", giErrorCount);
        write_msg();
        NUV_STR_format(gszMsg, "Finished with [%d] warnings(s)!\n", giWarningCount);
        write_msg();
    }

    NUV_UPL_close_output(&fLogFile, gszLogFile);
    if (giCSVOutput) NUV_UPL_close_output(&fCSVFile, gszCSVFile);
    if (giDelimOutput) NUV_UPL_close_output(&fDelimFile, gszDelimFile);
    NUV_UPL_close_output(&fNewItemIDsFile, gszNewItemIDsFile);
    NUV_UPL_close_output(&fReportFile, gszReportFile);

    if (pszDefConfiguratorContextID != NULL) {
        NUV_FREE(pszDefConfiguratorContextID);
        NUV_UPL_check_configurator_context_ID();
    }
}

/* ------------------------------------------------------------------------
 * Command line
 * ------------------------------------------------------------------------ */
/* A whole number from 0 up; 1 when the text is anything else (sign, letters, too large). */
static int parse_count(const char *pszText, int *piValue)
{
    if (pszText == NULL || pszText[0] < '0' || pszText[0] > '9') return 1;
    errno = 0;
    char *pszEnd = NULL;
    long lValue = strtol(pszText, &pszEnd, 10);
    if (errno != 0 || *pszEnd != '\0' || lValue < 0 || lValue > INT_MAX) return 1;
    *piValue = (int)lValue;
    return 0;
}

/* Ends the run before login on an argument the program cannot use. */
[[noreturn]] static void bad_argument(const char *pszFormat, const char *pszArgument)
{
    printf(pszFormat, pszArgument);
    exit_with_usage_hint();
    exit(1);
}

void get_int_arg(const char *pszName, int *piValue)
{
    NUV_TRACE("get_int_arg: %s\n", pszName);
    const char *pszValue = HDK_ask_cli_argument(pszName);
    if (pszValue != NULL) {
        if (parse_count(pszValue, piValue) != 0) {
            char szArgument[NUV_UPL_MSG_SIZE];
            NUV_STR_format(szArgument, "%s%s", pszName, pszValue);
            bad_argument("\n** ERROR: Argument '%s' needs a whole number from 0 up - exiting **\n", szArgument);
        }
        NUV_UPL_write_cfg_option("CLA", pszName, pszValue);
        NUV_TRACE("get_int_arg: = %d (supplied)\n", *piValue);
    } else {
        NUV_UPL_write_cfg_option_int("DEF", pszName, *piValue);
        NUV_TRACE("get_int_arg: = %d (default)\n", *piValue);
    }
}

/* Every argument the program or one of its upload modules reads: a name that
   ends in '=' takes a value, the others are bare switches. A new argument is
   added here, or every run that gives it is refused. */
static const char *const gapszKnownArguments[] = {
    "-h",
    "-h=",
    "-u=",
    "-g=",
    "-p=",
    "-i=",
    "-o=",
    "-r=",
    "-v",
    "-m=",
    "-mode=",
    "-cfg=",
    "-batch_size=",
    "-start_line=",
    "-batch_no=",
    "-noautologin",
    "-report_file=",
    "-validation=",
    "-validation_import",
    "-new_items_ids_log=",
    "-debug=",
    /* read at the header */
    "-t=",
    "-d=",
    "-df=",
    "-folder=",
    "-update_latest",
    "-nt=",
    /* upload modules */
    "-bf=",
    "-vt=",
    "-ft=",
    "-tf=",
    "-fs=",
    "-ds_type=",
    "-rel=",
    "-newrel=",
    "-pt=",
    "-ct=",
};

static int is_known_argument(const char *pszArgument)
{
    for (const char *pszKnown : gapszKnownArguments) {
        size_t iLen = strlen(pszKnown);
        if (pszKnown[iLen - 1] == '=' ? strncmp(pszArgument, pszKnown, iLen) == 0 : strcmp(pszArgument, pszKnown) == 0)
            return 1;
    }
    return 0;
}

/* An unknown argument (a misspelt name, a blank instead of "=", a stray word)
   would otherwise be ignored and the run go on without what was meant. */
static void check_unknown_arguments(void)
{
    for (int i = 1; gppszArgv != NULL && i < giArgc; i++) {
        const char *pszArgument = gppszArgv[i] != NULL ? gppszArgv[i] : "";
        if (strncmp(pszArgument, "-p=", 3) == 0) continue;
        if (!is_known_argument(pszArgument))
            bad_argument("\n** ERROR: Unknown argument '%.900s' - exiting **\n", pszArgument);
    }
}

static const char *gpszUploadList = "Items, BOMs, Forms, Folders, Relations, Datasets, Files, (Un)Release,\n"
                                    "V9+ Projects, V8+ Vexorin TXOs, V9+ Identifiers, V9+ Manufacturing\n"
                                    "Modular/Legacy Options and Variants, CC->SC Structures\n"
                                    "RUX Objects";

static const char *gpszNotice = "Built by the NUV data upload developers for the Quenvale platform.";

void print_banner(void)
{
    NUV_TRACE_SCOPE("print_banner");
    static const char *pszRule = "====================================================================================="
                                 "===================================";
    char *pszVersion = NULL;
    HDK_ask_version_string(&pszVersion);

    printf("\n\n");
    printf("%s\n", NUV_UPL_PROGRAM_TITLE);
    printf("%*.*s\n", 45, 45, pszRule);
    printf("\n");
    printf("       V E R S I O N   %s\n", NUV_UPL_VERSION);
    printf("\n");
    printf("       %s (64bit)\n", text_or_null(pszVersion));
    printf("\n");
    printf("       (Compiled %s, %s)\n", __DATE__, __TIME__);
    printf("\n");
    printf("%s\n", gpszUploadList);
    printf("\n");
    printf("%s\n", gpszNotice);
    printf("\n");
    printf("This program is provided as is, without warranty of any kind.\n"
           "Check every upload on a test site before running it on a production site.\n"
           "Report problems to your site administrator.\n");
    printf("\n\n");

    NUV_TRACE("%s\n", NUV_UPL_PROGRAM_TITLE);
    NUV_TRACE("%*.*s\n", 45, 45, pszRule);
    NUV_TRACE("V E R S I O N   %s   (Compiled %s, %s)\n", NUV_UPL_VERSION, __DATE__, __TIME__);
    NUV_TRACE("%s (64bit)\n", text_or_null(pszVersion));
    NUV_TRACE("%s\n", gpszUploadList);
    NUV_TRACE("%s\n", gpszNotice);
    NUV_FREE(pszVersion);
}

void exit_with_usage_hint(void)
{
    printf("\n");
    printf("Use the '-h' argument to display program usage.\n");
    printf("\n");
    if (fLogFile != NULL) fprintf(fLogFile, "\nUse the '-h' argument to display program usage.\n\n");
    exit(1);
}

void print_usage(const char *pszMode)
{
    printf("Usage:   -u=<user-id> -p=<password> -g=<group>\n");
    printf("\n");
    printf("         -i=<data_file>     ,  where <data_file> specifies an input data file.\n");
    printf("                               The data file has the layout:\n");
    printf("                                   [<config_options>]\n");
    printf("                                   <head_line>\n");
    printf("                                   <data_lines>\n");
    printf("                               The config options can be used instead of, or as well as,\n");
    printf("                               a config file.\n");
    printf("                               The head line has the format '!~<field1_name>~<field2_name>~...'\n");
    printf("                               whose first character must be '!' followed by the field\n");
    printf("                               separator (shown here as '~').\n");
    printf("                               The data lines '<field1_value>~<field2_value>~...' use the same\n");
    printf("                               separator, e.g. '~'.\n");
    printf("\n");
    printf("       [ -h                ],  displays full help on all modes.\n");
    printf("       [ -h=<mode>|args    ],  displays <mode> specific help or just arguments.\n");
    printf("\n");
    printf("       [ -m=<mode>         ],  where <mode> specifies the type of data to upload.\n");
    printf("   or  [ -mode=<mode>      ]   The available modes are...\n");
    printf("\n");
    static const char *apszModes[] = {"items",
                                      "bom | bom_add",
                                      "forms | create_forms | update_forms",
                                      "relations",
                                      "folder_create | folder_insert",
                                      "datasets",
                                      "projects       ( for QvEng V9+ only )",
                                      "vexorin        ( for QvEng V8+ only )",
                                      "identifiers    ( for QvEng V9+ only )",
                                      "mfg            ( for QvEng V9+ only )"};
    for (const char *pszLine : apszModes) printf("%35s%s\n", "", pszLine);
    printf("\n");
    printf("       [ -cfg=<config_file>],  where <config_file> is a file containing\n");
    printf("                               options to control the upload behaviour. All argument and\n");
    printf("                               preference settings, and many more, can be given as\n");
    printf("                               'OPTION = <option_value>', where the value is a specific value\n");
    printf("                               or ON or OFF for on/off options.\n");
    printf("\n");
    printf("       [ -o=<out_file>     ],  where <out_file> specifies an output log file\n");
    printf("                               which reports all config settings and a copy of the screen\n");
    printf("                               output with full error messages. Default is '<data_file>.log'.\n");
    printf("\n");
    printf("       [ -r=<repeat_file>  ],  where <repeat_file> specifies a repeat file\n");
    printf("                               which will contain a copy of any data lines which caused an\n");
    printf("                               error and can be used as a new input data file.\n");
    printf("                               Default is '<data_file>.rep'.\n");
    printf("\n");
    printf("       [ -v                ],  turns on Verbose output, e.g. to get attachment details.\n");
    printf("\n");
    printf("       [ -debug=<level>    ],  where <level> = 1|2|4|8|16|32 | MAX\n");
    printf("                               Levels can be added together; MAX is typical.\n");
    printf("                               The trace goes to standard error, which can be redirected:\n");
    printf("                                   nuv_data_upload <-args> 2> debug.log\n");
    printf("                               The environment variables\n");
    printf("                                   DEBUG_MAX       = on\n");
    printf("                                   DEBUG_FILE_NAME = <debug_file>\n");
    printf("                               can be used instead.\n");

    NUV_UPL_module_usage(pszMode);
    printf("\n");
    exit(0);
}

/* Puts an output file name into its buffer; a name that does not fit is
   refused (a cut name would write somewhere else than asked). */
static void set_file_name(char *pszBuffer, size_t iSize, const char *pszName, const char *pszSuffix)
{
    if (NUV_STR_format(pszBuffer, iSize, "%s%s", pszName, pszSuffix != NULL ? pszSuffix : "")) {
        printf("\n** ERROR: File name '%s%s' is longer than %d characters - exiting **\n\n", pszName,
               pszSuffix != NULL ? pszSuffix : "", (int)iSize - 1);
        exit(1);
    }
}

/* Whether the first iKeep characters of a name's base (its first iBaseLen)
   still hold some of the file's own name: a name cut into its folder part
   would lead into another folder (a/../x cut to a/). */
static int cut_keeps_own_name(const char *pszName, size_t iBaseLen, size_t iKeep)
{
    const char *pszSlash = (const char *)memrchr(pszName, '/', iBaseLen);
    const size_t iOwnStart = pszSlash != NULL ? (size_t)(pszSlash - pszName) + 1 : 0;
    return iKeep > iOwnStart;
}

/* Puts a name made of the data file's base and an ending into its buffer. A
   name that does not fit loses the end of its base, never its ending, as a
   batch name does; but only of the file's own name: where the cut would
   reach its folder part, the buffer is left empty and 1 is returned. */
static int cut_file_name(char *pszBuffer, size_t iSize, const char *pszBase, const char *pszSuffix)
{
    if (NUV_STR_format(pszBuffer, iSize, "%s%s", pszBase, pszSuffix) == 0) return 0;
    size_t iSuffixLen = strlen(pszSuffix);
    if (iSuffixLen + 1 >= iSize || !cut_keeps_own_name(pszBase, strlen(pszBase), iSize - 1 - iSuffixLen)) {
        pszBuffer[0] = '\0';
        return 1;
    }
    NUV_STR_format(pszBuffer, iSize, "%.*s%s", (int)(iSize - 1 - iSuffixLen), pszBase, pszSuffix);
    return 0;
}

const char *NUV_UPL_uncut_output_name(const char *pszSuffix)
{
    static char szName[4096 + 32];
    NUV_UPL_file_base(gpszInputFile, szName, sizeof(szName) - 32);
    NUV_STR_format(szName + strlen(szName), 32, "%s", pszSuffix);
    return szName;
}

/* Opens a named output file of the command line for writing, unbuffered and
   locked against a second run writing the same file; a file that cannot be
   opened ends the run with its message (pszFormat names the file). */
static FILE *open_output_file(const char *pszName, const char *pszWhat, const char *pszFormat)
{
    FILE *f = NUV_UPL_open_output_file(pszName, pszWhat, "w", 1);
    if (f == NULL) {
        NUV_STR_format(gszMsg, pszFormat, pszName);
        write_msg();
        exit(1);
    }
    return f;
}

/* An output name of the command line in its batch form; one that has no batch
   form in its own folder ends the run before anything is opened. */
static void batch_file_name(char *pszName, int *piFileRenamed)
{
    if (add_batch_to_file_name(pszName, piFileRenamed) != 0) exit(1);
}

/* The repeat file's name in its batch form; returns the -r= value, or NULL for the default. */
static const char *repeat_file_name(const char *pszBase, char *pszName, size_t iSize)
{
    const char *pszRepArg = HDK_ask_cli_argument("-r=");
    if (pszRepArg != NULL) {
        set_file_name(pszName, iSize, pszRepArg, NULL);
    } else {
        set_file_name(pszName, iSize, pszBase, ".rep");
        if (strcmp(pszName, gpszInputFile) == 0) {
            NUV_TRACE("Got repeat file as input file, so add extra .rep...\n");
            char szRep[NUV_UPL_FILE_NAME_SIZE];
            NUV_STR_copy(szRep, pszName);
            set_file_name(pszName, iSize, szRep, ".rep");
        }
    }
    batch_file_name(pszName, &giRepFileRenamed);
    NUV_TRACE("giRepFileRenamed = [%d]\n", giRepFileRenamed);
    return pszRepArg;
}

/* Claims a file for the run; a clash ends the run before anything is written. */
static void claim_file(const char *pszName, const char *pszWhat, int iOutput)
{
    if (NUV_UPL_claim_file(pszName, pszWhat, iOutput) != 0) exit(1);
}

/* The inputs and the trace file are claimed before the trace is opened, so
   that a trace file naming the data or configuration file is refused before
   anything is appended to it. */
static void claim_inputs_and_trace(void)
{
    claim_file(HDK_ask_cli_argument("-i="), "data file", 0);
    claim_file(HDK_ask_cli_argument("-cfg="), "config file", 0);
    claim_file(getenv("DEBUG_FILE_NAME"), "trace file (DEBUG_FILE_NAME)", 1);
    claim_file(NUV_UPL_BATCH_STOP_FILE, "batch stop file", 1);
}

/* Opens an input of the command line; only a regular file is read. */
static FILE *open_input(const char *pszName, const char *pszFormat)
{
    char szError[256];
    FILE *f = NUV_UPL_open_input_file(pszName, szError, sizeof(szError));
    if (f == NULL) {
        NUV_STR_format(gszMsg, pszFormat, pszName, szError);
        write_msg();
        exit(1);
    }
    return f;
}

void check_args(void)
{
    claim_inputs_and_trace();
    NUV_TRACE_setup();
    NUV_TRACE_SCOPE2("check_args (after setting debug)", "check_args");

    print_banner();
    NUV_UPL_register_functions();
    NUV_UPL_modules_init();

    /* Help */
    char *pszHelpMode = HDK_ask_cli_argument("-h=");
    if (pszHelpMode != NULL) {
        NUV_FREE(gpszMode);
        gpszMode = NUV_STR_dup(pszHelpMode);
        NUV_STR_to_upper(gpszMode);
        print_usage(gpszMode);
    }
    if (HDK_ask_cli_argument("-h") != NULL) print_usage(NULL);
    check_unknown_arguments();

    /* Login arguments; the password is kept, never shown. */
    gpszUser = HDK_ask_cli_argument("-u=");
    gpszGroup = HDK_ask_cli_argument("-g=");
    /* No group given: the empty text, replaced by the member's group after login. */
    static char szNoGroup[1] = "";
    if (gpszGroup == NULL) gpszGroup = szNoGroup;
    gpszPassword = HDK_ask_cli_argument("-p=");

    get_int_arg("-batch_size=", &giArgBatchSize);
    get_int_arg("-start_line=", &giArgStartLine);
    get_int_arg("-batch_no=", &giArgBatchNo);

    /* Data file */
    gpszInputFile = HDK_ask_cli_argument("-i=");
    if (gpszInputFile == NULL) {
        printf("\n** ERROR: No input file specified - exiting **\n\n");
        exit_with_usage_hint();
    }
    fInputFile = open_input(gpszInputFile, "\n** ERROR: Cannot open %s for reading - exiting **\n(%s)\n\n");

    /* The stop file records its data file: read once the data file is known. */
    NUV_UPL_read_batch_stop_file();

    char szBase[4096];
    NUV_UPL_file_base(gpszInputFile, szBase, sizeof(szBase));

    /* Log */
    const char *pszLogArg = HDK_ask_cli_argument("-o=");
    if (pszLogArg != NULL)
        set_file_name(gszLogFile, sizeof(gszLogFile), pszLogArg, NULL);
    else
        set_file_name(gszLogFile, sizeof(gszLogFile), szBase, ".log");
    batch_file_name(gszLogFile, &giFileOutRenamed);
    NUV_TRACE("giFileOutRenamed = [%d]\n", giFileOutRenamed);
    if (pszLogArg != NULL)
        NUV_UPL_write_cfg_option("CLA", "-o=<Output file>", gszLogFile);
    else
        NUV_UPL_write_cfg_option("DEF", "Output file", gszLogFile);

    /* Every output name is claimed before the first output is opened. */
    char szRepName[NUV_UPL_FILE_NAME_SIZE];
    const char *pszRepArg = repeat_file_name(szBase, szRepName, sizeof(szRepName));
    const char *pszReportArg = HDK_ask_cli_argument("-report_file=");
    claim_file(gszLogFile, "log", 1);
    claim_file(szRepName, "repeat file", 1);
    if (pszReportArg != NULL) {
        set_file_name(gszReportFile, sizeof(gszReportFile), pszReportArg, NULL);
        batch_file_name(gszReportFile, &giReportFileRenamed);
        claim_file(gszReportFile, "report file", 1);
    }
    const char *pszNewIdsArg = HDK_ask_cli_argument("-new_items_ids_log=");
    /* The new item ids file and the logout flag are made by few runs, or may
       be missing: a default name with no room in the data file's folder stays
       empty, refused only where the file is opened. */
    if (pszNewIdsArg != NULL)
        set_file_name(gszNewItemIDsFile, sizeof(gszNewItemIDsFile), pszNewIdsArg, NULL);
    else if (cut_file_name(gszNewItemIDsFile, sizeof(gszNewItemIDsFile), szBase, NUV_UPL_NEW_IDS_SUFFIX) != 0)
        NUV_TRACE("New item ids file name has no room in the data file's folder\n");
    batch_file_name(gszNewItemIDsFile, &giNewItemIDsFileRenamed);
    claim_file(gszNewItemIDsFile, "new item ids file", 1);
    if (cut_file_name(gszLogoutFile, sizeof(gszLogoutFile), szBase, NUV_UPL_LOGOUT_SUFFIX) != 0)
        NUV_TRACE("Logout flag file name has no room in the data file's folder\n");
    claim_file(gszLogoutFile, "logout flag file", 1);

    giLogFileOpen = 1;
    fLogFile =
        open_output_file(gszLogFile, "log",
                         "\n** ERROR: Could not open Main Log file file '%s' for writing - exiting **\n\n");

    /* Opening lines of the log */
    NUV_STR_format(gszMsg, "Log file for user '%s' started on %s", text_or_null(gpszUser), now_text());
    record_msg();
    NUV_STR_format(gszMsg, "%s\n", NUV_UPL_PROGRAM_TITLE);
    record_msg();
    NUV_STR_format(gszMsg, "VERSION   %s   (Compiled %s %s)\n\n", NUV_UPL_VERSION, __DATE__, __TIME__);
    record_msg();
    char *pszQvVersionString = NULL;
    NUV_HDK_CALL_AS(HDK_ask_version_string(&pszQvVersionString), "HDK_ask_version_string( &pszQvVersionString )");
    NUV_STR_format(gszMsg, "Quenvale Version: %s (64bit)\n", text_or_null(pszQvVersionString));
    record_msg();
    NUV_FREE(pszQvVersionString);
    NUV_STR_format(gszMsg, "Process PID: %d\n", giProcessID);
    record_msg();
    NUV_STR_format(gszMsg, "\nCommand Line Settings:\n\n");
    record_msg();

    NUV_UPL_write_cfg_option("CLA", "-i=<Input File>", gpszInputFile);

    if (HDK_ask_cli_argument("-v") != NULL) {
        giVerbose = 1;
        NUV_UPL_write_cfg_option("CLA", "-v (Verbose)", "ON");
    }
    NUV_UPL_write_cfg_option("CLA", "-u=<User>", gpszUser);
    NUV_UPL_write_cfg_option("CLA", "-g=<Group>", gpszGroup);

    /* Mode */
    char *pszModeArg = HDK_ask_cli_argument("-m=");
    if (pszModeArg != NULL) {
        NUV_FREE(gpszMode);
        gpszMode = NUV_STR_dup(pszModeArg);
        NUV_UPL_set_mode();
        NUV_UPL_write_cfg_option("CLA", "-m=<Program Mode>", gpszMode);
    } else if ((pszModeArg = HDK_ask_cli_argument("-mode=")) != NULL) {
        NUV_FREE(gpszMode);
        gpszMode = NUV_STR_dup(pszModeArg);
        NUV_UPL_set_mode();
        NUV_UPL_write_cfg_option("CLA", "-mode=<Program Mode>", gpszMode);
    }

    /* Configuration file */
    gpszConfigFile = HDK_ask_cli_argument("-cfg=");
    if (gpszConfigFile == NULL) {
        NUV_TRACE("No config file specified\n");
    } else {
        fConfigFile =
            open_input(gpszConfigFile, "\n** ERROR: Cannot open config file %s for reading - exiting **\n(%s)\n\n");
        NUV_UPL_write_cfg_option("CLA", "-cfg=<Config File>", gpszConfigFile);
    }

    /* Repeat file */
    memcpy(gszRepFile, szRepName, sizeof(gszRepFile));
    if (pszRepArg != NULL)
        NUV_UPL_write_cfg_option("CLA", "-r=<Repeat file>", gszRepFile);
    else
        NUV_UPL_write_cfg_option("DEF", "Repeat file", gszRepFile);
    giRepFile = 1;
    fRepFile = open_output_file(gszRepFile, "repeat file", "\n** ERROR: Could not open Repeat file %s for writing - exiting **\n\n");

    gpszNoAutoLogin = HDK_ask_cli_argument("-noautologin");
    if (gpszNoAutoLogin != NULL) NUV_UPL_write_cfg_option("CLA", "-noautologin (Auto login)", "ON");

    /* Report file */
    if (pszReportArg == NULL) {
        giReportFile = 0;
    } else {
        giReportFile = 1;
        fReportFile =
            open_output_file(gszReportFile, "report file", "\n** ERROR: Cannot open report file %s for writing - exiting **\n\n");
        NUV_UPL_write_cfg_option("CLA", "-report_file=<ReportFile>", gszReportFile);
    }

    /* Validation */
    const char *pszValidation = HDK_ask_cli_argument("-validation=");
    if (pszValidation != NULL) {
        if (parse_count(pszValidation, &giDataValidationLineCount) != 0)
            bad_argument("\n** ERROR: Argument '-validation=%.900s' needs a whole number from 0 up - exiting **\n",
                         pszValidation);
        if (giDataValidationLineCount > 0) {
            giDataValidation = 1;
            NUV_UPL_write_cfg_option("CLA", "-validation", pszValidation);
        } else {
            NUV_UPL_write_cfg_option("CLA", "-validation", "OFF");
            giDataValidation = 0;
        }
    }
    if (HDK_ask_cli_argument("-validation_import") != NULL) {
        giDataValidationImport = 1;
        NUV_UPL_write_cfg_option("CLA", "-validation_import", "ON");
    }

    /* New item ids file: named above, opened by AUTO GENERATE ITEM ID. */
    fNewItemIDsFile = NULL;
    gpszNewItemIDsFile = gszNewItemIDsFile;
    if (pszNewIdsArg != NULL)
        NUV_UPL_write_cfg_option("CLA", "-new_items_ids_log=<New Item IDs file>", gszNewItemIDsFile);
    else
        NUV_UPL_write_cfg_option("DEF", "New Item IDs file",
                                 gszNewItemIDsFile[0] != '\0' ? gszNewItemIDsFile
                                                               : NUV_UPL_uncut_output_name(NUV_UPL_NEW_IDS_SUFFIX));

    printf("\n");
}

/* ------------------------------------------------------------------------
 * Login and logout
 * ------------------------------------------------------------------------ */
void login(void)
{
    NUV_TRACE_SCOPE("login");
    printf("Logging in ...\n");

    int iResult = 0;
    if (gpszNoAutoLogin == NULL) {
        NUV_TRACE("%s\n", "Using auto login!\n");
        NUV_HDK_CALL(HDK_initialize_text_services(0));
        iResult = NUV_HDK_CALL(HDK_auto_login());
    } else {
        NUV_TRACE("%s", "NOT using auto login!\n");
        iResult = NUV_HDK_CALL(HDK_init_module(gpszUser, gpszPassword, gpszGroup));
    }

    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "Login failed!", __FILE__, __LINE__);
        NUV_STR_format(gszMsg, "\nERROR: Could not login for user '%s' and group '%s'\n\n", text_or_null(gpszUser),
                       text_or_null(gpszGroup));
        write_msg();
        NUV_UPL_write_line_errors();
        NUV_STR_format(gszMsg, "Exiting...\n\n");
        write_msg();
        NUV_TRACE_LEAVE_BEFORE_EXIT("login(Login failed!)");
        exit(1);
    }
}

void NUV_UPL_create_logout_file(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_create_logout_file");

    /* named, and its name claimed, with the other outputs; none when its name
       had no room in the data file's folder */
    gpszLogoutFile = gszLogoutFile;

    fLogoutFile =
        gszLogoutFile[0] != '\0' ? NUV_UPL_open_output_file(gszLogoutFile, "logout flag file", "w", 0) : NULL;
    if (fLogoutFile != NULL) {
        const char *pszNow = now_text();
        fprintf(fLogoutFile, "PID=%d\n", giProcessID);
        fprintf(fLogoutFile, "START LOGOUT=%s\n", pszNow);
        NUV_TRACE("PID=%d\n", giProcessID);
        NUV_TRACE("START LOGOUT=%s\n", pszNow);
        fclose(fLogoutFile);
        fLogoutFile = NULL;
    } else {
        const char *pszName =
            gszLogoutFile[0] != '\0' ? gszLogoutFile : NUV_UPL_uncut_output_name(NUV_UPL_LOGOUT_SUFFIX);
        printf("\n** ERROR: Could not open LOGOUT flag file '%s' for writing! **\n\n", pszName);
        NUV_TRACE("\n** ERROR: Could not open LOGOUT flag file '%s' for writing! **\n\n", pszName);
        gpszLogoutFile = NULL;
    }
}

void logout(void)
{
    // The configurator context is set for this run only: clear it on every way out.
    NUV_UPL_release_configurator_context();
    if (giBypassLogout) {
        printf("Logging out...\n");
        printf("Bypassed HDK_exit_module.\n");
        NUV_TRACE("%s\n", "Bypassed HDK_exit_module!");
        return;
    }
    printf("Logging out...\n");
    NUV_UPL_create_logout_file();
    if (NUV_HDK_CALL(HDK_exit_module(true)) != 0) {
        printf("EXIT_ON_ERROR: Exiting...\n\n");
        exit(1);
    }
    NUV_RSRCH_forget_searches();
    NUV_REL_forget_relation_type();
    printf("Logged out.\n");
    if (gpszLogoutFile != NULL) {
        NUV_TRACE("Removing logging flag file [%s]\n", gpszLogoutFile);
        remove(gpszLogoutFile);
        gpszLogoutFile = NULL;
    }
}

/* ------------------------------------------------------------------------
 * Batch runs
 * ------------------------------------------------------------------------ */
void NUV_UPL_get_batch_start_and_end(int iRename)
{
    NUV_TRACE_SCOPE("NUV_UPL_get_batch_start_and_end");

    NUV_TRACE("giDataLineBatchSize = [%d]\n", giDataLineBatchSize);
    NUV_TRACE("giDataLineStart     = [%d]\n", giDataLineStart);
    NUV_TRACE("giDataLineBatchNo   = [%d]\n", giDataLineBatchNo);

    int iSize = giDataLineBatchSize;
    if (iSize <= 0) return;

    if (giDataLineStart > 0) {
        giDataLineBatchFirst = giDataLineStart;
        giDataLineBatchLast = giDataLineStart + iSize - 1;
        NUV_STR_format(gszMsg, "\nStarting at data line %d with batch size %d.\n", giDataLineStart, iSize);
        write_msg();
    } else if (giDataLineBatchNo > 0) {
        giDataLineBatchFirst = (giDataLineBatchNo - 1) * iSize + 1;
        giDataLineBatchLast = giDataLineBatchFirst + iSize - 1;
        NUV_STR_format(gszMsg, "\nProcessing batch %d with batch size %d.\n", giDataLineBatchNo, iSize);
        write_msg();
    }

    if (giDataLineBatchFirst > 0) {
        NUV_STR_format(gszMsg, "Processing data lines from %d to %d...\n\n", giDataLineBatchFirst, giDataLineBatchLast);
        write_msg();
        if (iRename) {
            NUV_TRACE("RENAMING FILES FOR BATCH!!\n");
            NUV_UPL_rename_file_for_batch(&fLogFile, gszLogFile, &giFileOutRenamed);
            NUV_UPL_rename_file_for_batch(&fRepFile, gszRepFile, &giRepFileRenamed);
            NUV_UPL_rename_file_for_batch(&fNewItemIDsFile, gszNewItemIDsFile, &giNewItemIDsFileRenamed);
            NUV_UPL_rename_file_for_batch(&fReportFile, gszReportFile, &giReportFileRenamed);
        }
    }
}

/* The size of the name buffers that add_batch_to_file_name rewrites. */
static size_t batch_name_size(const char *pszName)
{
    if (pszName == gszNewItemIDsFile) return sizeof(gszNewItemIDsFile);
    return NUV_UPL_FILE_NAME_SIZE;
}

/* What an output with a batch name is, by the buffer that holds its name, as
   its claim and a refusal call it. */
static const char *batch_output_what(const char *pszName)
{
    if (pszName == gszLogFile) return "log";
    if (pszName == gszRepFile) return "repeat file";
    if (pszName == gszNewItemIDsFile) return "new item ids file";
    if (pszName == gszReportFile) return "report file";
    return "output file";
}

int add_batch_to_file_name(char *pszName, int *piFileRenamed)
{
    NUV_TRACE_SCOPE("add_batch_to_file_name");

    if (giDataLineBatchSize == 0) {
        NUV_TRACE_LEAVE_AS("add_batch_to_file_name(no batch size!)");
        return 0;
    }
    if (pszName == NULL || pszName[0] == '\0') return 0;

    const char *pszDot = NUV_UPL_file_ext(pszName);
    if (pszDot == NULL) return 0;

    if (giDataLineBatchNo == 0 && giDataLineStart == 0) return 0;
    char szExt[NUV_UPL_FILE_NAME_SIZE];
    NUV_STR_copy(szExt, pszDot + 1);
    size_t iBaseLen = (size_t)(pszDot - pszName);
    const char *pszClock = text_or_null(gpszProgramStartClock);
    /* base, batch size, batch number (or start line), start time, extension */
    auto batch_name = [&](char *pszOut, size_t iOut, const char *pszBase) {
        if (giDataLineBatchNo != 0)
            return snprintf(pszOut, iOut, "%s_%d_%04d_%s.%s", pszBase, giDataLineBatchSize, giDataLineBatchNo, pszClock,
                            szExt);
        return snprintf(pszOut, iOut, "%s_%d_%07d_%s.%s", pszBase, giDataLineBatchSize, giDataLineStart, pszClock, szExt);
    };

    /* A name that would not fit loses the end of its base, never its batch
       part or extension, so that every batch keeps a name of its own; but only
       of the file's own name: cut into its folder part, the name would lead
       into another folder (a/../x cut to a/), so such a name is refused. */
    size_t iSize = batch_name_size(pszName);
    const int iSuffixLen = batch_name(NULL, 0, "");
    if (iSuffixLen < 0 || (size_t)iSuffixLen >= iSize) {
        NUV_TRACE_LEAVE_AS("add_batch_to_file_name(batch name too long!)");
        return 0;
    }
    if (iBaseLen + (size_t)iSuffixLen >= iSize) {
        size_t iCut = iSize - 1 - (size_t)iSuffixLen;
        if (!cut_keeps_own_name(pszName, iBaseLen, iCut)) {
            NUV_STR_format(gszMsg, "\n** ERROR: The batch name of the file '%s' is longer than %d characters - exiting **\n\n",
                           pszName, (int)iSize - 1);
            write_msg();
            NUV_TRACE_LEAVE_AS("add_batch_to_file_name(batch name leaves the folder!)");
            return 1;
        }
        iBaseLen = iCut;
    }
    const std::string sBase(pszName, iBaseLen);
    batch_name(pszName, iSize, sBase.c_str());
    NUV_TRACE("New File Name = [%s]\n", pszName);
    *piFileRenamed = 1;
    return 0;
}

int NUV_UPL_rename_file_for_batch(FILE **ppFile, char *pszName, int *piFileRenamed)
{
    NUV_TRACE_SCOPE("NUV_UPL_rename_file_for_batch");

    if (*piFileRenamed) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_rename_file_for_batch( File already renamed )");
        return 0;
    }
    char szOld[NUV_UPL_FILE_NAME_SIZE];
    NUV_STR_copy(szOld, pszName);
    /* The batch name is an output of its own: refused as the plain name would be. */
    if (add_batch_to_file_name(pszName, piFileRenamed) != 0) logout_and_exit();
    if (strcmp(szOld, pszName) != 0 && NUV_UPL_claim_file(pszName, batch_output_what(pszName), 1) != 0)
        logout_and_exit();
    return NUV_UPL_rename_file(ppFile, szOld, pszName);
}

int NUV_UPL_rename_file(FILE **ppFile, const char *pszOld, const char *pszNew)
{
    NUV_TRACE_SCOPE("NUV_UPL_rename_file");
    NUV_TRACE("From %s to %s\n", pszOld, pszNew);

    if (strcmp(pszOld, pszNew) == 0) return 0;

    if (NUV_UPL_file_exists(pszNew)) {
        /* The existing file is continued, not emptied: it may hold an
           earlier run's results. */
        NUV_TRACE("Can't rename existing file!\n");
        if (*ppFile != NULL) {
            NUV_UPL_close_output(ppFile, pszOld);
            *ppFile = NUV_UPL_open_output_file(pszNew, batch_output_what(pszNew), "a", 1);
            if (*ppFile == NULL) {
                NUV_STR_format(gszMsg, "\n** ERROR: Could not open existing batch file %s for writing - exiting **\n\n",
                               pszNew);
                write_msg();
                logout_and_exit();
            }
            NUV_TRACE("Existing File opened for writing\n");
        }
        NUV_STR_format(gszMsg, "Existing file '%s' opened for batch.  But, start of log still in '%s'!\n", pszNew,
                       pszOld);
        write_msg();
        return 0;
    }

    NUV_TRACE("Ok, New File not found.\n");
    if (!NUV_UPL_file_exists(pszOld)) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_rename_file(Orig File not found)");
        return 0;
    }
    NUV_TRACE("Ok, Orig File exists\n");

    int iWasOpen = *ppFile != NULL;
    if (iWasOpen) {
        NUV_TRACE("Closing file.\n");
        NUV_UPL_close_output(ppFile, pszOld);
    }
    int iResult = rename(pszOld, pszNew);
    if (iResult == 0) {
        NUV_TRACE("File rename successful.\n");
        NUV_STR_format(gszMsg, "Renamed file for batch from '%s' to '%s'\n", pszOld, pszNew);
        write_msg();
        if (iWasOpen) {
            *ppFile = NUV_UPL_open_output_file(pszNew, batch_output_what(pszNew), "a", 1);
            if (*ppFile == NULL) {
                NUV_STR_format(gszMsg, "\n** ERROR: Could not re-open file %s for appending - exiting **\n\n", pszNew);
                write_msg();
                logout_and_exit();
            }
        }
    } else {
        NUV_TRACE("File rename failed!\n");
        NUV_STR_format(gszMsg, "WARNING: Failed to rename file for batch from '%s' to '%s'\n", pszOld, pszNew);
        write_msg();
        if (iWasOpen) {
            NUV_TRACE("Rename had failed so re-open orig file!\n");
            *ppFile = NUV_UPL_open_output_file(pszOld, batch_output_what(pszNew), "a", 1);
            if (*ppFile == NULL) {
                NUV_STR_format(
                    gszMsg,
                    "\n** ERROR: Could not re-open original file %s for appending after rename fail - exiting **\n\n",
                    pszOld);
                write_msg();
                logout_and_exit();
            }
        }
    }
    return iResult;
}
