/*
 * nuv_objsvc_deps.h
 *
 * What the library's object services (create inputs, relations, datasets) use of the library
 * base, and the bounded copy they share.
 */
#ifndef NUV_OBJSVC_DEPS_H
#define NUV_OBJSVC_DEPS_H

#include <stddef.h>
#include <hdk/hdk.h>

#include "nuv_lib.h"

#endif /* NUV_OBJSVC_DEPS_H */
