/*
 * upload_relations_finder.cpp
 *
 * The object finder: the search record of one side of a line (parent or child), the side searches
 * that prepare it from the relations columns and options, the PUID lookups with their class check,
 * the general search (key columns, collaboration context, type and name below an owner or in the
 * database, item by id) and the iteration over its result.
 */
#include <string.h>

#include <string>
#include <vector>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_lib_relation_functions.h"
#include "nuv_upl_config.h"
#include "nuv_upl_modules.h"
#include "upload_objects.h"
#include "upload_files.h"
#include "upload_mfg.h"
#include "upload_relations.h"

/* The value of a column of the current line; the empty value for no column. */
static const char *fnd_value(int iFieldNo)
{
    return iFieldNo > 0 ? gaszFields[iFieldNo] : "";
}

int NUV_UPL_REL_column(const char *pszName)
{
    int iCount = -1;
    int *piFields = NULL;
    NUV_UPL_find_fields(NULL, pszName, NULL, &iCount, &piFields);
    const int iPos = iCount > 0 ? piFields[0] : 0;
    NUV_FREE(piFields);
    return iPos;
}

/* Copies a search value of the line into the record; a value too long for its field is refused
 * with a row error instead of being cut into another object's name. Returns 0 or -1. */
static int fnd_take_value(char *pszDest, size_t iSize, int iFieldNo, const char *pszWhat)
{
    const char *pszValue = fnd_value(iFieldNo);
    if (pszValue[0] == '\0') return 0;
    if (strlen(pszValue) >= iSize) {
        NUV_STR_format(gszMsg, "%s value '%.40s...' is longer than %d characters!", pszWhat, pszValue, (int)iSize - 1);
        NUV_UPL_store_error(gszMsg);
        return -1;
    }
    NUV_STR_format(pszDest, iSize, "%s", pszValue);
    return 0;
}

/* ------------------------------------------------------------------------------------------------
 * The search record
 * ------------------------------------------------------------------------------------------------ */
void NUV_UPL_OBJ_init_structure(NUV_UPL_OBJ_gen_obj_data_t *pgen)
{
    memset(pgen, 0, sizeof(*pgen));
    pgen->iObjectCount = -1;
    init_item_data(&pgen->idItemData);
    pgen->iBuildLine = 1;
    NUV_UPL_ITEMS_init_item_fields_data(&pgen->ifdItemFieldsData);
    pgen->ifdItemFieldsData.coOptions.iKeyFieldsCount = -1;
    pgen->ifdItemFieldsData.coOptions.piKeyFields = NULL;
    pgen->ifdItemFieldsData.pidItemData = &pgen->idItemData;
    NUV_UPL_init_object_data(&pgen->odObjectData);
    pgen->odObjectData.tTag = NULLTAG;
}

void NUV_UPL_OBJ_free_objects(NUV_UPL_OBJ_gen_obj_data_t *pgen)
{
    NUV_FREE(pgen->ptObjects);
    pgen->iObjectCount = 0;
    pgen->iCurrentIndex = 0;
    pgen->tObject = NULLTAG;
}

/* The search records kept for the whole run are line memory: the item and revision of the line
 * before, which a line naming the same item takes without a search, the type, name, owner and group
 * that an empty cell keeps, the owner and relation looked under. A copy of each is taken as a line
 * begins; a line that is undone puts it back whole, so that the next line takes what the line
 * before the undone one left, never an object of the undone line. The lists stay the ones in hand:
 * the objects found, which every line's search replaces, and a collaboration context's structure
 * contexts, which the context lookup lists again before each use.
 * What an empty cell takes outlives the line before, over lines that name other things or are
 * refused: a chain of batches hands it on in the batch stop file, with the relation a child record
 * keeps once set, so that every line is a batch of its own as far as the finder goes. The item of
 * the line before only saves a lookup: the next batch looks it up again. */
typedef struct fnd_kept_s {
    NUV_UPL_OBJ_gen_obj_data_t *pgen;
    int iKeepsRelation; /* the relation, once set, is no line's to set again */
    NUV_UPL_OBJ_gen_obj_data_t genAtLineStart;
    int iThisRun; /* set up by this run: a run before's record is not handed on */
    std::string sHeld; /* the name of its HELD line */
} fnd_kept_t;
static std::vector<fnd_kept_t> s_vKept;

static void fnd_line_save(void)
{
    for (fnd_kept_t &k : s_vKept) k.genAtLineStart = *k.pgen;
}

static void fnd_line_restore(void)
{
    for (fnd_kept_t &k : s_vKept) {
        NUV_UPL_OBJ_gen_obj_data_t *pgen = k.pgen;
        NUV_UPL_OBJ_gen_obj_data_t genNow = *pgen;
        *pgen = k.genAtLineStart;
        pgen->iObjectCount = genNow.iObjectCount;
        pgen->ptObjects = genNow.ptObjects;
        pgen->iCurrentIndex = genNow.iCurrentIndex;
        pgen->ccData.iContentsCount = genNow.ccData.iContentsCount;
        pgen->ccData.ptContents = genNow.ccData.ptContents;
    }
}

/* The handed value of a record: the cells' flags, then each text as its length, ":" and its
 * characters (any characters a cell holds), ended by "." so that no blank at its end is lost. */
static const int s_aiHandedFrom[4] = {NUV_UPL_OBJ_FROM_TYPE, NUV_UPL_OBJ_FROM_NAME, NUV_UPL_OBJ_FROM_OWNER,
                                      NUV_UPL_OBJ_FROM_GROUP};

