// The RUX-object upload, second half: the values of a line's objects set (nested .CLASS objects,
// .FIND references, .PROP and system columns), the objects created or updated, each class of the
// header found, made or updated under its parents, and the module's processing of one data line.
#include "upload_rux_objects.h"

#include <stdlib.h>
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_create_check.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_object_propagation.h"
#include "nuv_upl_property_values.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_summary.h"
#include "upload_folders.h"
#include "upload_rux_objects_internal.h"

#define RUX_MAX_NESTING    32   /* nested .CLASS objects below the main object */
#define RUX_NAME_SIZE      1024 /* the name text of a line's object             */

static NUV_UPL_RUX_class_data_t ruxClassData;
static int giRuxHaveClassData = 0;
static NUV_UPL_OBJ_gen_obj_data_t genRuxParents;
static int giRuxFirstLine = 1;
static tag_t gtWorkspaceClass = NULLTAG;

// Builds the lists of every class that the header's colon columns name, so that an attribute that
// a class lacks ends the run at the first line, before any object is searched or touched. Type
// codes that name no class (PARENT, sub-types of business objects, "*") are left to their users.
static void check_header_classes(void)
{
    for (int i = 0; i < gplColonFieldsList.count; i++) {
        const NUV_UPL_colon_field_t *pcf = rux_field_at(&gplColonFieldsList, i);
        NUV_LST_named_list_t *pnl = NULL;
        NUV_LST_NAMED_get(&gplClassKeyFieldsLists, pcf->obj_type_code, &pnl);
        logical lExists = false;
        if (pnl != NULL || RUX_does_class_exist(pcf->obj_type_code, &lExists) != 0 || !lExists) continue;
        NUV_UPL_RUX_class_data_t rcd;
        memset(&rcd, 0, sizeof(rcd));
        NUV_UPL_RUX_init_rux_class_data(&rcd);
        rux_set_up_class(&rcd, (char *)pcf->obj_type_code);
        NUV_UPL_RUX_get_class_field_lists(&rcd);
    }
}

/* ---- option lists ---- */

static NUV_LST_string_list_t gslCreate, gslCreateAlways, gslUpdate;
static int giRuxListsMade = 0;

/* The classes met in the run: the notes on a class's options are said once, at its first line. */
typedef struct rux_memory_s {
    NUV_LST_string_list_t gslClassesMet;
    int iClassesMetAtLineStart;
} rux_memory_t;
static rux_memory_t grmRuxMemory;

static int in_list(const NUV_LST_string_list_t *psl, const char *pszClass)
{
    return NUV_LST_string_search(psl, pszClass) > 0;
}

// The notes that a class's first line says of its options (CREATE RUX OBJECTS ALWAYS).
static void say_class_notes(const char *pszClass)
{
    if (!in_list(&gslCreateAlways, pszClass)) return;
    if (!in_list(&gslCreate, pszClass)) {
        NUV_STR_format(gszMsg, "NOTE: %s reset to ON, since %s is ON, for class '%s'\n", "CREATE RUX OBJECTS",
                       "CREATE RUX OBJECTS ALWAYS", pszClass);
        write_msg();
    }
    NUV_STR_format(gszMsg, "NOTE: Not looking for existing objects, since %s is ON, for class '%s'\n\n",
                   "CREATE RUX OBJECTS ALWAYS", pszClass);
    write_msg();
}

static void rux_line_save(void)
{
    grmRuxMemory.iClassesMetAtLineStart = grmRuxMemory.gslClassesMet.count;
}

/* The notes are said of the class, not of what the line did: an undone line that met a class first
 * keeps them, said again in place of the output that went with the line, before its failure row;
 * the class stays met, so that no later line says them twice. */
static void rux_line_undone(void)
{
    /* the object the line made went back with it: the next line has nothing of it to unload */
    ruxClassData.ruxRuxObjectData.tObject = NULLTAG;
    ruxClassData.bodBOData.citdCreateObjectData.ciodObjectData.tNewObject = NULLTAG;
    const NUV_LST_string_list_t *psl = &grmRuxMemory.gslClassesMet;
    for (int i = grmRuxMemory.iClassesMetAtLineStart; i < psl->count; i++) say_class_notes(psl->list[i]);
}

static void make_option_list(const char *pszText, NUV_LST_string_list_t *psl)
{
    NUV_LST_string_init(psl);
    if (pszText == NULL || strcmp(pszText, "OFF") == 0) return;
    int iCount = 0;
    char **ppsz = NULL;
    NUV_split_string(pszText, ",", &iCount, &ppsz);
    for (int i = 0; i < iCount; i++) {
        NUV_LST_string_add(psl, ppsz[i]);
        NUV_FREE(ppsz[i]);
    }
    NUV_FREE(ppsz);
}

/* ---- setting values ---- */

static int set_attach_words(int iResult, const char *pszAttr)
{
    char szMsg[NUV_UPL_COL_SIZE];
    if (iResult == 0) {
        // the word and its note tell one change: a refused line that undoes it drops both
        rux_set_change("ATTACHED");
        NUV_UPL_store_change_fmt(NUV_UPL_COL_NOTES, NUV_UPL_STORE_APPEND, "Parent attr '%s'", pszAttr);
    } else {
        rux_set_status("ATTACH FAILED");
        NUV_STR_format(szMsg, "ATTACH to Parent attr '%s' FAILED", pszAttr);
        NUV_UPL_store_hdk_errors(iResult, szMsg, __FILE__, __LINE__);
    }
    return iResult;
}

static int open_on_path(const NUV_UPL_RUX_class_data_t *p, const char *pszClass, int *piDepth)
{
    *piDepth = 0;
    for (const NUV_UPL_RUX_class_data_t *q = p; q != NULL; q = q->pruxEnclosing) {
        (*piDepth)++;
        if (q->pszClassName != NULL && strcmp(q->pszClassName, pszClass) == 0) return 1;
    }
    return 0;
}

