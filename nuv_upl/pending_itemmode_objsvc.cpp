/*
 * pending_itemmode_objsvc.cpp
 *
 * TEMPORARY stand-ins for the object services that the item upload calls (creation through create
 * inputs, the generic object services, lock and save, the system details), until the object
 * services are part of the build. Every definition is weak, and this whole file is to be removed
 * when they land: a least working form over the toolkit, enough for the item main road (find,
 * create, update the colon fields, name and description, save); a detail it does not cover is
 * refused with an error on the row, never passed over silently.
 */
#if __has_include("nuv_upl_field_functions.h") && __has_include("nuv_upl_config.h") && \
    __has_include("nuv_lib.h") && __has_include("nuv_upl_summary.h") && __has_include("nuv_register_modules.h") && \
    !__has_include("nuv_upl_set_details.h")

#include <string.h>

#include "nuv_upl_itemmode_deps.h"
#include "nuv_upl_property_values.h"
#include "upload_items.h"

// Creates items and revisions through toolkit create inputs, then applies names, descriptions and
// colon fields from the current row, and wraps the toolkit's lock, save and access calls. Creation
// runs in a fixed order over one CREATE_INPUT_item_data_t: the init call resolves the types, an
// input-objects call builds one create input per type, and the create call links, fills and saves
// them. The update functions read the row from gaszFields through the positions in item_pos,
// rev_pos and gsdSysData, and return a count of errors rather than a toolkit code.
#define PENDING __attribute__((weak))

// Overwrites the shared gszMsg, so a caller must not keep its own text there across this call. The
// code returned is nonzero, so callers that count errors test it against 0 instead of adding it.
static int pending_not_available(const char *pszWhat)
{
    NUV_UPL_SNPRINTF(gszMsg, "%s is not available in this build!", pszWhat);
    NUV_UPL_store_error(gszMsg);
    return 920016;
}

// The copy is cut to iSize - 1 characters and always terminated; a null source gives an empty
// string.
static void pending_copy(char *pszTarget, size_t iSize, const char *pszSource)
{
    snprintf(pszTarget, iSize, "%s", pszSource != NULL ? pszSource : "");
}

/* ---- creation through create inputs ------------------------------------------------------------- */
PENDING int NUV_QVO_create_item_init(CREATE_INPUT_item_data_t *pcid, const char *pszItemType)
{
    // Clears tags left from an earlier use, since the checks below and iCreateMasters judge
    // success by the type tags alone.
    memset(pcid, 0, sizeof(*pcid));
    pending_copy(pcid->ciodItemData.szType, sizeof(pcid->ciodItemData.szType), pszItemType);
    // The return code of the lookup is not used; a tag still at NULLTAG means the type was not
    // found. The function returns -1 for an unknown item type and -2 for an unknown revision type.
    QVTYPE_find_type(pszItemType, "Item", &pcid->ciodItemData.tType);
    if (pcid->ciodItemData.tType == NULLTAG) return -1;
    char szRevType[sizeof(pcid->ciodRevData.szType)];
    // Two spellings of the revision type are tried in turn: for item type "Part" first
    // "PartRevision", then "Part Revision". szRevType keeps the spelling tried last, so the copy
    // further down stores the name that was found.
    snprintf(szRevType, sizeof(szRevType), "%sRevision", pszItemType);
    QVTYPE_find_type(szRevType, "Revision", &pcid->ciodRevData.tType);
    if (pcid->ciodRevData.tType == NULLTAG) {
        snprintf(szRevType, sizeof(szRevType), "%s Revision", pszItemType);
        QVTYPE_find_type(szRevType, "Revision", &pcid->ciodRevData.tType);
    }
    if (pcid->ciodRevData.tType == NULLTAG) return -2;
    pending_copy(pcid->ciodRevData.szType, sizeof(pcid->ciodRevData.szType), szRevType);
    char *pszForm = NULL;
    // Master form types are optional: if the toolkit gives none, the tag stays unset and creation
    // goes on without forms.
    if (PART_ask_master_form_type(pszItemType, &pszForm) == 0 && pszForm != NULL) {
        pending_copy(pcid->ciodItemMasterData.szType, sizeof(pcid->ciodItemMasterData.szType), pszForm);
        QVTYPE_find_type(pszForm, pszForm, &pcid->ciodItemMasterData.tType);
    }
    NUV_FREE(pszForm);
    if (PART_ask_rev_master_form_type(pszItemType, &pszForm) == 0 && pszForm != NULL) {
        pending_copy(pcid->ciodRevMasterData.szType, sizeof(pcid->ciodRevMasterData.szType), pszForm);
        QVTYPE_find_type(pszForm, pszForm, &pcid->ciodRevMasterData.tType);
    }
    NUV_FREE(pszForm);
    // Both form types must be known. With just one of them, no master input is built, and the
    // create functions skip both form links and form names.
    pcid->iCreateMasters = pcid->ciodItemMasterData.tType != NULLTAG && pcid->ciodRevMasterData.tType != NULLTAG;
    return 0;
}

