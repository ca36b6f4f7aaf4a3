// Propagation of a data line's values along the configured paths: the PROPAGATION PATH reader, the
// walk from an uploaded object to the objects the paths reach, their update with the line's
// .PROPAGATE fields, the POR store by walk level and the adding of a reached object to the PORs
// of the objects above it.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_object_propagation.h"
#include "nuv_upl_status_functions.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_summary.h"
#include "upload_items.h"
#include "upload_objects.h"

#include <hdk/ent.h>
#include <hdk/lnk.h>
#include <hdk/part.h>
#include <hdk/qvtype.h>
#include <hdk/rux.h>
#include <hdk/scope.h>

#define POR_PROJ_OBJECT_RELATION_CLASS "ProjectObjectRelation"
#define POR_PROPAGATION_OBJ_LIST_ATTR  "propagation_obj_list"

// The level last given to NUV_UPL_OBJ_propagation_store_por. It is set before the lookup, so it
// moves on even when the object turns out to have no POR.
int giPORLevel = 0;
int giPORBaseLevel = 0;
// The number of slots in both arrays below, which are indexed by walk level and always grow
// together. It is set before the first allocation, so a NULL check on the array is needed besides
// a check of the size.
int giPORLevelTagsSize = 20;
tag_t *gptPORLevelTags = NULL;
// The object whose POR lookup filled the same slot of gptPORLevelTags.
// NUV_UPL_OBJ_propagation_process_object compares it with the current object to tell whether the
// slot still belongs to that object.
tag_t *gptPOROwnerTags = NULL;
int giProjListCreatePORForThisObject = 0;
int giProjListCreatePORUnderPropagationParent = 0;
int giPropagationActive = 0;

// Attribute id looked up at the first add and kept for the later ones. While a lookup leaves it at
// NULLTAG, the next call tries again.
static tag_t tPORAttrListTag = NULLTAG;

// Looks up the object's POR and puts it, with the object as its owner, into the slot of the walk
// level, replacing what an earlier object of that level left there. An object without a POR stores
// NULLTAG, so the slot never keeps the POR of a sibling walked before. The returned status is that
// of the lookup, even when the arrays could not grow.
int NUV_UPL_OBJ_propagation_store_por(tag_t tObject, int iLevel)
{
    tag_t tPOR = NULLTAG;
    giPORLevel = iLevel;
    const int iStatus = NUV_UPL_project_find_project_object_relation(tObject, &tPOR);
    if (iLevel >= giPORLevelTagsSize || gptPORLevelTags == NULL) {
        const int iNewSize = (iLevel >= giPORLevelTagsSize ? giPORLevelTagsSize + 10 : giPORLevelTagsSize);
        // Growth is by ten slots unless the level needs more. With 20 slots, level 20 gives 30.
        // Level 35 is still beyond 30, so the size becomes 35 + 10 = 45.
        const int iSize = iLevel >= iNewSize ? iLevel + 10 : iNewSize;
        tag_t *ptLevels = (tag_t *)NUV_HEAP_realloc(gptPORLevelTags, sizeof(tag_t) * (size_t)iSize);
        tag_t *ptOwners = (tag_t *)NUV_HEAP_realloc(gptPOROwnerTags, sizeof(tag_t) * (size_t)iSize);
        if (ptLevels == NULL || ptOwners == NULL) return iStatus;
        // Slots added by the growth start empty, as readers take NULLTAG to mean that the level
        // has no POR.
        for (int i = giPORLevelTagsSize; i < iSize; i++) ptLevels[i] = ptOwners[i] = NULLTAG;
        gptPORLevelTags = ptLevels;
        gptPOROwnerTags = ptOwners;
        giPORLevelTagsSize = iSize;
    }
    gptPORLevelTags[iLevel] = tPOR;
    gptPOROwnerTags[iLevel] = tObject;
    return iStatus;
}

// Appends the object to the POR's list attribute unless it is already there, so adding it twice is
// harmless. The result is 0 both for a new entry and for one already present; piAdded tells them
// apart, and is 1 only after the save went through.
int NUV_UPL_OBJ_propagation_add_object_to_por(tag_t tObject, tag_t tPOR, int *piAdded)
{
    int iIndex = -1;
    *piAdded = 0;
    if (tPORAttrListTag == NULLTAG)
        NUV_HDK_CALL(
            RUX_attr_id_of_attr(POR_PROPAGATION_OBJ_LIST_ATTR, POR_PROJ_OBJECT_RELATION_CLASS, &tPORAttrListTag));
    int iStatus = NUV_UPL_refresh(tPOR, 0);
    if (iStatus == 0) iStatus = NUV_HDK_CALL(RUX_ask_index_of_tag(tPOR, tPORAttrListTag, tObject, &iIndex));
    // An index of -1 means the object is not in the list yet. The POR is refreshed with 1 only in
    // that case, so a POR that needs no change is never opened for one.
    if (iStatus == 0 && iIndex == -1) {
        NUV_UPL_refresh(tPOR, 1);
        iStatus = NUV_HDK_CALL(RUX_append_attr_tags(1, &tPOR, tPORAttrListTag, 1, &tObject));
        if (iStatus == 0) iStatus = NUV_UPL_save(tPOR);
        if (iStatus == 0) *piAdded = 1;
        // The refresh back to 0 runs after a failed append or save too, so the POR is not left
        // locked. Its own status counts only if nothing failed before it, which keeps the first
        // error.
        const int iUnlock = NUV_UPL_refresh(tPOR, 0);
        if (iStatus == 0) iStatus = iUnlock;
    }
    NUV_UPL_OBJ_store_and_unload_objects(1, &tPOR);
    return iStatus;
}

// Adds the object to each POR of the array, skipping empty levels, and goes on after a failure so
// that one refused POR does not keep the object out of the others. Returns the number of failures.
// A POR whose add reports an error counts as a failure and not in piAdded.
int NUV_UPL_OBJ_propagation_add_object_to_pors(tag_t tObject, int iCount, const tag_t *ptPORs, int *piAdded)
{
    int iFailures = 0;
    *piAdded = 0;
    // The array is meant to be indexed like gptPORLevelTags, so the loop also stops at that
    // array's size when iCount is larger. A NULL array simply adds nothing.
    for (int i = 0; i < iCount && ptPORs != NULL && i < giPORLevelTagsSize; i++) {
        int iOne = 0;
        if (ptPORs[i] == NULLTAG) continue;
        if (NUV_UPL_OBJ_propagation_add_object_to_por(tObject, ptPORs[i], &iOne) != 0)
            iFailures++;
        else
            *piAdded += iOne;
    }
    return iFailures;
}

