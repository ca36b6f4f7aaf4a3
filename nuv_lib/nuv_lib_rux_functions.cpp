/*
 * nuv_lib_rux_functions.cpp
 *
 * Object and attribute descriptors, typed attribute values, save/refresh/uid lookup, defaults of
 * new objects, relations made as plain instances, and the property value record.
 */
#include "nuv_lib_rux_functions.h"

#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "nuv_heap_strings.h"
#include "nuv_lib_strings.h"
#include "nuv_trace.h"

/* Instance state of a new instance that was never saved. */
#define NUV_RUX_STATE_NEW 7005

/* ==== descriptors ============================================================================ */

int NUV_RUX_init_object_data(NUV_RUX_object_data_t *ppodData, const char *pszClassName, tag_t tObject)
{
    // Fills the descriptor from the class name when one is given, otherwise from the object's own
    // class. With both given, tClass is the named class, which may differ from the one the object
    // is loaded as; NUV_RUX_check_if_loaded settles that difference before a write.
    NUV_TRACE("NUV_RUX_init_object_data\n");
    // Cleared so that a call with neither class nor object returns 0 and not the result of some
    // earlier call.
    retcode = 0;
    if (ppodData == NULL) return 0;

    ppodData->pszClassName = NULL;
    ppodData->tClass = NULLTAG;
    ppodData->tObject = tObject;
    ppodData->lLoaded = ppodData->lLocked = ppodData->lLoadedHere = ppodData->lNewObject = false;

    if (pszClassName != NULL && pszClassName[0] != '\0') {
        // The caller's own text is kept, not a copy: it must outlive the descriptor and must not
        // be freed through it. In the other branch the platform supplies the name and the
        // descriptor's user frees it, as NUV_RUX_copy_attr does.
        ppodData->pszClassName = (char *)pszClassName;
        NUV_HDK_CALL(RUX_class_id_of_class(pszClassName, &ppodData->tClass));
    } else if (tObject != NULLTAG) {
        if (NUV_HDK_CALL(RUX_class_of_instance(tObject, &ppodData->tClass)) == 0)
            NUV_HDK_CALL(RUX_name_of_class(ppodData->tClass, &ppodData->pszClassName));
    }
    NUV_RUX_debug_class_attrs(ppodData);
    return retcode;
}

// Puts the record in its "nothing known" state. The null id makes NUV_RUX_get_attr_data look the
// attribute up by name. An iLength of -1 reads as a variable list in uses_list_call, so the record
// must be filled from the platform before a setter uses it.
void NUV_RUX_init_attr_data(NUV_RUX_attr_data_t *ppadAttrData)
{
    NUV_TRACE("NUV_RUX_init_attr_data\n");
    if (ppadAttrData == NULL) return;
    ppadAttrData->pszAttrName = NULL;
    ppadAttrData->tAttrID = NULLTAG;
    ppadAttrData->iType = -1;
    ppadAttrData->iMaxLength = -1;
    ppadAttrData->tRefdClass = NULLTAG;
    ppadAttrData->iLength = -1;
    ppadAttrData->iDescriptor = -1;
    ppadAttrData->pszDefValue = NULL;
}

// Completes an attribute record from either end: from a name it finds the id, from an id it finds
// the name, and in both cases it reads type, lengths, referenced class and descriptor. The object
// descriptor must carry a class name, because attributes are looked up within a class; without one
// the result is -1.
int NUV_RUX_get_attr_data(NUV_RUX_object_data_t *ppodData, NUV_RUX_attr_data_t *ppadAttrData, const char *pszAttrName)
{
    NUV_TRACE_SCOPE("NUV_RUX_get_attr_data");
    retcode = 0;
    if (ppodData->pszClassName == NULL || ppodData->pszClassName[0] == '\0') {
        NUV_TRACE_LEAVE_AS("NUV_RUX_get_attr_data (no class name)");
        return -1;
    }
    // The name is borrowed from the caller. A NULL or empty name leaves whatever the record
    // already holds.
    if (pszAttrName != NULL && pszAttrName[0] != '\0') ppadAttrData->pszAttrName = (char *)pszAttrName;
    if (ppodData->tClass == NULLTAG) NUV_HDK_CALL(RUX_class_id_of_class(ppodData->pszClassName, &ppodData->tClass));
    if (retcode != 0) return retcode;

    // An id already in the record is trusted over the name and not looked up again; the attribute
    // dump relies on this, as it has ids only.
    if (ppadAttrData->tAttrID == NULLTAG &&
        NUV_HDK_CALL(RUX_attr_id_of_attr(ppadAttrData->pszAttrName, ppodData->pszClassName, &ppadAttrData->tAttrID)) !=
            0)
        return retcode;

    char **ppszNames = NULL;
    int *piTypes = NULL, *piMaxLengths = NULL, *piLengths = NULL, *piDescriptors = NULL, *piFailures = NULL;
    tag_t *ptRefClasses = NULL;
    // Describes exactly one attribute, so every array that comes back is read at index 0. Each is
    // tested for NULL before use.
    if (NUV_HDK_CALL(RUX_describe_attrs(ppodData->tClass, 1, &ppadAttrData->tAttrID, &ppszNames, &piTypes,
                                        &piMaxLengths, &ptRefClasses, &piLengths, &piDescriptors, &piFailures)) == 0) {
        // The name is copied because the array it comes from is freed below. Only in this case
        // does the record own its name, and the caller must free it.
        if ((ppadAttrData->pszAttrName == NULL || ppadAttrData->pszAttrName[0] == '\0') && ppszNames != NULL)
            ppadAttrData->pszAttrName = NUV_STR_dup(ppszNames[0]);
        if (piTypes != NULL) ppadAttrData->iType = piTypes[0];
        if (piMaxLengths != NULL) ppadAttrData->iMaxLength = piMaxLengths[0];
        if (ptRefClasses != NULL) ppadAttrData->tRefdClass = ptRefClasses[0];
        if (piLengths != NULL) ppadAttrData->iLength = piLengths[0];
        if (piDescriptors != NULL) ppadAttrData->iDescriptor = piDescriptors[0];
        NUV_TRACE("Attribute [%s] id [%x] type [%d] max [%d] ref class [%x] length [%d] "
                  "descriptor [%d] error [%d]\n",
                  ppadAttrData->pszAttrName != NULL ? ppadAttrData->pszAttrName : "", (unsigned)ppadAttrData->tAttrID,
                  ppadAttrData->iType, ppadAttrData->iMaxLength, (unsigned)ppadAttrData->tRefdClass,
                  ppadAttrData->iLength, ppadAttrData->iDescriptor, piFailures != NULL ? piFailures[0] : 0);
    }
    // Reached on success and failure alike; the arrays start as NULL, so a failed call leaves
    // nothing undefined to free.
    NUV_FREE(ppszNames);
    NUV_FREE(piTypes);
    NUV_FREE(piMaxLengths);
    NUV_FREE(ptRefClasses);
    NUV_FREE(piLengths);
    NUV_FREE(piDescriptors);
    NUV_FREE(piFailures);
    return retcode;
}

// Makes an instance of the descriptor's class and puts its tag in tObject; setting values and
// saving are left to the caller. lNewObject is not changed here: a caller that wants the typed
// setters to skip their load check sets it, as NUV_RUX_create_lnk_relation_with_class does.
int NUV_RUX_create_object(NUV_RUX_object_data_t *ppodData)
{
    NUV_TRACE_SCOPE("NUV_RUX_create_object");
    if (ppodData->pszClassName == NULL || ppodData->pszClassName[0] == '\0') {
        NUV_TRACE_LEAVE_AS("NUV_RUX_create_object (no class name)");
        return -1;
    }
    // The class id is looked up once and then stays in the descriptor for later calls.
    if (ppodData->tClass == NULLTAG &&
        NUV_HDK_CALL(RUX_class_id_of_class(ppodData->pszClassName, &ppodData->tClass)) != 0)
        return retcode;
    return NUV_HDK_CALL(RUX_create_instance(ppodData->tClass, &ppodData->tObject));
}

void NUV_RUX_debug_class_attrs(NUV_RUX_object_data_t *ppodData)
{
    /* A dump for the trace only: nothing is asked while tracing is off, and what it asks never
     * changes the caller's result. */
    if (!debug_trace_on) return;
    NUV_TRACE_SCOPE("NUV_RUX_debug_class_attrs");
    if (ppodData->tClass == NULLTAG) {
        NUV_TRACE("NUV_RUX_debug_class_attrs(no class tag!)\n");
        return;
    }
    // The calls below overwrite retcode, and NUV_RUX_init_object_data returns it right after this
    // dump, so the value is put back at the end.
    const int iSavedRetcode = retcode;

    char *pszAppName = NULL;
    int iDescriptor = 0, iAttrCount = 0;
    tag_t *ptAttrIds = NULL;
    NUV_HDK_CALL(RUX_describe_class(ppodData->tClass, 0, NULL, &pszAppName, &iDescriptor, &iAttrCount, &ptAttrIds));
    NUV_TRACE("Class [%s] application [%s] attributes [%d]\n",
              ppodData->pszClassName != NULL ? ppodData->pszClassName : "", pszAppName != NULL ? pszAppName : "",
              iAttrCount);
    // Each attribute is given by id alone; NUV_RUX_get_attr_data writes its trace line and leaves
    // a copied name, which is freed here on every pass.
    for (int i = 0; i < iAttrCount; i++) {
        NUV_RUX_attr_data_t adAttr;
        NUV_RUX_init_attr_data(&adAttr);
        adAttr.tAttrID = ptAttrIds[i];
        NUV_RUX_get_attr_data(ppodData, &adAttr, NULL);
        NUV_FREE(adAttr.pszAttrName);
    }
    NUV_FREE(pszAppName);
    NUV_FREE(ptAttrIds);

    int iSuperCount = 0;
    tag_t *ptSupers = NULL;
    NUV_HDK_CALL(RUX_superclasses_of_class(ppodData->tClass, &iSuperCount, &ptSupers));
    NUV_TRACE("Superclasses [%d]\n", iSuperCount);
    for (int i = 0; i < iSuperCount; i++) {
        char *pszName = NULL;
        NUV_HDK_CALL(RUX_name_of_class(ptSupers[i], &pszName));
        NUV_TRACE("%d : %s\n", i + 1, pszName != NULL ? pszName : "");
        NUV_FREE(pszName);
    }
    NUV_FREE(ptSupers);
    retcode = iSavedRetcode;
}

