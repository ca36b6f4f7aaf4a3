/*
 * nuv_lib_rux_searches.cpp
 *
 * Prepared searches: each search builds its enquiry once, bound to value storage of its own, and
 * afterwards only rewrites the value before each run. The enquiry builder makes the same kind of
 * enquiry on any class for its callers.
 */
#include "nuv_lib_rux_searches.h"

#include <string.h>

#include "nuv_heap_strings.h"
#include "nuv_lib_strings.h"
#include "nuv_trace.h"

__attribute__((used)) static const char s_szWhat[] =
    "@(#) NUV LIB RUX Searches           - Version [2.2.0], " __DATE__ " " __TIME__;

/* The storage of one prepared search: its enquiry, its value buffer and, for the revision
 * searches, the item tag that the item clause reads. */
typedef struct search_state_s {
    tag_t tEnq;
    char *pszValue;
    tag_t tItem;
} search_state_t;

/* The prepared searches, each built on its first use. The toolkit drops every enquiry of a session
 * at logout: NUV_RSRCH_forget_searches lets the next session build them again (the value buffers
 * stay). */
static search_state_t s_findItem = {NULLTAG, NULL, NULLTAG};
static search_state_t s_findItemsByName = {NULLTAG, NULL, NULLTAG};
static search_state_t s_findRev = {NULLTAG, NULL, NULLTAG};
static search_state_t s_findRevision = {NULLTAG, NULL, NULLTAG};
static search_state_t s_findRevisionSequences = {NULLTAG, NULL, NULLTAG};
static search_state_t s_findRevisionSequence = {NULLTAG, NULL, NULLTAG};
/* The dataset search's two enquiries share its two value buffers: the type compared for equality,
 * or matched as a pattern ("*") when no type is given. */
static char *s_pszDsName = NULL;
static char *s_pszDsType = NULL;
static tag_t s_tDsEnqEqual = NULLTAG;
static tag_t s_tDsEnqLike = NULLTAG;

void NUV_RSRCH_forget_searches(void)
{
    search_state_t *apStates[] = {&s_findItem,     &s_findItemsByName,       &s_findRev,
                                  &s_findRevision, &s_findRevisionSequences, &s_findRevisionSequence};
    for (search_state_t *pState : apStates) {
        pState->tEnq = NULLTAG;
        pState->tItem = NULLTAG;
    }
    s_tDsEnqEqual = NULLTAG;
    s_tDsEnqLike = NULLTAG;
}

/* Makes sure the value buffer exists (taken once, kept for the run). */
static void ensure_buffer(char **ppszBuffer, size_t iSize)
{
    if (*ppszBuffer == NULL) {
        *ppszBuffer = (char *)NUV_HEAP_alloc(iSize);
        if (*ppszBuffer != NULL) (*ppszBuffer)[0] = '\0';
    }
}

/* Copies a search value into its buffer. A value that does not fit is refused with an entry on
 * the error stack: searching for a cut value could find, and then update, the wrong object. */
static int copy_value(char *pszBuffer, size_t iSize, const char *pszValue, const char *pszWhat)
{
    if (pszValue == NULL) pszValue = "";
    if (pszBuffer == NULL) return 920009;
    const size_t iLen = strlen(pszValue);
    if (iLen >= iSize) {
        char szText[200];
        NUV_STR_format(szText, "%s of %d characters (at most %d): %.60s...", pszWhat, (int)iLen, (int)iSize - 1,
                       pszValue);
        FAULT_store_error_s1(FAULT_severity_error, NUV_RSRCH_VALUE_TOO_LONG, szText);
        NUV_TRACE("Search value too long: %s\n", szText);
        retcode = NUV_RSRCH_VALUE_TOO_LONG;
        return NUV_RSRCH_VALUE_TOO_LONG;
    }
    NUV_STR_copy(pszBuffer, iSize, pszValue);
    return 0;
}

