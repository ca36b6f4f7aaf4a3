/*
 * nuv_lib_relation_functions.cpp
 *
 * Relation types, relations and related-object queries.
 */
#include "nuv_lib_relation_functions.h"

#include <string.h>

#include "nuv_lib.h"

/* The last relation-type name looked up (as the caller wrote it) and the type found for it.
 * Held on the heap so that a name of any length is remembered whole. */
static char *pszCachedRelName = NULL;
// Changes together with pszCachedRelName. NULLTAG is kept as well when a name led to no type, so
// asking for that name again does not go back to the toolkit.
static tag_t tCachedRelType = NULLTAG;

// Short names a caller may write in place of a relation type name. The aliases are in capitals
// because the lookup turns the caller's text to upper case before comparing: "spec" becomes SPEC
// and is asked for as ORDA_specification.
static const struct {
    const char *pszAlias;
    const char *pszRelType;
} astRelAliases[] = {
    {"SPEC", "ORDA_specification"}, {"MANIF", "ORDA_manifestation"}, {"REF", "ORDA_reference"},
    {"REQ", "ORDA_requirement"},    {"BASED", "ORDA_based_on"},
};

// Answers from the one-entry cache first, then asks the toolkit for the name as written, and tries
// the alias table when that finds nothing. The result can be 0 with NULLTAG in *ptRelType when the
// name is unknown, so callers must test the tag too.
int NUV_REL_find_relation_type(const char *pszRelName, tag_t *ptRelType)
{
    NUV_TRACE_SCOPE("NUV_REL_find_relation_type");
    const char *pszName = pszRelName != NULL ? pszRelName : "";

    // A NULL name and an empty cache both compare as the empty text, so a call without a name
    // before the first lookup gets NULLTAG here without a toolkit call.
    if (strcmp(pszName, pszCachedRelName != NULL ? pszCachedRelName : "") == 0) {
        NUV_TRACE("Got same relation [%s] = [%u]\n", pszName, (unsigned)tCachedRelType);
        *ptRelType = tCachedRelType;
        return 0;
    }
    *ptRelType = NULLTAG;
    NUV_HDK_CALL(LNK_find_relation_type(pszName, ptRelType));
    if (*ptRelType == NULLTAG) {
        char *pszUpper = NUV_STR_dup(pszName);
        const char *pszAliasType = NULL;
        NUV_STR_to_upper(pszUpper);
        for (size_t i = 0; i < sizeof(astRelAliases) / sizeof(astRelAliases[0]); i++) {
            if (strcmp(pszUpper, astRelAliases[i].pszAlias) == 0) {
                pszAliasType = astRelAliases[i].pszRelType;
                break;
            }
        }
        if (pszAliasType == NULL)
            NUV_TRACE("Unknown Relation Type [%s]\n", pszUpper);
        else
            NUV_HDK_CALL(LNK_find_relation_type(pszAliasType, ptRelType));
        NUV_FREE(pszUpper);
    }
    // Name and type are replaced together; a type left beside another name would be handed out as
    // that name's answer.
    NUV_FREE(pszCachedRelName);
    pszCachedRelName = NUV_STR_dup(pszName);
    tCachedRelType = *ptRelType;
    return retcode;
}

void NUV_REL_forget_relation_type(void)
{
    NUV_FREE(pszCachedRelName);
    // The tag must go too: a freed cache compares equal to the empty name, which would otherwise
    // still get the old type.
    tCachedRelType = NULLTAG;
}

/* Trace of the objects a relation operation works on; direct calls, so that the reads leave the
 * last toolkit result alone. */
static void rel_trace_objects(tag_t tParent, tag_t tChild, tag_t tRelType)
{
    if (!debug_trace_on) return;
    char *pszName = NULL, *pszType = NULL;
    DSK_ask_name2(tParent, &pszName);
    DSK_ask_object_type2(tParent, &pszType);
    NUV_TRACE("PARENT: [%s] (%s)\n", pszName ? pszName : "", pszType ? pszType : "");
    // The same two pointers serve parent and child, so the parent's texts are freed before the
    // next reads overwrite them.
    NUV_FREE(pszName);
    NUV_FREE(pszType);
    DSK_ask_name2(tChild, &pszName);
    DSK_ask_object_type2(tChild, &pszType);
    NUV_TRACE("CHILD:  [%s] (%s)\n", pszName ? pszName : "", pszType ? pszType : "");
    NUV_FREE(pszName);
    NUV_FREE(pszType);
    QVTYPE_ask_name2(tRelType, &pszName);
    NUV_TRACE("RELATION: (%s)\n", pszName ? pszName : "");
    NUV_FREE(pszName);
}