/* ==== configured paths ========================================================================== */

NUV_UPL_CFG_propagation_type_t **giTopPropagationTypeDataList = NULL;
// Top types and path texts are kept in two lists that share an index: the path text at i describes
// the chain that starts at top type i. prpg_path_of and the debug output depend on that order.
int giTopPropagationTypeDataListCount = 0;
char **gppszPropagationPaths = NULL;
int giPropagationPathsCount = 0;

// Zeroes the node. The parser sets only what the text names, and the walk takes a NULL text, a
// zero flag or a missing link as "not configured", so a new node must pass through here first.
void NUV_UPL_CFG_propagation_init_type_struct(NUV_UPL_CFG_propagation_type_t *ppt)
{
    memset(ppt, 0, sizeof(*ppt));
}

void NUV_UPL_CFG_propagation_init_relation_struct(NUV_UPL_CFG_propagation_relation_t *ppr)
{
    memset(ppr, 0, sizeof(*ppr));
}

// Returns a heap copy that the caller owns. NULL becomes an empty string, and only trailing blanks
// are cut, so leading ones stay part of the name.
static char *prpg_trimmed_dup(const char *pszText)
{
    char *p = NUV_STR_dup(pszText != NULL ? pszText : "");
    NUV_STR_trim_trailing(p);
    return p;
}

// A lookup failure of a path: the message on the screen and in the log (and the trace).
static void prpg_config_error(const char *pszScreen, const char *pszLog)
{
    printf("%s", pszScreen);
    NUV_STR_format(gszMsg, "%s", pszLog);
    record_msg();
}

// Reads one type piece, made of a selector and flags parted by colons, into a node that is already
// zeroed. The selector is a class in parentheses, a property=value pair, or else a type name,
// tried in that order. For example "(Item_x):UPDATE" gives class "Item" with descendancy and the
// update flag. A name that is not found is reported and counted, but the node stays filled and
// usable for the chain.
int NUV_UPL_CFG_propagation_process_type_string(NUV_UPL_CFG_propagation_type_t *ppt, const char *pszText)
{
    int iCount = 0, iErrors = 0;
    char **ppszParts = NULL;
    ppt->pszSuppliedString = NUV_STR_dup(pszText);
    NUV_split_string(pszText, ":", &iCount, &ppszParts);
    const char *pszSpec = iCount > 0 ? ppszParts[0] : "";
    // The parenthesis is tested before the equals sign, so a selector with both is read as a
    // class. Text in front of the parenthesis is ignored.
    const char *pszOpen = strchr(pszSpec, '(');
    if (pszOpen != NULL) {
        char *pszName = NUV_STR_dup(pszOpen + 1);
        char *pszClose = strchr(pszName, ')');
        if (pszClose != NULL) *pszClose = '\0';
        NUV_STR_trim_trailing(pszName);
        // An underscore inside the parentheses asks for descendants of the class as well. The name
        // is cut at the first one, and what follows it is not looked at.
        char *pszUnder = strchr(pszName, '_');
        if (pszUnder != NULL) {
            *pszUnder = '\0';
            ppt->iClassDescendancy = 1;
        }
        ppt->pszClass = pszName;
        if (NUV_HDK_CALL(RUX_class_id_of_class(ppt->pszClass, &ppt->tClass)) != 0 || ppt->tClass == NULLTAG) {
            NUV_STR_format(gszMsg, "** PROPAGATION CLASS ERROR: Could not find class '%s'! **\n\n", ppt->pszClass);
            write_msg();
            iErrors++;
        }
    } else if (strchr(pszSpec, '=') != NULL) {
        char *pszCopy = NUV_STR_dup(pszSpec);
        char *pszEq = strchr(pszCopy, '=');
        *pszEq = '\0';
        // The property name is not checked here. Whether an object has it shows only when
        // NUV_UPL_OBJ_propagation_match_type asks for its value.
        ppt->pszPropName = prpg_trimmed_dup(pszCopy);
        ppt->pszPropValue = prpg_trimmed_dup(pszEq + 1);
        NUV_FREE(pszCopy);
    } else {
        ppt->pszType = prpg_trimmed_dup(pszSpec);
        // an empty type text names no type: reported like any unknown type
        if (strcmp(ppt->pszType, "*") != 0 &&
            (ppt->pszType[0] == '\0' || NUV_HDK_CALL(QVTYPE_find_type(ppt->pszType, NULL, &ppt->tType)) != 0 ||
             ppt->tType == NULLTAG)) {
            NUV_STR_format(gszMsg, "** PROPAGATION TYPE ERROR: Could not find type '%s'! **\n\n", ppt->pszType);
            write_msg();
            iErrors++;
        }
    }
    // Flags are compared exactly, with case and blanks counting. A word that is neither of the two
    // is ignored without an error.
    for (int i = 1; i < iCount; i++) {
        if (strcmp(ppszParts[i], "UPDATE") == 0) ppt->iUpdateObjects = 1;
        if (strcmp(ppszParts[i], "PROPAGATE") == 0) ppt->iPropagateObjects = 1;
    }
    for (int i = 0; i < iCount; i++) NUV_FREE(ppszParts[i]);
    NUV_FREE(ppszParts);
    return iErrors;
}