// A nested object of a .CLASS column: its class procedure runs one level deeper, then this
// object's attribute references it (unless the attribute's existing references were used).
static int set_nested(NUV_UPL_RUX_class_data_t *p, const NUV_UPL_colon_field_t *pcf, NUV_RUX_attr_data_t *pad)
{
    char szMsg[NUV_UPL_COL_SIZE];
    char *pszNestedClass = gaszFields[pcf->iFieldNo];
    int iDepth = 0;
    if (open_on_path(p, pszNestedClass, &iDepth)) {
        NUV_STR_format(szMsg, ".CLASS '%s' is already open on this line's nesting path!", pszNestedClass);
        rux_row_error(".CLASS CYCLE", szMsg);
        return 1;
    }
    if (iDepth > RUX_MAX_NESTING) {
        NUV_STR_format(szMsg, ".CLASS '%s' nests deeper than %d objects!", pszNestedClass, RUX_MAX_NESTING);
        rux_row_error(".CLASS TOO DEEP", szMsg);
        return 1;
    }
    logical lExists = false;
    if (NUV_HDK_CALL(RUX_does_class_exist(pszNestedClass, &lExists)) != 0 || !lExists) {
        NUV_STR_format(szMsg, ".CLASS value '%s' names no class!", pszNestedClass);
        rux_row_error(".CLASS NOT FOUND", szMsg);
        return 1;
    }
    NUV_UPL_RUX_class_data_t nested;
    memset(&nested, 0, sizeof(nested));
    NUV_UPL_RUX_init_rux_class_data(&nested);
    nested.iObjectLevel = p->iObjectLevel + 1;
    rux_set_up_class(&nested, pszNestedClass);
    nested.tCurrentParent = p->ruxRuxObjectData.tObject;
    nested.pruxEnclosing = p;
    NUV_UPL_set_output_line(nested.iObjectLevel);
    *gpiOutputIndent = nested.iObjectLevel;
    NUV_UPL_clear_line();
    int iUsedExisting = 0;
    const NUV_UPL_field_props_t *pfp = rux_props_of(pcf);
    if (p->iNewObject == 0) {
        if (pfp != NULL && pfp->iReplaceField) {
            rux_set_status("REPLACE");
        } else {
            NUV_RUX_ask_attr_tags(&p->ruxRuxObjectData, pad, &nested.edEnqData.iObjectCount,
                                  &nested.edEnqData.ptObjects);
            if (nested.edEnqData.iObjectCount > 0) {
                rux_set_status("EXISTING");
                iUsedExisting = 1;
            } else {
                NUV_FREE(nested.edEnqData.ptObjects);
                nested.edEnqData.ptObjects = NULL;
                nested.edEnqData.iObjectCount = 0;
            }
        }
    }
    const NUV_UPL_OBJ_bo_data_t *pbod = NUV_UPL_OBJ_field_bo_data(pcf->iFieldNo);
    if (pbod != NULL) nested.bodBOData = *pbod;
    const int iErrorsBefore = giErrorCount;
    const int iCountedBefore = giRuxObjsNotFound + giRuxObjsCreateFailed + giRuxObjsUpdateFailed;
    int iResult = NUV_UPL_RUX_process_class(&nested, pszNestedClass);
    /* the nested object's own step told its failure, and counted it (a create that failed, an object
       not found): the line fails with that failure once, not also as the object that references it */
    const int iNestedTold = giErrorCount != iErrorsBefore;
    const int iNestedCounted = giRuxObjsNotFound + giRuxObjsCreateFailed + giRuxObjsUpdateFailed != iCountedBefore;
    /* the nested record's copy of the run's structures holds this line's create values */
    NUV_UPL_OBJ_bo_free_values(&nested.bodBOData);
    if (!iUsedExisting) {
        tag_t tNested = nested.ruxRuxObjectData.tObject;
        if (tNested != NULLTAG) {
            iResult = set_attach_words(NUV_RUX_set_attr_tags(&p->ruxRuxObjectData, pad, 1, &tNested), pad->pszAttrName);
        } else if (nested.edEnqData.iObjectCount > 0) {
            iResult = set_attach_words(NUV_RUX_set_attr_tags(&p->ruxRuxObjectData, pad, nested.edEnqData.iObjectCount,
                                                             nested.edEnqData.ptObjects),
                                       pad->pszAttrName);
        } else {
            // Nothing to reference: the line's object would silently lose the reference it names.
            if (!iNestedTold) {
                NUV_STR_format(szMsg, "No '%s' object to reference in '%s'!", pszNestedClass, pad->pszAttrName);
                NUV_UPL_store_error(szMsg);
            }
            iResult = iNestedCounted ? 0 : 1;
        }
    }
    if (nested.edEnqData.iObjectCount > 0)
        NUV_UPL_unload_objects(nested.edEnqData.iObjectCount, nested.edEnqData.ptObjects);
    NUV_UPL_RUX_free_rux_class_data(&nested);
    NUV_RSRCH_enq_free(&nested.edEnqData);
    NUV_UPL_set_output_line(p->iObjectLevel);
    *gpiOutputIndent = p->iObjectLevel;
    return iResult;
}

// The attribute record of a column, described now when the lists were made without a check (the
// class "*", whose real class is known only from the line's objects).
static NUV_RUX_attr_data_t *described_attr(NUV_UPL_RUX_class_data_t *p, const NUV_UPL_colon_field_t *pcf,
                                           NUV_RUX_attr_data_t *pad, NUV_RUX_attr_data_t *padFresh, int *piResult)
{
    *piResult = 0;
    if (pad->pszAttrName != NULL && strcmp(rux_class_name_of(p), "*") != 0) return pad;
    NUV_RUX_init_attr_data(padFresh);
    p->ruxRuxObjectData.pszClassName = p->pszClassName;
    p->ruxRuxObjectData.tClass = NULLTAG;
    *piResult = NUV_RUX_get_attr_data(&p->ruxRuxObjectData, padFresh, pcf->name);
    if (*piResult != 0) {
        char szMsg[NUV_UPL_COL_SIZE];
        NUV_STR_format(szMsg, "\n** ERROR: Could not get attribute details for attr '%s' in class '%s'!\n\n", pcf->name,
                       rux_class_name_of(p));
        NUV_UPL_store_hdk_errors(*piResult, szMsg, __FILE__, __LINE__);
        return NULL;
    }
    return padFresh;
}

// Such a column is a row error; the line's other columns are still set.
static int rux_file_location_refused(const NUV_UPL_RUX_class_data_t *p, const char *pszAttr)
{
    if (!NUV_UPL_is_file_location(p->ruxRuxObjectData.tObject, rux_class_name_of(p), pszAttr)) return 0;
    rux_set_status("NOT SET");
    NUV_UPL_store_file_location_refusal(pszAttr);
    return 1;
}

// Sets the line's values of a list of columns on the record's object. A value that cannot be set
// (also a .FIND naming no object) is a row error; the later columns are still tried. A .FIND
// lookup that fails (it names more than one object, or the search fails) and an attribute that
// cannot be described end the list there.
/* Whether a column of a class's list is written by the line as a value of the object's own: not
 * empty, no uid, type or file location, and no .PROP or system column (set afterwards). */
static int rux_writes_value(const NUV_UPL_colon_field_t *pcf, const NUV_UPL_field_props_t *pfp)
{
    return !rux_has_prop_modifier(pfp) && pcf->iIsSystemField == 0;
}

static int rux_skips_column(const NUV_UPL_colon_field_t *pcf)
{
    return gaszFields[pcf->iFieldNo][0] == '\0' || strcmp(pcf->name, "pid") == 0 || strcmp(pcf->name, "BOType") == 0;
}