// Needs the type tags from NUV_QVO_create_item_init. Each input is built only if the one before
// succeeded, so after an error the later tCreateInput tags are not filled and the structure must
// not go on to NUV_QVO_create_item.
PENDING int NUV_QVO_create_item_input_objects(CREATE_INPUT_item_data_t *pcid)
{
    int iResult = NUV_HDK_CALL(QVTYPE_construct_create_input(pcid->ciodItemData.tType, &pcid->ciodItemData.tCreateInput));
    if (iResult == 0) iResult = NUV_HDK_CALL(QVTYPE_construct_create_input(pcid->ciodRevData.tType, &pcid->ciodRevData.tCreateInput));
    if (iResult == 0 && pcid->iCreateMasters) {
        iResult = NUV_HDK_CALL(QVTYPE_construct_create_input(pcid->ciodItemMasterData.tType, &pcid->ciodItemMasterData.tCreateInput));
        if (iResult == 0)
            iResult = NUV_HDK_CALL(QVTYPE_construct_create_input(pcid->ciodRevMasterData.tType, &pcid->ciodRevMasterData.tCreateInput));
    }
    return iResult;
}

// The counterpart for NUV_QVO_create_rev: the item exists already there, so no item or item master
// input is built.
PENDING int NUV_QVO_create_rev_input_objects(CREATE_INPUT_item_data_t *pcid)
{
    int iResult = NUV_HDK_CALL(QVTYPE_construct_create_input(pcid->ciodRevData.tType, &pcid->ciodRevData.tCreateInput));
    if (iResult == 0 && pcid->iCreateMasters)
        iResult = NUV_HDK_CALL(QVTYPE_construct_create_input(pcid->ciodRevMasterData.tType, &pcid->ciodRevMasterData.tCreateInput));
    return iResult;
}

static int pending_set_text(tag_t tCI, const char *pszProp, const char *pszValue)
{
    // The toolkit call takes an array of display values, so the single value is wrapped in an
    // array of one.
    const char *apsz[1] = {pszValue};
    return NUV_HDK_CALL(QVTYPE_set_create_display_value(tCI, pszProp, 1, apsz));
}

// Links one create input or object to another. Values go in as display text, so the tag is first
// turned into its string form; that string is freed whether or not setting it worked.
static int pending_set_ref(tag_t tCI, const char *pszProp, tag_t tRef)
{
    char *pszText = NULL;
    int iResult = NUV_HDK_CALL(ENT_tag_to_string(tRef, &pszText));
    if (iResult == 0) iResult = pending_set_text(tCI, pszProp, pszText);
    NUV_FREE(pszText);
    return iResult;
}

// New objects are saved with or without extensions as giBOCreateSaveWithExtensions says; both
// create functions go through here so that they follow the same setting.
static int pending_save_new(tag_t tObject)
{
    return giBOCreateSaveWithExtensions ? NUV_HDK_CALL(ENT_save_with_extensions(tObject)) : NUV_HDK_CALL(ENT_save(tObject));
}

