/*
 * pending_fields_details.cpp
 *
 * The state of the propagation that the field model needs, until its own subsystem is built.
 */
#include "nuv_upl_fld_internal.h"

/* Weak, so that the real definitions replace these as soon as they are linked. */
#define PENDING __attribute__((weak))

PENDING int giSettingMandatoryAttributes = 0;

PENDING int giPORLevel = 0;
PENDING int giPORBaseLevel = 0;
PENDING int giPORCapacity = 20;
PENDING tag_t *gptPORLevelTags = NULL;
PENDING tag_t *gptPOROwnerTags = NULL;
