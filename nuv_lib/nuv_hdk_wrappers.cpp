/*
 * nuv_hdk_wrappers.cpp
 *
 * Fixed-buffer wrappers of the toolkit's heap-text calls.
 */
#include "nuv_hdk_wrappers.h"

#include <string.h>

#include "nuv_trace.h"

/* Copies a toolkit text into the caller's buffer and frees it. A text longer than the buffer of
 * its kind (which the toolkit's length limits rule out) is cut rather than let overflow. */
static void copy_and_free(char *pszText, char *pszBuffer, size_t iSize)
{
    // The impl_ functions start their pointer at null, so a toolkit call that hands out no text
    // ends here and leaves the caller's buffer exactly as it was. Callers must therefore look at
    // the returned code before reading the buffer, or clear it beforehand.
    if (pszText == NULL) return;
    // A null buffer skips the copy but not the free below, so the toolkit's text does not leak
    // when the caller passes no destination.
    if (pszBuffer != NULL) {
        // The comparison is >= because the terminator needs a byte too. With a size of 33, a text
        // of 32 characters fits whole, while one of 33 is cut to 32.
        if (strlen(pszText) >= iSize) {
            // Traced before the cut, while the text is still whole. For a 33-byte buffer the 40
            // characters shown can include up to 8 of those about to be lost. This trace is the
            // sole sign of a cut, as the wrappers return the toolkit's code unchanged.
            NUV_TRACE("text longer than %d characters cut: [%.40s...]\n", (int)iSize - 1, pszText);
            // The cut is made in the heap text itself, which is about to be freed anyway. The
            // index lies inside the block because the length was just found to be at least iSize.
            pszText[iSize - 1] = '\0';
        }
        // No size is passed here, so the bound rests entirely on the cut above: at this point the
        // text has at most iSize - 1 characters. Moving the copy ahead of that test would let a
        // long text run past the caller's buffer.
        qv_strcpy(pszBuffer, pszText);
    }
    // Reached with or without a copy. The pointer came in by value, so the calling function still
    // holds the old address and must not use it after this returns.
    HEAP_free(pszText);
}

// Pattern for the text wrappers below: trace the label, let the toolkit allocate the text, copy
// and free it, then return the toolkit's code. A new wrapper needs the size constant that matches
// what its callers allocate.
static int impl_PART_ask_id(const char *pszLabel, tag_t tItem, char *pszId)
{
    // The label is passed as an argument to "%s" rather than as the format, so a percent sign in
    // it would be printed as it stands.
    NUV_TRACE("%s\n", pszLabel);
    // Must start at null: copy_and_free tests this pointer, and an uninitialised one would be
    // copied from and freed if the toolkit call failed without setting it.
    char *pszText = NULL;
    const int iResult = PART_ask_id2(tItem, &pszText);
    // Runs whatever iResult says, so a text handed out along with an error code is still copied
    // and freed. The size is a constant, not the caller's real buffer size, so a buffer under 129
    // bytes could be overrun without notice.
    copy_and_free(pszText, pszId, NUV_NAME_BUF_SIZE);
    return iResult;
}
// Forwards to the helper, which calls PART_ask_id2. Calling PART_ask_id there instead would come
// straight back to this function and recurse without end.
int PART_ask_id(tag_t tItem, char *pszId)
{
    return impl_PART_ask_id("  (NUV: PART_ask_id)", tItem, pszId);
}
// Has the same behaviour and buffer needs as the plain name; the label tells the two entry points
// apart in the trace.
int NUV_PART_ask_id(tag_t tItem, char *pszId)
{
    return impl_PART_ask_id("  (NUV: PART_ask_id2)", tItem, pszId);
}

// Takes the tag of a revision where PART_ask_id takes that of an item. Both are tag_t, so the
// compiler does not notice a mix-up and the toolkit's code is what reports it, if anything does.
static int impl_PART_ask_rev_id(const char *pszLabel, tag_t tRev, char *pszRevId)
{
    NUV_TRACE("%s\n", pszLabel);
    char *pszText = NULL;
    const int iResult = PART_ask_rev_id2(tRev, &pszText);
    copy_and_free(pszText, pszRevId, NUV_NAME_BUF_SIZE);
    return iResult;
}
int PART_ask_rev_id(tag_t tRev, char *pszRevId)
{
    return impl_PART_ask_rev_id("  (NUV: PART_ask_rev_id)", tRev, pszRevId);
}
int NUV_PART_ask_rev_id(tag_t tRev, char *pszRevId)
{
    return impl_PART_ask_rev_id("  (NUV: PART_ask_rev_id2)", tRev, pszRevId);
}