static char *fnd_handed_text(NUV_UPL_OBJ_gen_obj_data_t *pgen, int i, size_t *piSize)
{
    switch (i) {
    case 0: *piSize = sizeof pgen->szType; return pgen->szType;
    case 1: *piSize = sizeof pgen->szName; return pgen->szName;
    case 2: *piSize = sizeof pgen->szOwner; return pgen->szOwner;
    case 3: *piSize = sizeof pgen->szGroup; return pgen->szGroup;
    default: *piSize = sizeof pgen->szOwningRelationType; return pgen->szOwningRelationType;
    }
}

static int fnd_put(size_t iKept, char *pszValue, size_t iSize)
{
    if (iKept >= s_vKept.size() || !s_vKept[iKept].iThisRun) return 0;
    NUV_UPL_OBJ_gen_obj_data_t *pgen = s_vKept[iKept].pgen;
    const char *pszRelation = s_vKept[iKept].iKeepsRelation ? pgen->szOwningRelationType : "";
    const int iFrom = pgen->iLineValues &
                      (NUV_UPL_OBJ_FROM_TYPE | NUV_UPL_OBJ_FROM_NAME | NUV_UPL_OBJ_FROM_OWNER | NUV_UPL_OBJ_FROM_GROUP);
    if (iFrom == 0 && pszRelation[0] == '\0') return 0;
    std::string sValue = std::to_string(iFrom) + " ";
    for (int i = 0; i < 5; i++) {
        size_t iTextSize = 0;
        /* a text no line's cell gave is the side's default, which the next batch sets itself */
        const char *pszText = i == 4                         ? pszRelation
                              : !(iFrom & s_aiHandedFrom[i]) ? ""
                                                             : fnd_handed_text(pgen, i, &iTextSize);
        sValue += std::to_string(strlen(pszText)) + ":" + pszText;
    }
    sValue += ".";
    if (sValue.size() >= iSize) return 0;
    NUV_STR_copy(pszValue, iSize, sValue.c_str());
    return 1;
}

/* Whether a handed value reads as fnd_put writes it: its texts then go into the record. */
static int fnd_take_texts(const char *pszValue, int iKeepsRelation, NUV_UPL_OBJ_gen_obj_data_t *pgen)
{
    char *pszEnd = NULL;
    const long lFrom = strtol(pszValue, &pszEnd, 10);
    if (pszEnd == pszValue || *pszEnd != ' ' || lFrom < 0 || lFrom > 15) return 0;
    const char *psz = pszEnd + 1;
    for (int i = 0; i < 5; i++) {
        size_t iTextSize = 0;
        char *pszText = fnd_handed_text(pgen, i, &iTextSize);
        const unsigned long ulLen = strtoul(psz, &pszEnd, 10);
        if (pszEnd == psz || *pszEnd != ':' || ulLen >= iTextSize || strlen(pszEnd + 1) < ulLen) return 0;
        if (i < 4 ? (lFrom & s_aiHandedFrom[i]) != 0 : iKeepsRelation)
            NUV_STR_format(pszText, iTextSize, "%.*s", (int)ulLen, pszEnd + 1);
        psz = pszEnd + 1 + ulLen;
    }
    pgen->iLineValues = (int)lFrom;
    return strcmp(psz, ".") == 0;
}

/* The value the batch before handed on, into the record as a line had left it; a value that does not
 * read as one is told and changes nothing. The relation is known by its name: a type the site no
 * longer has is told, and the next search looks the relation up again. */
static void fnd_take(size_t iKept, const char *pszValue)
{
    if (iKept >= s_vKept.size()) return;
    const fnd_kept_t &k = s_vKept[iKept];
    NUV_UPL_OBJ_gen_obj_data_t genTaken = *k.pgen;
    char szWhy[NUV_UPL_HANDED_VALUE_SIZE];
    if (!fnd_take_texts(pszValue, k.iKeepsRelation, &genTaken)) {
        NUV_STR_format(szWhy,
                       "'%.100s' is not the flags of the cells, then each text as its length, ':' and its "
                       "characters, and '.'",
                       pszValue);
        NUV_UPL_handed_refused(k.sHeld.c_str(), szWhy);
        return;
    }
    if (k.iKeepsRelation && genTaken.szOwningRelationType[0] != '\0' &&
        (NUV_REL_find_relation_type(genTaken.szOwningRelationType, &genTaken.tOwningRelationType) != 0 ||
         genTaken.tOwningRelationType == NULLTAG)) {
        FAULT_clear_errors();
        NUV_STR_format(szWhy, "its relation type '%s' is none of the site", genTaken.szOwningRelationType);
        NUV_UPL_handed_refused(k.sHeld.c_str(), szWhy);
        genTaken.szOwningRelationType[0] = '\0';
        genTaken.tOwningRelationType = NULLTAG;
    }
    *k.pgen = genTaken;
}

/* The hand-on functions of the records, by their place in the list (a record is kept once). */
static int fnd_put_0(char *pszValue, size_t iSize)
{
    return fnd_put(0, pszValue, iSize);
}
static int fnd_put_1(char *pszValue, size_t iSize)
{
    return fnd_put(1, pszValue, iSize);
}
static int fnd_put_2(char *pszValue, size_t iSize)
{
    return fnd_put(2, pszValue, iSize);
}
static int fnd_put_3(char *pszValue, size_t iSize)
{
    return fnd_put(3, pszValue, iSize);
}
static void fnd_take_0(const char *pszValue)
{
    fnd_take(0, pszValue);
}
static void fnd_take_1(const char *pszValue)
{
    fnd_take(1, pszValue);
}
static void fnd_take_2(const char *pszValue)
{
    fnd_take(2, pszValue);
}
static void fnd_take_3(const char *pszValue)
{
    fnd_take(3, pszValue);
}
static int (*const s_apfnPut[])(char *, size_t) = {fnd_put_0, fnd_put_1, fnd_put_2, fnd_put_3};
static void (*const s_apfnTake[])(const char *) = {fnd_take_0, fnd_take_1, fnd_take_2, fnd_take_3};