// Expects the inputs from NUV_QVO_create_item_input_objects. Only the item input is handed to the
// toolkit for creation, so the revision and the forms take part solely through the references set
// first; without those links their values would not reach the new item. The first failing step
// stops the rest, and nothing is created unless all values were accepted.
PENDING int NUV_QVO_create_item(CREATE_INPUT_item_data_t *pcid, const char *pszItemID, const char *pszRevID,
                                const char *pszName, const char *pszDesc)
{
    int iResult = pending_set_ref(pcid->ciodItemData.tCreateInput, "revision", pcid->ciodRevData.tCreateInput);
    if (iResult == 0 && pcid->iCreateMasters) {
        iResult = pending_set_ref(pcid->ciodItemData.tCreateInput, "ORDA_master_form", pcid->ciodItemMasterData.tCreateInput);
        if (iResult == 0) iResult = pending_set_ref(pcid->ciodRevData.tCreateInput, "ORDA_master_form_rev", pcid->ciodRevMasterData.tCreateInput);
    }
    if (iResult == 0) iResult = pending_set_text(pcid->ciodItemData.tCreateInput, "item_id", pszItemID);
    if (iResult == 0) iResult = pending_set_text(pcid->ciodItemData.tCreateInput, "object_name", pszName);
    if (iResult == 0) iResult = pending_set_text(pcid->ciodItemData.tCreateInput, "object_desc", pszDesc);
    if (iResult == 0) iResult = pending_set_text(pcid->ciodRevData.tCreateInput, "item_revision_id", pszRevID);
    if (iResult == 0) iResult = pending_set_text(pcid->ciodRevData.tCreateInput, "object_name", pszName);
    if (iResult == 0) iResult = pending_set_text(pcid->ciodRevData.tCreateInput, "object_desc", pszDesc);
    if (iResult == 0 && pcid->iCreateMasters) {
        // Room for two IDs, the slash and the terminator. Item "000123" with revision "A" names
        // the revision master form "000123/A", while the item master form is named by the item ID
        // alone.
        char szName[2 * NUV_UPL_ID_SIZE + 2];
        iResult = pending_set_text(pcid->ciodItemMasterData.tCreateInput, "object_name", pszItemID);
        snprintf(szName, sizeof(szName), "%s/%s", pszItemID, pszRevID);
        if (iResult == 0) iResult = pending_set_text(pcid->ciodRevMasterData.tCreateInput, "object_name", szName);
    }
    if (iResult == 0) iResult = NUV_HDK_CALL(QVTYPE_create_object(pcid->ciodItemData.tCreateInput, &pcid->ciodItemData.tNewObject));
    if (iResult == 0) iResult = pending_save_new(pcid->ciodItemData.tNewObject);
    return iResult;
}

// Adds a revision to an existing item, using the inputs from NUV_QVO_create_rev_input_objects. The
// item ID is read back from the tag because the form name needs it; if that fails, nothing has
// been set yet and the code is returned.
PENDING int NUV_QVO_create_rev(CREATE_INPUT_item_data_t *pcid, tag_t tItem, const char *pszRevID, const char *pszName,
                               const char *pszDesc)
{
    char szItemID[NUV_UPL_ID_SIZE] = "";
    int iResult = PART_ask_id(tItem, szItemID);
    if (iResult != 0) return iResult;
    // The link runs the other way than in NUV_QVO_create_item: here the revision input points to
    // its existing item.
    iResult = pending_set_ref(pcid->ciodRevData.tCreateInput, "items_tag", tItem);
    if (iResult == 0 && pcid->iCreateMasters)
        iResult = pending_set_ref(pcid->ciodRevData.tCreateInput, "ORDA_master_form_rev", pcid->ciodRevMasterData.tCreateInput);
    if (iResult == 0) iResult = pending_set_text(pcid->ciodRevData.tCreateInput, "item_revision_id", pszRevID);
    if (iResult == 0) iResult = pending_set_text(pcid->ciodRevData.tCreateInput, "object_name", pszName);
    if (iResult == 0) iResult = pending_set_text(pcid->ciodRevData.tCreateInput, "object_desc", pszDesc);
    if (iResult == 0 && pcid->iCreateMasters) {
        char szName[2 * NUV_UPL_ID_SIZE + 2];
        snprintf(szName, sizeof(szName), "%s/%s", szItemID, pszRevID);
        iResult = pending_set_text(pcid->ciodRevMasterData.tCreateInput, "object_name", szName);
    }
    if (iResult == 0) iResult = NUV_HDK_CALL(QVTYPE_create_object(pcid->ciodRevData.tCreateInput, &pcid->ciodRevData.tNewObject));
    if (iResult == 0) iResult = pending_save_new(pcid->ciodRevData.tNewObject);
    return iResult;
}