/* A one-clause string enquiry (not under the call check: a failed build leaves the tag null and
 * is made again on the next call). */
static void build_string_enquiry(const char *pszClass, const char *pszAttr, int iRelation, char **ppszValue,
                                 tag_t *ptEnq)
{
    tag_t tClass = NULLTAG, tAttr = NULLTAG;
    RUX_class_id_of_class(pszClass, &tClass);
    RUX_attr_id_of_attr(pszAttr, pszClass, &tAttr);
    RUX_create_enquiry_on_string(tClass, tAttr, iRelation, ppszValue, ptEnq);
}

/* The revision enquiry: "items_tag" equal to the item variable AND "item_revision_id" equal to
 * the buffer. */
static void build_revision_enquiry(search_state_t *pState)
{
    ensure_buffer(&pState->pszValue, NUV_RSRCH_VALUE_SIZE);
    tag_t tClass = NULLTAG, tItemAttr = NULLTAG, tRevAttr = NULLTAG;
    tag_t tItemClause = NULLTAG, tRevClause = NULLTAG;
    RUX_class_id_of_class("itemrevision", &tClass);
    RUX_attr_id_of_attr("items_tag", "itemrevision", &tItemAttr);
    RUX_attr_id_of_attr("item_revision_id", "itemrevision", &tRevAttr);
    RUX_create_enquiry_on_tag(tClass, tItemAttr, RUX_is_equal_to, &pState->tItem, &tItemClause);
    RUX_create_enquiry_on_string(tClass, tRevAttr, RUX_is_equal_to, &pState->pszValue, &tRevClause);
    RUX_combine_enquiries(tItemClause, RUX_and, tRevClause, &pState->tEnq);
}

/* Runs a revision search for the item and revision id into a count and array. */
static int run_revision_search(search_state_t *pState, tag_t tItem, const char *pszRevId, int *piCount, tag_t **pptRevs)
{
    *piCount = 0;
    *pptRevs = NULL;
    if (pState->tEnq == NULLTAG) build_revision_enquiry(pState);
    const int iCopy = copy_value(pState->pszValue, NUV_RSRCH_VALUE_SIZE, pszRevId, "Revision id");
    if (iCopy != 0) return iCopy;
    pState->tItem = tItem;
    return NUV_HDK_CALL(RUX_execute_enquiry(pState->tEnq, piCount, pptRevs));
}

/* The revisions of one id for a caller that picks one of them: the search's failure, or 0 with the
 * candidates, none when the id is not found. The caller's LEAVE line says which of the two it was. */
static int revision_candidates(search_state_t *pState, tag_t tItem, const char *pszRevId, NUV_trace_scope_t &scope,
                               const char *pszLeaveFailed, const char *pszLeaveNotFound, int *piCount, tag_t **pptFound)
{
    const int iRun = run_revision_search(pState, tItem, pszRevId, piCount, pptFound);
    if (iRun != 0 || *piCount == 0) {
        NUV_FREE(*pptFound);
        *piCount = 0;
        scope.leave_as(iRun != 0 ? pszLeaveFailed : pszLeaveNotFound);
    }
    return iRun;
}