void NUV_UPL_OBJ_keep_line_memory(NUV_UPL_OBJ_gen_obj_data_t *pgen, const char *pszName, int iKeepsRelation)
{
    size_t iKept = 0;
    while (iKept < s_vKept.size() && s_vKept[iKept].pgen != pgen) iKept++;
    if (iKept == s_vKept.size()) {
        s_vKept.push_back(fnd_kept_t());
        s_vKept[iKept].pgen = pgen;
        s_vKept[iKept].iKeepsRelation = iKeepsRelation;
        /* what the batch before handed on is taken as the record is set up */
        if (iKept < sizeof s_apfnPut / sizeof s_apfnPut[0]) {
            s_vKept[iKept].sHeld = std::string("FINDER ") + pszName;
            NUV_UPL_line_memory_handed(s_vKept[iKept].sHeld.c_str(), s_apfnPut[iKept], s_apfnTake[iKept]);
        }
    }
    /* set up during a line (at its first use): kept from now on, as it stands */
    s_vKept[iKept].iThisRun = 1;
    s_vKept[iKept].genAtLineStart = *pgen;
    NUV_UPL_line_memory_hooks(fnd_line_save, fnd_line_restore, NULL);
}

void NUV_UPL_OBJ_line_memory_new_run(void)
{
    for (fnd_kept_t &k : s_vKept) k.iThisRun = 0;
}

/* A search value of the line into the record, as fnd_take_value; a value given is marked as the
 * line's, which an empty cell of a later line then takes. */
static int fnd_take_search_value(NUV_UPL_OBJ_gen_obj_data_t *pgen, char *pszDest, size_t iSize, int iFieldNo,
                                 const char *pszWhat, int iFrom)
{
    if (fnd_value(iFieldNo)[0] != '\0') pgen->iLineValues |= iFrom;
    return fnd_take_value(pszDest, iSize, iFieldNo, pszWhat);
}

/* The record's type set to a default of the side: no line's value is taken any more. */
static void fnd_default_type(NUV_UPL_OBJ_gen_obj_data_t *pgen, const char *pszType)
{
    NUV_STR_copy(pgen->szType, pszType);
    pgen->iLineValues &= ~NUV_UPL_OBJ_FROM_TYPE;
}

/* Makes the record's list the one object given. */
static void fnd_set_single(NUV_UPL_OBJ_gen_obj_data_t *pgen, tag_t tObject)
{
    NUV_FREE(pgen->ptObjects);
    pgen->ptObjects = (tag_t *)NUV_HEAP_alloc(sizeof(tag_t));
    pgen->ptObjects[0] = tObject;
    pgen->iObjectCount = 1;
    pgen->iCurrentIndex = 0;
    pgen->tObject = tObject;
    pgen->szObjectType[0] = '\0';
    pgen->szObjectName[0] = '\0';
}

void NUV_UPL_OBJ_find_gen_obj_fields(NUV_UPL_OBJ_gen_obj_data_t *pgen, const char *pszWord)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_find_gen_obj_fields");
    NUV_UPL_item_fields_data_t *pifd = &pgen->ifdItemFieldsData;
    const int iParent = strcmp(pszWord, "PARENT") == 0;
    NUV_STR_copy(pifd->osItemStatus.szLabel, pszWord);
    NUV_STR_copy(pifd->osRevStatus.szLabel, pszWord);

    int iCount = -1;
    int *piFields = NULL;
    NUV_UPL_find_fields(NULL, iParent ? "ItemID,ParentID" : "ChildID", NULL, &iCount, &piFields);
    if (iCount > 0) {
        pgen->iItemIDField = piFields[0];
        pifd->coOptions.iItemField = piFields[0];
    }
    NUV_UPL_find_fields(NULL, NULL, iParent ? "KEY,PARENT" : "KEY,CHILD", &iCount, &piFields);
    if (iCount > 0) {
        pifd->coOptions.iKeyFieldsCount = iCount;
        pifd->coOptions.piKeyFields = piFields;
        pifd->iKeyFieldsCount = iCount;
        pifd->piKeyFields = piFields;
    } else {
        NUV_FREE(piFields);
    }
    pgen->iParentChildFieldsCount = -1;
    NUV_UPL_find_fields(NULL, NULL, pszWord, &pgen->iParentChildFieldsCount, &pgen->piParentChildFields);
    if (pgen->iParentChildFieldsCount < 0) pgen->iParentChildFieldsCount = 0;
}

/* ------------------------------------------------------------------------------------------------
 * Kinds and iteration
 * ------------------------------------------------------------------------------------------------ */
int NUV_UPL_REL_object_kind(tag_t tObject)
{
    static const char *const s_apszKinds[] = {"Item", "ItemRevision", "Dataset", "Form", "Folder"};
    if (tObject == NULLTAG) return NUV_UPL_OT_OTHER;
    for (int i = 0; i < 5; i++) {
        if (NUV_UPL_is_descended_from(tObject, s_apszKinds[i])) return i + 1;
    }
    return NUV_UPL_OT_OTHER;
}