static int impl_DSK_ask_name(const char *pszLabel, tag_t tObject, char *pszName)
{
    NUV_TRACE("%s\n", pszLabel);
    char *pszText = NULL;
    const int iResult = DSK_ask_name2(tObject, &pszText);
    copy_and_free(pszText, pszName, NUV_NAME_BUF_SIZE);
    return iResult;
}
int DSK_ask_name(tag_t tObject, char *pszName)
{
    return impl_DSK_ask_name("  (NUV: DSK_ask_name)", tObject, pszName);
}
int NUV_DSK_ask_name(tag_t tObject, char *pszName)
{
    return impl_DSK_ask_name("  (NUV: DSK_ask_name2)", tObject, pszName);
}

// The type name comes back as text, cut at 128 characters, so a caller comparing it with a longer
// constant would not find a match.
static int impl_DSK_ask_object_type(const char *pszLabel, tag_t tObject, char *pszType)
{
    NUV_TRACE("%s\n", pszLabel);
    char *pszText = NULL;
    const int iResult = DSK_ask_object_type2(tObject, &pszText);
    copy_and_free(pszText, pszType, NUV_NAME_BUF_SIZE);
    return iResult;
}
int DSK_ask_object_type(tag_t tObject, char *pszType)
{
    return impl_DSK_ask_object_type("  (NUV: DSK_ask_object_type)", tObject, pszType);
}
int NUV_DSK_ask_object_type(tag_t tObject, char *pszType)
{
    return impl_DSK_ask_object_type("  (NUV: DSK_ask_object_type2)", tObject, pszType);
}

static int impl_RLS_ask_release_status_type(const char *pszLabel, tag_t tStatus, char *pszType)
{
    NUV_TRACE("%s\n", pszLabel);
    char *pszText = NULL;
    // Here the heap-text call has another prefix and no 2 at its end, so a search for the
    // wrapper's name does not lead to it.
    const int iResult = RSTATE_ask_release_status_type(tStatus, &pszText);
    copy_and_free(pszText, pszType, NUV_NAME_BUF_SIZE);
    return iResult;
}
int RLS_ask_release_status_type(tag_t tStatus, char *pszType)
{
    return impl_RLS_ask_release_status_type("  (NUV: RLS_ask_release_status_type)", tStatus, pszType);
}
int NUV_RLS_ask_release_status_type(tag_t tStatus, char *pszType)
{
    return impl_RLS_ask_release_status_type("  (NUV: RLS_ask_release_status_type)", tStatus, pszType);
}

// iMachineType goes to the toolkit unchecked. It comes before the output buffer in the argument
// list.
static int impl_BLOB_ask_file_pathname(const char *pszLabel, tag_t tFile, int iMachineType, char *pszPath)
{
    NUV_TRACE("%s\n", pszLabel);
    char *pszText = NULL;
    const int iResult = BLOB_ask_file_pathname2(tFile, iMachineType, &pszText);
    // Paths have a limit of their own: 255 characters pass whole, and one of 256 loses its last
    // character. A cut path no longer names the same file, though the returned code does not show
    // it.
    copy_and_free(pszText, pszPath, NUV_PATH_BUF_SIZE);
    return iResult;
}
int BLOB_ask_file_pathname(tag_t tFile, int iMachineType, char *pszPath)
{
    return impl_BLOB_ask_file_pathname("  (NUV: BLOB_ask_file_pathname)", tFile, iMachineType, pszPath);
}
int NUV_BLOB_ask_file_pathname(tag_t tFile, int iMachineType, char *pszPath)
{
    return impl_BLOB_ask_file_pathname("  (NUV: BLOB_ask_file_pathname2)", tFile, iMachineType, pszPath);
}

