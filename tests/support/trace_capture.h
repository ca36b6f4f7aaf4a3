/* The program's trace of one piece of work, caught in a temporary file: the trace lines in function
 * bodies switched on for its length, the output and the switch put back afterwards. */
#ifndef TESTS_SUPPORT_TRACE_CAPTURE_H
#define TESTS_SUPPORT_TRACE_CAPTURE_H

#include <stdio.h>

#include <string>

#include <gtest/gtest.h>

#include "nuv_trace.h"

namespace qvtest
{

template <class Work> std::string trace_of(Work work)
{
    FILE *fp = tmpfile();
    EXPECT_NE(fp, nullptr);
    if (fp == nullptr) return "";
    FILE *fpSaved = debug_file;
    const int iSavedOn = debug_trace_on;
    debug_file = fp;
    debug_trace_on = 1;
    work();
    debug_trace_on = iSavedOn;
    debug_file = fpSaved;
    rewind(fp);
    std::string s;
    char szLine[512];
    while (fgets(szLine, sizeof(szLine), fp) != NULL) s += szLine;
    fclose(fp);
    return s;
}

} // namespace qvtest

#endif
