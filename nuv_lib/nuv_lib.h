/*
 * nuv_lib.h
 *
 * The program's shared library: one header per module, all of them included here.
 */
#ifndef NUV_LIB_H
#define NUV_LIB_H

#include "nuv_trace.h"
#include "nuv_heap_strings.h"
#include "nuv_lib_strings.h"
#include "nuv_lib_strings_hdk.h"
#include "nuv_lib_lists.h"
#include "nuv_date_utils.h"
#include "nuv_hdk_wrappers.h"
#include "nuv_wnt_strptime.h"
#include "nuv_lib_rux_searches.h"
#include "nuv_lib_rux_functions.h"
#include "nuv_lib_get_data.h"
#include "nuv_lib_check_object.h"
#include "nuv_lib_files.h"

#endif /* NUV_LIB_H */