// Reads one relation piece: the options behind the first colon, then the kind in front of it. For
// example "LNK=X:REV_RULE=LATEST:PROPAGATE" follows relation type X, with both options set. The
// parent type must be linked into ppr before the call, since the ATTR kind resolves its attribute
// in the parent's class. Returns the number of names that could not be resolved.
int NUV_UPL_CFG_propagation_process_relation_string(NUV_UPL_CFG_propagation_relation_t *ppr, const char *pszText)
{
    int iCount = 0, iErrors = 0;
    char **ppszParts = NULL;
    char szScreen[NUV_UPL_MSG_SIZE], szLog[NUV_UPL_MSG_SIZE];
    ppr->pszSuppliedString = NUV_STR_dup(pszText);
    NUV_split_string(pszText, ":", &iCount, &ppszParts);
    for (int i = 1; i < iCount; i++) {
        char *pszName = NULL, *pszValue = NULL;
        NUV_STR_HDK_get_name_value_pair(ppszParts[i], "=", &pszName, &pszValue);
        if (pszName != NULL && strcmp(pszName, "REV_RULE") == 0) {
            // A repeated REV_RULE replaces the text of the earlier one, which has to be freed
            // first.
            NUV_FREE(ppr->pszRevRule);
            ppr->pszRevRule = prpg_trimmed_dup(pszValue);
            // ALL and LATEST are words of this configuration and not names of stored rules, so
            // they are not looked up. NUV_UPL_OBJ_propagation_get_revisions handles them by their
            // text or by the missing rule tag.
            if (strcmp(ppr->pszRevRule, "ALL") != 0 && strcmp(ppr->pszRevRule, "LATEST") != 0 &&
                (NUV_HDK_CALL(SCOPE_find(ppr->pszRevRule, &ppr->tRevRule)) != 0 || ppr->tRevRule == NULLTAG)) {
                NUV_STR_format(szScreen, "\n** PROPAGATION REV RULE ERROR: Could not find Revision Rule '%s'! **\n\n",
                               ppr->pszRevRule);
                NUV_STR_format(szLog, "** PROPAGATION REV RULE ERROR: Could not find Revision Rule '%s'! **\n\n",
                               ppr->pszRevRule);
                prpg_config_error(szScreen, szLog);
                iErrors++;
            }
        } else if (pszName != NULL && strcmp(pszName, "PROPAGATE") == 0) {
            ppr->iPropagateObjects = 1;
        }
        NUV_FREE(pszName);
        NUV_FREE(pszValue);
    }
    char *pszKind = NULL, *pszValue = NULL;
    char *pszKindText = NUV_STR_dup(iCount > 0 ? ppszParts[0] : "");
    NUV_STR_HDK_get_name_value_pair(pszKindText, "=", &pszKind, &pszValue);
    // A keyword that matches none of the kinds below leaves iRelationKind as the init set it and
    // adds no error.
    const char *pszKeyword = pszKind != NULL ? pszKind : "";
    if (strcmp(pszKeyword, "LNK") == 0) {
        ppr->iRelationKind = NUV_PRPG_LNK;
        ppr->pszRelationType = NUV_STR_dup(pszValue != NULL ? pszValue : "");
        if (pszValue == NULL || pszValue[0] == '\0' ||
            NUV_HDK_CALL(LNK_find_relation_type(ppr->pszRelationType, &ppr->tRelationType)) != 0 ||
            ppr->tRelationType == NULLTAG) {
            NUV_STR_format(szScreen, "\n** PROPAGATION REV RULE ERROR: Could not find Relation Type '%s'! **\n\n",
                           ppr->pszRelationType);
            NUV_STR_format(szLog, "** PROPAGATION REV RULE ERROR: Could not find Relation Type '%s'! **\n\n",
                           ppr->pszRelationType);
            prpg_config_error(szScreen, szLog);
            iErrors++;
        }
    } else if (strcmp(pszKeyword, "ATTR") == 0) {
        ppr->iRelationKind = NUV_PRPG_ATTR;
        ppr->pszAttr = NUV_STR_dup(pszValue != NULL ? pszValue : "");
        const NUV_UPL_CFG_propagation_type_t *pptParent = ppr->pprpgtParentType;
        // An attribute id can be resolved now only if the parent is given by a class. For a parent
        // given by type, property or "*", tAttr stays NULLTAG, and
        // NUV_UPL_OBJ_propagation_get_attr_objects looks it up in the class of each object it
        // meets.
        const int iWithClass = pptParent != NULL && pptParent->pszClass != NULL;
        if (pszValue == NULL || pszValue[0] == '\0' ||
            (iWithClass && (NUV_HDK_CALL(RUX_attr_id_of_attr(ppr->pszAttr, pptParent->pszClass, &ppr->tAttr)) != 0 ||
                            ppr->tAttr == NULLTAG))) {
            const char *pszClass = iWithClass ? pptParent->pszClass : "";
            NUV_STR_format(szScreen,
                           "\n** PROPAGATION REV RULE ERROR: Could not find Attribute '%s' in class '%s'! **\n\n",
                           ppr->pszAttr, pszClass);
            NUV_STR_format(szLog, "** PROPAGATION REV RULE ERROR: Could not find Attribute '%s' in class '%s'! **\n\n",
                           ppr->pszAttr, pszClass);
            prpg_config_error(szScreen, szLog);
            iErrors++;
        }
    } else if (strcmp(pszKeyword, "PROP") == 0) {
        ppr->iRelationKind = NUV_PRPG_PROP;
        ppr->pszProp = NUV_STR_dup(pszValue != NULL ? pszValue : "");
    } else if (strcmp(pszKeyword, "Revisions") == 0) {
        ppr->iRelationKind = NUV_PRPG_REVISIONS;
    }
    NUV_FREE(pszKind);
    NUV_FREE(pszValue);
    NUV_FREE(pszKindText);
    for (int i = 0; i < iCount; i++) NUV_FREE(ppszParts[i]);
    NUV_FREE(ppszParts);
    return iErrors;
}

// Frees all the paths with their texts and sets both counts to 0. A path is a plain chain of type,
// relation, type and so on, with one child at most per node, so a loop without recursion reaches
// every node.
void NUV_UPL_CFG_propagation_free_paths(void)
{
    for (int i = 0; i < giTopPropagationTypeDataListCount; i++) {
        NUV_UPL_CFG_propagation_type_t *ppt = giTopPropagationTypeDataList[i];
        while (ppt != NULL) {
            // The link to the next node must be read before the node that holds it is freed. The
            // same goes for pprpgtChildType further down.
            NUV_UPL_CFG_propagation_relation_t *ppr = ppt->pprpgrChildRelations;
            char **appszTypeTexts[] = {&ppt->pszSuppliedString, &ppt->pszClass, &ppt->pszType, &ppt->pszPropName,
                                       &ppt->pszPropValue};
            for (char **ppsz : appszTypeTexts) NUV_FREE(*ppsz);
            NUV_FREE(ppt);
            ppt = NULL;
            if (ppr != NULL) {
                ppt = ppr->pprpgtChildType;
                char **appszRelTexts[] = {&ppr->pszSuppliedString, &ppr->pszRelationType, &ppr->pszRevRule,
                                          &ppr->pszAttr, &ppr->pszProp};
                for (char **ppsz : appszRelTexts) NUV_FREE(*ppsz);
                NUV_FREE(ppr);
            }
        }
    }
    NUV_FREE(giTopPropagationTypeDataList);
    giTopPropagationTypeDataListCount = 0;
    for (int i = 0; i < giPropagationPathsCount; i++) NUV_FREE(gppszPropagationPaths[i]);
    NUV_FREE(gppszPropagationPaths);
    giPropagationPathsCount = 0;
}