static int impl_BLOB_ask_original_file_name(const char *pszLabel, tag_t tFile, char *pszName)
{
    NUV_TRACE("%s\n", pszLabel);
    char *pszText = NULL;
    const int iResult = BLOB_ask_original_file_name2(tFile, &pszText);
    // File names need 133 bytes, slightly more than the 129 of other names, so a buffer sized with
    // NUV_NAME_BUF_SIZE is 4 bytes too small for the longest one.
    copy_and_free(pszText, pszName, NUV_FILE_NAME_BUF_SIZE);
    return iResult;
}
int BLOB_ask_original_file_name(tag_t tFile, char *pszName)
{
    return impl_BLOB_ask_original_file_name("  (NUV: BLOB_ask_original_file_name)", tFile, pszName);
}
int NUV_BLOB_ask_original_file_name(tag_t tFile, char *pszName)
{
    return impl_BLOB_ask_original_file_name("  (NUV: BLOB_ask_original_file_name2)", tFile, pszName);
}

// For a loop that reads line by line, the returned code has to end the loop: when no text is
// handed out, the buffer still holds the previous line.
static int impl_BLOB_read_file_line(const char *pszLabel, tag_t tFile, char *pszLine)
{
    NUV_TRACE("%s\n", pszLabel);
    char *pszText = NULL;
    const int iResult = BLOB_read_file_line2(tFile, &pszText);
    // At most 255 characters of a line reach the caller. What is cut off is freed with the heap
    // text and is not kept here for a later call.
    copy_and_free(pszText, pszLine, NUV_LINE_BUF_SIZE);
    return iResult;
}
int BLOB_read_file_line(tag_t tFile, char *pszLine)
{
    return impl_BLOB_read_file_line("  (NUV: BLOB_read_file_line)", tFile, pszLine);
}
int NUV_BLOB_read_file_line(tag_t tFile, char *pszLine)
{
    return impl_BLOB_read_file_line("  (NUV: BLOB_read_file_line2)", tFile, pszLine);
}

static int impl_ORG_ask_group_name(const char *pszLabel, tag_t tGroup, char *pszName)
{
    NUV_TRACE("%s\n", pszLabel);
    char *pszText = NULL;
    const int iResult = ORG_ask_group_name2(tGroup, &pszText);
    // Organisation names use the short limit: 32 characters and the terminator. Raising
    // NUV_ORG_NAME_BUF_SIZE means enlarging the buffers of all callers of the wrappers that use
    // it, since the copy trusts the constant.
    copy_and_free(pszText, pszName, NUV_ORG_NAME_BUF_SIZE);
    return iResult;
}
int ORG_ask_group_name(tag_t tGroup, char *pszName)
{
    return impl_ORG_ask_group_name("  (NUV: ORG_ask_group_name)", tGroup, pszName);
}
int NUV_ORG_ask_group_name(tag_t tGroup, char *pszName)
{
    return impl_ORG_ask_group_name("  (NUV: ORG_ask_group_name2)", tGroup, pszName);
}

static int impl_ORG_ask_user_identifier(const char *pszLabel, tag_t tUser, char *pszId)
{
    NUV_TRACE("%s\n", pszLabel);
    char *pszText = NULL;
    const int iResult = ORG_ask_user_identifier2(tUser, &pszText);
    // A user identifier is limited to 32 characters, unlike the operating system name of the same
    // user, which impl_ORG_ask_os_user_name copies with the 129-byte limit.
    copy_and_free(pszText, pszId, NUV_ORG_NAME_BUF_SIZE);
    return iResult;
}
int ORG_ask_user_identifier(tag_t tUser, char *pszId)
{
    return impl_ORG_ask_user_identifier("  (NUV: ORG_ask_user_identifier)", tUser, pszId);
}
int NUV_ORG_ask_user_identifier(tag_t tUser, char *pszId)
{
    return impl_ORG_ask_user_identifier("  (NUV: ORG_ask_user_identifier2)", tUser, pszId);
}

static int impl_ORG_ask_user_default_volume(const char *pszLabel, tag_t tUser, char *pszVolume)
{
    NUV_TRACE("%s\n", pszLabel);
    char *pszText = NULL;
    const int iResult = ORG_ask_user_default_volume2(tUser, &pszText);
    copy_and_free(pszText, pszVolume, NUV_ORG_NAME_BUF_SIZE);
    return iResult;
}
int ORG_ask_user_default_volume(tag_t tUser, char *pszVolume)
{
    return impl_ORG_ask_user_default_volume("  (NUV: ORG_ask_user_default_volume)", tUser, pszVolume);
}
int NUV_ORG_ask_user_default_volume(tag_t tUser, char *pszVolume)
{
    return impl_ORG_ask_user_default_volume("  (NUV: ORG_ask_user_default_volume2)", tUser, pszVolume);
}