int NUV_RSRCH_find_item(const char *pszItemId, tag_t *ptItem)
{
    NUV_TRACE_SCOPE("NUV_RSRCH_find_item");

    *ptItem = NULLTAG;
    if (s_findItem.tEnq == NULLTAG) {
        ensure_buffer(&s_findItem.pszValue, NUV_RSRCH_VALUE_SIZE);
        build_string_enquiry("item", "item_id", RUX_is_equal_to, &s_findItem.pszValue, &s_findItem.tEnq);
    }
    const int iCopy = copy_value(s_findItem.pszValue, NUV_RSRCH_VALUE_SIZE, pszItemId, "Item id");
    if (iCopy != 0) {
        NUV_TRACE_LEAVE_AS("NUV_RSRCH_find_item ( Item ID too long! )");
        return iCopy;
    }

    int iCount = 0;
    tag_t *ptFound = NULL;
    const int iRun = NUV_HDK_CALL(RUX_execute_enquiry(s_findItem.tEnq, &iCount, &ptFound));
    if (iRun != 0) {
        NUV_FREE(ptFound);
        NUV_TRACE_LEAVE_AS("NUV_RSRCH_find_item ( Search failed! )");
        return iRun;
    }
    if (iCount == 0) {
        NUV_FREE(ptFound);
        NUV_TRACE_LEAVE_AS("NUV_RSRCH_find_item ( Item ID not found! )");
        return 0;
    }
    if (iCount > 1) {
        NUV_FREE(ptFound);
        NUV_TRACE_LEAVE_AS("NUV_RSRCH_find_item ( Item ID not unique! )");
        return NUV_RSRCH_ITEM_NOT_UNIQUE;
    }
    *ptItem = ptFound[0];
    NUV_FREE(ptFound);
    return 0;
}

int NUV_RSRCH_find_items_by_name(const char *pszName, int *piItemCount, tag_t **pptItemTags)
{
    NUV_TRACE_SCOPE("NUV_RSRCH_find_items_by_name");

    *pptItemTags = NULL;
    *piItemCount = 0;
    if (s_findItemsByName.tEnq == NULLTAG) {
        ensure_buffer(&s_findItemsByName.pszValue, NUV_RSRCH_VALUE_SIZE);
        build_string_enquiry("item", "object_name", RUX_is_equal_to, &s_findItemsByName.pszValue, &s_findItemsByName.tEnq);
    }
    const int iCopy = copy_value(s_findItemsByName.pszValue, NUV_RSRCH_VALUE_SIZE, pszName, "Item name");
    if (iCopy != 0) return iCopy;
    return NUV_HDK_CALL(RUX_execute_enquiry(s_findItemsByName.tEnq, piItemCount, pptItemTags));
}

int NUV_RSRCH_find_rev(const char *pszItemId, const char *pszRevId, tag_t *ptRev)
{
    NUV_TRACE_SCOPE("NUV_RSRCH_find_rev");

    *ptRev = NULLTAG;
    /* The item found lands in the variable that the revision enquiry reads. */
    retcode = NUV_RSRCH_find_item(pszItemId, &s_findRev.tItem);
    if (retcode != 0) {
        NUV_TRACE_LEAVE_AS("NUV_RSRCH_find_rev (NUV_RSRCH_find_item failed)");
        return retcode;
    }
    if (s_findRev.tItem == NULLTAG) {
        NUV_TRACE_LEAVE_AS("NUV_RSRCH_find_rev (Item not found)");
        return 0;
    }

    int iCount = 0;
    tag_t *ptFound = NULL;
    const int iRun = run_revision_search(&s_findRev, s_findRev.tItem, pszRevId, &iCount, &ptFound);
    if (iRun != 0) {
        NUV_FREE(ptFound);
        NUV_TRACE_LEAVE_AS("NUV_RSRCH_find_rev ( Search failed! )");
        return iRun;
    }
    if (iCount == 0) {
        NUV_TRACE_LEAVE_AS("NUV_RSRCH_find_rev ( Rev ID not found! )");
        return 0;
    }
    if (iCount > 1) {
        NUV_FREE(ptFound);
        NUV_TRACE_LEAVE_AS("NUV_RSRCH_find_rev ( Rev ID not unique! )");
        return NUV_RSRCH_REV_NOT_UNIQUE;
    }
    *ptRev = ptFound[0];
    NUV_FREE(ptFound);
    return 0;
}

/* Reads the display value of a property of a revision; NULL when it cannot be read. */
static char *revision_display_value(tag_t tRev, const char *pszProperty)
{
    tag_t tProp = NULLTAG;
    char *pszValue = NULL;
    if (NUV_HDK_CALL(FACET_ask_property_by_name(tRev, pszProperty, &tProp)) == 0)
        NUV_HDK_CALL(FACET_UIF_ask_value(tProp, &pszValue));
    return pszValue;
}