void NUV_UPL_REL_set_object_type_enum(NUV_UPL_OBJ_gen_obj_data_t *pgen)
{
    pgen->otObjectType = NUV_UPL_REL_object_kind(pgen->tObject);
}

int NUV_UPL_OBJ_get_next_object(NUV_UPL_OBJ_gen_obj_data_t *pgen)
{
    pgen->iCurrentIndex++;
    int iResult = 0;
    if (pgen->iCurrentIndex < 0 || pgen->iCurrentIndex >= pgen->iObjectCount || pgen->ptObjects == NULL) {
        pgen->tObject = NULLTAG;
        NUV_UPL_init_object_data(&pgen->odObjectData);
        pgen->odObjectData.tTag = NULLTAG;
    } else {
        pgen->tObject = pgen->ptObjects[pgen->iCurrentIndex];
        NUV_UPL_init_object_data(&pgen->odObjectData);
        pgen->odObjectData.tTag = pgen->tObject;
        iResult = NUV_UPL_get_object_data(&pgen->odObjectData, pgen->iBuildLine);
        NUV_STR_copy(pgen->szObjectType, pgen->odObjectData.szType);
        NUV_STR_copy(pgen->szObjectName, pgen->odObjectData.szName);
        NUV_STR_copy(pgen->szObjectItemID, pgen->odObjectData.szItemID);
        NUV_STR_copy(pgen->szObjectRevID, pgen->odObjectData.szRevID);
    }
    NUV_UPL_REL_set_object_type_enum(pgen);
    return iResult;
}

int NUV_UPL_OBJ_get_first_object(NUV_UPL_OBJ_gen_obj_data_t *pgen)
{
    pgen->iCurrentIndex = -1;
    NUV_UPL_OBJ_get_next_object(pgen);
    return 0;
}

int NUV_UPL_OBJ_get_object_by_index(NUV_UPL_OBJ_gen_obj_data_t *pgen, int iIndex)
{
    /* An index below 0 names no object: the record goes past its end. */
    pgen->iCurrentIndex = iIndex < 0 ? pgen->iObjectCount : iIndex - 1;
    if (iIndex < 0 && pgen->iCurrentIndex < 0) pgen->iCurrentIndex = 0;
    NUV_UPL_OBJ_get_next_object(pgen);
    return 0;
}

/* ------------------------------------------------------------------------------------------------
 * Item lookups
 * ------------------------------------------------------------------------------------------------ */
static void fnd_write_item_words(const NUV_UPL_item_data_t *pid, const char *pszItemLabel, const char *pszRevLabel,
                                 int iSameItem, int iSameRev)
{
    char szText[2 * NUV_UPL_ID_SIZE + 16];
    if (pid->ItemTag == NULLTAG) {
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pid->ItemID, NUV_UPL_STORE_NEW);
        NUV_STR_format(szText, "%s%sITEM NOT FOUND", pszItemLabel, pszItemLabel[0] ? " " : "");
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, szText, NUV_UPL_STORE_NEW);
        return;
    }
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pid->ItemType, NUV_UPL_STORE_NEW);
    if (iSameItem)
        NUV_STR_format(szText, "SAME %s%sITEM", pszItemLabel, pszItemLabel[0] ? " " : "");
    else
        NUV_STR_format(szText, "%s%sITEM FOUND", pszItemLabel, pszItemLabel[0] ? " " : "");
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, szText, NUV_UPL_STORE_NEW);
    if (pid->RevID[0] == '\0' && pid->RevTag == NULLTAG) {
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pid->ItemID, NUV_UPL_STORE_NEW);
        return;
    }
    NUV_STR_format(szText, "%s / %s", pid->ItemID, pid->RevID);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, szText, NUV_UPL_STORE_NEW);
    if (pid->RevTag == NULLTAG)
        NUV_STR_format(szText, "%s%sREV NOT FOUND", pszRevLabel, pszRevLabel[0] ? " " : "");
    else if (iSameRev)
        NUV_STR_format(szText, "SAME %s%sREV", pszRevLabel, pszRevLabel[0] ? " " : "");
    else
        NUV_STR_format(szText, "%s%sREV FOUND", pszRevLabel, pszRevLabel[0] ? " " : "");
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, szText, NUV_UPL_STORE_NEW);
}

int NUV_UPL_OBJ_find_item_rev_inc_keys(NUV_UPL_item_fields_data_t *pifd)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_find_item_rev_inc_keys");
    NUV_UPL_item_data_t *pid = pifd->pidItemData;
    int iResult = 0;
    if (!NUV_UPL_ITEMS_is_same_item_and_rev(pifd)) {
        iResult = NUV_UPL_get_existing_item_data_inc_keys(pifd);
    }
    NUV_UPL_store_field_value(pifd->coOptions.iItemField);
    NUV_UPL_store_field_value(pifd->coOptions.iRevField);
    fnd_write_item_words(pid, pifd->osItemStatus.szLabel, pifd->osRevStatus.szLabel, pifd->iSameItem, pifd->iSameRev);
    return iResult;
}