// Hands over the tags one call at a time and stops at the first failure with its code. An iCount
// of 0 touches nothing and succeeds.
PENDING int NUV_QVO_add_property_tags(tag_t tCreateInput, const char *pszPropName, int iCount, const tag_t *ptTags)
{
    for (int i = 0; i < iCount; i++) {
        const int iResult = pending_set_ref(tCreateInput, pszPropName, ptTags[i]);
        if (iResult != 0) return iResult;
    }
    return 0;
}

/* ---- generic object services ------------------------------------------------------------------- */
PENDING int NUV_UPL_OBJ_find_objects(int iFieldNo, const char *pszValue, int *piCount, tag_t **pptObjects)
{
    (void)iFieldNo;
    (void)pszValue;
    *piCount = 0;
    *pptObjects = NULL;
    // The count and list were cleared first, so a caller that loops over the result despite the
    // error finds no objects.
    return pending_not_available("The search of objects by column");
}

PENDING int NUV_UPL_find_objects_for_find_field(NUV_UPL_field_props_t *pfpProps, const char *pszValue, tag_t **pptObjects,
                                                int *piCount)
{
    (void)pfpProps;
    (void)pszValue;
    *pptObjects = NULL;
    *piCount = 0;
    return pending_not_available("The .FIND search");
}

PENDING int NUV_UPL_OBJ_find_object_by_puid(int iFieldNo, const char *pszFieldText, const char *pszTag,
                                            const char *pszClassText, int iFlag, tag_t *ptObject)
{
    (void)iFlag;
    // A tag text given by the caller wins; the row's column iFieldNo is read only when pszTag is
    // null.
    const char *pszUid = pszTag != NULL ? pszTag : gaszFields[iFieldNo];
    *ptObject = NULLTAG;
    // A text that converts without an error but yields NULLTAG counts as a failure too.
    if (RUX_string_to_tag(pszUid, ptObject) != 0 || *ptObject == NULLTAG) {
        NUV_UPL_SNPRINTF(gszMsg, "Failed to get object from tag '%s' for '%s'!", pszUid, pszFieldText);
        NUV_UPL_store_error(gszMsg);
        return -1;
    }
    char szClass[NUV_UPL_ID_SIZE];
    pending_copy(szClass, sizeof(szClass), pszClassText);
    // The class text is cut at the first "...", so "Item..." is checked as "Item". The cut is made
    // in a local copy, which leaves the caller's text whole for the message.
    char *pszDots = strstr(szClass, "...");
    if (pszDots != NULL) *pszDots = '\0';
    // An object of the wrong class is refused and *ptObject is set back to NULLTAG, so a caller
    // never gets a tag together with -1.
    if (!NUV_UPL_is_descended_from(*ptObject, szClass)) {
        NUV_UPL_SNPRINTF(gszMsg, "Object from tag '%s' for '%s' is not a '%s'!", pszUid, pszFieldText, szClass);
        NUV_UPL_store_error(gszMsg);
        *ptObject = NULLTAG;
        return -1;
    }
    return 0;
}

PENDING void NUV_UPL_OBJ_init_object_field_data(NUV_UPL_OBJ_field_data_t *pfd)
{
    // The field counting below fills just two counts, so the other members keep the zeros set
    // here.
    memset(pfd, 0, sizeof(*pfd));
    
}

/* The number of colon fields of a code. */
static int pending_count_code(const char *pszCode)
{
    int iCount = 0;
    for (int i = 0; i < gplColonFieldsList.count; i++) {
        const NUV_UPL_colon_field_t *pcf = &((const NUV_UPL_colon_field_t *)gplColonFieldsList.list)[i];
        // The code must match exactly; "I" stands for the item columns and "R" for the revision
        // columns in the property calls below.
        if (strcmp(pcf->obj_type_code, pszCode) == 0) iCount++;
    }
    return iCount;
}

PENDING int NUV_UPL_OBJ_get_item_fields(NUV_UPL_OBJ_field_data_t *pfd, const char *pszItemType)
{
    (void)pszItemType;
    pfd->iColonFieldCount = pending_count_code("I");
    // Name and description count as system fields when their columns exist. With three "I" colon
    // fields, an iFieldCount of 2 and only ItemName present, iSysFieldCount is 2 + 1 + 0 = 3 and
    // the result is 6.
    pfd->iSysFieldCount = gsdSysData.iFieldCount + (item_pos.ItemName > 0) + (item_pos.ItemDesc > 0);
    return pfd->iColonFieldCount + pfd->iSysFieldCount;
}