// Splits a path at its dots and builds the chain of nodes, linked both ways. Pieces at even
// positions are types and those at odd positions are relations. A path may end in a relation,
// whose related objects are then updated without a type check. Errors are counted and do not stop
// the reading, so the chain is stored even when a name was not found.
int NUV_UPL_CFG_propagation_process_dot_path(const char *pszPath)
{
    NUV_TRACE_SCOPE("NUV_UPL_CFG_propagation_process_dot_path");
    int iCount = 0, iErrors = 0, iTypes = 0;
    char **ppszPieces = NULL;
    NUV_UPL_CFG_propagation_type_t *pptLast = NULL;
    NUV_UPL_CFG_propagation_relation_t *pprLast = NULL;

    // The text goes in together with the top type added below, which keeps the indexes of the two
    // lists equal.
    NUV_STR_HDK_array_add_string(&gppszPropagationPaths, &giPropagationPathsCount, pszPath, NULL);
    NUV_split_string(pszPath, ".", &iCount, &ppszPieces);
    for (int i = 0; i < iCount; i++) {
        if (i % 2 == 0) {
            NUV_UPL_CFG_propagation_type_t *ppt =
                (NUV_UPL_CFG_propagation_type_t *)NUV_HEAP_alloc(sizeof(NUV_UPL_CFG_propagation_type_t));
            NUV_UPL_CFG_propagation_init_type_struct(ppt);
            // Only the first type of a path enters the top list; later ones are reached through
            // the relation before them.
            if (iTypes == 0) {
                giTopPropagationTypeDataList = (NUV_UPL_CFG_propagation_type_t **)NUV_HEAP_realloc(
                    giTopPropagationTypeDataList,
                    sizeof(*giTopPropagationTypeDataList) * (size_t)(giTopPropagationTypeDataListCount + 1));
                giTopPropagationTypeDataList[giTopPropagationTypeDataListCount++] = ppt;
            }
            // Levels count the types only. In "A.LNK=X.B", A gets level 0 and B, the third piece,
            // gets level 1.
            ppt->iLevel = iTypes++;
            iErrors += NUV_UPL_CFG_propagation_process_type_string(ppt, ppszPieces[i]);
            if (pprLast != NULL) {
                ppt->pprpgrParentRelation = pprLast;
                pprLast->pprpgtChildType = ppt;
            }
            pptLast = ppt;
        } else {
            NUV_UPL_CFG_propagation_relation_t *ppr =
                (NUV_UPL_CFG_propagation_relation_t *)NUV_HEAP_alloc(sizeof(NUV_UPL_CFG_propagation_relation_t));
            NUV_UPL_CFG_propagation_init_relation_struct(ppr);
            // The parent has to be set before the relation text is read, because the ATTR kind
            // asks for its class.
            if (pptLast != NULL) {
                pptLast->pprpgrChildRelations = ppr;
                ppr->pprpgtParentType = pptLast;
            }
            iErrors += NUV_UPL_CFG_propagation_process_relation_string(ppr, ppszPieces[i]);
            pprLast = ppr;
        }
    }
    for (int i = 0; i < iCount; i++) NUV_FREE(ppszPieces[i]);
    NUV_FREE(ppszPieces);
    return iErrors;
}

static const char *prpg_text(const char *p)
{
    return p != NULL ? p : "";
}

// Traces each chain from its top type down, each relation one column further in than its type. The
// text for path i comes from the list that runs in parallel with the top types.
void NUV_UPL_CFG_propagation_debug_path(void)
{
    if (!debug_trace_on) return;
    for (int i = 0; i < giTopPropagationTypeDataListCount; i++) {
        NUV_TRACE("\n[%02d] %s\n", i + 1, i < giPropagationPathsCount ? gppszPropagationPaths[i] : "");
        int w = 0;
        // The width grows by two per type, so with the relation at w + 1 the columns run 0, 1, 2,
        // 3 down the chain.
        for (const NUV_UPL_CFG_propagation_type_t *ppt = giTopPropagationTypeDataList[i]; ppt != NULL; w += 2) {
            NUV_TRACE("\nType String :   %*.*s[%s]\n\n", w, w, "", prpg_text(ppt->pszSuppliedString));
            NUV_TRACE("                %*.*s(Update =  %d)\n", w, w, "", ppt->iUpdateObjects);
            NUV_TRACE("                %*.*s(Class  = '%s')\n", w, w, "", prpg_text(ppt->pszClass));
            NUV_TRACE("                %*.*s(Dcndcy =  %d)\n", w, w, "", ppt->iClassDescendancy);
            NUV_TRACE("                %*.*s(Type   = '%s')\n", w, w, "", prpg_text(ppt->pszType));
            if (ppt->pprpgrParentRelation != NULL)
                NUV_TRACE("Parent Rel String :   %*.*s[%s]\n", w, w, "",
                          prpg_text(ppt->pprpgrParentRelation->pszSuppliedString));
            const NUV_UPL_CFG_propagation_relation_t *ppr = ppt->pprpgrChildRelations;
            if (ppr == NULL) break;
            const int r = w + 1;
            NUV_TRACE("\nReln String :   %*.*s[%s]\n\n", r, r, "", prpg_text(ppr->pszSuppliedString));
            NUV_TRACE("                %*.*s(Type  =  %d)\n", r, r, "", ppr->iRelationKind);
            NUV_TRACE("                %*.*s(LNK   = '%s')\n", r, r, "", prpg_text(ppr->pszRelationType));
            NUV_TRACE("                %*.*s(Attr  = '%s')\n", r, r, "", prpg_text(ppr->pszAttr));
            NUV_TRACE("                %*.*s(Prop  = '%s')\n", r, r, "", prpg_text(ppr->pszProp));
            NUV_TRACE("                %*.*s(RRule = '%s')\n", r, r, "", prpg_text(ppr->pszRevRule));
            NUV_TRACE("Parent Type String :   %*.*s[%s]\n", r, r, "", prpg_text(ppt->pszSuppliedString));
            ppt = ppr->pprpgtChildType;
        }
    }
}

/* ==== the walk ================================================================================== */

int giPropagationStartingIndent = 0;
static tag_t gtItemClass = NULLTAG;
// The objects whose start step is running on the walk's current way: a restart from one of them
// would walk the same paths again without end.
static std::vector<tag_t> gvWalkWay;

// Room for an item id and a revision id joined by " / ": two texts, three characters for the
// separator and one for the end of the string.
#define PRPG_NAME_SIZE (2 * NUV_UPL_OBJ_TEXT_SIZE + 4)