// Compares the object's class with the named one and answers true when the platform reports
// descent. pszCaller only labels the trace line, so that a wrapper appears there under its own
// name.
logical NUV_RUX_is_descended_from_traced(const char *pszCaller, tag_t tObject, const char *pszClassName)
{
    tag_t tObjectClass = NULLTAG;
    RUX_class_of_instance(tObject, &tObjectClass); /* neither tested nor kept in retcode */

    char *pszObjectClass = NULL;
    // The object's class name is needed by the trace line alone, so the extra call is saved while
    // tracing is off.
    if (debug_trace_on) RUX_name_of_class(tObjectClass, &pszObjectClass);

    logical lAnswer = false;
    tag_t tClass = NULLTAG;
    // A class name the platform does not know gives false. The ancestor is the first argument and
    // the object's class the second; swapping them would turn the question round.
    if (NUV_HDK_CALL(RUX_class_id_of_class(pszClassName, &tClass)) == 0)
        RUX_is_descendant(tClass, tObjectClass, &lAnswer);
    NUV_TRACE("%s: [%s] from [%s] = %d\n", pszCaller, pszObjectClass != NULL ? pszObjectClass : "",
              pszClassName != NULL ? pszClassName : "", (int)lAnswer);
    NUV_FREE(pszObjectClass);
    return lAnswer ? true : false;
}

logical NUV_RUX_is_descended_from(tag_t tObject, const char *pszClassName)
{
    return NUV_RUX_is_descended_from_traced("NUV_RUX_is_descended_from", tObject, pszClassName);
}

/* ==== typed attribute values ================================================================= */

static void set_loaded_flags(NUV_RUX_object_data_t *ppodData, logical lValue)
{
    // The three flags move together. lLoadedHere is the one tested later: it records that this
    // descriptor did the loading and so has to undo it.
    ppodData->lLoaded = ppodData->lLocked = ppodData->lLoadedHere = lValue;
}

// Called twice around a write. The first call loads an instance that is not loaded and marks it as
// loaded here; the second finds the mark and saves or unloads, by lSave. An instance that was
// loaded beforehand is neither saved nor released by either call, so its owner must do that. For
// an unloaded object, a write runs load, set, save; for one already loaded as the right class, it
// runs set alone.
int NUV_RUX_check_if_loaded(NUV_RUX_object_data_t *ppodData, logical lSave)
{
    NUV_TRACE_SCOPE("NUV_RUX_check_if_loaded");
    // An instance just created is already in memory and has not been saved, so there is nothing to
    // load, and saving it is the creator's job.
    if (ppodData->lNewObject) return 0;

    int iResult = 0;
    logical lIsLoaded = false;
    // A failed question counts as "not loaded"; the load attempted below then decides the result.
    if (NUV_HDK_CALL(RUX_is_loaded(ppodData->tObject, &lIsLoaded)) != 0) lIsLoaded = false;
    iResult = retcode;

    if (!lIsLoaded) {
        if (!ppodData->lLoadedHere) {
            // Loaded under the described class and with a modify lock, as the attribute write that
            // follows needs both. The flags are set only after success, so a failed load leaves
            // nothing to undo.
            iResult = NUV_HDK_CALL(RUX_load_instances(1, &ppodData->tObject, ppodData->tClass, RUX_modify_lock));
            if (iResult == 0) set_loaded_flags(ppodData, true);
        }
        return iResult;
    }

    if (ppodData->lLoadedHere) {
        // The closing call of the bracket. After a failed write lSave is false and the instance is
        // unloaded, which drops a half-made change. The flags are cleared only when this worked.
        iResult = lSave ? NUV_HDK_CALL(RUX_save_instances(1, &ppodData->tObject, true))
                        : NUV_HDK_CALL(RUX_unload_instances(1, &ppodData->tObject));
        if (iResult == 0) set_loaded_flags(ppodData, false);
        return iResult;
    }

    /* Loaded by someone else: fine when loaded as the described class. The class tags decide
     * (class names may differ in letter case); a new, never-saved instance is written as it is. */
    tag_t tLoadedClass = NULLTAG;
    iResult = NUV_HDK_CALL(RUX_loaded_class_of_instance(ppodData->tObject, &tLoadedClass));
    if (iResult != 0) return iResult;
    // The usual case for an instance loaded by other code: same class, nothing to do.
    if (tLoadedClass == ppodData->tClass) return 0;

    char *pszLoadedClass = NULL;
    NUV_HDK_CALL(RUX_name_of_class(tLoadedClass, &pszLoadedClass));
    // Different tags with the same name, ignoring letter case, are accepted as the same class, for
    // example "Form" and "FORM".
    const int iSameName = (pszLoadedClass != NULL && ppodData->pszClassName != NULL &&
                           strcasecmp(pszLoadedClass, ppodData->pszClassName) == 0);
    int iState = 0;
    NUV_HDK_CALL(RUX_ask_instance_state(ppodData->tObject, &iState));
    if (iSameName || iState == NUV_RUX_STATE_NEW) {
        NUV_FREE(pszLoadedClass);
        // The instance is usable as it is, so a failure of the two reads above must not stay
        // behind in retcode.
        retcode = 0;
        return 0;
    }

    NUV_TRACE("Not loaded as required class!  Re-loading! (loaded as [%s], wanted [%s])\n",
              pszLoadedClass != NULL ? pszLoadedClass : "",
              ppodData->pszClassName != NULL ? ppodData->pszClassName : "");
    NUV_FREE(pszLoadedClass);
    // Pending changes are saved before the instance is given up, since unloading would lose them;
    // an unchanged one is simply unloaded.
    logical lSaveRequired = false;
    NUV_HDK_CALL(RUX_save_required(ppodData->tObject, &lSaveRequired));
    if (lSaveRequired)
        NUV_HDK_CALL(RUX_save_instances(1, &ppodData->tObject, true));
    else
        NUV_HDK_CALL(RUX_unload_instances(1, &ppodData->tObject));
    // Loaded again as the described class, with a modify lock. The flags stay false, so the
    // closing call of the bracket leaves the instance loaded and unsaved for its owner.
    iResult = NUV_HDK_CALL(RUX_load_instances(1, &ppodData->tObject, ppodData->tClass, RUX_modify_lock));
    if (debug_trace_on) {
        tag_t tNow = NULLTAG;
        char *pszNow = NULL;
        RUX_loaded_class_of_instance(ppodData->tObject, &tNow);
        RUX_name_of_class(tNow, &pszNow);
        NUV_TRACE("Now loaded as [%s]\n", pszNow != NULL ? pszNow : "");
        NUV_FREE(pszNow);
        // The trace reads must not change what the caller sees, so the result of the load is put
        // back.
        retcode = iResult;
    }
    return iResult;
}

/* Whether the descriptor's attribute takes the list form of the platform's calls: a variable
 * list (negative length) or a fixed array of more than one value. */
static int uses_list_call(const NUV_RUX_attr_data_t *ppadAttrData)
{
    // Lengths of -1 and 5 use the list calls, a length of 1 uses the single-value call.
    return ppadAttrData->iLength < 0 || ppadAttrData->iLength > 1;
}

/* The bracket of every typed setter: load check, write, then save and release what the check
 * loaded (or unload it without saving when the write failed). */
template <typename WRITE> static int typed_set(NUV_RUX_object_data_t *ppodData, WRITE write)
{
    // The order matters: the attribute can be set only while the instance is loaded, and the save
    // has to follow the write. When the first check fails, nothing is written and its result is
    // returned.
    const int iCheck = NUV_RUX_check_if_loaded(ppodData, false);
    if (iCheck != 0) return iCheck;
    const int iWrite = write();
    // The result of the save is the result of the setter, so a value that was set but not saved
    // counts as a failure.
    if (iWrite == 0) return NUV_RUX_check_if_loaded(ppodData, true);
    NUV_RUX_check_if_loaded(ppodData, false);
    // The unloading may have overwritten retcode; the caller needs the reason why the write
    // failed.
    retcode = iWrite;
    return iWrite;
}

// For a list attribute iValCount values are written from position 0. For a single-valued one the
// count is not looked at and entry 0 is written, so the array must then hold at least one entry.
// The same holds for the other typed setters below.
int NUV_RUX_set_attr_strings(NUV_RUX_object_data_t *ppodData, NUV_RUX_attr_data_t *ppadAttrData, int iValCount,
                             char **ppszValues)
{
    NUV_TRACE_SCOPE("NUV_RUX_set_attr_strings");
    // The write is handed over as a lambda so that typed_set can run it between its two load
    // checks; called directly, it could meet an instance that is not loaded.
    return typed_set(ppodData, [&]() {
        return uses_list_call(ppadAttrData)
                   ? NUV_HDK_CALL(
                         RUX_set_attr_strings(1, &ppodData->tObject, ppadAttrData->tAttrID, 0, iValCount, ppszValues))
                   : NUV_HDK_CALL(RUX_set_attr_string(1, &ppodData->tObject, ppadAttrData->tAttrID, ppszValues[0]));
    });
}

// Takes finished date records. Texts go through NUV_RUX_set_attr_dates_by_string, which ends here.
int NUV_RUX_set_attr_dates(NUV_RUX_object_data_t *ppodData, NUV_RUX_attr_data_t *ppadAttrData, int iValCount,
                           NUV_date_rec_t *pdDates)
{
    NUV_TRACE_SCOPE("NUV_RUX_set_attr_dates");
    return typed_set(ppodData, [&]() {
        return uses_list_call(ppadAttrData)
                   ? NUV_HDK_CALL(
                         RUX_set_attr_dates(1, &ppodData->tObject, ppadAttrData->tAttrID, 0, iValCount, pdDates))
                   : NUV_HDK_CALL(RUX_set_attr_date(1, &ppodData->tObject, ppadAttrData->tAttrID, pdDates[0]));
    });
}

// Writes the numbers as given; refusing a bad text is done earlier, in NUV_RUX_set_attr_value.
int NUV_RUX_set_attr_ints(NUV_RUX_object_data_t *ppodData, NUV_RUX_attr_data_t *ppadAttrData, int iValCount,
                          int *piInts)
{
    NUV_TRACE_SCOPE("NUV_RUX_set_attr_ints");
    return typed_set(ppodData, [&]() {
        return uses_list_call(ppadAttrData)
                   ? NUV_HDK_CALL(RUX_set_attr_ints(1, &ppodData->tObject, ppadAttrData->tAttrID, 0, iValCount, piInts))
                   : NUV_HDK_CALL(RUX_set_attr_int(1, &ppodData->tObject, ppadAttrData->tAttrID, piInts[0]));
    });
}

int NUV_RUX_set_attr_logicals(NUV_RUX_object_data_t *ppodData, NUV_RUX_attr_data_t *ppadAttrData, int iValCount,
                              logical *plValues)
{
    NUV_TRACE_SCOPE("NUV_RUX_set_attr_logicals");
    return typed_set(ppodData, [&]() {
        return uses_list_call(ppadAttrData)
                   ? NUV_HDK_CALL(
                         RUX_set_attr_logicals(1, &ppodData->tObject, ppadAttrData->tAttrID, 0, iValCount, plValues))
                   : NUV_HDK_CALL(RUX_set_attr_logical(1, &ppodData->tObject, ppadAttrData->tAttrID, plValues[0]));
    });
}