int NUV_UPL_RUX_set_details(NUV_UPL_RUX_class_data_t *p, NUV_LST_ptr_list_t *plFields, NUV_LST_ptr_list_t *plAttrs,
                            int *piSetCount)
{
    NUV_TRACE_SCOPE("NUV_UPL_RUX_set_details");
    int iFailed = 0;
    char szMsg[NUV_UPL_COL_SIZE];
    // once a value is refused the line is undone: its later columns (a nested object among them)
    // would only add errors that are not why
    for (int i = 0; i < plFields->count && !giLineRefused; i++) {
        const NUV_UPL_colon_field_t *pcf = rux_field_at(plFields, i);
        const NUV_UPL_field_props_t *pfp = rux_props_of(pcf);
        const char *pszValue = gaszFields[pcf->iFieldNo];
        if (rux_skips_column(pcf)) continue;
        if (rux_file_location_refused(p, pcf->name)) {
            iFailed = 1;
            continue;
        }
        if (!rux_writes_value(pcf, pfp)) {
            p->iSetProperties = 1;
            continue;
        }
        (*piSetCount)++;
        NUV_RUX_attr_data_t adFresh;
        int iResult = 0;
        NUV_RUX_attr_data_t *pad = described_attr(p, pcf, rux_attr_at(plAttrs, i), &adFresh, &iResult);
        if (pad == NULL) {
            NUV_TRACE_LEAVE_AS("NUV_UPL_RUX_set_details(Bad attr)!");
            return iResult;
        }
        if (pfp != NULL && pfp->iClassField) {
            iResult = set_nested(p, pcf, pad);
        } else if (pfp != NULL && pfp->iFindField) {
            tag_t tFound = NULLTAG;
            iResult = NUV_UPL_OBJ_find_object_for_field(pcf->iFieldNo, gfdFieldData[pcf->iFieldNo].szFullFieldText, 0,
                                                        &tFound);
            if (iResult != 0) {
                NUV_UPL_store_hdk_errors(iResult, "Error finding object when setting object tag!", __FILE__, __LINE__);
                NUV_TRACE_LEAVE_AS("NUV_UPL_RUX_set_details( NUV_UPL_OBJ_find_object_for_field failed )");
                return iResult;
            }
            if (tFound == NULLTAG) {
                NUV_STR_format(szMsg, ".FIND value '%s' of '%s' names no object!", pszValue, pad->pszAttrName);
                rux_row_error(".FIND OBJECT NOT FOUND", szMsg);
                iResult = 1;
            } else {
                iResult =
                    set_attach_words(NUV_RUX_set_attr_tags(&p->ruxRuxObjectData, pad, 1, &tFound), pad->pszAttrName);
            }
        } else {
            /* a text that is no value of the attribute's type refuses the line; the write then
               says why in its own words. The value is the column's as its modifiers read it (its
               case), as the key search reads it. */
            char *pszRead = NUV_UPL_field_text_as_read(pcf->iFieldNo);
            const int iRead = NUV_RUX_read_value(pad, pszRead, gpszDateInFormat);
            if (iRead != 0) NUV_UPL_line_refused();
            iResult = NUV_RUX_set_attr_value(&p->ruxRuxObjectData, pad, pszRead, gpszDateInFormat);
            /* a value read as none is refused even when the write took it: the refusal has its error */
            if (iRead != 0 && iResult == 0) iResult = iRead;
            NUV_FREE(pszRead);
            /* so does a text longer than the attribute takes */
            if (iResult == HDK_text_too_long) NUV_UPL_line_refused();
            if (iResult != 0) {
                NUV_STR_format(szMsg, "Failed to set '%s' attribute '%s'!", rux_class_name_of(p), pad->pszAttrName);
                NUV_UPL_store_hdk_errors(iResult, szMsg, __FILE__, __LINE__);
            }
        }
        if (iResult != 0) iFailed = iResult;
    }
    return iFailed;
}

// The .PROP columns through the common property setter, then the system details of the line.
int NUV_UPL_RUX_set_system_and_prop_details(NUV_UPL_RUX_class_data_t *p, NUV_LST_ptr_list_t *plFields,
                                            NUV_LST_ptr_list_t *plAttrs, int *piSetCount)
{
    (void)plAttrs;
    int iSum = 0;
    const tag_t tObject = p->ruxRuxObjectData.tObject;
    if (p->iSetProperties != 0) {
        int iSet = 0;
        for (int i = 0; i < plFields->count; i++) {
            const NUV_UPL_colon_field_t *pcf = rux_field_at(plFields, i);
            // a refused file location was reported as the columns were set
            if (!rux_has_prop_modifier(rux_props_of(pcf)) || NUV_UPL_is_file_location(tObject, rux_class_name_of(p), pcf->name))
                continue;
            const int iResult =
                NUV_UPL_set_object_property(tObject, p->tCurrentParent, pcf->name, pcf->obj_type_code, pcf->iFieldNo);
            iSum += iResult;
            if (iResult == 0) iSet++;
        }
        *piSetCount += iSet;
        if (iSet > 0 && NUV_UPL_save_this(tObject, NULLTAG) != 0) iSum++;
    }
    if (p->iSetSysDetails != 0) {
        int n = 0;
        iSum += set_object_system_data(tObject, &p->sysDetails, &n);
        *piSetCount += n;
        const int iSave = n >= 1 ? NUV_RUX_save(&p->ruxRuxObjectData) : 0;
        if (iSave != 0) {
            /* a refused save (an owner the user may not give) is the line's error, as any other */
            char szMsg[NUV_UPL_COL_SIZE];
            NUV_STR_format(szMsg, "Failed to save '%s'!", rux_class_name_of(p));
            NUV_UPL_store_hdk_errors(iSave, szMsg, __FILE__, __LINE__);
            iSum++;
        }
    }
    return iSum;
}

/* ---- creating and updating ---- */

static void forget_new_object(NUV_UPL_RUX_class_data_t *p)
{
    RUX_unload_instances(1, &p->ruxRuxObjectData.tObject);
    p->ruxRuxObjectData.tObject = NULLTAG;
}

// A value of the new object refused by its write: the line is undone, the object with it (its
// row and count are those of the create step declared by the caller).
static int rux_create_refused(NUV_UPL_RUX_class_data_t *p)
{
    forget_new_object(p);
    return -1;
}

// Declares the failure of the step that now works on the class's object (NUV_UPL_step_begin_row):
// the class and the object's label, the failure words and notes (none: NULL) after the row's status
// and notes as the refusal finds them, less those of the changes undone; counted on piCount (none:
// NULL).
static void rux_step_begin(const NUV_UPL_RUX_class_data_t *p, const char *pszLabel, const char *pszFailure,
                           const char *pszNotes, int *piCount)
{
    NUV_UPL_step_begin_row(1, pszFailure, piCount);
    NUV_UPL_step_failure(rux_class_name_of(p), pszLabel, NULL, NULL);
    if (pszNotes != NULL) NUV_UPL_step_notes(pszNotes);
}

// The same for the length of a scope.
struct rux_step_scope {
    rux_step_scope(const NUV_UPL_RUX_class_data_t *p, const char *pszLabel, const char *pszFailure,
                   const char *pszNotes, int *piCount)
    {
        rux_step_begin(p, pszLabel, pszFailure, pszNotes, piCount);
    }
    ~rux_step_scope() { NUV_UPL_step_end(); }
    rux_step_scope(const rux_step_scope &) = delete;
    rux_step_scope &operator=(const rux_step_scope &) = delete;
};