/* The type and name of a reached object as its row shows them. */
static void prpg_type_and_name(const NUV_UPL_object_data_t *pod, const char **ppszType, char *pszName)
{
    *ppszType = pod->szType;
    if (pod->iIsItem) {
        NUV_STR_copy(pszName, PRPG_NAME_SIZE, pod->szItemID);
    } else if (pod->iIsRev) {
        // A revision is shown with its item's id, as its own id alone would not tell which item it
        // belongs to.
        NUV_STR_format(pszName, PRPG_NAME_SIZE, "%s / %s", pod->szItemID, pod->szRevID);
    } else if (pod->iIsDSK) {
        NUV_STR_copy(pszName, PRPG_NAME_SIZE, pod->szName);
    } else {
        NUV_STR_copy(pszName, PRPG_NAME_SIZE, "???");
        *ppszType = pod->szClass;
    }
}

/* The type and name of a reached object as its failure row shows them: the site holds again, once the
 * refused line is undone, the item id the line changed. */
static void prpg_step_type_and_name(const NUV_UPL_object_data_t *pod, const char **ppszType, char *pszName)
{
    prpg_type_and_name(pod, ppszType, pszName);
    if (!pod->iIsItem && !pod->iIsRev) return;
    // The id is kept per item, so a revision asks with the tag of its item. NULL means that there
    // is no earlier id to show, and the name already built stays.
    const char *pszIdBefore = NUV_UPL_ITEMS_step_id_before(pod->iIsItem ? pod->tTag : pod->tItem);
    if (pszIdBefore == NULL) return;
    if (pod->iIsItem)
        NUV_STR_copy(pszName, PRPG_NAME_SIZE, pszIdBefore);
    else
        NUV_STR_format(pszName, PRPG_NAME_SIZE, "%s / %s", pszIdBefore, pod->szRevID);
}

void NUV_UPL_OBJ_propagation_display_object_data(const NUV_UPL_object_data_t *pod)
{
    const char *pszType = NULL;
    char szName[PRPG_NAME_SIZE];
    prpg_type_and_name(pod, &pszType, szName);
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pszType, NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, szName, NUV_UPL_STORE_NEW);
}

// Fills the object data for a tag. An empty reference gives initialised data with a NULLTAG, which
// the walk may carry on: it reaches nothing further, but a "*" type still matches it.
static void prpg_describe(tag_t tObject, NUV_UPL_object_data_t *pod)
{
    NUV_UPL_init_object_data(pod);
    pod->tTag = tObject;
    if (tObject != NULLTAG) NUV_UPL_get_object_data(pod, 0);
}

// Tests an object against a type node: first "*", then class, type and property value, using only
// the first selector that the node holds. The answer is only ever set to 1 and never cleared, so
// the caller must pass in a 0. A failed lookup counts as no match, and the return value is 0 in
// every case.
int NUV_UPL_OBJ_propagation_match_type(const NUV_UPL_object_data_t *pod, const NUV_UPL_CFG_propagation_type_t *ppt,
                                       int *piAnswer)
{
    if (ppt->pszType != NULL && strcmp(ppt->pszType, "*") == 0) {
        *piAnswer = 1;
    } else if (ppt->pszClass != NULL) {
        if (ppt->iClassDescendancy) {
            tag_t tClass = NULLTAG;
            // The class of the node goes in first and the class of the object second, so the match
            // holds for objects of the node's class line and not for its ancestors.
            logical lAnswer = false;
            if (NUV_HDK_CALL(RUX_class_id_of_class(pod->szClass, &tClass)) == 0 &&
                NUV_HDK_CALL(RUX_is_descendant(ppt->tClass, tClass, &lAnswer)) == 0 && lAnswer)
                *piAnswer = 1;
        } else if (strcmp(pod->szClass, ppt->pszClass) == 0) {
            *piAnswer = 1;
        }
    } else if (ppt->pszType != NULL) {
        if (strcmp(pod->szType, ppt->pszType) == 0) *piAnswer = 1;
    } else if (ppt->pszPropName != NULL && pod->tTag != NULLTAG) {
        char *pszValue = NULL;
        // This compares the value as it is displayed, not as it is stored, and the text must be
        // equal to the last character.
        if (NUV_HDK_CALL(ENT_UIF_ask_value(pod->tTag, ppt->pszPropName, &pszValue)) == 0 && pszValue != NULL &&
            strcmp(pszValue, prpg_text(ppt->pszPropValue)) == 0)
            *piAnswer = 1;
        NUV_FREE(pszValue);
    }
    return 0;
}

// Puts a single tag on the heap, so that a one-object result can be freed by the caller in the
// same way as the arrays the toolkit returns.
static tag_t *prpg_one(tag_t t)
{
    tag_t *pt = (tag_t *)NUV_HEAP_alloc(sizeof(tag_t));
    if (pt != NULL) pt[0] = t;
    return pt;
}

// The relation "*" lists the related objects of every relation type, while any other text uses the
// type resolved when the path was read. Any error code is turned into 1, as the caller adds
// results up.
int NUV_UPL_OBJ_propagation_get_lnk_objects(const NUV_UPL_object_data_t *pod,
                                            const NUV_UPL_CFG_propagation_relation_t *ppr, int *piCount,
                                            tag_t **pptObjects)
{
    const int iStatus =
        strcmp(prpg_text(ppr->pszRelationType), "*") == 0
            ? NUV_HDK_CALL(LNK_list_all_related_objects_only(pod->tTag, piCount, pptObjects))
            : NUV_HDK_CALL(LNK_list_secondary_objects_only(pod->tTag, ppr->tRelationType, piCount, pptObjects));
    return iStatus != 0 ? 1 : 0;
}

