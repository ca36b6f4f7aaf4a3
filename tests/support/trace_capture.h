/* What the program's trace writes while a piece of a test runs, caught in a temporary file. */
#ifndef TESTS_SUPPORT_TRACE_CAPTURE_H
#define TESTS_SUPPORT_TRACE_CAPTURE_H

#include <stdio.h>

#include <string>

#include "nuv_trace.h"

namespace qvtest
{

/* Runs fn with one trace switch (debug_trace_on, debug_functions_trace, ...) on and the trace going
 * to a temporary file; the switch and the output are put back afterwards. Returns what was written
 * ("" when no file could be made). */
template <class F> inline std::string trace_of(int *piSwitch, F fn)
{
    FILE *fp = tmpfile();
    if (fp == nullptr) return "";
    FILE *fpSaved = debug_file;
    const int iSaved = *piSwitch;
    debug_file = fp;
    *piSwitch = 1;
    fn();
    *piSwitch = iSaved;
    debug_file = fpSaved;
    rewind(fp);
    std::string strTrace;
    char szLine[512];
    while (fgets(szLine, sizeof(szLine), fp) != NULL) strTrace += szLine;
    fclose(fp);
    return strTrace;
}

} // namespace qvtest

#endif