int NUV_RUX_set_attr_doubles(NUV_RUX_object_data_t *ppodData, NUV_RUX_attr_data_t *ppadAttrData, int iValCount,
                             double *pdValues)
{
    NUV_TRACE_SCOPE("NUV_RUX_set_attr_doubles");
    return typed_set(ppodData, [&]() {
        return uses_list_call(ppadAttrData)
                   ? NUV_HDK_CALL(
                         RUX_set_attr_doubles(1, &ppodData->tObject, ppadAttrData->tAttrID, 0, iValCount, pdValues))
                   : NUV_HDK_CALL(RUX_set_attr_double(1, &ppodData->tObject, ppadAttrData->tAttrID, pdValues[0]));
    });
}

// Also the way a reference is cleared: NUV_RUX_set_attr_value passes a single NULLTAG for an empty
// text.
int NUV_RUX_set_attr_tags(NUV_RUX_object_data_t *ppodData, NUV_RUX_attr_data_t *ppadAttrData, int iValCount,
                          tag_t *ptTags)
{
    NUV_TRACE_SCOPE("NUV_RUX_set_attr_tags");
    return typed_set(ppodData, [&]() {
        return uses_list_call(ppadAttrData)
                   ? NUV_HDK_CALL(RUX_set_attr_tags(1, &ppodData->tObject, ppadAttrData->tAttrID, 0, iValCount, ptTags))
                   : NUV_HDK_CALL(RUX_set_attr_tag(1, &ppodData->tObject, ppadAttrData->tAttrID, ptTags[0]));
    });
}

/* The date format that NUV_RUX_set_attr_dates_by_string reads a text with. */
static const char *rux_date_format(const char *pszDateFormat)
{
    /* The platform's default date format, asked once for the run (again while it gave none). */
    static const char *s_pszDefaultFormat = NULL;
    // The pointer is kept in a static, so later calls do not ask again. While the platform returns
    // NULL the question is repeated at the next call.
    if (s_pszDefaultFormat == NULL) s_pszDefaultFormat = QV_text("DefaultDateFormat");
    return (pszDateFormat != NULL && pszDateFormat[0] != '\0') ? pszDateFormat : s_pszDefaultFormat;
}

/* A date's text as the write reads it, by the format given: an empty text is the null date; a text
 * that is no date of the format is refused with the reader's error on the stack. */
static int rux_read_date(const char *pszText, const char *pszDateFormat, NUV_date_rec_t *pdDate)
{
    *pdDate = RUX_null_date();
    // The null date set above is then the answer, which lets an empty text clear a date attribute.
    if (pszText == NULL || pszText[0] == '\0') return 0;
    return NUV_date_read(pszText, pszDateFormat, pdDate);
}

// Turns all texts into dates before writing the first one, so a text that cannot be read leaves
// the attribute and the object's load state as they were. The format given is used when it is not
// empty, otherwise the platform's default format.
int NUV_RUX_set_attr_dates_by_string(NUV_RUX_object_data_t *ppodData, NUV_RUX_attr_data_t *ppadAttrData, int iValCount,
                                     char **ppszDates, const char *pszDateFormat)
{
    NUV_TRACE_SCOPE("NUV_RUX_set_attr_dates_by_string");
    const char *pszDateFormatToUse = rux_date_format(pszDateFormat);
    // No values means no buffer; the write itself is still made, with a count of 0.
    if (iValCount <= 0) return NUV_RUX_set_attr_dates(ppodData, ppadAttrData, 0, NULL);

    NUV_date_rec_t *pdDates = (NUV_date_rec_t *)NUV_HEAP_alloc(sizeof(NUV_date_rec_t) * (size_t)iValCount);
    if (pdDates == NULL) return 920009;

    for (int i = 0; i < iValCount; i++) {
        // The reader has put its error on the stack already, so the code is passed on unchanged
        // once the buffer is freed.
        const int iConv = rux_read_date(ppszDates[i], pszDateFormatToUse, &pdDates[i]);
        if (iConv != 0) {
            NUV_FREE(pdDates);
            return iConv;
        }
    }
    const int iResult = NUV_RUX_set_attr_dates(ppodData, ppadAttrData, iValCount, pdDates);
    // Freed after the write on success and failure alike; the result was saved first for that
    // reason.
    NUV_FREE(pdDates);
    return iResult;
}

/* A text that is no number or logical of the attribute's kind, or a number out of its range (iRead,
 * the reader's result, says which), is refused on the error stack, never written as 0, false or
 * infinity. */
static int rux_not_a_number(const NUV_RUX_attr_data_t *ppadAttrData, const char *pszValue, int iRead,
                            const char *pszKind)
{
    // Large enough for the longest message: 200 bytes of value, 100 of attribute name and 31 of
    // fixed text for "a whole number" make 331, plus the terminator.
    char szText[512];
    const char *pszAttr = ppadAttrData->pszAttrName != NULL ? ppadAttrData->pszAttrName : "";
    // Two wordings, because a number that is well formed but too large needs a different
    // correction from the user than a text that is no number.
    if (iRead == NUV_STR_OUT_OF_RANGE)
        NUV_STR_format(szText, "'%.200s' is out of range for '%.100s'", pszValue, pszAttr);
    else
        NUV_STR_format(szText, "'%.200s' is not %s for '%.100s'", pszValue, pszKind, pszAttr);
    FAULT_store_error_s1(FAULT_severity_error, HDK_wrong_value_type, szText);
    // Set by hand because no toolkit call failed here, while callers may look at retcode instead
    // of the return value.
    retcode = HDK_wrong_value_type;
    return HDK_wrong_value_type;
}

/* The whole number and the decimal of a value text as the write reads them; an empty text is 0. */
static int rux_read_int(const NUV_RUX_attr_data_t *ppadAttrData, const char *pszValue, int *piValue)
{
    // Returns without touching *piValue, so the zero for an empty text comes from the caller,
    // which must set the variable to 0 first. rux_read_double works the same way.
    if (pszValue == NULL || pszValue[0] == '\0') return 0;
    const int iRead = NUV_STR_to_int(pszValue, piValue);
    return iRead == 0 ? 0 : rux_not_a_number(ppadAttrData, pszValue, iRead, "a whole number");
}

static int rux_read_double(const NUV_RUX_attr_data_t *ppadAttrData, const char *pszValue, double *pdValue)
{
    if (pszValue == NULL || pszValue[0] == '\0') return 0;
    const int iRead = NUV_STR_to_double(pszValue, pdValue);
    return iRead == 0 ? 0 : rux_not_a_number(ppadAttrData, pszValue, iRead, "a number");
}

/* A logical's text as the write reads it; an empty text is false. */
static int rux_read_logical(const NUV_RUX_attr_data_t *ppadAttrData, const char *pszValue, logical *plValue)
{
    *plValue = false;
    if (pszValue == NULL || pszValue[0] == '\0') return 0;
    int iValue = 0;
    // A logical has no range, so the reader's own result is replaced by the "no number" code,
    // which selects the "is not a logical" wording.
    if (NUV_STR_to_logical(pszValue, &iValue) != 0)
        return rux_not_a_number(ppadAttrData, pszValue, NUV_STR_NO_NUMBER, "a logical");
    *plValue = iValue ? true : false;
    return 0;
}

// A dry run of NUV_RUX_set_attr_value: tells whether the text can be read as the attribute's type,
// without writing and without leaving an error on the stack. 0 means readable; an empty text is
// accepted for every type.
int NUV_RUX_read_value(const NUV_RUX_attr_data_t *ppadAttrData, const char *pszValue, const char *pszDateFormat)
{
    if (pszValue == NULL || pszValue[0] == '\0') return 0;
    int iValue = 0;
    double dValue = 0.0;
    switch (ppadAttrData->iType) {
    case RUX_int_type: return NUV_STR_to_int(pszValue, &iValue);
    case RUX_double_type: return NUV_STR_to_double(pszValue, &dValue);
    case RUX_logical_type: return NUV_STR_to_logical(pszValue, &iValue);
    case RUX_date_type: {
        // The six parts are only a place for the conversion to put its answer; they are dropped,
        // as just the result code counts.
        int aiParts[6] = {0, 0, 0, 0, 0, 0};
        const int iConv = CAL_string_to_date(pszValue, rux_date_format(pszDateFormat), &aiParts[0], &aiParts[1],
                                             &aiParts[2], &aiParts[3], &aiParts[4], &aiParts[5]);
        /* only read: the write that follows says why in its own words */
        if (iConv != 0) FAULT_clear_last_error(iConv);
        return iConv;
    }
    // Strings, references and other types are not checked here. A uid that names no object is
    // therefore noticed only at the write.
    default: return 0;
    }
}

/* The texts in which the site's search reads a value of each type (NUV_RUX_key_text): a whole
 * number, a decimal of seventeen digits (which give back the very double stored), TRUE or FALSE, a
 * date as "%Y-%m-%d %H:%M:%S". */
static void key_of_int(int iValue, char *pszKey, size_t iKeySize)
{
    NUV_STR_format(pszKey, iKeySize, "%d", iValue);
}

static void key_of_double(double dValue, char *pszKey, size_t iKeySize)
{
    // Seventeen significant digits tell any two doubles apart. The price is a longer text: 0.1
    // becomes 0.10000000000000001, so keys must be compared with keys made here, not with text
    // typed by a user.
    NUV_STR_format(pszKey, iKeySize, "%.17g", dValue);
}

static void key_of_logical(logical lValue, char *pszKey, size_t iKeySize)
{
    NUV_STR_copy(pszKey, iKeySize, lValue ? "TRUE" : "FALSE");
}

static void key_of_date(const NUV_date_rec_t *pdDate, char *pszKey, size_t iKeySize)
{
    // The record counts months from 0, hence the + 1: year 2024, month 0, day 5 at 7:03:09 gives
    // "2024-01-05 07:03:09". The zero padding keeps the width the same for every four-digit year.
    NUV_STR_format(pszKey, iKeySize, "%04d-%02d-%02d %02d:%02d:%02d", pdDate->year, pdDate->month + 1, pdDate->day,
                   pdDate->hour, pdDate->minute, pdDate->second);
}

// Turns a value text into the text the search compares with, by reading it as the write would and
// formatting the result. Two spellings of one value thus give one key. It shares its formatters
// with NUV_RUX_held_key_text, so a text to be written and a value already stored can be compared
// as strings.
int NUV_RUX_key_text(const NUV_RUX_attr_data_t *ppadAttrData, const char *pszValue, const char *pszDateFormat,
                     char *pszKey, size_t iKeySize)
{
    const char *pszText = pszValue != NULL ? pszValue : "";
    int iRead = 0;
    /* an empty value is never written (the attribute is left without a value): the empty text, which
       the search reads as no value, whatever the type */
    if (pszText[0] == '\0') {
        NUV_STR_copy(pszKey, iKeySize, "");
        return 0;
    }
    switch (ppadAttrData->iType) {
    case RUX_int_type: {
        int iValue = 0;
        // A refused text puts an error on the stack and leaves pszKey as it was, so the key may be
        // used only when the result is 0.
        if ((iRead = rux_read_int(ppadAttrData, pszText, &iValue)) == 0) key_of_int(iValue, pszKey, iKeySize);
        return iRead;
    }
    case RUX_double_type: {
        double dValue = 0.0;
        if ((iRead = rux_read_double(ppadAttrData, pszText, &dValue)) == 0) key_of_double(dValue, pszKey, iKeySize);
        return iRead;
    }
    case RUX_logical_type: {
        logical lValue = false;
        if ((iRead = rux_read_logical(ppadAttrData, pszText, &lValue)) == 0) key_of_logical(lValue, pszKey, iKeySize);
        return iRead;
    }
    case RUX_date_type: {
        NUV_date_rec_t dDate;
        // Read with the caller's format or the default one, then written in the fixed key format,
        // so the key does not depend on the format the text came in.
        if ((iRead = rux_read_date(pszText, rux_date_format(pszDateFormat), &dDate)) == 0)
            key_of_date(&dDate, pszKey, iKeySize);
        return iRead;
    }
    // Strings, references and other types are searched by the text itself.
    default: NUV_STR_copy(pszKey, iKeySize, pszText); return 0;
    }
}