// Takes the parent's lock with the first refresh, creates and saves the relation, saves the parent
// and gives the lock back with the second refresh.
int NUV_REL_create_relation(tag_t tParent, tag_t tChild, tag_t tRelType, tag_t *ptRelation)
{
    NUV_TRACE_SCOPE("NUV_REL_create_relation");
    rel_trace_objects(tParent, tChild, tRelType);

    if (NUV_HDK_CALL(ENT_refresh(tParent, true)) != 0) return retcode;
    /* Not through the check: a refusal here is the caller's to report. */
    retcode = LNK_create_relation(tParent, tChild, tRelType, NULLTAG, ptRelation);
    if (retcode != 0) return retcode;
    // The relation is saved on its own before its parent; each step runs only when the one before
    // it succeeded.
    if (NUV_HDK_CALL(ENT_save(*ptRelation)) != 0) return retcode;
    if (NUV_HDK_CALL(ENT_save(tParent)) != 0) return retcode;
    NUV_HDK_CALL(ENT_refresh(tParent, false));
    return retcode;
}

// Looks the relation up by both ends and its type, then deletes it under the parent's lock.
// Returns -1 when there is no such relation, otherwise the result of the last call made.
int NUV_REL_delete_relation(tag_t tParent, tag_t tChild, tag_t tRelType)
{
    NUV_TRACE_SCOPE("NUV_REL_delete_relation");
    tag_t tRelation = NULLTAG;
    rel_trace_objects(tParent, tChild, tRelType);

    // Searched before the lock is taken, so a missing relation leaves the parent untouched.
    if (NUV_HDK_CALL(LNK_find_relation(tParent, tChild, tRelType, &tRelation)) != 0) return retcode;
    if (tRelation == NULLTAG) {
        NUV_TRACE("Relation does not exist.\n");
        return -1;
    }
    if (NUV_HDK_CALL(ENT_refresh(tParent, true)) != 0) return retcode;
    if (NUV_HDK_CALL(LNK_delete_relation(tRelation)) != 0) return retcode;
    if (NUV_HDK_CALL(ENT_save(tParent)) != 0) return retcode;
    NUV_HDK_CALL(ENT_refresh(tParent, false));
    return retcode;
}

/* The secondary objects under one relation type. A relation type given as a tag needs no lookup,
 * and then only this operation's own calls decide its result (not an earlier, unrelated one). */
int NUV_REL_get_relations(tag_t tParent, const char *pszRelType, tag_t tRelType, int *piCount, tag_t **pptRelations)
{
    NUV_TRACE_SCOPE("NUV_REL_get_relations");
    tag_t tRelTypeLocal = tRelType;
    char szRelTypeName[NUV_NAME_BUF_SIZE] = "";
    int iStatus = 0;

    if (tRelTypeLocal == NULLTAG) iStatus = NUV_REL_find_relation_type(pszRelType, &tRelTypeLocal);
    if (iStatus != 0) return iStatus;
    // The name serves the trace below, but a tag whose name cannot be read also ends the query
    // here.
    iStatus = NUV_HDK_CALL(QVTYPE_ask_name(tRelTypeLocal, szRelTypeName));
    if (iStatus != 0) return iStatus;
    iStatus = NUV_HDK_CALL(LNK_list_secondary_objects_only(tParent, tRelTypeLocal, piCount, pptRelations));
    NUV_TRACE("Found [%d] relations of type [%s]\n", *piCount, szRelTypeName);
    return iStatus;
}

static int rel_any(const char *pszFilter)
{
    return pszFilter == NULL || pszFilter[0] == '\0' || strcmp(pszFilter, "*") == 0;
}