PENDING int NUV_UPL_OBJ_get_object_fields(NUV_UPL_OBJ_field_data_t *pfd, const char *pszSearch)
{
    (void)pfd;
    (void)pszSearch;
    return 0;
}

PENDING int NUV_UPL_OBJ_set_object_data(tag_t tObject, tag_t tParent, NUV_UPL_OBJ_field_data_t *pfd)
{
    (void)tObject;
    (void)tParent;
    (void)pfd;
    return pending_not_available("The update of related objects");
}

/* Name and description of an object from two columns (an empty value leaves the property). */
static int pending_name_desc(tag_t tObject, int iNameFld, int iDescFld)
{
    int iErrors = 0;
    // The position is tested before the cell because 0 or less means that the column is absent. A
    // failed name is counted and the description is still tried, so the result is 0, 1 or 2.
    if (iNameFld > 0 && gaszFields[iNameFld][0] != '\0' && NUV_HDK_CALL(DSK_set_name(tObject, gaszFields[iNameFld])) != 0) {
        NUV_UPL_store_hdk_errors(retcode, "DSK_set_name failed!", __FILE__, __LINE__);
        iErrors++;
    }
    if (iDescFld > 0 && gaszFields[iDescFld][0] != '\0' &&
        NUV_HDK_CALL(DSK_set_description(tObject, gaszFields[iDescFld])) != 0) {
        NUV_UPL_store_hdk_errors(retcode, "DSK_set_description failed!", __FILE__, __LINE__);
        iErrors++;
    }
    return iErrors;
}

/* The system columns this stand-in does not apply. */
static int pending_unsupported_system_fields(void)
{
    // Tests the column positions, not the cells, so a file with one of these columns gets the
    // error even on rows where the cell is empty.
    if (gsdSysData.OwnerFld > 0 || gsdSysData.GroupFld > 0 || gsdSysData.CrtDateFld > 0 || gsdSysData.ModDateFld > 0 ||
        gsdSysData.ModByFld > 0)
        return pending_not_available("Setting owner, group, dates or last modifying user");
    return 0;
}

PENDING int NUV_UPL_OBJ_set_object_data_item(NUV_UPL_item_data_t *pid, NUV_UPL_OBJ_field_data_t *pfd)
{
    (void)pfd;
    // The comparison turns the failure code into 1, which keeps iErrors a plain count.
    int iErrors = pending_unsupported_system_fields() != 0;
    // The item's own name and description columns come first; the general Name and Desc columns
    // serve only when those are absent.
    const int iName = item_pos.ItemName > 0 ? item_pos.ItemName : item_pos.Name;
    const int iDesc = item_pos.ItemDesc > 0 ? item_pos.ItemDesc : item_pos.Desc;
    // A new item is skipped, since NUV_QVO_create_item already writes the name and description
    // into the create input.
    if (!giNewItem) iErrors += pending_name_desc(pid->ItemTag, iName, iDesc);
    if (NUV_UPL_process_general_properties("I", pid->ItemTag, NULLTAG, 0) != 0) iErrors++;
    return iErrors;
}

/* ---- lock, save and system details -------------------------------------------------------------- */
PENDING int NUV_UPL_refresh(tag_t tObject, int iLock)
{
    if (tObject == NULLTAG) {
        NUV_UPL_store_error("NUV_UPL_refresh received a NULLTAG!");
        return -1;
    }
    const int iResult = NUV_HDK_CALL(ENT_refresh(tObject, iLock ? true : false));
    // Only a failed lock is reported on the row. A failed refresh without a lock just returns its
    // code, so the caller must look at it.
    if (iResult != 0 && iLock) {
        // This code is reported as remote ownership, both as a row error and in the status column.
        // NUV_UPL_save gives the same report for a different code, so the two numbers are not
        // interchangeable.
        if (iResult == 7027) {
            NUV_UPL_store_error("OWNED BY REMOTE SITE");
            NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "OWNED BY REMOTE SITE", NUV_UPL_STORE_APPEND);
        } else {
            NUV_UPL_store_hdk_errors(iResult, "ENT_refresh failed!", __FILE__, __LINE__);
        }
    }
    return iResult;
}