// The key text of the value the object holds now, the counterpart of NUV_RUX_key_text. Returns a
// heap text that the caller frees: the empty text when there is no value, NULL when the read
// failed. The object is read as it is, without a load check.
char *NUV_RUX_held_key_text(const NUV_RUX_object_data_t *ppodData, const NUV_RUX_attr_data_t *ppadAttrData)
{
    NUV_TRACE_SCOPE("NUV_RUX_held_key_text");
    const tag_t tObject = ppodData->tObject;
    const tag_t tAttr = ppadAttrData->tAttrID;
    char szKey[64] = "";
    char *pszString = NULL;
    // Both start as true, so a value counts only after the platform has said that it is not null.
    logical lNull = true, lEmpty = true;
    int iResult = 0;
    switch (ppadAttrData->iType) {
    case RUX_int_type: {
        int iValue = 0;
        // A stored 0 gives "0" while a null value leaves the key empty, so the two stay distinct.
        if ((iResult = NUV_HDK_CALL(RUX_ask_attr_int(tObject, tAttr, &iValue, &lNull, &lEmpty))) == 0 && !lNull)
            key_of_int(iValue, szKey, sizeof(szKey));
        break;
    }
    case RUX_double_type: {
        double dValue = 0.0;
        if ((iResult = NUV_HDK_CALL(RUX_ask_attr_double(tObject, tAttr, &dValue, &lNull, &lEmpty))) == 0 && !lNull)
            key_of_double(dValue, szKey, sizeof(szKey));
        break;
    }
    case RUX_logical_type: {
        logical lValue = false;
        if ((iResult = NUV_HDK_CALL(RUX_ask_attr_logical(tObject, tAttr, &lValue, &lNull, &lEmpty))) == 0 && !lNull)
            key_of_logical(lValue, szKey, sizeof(szKey));
        break;
    }
    case RUX_date_type: {
        NUV_date_rec_t dDate = RUX_null_date();
        /* the null date (day 0) is no value */
        if ((iResult = NUV_HDK_CALL(RUX_ask_attr_date(tObject, tAttr, &dDate, &lNull, &lEmpty))) == 0 && !lNull &&
            dDate.day != 0)
            key_of_date(&dDate, szKey, sizeof(szKey));
        break;
    }
    case RUX_string_type:
        // The platform's own string is handed to the caller without a copy or a length limit;
        // szKey would hold only 63 characters.
        if ((iResult = NUV_HDK_CALL(RUX_ask_attr_string(tObject, tAttr, &pszString, &lNull, &lEmpty))) == 0 &&
            pszString != NULL)
            return pszString;
        break;
    default: break;
    }
    // Needed when a string read failed but left a text behind; for the other types the pointer is
    // still NULL.
    NUV_FREE(pszString);
    return iResult == 0 ? NUV_STR_dup(szKey) : NULL;
}

// Writes one text to an attribute of any handled type: it is read as the type in the descriptor,
// then passed to the matching typed setter, which does the loading and saving. An unreadable text
// is refused before the object is touched. iType must have been filled by NUV_RUX_get_attr_data;
// for a type without a case nothing is written and the result is 0.
int NUV_RUX_set_attr_value(NUV_RUX_object_data_t *ppodData, NUV_RUX_attr_data_t *ppadAttrData, const char *pszValue,
                           const char *pszDateFormat)
{
    NUV_TRACE_SCOPE("NUV_RUX_set_attr_value");
    NUV_TRACE("Attribute [%s] type [%d] value [%s]\n",
              ppadAttrData->pszAttrName != NULL ? ppadAttrData->pszAttrName : "", ppadAttrData->iType,
              pszValue != NULL ? pszValue : "NULL");

    switch (ppadAttrData->iType) {
    case RUX_int_type: {
        int iValue = 0;
        const int iRefused = rux_read_int(ppadAttrData, pszValue, &iValue);
        // The reader has reported the error already; going on would write the 0 that iValue still
        // holds.
        if (iRefused != 0) return iRefused;
        return NUV_RUX_set_attr_ints(ppodData, ppadAttrData, 1, &iValue);
    }
    case RUX_string_type: {
        // A local array gives the setter a text to point at when the value is NULL, so NULL is
        // written as an empty string.
        char szEmpty[1] = "";
        char *pszText = pszValue != NULL ? (char *)pszValue : szEmpty;
        return NUV_RUX_set_attr_strings(ppodData, ppadAttrData, 1, &pszText);
    }
    case RUX_date_type: {
        char szEmpty[1] = "";
        char *pszText = pszValue != NULL ? (char *)pszValue : szEmpty;
        // The conversion, including an empty text becoming the null date, is done by the setter
        // for date texts.
        return NUV_RUX_set_attr_dates_by_string(ppodData, ppadAttrData, 1, &pszText, pszDateFormat);
    }
    case RUX_logical_type: {
        logical lValue = false;
        const int iRefused = rux_read_logical(ppadAttrData, pszValue, &lValue);
        if (iRefused != 0) return iRefused;
        return NUV_RUX_set_attr_logicals(ppodData, ppadAttrData, 1, &lValue);
    }
    case RUX_double_type: {
        double dValue = 0.0;
        const int iRefused = rux_read_double(ppadAttrData, pszValue, &dValue);
        if (iRefused != 0) return iRefused;
        return NUV_RUX_set_attr_doubles(ppodData, ppadAttrData, 1, &dValue);
    }
    case RUX_typed_reference_type:
    case RUX_untyped_reference_type: {
        tag_t tTag = NULLTAG;
        /* No text, or an empty one, clears the reference. A text that names no object is
         * refused: writing the null tag for it would clear the reference silently. */
        if (pszValue != NULL && pszValue[0] != '\0') {
            // The reference is given as a uid text. A failed conversion ends here with the
            // platform's own code.
            const int iConv = NUV_HDK_CALL(RUX_string_to_tag(pszValue, &tTag));
            if (iConv != 0) return iConv;
            if (tTag == NULLTAG) {
                // The conversion succeeded but gave no tag. The error is put on the stack with the
                // uid as its text, and retcode is set to match the return value.
                FAULT_store_error_s1(FAULT_severity_error, 920002, pszValue);
                retcode = 920002;
                NUV_TRACE_LEAVE_AS("NUV_RUX_set_attr_value (uid names no object)");
                return 920002;
            }
        }
        // Reached with a real tag or, for an empty text, with NULLTAG, which clears the reference.
        return NUV_RUX_set_attr_tags(ppodData, ppadAttrData, 1, &tTag);
    }
    default: return 0;
    }
}

// Reads a reference attribute as an array, whether it holds one value or several, so the caller
// has one form to handle and one array to free. The object is not loaded here. iLength must be
// known, as it chooses the platform call.
int NUV_RUX_ask_attr_tags(NUV_RUX_object_data_t *ppodData, NUV_RUX_attr_data_t *ppadAttrData, int *piObjCount,
                          tag_t **pptTags)
{
    NUV_TRACE_SCOPE("NUV_RUX_ask_attr_tags");
    *piObjCount = 0;
    if (ppadAttrData->iLength == 1) {
        tag_t tTag = NULLTAG;
        logical lNull = false, lEmpty = false;
        const int iResult =
            NUV_HDK_CALL(RUX_ask_attr_tag(ppodData->tObject, ppadAttrData->tAttrID, &tTag, &lNull, &lEmpty));
        // A null reference is reported as a count of 0. *pptTags is not written then, so the
        // caller should start it as NULL.
        if (iResult == 0 && tTag != NULLTAG) {
            // The single tag is wrapped in an array from the platform's allocator. If that fails,
            // the count stays 0.
            tag_t *ptOne = (tag_t *)HEAP_alloc(sizeof(tag_t));
            if (ptOne != NULL) {
                ptOne[0] = tTag;
                *pptTags = ptOne;
                *piObjCount = 1;
            }
        }
        return iResult;
    }

    const int iObjCount = ppadAttrData->iLength < 0 ? 1 : ppadAttrData->iLength;
    logical *plNull = NULL, *plEmpty = NULL;
    tag_t *ptTags = NULL;
    const int iResult = NUV_HDK_CALL(
        RUX_ask_attr_tags(ppodData->tObject, ppadAttrData->tAttrID, 0, iObjCount, &ptTags, &plNull, &plEmpty));
    // The null and empty flags come with the call but are not used, so they are freed whatever the
    // result.
    NUV_FREE(plNull);
    NUV_FREE(plEmpty);
    /* A count is reported only with the tags that back it. */
    if (iResult == 0 && ptTags != NULL) {
        *pptTags = ptTags;
        *piObjCount = iObjCount;
    } else {
        NUV_FREE(ptTags);
        *pptTags = NULL;
    }
    return iResult;
}

// Adds the tags behind the values already there. It goes straight to the platform without the
// bracket of the typed setters, so the caller has to load the object for modification and save it
// afterwards.
int NUV_RUX_append_attr_tags(NUV_RUX_object_data_t *ppodData, NUV_RUX_attr_data_t *ppadAttrData, int iValCount,
                             tag_t *ptTags)
{
    NUV_TRACE("NUV_RUX_append_attr_tags: [%s] first tag [%d]\n",
              ppadAttrData->pszAttrName != NULL ? ppadAttrData->pszAttrName : "",
              (iValCount > 0 && ptTags != NULL) ? (int)ptTags[0] : 0);
    // The count and the list are passed on as given; only the trace line above guards against an
    // empty or NULL list.
    return NUV_HDK_CALL(RUX_append_attr_tags(1, &ppodData->tObject, ppadAttrData->tAttrID, iValCount, ptTags));
}

/* ==== save, refresh, uid lookup =============================================================== */

int NUV_RUX_save(NUV_RUX_object_data_t *ppodData)
{
    NUV_TRACE("NUV_RUX_save\n");
    // Passes false as the last argument, where the load check passes true and then clears its
    // flags. The descriptor's flags are left alone here.
    return NUV_HDK_CALL(RUX_save_instances(1, &ppodData->tObject, false));
}