/* Whether one candidate passes the type and name, or item and revision id, filter. */
static int rel_candidate_passes(tag_t tCandidate, const char *pszObjectType, const char *pszObjectName,
                                const char *pszItemID, const char *pszRevID)
{
    char szObjectType[NUV_NAME_BUF_SIZE] = "";
    char szObjectName[NUV_NAME_BUF_SIZE] = "";
    char szItemID[NUV_NAME_BUF_SIZE] = "";
    char szRevID[NUV_NAME_BUF_SIZE] = "";

    // Without an item id the type and name filters decide. With one, they are ignored and only ids
    // count.
    if (pszItemID == NULL || pszItemID[0] == '\0') {
        int iTypeOk = NUV_HDK_CALL(DSK_ask_object_type(tCandidate, szObjectType)) == 0;
        int iNameOk = NUV_HDK_CALL(DSK_ask_name(tCandidate, szObjectName)) == 0;
        return (rel_any(pszObjectType) || (iTypeOk && strcmp(szObjectType, pszObjectType) == 0)) &&
               (rel_any(pszObjectName) || (iNameOk && strcmp(szObjectName, pszObjectName) == 0));
    }
    // An item id alone matches items, not their revisions.
    if (pszRevID == NULL || pszRevID[0] == '\0') {
        if (!NUV_CHECK_is_descended_from(tCandidate, "Item")) return 0;
        return NUV_HDK_CALL(PART_ask_id(tCandidate, szItemID)) == 0 && strcmp(szItemID, pszItemID) == 0;
    }
    // Both ids given: the candidate must be a revision. Its item is fetched first because the item
    // id is read from the item and the revision id from the candidate.
    if (!NUV_CHECK_is_descended_from(tCandidate, "ItemRevision")) return 0;
    tag_t tItem = NULLTAG;
    if (NUV_HDK_CALL(PART_ask_item_of_rev(tCandidate, &tItem)) != 0) return 0;
    if (NUV_HDK_CALL(PART_ask_id(tItem, szItemID)) != 0 || strcmp(szItemID, pszItemID) != 0) return 0;
    return NUV_HDK_CALL(PART_ask_rev_id(tCandidate, szRevID)) == 0 && strcmp(szRevID, pszRevID) == 0;
}

/* Keeps the candidates that pass, frees the candidate list, hands the kept ones over. */
static void rel_filter(int iCount, tag_t *ptCandidates, const char *pszObjectType, const char *pszObjectName,
                       const char *pszItemID, const char *pszRevID, int *piCount, tag_t **pptRelations)
{
    tag_t *ptKept = NULL;
    int iKept = 0;

    NUV_TRACE("Attachments Found = [%d]\n", iCount);
    for (int i = 0; i < iCount; i++) {
        if (!rel_candidate_passes(ptCandidates[i], pszObjectType, pszObjectName, pszItemID, pszRevID)) continue;
        // Grows by one tag for each match, so the list has exactly iKept entries and keeps the
        // candidates' order.
        ptKept = (tag_t *)NUV_HEAP_realloc(ptKept, (size_t)(iKept + 1) * sizeof(tag_t));
        ptKept[iKept++] = ptCandidates[i];
    }
    NUV_FREE(ptCandidates);
    NUV_TRACE(" Found [%d] required relations\n", iKept);
    // With no match the outputs are not written, so the caller must set the count to 0 and the
    // list to NULL beforehand. Otherwise the caller owns the list.
    if (iKept > 0) {
        *piCount = iKept;
        *pptRelations = ptKept;
    }
}

// Filters the parent's secondary objects. The result is 0 in every case: a failed query is treated
// as an empty one and the count tells whether something was found.
int NUV_REL_find_relations(tag_t tParent, const char *pszRelType, tag_t tRelType, const char *pszObjectType,
                           const char *pszObjectName, const char *pszItemID, const char *pszRevID, int *piCount,
                           tag_t **pptRelations)
{
    NUV_TRACE_SCOPE("NUV_REL_find_relations");
    int iCount = 0;
    tag_t *ptCandidates = NULL;

    if (NUV_REL_get_relations(tParent, pszRelType, tRelType, &iCount, &ptCandidates) != 0) {
        NUV_FREE(ptCandidates);
        iCount = 0;
    }
    rel_filter(iCount, ptCandidates, pszObjectType, pszObjectName, pszItemID, pszRevID, piCount, pptRelations);
    return 0;
}

// Same filter and output rules as NUV_REL_find_relations, with the folder's references as
// candidates.
int NUV_REL_find_folder_contents(tag_t tParent, tag_t tRelType, const char *pszObjectType, const char *pszObjectName,
                                 const char *pszItemID, const char *pszRevID, int *piCount, tag_t **pptRelations)
{
    NUV_TRACE_SCOPE("NUV_REL_find_folder_contents");
    (void)tRelType; /* the folder's contents are searched whatever relation type is passed */
    int iCount = 0;
    tag_t *ptCandidates = NULL;

    if (NUV_HDK_CALL(DIR_ask_references(tParent, 0, &iCount, &ptCandidates)) != 0) {
        NUV_FREE(ptCandidates);
        iCount = 0;
    }
    rel_filter(iCount, ptCandidates, pszObjectType, pszObjectName, pszItemID, pszRevID, piCount, pptRelations);
    return 0;
}