int NUV_UPL_OBJ_propagation_get_attr_objects(const NUV_UPL_object_data_t *pod,
                                             const NUV_UPL_CFG_propagation_relation_t *ppr, int *piCount,
                                             tag_t **pptObjects)
{
    tag_t tAttr = ppr->tAttr;
    int iLookup = 0, iLength = 0, iMax = 0;
    // Without an id from the configuration, the attribute is looked up in the class of this
    // object. The result is kept local, because the next object may be of another class where the
    // same name has another id.
    if (tAttr == NULLTAG) {
        iLookup = 1;
        NUV_HDK_CALL(RUX_attr_id_of_attr(ppr->pszAttr, pod->szClass, &tAttr));
    }
    // retcode is checked only after a lookup made here; otherwise it would still hold the result
    // of some earlier, unrelated call.
    if (tAttr == NULLTAG || (iLookup && retcode != 0)) {
        NUV_STR_format(gszMsg, "Could not find attribute '%s' in object class '%s'!", prpg_text(ppr->pszAttr),
                       pod->szClass);
        NUV_UPL_store_hdk_errors(retcode, gszMsg, __FILE__, __LINE__);
        return 1;
    }
    NUV_HDK_CALL(RUX_length_of_attr(pod->tTag, tAttr, &iLength));
    // An attribute with no values is a normal case: no objects and no error.
    if (iLength < 1) return 0;
    NUV_HDK_CALL(ENT_ask_max_num_elements(pod->tTag, ppr->pszAttr, &iMax));
    int iStatus;
    // An attribute that can hold only one element is read as a single tag, and others as a list
    // over their full length. The single tag may be NULLTAG and still counts as one object, which
    // prpg_describe then turns into empty data.
    if (iMax == 1) {
        tag_t tValue = NULLTAG;
        logical lNull = false, lEmpty = false;
        iStatus = NUV_HDK_CALL(RUX_ask_attr_tag(pod->tTag, tAttr, &tValue, &lNull, &lEmpty));
        if (iStatus == 0) {
            *pptObjects = prpg_one(tValue);
            *piCount = 1;
        }
    } else {
        logical *plNulls = NULL, *plEmpties = NULL;
        iStatus = NUV_HDK_CALL(RUX_ask_attr_tags(pod->tTag, tAttr, 0, iLength, pptObjects, &plNulls, &plEmpties));
        if (iStatus == 0) *piCount = iLength;
        NUV_FREE(plNulls);
        NUV_FREE(plEmpties);
    }
    if (iStatus != 0) {
        NUV_STR_format(gszMsg, "Error getting tags for attr '%s' in class '%s'!", prpg_text(ppr->pszAttr),
                       pod->szClass);
        NUV_UPL_store_hdk_errors(iStatus, gszMsg, __FILE__, __LINE__);
        return 1;
    }
    return 0;
}

int NUV_UPL_OBJ_propagation_get_prop_objects(const NUV_UPL_object_data_t *pod,
                                             const NUV_UPL_CFG_propagation_relation_t *ppr, int *piCount,
                                             tag_t **pptObjects)
{
    const int iStatus = NUV_HDK_CALL(ENT_ask_value_tags(pod->tTag, prpg_text(ppr->pszProp), piCount, pptObjects));
    if (iStatus != 0) {
        NUV_STR_format(gszMsg, "Could not get objects from property '%s'!", prpg_text(ppr->pszProp));
        NUV_UPL_store_hdk_errors(iStatus, gszMsg, __FILE__, __LINE__);
        return 1;
    }
    return 0;
}

// Lists the revisions of an item as its REV_RULE asks: the latest one, the one a named rule
// configures, or all of them when there is no rule or the rule is ALL. An object that is not an
// item returns 1 without a stored error text, which stops the walk at that object.
int NUV_UPL_OBJ_propagation_get_revisions(const NUV_UPL_object_data_t *pod,
                                          const NUV_UPL_CFG_propagation_relation_t *ppr, int *piCount,
                                          tag_t **pptObjects)
{
    logical lItem = false;
    tag_t tClass = NULLTAG;
    // The class id of Item is the same for each object, so it is looked up once and kept.
    if (gtItemClass == NULLTAG) NUV_HDK_CALL(RUX_class_id_of_class("Item", &gtItemClass));
    NUV_HDK_CALL(RUX_class_id_of_class(pod->szClass, &tClass));
    NUV_HDK_CALL(RUX_is_descendant(gtItemClass, tClass, &lItem));
    if (!lItem) return 1;
    if (ppr->pszRevRule != NULL && strcmp(ppr->pszRevRule, "LATEST") == 0) {
        tag_t tRev = NULLTAG;
        NUV_HDK_CALL(PART_ask_latest_rev(pod->tTag, &tRev));
        *pptObjects = prpg_one(tRev);
        *piCount = 1;
    } else if (ppr->tRevRule != NULLTAG) {
        tag_t tRev = NULLTAG;
        char *pszHow = NULL;
        NUV_HDK_CALL(SCOPE_item_ask_configured(ppr->tRevRule, pod->tTag, &tRev, &pszHow));
        NUV_FREE(pszHow);
        *pptObjects = prpg_one(tRev);
        *piCount = 1;
    } else {
        NUV_HDK_CALL(PART_list_all_revs(pod->tTag, piCount, pptObjects));
    }
    return 0;
}

// Sends the request to the reader for the kind of relation. Both outputs are cleared first, so the
// caller can loop over and free them whatever the reader did. The caller owns the array.
int NUV_UPL_OBJ_propagation_get_related_objects(const NUV_UPL_object_data_t *pod,
                                                const NUV_UPL_CFG_propagation_relation_t *ppr, int *piCount,
                                                tag_t **pptObjects)
{
    *piCount = 0;
    *pptObjects = NULL;
    if (pod->tTag == NULLTAG) return 0; /* an empty reference reaches nothing */
    switch (ppr->iRelationKind) {
    case NUV_PRPG_LNK: return NUV_UPL_OBJ_propagation_get_lnk_objects(pod, ppr, piCount, pptObjects);
    case NUV_PRPG_ATTR: return NUV_UPL_OBJ_propagation_get_attr_objects(pod, ppr, piCount, pptObjects);
    case NUV_PRPG_PROP: return NUV_UPL_OBJ_propagation_get_prop_objects(pod, ppr, piCount, pptObjects);
    case NUV_PRPG_REVISIONS: return NUV_UPL_OBJ_propagation_get_revisions(pod, ppr, piCount, pptObjects);
    default: return 0;
    }
}

// The text of the path a TYPE node belongs to.
static const char *prpg_path_of(const NUV_UPL_CFG_propagation_type_t *ppt)
{
    // Climbs through the parent links to the top type, the only node that the list of paths knows.
    while (ppt->pprpgrParentRelation != NULL && ppt->pprpgrParentRelation->pprpgtParentType != NULL)
        ppt = ppt->pprpgrParentRelation->pprpgtParentType;
    for (int i = 0; i < giTopPropagationTypeDataListCount && i < giPropagationPathsCount; i++)
        if (giTopPropagationTypeDataList[i] == ppt) return gppszPropagationPaths[i];
    return "";
}