int NUV_RUX_refresh(NUV_RUX_object_data_t *ppodData, logical lLock)
{
    NUV_TRACE("NUV_RUX_refresh (%d)\n", (int)lLock);
    // Refreshes as the descriptor's class, so tClass must be set. true takes the modify lock and
    // false refreshes without one, which is how NUV_RUX_copy_attr brackets its change to the
    // source object.
    return NUV_HDK_CALL(
        RUX_refresh_instances(1, &ppodData->tObject, ppodData->tClass, lLock ? RUX_modify_lock : RUX_no_lock));
}

// Turns a uid text into an object tag and its class name. A uid that leads to no valid object can
// still return 0, with NULLTAG in *ptObject, so the tag must be tested. *ppszClass is written only
// when an object was found, and the caller frees it.
int NUV_RUX_get_object_from_puid(const char *pszPUID, tag_t *ptObject, char **ppszClass)
{
    NUV_TRACE_SCOPE("NUV_RUX_get_object_from_puid");
    *ptObject = NULLTAG;
    tag_t tTag = NULLTAG;
    int iResult = NUV_HDK_CALL(RUX_string_to_tag(pszPUID, &tTag));
    NUV_TRACE("uid [%s] tag [%d]\n", pszPUID != NULL ? pszPUID : "", (int)tTag);
    // Nothing to check further. The result tells whether the conversion failed or simply found
    // nothing.
    if (tTag == NULLTAG) return iResult;

    logical lIsValid = false;
    iResult = NUV_HDK_CALL(RUX_is_tag_valid(tTag, &lIsValid));
    // A tag can be well formed and yet stand for no existing object; it is not handed out.
    if (iResult != 0 || !lIsValid) return iResult;

    tag_t tClass = NULLTAG;
    char *pszClass = NULL;
    // The results of these two reads are not tested, because an object whose class cannot be named
    // is still a found object.
    NUV_HDK_CALL(RUX_class_of_instance(tTag, &tClass));
    NUV_HDK_CALL(RUX_name_of_class(tClass, &pszClass));
    /* Callers compare and free the class name of every tag they get: a valid tag always comes
     * with a name (empty when the platform gave none). */
    *ptObject = tTag;
    *ppszClass = pszClass != NULL ? pszClass : NUV_STR_dup("");
    NUV_TRACE("class [%s]\n", *ppszClass);
    // Puts back the result of the validity check, so a failed class read does not make the lookup
    // look failed.
    retcode = iResult;
    return iResult;
}

/* ==== defaults of new objects ================================================================= */

int NUV_RUX_set_known_default_attrs_wso(NUV_RUX_object_data_t *ppodData)
{
    // Writes the base values of a new workspace object: two empty classifications, no thread,
    // revision limit 1, revision number 0 and no release date. The calls go straight to the
    // platform, so the object must be loaded for modification, and saving is left to the caller.
    NUV_TRACE_SCOPE("NUV_RUX_set_known_default_attrs_wso");
    static tag_t s_tGov = NULLTAG, s_tIp = NULLTAG, s_tThread = NULLTAG, s_tLimit = NULLTAG, s_tNumber = NULLTAG,
                 s_tReleased = NULLTAG;
    // The attribute ids are looked up on the first call and kept in statics for the rest of the
    // run.
    if (s_tGov == NULLTAG) {
        NUV_HDK_CALL(RUX_attr_id_of_attr("gov_classification", "Workspaceobject", &s_tGov));
        NUV_HDK_CALL(RUX_attr_id_of_attr("ip_classification", "Workspaceobject", &s_tIp));
        NUV_HDK_CALL(RUX_attr_id_of_attr("wso_thread", "Workspaceobject", &s_tThread));
        NUV_HDK_CALL(RUX_attr_id_of_attr("revision_limit", "Workspaceobject", &s_tLimit));
        NUV_HDK_CALL(RUX_attr_id_of_attr("revision_number", "Workspaceobject", &s_tNumber));
        NUV_HDK_CALL(RUX_attr_id_of_attr("date_released", "Workspaceobject", &s_tReleased));
    }
    const tag_t *ptObj = &ppodData->tObject;
    /* Every setting is made; the first failure is the result, so that none goes uncounted. */
    int iFirstFailure = 0;
    const int aiResults[] = {
        NUV_HDK_CALL(RUX_set_attr_string(1, ptObj, s_tGov, "")),
        NUV_HDK_CALL(RUX_set_attr_string(1, ptObj, s_tIp, "")),
        NUV_HDK_CALL(RUX_set_attr_tag(1, ptObj, s_tThread, NULLTAG)),
        NUV_HDK_CALL(RUX_set_attr_int(1, ptObj, s_tLimit, 1)),
        NUV_HDK_CALL(RUX_set_attr_int(1, ptObj, s_tNumber, 0)),
        NUV_HDK_CALL(RUX_set_attr_date(1, ptObj, s_tReleased, RUX_null_date())),
    };
    // Keeps the first non-zero result: results of 0, 5, 0, 7, 0, 0 give 5. The list above is
    // evaluated from left to right, so the order of the settings is fixed.
    for (int iResult : aiResults)
        if (iFirstFailure == 0) iFirstFailure = iResult;
    return iFirstFailure;
}

// The additional values of a form: the text "n/a" as form file and no data file. As with the
// general defaults, loading and saving are the caller's.
int NUV_RUX_set_known_default_attrs_form(NUV_RUX_object_data_t *ppodData)
{
    NUV_TRACE_SCOPE("NUV_RUX_set_known_default_attrs_form");
    static tag_t s_tFormFile = NULLTAG, s_tDataFile = NULLTAG;
    if (s_tFormFile == NULLTAG) {
        NUV_HDK_CALL(RUX_attr_id_of_attr("form_file", "Form", &s_tFormFile));
        NUV_HDK_CALL(RUX_attr_id_of_attr("data_file", "Form", &s_tDataFile));
    }
    const int iFormFile = NUV_HDK_CALL(RUX_set_attr_string(1, &ppodData->tObject, s_tFormFile, "n/a"));
    const int iDataFile = NUV_HDK_CALL(RUX_set_attr_tag(1, &ppodData->tObject, s_tDataFile, NULLTAG));
    // Both settings have been tried by now; the earlier failure is the one reported.
    return iFormFile != 0 ? iFormFile : iDataFile;
}

// Sets the defaults that fit the object's class. The return value is a number of failed steps, not
// an error code: it can be 3 at most, one each for the general values, the application name and
// the form values. An object that is no workspace object is left alone and gives 0.
int NUV_RUX_set_known_default_attrs(NUV_RUX_object_data_t *ppodData)
{
    NUV_TRACE_SCOPE("NUV_RUX_set_known_default_attrs");
    static tag_t s_tObjAppAttrID = NULLTAG;
    int iFailures = 0;

    if (!NUV_RUX_is_descended_from(ppodData->tObject, "Workspaceobject")) return 0;
    if (s_tObjAppAttrID == NULLTAG)
        NUV_HDK_CALL(RUX_attr_id_of_attr("object_application", ppodData->pszClassName, &s_tObjAppAttrID));

    // A failure is counted and the work goes on, so one refused value does not keep the others
    // from being set.
    if (NUV_RUX_set_known_default_attrs_wso(ppodData) != 0) iFailures++;

    const char *pszApplication = "Quenvale";
    // Kept in a variable because the answer is used twice: for the application name and for the
    // form values at the end. The dataset question is asked only when the object is no form; an
    // object that is neither keeps the general application name.
    const int iIsForm = NUV_RUX_is_descended_from(ppodData->tObject, "Form") ? 1 : 0;
    if (!iIsForm && NUV_RUX_is_descended_from(ppodData->tObject, "Dataset"))
        pszApplication = "ApplicationEncapsulation";
    else if (iIsForm)
        pszApplication = "Form";
    // Uses the id looked up above through the descriptor's class name, so the descriptor must name
    // its class.
    if (NUV_HDK_CALL(RUX_set_attr_string(1, &ppodData->tObject, s_tObjAppAttrID, pszApplication)) != 0) iFailures++;
    if (iIsForm && NUV_RUX_set_known_default_attrs_form(ppodData) != 0) iFailures++;
    return iFailures;
}

// Makes no toolkit call of its own and returns retcode as the last call left it.
int NUV_RUX_XXX(void)
{
    NUV_TRACE_SCOPE("NUV_RUX_XXX");
    return retcode;
}

/* ==== relations as instances ================================================================== */

int NUV_RUX_set_class_attr_values(NUV_RUX_object_data_t *ppodData, NUV_RUX_attr_list_t *pruxAttrList)
{
    // Writes a list of attribute values to one object, taking pszDefValue of each record as the
    // value and the list's date format for dates. A NULL list is nothing to do. The records must
    // already carry id, type and length.
    NUV_TRACE_SCOPE("NUV_RUX_set_class_attr_values");
    if (pruxAttrList == NULL) return 0;
    for (int i = 0; i < pruxAttrList->iAttrCount; i++) {
        NUV_RUX_attr_data_t *pAttr = &pruxAttrList->padAttrs[i];
        NUV_TRACE("%d: [%s] type [%d] value [%s]\n", i + 1, pAttr->pszAttrName != NULL ? pAttr->pszAttrName : "",
                  pAttr->iType, pAttr->pszDefValue != NULL ? pAttr->pszDefValue : "NULL");
        const int iResult = NUV_RUX_set_attr_value(ppodData, pAttr, pAttr->pszDefValue, pruxAttrList->pszDateFormat);
        // Stops at the first refusal. Values written before it are not taken back, so the caller
        // decides what happens to the object; when a relation is created, the whole instance is
        // dropped.
        if (iResult != 0) {
            NUV_TRACE("Failed to set value [%s] of [%s] on [%s]\n",
                      pAttr->pszDefValue != NULL ? pAttr->pszDefValue : "NULL",
                      pAttr->pszAttrName != NULL ? pAttr->pszAttrName : "",
                      ppodData->pszClassName != NULL ? ppodData->pszClassName : "");
            return iResult;
        }
    }
    return 0;
}