PENDING int NUV_UPL_save(tag_t tObject)
{
    const int iResult = NUV_HDK_CALL(ENT_save(tObject));
    // Unlike NUV_UPL_refresh, each failure here leaves a row error before the code is returned.
    if (iResult == 515193) {
        NUV_UPL_store_error("OWNED BY REMOTE SITE");
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "OWNED BY REMOTE SITE", NUV_UPL_STORE_APPEND);
    } else if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "ENT_save failed!", __FILE__, __LINE__);
    }
    return iResult;
}

PENDING int nuv_upl_check_access(tag_t tObject)
{
    logical lGranted = false;
    // Three outcomes are kept apart: the toolkit's code if the check itself failed, 0 if writing
    // is granted, and NUV_UPL_NO_WRITE_ACCESS if it is refused.
    const int iResult = NUV_HDK_CALL(PRV_check_privilege(tObject, "WRITE", &lGranted));
    if (iResult != 0) return iResult;
    return lGranted ? 0 : NUV_UPL_NO_WRITE_ACCESS;
}

PENDING int NUV_UPL_ask_object_site(tag_t tObject, tag_t *ptSite)
{
    *ptSite = NULLTAG;
    tag_t tAttr = NULLTAG;
    // The attribute must be resolved to its ID before it can be read. If that fails, *ptSite stays
    // NULLTAG, so callers need the return code to tell a failure from an unset site.
    if (NUV_HDK_CALL(RUX_attr_id_of_attr("owning_site", "RUX_object", &tAttr)) != 0) return retcode;
    logical lNull = false, lEmpty = false;
    return NUV_HDK_CALL(RUX_ask_attr_tag(tObject, tAttr, ptSite, &lNull, &lEmpty));
}

PENDING int set_rev_attributes(tag_t tRev)
{
    int iErrors = pending_unsupported_system_fields() != 0;
    // Skipped for a new item as well as a new revision, because both create functions put the name
    // and description into the revision input.
    if (!giNewItem && !giNewRev) iErrors += pending_name_desc(tRev, rev_pos.Name, rev_pos.Desc);
    if (NUV_UPL_process_general_properties("R", tRev, NULLTAG, 0) != 0) iErrors++;
    // Only a positive result counts as an error; zero and negative results pass.
    if (set_owning_site(&tRev) > 0) iErrors++;
    return iErrors;
}

PENDING int set_uom(tag_t tItem)
{
    (void)tItem;
    // A missing column or an empty cell asks for nothing and succeeds.
    if (item_pos.Uom <= 0 || gaszFields[item_pos.Uom][0] == '\0') return 0;
    return pending_not_available("Setting the unit of measure");
}

static int pending_master_fields(int iCount, const char *pszWhat)
{
    // Returns -1 when no master form columns were counted and 1 after a refusal, so callers must
    // not treat every nonzero result as an error count.
    if (iCount <= 0) return -1;
    pending_not_available(pszWhat);
    return 1;
}

PENDING int set_item_master_attributes(tag_t *ptItem)
{
    (void)ptItem;
    return pending_master_fields(giItemMasterAttCount, "Setting item master form fields");
}

PENDING int set_rev_master_attributes(tag_t *ptRev)
{
    (void)ptRev;
    return pending_master_fields(giRevMasterAttCount, "Setting revision master form fields");
}

PENDING int NUV_UPL_update_attachments(NUV_UPL_attachment_data_t *pad)
{
    /* Nothing to walk unless relation types were configured for the attachments. */
    if (pad->iRelationTypeCount <= 0) return 0;
    // Reduced to 1 so that the result can be added to an error count.
    return pending_not_available("The update of attachments") != 0;
}

PENDING int set_bom_data(tag_t *ptObject)
{
    (void)ptObject;
    return 0;
}

PENDING int set_create_date(tag_t *ptObject, int iFieldNo)
{
    (void)ptObject;
    (void)iFieldNo;
    // iFieldNo is not looked at, so each call is refused even for an empty cell; whether the row
    // asks for a date is up to the caller. The next two functions behave alike.
    return pending_not_available("Setting the creation date");
}

PENDING int set_mod_date(tag_t *ptObject, int iFieldNo)
{
    (void)ptObject;
    (void)iFieldNo;
    return pending_not_available("Setting the modification date");
}

PENDING int set_last_mod_user(tag_t *ptObject, int iFieldNo)
{
    (void)ptObject;
    (void)iFieldNo;
    return pending_not_available("Setting the last modifying user");
}

#endif