int NUV_UPL_OBJ_find_item_rev(NUV_UPL_item_data_t *pid, int iItemIDField, int iRevIDField, char *pszStatus,
                              int iBuildLine)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_find_item_rev");
    if (iItemIDField <= 0 || gaszFields[iItemIDField][0] == '\0') return 0;
    const char *pszRevID = iRevIDField > 0 ? gaszFields[iRevIDField] : "";
    if (strlen(gaszFields[iItemIDField]) >= sizeof(pid->ItemID) || strlen(pszRevID) >= sizeof(pid->RevID)) {
        NUV_STR_format(gszMsg, "Item id '%.40s...' or its revision id is longer than %d characters!",
                       gaszFields[iItemIDField], (int)sizeof(pid->ItemID) - 1);
        NUV_UPL_store_error(gszMsg);
        if (pszStatus != NULL) NUV_STR_format(pszStatus, NUV_UPL_STATUS_TEXT_SIZE, "ITEM NOT FOUND");
        return -1;
    }
    NUV_STR_copy(pid->ItemID, gaszFields[iItemIDField]);
    NUV_STR_copy(pid->RevID, pszRevID);
    pid->ItemTag = NULLTAG;
    pid->RevTag = NULLTAG;
    const int iResult = NUV_UPL_get_existing_item_data(pid, NULL, NULL);
    if (pszStatus != NULL) {
        NUV_STR_format(pszStatus, NUV_UPL_STATUS_TEXT_SIZE, "%s",
                       pid->ItemTag == NULLTAG  ? "ITEM NOT FOUND"
                       : pid->RevTag != NULLTAG ? "REV FOUND"
                       : pid->RevID[0] != '\0'  ? "REV NOT FOUND"
                                                : "ITEM FOUND");
    }
    if (iBuildLine) fnd_write_item_words(pid, "", "", 0, 0);
    return iResult;
}

/* ------------------------------------------------------------------------------------------------
 * Database search
 * ------------------------------------------------------------------------------------------------ */
int NUV_UPL_OBJ_find_dsk_objects(const char *pszType, const char *pszName, const char *pszOwner, const char *pszGroup,
                                 int *piCount, tag_t **pptObjects)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_find_dsk_objects");
    *piCount = 0;
    *pptObjects = NULL;
    DSK_search_criteria_t criteria;
    NUV_HDK_CALL(DSK_clear_search_criteria(&criteria));
    NUV_STR_copy(criteria.type, pszType);
    NUV_STR_copy(criteria.name, pszName);

    if (pszOwner != NULL && pszOwner[0] != '\0') {
        tag_t tUser = NULLTAG;
        const int iResult = NUV_ORG_find_user(pszOwner, &tUser);
        if (iResult != 0 || tUser == NULLTAG) {
            NUV_STR_format(gszMsg, "Invalid owning user name '%s'! ", pszOwner);
            NUV_UPL_store_error(gszMsg);
            NUV_UPL_STORE_HDK_ERRORS(iResult != 0 ? iResult : NUV_UPL_USER_NOT_FOUND, "Invalid user name!");
        } else {
            criteria.owner = tUser;
        }
    }
    if (pszGroup != NULL && pszGroup[0] != '\0') {
        tag_t tGroup = NULLTAG;
        const int iResult = NUV_HDK_CALL(ORG_find_group(pszGroup, &tGroup));
        if (iResult != 0 || tGroup == NULLTAG) {
            NUV_STR_format(gszMsg, "Invalid owning group name '%s'! ", pszGroup);
            NUV_UPL_store_error(gszMsg);
            NUV_UPL_STORE_HDK_ERRORS(iResult != 0 ? iResult : NUV_UPL_GROUP_NOT_FOUND, "Invalid group name!");
        } else {
            criteria.group = tGroup;
        }
    }

    const int iResult = NUV_HDK_CALL(DSK_search(criteria, piCount, pptObjects));
    if (iResult != 0) {
        NUV_UPL_STORE_HDK_ERRORS(iResult, "DSK_search failed!");
        return iResult;
    }
    /* Every version of a dataset is found: keep each dataset once, as its version 0. */
    if (*piCount > 0 && NUV_UPL_is_descended_from((*pptObjects)[0], "Dataset")) {
        int iUnique = 0;
        tag_t *ptUnique = NULL;
        for (int i = 0; i < *piCount; i++) {
            tag_t tDataset = NULLTAG;
            if (NUV_HDK_CALL(PKG_ask_dataset_at((*pptObjects)[i], 0, &tDataset)) == 0 && tDataset != NULLTAG)
                NUV_LST_add_unique_tag(&tDataset, 1, &ptUnique, &iUnique);
        }
        if (iUnique > 0 && iUnique < *piCount) {
            NUV_FREE(*pptObjects);
            *pptObjects = ptUnique;
            *piCount = iUnique;
        } else {
            NUV_FREE(ptUnique);
        }
    }
    return retcode;
}

/* ------------------------------------------------------------------------------------------------
 * General search
 * ------------------------------------------------------------------------------------------------ */
static int fnd_type_and_name(NUV_UPL_OBJ_gen_obj_data_t *pgen, tag_t tFound)
{
    if (tFound != NULLTAG) pgen->tOwningObject = tFound;
    if (pgen->iBuildLine) {
        char szNote[NUV_UPL_REL_NAME_SIZE + 16];
        NUV_STR_format(szNote, "PARENT REL = %s", pgen->szOwningRelationType);
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, szNote, NUV_UPL_STORE_APPEND);
        NUV_UPL_write_line();
        (*gpiOutputIndent)++;
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pgen->szType, NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pgen->szName, NUV_UPL_STORE_NEW);
    }
    NUV_FREE(pgen->ptObjects);
    pgen->iObjectCount = 0;
    int iResult;
    if (pgen->tOwningObject != NULLTAG && pgen->otParentType == NUV_UPL_OT_FOLDER) {
        iResult = NUV_REL_find_folder_contents(pgen->tOwningObject, NULLTAG, pgen->szType, pgen->szName, "", "",
                                               &pgen->iObjectCount, &pgen->ptObjects);
    } else if (pgen->tOwningObject != NULLTAG) {
        iResult = NUV_REL_find_relations(pgen->tOwningObject, pgen->szOwningRelationType, pgen->tOwningRelationType,
                                         pgen->szType, pgen->szName, "", "", &pgen->iObjectCount, &pgen->ptObjects);
    } else {
        iResult = NUV_UPL_OBJ_find_dsk_objects(pgen->szType, pgen->szName, pgen->szOwner, pgen->szGroup,
                                               &pgen->iObjectCount, &pgen->ptObjects);
    }
    if (pgen->iObjectCount > 0) NUV_UPL_OBJ_get_first_object(pgen);
    return iResult;
}