int NUV_RUX_create_lnk_relation_with_class(tag_t tPrimary, tag_t tSecondary, const char *pszRelClassName,
                                           tag_t tRelType, NUV_RUX_object_data_t *ppodData,
                                           NUV_RUX_attr_list_t *pruxAttrList, tag_t *ptRelation)
{
    // Creates a relation as a plain instance of the given class: create, set both ends, type and
    // user data, then the optional extra values, then one save. Extra values are written only when
    // ppodData is given; without it pruxAttrList is ignored.
    NUV_TRACE_SCOPE("NUV_RUX_create_lnk_relation_with_class");
    /* The class and its ids are kept for the class they were looked up for; a call naming
     * another class looks that one up instead of creating an instance of the wrong class. */
    static char s_szClassName[129] = "";
    static tag_t s_tClassID = NULLTAG, s_tPrimaryAttrID = NULLTAG, s_tSecondaryAttrID = NULLTAG,
                 s_tRelTypeAttrID = NULLTAG, s_tUserDataAttrID = NULLTAG;

    *ptRelation = NULLTAG;
    retcode = 0;
    if (pszRelClassName == NULL) pszRelClassName = "";

    // The user data id is stored last and reset first, so it being set means that the whole set of
    // ids is complete. Class names are compared without regard to letter case.
    if (s_tUserDataAttrID == NULLTAG || strcasecmp(s_szClassName, pszRelClassName) != 0) {
        s_tUserDataAttrID = NULLTAG;
        s_szClassName[0] = '\0';
        // The ids are collected in locals and copied to the statics only when all five lookups
        // worked; a failure half way leaves the cache marked empty instead of mixed. Inside this
        // block tPrimary is an attribute id and hides the parameter of that name.
        tag_t tClass = NULLTAG, tPrimary = NULLTAG, tSecond = NULLTAG, tType = NULLTAG, tUser = NULLTAG;
        if (NUV_HDK_CALL(RUX_class_id_of_class(pszRelClassName, &tClass)) != 0 ||
            NUV_HDK_CALL(RUX_attr_id_of_attr("primary_object", pszRelClassName, &tPrimary)) != 0 ||
            NUV_HDK_CALL(RUX_attr_id_of_attr("secondary_object", pszRelClassName, &tSecond)) != 0 ||
            NUV_HDK_CALL(RUX_attr_id_of_attr("relation_type", pszRelClassName, &tType)) != 0 ||
            NUV_HDK_CALL(RUX_attr_id_of_attr("user_data", pszRelClassName, &tUser)) != 0)
            return retcode;
        s_tClassID = tClass;
        s_tPrimaryAttrID = tPrimary;
        s_tSecondaryAttrID = tSecond;
        s_tRelTypeAttrID = tType;
        s_tUserDataAttrID = tUser;
        NUV_STR_copy(s_szClassName, pszRelClassName);
    }

    if (NUV_HDK_CALL(RUX_create_instance(s_tClassID, ptRelation)) != 0) {
        *ptRelation = NULLTAG;
        return retcode;
    }

    // Each setting is made only while the ones before it succeeded, so iResult ends up holding the
    // first failure. tPrimary is the parameter again here.
    int iResult = NUV_HDK_CALL(RUX_set_attr_tag(1, ptRelation, s_tPrimaryAttrID, tPrimary));
    if (iResult == 0) iResult = NUV_HDK_CALL(RUX_set_attr_tag(1, ptRelation, s_tSecondaryAttrID, tSecondary));
    if (iResult == 0) iResult = NUV_HDK_CALL(RUX_set_attr_tag(1, ptRelation, s_tRelTypeAttrID, tRelType));
    if (iResult == 0) iResult = NUV_HDK_CALL(RUX_set_attr_tag(1, ptRelation, s_tUserDataAttrID, NULLTAG));

    if (iResult == 0 && ppodData != NULL) {
        // The instance is not saved yet. With this flag the typed setters skip their load check,
        // which would otherwise ask about it as if it were stored and might save or reload it too
        // early.
        ppodData->lNewObject = true;
        ppodData->tObject = *ptRelation;
        iResult = NUV_RUX_set_class_attr_values(ppodData, pruxAttrList);
        retcode = iResult;
    }
    // One save for the finished relation, after every value is in place.
    if (iResult == 0) iResult = NUV_HDK_CALL(RUX_save_instances(1, ptRelation, false));
    if (iResult != 0) {
        // Drops the unsaved instance from memory. The direct call leaves retcode alone, and the
        // first failure is then put there for the return.
        RUX_unload_instances(1, ptRelation);
        retcode = iResult;
    }
    return retcode;
}

// The common case: the standard relation class and no further attribute values.
int NUV_RUX_create_lnk_relation(tag_t tPrimary, tag_t tSecondary, tag_t tRelType, tag_t *ptRelation)
{
    NUV_TRACE_SCOPE("NUV_RUX_create_lnk_relation");
    retcode =
        NUV_RUX_create_lnk_relation_with_class(tPrimary, tSecondary, "OrdaRelation", tRelType, NULL, NULL, ptRelation);
    return retcode;
}

// Replaces a reference from tParentObject to tSource by one to tTarget, in a single reference or a
// list. Returns -1 when the attribute holds no references and -2 when tSource is not there, with
// nothing changed in either case. The parent must be loaded for modification; it is not saved
// here.
int NUV_RUX_replace_referenced_object(tag_t tSource, tag_t tTarget, tag_t tParentObject, const char *pszAttrName)
{
    NUV_TRACE_SCOPE("NUV_RUX_replace_referenced_object");
    tag_t tClass = NULLTAG, tAttr = NULLTAG;
    char *pszClass = NULL, *pszTypeName = NULL;
    int iResult = 0;

    NUV_HDK_CALL(RUX_class_of_instance(tParentObject, &tClass));
    NUV_HDK_CALL(RUX_name_of_class(tClass, &pszClass));
    // The write at the end needs the attribute's id, and that can be found only within the class
    // of the object.
    iResult = NUV_HDK_CALL(RUX_attr_id_of_attr(pszAttrName, pszClass, &tAttr));
    if (iResult == 0) {
        int iType = 0;
        iResult = NUV_HDK_CALL(ENT_ask_value_type(tParentObject, pszAttrName, &iType, &pszTypeName));
        // 9 and 10 are the two reference types, the same pair that the last case of
        // NUV_RUX_set_property_value handles.
        if (iResult == 0 && iType != 9 && iType != 10) {
            NUV_TRACE_LEAVE_AS("NUV_RUX_replace_referenced_object (not a reference attribute)");
            iResult = -1;
        }
    }
    int iMax = 0;
    if (iResult == 0) iResult = NUV_HDK_CALL(ENT_ask_max_num_elements(tParentObject, pszAttrName, &iMax));
    if (iResult == 0 && iMax == 1) {
        tag_t tCurrent = NULLTAG;
        iResult = NUV_HDK_CALL(ENT_ask_value_tag(tParentObject, pszAttrName, &tCurrent));
        // The present value is checked first, so a reference that meanwhile points elsewhere is
        // not overwritten.
        if (iResult == 0 && tCurrent != tSource) iResult = -2;
        if (iResult == 0) iResult = NUV_HDK_CALL(RUX_set_attr_tag(1, &tParentObject, tAttr, tTarget));
    } else if (iResult == 0) {
        int iIndex = -1;
        // Finds the place of the old reference and overwrites that one entry, so the others keep
        // their positions: in the list A, B, C with B as source, index 1 is written and the list
        // becomes A, T, C.
        iResult = NUV_HDK_CALL(RUX_ask_index_of_tag(tParentObject, tAttr, tSource, &iIndex));
        if (iResult == 0 && iIndex == -1) iResult = -2;
        if (iResult == 0) iResult = NUV_HDK_CALL(RUX_set_attr_tags(1, &tParentObject, tAttr, iIndex, 1, &tTarget));
    }
    NUV_FREE(pszClass);
    NUV_FREE(pszTypeName);
    return iResult;
}

/* ==== property value record =================================================================== */

static int is_handled_type(int iType)
{
    // The types that the read and write switches have cases for. A type added to those switches
    // must be added here too, or NUV_RUX_set_property_value turns it away before reaching its
    // case.
    return iType == ENT_date_type || iType == ENT_double_type || iType == ENT_float_type || iType == ENT_int_type ||
           iType == ENT_logical_type || iType == ENT_string_type || iType == ENT_typed_reference_type ||
           iType == ENT_untyped_reference_type;
}

// Must run before a record is first used. The zeros carry meaning: a propType or iNumElements of 0
// says "not asked yet", NULL lists can be freed, and a NULL override means that the record's own
// value is written.
int NUV_RUX_init_prop_values_data(NUV_RUX_prop_values_t *pavPropValues)
{
    NUV_TRACE_SCOPE("NUV_RUX_init_prop_values_data");
    memset(pavPropValues, 0, sizeof(*pavPropValues));
    // Set after the zeroing, which would wipe it out.
    pavPropValues->dtDateValue = RUX_null_date();
    pavPropValues->lUseENT = false;
    return 0;
}

/* Frees what a record holds after a read. */
static void free_prop_values(NUV_RUX_prop_values_t *pav)
{
    NUV_FREE(pav->pszStringValue);
    // The strings are freed one by one before the array that points to them; iValueCount must
    // therefore still be the count from the read that filled it.
    if (pav->ppszStringValues != NULL)
        for (int i = 0; i < pav->iValueCount; i++) NUV_FREE(pav->ppszStringValues[i]);
    NUV_FREE(pav->ppszStringValues);
    NUV_FREE(pav->pdtDateValues);
    NUV_FREE(pav->pdDoubleValues);
    NUV_FREE(pav->piIntValues);
    NUV_FREE(pav->plLogicalValues);
    NUV_FREE(pav->ptTagValues);
    NUV_FREE(pav->pszPropType);
}

// Fills in the property's type and its size. A type already in the record is kept, so after a
// copy's read the target is written by the source's type. The size is asked again when iAlwaysSize
// is set, as the read does; the write asks only when it is still unknown.
static void ask_type_and_size(tag_t tObject, const char *pszAttrName, NUV_RUX_prop_values_t *pav, int iAlwaysSize)
{
    if (pav->propType == 0) {
        NUV_FREE(pav->pszPropType);
        NUV_HDK_CALL(ENT_ask_value_type(tObject, pszAttrName, &pav->propType, &pav->pszPropType));
    }
    if (iAlwaysSize || pav->iNumElements == 0)
        NUV_HDK_CALL(ENT_ask_max_num_elements(tObject, pszAttrName, &pav->iNumElements));
}

// Reads a property into the member of the record that fits its type. A size of 1 uses the single
// members; other sizes use the lists with iValueCount. A type without a case gives -1. What the
// record then holds belongs to the caller.
int NUV_RUX_get_property_value(tag_t tObject, const char *pszAttrName, NUV_RUX_prop_values_t *pavPropValues)
{
    NUV_TRACE_SCOPE("NUV_RUX_get_property_value");
    NUV_RUX_prop_values_t *pav = pavPropValues;
    ask_type_and_size(tObject, pszAttrName, pav, 1);

    int iResult = 0;
    const int iSingle = (pav->iNumElements == 1);
    switch (pav->propType) {
    case ENT_date_type:
        iResult = iSingle
                      ? NUV_HDK_CALL(ENT_ask_value_date(tObject, pszAttrName, &pav->dtDateValue))
                      : NUV_HDK_CALL(ENT_ask_value_dates(tObject, pszAttrName, &pav->iValueCount, &pav->pdtDateValues));
        break;
    case ENT_double_type:
    // Floats are read and kept as doubles, so they share the members for double values.
    case ENT_float_type:
        iResult =
            iSingle
                ? NUV_HDK_CALL(ENT_ask_value_double(tObject, pszAttrName, &pav->dDoubleValue))
                : NUV_HDK_CALL(ENT_ask_value_doubles(tObject, pszAttrName, &pav->iValueCount, &pav->pdDoubleValues));
        break;
    case ENT_int_type:
        iResult = iSingle
                      ? NUV_HDK_CALL(ENT_ask_value_int(tObject, pszAttrName, &pav->iIntValue))
                      : NUV_HDK_CALL(ENT_ask_value_ints(tObject, pszAttrName, &pav->iValueCount, &pav->piIntValues));
        break;
    case ENT_logical_type:
        iResult =
            iSingle
                ? NUV_HDK_CALL(ENT_ask_value_logical(tObject, pszAttrName, &pav->lLogicalValue))
                : NUV_HDK_CALL(ENT_ask_value_logicals(tObject, pszAttrName, &pav->iValueCount, &pav->plLogicalValues));
        break;
    case ENT_string_type:
        iResult =
            iSingle
                ? NUV_HDK_CALL(ENT_ask_value_string(tObject, pszAttrName, &pav->pszStringValue))
                : NUV_HDK_CALL(ENT_ask_value_strings(tObject, pszAttrName, &pav->iValueCount, &pav->ppszStringValues));
        break;
    case ENT_typed_reference_type:
    case ENT_untyped_reference_type:
        iResult = iSingle
                      ? NUV_HDK_CALL(ENT_ask_value_tag(tObject, pszAttrName, &pav->tTagValue))
                      : NUV_HDK_CALL(ENT_ask_value_tags(tObject, pszAttrName, &pav->iValueCount, &pav->ptTagValues));
        break;
    default:
        NUV_TRACE("Property value type '%s' is not handled yet by this implementation!\n",
                  pav->pszPropType != NULL ? pav->pszPropType : "");
        iResult = -1;
        break;
    }
    // Needed even while tracing is off: besides its trace lines it sets iIsEmpty, which
    // NUV_RUX_copy_attr uses to choose between writing and clearing.
    NUV_RUX_debug_attr_value(pav);
    return iResult;
}

