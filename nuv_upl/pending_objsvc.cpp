/*
 * pending_objsvc.cpp
 *
 * TEMPORARY stand-ins for what the object services use of the identifiers module, which is not
 * in this build yet: its options. Every definition is weak, so that the real one replaces it as
 * soon as it is linked.
 */
#include "nuv_upl_set_details.h"

#define PENDING __attribute__((weak))

/* ---- run state and options whose owner is not in this build ---- */
PENDING int giAltIDOwnerFld = 0;
PENDING int giAltIDGroupFld = 0;