int NUV_UPL_RUX_create_object(NUV_UPL_RUX_class_data_t *p)
{
    NUV_TRACE_SCOPE("NUV_UPL_RUX_create_object");
    char szMsg[NUV_UPL_COL_SIZE];
    int iErrors = 0;
    int iResult = rux_new_instance(p, 1, &iErrors);
    if (iResult != 0) {
        giRuxObjsCreateFailed++;
        rux_set_status("CREATE FAILED");
        NUV_STR_format(szMsg, "Failed to create '%s'!", rux_class_name_of(p));
        NUV_UPL_store_hdk_errors(iResult, szMsg, __FILE__, __LINE__);
        NUV_TRACE_LEAVE_AS("NUV_UPL_RUX_create_object(create empty failed)");
        return iResult;
    }
    // A column that cannot be set is an error of the line, not of the object: the object is kept
    // with the columns that could be set, and the corrected line finds and completes it.
    int iKeys = 0, iStd = 0;
    if (NUV_UPL_RUX_set_details(p, &p->plKeyFieldsList, &p->plKeyFieldsAttrList, &iKeys) != 0) iErrors++;
    iResult = NUV_UPL_RUX_set_details(p, &p->plStdFieldsList, &p->plStdFieldsAttrList, &iStd);
    if (iResult != 0) iErrors++;
    if (giLineRefused) return rux_create_refused(p);
    if (iKeys + iStd < 1) {
        giRuxObjsCreateFailed++;
        rux_set_status("CREATE FAILED - NO FIELDS TO SET");
        forget_new_object(p);
        return iResult;
    }
    iResult = NUV_RUX_save(&p->ruxRuxObjectData);
    if (iResult != 0) {
        giRuxObjsCreateFailed++;
        rux_set_status("CREATE FAILED");
        NUV_STR_format(szMsg, "Failed to save '%s'!", rux_class_name_of(p));
        NUV_UPL_store_hdk_errors(iResult, szMsg, __FILE__, __LINE__);
        forget_new_object(p);
        return iResult;
    }
    p->ruxRuxObjectData.lNewObject = false;
    giRuxObjsCreated++;
    int iSet = 0;
    iResult = NUV_UPL_RUX_set_system_and_prop_details(p, &p->plStdFieldsList, &p->plStdFieldsAttrList, &iSet);
    if (iResult != 0) iErrors++;
    if (giLineRefused) return rux_create_refused(p);
    if (iErrors == 0) {
        rux_set_change("CREATED");
    } else {
        rux_set_change("CREATED WITH ERRORS");
        giRuxObjsCreateErrors++;
    }
    NUV_RUX_refresh(&p->ruxRuxObjectData, false);
    return iResult;
}

int NUV_UPL_RUX_create_bo_object(NUV_UPL_RUX_class_data_t *p)
{
    CREATE_INPUT_object_data_t *pciod = &p->bodBOData.citdCreateObjectData.ciodObjectData;
    pciod->tExistingObject = NULLTAG;
    const int iResult = NUV_UPL_OBJ_bo_create_objects(&p->bodBOData);
    if (iResult != 0) {
        // The create service has stored the cause of every failure: a value the line lacks (nothing
        // was saved) or the platform's errors of the create. Storing more would add the text of a
        // code no call reported, or the platform's errors a second time.
        giRuxObjsCreateFailed++;
        rux_set_status("CREATE FAILED");
        if (pciod->tNewObject != NULLTAG) RUX_unload_instances(1, &pciod->tNewObject);
        pciod->tNewObject = NULLTAG;
        p->ruxRuxObjectData.tObject = NULLTAG;
        return iResult;
    }
    giRuxObjsCreated++;
    p->ruxRuxObjectData.tObject = pciod->tNewObject;
    const int iProps = NUV_UPL_OBJ_bo_set_properties_co_data_structures(NULL, &p->bodBOData);
    if (giLineRefused) return rux_create_refused(p);
    if (iProps != 0) {
        rux_set_change("CREATED WITH ERRORS");
        giRuxObjsCreateErrors++;
    } else {
        rux_set_change("CREATED");
    }
    NUV_RUX_refresh(&p->ruxRuxObjectData, false);
    return 0;
}

int NUV_UPL_RUX_update_object(NUV_UPL_RUX_class_data_t *p)
{
    NUV_TRACE_SCOPE("NUV_UPL_RUX_update_object");
    char szMsg[NUV_UPL_COL_SIZE];
    const tag_t tObject = p->ruxRuxObjectData.tObject;
    NUV_RUX_init_object_data(&p->ruxRuxObjectData, p->pszClassName, tObject);
    tag_t tSite = NULLTAG;
    int iResult = NUV_UPL_refresh_this(tObject, 1, &tSite);
    if (iResult != 0) {
        NUV_STR_format(szMsg, "Failed to lock '%s'!", rux_class_name_of(p));
        NUV_UPL_store_hdk_errors(iResult, szMsg, __FILE__, __LINE__);
        NUV_TRACE_LEAVE_AS("NUV_UPL_RUX_update_object(lock failed)");
        return iResult;
    }
    int iSet = 0;
    int iErrors = NUV_UPL_RUX_set_details(p, &p->plStdFieldsList, &p->plStdFieldsAttrList, &iSet);
    int iSave = 0;
    if (iSet >= 1 && (iSave = NUV_UPL_save(tObject)) != 0) {
        NUV_STR_format(szMsg, "Failed to save '%s'!", rux_class_name_of(p));
        NUV_UPL_store_hdk_errors(iSave, szMsg, __FILE__, __LINE__);
        rux_set_status("UPDATE FAILED");
        rux_set_notes("SAVE Failed");
    }
    if (p->iSetProperties == 1) {
        int iMore = 0;
        if (NUV_UPL_RUX_set_system_and_prop_details(p, &p->plStdFieldsList, &p->plStdFieldsAttrList, &iMore) != 0)
            iErrors++;
        iSet += iMore;
        if (NUV_UPL_save_object(tObject, tSite) != 0) iErrors++;
    }
    // A value that could not be set fails the update even when it was the line's only value (a
    // refused column is not counted as set): the line's error is stored, so it is no success.
    if (iErrors != 0) {
        rux_set_status("UPDATE FAILED");
        rux_set_notes("ATTR Errors");
        iResult = iErrors;
    } else if (iSet <= 0 && p->iSetProperties <= 0) {
        rux_set_status("NO FIELDS TO SET");
        iResult = 0;
    } else if (iSave != 0) {
        iResult = iSave;
    } else {
        rux_set_change("UPDATED");
        iResult = 0;
    }
    if (giTopPropagationTypeDataListCount != 0) {
        NUV_UPL_write_stored_lines();
        NUV_UPL_set_output_line(0);
        NUV_UPL_OBJ_propagation_start_object(tObject, 0);
    }
    NUV_RUX_refresh(&p->ruxRuxObjectData, false);
    return iResult;
}

int NUV_UPL_RUX_update_bo_object(NUV_UPL_RUX_class_data_t *p)
{
    p->bodBOData.citdCreateObjectData.ciodObjectData.tExistingObject = p->ruxRuxObjectData.tObject;
    const int iResult = NUV_UPL_OBJ_bo_update_objects(&p->bodBOData);
    if (iResult != 0) {
        rux_set_status("UPDATE FAILED");
    } else {
        rux_set_change("UPDATED");
        NUV_RUX_refresh(&p->ruxRuxObjectData, false);
    }
    return iResult;
}