// Sets iIsEmpty for a record that was read and traces the value. Empty means a date with day 0, a
// NULL or empty string, a null tag, or a list without entries. Single numbers and logicals are not
// counted as empty, so a 0 or false is copied like other values.
int NUV_RUX_debug_attr_value(NUV_RUX_prop_values_t *pavPropValues)
{
    NUV_TRACE_SCOPE("NUV_RUX_debug_attr_value");
    NUV_RUX_prop_values_t *pav = pavPropValues;
    const int iSavedRetcode = retcode;
    pav->iIsEmpty = 0;

    if (pav->iNumElements == 1) {
        char szText[64] = "";
        // pszText points at whichever text is to be shown: the local buffer, this heap text or the
        // record's own string. Only the heap text is freed at the end.
        char *pszHeapText = NULL;
        const char *pszText = szText;
        int iHandled = 1;
        switch (pav->propType) {
        case ENT_date_type:
            if (pav->dtDateValue.day == 0) {
                pav->iIsEmpty = 1;
            } else {
                NUV_HDK_CALL(CAL_date_to_string(pav->dtDateValue, "%d-%b-%Y %H:%M:%S", &pszHeapText));
                pszText = pszHeapText != NULL ? pszHeapText : "";
            }
            break;
        case ENT_double_type:
        case ENT_float_type: NUV_STR_format(szText, "%f", pav->dDoubleValue); break;
        case ENT_int_type: NUV_STR_format(szText, "%d", pav->iIntValue); break;
        case ENT_logical_type: NUV_STR_format(szText, "%d", pav->lLogicalValue ? 1 : 0); break;
        case ENT_string_type:
            if (pav->pszStringValue == NULL || pav->pszStringValue[0] == '\0')
                pav->iIsEmpty = 1;
            else
                pszText = pav->pszStringValue;
            break;
        case ENT_typed_reference_type:
        case ENT_untyped_reference_type:
            if (pav->tTagValue == NULLTAG) {
                pav->iIsEmpty = 1;
            } else {
                NUV_TRACE("Tag value = [%d]\n", (int)pav->tTagValue);
                NUV_HDK_CALL(RUX_tag_to_string(pav->tTagValue, &pszHeapText));
                pszText = pszHeapText != NULL ? pszHeapText : "";
            }
            break;
        default:
            iHandled = 0;
            NUV_TRACE("Property value type %d is not handled by the value dump\n", pav->propType);
            break;
        }
        if (iHandled) {
            if (pav->iIsEmpty)
                NUV_TRACE("value is EMPTY!\n");
            else
                NUV_TRACE("value = '%s'\n", pszText);
        }
        NUV_FREE(pszHeapText);
    } else if (pav->iValueCount == 0) {
        pav->iIsEmpty = 1;
        NUV_TRACE("value is EMPTY (NumElements != 1)!\n");
    } else {
        NUV_TRACE("Num values = %d\n", pav->iValueCount);
    }
    // The conversions to text above are for the trace and must not change the result seen by the
    // caller.
    retcode = iSavedRetcode;
    return 0;
}

// Handles the dates, owner, group and last modifying user that have platform calls of their own
// and are not written as ordinary attributes. *piWasSpecial is only ever set to 1 here, so the
// caller must start it at 0. Nothing is saved.
int NUV_RUX_set_special_property_value(tag_t tObject, const char *pszAttrName, NUV_RUX_prop_values_t *pavPropValues,
                                       int *piWasSpecial)
{
    NUV_TRACE("NUV_RUX_set_special_property_value( '%s' )\n", pszAttrName != NULL ? pszAttrName : "");
    const NUV_RUX_prop_values_t *pav = pavPropValues;
    const char *pszName = pszAttrName != NULL ? pszAttrName : "";
    // A day of 0 marks the null date. For such a date, as for a null tag, no call is made, but the
    // property still counts as special and the ordinary write is skipped.
    const int iDay = pav->dtDateValue.day;
    const tag_t tTag = pav->tTagValue;

    if (strcmp(pszName, "creation_date") == 0) {
        *piWasSpecial = 1;
        if (iDay != 0) NUV_HDK_CALL(RUX_set_creation_date(tObject, pav->dtDateValue));
    } else if (strcmp(pszName, "last_mod_date") == 0) {
        *piWasSpecial = 1;
        if (iDay != 0) NUV_HDK_CALL(RUX_set_modification_date(tObject, pav->dtDateValue));
    } else if (strcmp(pszName, "archive_date") == 0) {
        *piWasSpecial = 1;
        if (iDay != 0) NUV_HDK_CALL(RUX_set_archive_date(tObject, pav->dtDateValue));
    } else if (strcmp(pszName, "backup_date") == 0) {
        *piWasSpecial = 1;
        if (iDay != 0) NUV_HDK_CALL(RUX_set_backup_date(tObject, pav->dtDateValue));
    } else if (strcmp(pszName, "owning_user") == 0) {
        *piWasSpecial = 1;
        if (tTag != NULLTAG) NUV_HDK_CALL(RUX_set_owning_user(tObject, tTag));
    } else if (strcmp(pszName, "owning_group") == 0) {
        *piWasSpecial = 1;
        if (tTag != NULLTAG) NUV_HDK_CALL(RUX_set_owning_group(tObject, tTag));
    } else if (strcmp(pszName, "last_mod_user") == 0) {
        *piWasSpecial = 1;
        if (tTag != NULLTAG) NUV_HDK_CALL(RUX_set_modification_user(tObject, tTag));
    }
    NUV_TRACE("NUV_RUX_set_special_property_value( was special = %d )\n", *piWasSpecial);
    return retcode;
}

// Writes the record to a property, through the ENT calls when lUseENT is set and otherwise
// directly to the attribute. Special properties are tried first. An override text takes the place
// of the record's value. The return is -1 for an unhandled type or an override that does not fit,
// otherwise retcode. Saving is the caller's.
int NUV_RUX_set_property_value(tag_t tObject, const char *pszAttrName, NUV_RUX_prop_values_t *pavPropValues)
{
    NUV_TRACE_SCOPE("NUV_RUX_set_property_value");
    NUV_RUX_prop_values_t *pav = pavPropValues;
    // In a copy, type and size are those read from the source. With a fixed text the record is
    // still blank, and the target itself is asked.
    ask_type_and_size(tObject, pszAttrName, pav, 0);

    tag_t tClass = NULLTAG, tAttr = NULLTAG;
    char *pszClass = NULL;
    NUV_HDK_CALL(RUX_class_of_instance(tObject, &tClass));
    NUV_HDK_CALL(RUX_name_of_class(tClass, &pszClass));
    // The id is used by the direct attribute calls only. The lookup is left out for the ENT route,
    // which works by name.
    if (!pav->lUseENT) NUV_HDK_CALL(RUX_attr_id_of_attr(pszAttrName, pszClass, &tAttr));
    NUV_FREE(pszClass);

    int iWasSpecial = 0;
    // Tried before the type check and the ordinary write, so that those properties do not reach
    // the general attribute calls.
    const int iSpecial = NUV_RUX_set_special_property_value(tObject, pszAttrName, pav, &iWasSpecial);
    if (iWasSpecial) {
        NUV_TRACE_LEAVE_AS("NUV_RUX_set_property_value ( Special attr )");
        return iSpecial;
    }
    if (!is_handled_type(pav->propType)) {
        NUV_TRACE("Property value type '%s' is not handled yet by this implementation!\n",
                  pav->pszPropType != NULL ? pav->pszPropType : "");
        return -1;
    }

    // The direct calls take a count and an array of instances; the address of the parameter serves
    // as an array of one.
    const tag_t *ptObj = &tObject;
    const logical lENT = pav->lUseENT;
    const char *pszOverride = pav->pszOverrideValue;
    if (pav->iNumElements == 1) {
        /* A fixed text stands for a string, number or logical only: for a date or a reference
         * it would write the record's empty value and clear the property. */
        if (pszOverride != NULL && (pav->propType == ENT_date_type || pav->propType == ENT_typed_reference_type ||
                                    pav->propType == ENT_untyped_reference_type)) {
            NUV_TRACE("A fixed text cannot be written to property '%s' of type '%s'\n",
                      pszAttrName != NULL ? pszAttrName : "", pav->pszPropType != NULL ? pav->pszPropType : "");
            return -1;
        }
        switch (pav->propType) {
        case ENT_date_type:
            lENT ? NUV_HDK_CALL(ENT_set_value_date(tObject, pszAttrName, pav->dtDateValue))
                 : NUV_HDK_CALL(RUX_set_attr_date(1, ptObj, tAttr, pav->dtDateValue));
            break;
        case ENT_double_type:
        case ENT_float_type: {
            // The text "2.5" is written as 2.5; the reading stops at the first character that is
            // no part of a number.
            const double d = pszOverride != NULL ? strtod(pszOverride, NULL) : pav->dDoubleValue;
            lENT ? NUV_HDK_CALL(ENT_set_value_double(tObject, pszAttrName, d))
                 : NUV_HDK_CALL(RUX_set_attr_double(1, ptObj, tAttr, d));
            break;
        }
        case ENT_int_type: {
            // Read in base 10 whatever the prefix, so "010" is ten, not eight.
            const int i = pszOverride != NULL ? (int)strtol(pszOverride, NULL, 10) : pav->iIntValue;
            lENT ? NUV_HDK_CALL(ENT_set_value_int(tObject, pszAttrName, i))
                 : NUV_HDK_CALL(RUX_set_attr_int(1, ptObj, tAttr, i));
            break;
        }
        case ENT_logical_type: {
            /* Any non-zero number of a fixed text is true. */
            const logical l = pszOverride != NULL ? (strtol(pszOverride, NULL, 10) != 0) : pav->lLogicalValue;
            lENT ? NUV_HDK_CALL(ENT_set_value_logical(tObject, pszAttrName, l))
                 : NUV_HDK_CALL(RUX_set_attr_logical(1, ptObj, tAttr, l));
            break;
        }
        case ENT_string_type: {
            // A missing string is written as the empty text, so no NULL reaches the platform.
            const char *psz =
                pszOverride != NULL ? pszOverride : (pav->pszStringValue != NULL ? pav->pszStringValue : "");
            lENT ? NUV_HDK_CALL(ENT_set_value_string(tObject, pszAttrName, psz))
                 : NUV_HDK_CALL(RUX_set_attr_string(1, ptObj, tAttr, psz));
            break;
        }
        default: /* 9, 10 */
            // A null tag is not written and the property keeps its value; removing a reference is
            // the job of NUV_RUX_clear_property_value.
            if (pav->tTagValue != NULLTAG)
                lENT ? NUV_HDK_CALL(ENT_set_value_tag(tObject, pszAttrName, pav->tTagValue))
                     : NUV_HDK_CALL(RUX_set_attr_tag(1, ptObj, tAttr, pav->tTagValue));
            break;
        }
    } else if (pszOverride != NULL) {
        NUV_TRACE("A fixed text cannot be written to the list property '%s'\n", pszAttrName != NULL ? pszAttrName : "");
        return -1;
    } else if (pav->iValueCount > 0) {
        // The direct calls write n values from position 0. A list with no values does not come
        // this far and writes nothing.
        const int n = pav->iValueCount;
        switch (pav->propType) {
        case ENT_date_type:
            lENT ? NUV_HDK_CALL(ENT_set_value_dates(tObject, pszAttrName, n, pav->pdtDateValues))
                 : NUV_HDK_CALL(RUX_set_attr_dates(1, ptObj, tAttr, 0, n, pav->pdtDateValues));
            break;
        case ENT_double_type:
        case ENT_float_type:
            lENT ? NUV_HDK_CALL(ENT_set_value_doubles(tObject, pszAttrName, n, pav->pdDoubleValues))
                 : NUV_HDK_CALL(RUX_set_attr_doubles(1, ptObj, tAttr, 0, n, pav->pdDoubleValues));
            break;
        case ENT_int_type:
            lENT ? NUV_HDK_CALL(ENT_set_value_ints(tObject, pszAttrName, n, pav->piIntValues))
                 : NUV_HDK_CALL(RUX_set_attr_ints(1, ptObj, tAttr, 0, n, pav->piIntValues));
            break;
        case ENT_logical_type:
            lENT ? NUV_HDK_CALL(ENT_set_value_logicals(tObject, pszAttrName, n, pav->plLogicalValues))
                 : NUV_HDK_CALL(RUX_set_attr_logicals(1, ptObj, tAttr, 0, n, pav->plLogicalValues));
            break;
        case ENT_string_type:
            lENT ? NUV_HDK_CALL(ENT_set_value_strings(tObject, pszAttrName, n, pav->ppszStringValues))
                 : NUV_HDK_CALL(RUX_set_attr_strings(1, ptObj, tAttr, 0, n, pav->ppszStringValues));
            break;
        // The type check above lets only handled types through, so the two reference types are all
        // that is left for this case.
        default:
            lENT ? NUV_HDK_CALL(ENT_set_value_tags(tObject, pszAttrName, n, pav->ptTagValues))
                 : NUV_HDK_CALL(RUX_set_attr_tags(1, ptObj, tAttr, 0, n, pav->ptTagValues));
            break;
        }
    }
    return retcode;
}