// Starts from a group and yields the volume's name, not its tag; STG_find takes such a name when
// the tag is needed.
static int impl_ORG_ask_group_volume_name(const char *pszLabel, tag_t tGroup, char *pszVolume)
{
    NUV_TRACE("%s\n", pszLabel);
    char *pszText = NULL;
    const int iResult = ORG_ask_group_volume_name2(tGroup, &pszText);
    copy_and_free(pszText, pszVolume, NUV_ORG_NAME_BUF_SIZE);
    return iResult;
}
int ORG_ask_group_volume_name(tag_t tGroup, char *pszVolume)
{
    return impl_ORG_ask_group_volume_name("  (NUV: ORG_ask_group_volume_name)", tGroup, pszVolume);
}
int NUV_ORG_ask_group_volume_name(tag_t tGroup, char *pszVolume)
{
    return impl_ORG_ask_group_volume_name("  (NUV: ORG_ask_group_volume_name2)", tGroup, pszVolume);
}

static int impl_STG_ask_name(const char *pszLabel, tag_t tVolume, char *pszName)
{
    NUV_TRACE("%s\n", pszLabel);
    char *pszText = NULL;
    const int iResult = STG_ask_name2(tVolume, &pszText);
    copy_and_free(pszText, pszName, NUV_ORG_NAME_BUF_SIZE);
    return iResult;
}
int STG_ask_name(tag_t tVolume, char *pszName)
{
    return impl_STG_ask_name("  (NUV: STG_ask_name)", tVolume, pszName);
}
int NUV_STG_ask_name(tag_t tVolume, char *pszName)
{
    return impl_STG_ask_name("  (NUV: STG_ask_name2)", tVolume, pszName);
}

static int impl_ORG_ask_os_user_name(const char *pszLabel, tag_t tUser, char *pszName)
{
    NUV_TRACE("%s\n", pszLabel);
    char *pszText = NULL;
    const int iResult = ORG_ask_os_user_name2(tUser, &pszText);
    // Uses the 129-byte limit although the argument is a user tag as in the 33-byte wrappers
    // above. A 33-byte buffer reused here would be overrun by a name of 33 characters or more.
    copy_and_free(pszText, pszName, NUV_NAME_BUF_SIZE);
    return iResult;
}
int ORG_ask_os_user_name(tag_t tUser, char *pszName)
{
    return impl_ORG_ask_os_user_name("  (NUV: ORG_ask_os_user_name)", tUser, pszName);
}
int NUV_ORG_ask_os_user_name(tag_t tUser, char *pszName)
{
    return impl_ORG_ask_os_user_name("  (NUV: ORG_ask_os_user_name2)", tUser, pszName);
}

static int impl_ORG_ask_person_name(const char *pszLabel, tag_t tPerson, char *pszName)
{
    NUV_TRACE("%s\n", pszLabel);
    char *pszText = NULL;
    const int iResult = ORG_ask_person_name2(tPerson, &pszText);
    copy_and_free(pszText, pszName, NUV_NAME_BUF_SIZE);
    return iResult;
}
int ORG_ask_person_name(tag_t tPerson, char *pszName)
{
    return impl_ORG_ask_person_name("  (NUV: ORG_ask_person_name)", tPerson, pszName);
}
int NUV_ORG_ask_person_name(tag_t tPerson, char *pszName)
{
    return impl_ORG_ask_person_name("  (NUV: ORG_ask_person_name2)", tPerson, pszName);
}

// pszAttribute is input and pszValue is output. The const on the first lets the compiler reject a
// constant attribute name passed in the output position, but not two swapped writable buffers.
static int impl_ORG_ask_person_attribute(const char *pszLabel, tag_t tPerson, const char *pszAttribute, char *pszValue)
{
    NUV_TRACE("%s\n", pszLabel);
    char *pszText = NULL;
    const int iResult = ORG_ask_person_attribute2(tPerson, pszAttribute, &pszText);
    copy_and_free(pszText, pszValue, NUV_NAME_BUF_SIZE);
    return iResult;
}
int ORG_ask_person_attribute(tag_t tPerson, const char *pszAttribute, char *pszValue)
{
    return impl_ORG_ask_person_attribute("  (NUV: ORG_ask_person_attribute)", tPerson, pszAttribute, pszValue);
}
int NUV_ORG_ask_person_attribute(tag_t tPerson, const char *pszAttribute, char *pszValue)
{
    return impl_ORG_ask_person_attribute("  (NUV: ORG_ask_person_attribute)", tPerson, pszAttribute, pszValue);
}