// A template of the module's operations: it writes only its trace lines. No step calls it.
int NUV_UPL_RUX_xxx(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_RUX_xxx");
    return 0;
}

/* ---- finding, creating and updating the objects of a class ---- */

// Relates one object to the line's current parent by the line's relation.
static int paste_under_parent(NUV_UPL_OBJ_gen_obj_data_t *pgenParent, tag_t tObject)
{
    NUV_UPL_OBJ_gen_obj_data_t genChild;
    NUV_UPL_OBJ_init_structure(&genChild);
    genChild.iObjectCount = 1;
    genChild.ptObjects = (tag_t *)NUV_HEAP_realloc(NULL, sizeof(tag_t));
    genChild.ptObjects[0] = tObject;
    genChild.tObject = tObject;
    genChild.iBuildLine = 0;
    const int iResult = NUV_UPL_REL_paste_children(pgenParent, &genChild);
    NUV_FREE(genChild.ptObjects);
    genChild.iObjectCount = 0;
    return iResult;
}

static void update_parent(NUV_UPL_RUX_class_data_t *p, const char *pszLabel)
{
    const rux_step_scope step(p, pszLabel, "PARENT UPDATE FAILED", NULL, &giRuxObjsUpdateFailed);
    const tag_t tKeep = p->ruxRuxObjectData.tObject;
    p->ruxRuxObjectData.tObject = p->pgenParentObjects->tObject;
    NUV_CHECK_dump_object(p->pgenParentObjects->tObject);
    if (NUV_UPL_process_general_properties("PARENT", p->pgenParentObjects->tObject, NULLTAG, 1) == 0) {
        rux_set_change("PARENT UPDATED");
        giRuxObjsUpdated++;
    } else {
        rux_set_status("PARENT UPDATE FAILED");
        giRuxObjsUpdateFailed++;
    }
    p->ruxRuxObjectData.tObject = tKeep;
}

// A key search that the platform failed (a lock, or a clause the site refuses: a secret attribute,
// a wildcard in a number or logical key) finds nothing: the row says NOT FOUND with the search's
// errors, and the line counts its one failure there. A .FIND key that named no object has said so
// already.
static void search_failed(int iResult, const char *pszError)
{
    NUV_UPL_store_error(pszError);
    if (iResult == RUX_FIND_KEY_NAMES_NOTHING) return;
    rux_set_status("NOT FOUND");
    if (!NUV_UPL_line_failure_counted()) giRuxObjsNotFound++;
}

// Searches among the parent's children, then (when allowed) over the whole class. Returns 1 when
// the caller is to stop with *piResult, the reason in *ppszLeave; 0 to go on. *piAttached: -1 no
// parent search, 0 nothing among the children, 1 found among them.
static int find_for_class(NUV_UPL_RUX_class_data_t *p, int iCreate, int *piAttached, int *piResult,
                          const char **ppszLeave)
{
    char szMsg[NUV_UPL_COL_SIZE];
    *piResult = 0;
    *piAttached = -1;
    if (p->pgenParentObjects != NULL) {
        *piAttached = 0;
        p->iChildCount = 0;
        p->ptChildren = NULL;
        if (NUV_HDK_CALL(LNK_list_secondary_objects_only(p->pgenParentObjects->tObject,
                                                         p->pgenParentObjects->tOwningRelationType, &p->iChildCount,
                                                         &p->ptChildren)) != 0)
            p->iChildCount = 0;
        if (p->iChildCount > 0) {
            const int iResult = NUV_UPL_RUX_find_object(p);
            NUV_FREE(p->ptChildren);
            p->ptChildren = NULL;
            p->iChildCount = 0;
            if (iResult != 0) {
                NUV_STR_format(szMsg, "Error finding objects in parent for class '%s'!", rux_class_name_of(p));
                search_failed(iResult, szMsg);
                *piResult = iResult;
                *ppszLeave = "NUV_UPL_RUX_get_rux_objects(NUV_UPL_RUX_find_object failed)";
                return 1;
            }
            p->iChildCount = p->edEnqData.iObjectCount;
            if (p->iChildCount != 0) {
                *piAttached = 1;
                return 0;
            }
        } else {
            NUV_FREE(p->ptChildren);
            p->ptChildren = NULL;
            p->iChildCount = 0;
        }
        if (!giFindRuxObjsIfNotInParent) {
            if (iCreate) return 0;
            rux_row_error("NO SECONDARY OBJECTS FOUND", "NO SECONDARY OBJECTS FOUND");
            rux_set_notes("CREATE is OFF");
            *ppszLeave = "NUV_UPL_RUX_get_rux_objects(no children)";
            return 1;
        }
    }
    const int iResult = NUV_UPL_RUX_find_object(p);
    if (iResult != 0) {
        NUV_STR_format(szMsg, "Error finding objects for class '%s'!", rux_class_name_of(p));
        search_failed(iResult, szMsg);
        *piResult = iResult;
        *ppszLeave = "NUV_UPL_RUX_get_rux_objects(NUV_UPL_RUX_find_object failed)";
        return 1;
    }
    return 0;
}

// Updates the objects found (UPDATE MULTI RUX OBJECTS OPTION FIRST or ALL when there are several).
static int update_found(NUV_UPL_RUX_class_data_t *p, const char *pszLabel, int iAttached)
{
    char szMsg[NUV_UPL_COL_SIZE];
    const int n = p->edEnqData.iObjectCount;
    int iResult = 0, iUpdated = 0, iFailed = 0;
    for (int i = 0; i < n; i++) {
        p->ruxRuxObjectData.tObject = p->edEnqData.ptObjects[i];
        rux_step_begin(p, pszLabel, "UPDATE FAILED", "ATTR Errors", &giRuxObjsUpdateFailed);
        iResult = p->bodBOData.iBOFieldID >= 0 ? NUV_UPL_RUX_update_bo_object(p) : NUV_UPL_RUX_update_object(p);
        NUV_UPL_step_end();
        if (iResult == 0) {
            giRuxObjsUpdated++;
            iUpdated++;
        } else {
            giRuxObjsUpdateFailed++;
            iFailed++;
        }
        if (iAttached == 0) iResult = paste_under_parent(p->pgenParentObjects, p->edEnqData.ptObjects[i]);
        if (n < 2) continue;
        if (giUpdateMultiRuxObjsOption == 1) {
            NUV_STR_format(szMsg, "STOP ON OBJECT 1 of %d", n);
            rux_set_status(szMsg);
            break;
        }
        if (giVerbose) {
            NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, rux_class_name_of(p), NUV_UPL_STORE_NEW);
            NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pszLabel, NUV_UPL_STORE_NEW);
            NUV_STR_format(szMsg, "%d of %d", i + 1, n);
            rux_set_notes(szMsg);
            if (i < n - 1) NUV_UPL_write_stored_lines();
        } else if (i == 0) {
            rux_set_notes("Updating...");
            NUV_UPL_write_stored_lines();
            giStoreValueDisabled = 1;
        }
    }
    if (n >= 2) {
        giStoreValueDisabled = 0;
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, rux_class_name_of(p), NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pszLabel, NUV_UPL_STORE_NEW);
        NUV_STR_format(szMsg, "(%d UPDATED, %d FAILED)", iUpdated, iFailed);
        rux_set_status(szMsg);
    }
    return iResult;
}