// A restart by PROPAGATE, unless it would come back to an object being walked or go deeper than
// the walk allows; either is a row error that stops only this restart.
static int prpg_restart(tag_t tObject, int iLevel, const NUV_UPL_CFG_propagation_type_t *ppt)
{
    if (tObject == NULLTAG) return 0;
    // Only objects that started a walk are on this list. If A reaches B, B restarts and its paths
    // lead to a restart from A, then A is found here and that restart is refused.
    const int iCycle = std::find(gvWalkWay.begin(), gvWalkWay.end(), tObject) != gvWalkWay.end();
    // The highest level itself is still walked; the first one refused is NUV_PRPG_MAX_LEVEL + 1.
    // This bounds long chains of different objects, which the check for a return cannot catch.
    if (!iCycle && iLevel <= NUV_PRPG_MAX_LEVEL) return NUV_UPL_OBJ_propagation_start_object(tObject, iLevel);
    NUV_UPL_object_data_t od;
    char szName[2 * NUV_UPL_OBJ_TEXT_SIZE + 4];
    prpg_describe(tObject, &od);
    if (od.iIsRev)
        NUV_STR_format(szName, "%s / %s", od.szItemID, od.szRevID);
    else
        NUV_STR_format(szName, "%s", od.iIsItem ? od.szItemID : od.szName);
    if (iCycle)
        NUV_STR_format(gszMsg, "Propagation of '%s' along path '%s' comes back to the object: not walked again!",
                       szName, prpg_path_of(ppt));
    else
        NUV_STR_format(gszMsg, "Propagation of '%s' along path '%s' goes deeper than %d levels: stopped!", szName,
                       prpg_path_of(ppt), NUV_PRPG_MAX_LEVEL);
    NUV_UPL_store_error(gszMsg);
    giPropagationObjsUpdateFailed++;
    return 1;
}

// Handles one object at one type node: checks the match, updates the object if asked, then follows
// the child relation and calls itself one level down for each object found. Restarts come after
// the relation's objects are done. The return value adds up the failures below, and an object that
// does not match adds 0.
int NUV_UPL_OBJ_propagation_process_object(NUV_UPL_object_data_t *pod, NUV_UPL_CFG_propagation_type_t *ppt, int iLevel,
                                           int iMatchNo)
{
    int iAnswer = 0, iSum = 0;
    NUV_UPL_OBJ_propagation_match_type(pod, ppt, &iAnswer);
    if (iAnswer) {
        NUV_UPL_CFG_propagation_relation_t *ppr = ppt->pprpgrChildRelations;
        // Stored before the update, so that the slot of this level belongs to this object and not
        // to the one walked before it while the fields are set.
        if (giProjectListFieldFound) NUV_UPL_OBJ_propagation_store_por(pod->tTag, iLevel);
        // The last type of a path without PROPAGATE would otherwise have no effect, so it is
        // updated even without UPDATE. The flag is written into the configuration node and
        // therefore holds for the later objects too.
        if (ppr == NULL && !ppt->iPropagateObjects) ppt->iUpdateObjects = 1;
        if (ppt->iUpdateObjects) {
            iSum += NUV_UPL_OBJ_propagation_update_object(pod, ppt, NULL, iLevel);
            // Looks the POR up again after the update, so that one which came into being meanwhile
            // is in the slot before the objects below are walked. A filled slot that has passed to
            // another object is left alone.
            if (giProjectListFieldFound && gptPORLevelTags != NULL && iLevel < giPORLevelTagsSize &&
                (gptPORLevelTags[iLevel] == NULLTAG || gptPOROwnerTags[iLevel] == pod->tTag))
                NUV_UPL_OBJ_propagation_store_por(pod->tTag, iLevel);
        }
        if (ppr != NULL) {
            int iCount = 0;
            tag_t *ptObjects = NULL;
            tag_t tLastHandled = NULLTAG;
            int iHandled = 0;
            iSum += NUV_UPL_OBJ_propagation_get_related_objects(pod, ppr, &iCount, &ptObjects);
            // The sum also holds the result of the object's own update. If that failed, its
            // related objects are not walked, even though they were read without error.
            if (iSum != 0) {
                if (giVerbose) {
                    NUV_UPL_OBJ_propagation_display_object_data(pod);
                    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "PRPG", NUV_UPL_STORE_NEW);
                    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, prpg_text(ppr->pszSuppliedString),
                                               NUV_UPL_STORE_APPEND);
                    NUV_UPL_write_line();
                }
            } else {
                // An updated object already has its row from the update. iMatchNo is 1 only for
                // the first matching path of a start object, since the call below passes iCount +
                // 1, which is at least 2.
                if (giVerbose && !ppt->iUpdateObjects && iMatchNo == 1) {
                    *gpiOutputIndent = giPropagationStartingIndent + iLevel;
                    NUV_UPL_OBJ_propagation_display_object_data(pod);
                    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "PRPG", NUV_UPL_STORE_NEW);
                    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, prpg_text(ppr->pszSuppliedString),
                                               NUV_UPL_STORE_APPEND);
                    if (iCount == 0) NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "NO OBJECTS", NUV_UPL_STORE_APPEND);
                    NUV_UPL_write_line();
                }
                for (int i = 0; i < iCount; i++) {
                    NUV_UPL_object_data_t odRelated;
                    prpg_describe(ptObjects[i], &odRelated);
                    // Without a child type the path ends in the relation. The related objects are
                    // then updated directly, with the node of this parent and at this level.
                    if (ppr->pprpgtChildType != NULL)
                        iSum += NUV_UPL_OBJ_propagation_process_object(&odRelated, ppr->pprpgtChildType, iLevel + 1,
                                                                       iCount + 1);
                    else
                        iSum += NUV_UPL_OBJ_propagation_update_object(&odRelated, ppt, ppr, iLevel);
                    tLastHandled = ptObjects[i];
                    iHandled++;
                }
            }
            NUV_FREE(ptObjects);
            // A relation's PROPAGATE restarts once, after the loop, from the object handled last.
            // With no object handled there is nothing to restart from.
            if (ppr->iPropagateObjects && iHandled > 0) iSum += prpg_restart(tLastHandled, iLevel + 1, ppt);
        }
        if (ppt->iPropagateObjects) iSum += prpg_restart(pod->tTag, iLevel + 1, ppt);
    }
    // Objects reached below the start are handed over as soon as their own part of the walk is
    // done. The start object at level 0 is left out, as it was passed in by the caller.
    if (iLevel > 0 && pod->tTag != NULLTAG) {
        tag_t t = pod->tTag;
        NUV_UPL_OBJ_store_and_unload_objects(1, &t);
    }
    return iSum;
}