static int fnd_cc_and_sc(NUV_UPL_OBJ_gen_obj_data_t *pgen)
{
    int iResult = NUV_UPL_CC_find_cc_and_sc(&pgen->ccData, 0);
    const NUV_UPL_CC_cc_data_t *pcc = &pgen->ccData;
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pcc->pszCCType != NULL ? pcc->pszCCType : "", NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pcc->pszCCName != NULL ? pcc->pszCCName : "", NUV_UPL_STORE_NEW);
    if (pgen->tOwningObject == NULLTAG) pgen->tOwningObject = pcc->tCC;
    if (pcc->tCC == NULLTAG) {
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "CC NOT FOUND", NUV_UPL_STORE_APPEND);
        return iResult != 0 ? iResult : -1;
    }
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "CC FOUND", NUV_UPL_STORE_APPEND);
    NUV_UPL_write_line();
    (*gpiOutputIndent)++;
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pcc->scData.pszSCType != NULL ? pcc->scData.pszSCType : "",
                               NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pcc->scData.pszSCName != NULL ? pcc->scData.pszSCName : "",
                               NUV_UPL_STORE_NEW);
    if (pcc->scData.tSC == NULLTAG) {
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "SC NOT FOUND", NUV_UPL_STORE_APPEND);
        return iResult;
    }
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "SC FOUND", NUV_UPL_STORE_APPEND);
    fnd_set_single(pgen, pcc->scData.tSC);
    return iResult;
}

int NUV_UPL_OBJ_find_general_objects(NUV_UPL_OBJ_gen_obj_data_t *pgen)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_find_general_objects");
    /* 1. Key columns alone. */
    if (pgen->piParentChildFields != NULL && pgen->iParentChildFieldsCount > 0) {
        NUV_FREE(pgen->ptObjects);
        pgen->iObjectCount = 0;
        const int iResult =
            NUV_UPL_OBJ_find_objects_for_fields(pgen->iParentChildFieldsCount, pgen->piParentChildFields,
                                                &pgen->iObjectCount, &pgen->ptObjects, pgen->iBuildLine);
        if (iResult != 0) {
            /* a search the platform failed is no object not found: its error is the line's */
            if (iResult > 0) NUV_UPL_STORE_HDK_ERRORS(iResult, "Key column search failed!");
            return iResult;
        }
        if (pgen->iObjectCount > 0) NUV_UPL_OBJ_get_first_object(pgen);
        return 0;
    }
    /* 2. No search column. */
    if (pgen->iItemIDField == 0 && pgen->iTypeField == 0 && pgen->iNameField == 0 && pgen->iCCNameField == 0 &&
        pgen->iSCNameField == 0)
        return -2;

    /* 3. Search values: an empty cell keeps the default or an earlier line's value. */
    if (fnd_take_search_value(pgen, pgen->szType, sizeof(pgen->szType), pgen->iTypeField, "Object type",
                              NUV_UPL_OBJ_FROM_TYPE) != 0 ||
        fnd_take_search_value(pgen, pgen->szName, sizeof(pgen->szName), pgen->iNameField, "Object name",
                              NUV_UPL_OBJ_FROM_NAME) != 0 ||
        fnd_take_search_value(pgen, pgen->szOwner, sizeof(pgen->szOwner), pgen->iOwnerField, "Owning user",
                              NUV_UPL_OBJ_FROM_OWNER) != 0 ||
        fnd_take_search_value(pgen, pgen->szGroup, sizeof(pgen->szGroup), pgen->iGroupField, "Owning group",
                              NUV_UPL_OBJ_FROM_GROUP) != 0)
        return -1;

    /* 4. Item and revision by id. */
    tag_t tFound = NULLTAG;
    if (pgen->iItemIDField > 0 && gaszFields[pgen->iItemIDField][0] != '\0') {
        NUV_UPL_item_fields_data_t *pifd = &pgen->ifdItemFieldsData;
        pifd->coOptions.iItemField = pgen->iItemIDField;
        pifd->coOptions.iRevField = pgen->iRevIDField;
        if (fnd_take_value(pgen->idItemData.ItemID, sizeof(pgen->idItemData.ItemID), pgen->iItemIDField, "Item id") !=
            0)
            return -1;
        pgen->idItemData.RevID[0] = '\0';
        if (fnd_take_value(pgen->idItemData.RevID, sizeof(pgen->idItemData.RevID), pgen->iRevIDField, "Revision id") !=
            0)
            return -1;
        if (NUV_UPL_OBJ_find_item_rev_inc_keys(pifd) != 0) return -1;
        tFound = pgen->idItemData.RevTag != NULLTAG ? pgen->idItemData.RevTag : pgen->idItemData.ItemTag;
        if (pgen->otSearchType == NUV_UPL_OT_REV && pgen->idItemData.RevTag == NULLTAG) {
            NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "NO REV FOUND", NUV_UPL_STORE_APPEND);
            return -1;
        }
        if (pgen->otSearchType == NUV_UPL_OT_ITEM && pgen->idItemData.ItemTag == NULLTAG) {
            NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "NO ITEM FOUND", NUV_UPL_STORE_APPEND);
            return -1;
        }
    }

    /* 5. Collaboration context with one of its structure contexts. */
    if (pgen->iCCNameField > 0 && pgen->iSCNameField > 0 && gaszFields[pgen->iCCNameField][0] != '\0' &&
        gaszFields[pgen->iSCNameField][0] != '\0')
        return fnd_cc_and_sc(pgen);

    /* 6 and 7. Type and name, below the owner or in the database. */
    int iNameColumn = pgen->iNameField;
    if (pgen->iSCNameField > 0 && gaszFields[pgen->iSCNameField][0] != '\0')
        iNameColumn = pgen->iSCNameField;
    else if (pgen->iCCNameField > 0 && gaszFields[pgen->iCCNameField][0] != '\0')
        iNameColumn = pgen->iCCNameField;
    int iResult = 0;
    if (pgen->szType[0] != '\0' && iNameColumn > 0) {
        if (pgen->szName[0] == '\0') {
            NUV_STR_format(pgen->szStatus, "NO NAME DEFINED");
            return -1;
        }
        iResult = fnd_type_and_name(pgen, tFound);
    } else if (tFound != NULLTAG) {
        /* 8. The item or revision alone. */
        fnd_set_single(pgen, tFound);
    }
    /* 9. */
    NUV_UPL_REL_set_object_type_enum(pgen);
    return iResult;
}