// The class's key search over the whole class, as a line with these keys runs it: on a copy of the
// record, so that the line's own enquiry and objects stay as they are. A new object under a parent
// is related to it after the check: the parent's children hold it then if the class search finds it.
static int rux_search_again(void *pContext, int *piFound, tag_t **pptFound)
{
    NUV_UPL_RUX_class_data_t again = *(const NUV_UPL_RUX_class_data_t *)pContext;
    again.edEnqData.tEnq = again.edEnqData.tPreviousEnq = again.edEnqData.tLastEnq = NULLTAG;
    again.edEnqData.iObjectCount = 0;
    again.edEnqData.ptObjects = NULL;
    again.iChildCount = 0;
    again.ptChildren = NULL;
    const int iResult = NUV_UPL_RUX_find_object(&again);
    *piFound = again.edEnqData.iObjectCount;
    *pptFound = again.edEnqData.ptObjects;
    NUV_RSRCH_enq_free(&again.edEnqData);
    return iResult;
}

// The object the line made is one its keys find: 0, or 1 with the line refused (its undo takes the
// object back; the record forgets it, so that nothing relates or files it).
static int rux_made_found_again(NUV_UPL_RUX_class_data_t *p)
{
    NUV_UPL_made_key_t akKeys[NUV_UPL_MAX_FIELDS];
    int iKeys = 0;
    for (int i = 0; i < p->plKeyFieldsList.count && iKeys < NUV_UPL_MAX_FIELDS; i++) {
        const NUV_UPL_colon_field_t *pcf = rux_field_at(&p->plKeyFieldsList, i);
        const NUV_RUX_attr_data_t *pad = rux_attr_at(&p->plKeyFieldsAttrList, i);
        const NUV_UPL_field_props_t *pfp = rux_props_of(pcf);
        /* a .FIND key holds the object its value names, not the value's text */
        const int iText = pad->pszAttrName != NULL && (pfp == NULL || !pfp->iFindField);
        akKeys[iKeys++] = {pcf->iFieldNo, NULL, iText ? pad->pszAttrName : NULL, NULL};
    }
    if (NUV_UPL_made_found_again(p->ruxRuxObjectData.tObject, rux_search_again, p, akKeys, iKeys) == 0) return 0;
    forget_new_object(p);
    return 1;
}

int NUV_UPL_RUX_get_rux_objects(NUV_UPL_RUX_class_data_t *p, const char *pszLabel)
{
    NUV_TRACE_SCOPE("NUV_UPL_RUX_get_rux_objects");
    char szMsg[NUV_UPL_COL_SIZE];
    if ((p->pszClassName == NULL || p->pszClassName[0] == '\0' || strcmp(p->pszClassName, "*") == 0) &&
        p->edEnqData.iObjectCount >= 1) {
        tag_t tClass = NULLTAG;
        char *pszName = NULL;
        if (NUV_HDK_CALL(RUX_class_of_instance(p->edEnqData.ptObjects[0], &tClass)) == 0 &&
            NUV_HDK_CALL(RUX_name_of_class(tClass, &pszName)) == 0 && pszName != NULL)
            p->pszClassName = pszName; /* the caller of a "*" record frees it */
    }
    NUV_UPL_line_memory_hooks(rux_line_save, rux_line_undone, NULL);
    int iFirstSight = 0;
    if (NUV_LST_string_search(&grmRuxMemory.gslClassesMet, rux_class_name_of(p)) <= 0) {
        NUV_LST_string_add(&grmRuxMemory.gslClassesMet, rux_class_name_of(p));
        iFirstSight = 1;
    }
    if (!giRuxListsMade) {
        giRuxListsMade = 1;
        if (giReportFile) {
            NUV_LST_string_init(&gslCreate);
            NUV_LST_string_init(&gslCreateAlways);
            NUV_LST_string_init(&gslUpdate);
        } else {
            make_option_list(gpszCreateRuxObjects, &gslCreate);
            make_option_list(gpszCreateRuxObjectsAlways, &gslCreateAlways);
            make_option_list(gpszUpdateRuxObjects, &gslUpdate);
        }
    }
    int iCreate = in_list(&gslCreate, rux_class_name_of(p));
    const int iAlways = in_list(&gslCreateAlways, rux_class_name_of(p));
    // OFF (like any list naming no class of the line) updates no class; unset updates every class.
    int iUpdate = giReportFile ? 0 : gpszUpdateRuxObjects == NULL ? 1 : in_list(&gslUpdate, rux_class_name_of(p));
    int iFind = 1;
    if (iFirstSight) say_class_notes(rux_class_name_of(p));
    if (iAlways) {
        iCreate = 1;
        iFind = 0;
    }
    NUV_UPL_set_output_line(p->iObjectLevel);
    *gpiOutputIndent = p->iObjectLevel;

    if (p->edEnqData.iObjectCount <= 0) {
        const int iResult = NUV_UPL_RUX_get_object_from_tag(p);
        if (iResult != 0) {
            NUV_TRACE_LEAVE_AS("NUV_UPL_RUX_get_rux_objects(NUV_UPL_RUX_get_object_from_tag failed)");
            return iResult;
        }
    }
    if (p->edEnqData.iObjectCount >= 1) {
        p->iNewObject = 0;
        iFind = 0;
        iCreate = 0;
        if (!iUpdate) {
            NUV_STR_format(szMsg, "GOT %d EXISTING '%s's!", p->edEnqData.iObjectCount, rux_class_name_of(p));
            rux_set_status(szMsg);
            NUV_STR_format(szMsg, "UPDATE is OFF for '%s'!", rux_class_name_of(p));
            rux_set_notes(szMsg);
        }
    }
    int iAttached = -1;
    if (iFind || iCreate) {
        /* a key that is no value of its type fails the search for it, which then finds nothing and
           counts nothing; without a search (CREATE ALWAYS) it fails the object that the line makes */
        if (iFind)
            rux_step_begin(p, pszLabel, "NOT FOUND", NULL, NULL);
        else
            rux_step_begin(p, pszLabel, "CREATE FAILED", NULL, &giRuxObjsCreateFailed);
        const int iResult = NUV_UPL_RUX_check_key_values(p);
        NUV_UPL_step_end();
        if (iResult != 0) return iResult;
    }
    if (iFind) {
        if (p->pgenParentObjects != NULL && in_list(&gslUpdate, "PARENT")) update_parent(p, pszLabel);
        int iResult = 0;
        const char *pszLeave = NULL;
        // a key value the search refuses fails it: nothing is found, nothing counted
        rux_step_begin(p, pszLabel, "NOT FOUND", NULL, NULL);
        const int iStop = find_for_class(p, iCreate, &iAttached, &iResult, &pszLeave);
        NUV_UPL_step_end();
        if (iStop) {
            NUV_TRACE_LEAVE_AS(pszLeave);
            return iResult;
        }
        const int n = p->edEnqData.iObjectCount;
        if (n >= 1) {
            rux_set_status(iAttached == 1 ? "ATTACHED FOUND" : "FOUND");
            if (n == 1) {
                rux_set_notes("Found [1] object");
            } else {
                NUV_STR_format(szMsg, "Found [%d] objects", n);
                rux_set_notes(szMsg);
            }
            if (!iUpdate) rux_set_notes("UPDATE is OFF");
            p->iNewObject = 0;
            iCreate = 0;
        } else {
            if (!iCreate) {
                giRuxObjsNotFound++;
                rux_set_status("NOT FOUND");
                rux_set_notes("CREATE is OFF");
            }
            iUpdate = 0;
        }
    }
    if (iCreate) {
        p->iNewObject = 1;
        // made, detailed and filed in one step (a nested class's object within it has its own)
        const rux_step_scope step(p, pszLabel, "CREATE FAILED", NULL, &giRuxObjsCreateFailed);
        int iResult =
            p->bodBOData.iBOFieldID >= 0 ? NUV_UPL_RUX_create_bo_object(p) : NUV_UPL_RUX_create_object(p);
        /* a class created on every line (CREATE RUX OBJECTS ALWAYS) is never searched by its keys */
        if (iResult == 0 && !iAlways && p->ruxRuxObjectData.tObject != NULLTAG && rux_made_found_again(p))
            iResult = -1;
        if (iResult == 0 && p->iNewObject == 1 && p->ruxRuxObjectData.tObject != NULLTAG && p->lIsDsk)
            NUV_UPL_FL_add_object_to_folder(p->ruxRuxObjectData.tObject);
        return iResult;
    }
    if (!iUpdate) return 0;
    const int n = p->edEnqData.iObjectCount;
    if (n >= 2 && giUpdateMultiRuxObjsOption == 0) {
        NUV_STR_format(szMsg, "TOO MANY OBJECTS [%d]", n);
        rux_set_status(szMsg);
        NUV_STR_format(szMsg, "TOO MANY OBJECTS [%d].  Check option '%s'.", n, "UPDATE MULTI RUX OBJECTS OPTION");
        NUV_UPL_store_error(szMsg);
        NUV_TRACE_LEAVE_AS("NUV_UPL_RUX_get_rux_objects( Too many objects to update )");
        return -1;
    }
    return update_found(p, pszLabel, iAttached);
}