// Takes the user's tag and gives the person's name in one call, whereas ORG_ask_person_name wants
// the tag of the person.
static int impl_ORG_ask_user_person_name(const char *pszLabel, tag_t tUser, char *pszName)
{
    NUV_TRACE("%s\n", pszLabel);
    char *pszText = NULL;
    const int iResult = ORG_ask_user_person_name2(tUser, &pszText);
    copy_and_free(pszText, pszName, NUV_NAME_BUF_SIZE);
    return iResult;
}
int ORG_ask_user_person_name(tag_t tUser, char *pszName)
{
    return impl_ORG_ask_user_person_name("  (NUV: ORG_ask_user_person_name)", tUser, pszName);
}
int NUV_ORG_ask_user_person_name(tag_t tUser, char *pszName)
{
    return impl_ORG_ask_user_person_name("  (NUV: ORG_ask_user_person_name2)", tUser, pszName);
}

static int impl_ORG_ask_role_name(const char *pszLabel, tag_t tRole, char *pszName)
{
    NUV_TRACE("%s\n", pszLabel);
    char *pszText = NULL;
    const int iResult = ORG_ask_role_name2(tRole, &pszText);
    // Role names share the 33-byte limit of group names, not the 129 bytes of the person names
    // just above.
    copy_and_free(pszText, pszName, NUV_ORG_NAME_BUF_SIZE);
    return iResult;
}
int ORG_ask_role_name(tag_t tRole, char *pszName)
{
    return impl_ORG_ask_role_name("  (NUV: ORG_ask_role_name)", tRole, pszName);
}
int NUV_ORG_ask_role_name(tag_t tRole, char *pszName)
{
    return impl_ORG_ask_role_name("  (NUV: ORG_ask_role_name)", tRole, pszName);
}

static int impl_FLOW_ask_name(const char *pszLabel, tag_t tObject, char *pszName)
{
    NUV_TRACE("%s\n", pszLabel);
    char *pszText = NULL;
    const int iResult = FLOW_ask_name2(tObject, &pszText);
    copy_and_free(pszText, pszName, NUV_NAME_BUF_SIZE);
    return iResult;
}
int FLOW_ask_name(tag_t tObject, char *pszName)
{
    return impl_FLOW_ask_name("  (NUV: FLOW_ask_name)", tObject, pszName);
}
int NUV_FLOW_ask_name(tag_t tObject, char *pszName)
{
    return impl_FLOW_ask_name("  (NUV: FLOW_ask_name2)", tObject, pszName);
}

static int impl_PGM_ask_name(const char *pszLabel, tag_t tProject, char *pszName)
{
    NUV_TRACE("%s\n", pszLabel);
    char *pszText = NULL;
    const int iResult = PGM_ask_name2(tProject, &pszText);
    copy_and_free(pszText, pszName, NUV_NAME_BUF_SIZE);
    return iResult;
}
int PGM_ask_name(tag_t tProject, char *pszName)
{
    return impl_PGM_ask_name("  (NUV: PGM_ask_name)", tProject, pszName);
}
int NUV_PGM_ask_name(tag_t tProject, char *pszName)
{
    return impl_PGM_ask_name("  (NUV: PGM_ask_name2)", tProject, pszName);
}

static int impl_QVTYPE_ask_name(const char *pszLabel, tag_t tType, char *pszName)
{
    NUV_TRACE("%s\n", pszLabel);
    char *pszText = NULL;
    const int iResult = QVTYPE_ask_name2(tType, &pszText);
    copy_and_free(pszText, pszName, NUV_NAME_BUF_SIZE);
    return iResult;
}
int QVTYPE_ask_name(tag_t tType, char *pszName)
{
    return impl_QVTYPE_ask_name("  (NUV: QVTYPE_ask_name)", tType, pszName);
}
int NUV_QVTYPE_ask_name(tag_t tType, char *pszName)
{
    return impl_QVTYPE_ask_name("  (NUV: QVTYPE_ask_name2)", tType, pszName);
}