int NUV_RSRCH_find_revision(tag_t tItem, const char *pszRevId, tag_t *ptRev)
{
    NUV_TRACE_SCOPE("NUV_RSRCH_find_revision");

    *ptRev = NULLTAG;
    int iCount = 0;
    tag_t *ptFound = NULL;
    const int iRun =
        revision_candidates(&s_findRevision, tItem, pszRevId, nuv_trace_scope_, "NUV_RSRCH_find_revision ( Search failed! )",
                            "NUV_RSRCH_find_revision ( Rev ID not found! )", &iCount, &ptFound);
    if (iRun != 0 || iCount == 0) return iRun;
    if (iCount == 1) {
        *ptRev = ptFound[0];
    } else {
        /* Several sequences of the revision id: the active one, else the last one listed
         * (the toolkit lists them in creation order, so the newest). */
        for (int i = 0; i < iCount && *ptRev == NULLTAG; i++) {
            char *pszSeq = revision_display_value(ptFound[i], "sequence_id");
            char *pszActive = revision_display_value(ptFound[i], "active_seq");
            NUV_TRACE("Revision [%d] (Current SeqID %s) active_seq [%s]\n", (int)ptFound[i],
                      pszSeq != NULL ? pszSeq : "", pszActive != NULL ? pszActive : "");
            if (pszActive != NULL && strcmp(pszActive, "1") == 0) *ptRev = ptFound[i];
            NUV_FREE(pszSeq);
            NUV_FREE(pszActive);
        }
        if (*ptRev == NULLTAG) *ptRev = ptFound[iCount - 1];
    }
    NUV_FREE(ptFound);
    return 0;
}

int NUV_RSRCH_find_revision_sequences(tag_t tItem, const char *pszRevId, int *piCount, tag_t **pptRevs)
{
    NUV_TRACE_SCOPE("NUV_RSRCH_find_revision_sequences");

    const int iRun = run_revision_search(&s_findRevisionSequences, tItem, pszRevId, piCount, pptRevs);
    if (iRun != 0) {
        NUV_FREE(*pptRevs);
        *piCount = 0;
    }
    return iRun;
}

int NUV_RSRCH_find_revision_sequence(tag_t tItem, const char *pszRevId, int iSequence, tag_t *ptRev)
{
    NUV_TRACE_SCOPE("NUV_RSRCH_find_revision_sequence");

    *ptRev = NULLTAG;
    int iCount = 0;
    tag_t *ptFound = NULL;
    const int iRun = revision_candidates(&s_findRevisionSequence, tItem, pszRevId, nuv_trace_scope_,
                                         "NUV_RSRCH_find_revision_sequence ( Search failed! )",
                                         "NUV_RSRCH_find_revision_sequence ( Rev ID not found! )", &iCount, &ptFound);
    if (iRun != 0 || iCount == 0) return iRun;
    for (int i = 0; i < iCount && *ptRev == NULLTAG; i++) {
        int iSeq = -1;
        if (NUV_HDK_CALL(ENT_ask_value_int(ptFound[i], "sequence_id", &iSeq)) == 0 && iSeq == iSequence)
            *ptRev = ptFound[i];
    }
    NUV_FREE(ptFound);
    return 0;
}