// Walks all configured paths whose top type matches the object. Level 0 is the entry for an
// uploaded object and sets up and closes the walk's shared state; higher levels are restarts from
// prpg_restart and must leave that state alone. Returns -1 when no paths are configured, otherwise
// the sum of the failures.
int NUV_UPL_OBJ_propagation_start_object(tag_t tObject, int iLevel)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_propagation_start_object");
    // a restart from an empty reference does nothing, and leaves the walk's flag as it is
    if (tObject == NULLTAG) return 0;
    if (giTopPropagationTypeDataListCount == 0) return -1;
    if (iLevel == 0) {
        giPropagationActive = 1;
        giPropagationStartingIndent = *gpiOutputIndent;
        // Each walk from level 0 begins with an empty list, so nothing from an earlier one can be
        // taken for a return.
        gvWalkWay.clear();
    }
    NUV_UPL_object_data_t od;
    prpg_describe(tObject, &od);
    gvWalkWay.push_back(tObject);
    int iSum = 0, iMatchNo = 0;
    for (int i = 0; i < giTopPropagationTypeDataListCount; i++) {
        int iAnswer = 0;
        // The rows written along one path move the indent, so it is set back before the next path
        // starts.
        if (iLevel == 0) *gpiOutputIndent = giPropagationStartingIndent;
        NUV_UPL_OBJ_propagation_match_type(&od, giTopPropagationTypeDataList[i], &iAnswer);
        if (!iAnswer) continue;
        iMatchNo++;
        // Both flags may still be set by objects of the previous path. Cleared here, they cannot
        // make the objects of this path count as lying below a parent class they never passed.
        giProjListCreatePORUnderPropagationParent = 0;
        giProjListCreatePORForThisObject = 0;
        iSum += NUV_UPL_OBJ_propagation_process_object(&od, giTopPropagationTypeDataList[i], iLevel, iMatchNo);
    }
    // Taken off once its paths are done, so the list holds only the way down to the current
    // object. The same object may restart again when another branch reaches it later.
    gvWalkWay.pop_back();
    if (iLevel == 0) {
        *gpiOutputIndent = giPropagationStartingIndent;
        NUV_UPL_OBJ_store_and_unload_objects(0, NULL);
        giPropagationActive = 0;
    }
    return iSum;
}

/* ==== the update of a reached object ============================================================ */

int NUV_UPL_OBJ_propagation_update_object_properties(NUV_UPL_object_data_t *pod)
{
    if (giReportFile) return 0;
    // Once an object of a listed parent class was met, the flag stays on for the objects handled
    // after it, until the next path start clears it. They then need no class check of their own.
    if (giProjListCreatePORUnderPropagationParent == 1) {
        giProjListCreatePORForThisObject = 1;
    } else if (giProjListCreatePORPropagationParentClassesCount > 0 &&
               NUV_CHECK_is_descended_from_class_list(pod->szClass, giProjListCreatePORPropagationParentClassesCount,
                                                      gppszProjListCreatePORPropagationParentClasses)) {
        giProjListCreatePORUnderPropagationParent = giProjListCreatePORForThisObject = 1;
    }
    const int iResult = NUV_UPL_OBJ_update_object_properties_by_fields(pod, pod->tTag, NULLTAG, NULL,
                                                                       giPropagateFieldsCount, gpiPropagateFields);
    // This flag is meant for one object only and must not reach the next update; the one for the
    // objects below stays set.
    giProjListCreatePORForThisObject = 0;
    return iResult;
}

// Updates one reached object and writes its row. With ppr NULL the object matched ppt. Otherwise
// the path ended in the relation ppr, ppt is the type before it, and the update is made whatever
// flags ppt has. In that case the row appears only in a verbose run or if ppt has UPDATE.
int NUV_UPL_OBJ_propagation_update_object(NUV_UPL_object_data_t *pod, NUV_UPL_CFG_propagation_type_t *ppt,
                                          NUV_UPL_CFG_propagation_relation_t *ppr, int iLevel)
{
    const int iRow = ppt->iUpdateObjects == 1 || (ppr != NULL && giVerbose);
    const int iUpdate = ppr != NULL ? 1 : ppt->iUpdateObjects;
    int iResult = 0;
    char szPart[NUV_UPL_COL_SIZE];
    // The notes name the part of the path that led here. For "A.LNK=X.B" the start object shows
    // "A" and the object of type B shows "LNK=X.B"; for a path ending in the relation it is
    // "LNK=X" alone.
    if (ppr != NULL)
        NUV_STR_format(szPart, "%s", prpg_text(ppr->pszSuppliedString));
    else if (ppt->pprpgrParentRelation != NULL)
        NUV_STR_format(szPart, "%s.%s", prpg_text(ppt->pprpgrParentRelation->pszSuppliedString),
                       prpg_text(ppt->pszSuppliedString));
    else
        NUV_STR_format(szPart, "%s", prpg_text(ppt->pszSuppliedString));
    if (iRow) {
        *gpiOutputIndent = giPropagationStartingIndent + iLevel;
        NUV_UPL_OBJ_propagation_display_object_data(pod);
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "PRPG", NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, szPart, NUV_UPL_STORE_APPEND);
    }
    if (iUpdate) {
        /* a value refused fails the reached object's update, in the words of its row */
        const char *pszType = NULL;
        char szName[PRPG_NAME_SIZE];
        prpg_step_type_and_name(pod, &pszType, szName);
        // The step takes the indent of this level for a possible failure row. The old value is put
        // back because, without a row of its own, this object must not move the indent of the
        // output around it.
        const int iIndent = *gpiOutputIndent;
        *gpiOutputIndent = giPropagationStartingIndent + iLevel;
        NUV_UPL_step_begin(pszType, szName, "PRPG UPDATE FAILED", &giPropagationObjsUpdateFailed);
        *gpiOutputIndent = iIndent;
        NUV_UPL_step_notes(szPart);
        iResult = NUV_UPL_OBJ_propagation_update_object_properties(pod);
        NUV_UPL_step_end();
        const char *pszText;
        int iChanged = 0;
        if (giReportFile) {
            pszText = " REPORTED";
        } else if (iResult == -1) {
            pszText = " NO FIELDS TO SET";
            giPropagationObjsNoFieldsToSet++;
            // Having nothing to set is no failure. Left at -1, the result would make the sum in
            // NUV_UPL_OBJ_propagation_process_object non-zero and stop the walk below this object.
            iResult = 0;
        } else if (iResult == 0) {
            pszText = " UPDATED";
            iChanged = 1;
            giPropagationObjsUpdated++;
        } else {
            pszText = " UPDATE FAILED";
            giPropagationObjsUpdateFailed++;
        }
        /* "PRPG UPDATED" tells a change: a refused line's row leaves the whole word out */
        if (iRow && iChanged)
            NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, pszText, NUV_UPL_STORE_ADD);
        else if (iRow)
            NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, pszText, NUV_UPL_STORE_ADD);
    }
    // Runs whether the update worked, failed or was only reported, and its result is added, so a
    // failure here also counts against the object.
    if (pod->tTag != NULLTAG) iResult += NUV_UPL_CICO_set_details(pod->tTag);
    if (iRow) NUV_UPL_write_line();
    return iResult;
}