/* ------------------------------------------------------------------------------------------------
 * Parents and children of a line
 * ------------------------------------------------------------------------------------------------ */
/* A side whose kind is Item looks for the item itself: no revision column, no latest revision. */
typedef struct fnd_item_side_s {
    int iSaved;
    int iUpdateLatestRev;
    tag_t tItemRevRule;
} fnd_item_side_t;

static void fnd_item_side_begin(NUV_UPL_OBJ_gen_obj_data_t *pgen, const char *pszNote, fnd_item_side_t *psSave)
{
    psSave->iSaved = 0;
    if (pgen->otSearchType != NUV_UPL_OT_ITEM) return;
    pgen->iRevIDField = 0;
    psSave->iSaved = 1;
    psSave->iUpdateLatestRev = giUpdateLatestRev;
    psSave->tItemRevRule = gtItemRevRule;
    giUpdateLatestRev = 0;
    gtItemRevRule = NULLTAG;
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, pszNote, NUV_UPL_STORE_NEW);
}

static void fnd_item_side_end(const fnd_item_side_t *psSave)
{
    if (!psSave->iSaved) return;
    giUpdateLatestRev = psSave->iUpdateLatestRev;
    gtItemRevRule = psSave->tItemRevRule;
}

int NUV_UPL_OBJ_find_primary_objects(NUV_UPL_OBJ_gen_obj_data_t *pgen)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_find_primary_objects");
    if (pgen->iBuildLine == 1) NUV_UPL_clear_line();
    pgen->iItemIDField = item_pos.ID;
    pgen->iRevIDField = rev_pos.ID;
    pgen->iTypeField = rel_pos.ParentType;
    pgen->iNameField = rel_pos.ParentName;
    pgen->iOwnerField = rel_pos.ParentOwner;
    pgen->iGroupField = rel_pos.ParentGroup;
    pgen->otSearchType = rel_pos.otParentType;
    fnd_item_side_t sSave = {0, 0, NULLTAG};
    fnd_item_side_begin(pgen, "PARENT IS ITEM", &sSave);
    if (pgen->szType[0] == '\0' && gpszRelParentDskType != NULL && gpszRelParentDskType[0] != '\0')
        NUV_STR_copy(pgen->szType, gpszRelParentDskType);
    int iResult = NUV_UPL_REL_get_field_relation(rel_pos.ParentRelation, gpszParentRelationName, gtParentRelType,
                                                 pgen->szOwningRelationType, &pgen->tOwningRelationType);
    if (iResult == 0) {
        if (pgen->iObjectCount != 0) NUV_UPL_OBJ_free_objects(pgen);
        iResult = NUV_UPL_OBJ_find_general_objects(pgen);
    }
    fnd_item_side_end(&sSave);
    return iResult;
}