// From here on come pass-through wrappers: no heap text is handed out, so there is nothing to
// copy, cut or free. The output tag is written by the toolkit directly; this code neither sets it
// beforehand nor checks it afterwards.
int PKG_find_datasettype(const char *pszTypeName, tag_t *ptType)
{
    NUV_TRACE("%s\n", "  (NUV: PKG_find_datasettype)");
    return PKG_find_datasettype2(pszTypeName, ptType);
}
int NUV_PKG_find_datasettype(const char *pszTypeName, tag_t *ptType)
{
    NUV_TRACE("%s\n", "  (NUV: PKG_find_datasettype2)");
    return PKG_find_datasettype2(pszTypeName, ptType);
}

int PKG_find_tool(const char *pszToolName, tag_t *ptTool)
{
    NUV_TRACE("%s\n", "  (NUV: PKG_find_tool)");
    return PKG_find_tool2(pszToolName, ptTool);
}
int NUV_PKG_find_tool(const char *pszToolName, tag_t *ptTool)
{
    NUV_TRACE("%s\n", "  (NUV: PKG_find_tool2)");
    return PKG_find_tool2(pszToolName, ptTool);
}

int PKG_set_dataset_format(tag_t tDataset, const char *pszFormat)
{
    NUV_TRACE("%s\n", "  (NUV: PKG_set_dataset_format)");
    return PKG_set_dataset_format2(tDataset, pszFormat);
}
int NUV_PKG_set_dataset_format(tag_t tDataset, const char *pszFormat)
{
    NUV_TRACE("%s\n", "  (NUV: PKG_set_dataset_format2)");
    return PKG_set_dataset_format2(tDataset, pszFormat);
}

// The reference name, its type and the object are forwarded as given, with no check that they
// belong together.
int PKG_add_dataset_named_ref(tag_t tDataset, const char *pszRefName, int iRefType, tag_t tObject)
{
    NUV_TRACE("%s\n", "  (NUV: PKG_add_dataset_named_ref)");
    return PKG_add_dataset_named_ref2(tDataset, pszRefName, iRefType, tObject);
}
int NUV_PKG_add_dataset_named_ref(tag_t tDataset, const char *pszRefName, int iRefType, tag_t tObject)
{
    NUV_TRACE("%s\n", "  (NUV: PKG_add_dataset_named_ref2)");
    return PKG_add_dataset_named_ref2(tDataset, pszRefName, iRefType, tObject);
}

// The name is passed on at full length. Reading it back is bounded, however: were a name of 140
// characters stored, BLOB_ask_original_file_name would return its first 132.
int BLOB_set_original_file_name(tag_t tFile, const char *pszName)
{
    NUV_TRACE("%s\n", "  (NUV: BLOB_set_original_file_name)");
    return BLOB_set_original_file_name2(tFile, pszName);
}
int NUV_BLOB_set_original_file_name(tag_t tFile, const char *pszName)
{
    NUV_TRACE("%s\n", "  (NUV: BLOB_set_original_file_name2)");
    return BLOB_set_original_file_name2(tFile, pszName);
}

int ORG_find_user(const char *pszUserId, tag_t *ptUser)
{
    NUV_TRACE("%s\n", "  (NUV: ORG_find_user)");
    return ORG_find_user2(pszUserId, ptUser);
}
int NUV_ORG_find_user(const char *pszUserId, tag_t *ptUser)
{
    NUV_TRACE("%s\n", "  (NUV: ORG_find_user2)");
    return ORG_find_user2(pszUserId, ptUser);
}

int ORG_find_site(const char *pszSiteName, tag_t *ptSite)
{
    NUV_TRACE("%s\n", "  (NUV: ORG_find_site)");
    return ORG_find_site2(pszSiteName, ptSite);
}
int NUV_ORG_find_site(const char *pszSiteName, tag_t *ptSite)
{
    NUV_TRACE("%s\n", "  (NUV: ORG_find_site2)");
    return ORG_find_site2(pszSiteName, ptSite);
}