/* ---- one class, its parents and one data line ---- */

// The label of a line's object: the values of up to three key columns (or standard columns when
// the class has no key column) joined by "/"; cut at the name text's size, for the report only.
static void object_label(const NUV_UPL_RUX_class_data_t *p, char *pszName, size_t iSize)
{
    pszName[0] = '\0';
    const NUV_LST_ptr_list_t *pl = p->plKeyFieldsList.count > 0 ? &p->plKeyFieldsList : &p->plStdFieldsList;
    for (int i = 0; i < pl->count && i < 3; i++) {
        if (i > 0) NUV_STR_append(pszName, iSize, "/");
        char *pszRead = NUV_UPL_field_text_as_read(rux_field_at(pl, i)->iFieldNo);
        NUV_STR_append(pszName, iSize, pszRead);
        NUV_FREE(pszRead);
    }
}

// The line's general object columns name objects: they are worked on under the class "*" for
// this line only; the record of the line's main class is left as it is.
static int process_general_objects(NUV_UPL_RUX_class_data_t *p)
{
    // A line that leaves every general object column empty names no object: it is not searched
    // (an empty uid would be a row error) and the line works on its main class.
    int iGiven = 0;
    for (int i = 0; i < giGeneralObjectFieldsCount && !iGiven; i++) {
        const int iFld = gpiGeneralObjectFields[i];
        iGiven = iFld > 0 && iFld < NUV_UPL_MAX_FIELDS && gaszFields[iFld][0] != '\0';
    }
    if (!iGiven) return 0;
    int iCount = 0;
    tag_t *ptObjects = NULL;
    NUV_UPL_OBJ_find_general_field_objects(&iCount, &ptObjects, 1);
    if (iCount <= 0) {
        NUV_FREE(ptObjects);
        return 0;
    }
    NUV_UPL_RUX_class_data_t gen;
    memset(&gen, 0, sizeof(gen));
    NUV_UPL_RUX_init_rux_class_data(&gen);
    gen.iObjectLevel = p->iObjectLevel;
    static char szStar[] = "*";
    gen.pszClassName = szStar;
    NUV_RSRCH_enq_init_data(&gen.edEnqData, NULL);
    NUV_UPL_RUX_get_class_field_lists(&gen);
    gen.bodBOData.iBOFieldID = -1; /* objects of any class are updated as plain instances */
    gen.edEnqData.iObjectCount = iCount;
    gen.edEnqData.ptObjects = ptObjects;
    NUV_UPL_RUX_get_rux_objects(&gen, "Gen Object");
    if (gen.pszClassName != szStar) NUV_FREE(gen.pszClassName);
    NUV_UPL_unload_objects(gen.edEnqData.iObjectCount, gen.edEnqData.ptObjects);
    NUV_UPL_RUX_free_rux_class_data(&gen);
    return 1;
}

// The business-object structures of a class with a BOType column, built once per run from the
// header: the main record builds them in place; a nested record (which lives for one line) takes a
// copy of those kept for the run.
static void take_bo_structures(NUV_UPL_RUX_class_data_t *p)
{
    NUV_UPL_OBJ_bo_data_t *pStored = NUV_UPL_OBJ_field_bo_data(p->bodBOData.iBOFieldID);
    if (pStored == NULL) {
        NUV_TRACE("\nBUSINESS OBJECT: Got a master BO field!  Get BO field structures for ClassName '%s'...\n",
                  p->pszClassName);
        if (p->pruxEnclosing == NULL) {
            pStored = &p->bodBOData;
        } else {
            pStored = (NUV_UPL_OBJ_bo_data_t *)NUV_HEAP_alloc(sizeof(NUV_UPL_OBJ_bo_data_t));
            NUV_UPL_OBJ_bo_init_data_structure(pStored);
            pStored->iBOFieldID = p->bodBOData.iBOFieldID;
        }
        pStored->pszClassName = NUV_STR_dup(p->pszClassName);
        NUV_UPL_OBJ_bo_create_data_structures(NULL, pStored, p->pszClassName);
    }
    if (pStored != &p->bodBOData) p->bodBOData = *pStored;
}