int NUV_UPL_OBJ_find_secondary_objects(NUV_UPL_OBJ_gen_obj_data_t *pgen)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_find_secondary_objects");
    if (pgen->iBuildLine == 1) NUV_UPL_clear_line();
    if (pgen->iItemIDField == 0) pgen->iItemIDField = fld_pos.ChildID;
    if (pgen->iRevIDField == 0) pgen->iRevIDField = fld_pos.ChildRev;
    if (pgen->iTypeField == 0) pgen->iTypeField = rel_pos.ChildType;
    if (pgen->iNameField == 0) pgen->iNameField = rel_pos.ChildName;
    pgen->iOwnerField = rel_pos.ChildOwner;
    pgen->iGroupField = rel_pos.ChildGroup;
    pgen->otSearchType = rel_pos.otChildType;
    fnd_item_side_t sSave = {0, 0, NULLTAG};
    fnd_item_side_begin(pgen, "CHILD IS ITEM", &sSave);
    if (pgen->szType[0] == '\0' && gpszRelChildDskType != NULL && gpszRelChildDskType[0] != '\0')
        NUV_STR_copy(pgen->szType, gpszRelChildDskType);

    const int iCCType = NUV_UPL_REL_column("CCType"), iSCType = NUV_UPL_REL_column("SCType");
    const int iDsetType = NUV_UPL_REL_column("DsetType"), iFormType = NUV_UPL_REL_column("FormType");
    if (iCCType > 0)
        pgen->iTypeField = iCCType;
    else if (iSCType > 0)
        pgen->iTypeField = iSCType;
    if (iDsetType > 0) pgen->iTypeField = iDsetType;
    if (iFormType > 0) pgen->iTypeField = iFormType;

    const int iDsetName = NUV_UPL_REL_column("DsetName"), iFormName = NUV_UPL_REL_column("FormName");
    const int iSCName = NUV_UPL_REL_column("SCName"), iCCName = NUV_UPL_REL_column("CCName");
    if (iDsetName > 0) {
        pgen->iNameField = iDsetName;
        if (gpszDatasetType != NULL && gpszDatasetType[0] != '\0') fnd_default_type(pgen, gpszDatasetType);
    }
    if (iFormName > 0) {
        pgen->iNameField = iFormName;
        if (gpszFormType != NULL && gpszFormType[0] != '\0') fnd_default_type(pgen, gpszFormType);
    }
    if (iSCName > 0) {
        pgen->iSCNameField = iSCName;
        if (gpszSCDefaultType != NULL && gpszSCDefaultType[0] != '\0') fnd_default_type(pgen, gpszSCDefaultType);
    }
    if (iCCName > 0) {
        pgen->iNameField = iCCName;
        pgen->iCCNameField = iCCName;
        if (gpszCCDefaultType != NULL && gpszCCDefaultType[0] != '\0') fnd_default_type(pgen, gpszCCDefaultType);
    }

    int iResult = 0;
    if (pgen->szOwningRelationType[0] == '\0')
        iResult = NUV_UPL_REL_get_field_relation(rel_pos.ChildRelation, gpszChildRelationName, gtChildRelType,
                                                 pgen->szOwningRelationType, &pgen->tOwningRelationType);
    if (iResult == 0) iResult = NUV_UPL_OBJ_find_general_objects(pgen);
    fnd_item_side_end(&sSave);
    return iResult;
}

/* The object of a PUID column, with the class check of its class column. */
static int fnd_object_by_puid(NUV_UPL_OBJ_gen_obj_data_t *pgen, int iPUIDField, int iClassField, int iParent)
{
    const char *pszPUID = fnd_value(iPUIDField);
    const char *pszSide = iParent ? "Parent" : "Child";
    char szText[NUV_UPL_LINE_MSG_SIZE];
    if (pgen->iBuildLine == 1) NUV_UPL_clear_line();
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pszPUID, NUV_UPL_STORE_NEW);
    if (iParent) NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "???", NUV_UPL_STORE_NEW);

    tag_t tObject = NULLTAG;
    char *pszClass = NULL;
    const int iResult = NUV_RUX_get_object_from_puid(pszPUID, &tObject, &pszClass);
    NUV_STR_copy(szText, iParent ? "Failed to get object from parent PUID!" : "Failed to get object from child PUID!");
    if (iResult != 0) {
        NUV_UPL_STORE_HDK_ERRORS(iResult, szText);
        NUV_FREE(pszClass);
        return -1;
    }
    if (tObject == NULLTAG) {
        NUV_UPL_store_error(szText);
        NUV_FREE(pszClass);
        return -1;
    }

    int iWrongClass = 0;
    const char *pszWanted = fnd_value(iClassField);
    if (pszWanted[0] != '\0') {
        const char *pszDots = strstr(pszWanted, "...");
        if (pszDots != NULL) {
            char szBase[NUV_UPL_OBJ_SEARCH_SIZE];
            NUV_STR_format(szBase, "%.*s", (int)(pszDots - pszWanted), pszWanted);
            if (!NUV_RUX_is_descended_from(tObject, szBase)) {
                iWrongClass = 1;
                NUV_STR_format(szText, "%s's class is not descended from '%s'", pszSide, szBase);
            }
        } else if (pszClass == NULL || strcmp(pszClass, pszWanted) != 0) {
            iWrongClass = 1;
            NUV_STR_format(szText, "%s is not of class '%s'", pszSide, pszWanted);
        }
        if (iWrongClass) {
            NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "Wrong class", NUV_UPL_STORE_APPEND);
            NUV_UPL_store_error(szText);
        }
    }
    char szName[NUV_UPL_OBJ_TEXT_SIZE] = "", szType[NUV_UPL_OBJ_TEXT_SIZE] = "";
    DSK_ask_name(tObject, szName);
    DSK_ask_object_type(tObject, szType);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, szName, NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, szType, NUV_UPL_STORE_NEW);
    NUV_STR_format(szText, "%s (%s)", pszClass != NULL ? pszClass : "", pszPUID);
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, szText, NUV_UPL_STORE_APPEND);
    NUV_FREE(pszClass);
    if (iWrongClass) return -1;

    fnd_set_single(pgen, tObject);
    if (iParent) NUV_UPL_REL_set_object_type_enum(pgen);
    return 0;
}

int NUV_UPL_OBJ_find_primary_object_by_puid(NUV_UPL_OBJ_gen_obj_data_t *pgen)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_find_primary_object_by_puid");
    return fnd_object_by_puid(pgen, rel_pos.ParentPUID, rel_pos.ParentClass, 1);
}

int NUV_UPL_OBJ_find_secondary_object_by_puid(NUV_UPL_OBJ_gen_obj_data_t *pgen)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_find_secondary_object_by_puid");
    return fnd_object_by_puid(pgen, rel_pos.ChildPUID, rel_pos.ChildClass, 0);
}