int NUV_RSRCH_find_datasets(const char *pszName, const char *pszType, int *piDSsFound, tag_t **ptDSTags)
{
    NUV_TRACE_SCOPE("NUV_RSRCH_find_datasets");

    *ptDSTags = NULL;
    const int iAnyType = (pszType == NULL || pszType[0] == '\0');
    tag_t *ptEnq = iAnyType ? &s_tDsEnqLike : &s_tDsEnqEqual;

    ensure_buffer(&s_pszDsName, NUV_RSRCH_DS_VALUE_SIZE);
    ensure_buffer(&s_pszDsType, NUV_RSRCH_DS_VALUE_SIZE);
    if (*ptEnq == NULLTAG) {
        tag_t tClass = NULLTAG, tNameAttr = NULLTAG, tTypeAttr = NULLTAG;
        tag_t tNameClause = NULLTAG, tTypeClause = NULLTAG;
        RUX_class_id_of_class("dataset", &tClass);
        RUX_attr_id_of_attr("object_name", "dataset", &tNameAttr);
        RUX_attr_id_of_attr("object_type", "dataset", &tTypeAttr);
        RUX_create_enquiry_on_string(tClass, tNameAttr, RUX_is_equal_to, &s_pszDsName, &tNameClause);
        RUX_create_enquiry_on_string(tClass, tTypeAttr, iAnyType ? RUX_is_like : RUX_is_equal_to, &s_pszDsType,
                                     &tTypeClause);
        RUX_combine_enquiries(tNameClause, RUX_and, tTypeClause, ptEnq);
    }

    int iCopy = copy_value(s_pszDsName, NUV_RSRCH_DS_VALUE_SIZE, pszName, "Dataset name");
    if (iCopy == 0) iCopy = copy_value(s_pszDsType, NUV_RSRCH_DS_VALUE_SIZE, iAnyType ? "*" : pszType, "Dataset type");
    if (iCopy != 0) {
        *piDSsFound = 0;
        return iCopy;
    }

    const int iRun = NUV_HDK_CALL(RUX_execute_enquiry(*ptEnq, piDSsFound, ptDSTags));
    if (iRun != 0) {
        NUV_FREE(*ptDSTags);
        *piDSsFound = 0;
        return iRun;
    }
    if (*piDSsFound == 0) NUV_TRACE_LEAVE_AS("NUV_RSRCH_find_datasets ( No datasets found! )");
    return 0;
}

/* ---- enquiry builder ------------------------------------------------------------------------ */

int NUV_RSRCH_enq_init_data(NUV_RSRCH_enq_data_t *pedEnqData, const char *pszClassName)
{
    NUV_TRACE("NUV_RSRCH_enq_init_data\n");
    memset(pedEnqData, 0, sizeof(*pedEnqData));
    if (pszClassName == NULL || pszClassName[0] == '\0') return retcode;

    pedEnqData->pszClassName = pszClassName;
    NUV_HDK_CALL(RUX_class_id_of_class(pszClassName, &pedEnqData->tClass));
    NUV_TRACE("tClass = [%x]\n", (unsigned)pedEnqData->tClass);
    return retcode;
}

/* ANDs the clause just made to the clauses before it. Only a clause that was made is joined: a
 * clause refused by the platform (an unknown or secret attribute, say) leaves the clauses before it
 * as they were, and its caller gets the refusal's own code rather than that of joining nothing. */
static void combine_clause(NUV_RSRCH_enq_data_t *pedEnqData)
{
    if (pedEnqData->tPreviousEnq != NULLTAG) {
        if (NUV_HDK_CALL(RUX_combine_enquiries(pedEnqData->tPreviousEnq, RUX_and, pedEnqData->tEnq,
                                               &pedEnqData->tLastEnq)) == 0) {
            /* The combination keeps its parts for as long as it lives: only it is left to delete. */
            const tag_t atParts[2] = {pedEnqData->tPreviousEnq, pedEnqData->tEnq};
            RUX_delete_enquiries(2, atParts);
        }
        pedEnqData->tPreviousEnq = pedEnqData->tLastEnq;
    } else {
        pedEnqData->tPreviousEnq = pedEnqData->tEnq;
        pedEnqData->tLastEnq = pedEnqData->tEnq;
    }
}

