/*
 * fuzz_quiet.h
 *
 * The program reports every refused input on the screen and in its trace. A
 * fuzzer feeds it millions of refused inputs, so the targets send those
 * messages nowhere: the trace goes to the null device (set again before each
 * input, since the harness resets may point it back at standard error), and
 * scripts/fuzz.sh closes the targets' standard output. Standard error stays
 * open for libFuzzer's own lines and the sanitizers' reports.
 */
#ifndef FUZZ_QUIET_H
#define FUZZ_QUIET_H

#include <stdio.h>

#include "nuv_trace.h"

static inline void fuzz_quiet(void)
{
    static FILE *fpNull = fopen("/dev/null", "w");
    if (fpNull != NULL) debug_file = fpNull;
}

#endif
