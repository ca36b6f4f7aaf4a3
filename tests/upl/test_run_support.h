/* Helpers of the run-control unit tests: a fresh run state and captured files. */
#ifndef TEST_RUN_SUPPORT_H
#define TEST_RUN_SUPPORT_H

#include "nuv_data_upload.h"

#include <stdio.h>
#include <string>

/* Everything a file holds, from its start. */
inline std::string run_file_text(FILE *f)
{
    std::string s;
    fflush(f);
    rewind(f);
    int c;
    while ((c = fgetc(f)) != EOF) s.push_back((char)c);
    return s;
}

/* Initial run state, with output line 0 selected and empty, and no files. */
inline void run_fresh_state()
{
    nuv_data_upload_init();
    fLogFile = nullptr;
    fRepFile = nullptr;
    giRepFile = 0;
    giCSVOutput = 0;
    fCSVFile = nullptr;
    giDelimOutput = 0;
    fDelimFile = nullptr;
    fValidationFile = nullptr;
    giWriteLineDisabled = 0;
    giStoreValueDisabled = 0;
    giOutputIndentReset = 1;
    NUV_UPL_set_output_line(0);
    NUV_UPL_clear_line();
    *gpiLineErrorCount = 0;
    *gpiLineWarningCount = 0;
    *gpiOutputIndent = 0;
    /* A row of file line 0 resets the remembered line, so the next row
       starts with the header block. */
    giFileLineCount = 0;
}

/* Makes the next written row start with the header block again: a row
   written at file line 0 (to no file) leaves "no row yet" behind. */
inline void run_reset_header()
{
    FILE *fSaved = fLogFile;
    fLogFile = nullptr;
    int iLine = giFileLineCount;
    giFileLineCount = 0;
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "reset", NUV_UPL_STORE_NEW);
    NUV_UPL_write_line();
    giFileLineCount = iLine;
    fLogFile = fSaved;
}
#endif