static void lookup_attribute(NUV_RSRCH_enq_data_t *pedEnqData, const char *pszAttrName, int *piAttrType,
                             tag_t *ptAttrID)
{
    if (*ptAttrID == NULLTAG) NUV_HDK_CALL(RUX_attr_id_of_attr(pszAttrName, pedEnqData->pszClassName, ptAttrID));
    if (*piAttrType == 0) NUV_HDK_CALL(RUX_type_of_att(pedEnqData->tClass, *ptAttrID, piAttrType));
    NUV_TRACE("Attribute [%s] id [%x] type [%d]\n", pszAttrName != NULL ? pszAttrName : "", (unsigned)*ptAttrID,
              *piAttrType);
}

int NUV_RSRCH_enq_add_attr_string(NUV_RSRCH_enq_data_t *pedEnqData, const char *pszAttrName, char **ppszValue,
                                  int *piAttrType, tag_t *ptAttrID)
{
    NUV_TRACE_SCOPE("NUV_RSRCH_enq_add_attr_string");
    lookup_attribute(pedEnqData, pszAttrName, piAttrType, ptAttrID);
    const int iRelation = (*ppszValue != NULL && strchr(*ppszValue, '*') != NULL) ? RUX_is_like : RUX_is_equal_to;
    if (NUV_HDK_CALL(RUX_create_enquiry_on_string(pedEnqData->tClass, *ptAttrID, iRelation, ppszValue,
                                                  &pedEnqData->tEnq)) == 0)
        combine_clause(pedEnqData);
    return retcode;
}

int NUV_RSRCH_enq_add_attr_tag(NUV_RSRCH_enq_data_t *pedEnqData, const char *pszAttrName, tag_t *ptValue,
                               int *piAttrType, tag_t *ptAttrID)
{
    NUV_TRACE_SCOPE("NUV_RSRCH_enq_add_attr_tag");
    lookup_attribute(pedEnqData, pszAttrName, piAttrType, ptAttrID);
    if (NUV_HDK_CALL(RUX_create_enquiry_on_tag(pedEnqData->tClass, *ptAttrID, RUX_is_equal_to, ptValue,
                                               &pedEnqData->tEnq)) == 0)
        combine_clause(pedEnqData);
    return retcode;
}

int NUV_RSRCH_enq_add_ids_to_filter(NUV_RSRCH_enq_data_t *pedEnqData, int iIDsCount, tag_t *ptIDs)
{
    NUV_TRACE_SCOPE("NUV_RSRCH_enq_add_ids_to_filter");
    NUV_TRACE("IDs count: %d\n", iIDsCount);
    if (NUV_HDK_CALL(RUX_create_enquiry_on_ids(iIDsCount, ptIDs, &pedEnqData->tEnq)) == 0) combine_clause(pedEnqData);
    return retcode;
}

int NUV_RSRCH_enq_run(NUV_RSRCH_enq_data_t *pedEnqData)
{
    NUV_TRACE_SCOPE("NUV_RSRCH_enq_run");
    NUV_HDK_CALL(RUX_execute_enquiry(pedEnqData->tLastEnq, &pedEnqData->iObjectCount, &pedEnqData->ptObjects));
    NUV_TRACE("Found [%d] objects\n", pedEnqData->iObjectCount);
    return retcode;
}

/* Deletes the enquiry built so far (the clauses go with their combination) and starts afresh: an
 * enquiry lives for the session unless deleted, so a search made anew for every line frees its own. */
void NUV_RSRCH_enq_free(NUV_RSRCH_enq_data_t *pedEnqData)
{
    if (pedEnqData->tLastEnq != NULLTAG) RUX_delete_enquiries(1, &pedEnqData->tLastEnq);
    pedEnqData->tEnq = pedEnqData->tPreviousEnq = pedEnqData->tLastEnq = NULLTAG;
}

int NUV_RSRCH_enq_XXX(void)
{
    NUV_TRACE_SCOPE("NUV_RSRCH_enq_XXX");
    return retcode;
}