// Empties a property in the way its type allows. A property whose size is not 1 is cleared as a
// whole; a single string, date or reference gets its empty value. Single numbers and logicals have
// no empty value, so they are left alone and the result stays -1. The object must be loaded for
// modification, and it is not saved here.
int NUV_RUX_clear_property_value(tag_t tObject, const char *pszAttrName)
{
    NUV_TRACE_SCOPE("NUV_RUX_clear_property_value");
    int iType = 0, iNum = 0;
    char *pszTypeName = NULL, *pszClass = NULL;
    tag_t tClass = NULLTAG, tAttr = NULLTAG;
    // Asked from the object itself, not from a record: in a copy the record describes the source,
    // which may differ from the property to be cleared.
    NUV_HDK_CALL(ENT_ask_value_type(tObject, pszAttrName, &iType, &pszTypeName));
    NUV_HDK_CALL(ENT_ask_max_num_elements(tObject, pszAttrName, &iNum));
    NUV_HDK_CALL(RUX_class_of_instance(tObject, &tClass));
    NUV_HDK_CALL(RUX_name_of_class(tClass, &pszClass));
    NUV_HDK_CALL(RUX_attr_id_of_attr(pszAttrName, pszClass, &tAttr));
    NUV_FREE(pszClass);

    int iResult = -1;
    if (iNum != 1) {
        iResult = NUV_HDK_CALL(RUX_clear_attr(1, &tObject, tAttr));
        NUV_TRACE_LEAVE_AS("NUV_RUX_clear_property_value ( clear array )");
    } else {
        switch (iType) {
        case ENT_string_type: iResult = NUV_HDK_CALL(RUX_set_attr_string(1, &tObject, tAttr, "")); break;
        case ENT_date_type: iResult = NUV_HDK_CALL(RUX_set_attr_date(1, &tObject, tAttr, RUX_null_date())); break;
        case ENT_typed_reference_type:
        case ENT_untyped_reference_type: iResult = NUV_HDK_CALL(RUX_set_attr_tag(1, &tObject, tAttr, NULLTAG)); break;
        case ENT_double_type:
        case ENT_float_type: NUV_TRACE("Double/Float attribute not clearable\n"); break;
        case ENT_int_type: NUV_TRACE("Int attribute not clearable\n"); break;
        case ENT_logical_type: NUV_TRACE("Logical attribute not clearable\n"); break;
        default:
            NUV_TRACE("Property value type %s is not handled yet by this implementation!\n",
                      pszTypeName != NULL ? pszTypeName : "");
            break;
        }
    }
    NUV_FREE(pszTypeName);
    return iResult;
}

// Copies a property to another object, or writes a fixed text when pszSourceAttr starts with a
// quote. With iClearFlag 1 the source is cleared after a successful copy. iCopyEmptyVal decides
// whether an empty source clears the target or leaves it unchanged. The target is neither locked
// nor saved here; that is left to the caller.
int NUV_RUX_copy_attr(tag_t tSourceObject, const char *pszSourceAttr, tag_t tTargetObject, const char *pszTargetAttr,
                      int iClearFlag, logical lUseENT, int iCopyEmptyVal)
{
    NUV_TRACE_SCOPE("NUV_RUX_copy_attr");
    NUV_RUX_prop_values_t av;
    NUV_RUX_init_prop_values_data(&av);
    av.lUseENT = lUseENT;
    if (pszSourceAttr == NULL) pszSourceAttr = "";

    char *pszFixedCopy = NULL;
    int iResult = 0;
    // A name equal to the target's is taken as a property name whatever it starts with. An empty
    // name is treated as a name too, so it goes to the read and not to the fixed text.
    const int iIsName = strcmp(pszSourceAttr, pszTargetAttr) == 0 || pszSourceAttr[0] == '\0' ||
                        (pszSourceAttr[0] != '"' && pszSourceAttr[0] != '\'');

    if (!iIsName) {
        // Worked on as a copy because the trimming below shortens the text in place.
        pszFixedCopy = NUV_STR_dup(pszSourceAttr);
        char *p = pszFixedCopy;
        while (*p == '"' || *p == '\'' || *p == ' ' || *p == '\t') p++;
        size_t iLen = strlen(p);
        // Removes quotes and white space from the end, as the step above did at the start: the
        // text '"  Draft "' becomes Draft. Quotes inside the text stay. A text of two quotes alone
        // becomes the empty text and is written as such, since iIsEmpty is still 0.
        while (iLen > 0 && (p[iLen - 1] == '\t' || p[iLen - 1] == '\n' || p[iLen - 1] == ' ' || p[iLen - 1] == '"' ||
                            p[iLen - 1] == '\''))
            p[--iLen] = '\0';
        // Points into pszFixedCopy, not to an allocation of its own, so only pszFixedCopy may be
        // freed.
        av.pszOverrideValue = p;
        // A fixed text has no source property that could be cleared afterwards.
        iClearFlag = 0;
    } else {
        iResult = NUV_RUX_get_property_value(tSourceObject, pszSourceAttr, &av);
        if (iResult != 0) goto done;
    }

    // Without a target there is nothing to write, and that is no failure. The source has been read
    // by now, so an unreadable source is still reported.
    if (tTargetObject == NULLTAG) {
        NUV_TRACE("tTargetObject == NULLTAG\n");
        iResult = 0;
        goto done;
    }
    // An empty value cannot go through the normal write, which skips null tags and lists without
    // entries and would leave the old value in the target.
    if (av.iIsEmpty == 1) {
        if (iCopyEmptyVal != 0) {
            iResult = NUV_RUX_clear_property_value(tTargetObject, pszTargetAttr);
        } else {
            NUV_TRACE("Not setting property as it's empty, and iCopyEmptyVal = 0!\n");
            iResult = 0;
        }
        goto done;
    }

    iResult = NUV_RUX_set_property_value(tTargetObject, pszTargetAttr, &av);
    if (iResult != 0) {
        NUV_TRACE("Copy value from property '%s' to '%s' failed on set property!\n", pszSourceAttr, pszTargetAttr);
        goto done;
    }

    // Runs only after the target was written, so a failed copy does not cost the source its value.
    if (iClearFlag == 1) {
        NUV_RUX_object_data_t odSource;
        // The empty class name makes the descriptor take the source's own class, which the refresh
        // needs. The name then comes from the platform and is freed below.
        NUV_RUX_init_object_data(&odSource, "", tSourceObject);
        iResult = NUV_RUX_refresh(&odSource, true);
        if (iResult == 0) {
            // Cleared under the modify lock taken just before, and saved only when the clearing
            // worked.
            iResult = NUV_RUX_clear_property_value(tSourceObject, pszSourceAttr);
            if (iResult == 0) NUV_RUX_save(&odSource);
        }
        // Done whether or not the clearing succeeded, so that the source does not stay locked.
        NUV_RUX_refresh(&odSource, false);
        NUV_FREE(odSource.pszClassName);
        NUV_TRACE(iResult == 0 ? "CLEARED\n" : "NOT CLEARED\n");
    }

done:
    // Removes the pointer into pszFixedCopy before the clean-up, so the record no longer refers to
    // memory that is freed two lines further on. All ways out after the record was set up pass
    // through here.
    av.pszOverrideValue = NULL;
    free_prop_values(&av);
    NUV_FREE(pszFixedCopy);
    return iResult;
}
