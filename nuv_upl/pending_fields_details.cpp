/*
 * pending_fields_details.cpp
 *
 * The BOM note lookup and the state of the propagation and of BOM occurrence effectivity that the
 * field model needs, until their own subsystems are built.
 */
#include "nuv_upl_fld_internal.h"

/* Weak, so that the real definitions replace these as soon as they are linked. */
#define PENDING __attribute__((weak))

PENDING int giSettingMandatoryAttributes = 0;
PENDING char *gpszOccEffMode = NULL;

PENDING int giPORLevel = 0;
PENDING int giPORBaseLevel = 0;
PENDING int giPORCapacity = 20;
PENDING tag_t *gptPORLevelTags = NULL;
PENDING tag_t *gptPOROwnerTags = NULL;

PENDING int find_occurrence_note(const char *pszNoteType, tag_t *ptNoteType)
{
    NUV_TRACE_SCOPE("find_occurrence_note");
    *ptNoteType = NULLTAG;
    int iResult = NUV_HDK_CALL(ASSY_find_note_type(pszNoteType, ptNoteType));
    if (iResult == 0 && *ptNoteType != NULLTAG) return 0;
    NUV_STR_format(gszMsg, "\n** ERROR: Note type '%s' not found.  Use KELVARD to create it.\n", pszNoteType);
    write_msg();
    NUV_UPL_store_hdk_errors(iResult != 0 ? iResult : 43004, "ASSY_find_note_type failed!", __FILE__, __LINE__);
    return iResult != 0 ? iResult : 43004;
}