int ORG_find_role(const char *pszRoleName, tag_t *ptRole)
{
    NUV_TRACE("%s\n", "  (NUV: ORG_find_role)");
    return ORG_find_role2(pszRoleName, ptRole);
}
int NUV_ORG_find_role(const char *pszRoleName, tag_t *ptRole)
{
    NUV_TRACE("%s\n", "  (NUV: ORG_find_role2)");
    return ORG_find_role2(pszRoleName, ptRole);
}

int STG_find(const char *pszVolumeName, tag_t *ptVolume)
{
    NUV_TRACE("%s\n", "  (NUV: STG_find)");
    return STG_find2(pszVolumeName, ptVolume);
}
int NUV_STG_find(const char *pszVolumeName, tag_t *ptVolume)
{
    NUV_TRACE("%s\n", "  (NUV: STG_find2)");
    return STG_find2(pszVolumeName, ptVolume);
}

// Name, description and form type are three neighbouring arguments of the same type, so swapping
// them compiles without complaint. The order here is also the order of the toolkit call.
int SHEET_create(const char *pszName, const char *pszDesc, const char *pszFormType, tag_t *ptForm)
{
    NUV_TRACE("%s\n", "  (NUV: SHEET_create)");
    return SHEET_create2(pszName, pszDesc, pszFormType, ptForm);
}
int NUV_SHEET_create(const char *pszName, const char *pszDesc, const char *pszFormType, tag_t *ptForm)
{
    NUV_TRACE("%s\n", "  (NUV: SHEET_create2)");
    return SHEET_create2(pszName, pszDesc, pszFormType, ptForm);
}

// The name comes before the context, both as plain strings, and iDirection is forwarded without a
// range check.
int XCHG_find_transfer_mode(const char *pszName, const char *pszContext, int iDirection, tag_t *ptMode)
{
    NUV_TRACE("%s\n", "  (NUV: XCHG_find_transfer_mode)");
    return XCHG_find_transfer_mode2(pszName, pszContext, iDirection, ptMode);
}
int NUV_XCHG_find_transfer_mode(const char *pszName, const char *pszContext, int iDirection, tag_t *ptMode)
{
    NUV_TRACE("%s\n", "  (NUV: XCHG_find_transfer_mode2)");
    return XCHG_find_transfer_mode2(pszName, pszContext, iDirection, ptMode);
}

// Mixes both kinds of wrapper: the name goes through the heap text and the 33-byte copy, while
// piSiteId is handed to the toolkit, which writes the id itself.
static int impl_ORG_ask_site_info(const char *pszLabel, tag_t tSite, char *pszName, int *piSiteId)
{
    NUV_TRACE("%s\n", pszLabel);
    char *pszText = NULL;
    const int iResult = ORG_ask_site_info2(tSite, &pszText, piSiteId);
    copy_and_free(pszText, pszName, NUV_ORG_NAME_BUF_SIZE);
    return iResult;
}
int ORG_ask_site_info(tag_t tSite, char *pszName, int *piSiteId)
{
    return impl_ORG_ask_site_info("  (NUV: ORG_ask_site_info)", tSite, pszName, piSiteId);
}
int NUV_ORG_ask_site_info(tag_t tSite, char *pszName, int *piSiteId)
{
    return impl_ORG_ask_site_info("  (NUV: ORG_ask_site_info2)", tSite, pszName, piSiteId);
}

/* No toolkit call gives a group's description: say so instead of answering with an empty text. */
static int impl_ORG_ask_group_description(const char *pszLabel, tag_t tGroup, char *pszDesc)
{
    (void)tGroup;
    (void)pszDesc;
    NUV_TRACE("%s\n", pszLabel);
    // Puts an entry on the toolkit's error stack with the call's name as its text, so the reason
    // can be read there as well as from the code.
    FAULT_store_error_s1(FAULT_severity_error, 920016, "ORG_ask_group_description");
    // The same number as in the stored entry; change both together. pszDesc has not been written,
    // so a caller that ignores this code reads whatever its buffer held before.
    return 920016;
}
int ORG_ask_group_description(tag_t tGroup, char *pszDesc)
{
    return impl_ORG_ask_group_description("  (NUV: ORG_ask_group_description)", tGroup, pszDesc);
}
int NUV_ORG_ask_group_description(tag_t tGroup, char *pszDesc)
{
    return impl_ORG_ask_group_description("  (NUV: ORG_ask_group_description2)", tGroup, pszDesc);
}