int NUV_UPL_RUX_process_class(NUV_UPL_RUX_class_data_t *p, const char *pszClassName)
{
    if (p->tCurrentParent == NULLTAG && p->pruxEnclosing == NULL && process_general_objects(p)) return 0;
    if (!p->iClassReady) {
        p->iClassReady = 1;
        if (p->pszClassName == NULL && pszClassName != NULL) rux_set_up_class(p, (char *)pszClassName);
        NUV_UPL_RUX_get_class_field_lists(p);
        if (gtWorkspaceClass == NULLTAG) NUV_HDK_CALL(RUX_class_id_of_class("WorkspaceObject", &gtWorkspaceClass));
        tag_t tClass = NULLTAG;
        logical lDescends = false;
        if (gtWorkspaceClass != NULLTAG && strcmp(p->pszClassName, "*") != 0 &&
            NUV_HDK_CALL(RUX_class_id_of_class(p->pszClassName, &tClass)) == 0 &&
            tClass != NULLTAG && NUV_HDK_CALL(RUX_is_descendant(gtWorkspaceClass, tClass, &lDescends)) == 0 &&
            lDescends)
            p->lIsDsk = true;
        if (p->bodBOData.iBOFieldID >= 0 && p->bodBOData.pszClassName == NULL) take_bo_structures(p);
    }
    NUV_UPL_RUX_debug_class_field_list("Key", &p->plKeyFieldsList, &p->plKeyFieldsAttrList);
    NUV_UPL_RUX_debug_class_field_list("Std", &p->plStdFieldsList, &p->plStdFieldsAttrList);
    char szName[RUX_NAME_SIZE];
    object_label(p, szName, sizeof(szName));
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, rux_class_name_of(p), NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, szName, NUV_UPL_STORE_NEW);
    NUV_UPL_RUX_get_rux_objects(p, szName);
    return 0;
}

int NUV_UPL_RUX_process_class_for_parents(NUV_UPL_RUX_class_data_t *p)
{
    NUV_UPL_OBJ_gen_obj_data_t *pgen = p->pgenParentObjects;
    char szRelName[NUV_UPL_REL_NAME_SIZE] = "";
    tag_t tRelType = NULLTAG;
    const int iRel = NUV_UPL_REL_get_field_relation(0, gpszRelName, gtRelType, szRelName, &tRelType);
    if (iRel != 0) return iRel;
    NUV_STR_copy(pgen->szOwningRelationType, szRelName);
    pgen->tOwningRelationType = tRelType;
    const int n = pgen->iObjectCount;
    char szMsg[NUV_UPL_COL_SIZE];
    for (int i = 0; i < n; i++) {
        *gpiOutputIndent = 0;
        if (i > 0) {
            NUV_UPL_set_output_line(p->iObjectLevel);
            NUV_UPL_OBJ_get_object_by_index(pgen, i);
        }
        if (n > 1 && giRelMultiParentOption == 1) {
            NUV_STR_format(szMsg, "STOP ON PARENT 1 of %d", n);
            rux_set_status(szMsg);
        }
        p->tCurrentParent = pgen->ptObjects[i];
        pgen->tObject = pgen->ptObjects[i];
        // Each parent's objects are found afresh.
        if (p->edEnqData.iObjectCount > 0) NUV_UPL_unload_objects(p->edEnqData.iObjectCount, p->edEnqData.ptObjects);
        NUV_UPL_RUX_free_rux_class_data(p);
        p->ruxRuxObjectData.tObject = NULLTAG;
        p->iNewObject = -1;
        NUV_UPL_RUX_process_class(p, NULL);
        if (p->iNewObject == 1 && p->ruxRuxObjectData.tObject != NULLTAG)
            paste_under_parent(pgen, p->ruxRuxObjectData.tObject);
        if (n > 1 && giRelMultiParentOption == 1) break;
        if (i < n - 1) {
            NUV_UPL_write_stored_lines();
            NUV_UPL_new_output_line();
            NUV_UPL_clear_line();
        }
    }
    p->tCurrentParent = NULLTAG;
    return 0;
}

void create_rux(void)
{
    NUV_TRACE_SCOPE("create_rux");
    /* No line builds an object with the lines after it: a batch ends at the size asked. An empty
     * parent cell's earlier value goes to the next batch with the parent record (FINDER). */
    NUV_UPL_new_output_line();
    NUV_UPL_clear_line();
    *gpiOutputIndent = 0;
    if (giRuxFirstLine) {
        giRuxFirstLine = 0;
        NUV_UPL_OBJ_init_structure(&genRuxParents);
        NUV_UPL_OBJ_find_gen_obj_fields(&genRuxParents, "PARENT");
        genRuxParents.iBuildLine = 1;
        NUV_UPL_OBJ_keep_line_memory(&genRuxParents, "RUX PARENT", 0);
    }
    NUV_UPL_RUX_class_data_t *p = &ruxClassData;
    if (giRuxHaveClassData) {
        if (p->edEnqData.iObjectCount > 0) NUV_UPL_unload_objects(p->edEnqData.iObjectCount, p->edEnqData.ptObjects);
        NUV_UPL_RUX_free_rux_class_data(p);
        if (p->ruxRuxObjectData.tObject != NULLTAG) NUV_UPL_unload_object(p->ruxRuxObjectData.tObject);
        p->ruxRuxObjectData.tObject = NULLTAG;
        p->iNewObject = -1;
        p->pgenParentObjects = NULL;
        p->iObjectLevel = 0;
    } else {
        giRuxHaveClassData = 1;
        memset(p, 0, sizeof(*p));
        NUV_UPL_RUX_init_rux_class_data(p);
        NUV_RUX_init_object_data(&p->ruxRuxObjectData, NULL, NULLTAG);
        NUV_RSRCH_enq_init_data(&p->edEnqData, NULL);
        // Every class the header names is checked at once, so that a missing attribute ends the
        // run before any object is searched or touched.
        NUV_UPL_RUX_get_class_field_lists(p);
        check_header_classes();
    }
    const int iFound = NUV_UPL_OBJ_find_primary_objects(&genRuxParents);
    char szMsg[NUV_UPL_COL_SIZE];
    if (iFound == -2) {
        NUV_UPL_RUX_process_class(p, NULL);
    } else if (iFound != 0) {
        // The line is not processed. A finder that failed without storing an error (a parent item
        // that does not exist leaves only its status words) has found no parent: the line fails
        // as such, so that it is counted and repeated rather than passed over.
        if (*gpiLineErrorCount == 0) rux_row_error("NO PARENTS FOUND", "NO PARENTS FOUND");
    } else if (genRuxParents.iObjectCount <= 0) {
        rux_row_error("NO PARENTS FOUND", "NO PARENTS FOUND");
    } else if (genRuxParents.iObjectCount > 1 && giRelMultiParentOption == 0) {
        NUV_STR_format(szMsg, "TOO MANY PARENTS [%d]", genRuxParents.iObjectCount);
        rux_set_status(szMsg);
        NUV_STR_format(szMsg, "TOO MANY PARENTS [%d].  Check option '%s'.", genRuxParents.iObjectCount,
                       "RELATION MULTI PARENT OPTION");
        NUV_UPL_store_error(szMsg);
    } else {
        p->pgenParentObjects = &genRuxParents;
        p->iObjectLevel = 1;
        NUV_UPL_RUX_process_class_for_parents(p);
    }
    NUV_UPL_write_stored_lines();
    if (genRuxParents.iObjectCount > 0 && genRuxParents.ptObjects != NULL) {
        NUV_UPL_unload_objects(genRuxParents.iObjectCount, genRuxParents.ptObjects);
        NUV_FREE(genRuxParents.ptObjects);
        genRuxParents.iObjectCount = 0;
    }
}
