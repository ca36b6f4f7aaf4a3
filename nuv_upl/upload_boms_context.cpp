// The BOM upload's occurrence context: predecessors of a line, publish links from a source
// occurrence to a target structure, absolute occurrence ids (also in context) and the occurrence's
// effectivity.
#include <errno.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_property_values.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_status_functions.h"
#include "nuv_upl_summary.h"
#include "upload_boms.h"
#include "upload_boms_context.h"
#include "upload_bom_variants.h"
#include "upload_items.h"
#include "upload_objects.h"
#include "upload_relations.h"

/* ================================================================================================
 * Predecessors
 * ================================================================================================ */

static int giPredUpdateAttrIds[NUV_UPL_MAX_UPDATE_ID_FIELDS];

/* The item id of a line, "NULL" when it cannot be read. */
static char *pred_item_id(tag_t tLine, int iAttr)
{
    // The caller gets a heap string on both paths and frees it. A failed read may still have
    // filled pszValue, so it is freed before the substitute is duplicated.
    char *pszValue = NULL;
    if (NUV_HDK_CALL(TREE_line_ask_attribute_string(tLine, iAttr, &pszValue)) != 0 || pszValue == NULL) {
        NUV_FREE(pszValue);
        return NUV_STR_dup("NULL");
    }
    return pszValue;
}

/* Whether following predecessor links from tFrom (through its predecessors, theirs, and so on)
 * reaches tTarget. Each line is visited once, so a loop already in the structure ends the walk. */
static int pred_reaches(tag_t tFrom, tag_t tTarget)
{
    // vSeen is the queue and the record of the walk at once: iNext moves along it while new lines
    // are pushed at its end. It is read by index because a push may move the vector's storage,
    // which would break an iterator.
    std::vector<tag_t> vSeen(1, tFrom);
    std::unordered_set<tag_t> setSeen(vSeen.begin(), vSeen.end());
    for (size_t iNext = 0; iNext < vSeen.size(); iNext++) {
        int iPreds = 0;
        tag_t *ptPreds = NULL;
        // A line whose predecessors cannot be listed counts as having none, so the walk goes on
        // with the other lines instead of failing.
        if (NUV_HDK_CALL(TREE_line_list_predecessors(vSeen[iNext], &iPreds, &ptPreds)) != 0) iPreds = 0;
        int iFound = 0;
        for (int i = 0; i < iPreds && !iFound; i++) {
            // Only lines met through a link are compared, tFrom itself is not. With C preceded by
            // B and B by A, a walk from C to A lists B first, then finds A among B's predecessors
            // and returns 1.
            iFound = ptPreds[i] == tTarget;
            if (setSeen.insert(ptPreds[i]).second) vSeen.push_back(ptPreds[i]);
        }
        // The list is freed before the result is returned, so the early exit leaks nothing.
        NUV_FREE(ptPreds);
        if (iFound) return 1;
    }
    return 0;
}

/* The predecessor links of the occurrences met so far, kept as they are added, with an order of the
 * occurrences in which every predecessor comes before its successors. A new link that agrees with
 * the order cannot close a loop, so the common case (a line naming one listed before it) costs no
 * walk at all; one that disagrees is searched only among the occurrences that lie between the two
 * in the order, and the order is mended around them. Occurrences, not lines, are the keys: the
 * parent's lines are listed anew for every data line. The index may hold links that the structure
 * lost (a cut occurrence, a change not saved), never fewer than it has, so a loop it finds is
 * checked against the structure itself before a line is refused. */
static struct {
    // The node number is the index into vOrder, vSuccs and vPreds, so these three grow together,
    // one entry for each new node, and no single node is ever removed: the index is only cleared
    // whole.
    std::unordered_map<tag_t, int> mapNode; /* occurrence -> node */
    std::vector<int> vOrder;                /* node -> its place in the order */
    // Each link is held twice, under its predecessor in vSuccs and under its successor in vPreds,
    // so that a search can run in either direction.
    std::vector<std::vector<int>> vSuccs, vPreds;
    // Mending the order only swaps places among nodes that have them, so this stays equal to the
    // number of nodes and the next new node gets a place of its own at the end.
    int iPlaces;   /* places given so far */
    int iUnusable; /* the structure already holds a loop: every link is walked */
} s_pred;

// Forgets the nodes, the links and the unusable mark together. The next check finds its
// occurrences missing and reads the listed lines and their links from the structure again.
static void pred_index_clear(void)
{
    s_pred.mapNode.clear();
    s_pred.vOrder.clear();
    s_pred.vSuccs.clear();
    s_pred.vPreds.clear();
    s_pred.iPlaces = 0;
    s_pred.iUnusable = 0;
}

// Gives NULLTAG when the occurrence cannot be read. pred_index_take_listed makes no node for
// NULLTAG, so such a line has node -1 and its check falls back to the walk.
static tag_t pred_occurrence(tag_t tLine)
{
    tag_t tOcc = NULLTAG;
    NUV_HDK_CALL(ENT_ask_value_tag(tLine, "bl_occurrence", &tOcc));
    return tOcc;
}

// Gives -1 for an occurrence that the index does not hold, which callers must test before using
// the result as an index.
static int pred_node(tag_t tOcc)
{
    const auto it = s_pred.mapNode.find(tOcc);
    return it != s_pred.mapNode.end() ? it->second : -1;
}

// Puts the occurrence last in the order, with no links yet; pred_index_link moves it when a link
// asks for it. The caller must have checked that the occurrence has no node, or the map would
// point to the new one and the links of the old one would be lost.
static int pred_new_node(tag_t tOcc)
{
    const int n = (int)s_pred.vOrder.size();
    s_pred.mapNode[tOcc] = n;
    s_pred.vOrder.push_back(s_pred.iPlaces++);
    s_pred.vSuccs.emplace_back();
    s_pred.vPreds.emplace_back();
    return n;
}

/* The nodes reached from iStart along vNext (successors or predecessors) whose place lies within
 * [iLow, iHigh]; 1 when iStop is among them. */
static int pred_search(int iStart, const std::vector<std::vector<int>> &vNext, int iLow, int iHigh, int iStop,
                       std::vector<int> *pvFound)
{
    // A depth-first search with its own stack instead of recursion, so a long chain of
    // predecessors cannot exhaust the call stack. iStart is put in pvFound without a test of its
    // place.
    std::vector<int> vStack(1, iStart);
    std::unordered_set<int> setSeen(vStack.begin(), vStack.end());
    while (!vStack.empty()) {
        const int n = vStack.back();
        vStack.pop_back();
        pvFound->push_back(n);
        for (int m : vNext[n]) {
            // The stop node is tested before the range and before the seen set, so reaching it
            // always ends the search. pvFound is then incomplete and must not be used for
            // reordering.
            if (m == iStop) return 1;
            // In a valid order places only rise along successors and only fall along predecessors,
            // so a node outside the range cannot lead back into it. This is what keeps the search
            // small.
            if (s_pred.vOrder[m] < iLow || s_pred.vOrder[m] > iHigh || !setSeen.insert(m).second) continue;
            vStack.push_back(m);
        }
    }
    return 0;
}

/* Adds the link "iPred comes before iSucc" unless it closes a loop among the links held (1). */
static int pred_index_link(int iPred, int iSucc)
{
    // A link from a node to itself is a loop of one and has no place range to search, so it is
    // told apart first.
    if (iPred == iSucc) return 1;
    // With A at 0, B at 1, C at 2 and the link A to B held, the new link "C before A" gives iLow 0
    // and iHigh 2. The search from A finds A and B, the one back from C finds C alone, and the
    // sorted places 0, 1, 2 go to C, A, B in turn.
    const int iLow = s_pred.vOrder[iSucc], iHigh = s_pred.vOrder[iPred];
    // When the predecessor already has the lower place the order agrees with the link, and only
    // the two lists below need it.
    if (iHigh > iLow) {
        std::vector<int> vAfter, vBefore;
        // This search comes before any change, so a link that closes a loop leaves the order and
        // the lists as they were.
        if (pred_search(iSucc, s_pred.vSuccs, iLow, iHigh, iPred, &vAfter)) return 1;
        // No node is numbered -1, so this search never stops early and gathers the whole group.
        // The two groups share no node, for a shared one would be a path from iSucc to iPred,
        // which the search before has ruled out.
        pred_search(iPred, s_pred.vPreds, iLow, iHigh, -1, &vBefore);
        /* the nodes that must come before the predecessor's place now take the first of the places
         * the two groups held, the ones after the successor the rest, each group in its order */
        const auto byOrder = [](int a, int b) { return s_pred.vOrder[a] < s_pred.vOrder[b]; };
        // Both groups are sorted by their present places before any place is handed out, because
        // byOrder reads the very values that are then overwritten. Keeping each group's inner
        // order keeps its own links valid.
        std::sort(vBefore.begin(), vBefore.end(), byOrder);
        std::sort(vAfter.begin(), vAfter.end(), byOrder);
        std::vector<int> vPlaces;
        for (int n : vBefore) vPlaces.push_back(s_pred.vOrder[n]);
        for (int n : vAfter) vPlaces.push_back(s_pred.vOrder[n]);
        std::sort(vPlaces.begin(), vPlaces.end());
        size_t k = 0;
        // k runs on from the first loop into the second, so each place is given out exactly once
        // and nodes outside the two groups keep theirs.
        for (int n : vBefore) s_pred.vOrder[n] = vPlaces[k++];
        for (int n : vAfter) s_pred.vOrder[n] = vPlaces[k++];
    }
    s_pred.vSuccs[iPred].push_back(iSucc);
    s_pred.vPreds[iSucc].push_back(iPred);
    return 0;
}

/* Takes the listed child lines that the index does not hold yet into it, with the links the
 * structure gives them. */
static void pred_index_take_listed(void)
{
    // Two passes: all new lines get a node first, then their links are read. In a single pass a
    // predecessor listed after its successor would have no node yet and would wrongly mark the
    // index unusable.
    std::vector<tag_t> vNew;
    for (int i = 0; i < giBomsOccurrenceCount; i++) {
        const tag_t tOcc = pred_occurrence(gptBomsOccurrenceTags[i]);
        // An occurrence that has a node is passed over, its links having been taken when it was
        // added. This also covers an occurrence that stands twice in the listing.
        if (tOcc == NULLTAG || pred_node(tOcc) >= 0) continue;
        pred_new_node(tOcc);
        vNew.push_back(gptBomsOccurrenceTags[i]);
    }
    for (tag_t tLine : vNew) {
        int iPreds = 0;
        tag_t *ptPreds = NULL;
        if (NUV_HDK_CALL(TREE_line_list_predecessors(tLine, &iPreds, &ptPreds)) != 0) iPreds = 0;
        const int iSucc = pred_node(pred_occurrence(tLine));
        for (int i = 0; i < iPreds && !s_pred.iUnusable; i++) {
            const int iPred = pred_node(pred_occurrence(ptPreds[i]));
            // A predecessor that is not among the listed lines has no node, so its link could not
            // be held and the index would know less than the structure. The mark then sends every
            // check to the walk until the index is cleared, and no further links are read.
            if (iPred < 0 || pred_index_link(iPred, iSucc) != 0) s_pred.iUnusable = 1;
        }
        NUV_FREE(ptPreds);
    }
}

/* Whether the link "tPred comes before tSucc" would close a loop; when it does not, the index holds
 * it from now on. */
static int pred_closes_loop(tag_t tPred, tag_t tSucc)
{
    // The lines belong to the present listing, while their occurrences last beyond it, so the
    // index is asked by occurrence and the walk by line.
    const tag_t tPredOcc = pred_occurrence(tPred), tSuccOcc = pred_occurrence(tSucc);
    // The listing is read only when one of the two occurrences is unknown, so further links among
    // lines already held cost no calls for the rest of the parent.
    if (!s_pred.iUnusable && (pred_node(tPredOcc) < 0 || pred_node(tSuccOcc) < 0)) pred_index_take_listed();
    const int iPred = pred_node(tPredOcc), iSucc = pred_node(tSuccOcc);
    // Without a node for both ends, or with the index marked unusable, only the structure can
    // answer. tPred is where the walk starts: if tSucc is found among what comes before it, the
    // new link would close a loop.
    if (s_pred.iUnusable || iPred < 0 || iSucc < 0) return pred_reaches(tPred, tSucc);
    // The link is recorded here before the caller adds it to the structure. Should that add fail,
    // the index holds one link too many, which can only cause a needless walk, not a wrong
    // refusal.
    if (pred_index_link(iPred, iSucc) == 0) return 0;
    if (pred_reaches(tPred, tSucc)) return 1;
    /* the loop runs through links the structure no longer has: the index starts again */
    pred_index_clear();
    // The new link is not recorded after the clearing; it is read from the structure, once the
    // caller has added it, when the index is next filled.
    return 0;
}

// Links the line to the listed line that its predecessor value names. It needs the parent's child
// lines in gptBomsOccurrenceTags. The result is 0 when the link is made, already there or not
// wanted, and also when no line matches, which is only a warning; a link that would close a loop
// gives -1, and a failed add gives its own code.
int nuv_upl_bom_set_predecessor(const char *pszPredecessor, tag_t tSuccessorBOMLineTag)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_set_predecessor");
    if (fld_pos.Predecessor <= 0 || pszPredecessor == NULL || pszPredecessor[0] == '\0') {
        NUV_TRACE_LEAVE_AS("nuv_upl_bom_set_predecessor (No Predecessor supplied)");
        return 0;
    }
    int iAttr = 0;
    int iResult = NUV_HDK_CALL(TREE_line_look_up_attribute("bl_item_item_id", &iAttr));
    if (iResult != 0 || iAttr == 0) {
        NUV_UPL_store_hdk_errors(iResult, "TREE_line_look_up_attribute failed", __FILE__, __LINE__);
        NUV_TRACE_LEAVE_AS("nuv_upl_bom_set_predecessor (Failed to get bomAttr_itemId attr ID)");
        return iResult;
    }
    // The lookup by item id is tried only when no key fields are set for predecessors, because the
    // index answers by item id alone. iServed tells "searched and not found" from "could not
    // search": in the first case the loop below is skipped even though tPred is still NULLTAG.
    tag_t tPred = NULLTAG;
    int iServed = 0;
    if (giPredUpdateFieldCount == 0)
        tPred = NUV_UPL_BOMS_find_predecessor(pszPredecessor, tSuccessorBOMLineTag, &iServed);
    // The first matching line in listing order is taken, which is also what the indexed lookup
    // gives, so both ways pick the same line when an item occurs several times.
    for (int i = 0; !iServed && i < giBomsOccurrenceCount && tPred == NULLTAG; i++) {
        const tag_t tLine = gptBomsOccurrenceTags[i];
        /* a line is never its own predecessor */
        if (tLine == tSuccessorBOMLineTag) continue;
        if (giPredUpdateFieldCount != 0) {
            if (nuv_upl_bom_check_occ(tLine, &giPredUpdateFieldCount, &gpszPredUpdateFields, giPredUpdateFieldPos,
                                      giPredUpdateAttrIds))
                tPred = tLine;
        } else {
            // An id that cannot be read comes back as "NULL", so a predecessor value of "NULL"
            // matches such a line, just as in the indexed lookup.
            char *pszID = pred_item_id(tLine, iAttr);
            if (strcmp(pszID, pszPredecessor) == 0) tPred = tLine;
            NUV_FREE(pszID);
        }
    }
    // Told as a warning with the result 0, so the caller does not see a failure and the line
    // itself can still go through.
    if (tPred == NULLTAG) {
        NUV_STR_format(gszMsg, "Predecessor '%s' not found among the listed child lines - not set!", pszPredecessor);
        NUV_UPL_store_warning(gszMsg);
        NUV_TRACE_LEAVE_AS("nuv_upl_bom_set_predecessor (Failed to Find Predecessor BOMLine by ItemID)");
        return 0;
    }
    int iCount = 0, iExists = 0;
    tag_t *ptPreds = NULL;
    // If the present predecessors cannot be listed they count as none, and the link goes on to the
    // loop check and the add.
    if (NUV_HDK_CALL(TREE_line_list_predecessors(tSuccessorBOMLineTag, &iCount, &ptPreds)) != 0) iCount = 0;
    for (int i = 0; i < iCount; i++) {
        char *pszID = pred_item_id(ptPreds[i], iAttr);
        // The links are compared by item id and not by line, so a predecessor that is another
        // occurrence of the same item also counts as already there.
        if (strcmp(pszID, pszPredecessor) == 0) iExists = 1;
        NUV_FREE(pszID);
    }
    NUV_FREE(ptPreds);
    if (iExists) {
        NUV_TRACE("Predecessor [%s] already exists - Skipping!\n", pszPredecessor);
        return 0;
    }
    /* a line that already comes (directly or through others) after this one cannot come before it:
       the link would make a loop of lines each waiting for the other */
    if (pred_closes_loop(tPred, tSuccessorBOMLineTag)) {
        NUV_STR_format(gszMsg, "Predecessor '%s' already follows this line: the link would close a loop - not set!",
                       pszPredecessor);
        // Stored as an error and answered with -1, unlike a predecessor that was not found: the
        // data contradicts the structure here.
        NUV_UPL_store_error(gszMsg);
        NUV_TRACE_LEAVE_AS("nuv_upl_bom_set_predecessor (Predecessor link would close a loop)");
        return -1;
    }
    // The successor is the first argument and the predecessor the second, the reverse of the order
    // in pred_closes_loop. Swapped, the link would run the wrong way and the loop check would have
    // tested another link.
    iResult = NUV_HDK_CALL(TREE_line_add_predecessor(tSuccessorBOMLineTag, tPred));
    if (iResult != 0) NUV_UPL_store_hdk_errors(iResult, "TREE_line_add_predecessor failed!", __FILE__, __LINE__);
    return iResult;
}

// The variant for a caller that holds an occurrence instead of its line: it lists the children of
// tParentLine anew and finds both ends there. A predecessor or successor missing from that listing
// gives 0 with no link made.
int nuv_upl_bom_set_occ_predecessor(const char *pszPredecessor, tag_t tParentLine, tag_t tOccurrence)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_set_occ_predecessor");
    if (fld_pos.Predecessor <= 0 || pszPredecessor == NULL || pszPredecessor[0] == '\0') return 0;
    NUV_UPL_item_data_t idTop;
    init_item_data(&idTop);
    // Only the line is filled in, as a stand-alone parent for the listing. The call replaces the
    // shared listing, so line tags a caller took from the earlier one should not be used
    // afterwards.
    idTop.tBomLineOccTag = tParentLine;
    int iResult = nuv_upl_bom_get_children(&idTop);
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "nuv_upl_bom_get_children failed!", __FILE__, __LINE__);
        return iResult;
    }
    int iAttr = 0;
    iResult = NUV_HDK_CALL(TREE_line_look_up_attribute("bl_item_item_id", &iAttr));
    if (iResult != 0 || iAttr == 0) {
        NUV_UPL_store_hdk_errors(iResult, "TREE_line_look_up_attribute failed", __FILE__, __LINE__);
        return iResult;
    }
    tag_t tPred = NULLTAG, tSucc = NULLTAG;
    // Both ends are looked for in one pass that runs to the end, so when several lines match, the
    // last one counts.
    for (int i = 0; i < giBomsOccurrenceCount; i++) {
        char *pszID = pred_item_id(gptBomsOccurrenceTags[i], iAttr);
        if (strcmp(pszID, NUV_UPL_BOMS_value(fld_pos.Predecessor)) == 0) tPred = gptBomsOccurrenceTags[i];
        NUV_FREE(pszID);
        tag_t tOcc = NULLTAG;
        NUV_HDK_CALL(ENT_ask_value_tag(gptBomsOccurrenceTags[i], "bl_occurrence", &tOcc));
        if (tOcc == tOccurrence) tSucc = gptBomsOccurrenceTags[i];
    }
    if (tPred == NULLTAG) return 0;
    if (tSucc == NULLTAG) {
        NUV_TRACE("MAJOR ERROR - cannot find succcessor bomline tag!!!!!\n");
        return 0;
    }
    iResult = NUV_HDK_CALL(TREE_line_add_predecessor(tSucc, tPred));
    if (iResult != 0) NUV_UPL_store_hdk_errors(iResult, "TREE_line_add_predecessor failed!", __FILE__, __LINE__);
    /* a link the index did not see: it is read again from the structure */
    pred_index_clear();
    return iResult;
}

/* ================================================================================================
 * Publish links
 * ================================================================================================ */

static NUV_UPL_item_data_t idTargetParent;
// The window, idTargetParent and the two previous ids below describe one open target together.
// They are kept from line to line, so a run of lines with the same target parent opens its window
// once.
static tag_t tTargetParentBOMWindow = NULLTAG;
static char szPreviousTargetParentID[NUV_UPL_ID_SIZE] = "";
static char szPreviousTargetParentRev[NUV_UPL_ID_SIZE] = "";

// Can be called with no window open: then it only empties the remembered ids. The line undo and
// the reset use it as well as the publish-link step.
void NUV_UPL_BOMS_pl_close_target(void)
{
    if (tTargetParentBOMWindow != NULLTAG) NUV_HDK_CALL(TREE_close_window(tTargetParentBOMWindow));
    tTargetParentBOMWindow = NULLTAG;
    /* a closed window is never searched again: the next line opens one afresh */
    szPreviousTargetParentID[0] = '\0';
    szPreviousTargetParentRev[0] = '\0';
}

// Publishes the data of the source occurrence to the lines of the target child under the target
// parent. A line without a target parent or target child has nothing to link and gives 0; every
// failure gives a non-zero result and raises a tally.
int NUV_UPL_bom_set_publish_link(tag_t tSourceOccTag)
{
    NUV_TRACE_SCOPE("NUV_UPL_bom_set_publish_link");
    const char *pszParent = NUV_UPL_BOMS_value(fld_pos.TargetParentID);
    const char *pszParentRev = NUV_UPL_BOMS_value(fld_pos.TargetParentRev);
    const char *pszChild = NUV_UPL_BOMS_value(fld_pos.TargetChildID);
    if (pszParent[0] == '\0') {
        NUV_TRACE_LEAVE_AS("NUV_UPL_bom_set_publish_link (No TargetParentID supplied)");
        return 0;
    }
    if (pszChild[0] == '\0') {
        NUV_TRACE_LEAVE_AS("NUV_UPL_bom_set_publish_link (No TargetChildID supplied)");
        return 0;
    }
    // The open window is used again only when both item and revision text equal those of the line
    // before. A change of revision alone opens another one, since its structure may differ.
    if (szPreviousTargetParentID[0] == '\0' || strcmp(pszParent, szPreviousTargetParentID) != 0 ||
        strcmp(pszParentRev, szPreviousTargetParentRev) != 0 || tTargetParentBOMWindow == NULLTAG) {
        // The old target goes first, which also empties the remembered ids. Each early return
        // below therefore leaves no ids behind, and the next line starts with a fresh lookup.
        NUV_UPL_BOMS_pl_close_target();
        init_item_data(&idTargetParent);
        if (NUV_UPL_BOMS_copy_id(idTargetParent.ItemID, pszParent) != 0 ||
            NUV_UPL_BOMS_copy_id(idTargetParent.RevID, pszParentRev) != 0) {
            NUV_UPL_store_error("PL Target Parent id longer than 128 characters!");
            giBomLinksCreateErrors++;
            return -1;
        }
        int iResult = NUV_UPL_get_existing_item_data(&idTargetParent, gpszViewType, NULL);
        if (iResult != 0 || idTargetParent.BvrTag == NULLTAG) {
            // Names the first level that is missing: with the item found but not the revision it
            // is "REV NOT FOUND", and the view revision is blamed only when both others are there.
            // The tallies below follow the same order.
            const char *pszStatus = idTargetParent.ItemTag == NULLTAG  ? "ITEM NOT FOUND"
                                    : idTargetParent.RevTag == NULLTAG ? "REV NOT FOUND"
                                                                       : "BVR NOT FOUND";
            NUV_STR_format(gszMsg, "Error getting PL Target Parent data for parent '%s': %s!", pszParent, pszStatus);
            NUV_UPL_store_error(gszMsg);
            NUV_STR_format(gszMsg, "PL TARGET PARENT: %s", pszStatus);
            NUV_UPL_BOMS_status(gszMsg, NUV_UPL_STORE_APPEND);
            if (idTargetParent.ItemTag == NULLTAG)
                giBomLinkParentItemNotFound++;
            else if (idTargetParent.RevTag == NULLTAG)
                giBomLinkParentRevNotFound++;
            else
                giBomLinkParentBvrNotFound++;
            // Raised besides the tally of the missing level, so a single failure shows in both its
            // own count and the total of errors.
            giBomLinksCreateErrors++;
            /* a target without a view revision links nothing: that is a failure */
            return iResult != 0 ? iResult : -1;
        }
        iResult = nuv_upl_bom_create_window(&idTargetParent, &tTargetParentBOMWindow);
        if (iResult != 0) {
            NUV_STR_format(gszMsg, "Error opening BOM Window for PL Target Parent '%s'!", pszParent);
            NUV_UPL_store_error(gszMsg);
            NUV_UPL_BOMS_status("CREATE PL BOM WINDOW FAILED", NUV_UPL_STORE_APPEND);
            giBomLinksCreateErrors++;
            // Closes whatever the failed call may have opened, so that no half-made window is
            // taken for a usable one by the next line.
            NUV_UPL_BOMS_pl_close_target();
            return iResult;
        }
    } else {
        NUV_TRACE("Got same target parent item and rev [%s]/[%s]\n", pszParent, pszParentRev);
    }
    // The search takes parallel arrays of names, field positions and attribute ids. Here they hold
    // a single key, the target child id, so aiPos and aiAttr have one element each and must grow
    // with any name added.
    int iFieldCount = 0;
    char **ppszNames = NULL;
    NUV_STR_HDK_array_add_string(&ppszNames, &iFieldCount, "ChildID", 0);
    int aiPos[1] = {fld_pos.TargetChildID};
    int aiAttr[1] = {0};
    int iLineCount = 0;
    tag_t *ptLines = NULL;
    NUV_UPL_bom_find_bom_lines(idTargetParent.tBomLineOccTag, &iFieldCount, &ppszNames, aiPos, aiAttr, &iLineCount,
                               &ptLines);
    char szPath[3 * NUV_UPL_ID_SIZE + 8];
    NUV_STR_format(szPath, "%s/%s->%s", idTargetParent.ItemID, idTargetParent.RevID, pszChild);
    int iResult = 0;
    // A missing child is a failure of the link only: the target window stays open, for the next
    // line may name another child of the same parent.
    if (iLineCount == 0) {
        NUV_STR_format(gszMsg, "PL Target Child '%s' not found!", szPath);
        NUV_UPL_store_error(gszMsg);
        NUV_UPL_BOMS_status("PL CHILD BL NOT FOUND", NUV_UPL_STORE_APPEND);
        giBomLinkChildBLNotFound++;
        giBomLinksCreateErrors++;
        iResult = -1;
    } else {
        // The flags add up: TRANSFORM is 1 and SHAPE is 2, so a setting with both gives 3. With no
        // setting the default is 1, the transform alone; a setting that names neither gives 0.
        int iFlags = 1;
        if (NUV_UPL_BOMS_is_set(gpszPublishLinkDataFlags))
            iFlags = (strstr(gpszPublishLinkDataFlags, "SHAPE") != NULL ? 2 : 0) +
                     (strstr(gpszPublishLinkDataFlags, "TRANSFORM") != NULL ? 1 : 0);
        // Sized for two ids and the arrow between them, the form used when the line gives no link
        // name of its own.
        char szName[2 * NUV_UPL_ID_SIZE + 4];
        if (NUV_UPL_BOMS_value(fld_pos.PublishLinkName)[0] != '\0')
            NUV_STR_copy(szName, gaszFields[fld_pos.PublishLinkName]);
        else
            NUV_STR_format(szName, "%s->%s", idTargetParent.ItemID, pszChild);
        // The line's own type wins, then the run's setting, then the fixed "PublishLink".
        const char *pszType = NUV_UPL_BOMS_value(fld_pos.PublishLinkType)[0] != '\0'
                                  ? gaszFields[fld_pos.PublishLinkType]
                              : NUV_UPL_BOMS_is_set(gpszPublishLinkType) ? gpszPublishLinkType
                                                                         : "PublishLink";
        tag_t tLink = NULLTAG;
        // All matching lines go into one link, so a child that occurs three times under the target
        // parent gives one link with three targets.
        if (NUV_HDK_CALL(TREE_publish_data(tSourceOccTag, iLineCount, ptLines, iFlags, szName, pszType, &tLink)) == 0) {
            // Written as a change, unlike the failure words below, so that the row of a line that
            // is refused later does not claim a link.
            NUV_UPL_BOMS_change(NUV_UPL_COL_STATUS, "PL CREATED", NUV_UPL_STORE_APPEND);
            NUV_STR_format(gszMsg, "PL:'%s'", szPath);
            NUV_UPL_BOMS_notes(gszMsg, NUV_UPL_STORE_APPEND);
            giBomLinksCreated++;
        } else {
            NUV_STR_format(gszMsg, "Publish Data for Target Child '%s' failed!", szPath);
            NUV_UPL_store_error(gszMsg);
            NUV_UPL_BOMS_status("PL PUBLISH FAILED", NUV_UPL_STORE_APPEND);
            giBomLinksCreateFailed++;
            iResult = -1;
        }
    }
    // Remembered only here, when the window is known to be open, and also after a failed publish,
    // since the window can still serve. The revision is kept as the line's text because that is
    // what the next line's text is compared with.
    NUV_STR_copy(szPreviousTargetParentID, idTargetParent.ItemID);
    NUV_STR_copy(szPreviousTargetParentRev, pszParentRev);
    NUV_FREE(ptLines);
    // The one name added above is freed before the array that holds it.
    NUV_FREE(ppszNames[0]);
    NUV_FREE(ppszNames);
    return iResult;
}

/* ================================================================================================
 * Absolute occurrence ids
 * ================================================================================================ */

int nuv_upl_bom_set_absoccid(tag_t tBOMWindowTag, tag_t tContextTopBOMLineTag, const char *pszAbsOccID, tag_t tChildTag)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_set_absoccid");
    // No id means nothing to set and is no failure.
    if (pszAbsOccID == NULL || pszAbsOccID[0] == '\0') {
        NUV_TRACE("No AbsOcc ID, so leave and do nothing\n");
        return 0;
    }
    // The length is tested before the window is touched, so a refused id leaves the window's edit
    // mode and context line as they were. The message shows the first 40 characters only.
    if (strlen(pszAbsOccID) > 128) {
        NUV_STR_format(gszMsg, "Error setting AbdOccID '%.40s...': longer than 128 characters!", pszAbsOccID);
        NUV_UPL_store_error(gszMsg);
        return HDK_text_too_long;
    }
    // The edit mode and the context line are set before the id is written, because they decide in
    // which context the window stores it. tChildTag must be a line of this same window. Nothing is
    // saved here: that is left to the caller.
    NUV_HDK_CALL(ENT_set_value_logical(tBOMWindowTag, "absocc_specific_edit_mode", true));
    NUV_HDK_CALL(ENT_set_value_tag(tBOMWindowTag, "absocc_ctxtline", tContextTopBOMLineTag));
    int iAttr = 0;
    NUV_HDK_CALL(TREE_line_look_up_attribute("bl_abs_occ_id", &iAttr));
    const int iResult = NUV_HDK_CALL(TREE_line_set_attribute_string(tChildTag, iAttr, pszAbsOccID));
    if (iResult != 0) {
        NUV_STR_format(gszMsg, "Error setting AbdOccID '%s'!", pszAbsOccID);
        NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
    }
    return iResult;
}

// Attribute ids looked up once, at the first search, and then shared by all levels of the
// recursion. iFindOccAttr also serves as the mark that the lookup was done, 0 meaning not yet.
static int iFindOccAttr = 0, iFindAbsAttr = 0, iFindParentAttr = 0, iFindHasKidsAttr = 0;

/* A line's absolute occurrence id in its window ("" when none). */
static void find_occ_abs_id(tag_t tLine, char *pszOut, size_t iSize)
{
    // A failed read and an empty value both give "", and a value longer than the buffer is cut to
    // fit, so the output is always a terminated string.
    char *pszValue = NULL;
    NUV_HDK_CALL(TREE_line_ask_attribute_string(tLine, iFindAbsAttr, &pszValue));
    snprintf(pszOut, iSize, "%s", pszValue != NULL ? pszValue : "");
    NUV_FREE(pszValue);
}

// Searches the lines below tTopBOMLineTag depth first for an occurrence. The result is 0 when
// found and -1 when not, and *ptFoundLine is written only when found, so the caller must set it
// beforehand.
int NUV_UPL_bom_find_occ(tag_t tTopBOMLineTag, tag_t tChildOccTag, tag_t *ptFoundLine, logical lTagOnly)
{
    NUV_TRACE_SCOPE("NUV_UPL_bom_find_occ");
    if (iFindOccAttr == 0) {
        NUV_HDK_CALL(TREE_line_look_up_attribute("bl_occurrence", &iFindOccAttr));
        NUV_HDK_CALL(TREE_line_look_up_attribute("bl_abs_occ_id", &iFindAbsAttr));
        NUV_HDK_CALL(TREE_line_look_up_attribute("bl_parent", &iFindParentAttr));
        NUV_HDK_CALL(TREE_line_look_up_attribute("bl_has_children", &iFindHasKidsAttr));
    }
    int iCount = 0;
    tag_t *ptLines = NULL;
    const int iList = NUV_HDK_CALL(TREE_line_ask_child_lines(tTopBOMLineTag, &iCount, &ptLines));
    if (iList != 0) {
        NUV_UPL_store_hdk_errors(iList, "TREE_line_ask_child_lines failed!", __FILE__, __LINE__);
        // A level that cannot be listed counts as empty: the error is stored, and the search goes
        // on with the other branches.
        iCount = 0;
    }
    const char *pszParentAbs = NUV_UPL_BOMS_value(fld_pos.ContextParentAbsOccID);
    // Note the sense of the value: 0 means found, as in the result, and the loop ends on it.
    int iFound = -1;
    for (int i = 0; i < iCount && iFound != 0; i++) {
        tag_t tOcc = NULLTAG;
        NUV_HDK_CALL(ENT_ask_value_tag(ptLines[i], "bl_occurrence", &tOcc));
        // The same occurrence can show up at several places of a window, when its assembly is used
        // more than once. The occurrence alone therefore does not settle the line, and the tests
        // below pick the place.
        if (tOcc == tChildOccTag) {
            char szAbs[NUV_UPL_ID_SIZE];
            find_occ_abs_id(ptLines[i], szAbs, sizeof(szAbs));
            logical lQualifies;
            // When the line of data names the parent's absolute occurrence id, that alone decides,
            // whether or not the found line has an id already. A parent that cannot be read leaves
            // "" here, which cannot equal the non-empty value asked for.
            if (pszParentAbs[0] != '\0') {
                tag_t tParent = NULLTAG;
                char szParentAbs[NUV_UPL_ID_SIZE] = "";
                if (NUV_HDK_CALL(TREE_line_ask_attribute_tag(ptLines[i], iFindParentAttr, &tParent)) == 0)
                    find_occ_abs_id(tParent, szParentAbs, sizeof(szParentAbs));
                lQualifies = strcmp(szParentAbs, pszParentAbs) == 0;
            } else {
                // Without a parent id the first place that has no absolute occurrence id yet is
                // taken, so an id set before is not overwritten; lTagOnly accepts any place.
                lQualifies = szAbs[0] == '\0' || lTagOnly;
            }
            if (lQualifies) {
                NUV_UPL_BOMS_status("INCTXT OCC FOUND", NUV_UPL_STORE_NEW);
                *ptFoundLine = ptLines[i];
                iFound = 0;
                break;
            }
        }
        // Reached also for a matching occurrence that did not qualify. The has-children test saves
        // a listing call for each leaf, and a failed read counts as a leaf.
        logical lHasKids = false;
        NUV_HDK_CALL(TREE_line_ask_attribute_logical(ptLines[i], iFindHasKidsAttr, &lHasKids));
        if (lHasKids && NUV_UPL_bom_find_occ(ptLines[i], tChildOccTag, ptFoundLine, lTagOnly) == 0) iFound = 0;
    }
    NUV_FREE(ptLines);
    return iFound;
}

// Sets an absolute occurrence id in the context of another item's structure, through a window of
// its own that is opened and closed here. The result is 0 when set, a failure code (mostly -1)
// when not, and 99 when the line lacks the context item, its revision or the id, which tells the
// caller that there was nothing to do.
int nuv_upl_bom_set_incontext_absoccid(tag_t tOccurrence)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_set_incontext_absoccid");
    const char *pszCtxItem = NUV_UPL_BOMS_value(fld_pos.ContextItemID);
    const char *pszCtxRev = NUV_UPL_BOMS_value(fld_pos.ContextItemRevID);
    const char *pszCtxAbs = NUV_UPL_BOMS_value(fld_pos.ContextAbsOccID);
    if (pszCtxItem[0] == '\0') {
        NUV_TRACE_LEAVE_AS("nuv_upl_bom_set_incontext_absoccid (NO CONTEXT ITEM ID)");
        return 99;
    }
    if (pszCtxRev[0] == '\0') {
        NUV_TRACE_LEAVE_AS("nuv_upl_bom_set_incontext_absoccid (NO CONTEXT ITEM REV ID)");
        return 99;
    }
    if (pszCtxAbs[0] == '\0') {
        NUV_TRACE_LEAVE_AS("nuv_upl_bom_set_incontext_absoccid (NO CONTEXT ABSOCCID)");
        return 99;
    }
    // Type and name are written before the first lookup, so that the failures below are told on a
    // row that already names the context item and the child.
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "InCtxt AbsOcc", NUV_UPL_STORE_NEW);
    NUV_STR_format(gszMsg, "(%s)%s", pszCtxItem, NUV_UPL_BOMS_value(fld_pos.ChildID));
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, gszMsg, NUV_UPL_STORE_NEW);
    NUV_UPL_item_data_t idContextItem;
    init_item_data(&idContextItem);
    // The lookup is judged by the tag and not by the call's result, so a failed call and an
    // unknown item end the same way, with "INCTXT ITEM NOT FOUND". The revision below is treated
    // alike.
    NUV_HDK_CALL(PART_find_item(pszCtxItem, &idContextItem.ItemTag));
    if (idContextItem.ItemTag == NULLTAG) {
        NUV_UPL_BOMS_status("INCTXT ITEM NOT FOUND", NUV_UPL_STORE_NEW);
        giICxtAbsOccSetDataFailed++;
        return -1;
    }
    NUV_HDK_CALL(PART_find_revision(idContextItem.ItemTag, pszCtxRev, &idContextItem.RevTag));
    if (idContextItem.RevTag == NULLTAG) {
        NUV_STR_format(gszMsg, "INCTXT REV '%s' NOT FOUND", pszCtxRev);
        NUV_UPL_BOMS_status(gszMsg, NUV_UPL_STORE_NEW);
        giICxtAbsOccSetDataFailed++;
        return -1;
    }
    NUV_UPL_BOMS_copy_id(idContextItem.ItemID, pszCtxItem);
    NUV_UPL_BOMS_copy_id(idContextItem.RevID, pszCtxRev);
    // Its result is left aside because the two tags tell what is needed: both the view and the
    // view revision must be there.
    nuv_upl_bom_find_bvr(&idContextItem);
    if (idContextItem.BvTag == NULLTAG || idContextItem.BvrTag == NULLTAG) {
        NUV_UPL_BOMS_status("NO INCTXT ITEM BV/BVR", NUV_UPL_STORE_NEW);
        giICxtAbsOccSetDataFailed++;
        return -1;
    }
    tag_t tRule = NULLTAG;
    int iResult = NUV_HDK_CALL(SCOPE_find(gpszRevRule, &tRule));
    if (iResult != 0 || tRule == NULLTAG) {
        // A search that succeeds without finding a rule has no error code of its own, so
        // HDK_no_such_type stands in for it.
        NUV_UPL_store_hdk_errors(iResult != 0 ? iResult : HDK_no_such_type, "SCOPE_find failed on supplied Rev Rule!",
                                 __FILE__, __LINE__);
        NUV_UPL_BOMS_status("BAD REV RULE", NUV_UPL_STORE_NEW);
        giICxtAbsOccSetDataFailed++;
        return -1;
    }
    // From the moment this window exists, each way out must close it; the checks that need no
    // window are therefore all done above.
    tag_t tWindow = NULLTAG;
    iResult = NUV_HDK_CALL(TREE_create_window(&tWindow));
    if (iResult != 0) return BOM_STEP_CHECK(iResult);
    if (tWindow == NULLTAG) {
        NUV_UPL_BOMS_status("INCTXT BOM FAILED", NUV_UPL_STORE_NEW);
        giICxtAbsOccSetDataFailed++;
        return -1;
    }
    if ((iResult = NUV_HDK_CALL(TREE_set_window_config_rule(tWindow, tRule))) != 0)
        NUV_UPL_store_hdk_errors(iResult, "TREE_set_window_config_rule failed!", __FILE__, __LINE__);
    // Packing is turned off so that each occurrence has a line of its own: in a packed line the
    // occurrence looked for could be hidden behind another. A failure of these three settings is
    // stored but does not end the step.
    if ((iResult = NUV_HDK_CALL(TREE_set_window_pack_all(tWindow, false))) != 0)
        NUV_UPL_store_hdk_errors(iResult, "TREE_set_window_pack_all  failed!", __FILE__, __LINE__);
    if ((iResult = NUV_HDK_CALL(TREE_window_hide_substitutes(tWindow))) != 0)
        NUV_UPL_store_hdk_errors(iResult, "TREE_window_hide_alternates  failed!", __FILE__, __LINE__);
    tag_t tTop = NULLTAG, tLine = NULLTAG;
    iResult =
        NUV_HDK_CALL(TREE_set_window_top_line(tWindow, NULLTAG, idContextItem.RevTag, idContextItem.BvTag, &tTop));
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "TREE_set_window_top_line  failed!", __FILE__, __LINE__);
        NUV_UPL_BOMS_status("INCTXT BOM FAILED", NUV_UPL_STORE_NEW);
        giICxtAbsOccSetDataFailed++;
        NUV_HDK_CALL(TREE_close_window(tWindow));
        return -1;
    }
    // Called with lTagOnly false, so without a ContextParentAbsOccID only a place that has no
    // absolute occurrence id yet will do.
    if (NUV_UPL_bom_find_occ(tTop, tOccurrence, &tLine, false) != 0 || tLine == NULLTAG) {
        NUV_UPL_BOMS_status("OCC NOT FOUND", NUV_UPL_STORE_NEW);
        giICxtAbsOccNotFound++;
        NUV_HDK_CALL(TREE_close_window(tWindow));
        return -1;
    }
    // The top line of this window is the context, so the id belongs to the context item's
    // structure and not to the direct parent of the occurrence.
    if (nuv_upl_bom_set_absoccid(tWindow, tTop, pszCtxAbs, tLine) != 0) {
        NUV_UPL_BOMS_status("FAILED TO SET ABSOCCID", NUV_UPL_STORE_NEW);
        giICxtAbsOccSetDataFailed++;
        NUV_HDK_CALL(TREE_close_window(tWindow));
        return -1;
    }
    // nuv_upl_bom_set_absoccid leaves the change in the window, so it is saved here, before the
    // window is closed.
    if ((iResult = NUV_HDK_CALL(TREE_save_window(tWindow))) != 0)
        NUV_UPL_store_hdk_errors(iResult, "TREE_save_window failed!", __FILE__, __LINE__);
    NUV_UPL_BOMS_change(NUV_UPL_COL_STATUS, "OCC ABSOCCID SET", NUV_UPL_STORE_NEW);
    NUV_STR_format(gszMsg, "ID [%s]", pszCtxAbs);
    NUV_UPL_BOMS_notes(gszMsg, NUV_UPL_STORE_NEW);
    giICxtAbsOccSetData++;
    NUV_HDK_CALL(TREE_close_window(tWindow));
    return 0;
}

// Finds the line of an occurrence by listing the children of tParentLine anew, then sets the id
// through the current parent's window. tParentLine must therefore be a line of gtBomsWindow. An
// occurrence missing from the listing gives 0 and sets nothing, and the saving is left to the
// caller.
int nuv_upl_bom_set_occ_absoccid(const char *pszAbsOccID, tag_t tParentLine, tag_t tOccurrence)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_set_occ_absoccid");
    if (fld_pos.AbsOccID <= 0 || pszAbsOccID == NULL || pszAbsOccID[0] == '\0') return 0;
    NUV_UPL_item_data_t idTop;
    init_item_data(&idTop);
    idTop.tBomLineOccTag = tParentLine;
    if (nuv_upl_bom_get_children(&idTop) != 0) {
        NUV_UPL_store_error("nuv_upl_bom_get_children failed!");
        return -1;
    }
    tag_t tTarget = NULLTAG;
    for (int i = 0; i < giBomsOccurrenceCount; i++) {
        tag_t tOcc = NULLTAG;
        NUV_HDK_CALL(ENT_ask_value_tag(gptBomsOccurrenceTags[i], "bl_occurrence", &tOcc));
        if (tOcc == tOccurrence) tTarget = gptBomsOccurrenceTags[i];
    }
    if (tTarget == NULLTAG) return 0;
    return nuv_upl_bom_set_absoccid(gtBomsWindow, gtBomsParentLine, pszAbsOccID, tTarget);
}

/* ================================================================================================
 * Occurrence effectivity
 * ================================================================================================ */

static int iEffFirstCall = 1;
// Ids of the five effectivity attributes, in the order of apszProps; they are filled once and read
// only for the trace.
static int aiEffAttrs[5];

// pszFormat must take exactly one string. The text is built in the shared gszMsg, so a message a
// caller had prepared there is lost.
static void eff_note(const char *pszFormat, const char *pszID)
{
    NUV_STR_format(gszMsg, pszFormat, pszID);
    NUV_UPL_BOMS_notes(gszMsg, NUV_UPL_STORE_APPEND);
}

/* The same for a note of a change the line made. */
static void eff_change(const char *pszFormat, const char *pszID)
{
    NUV_STR_format(gszMsg, pszFormat, pszID);
    NUV_UPL_BOMS_change(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_APPEND);
}

/* An effectivity of the id that only another user may write refuses the line: the occurrence
 * cannot take the effectivity its line names. */
static int eff_error(int iCode, const char *pszFormat, const char *pszID)
{
    /* marked first: the error says why the line was refused */
    if (iCode == NUV_UPL_ACCESS_DENIED) NUV_UPL_line_refused();
    // The code is handed back unchanged, so a caller can store the error and leave with its code
    // in one statement.
    NUV_STR_format(gszMsg, pszFormat, pszID);
    NUV_UPL_store_hdk_errors(iCode, gszMsg, __FILE__, __LINE__);
    return iCode;
}

/* Whether the run's occurrences take legacy effectivities (the site's occurrence effectivity mode). */
static int occ_eff_legacy(void)
{
    // Any other mode, and no mode at all, means unified.
    return gpszOccEffMode != NULL && strcmp(gpszOccEffMode, "legacy") == 0;
}

/* The line's effectivity fails as its creation does: the occurrence's row with the effectivity's
 * word, counted on the effectivities made (the legacy ones count on the occurrence). */
static void eff_step_begin(void)
{
    // The words are prepared before the outcome is known. The id is cut to 200 characters here
    // because the check of its length comes later, within the step.
    char szNotes[NUV_UPL_STEP_TEXT_SIZE];
    NUV_STR_format(szNotes, "EFF '%.200s' CREATE FAILED", NUV_UPL_BOMS_value(fld_pos.EffID));
    NUV_UPL_BOMS_occ_inner_step_begin(NULL, szNotes, occ_eff_legacy() ? NULL : &giOccEffCreateFailed);
}

/* An attach that failed: the effectivity's failure is its attach. */
static void eff_step_attach_failed(void)
{
    // Replaces the "CREATE FAILED" words that eff_step_begin set, so it must be called while that
    // step is still open and before the error is stored.
    NUV_UPL_BOMS_occ_inner_step_words("EFF ATTACH FAILED", occ_eff_legacy() ? NULL : &giOccEffAttachFailed);
}

/* The effectivity of an id in the database that an occurrence takes: the first, in the site's order,
 * that the user may write, for the site lets no occurrence hold a part of another user's (a copy of
 * another's structure gives its effectivities the ids of his). A legacy occurrence takes legacy
 * effectivities only. When there are some of the id but the user may write none, the first is
 * given all the same, for the attach to meet the site's refusal, and the result is that refusal;
 * when there is none, no effectivity and 0. A failed search finds none. */
static int occ_eff_find(const char *pszID, int iLegacy, tag_t *ptEff)
{
    *ptEff = NULLTAG;
    int iCount = 0;
    tag_t *ptEffs = NULL, tInfo = NULLTAG, tFirst = NULLTAG;
    // A failed search leaves the count at 0, so the loop does not run and the result is "none
    // found".
    if (NUV_HDK_CALL(SCOPE_find_effectivities(pszID, &iCount, &ptEffs, &tInfo)) != 0) iCount = 0;
    for (int i = 0; i < iCount && *ptEff == NULLTAG; i++) {
        int iType = DSK_eff_range_undefined;
        // For a legacy occurrence, a range type that cannot be read rules the effectivity out just
        // like a wrong type. This stands before tFirst is set, so the fallback is of the right
        // kind too.
        if (iLegacy && (NUV_HDK_CALL(ENT_ask_value_int(ptEffs[i], "range_type", &iType)) != 0 ||
                        iType != DSK_eff_range_legacy))
            continue;
        // With X of another user and Y writable, both of the id, tFirst becomes X, but the loop
        // goes on to Y, and Y is given with the result 0. With X alone, X is given together with
        // NUV_UPL_ACCESS_DENIED.
        if (tFirst == NULLTAG) tFirst = ptEffs[i];
        if (nuv_upl_check_access(ptEffs[i]) == 0) *ptEff = ptEffs[i];
    }
    NUV_FREE(ptEffs);
    if (*ptEff != NULLTAG || tFirst == NULLTAG) return 0;
    *ptEff = tFirst;
    return NUV_UPL_ACCESS_DENIED;
}

// Legacy way: the occurrence holds one effectivity, so one that is already there ends the step
// with 0. Otherwise an existing effectivity of the id is taken, or a new one is made and saved,
// and then attached.
int NUV_UPL_bom_set_occ_effectivity_legacy(tag_t tBvrTag, tag_t tOccTag, NUV_STATUS_details_t *psDetails)
{
    NUV_TRACE_SCOPE("NUV_UPL_bom_set_occ_effectivity_legacy");
    const char *pszID = psDetails->pszEffID;
    tag_t tEff = NULLTAG;
    NUV_HDK_CALL(SCOPE_occ_ask_effectivity(tBvrTag, tOccTag, &tEff));
    if (tEff != NULLTAG) {
        eff_note("EFF '%s' ALREADY ATTACHED", pszID);
        return 0;
    }
    // The result is left aside on purpose: an effectivity that the user may not write is still
    // tried, and the attach below then fails with the site's own refusal, which eff_error turns
    // into a refused line.
    occ_eff_find(pszID, 1, &tEff);
    if (tEff == NULLTAG) {
        int iResult = NUV_HDK_CALL(SCOPE_effectivity_create(pszID, &tEff));
        if (iResult != 0) {
            eff_note("EFF '%s' CREATE FAILED", pszID);
            return eff_error(iResult, "Failed to create effectivity ID '%s'!", pszID);
        }
        // The new effectivity is saved before it is noted as created and before it is attached.
        iResult = NUV_HDK_CALL(ENT_save(tEff));
        if (iResult != 0) {
            eff_note("EFF '%s' CREATE FAILED", pszID);
            return eff_error(iResult, "Failed to save new effectivity with ID '%s'!", pszID);
        }
        eff_change("EFF '%s' CREATED", pszID);
        // Dates are set only on an effectivity made just now. One found in the database keeps its
        // own, as other occurrences may share it.
        if (psDetails->EffStartDateStr != NULL && psDetails->EffStartDateStr[0] != '\0') {
            iResult = NUV_HDK_CALL(
                SCOPE_effectivity_set_date_ranges(tEff, 1, &psDetails->EffStartDate, &psDetails->EffEndDate));
            if (iResult != 0) return eff_error(iResult, "Failed to set effectivity dates for ID '%s'!", pszID);
        }
    }
    const int iResult = NUV_HDK_CALL(SCOPE_occ_set_effectivity(tBvrTag, tOccTag, tEff));
    if (iResult != 0) {
        NUV_UPL_BOMS_notes("EFF ATTACH FAILED", NUV_UPL_STORE_APPEND);
        eff_step_attach_failed();
        return eff_error(iResult, "Failed to attach effectivity ID '%s'!", pszID);
    }
    NUV_UPL_BOMS_change(NUV_UPL_COL_NOTES, "EFF ATTACHED", NUV_UPL_STORE_APPEND);
    return 0;
}

// Unified way: an occurrence may hold several effectivities, and the settings decide whether one
// more is attached and whether a missing one is created. Being held back by a setting is no
// failure: it is noted and gives 0.
int NUV_UPL_bom_set_occ_effectivity_unified(tag_t tBvrTag, tag_t tOccTag, NUV_STATUS_details_t *psDetails)
{
    NUV_TRACE_SCOPE("NUV_UPL_bom_set_occ_effectivity_unified");
    const char *pszID = psDetails->pszEffID;
    // iAttachEff has three values: 1 attaches, 0 means that a setting forbids it, which is noted,
    // and -1 means the effectivity is already on the occurrence and nothing is left to do.
    int iCreateEff = giOccEffCreate, iAttachEff = 1;
    tag_t tEff = NULLTAG;
    int iCount = 0;
    tag_t *ptEffs = NULL;
    if (NUV_HDK_CALL(ASSY_occ_eff_ask_effs(tBvrTag, tOccTag, &iCount, &ptEffs)) != 0) iCount = 0;
    // Compares the ids of the effectivities on the occurrence and stops at the first that fits; an
    // id that cannot be read counts as different. The tag is copied out, so the list can be freed
    // afterwards.
    for (int i = 0; i < iCount && tEff == NULLTAG; i++) {
        char *pszEffID = NULL;
        if (NUV_HDK_CALL(ASSY_occ_eff_ask_id(tBvrTag, tOccTag, ptEffs[i], &pszEffID)) == 0 && pszEffID != NULL &&
            strcmp(pszEffID, pszID) == 0) {
            tEff = ptEffs[i];
            iCreateEff = 0;
            giOccEffAlreadyAttached++;
            eff_note("EFF '%s' ALREADY ATTACHED", pszID);
        }
        NUV_FREE(pszEffID);
    }
    NUV_FREE(ptEffs);
    // The attach option matters only for an occurrence that has effectivities already; a bare one
    // keeps iAttachEff at 1.
    if (iCount > 0) {
        const char *pszOption = gpszOccEffAttachOption != NULL ? gpszOccEffAttachOption : "LEAVE";
        if (tEff != NULLTAG) {
            iAttachEff = -1;
        } else if (strcmp(pszOption, "REPLACE") == 0) {
            // REPLACE takes nothing off the occurrence: with multiples allowed the new effectivity
            // is attached beside the others, and without them it is held back with a note.
            iAttachEff = giOccEffAllowMultiples;
            if (!giOccEffAllowMultiples) {
                NUV_STR_format(gszMsg, "%d EFF(S) ALREADY ATTACHED (REPLACE NOT AVAILABLE)", iCount);
                NUV_UPL_BOMS_notes(gszMsg, NUV_UPL_STORE_APPEND);
            }
        } else if (strcmp(pszOption, "ADD") == 0 && !giOccEffAllowMultiples) {
            iAttachEff = 0;
            NUV_STR_format(gszMsg, "%d EFF(S) ALREADY ATTACHED (MULTIPLES OFF)", iCount);
            NUV_UPL_BOMS_notes(gszMsg, NUV_UPL_STORE_APPEND);
        }
    }
    // The database is searched only when the id is not on the occurrence already. As in the legacy
    // way, an effectivity the user may not write is still handed on, for the attach to be refused.
    if (tEff == NULLTAG) {
        occ_eff_find(pszID, 0, &tEff);
        if (tEff != NULLTAG) {
            iCreateEff = 0;
            eff_note("EFF '%s' ALREADY EXISTS", pszID);
            giOccEffAlreadyExisted++;
        }
    }
    if (tEff != NULLTAG) {
        if (giOccEffUpdate) NUV_TRACE("OCC EFF UPDATE not available yet!\n");
        if (iAttachEff == 0) {
            NUV_UPL_BOMS_notes("EFF ATTACH IS OFF", NUV_UPL_STORE_APPEND);
            return 0;
        }
        // Silent, because "ALREADY ATTACHED" was noted and counted when the id was found.
        if (iAttachEff < 0) return 0;
        const int iResult = NUV_HDK_CALL(ASSY_occ_eff_add_eff(tBvrTag, tOccTag, tEff));
        if (iResult != 0) {
            NUV_UPL_BOMS_notes("EFF ATTACH FAILED", NUV_UPL_STORE_APPEND);
            giOccEffAttachFailed++;
            eff_step_attach_failed();
            return eff_error(iResult, "Failed to attach effectivity ID '%s'!", pszID);
        }
        NUV_UPL_BOMS_change(NUV_UPL_COL_NOTES, "EFF ATTACHED", NUV_UPL_STORE_APPEND);
        giOccEffAttached++;
        return 0;
    }
    // Here the id is neither on the occurrence nor in the database, so all depends on the create
    // setting, which iCreateEff still holds unchanged.
    if (!iCreateEff) {
        eff_note("EFF '%s' NOT FOUND (CREATE IS OFF)", pszID);
        return 0;
    }
    // A new effectivity is created directly on the occurrence, so when attaching is off there is
    // nothing it could be created on.
    if (iAttachEff == 0) {
        NUV_UPL_BOMS_notes("EFF NOT CREATED (ATTACH IS OFF)", NUV_UPL_STORE_APPEND);
        return 0;
    }
    // Created for this view revision and occurrence, so no separate attach follows; that is why
    // success raises both the created and the attached tally. Each later step runs only if the one
    // before succeeded, and pszError keeps the words of the last step tried.
    int iResult = NUV_HDK_CALL(ASSY_occ_eff_create(tBvrTag, tOccTag, &tEff));
    const char *pszError = "Failed to create effectivity ID '%s'!";
    if (iResult == 0) {
        iResult = NUV_HDK_CALL(ASSY_occ_eff_set_id(tBvrTag, tOccTag, tEff, pszID));
        pszError = "Failed to set new effectivity ID to '%s'!";
    }
    if (iResult == 0) {
        iResult = NUV_HDK_CALL(ENT_save(tEff));
        pszError = "Failed to save new effectivity with ID '%s'!";
    }
    if (iResult != 0) {
        eff_note("EFF '%s' CREATE FAILED", pszID);
        giOccEffCreateFailed++;
        return eff_error(iResult, pszError, pszID);
    }
    eff_change("EFF '%s' CREATED, EFF ATTACHED", pszID);
    giOccEffCreated++;
    giOccEffAttached++;
    // Dates come after the save. By then the effectivity is counted as created and attached, so a
    // failure here goes to giOccEffCreateErrors instead of giOccEffCreateFailed.
    if (psDetails->EffStartDateStr != NULL && psDetails->EffStartDateStr[0] != '\0') {
        // Fills the count, the dates and the open-end status in psDetails that the next call
        // passes on, so it must run first.
        NUV_STATUS_EFF_get_field_ranges(psDetails);
        iResult = NUV_HDK_CALL(ASSY_occ_eff_set_dates(tBvrTag, tOccTag, tEff, psDetails->iNoOfValues,
                                                      psDetails->adDates, psDetails->woesOEStatus, false));
        if (iResult != 0) {
            giOccEffCreateErrors++;
            return eff_error(iResult, "Failed to set effectivity dates for ID '%s'!", pszID);
        }
    }
    return 0;
}

static int bom_set_occ_effectivity(tag_t tBvrTag, NUV_UPL_item_data_t *pidChild);

// Wraps the work in a failure step, so that a refusal anywhere inside it writes the effectivity's
// words to the row. iStep is kept because begin and end must pair up: a line without an EffID
// opens no step and must not close one.
int NUV_UPL_bom_set_occ_effectivity(tag_t tBvrTag, NUV_UPL_item_data_t *pidChild)
{
    const int iStep = NUV_UPL_BOMS_value(fld_pos.EffID)[0] != '\0';
    if (iStep) eff_step_begin();
    const int iResult = bom_set_occ_effectivity(tBvrTag, pidChild);
    if (iStep) NUV_UPL_step_end();
    return iResult;
}

static int bom_set_occ_effectivity(tag_t tBvrTag, NUV_UPL_item_data_t *pidChild)
{
    NUV_TRACE_SCOPE("NUV_UPL_bom_set_occ_effectivity");
    NUV_STATUS_details_t sDetails;
    // The details hold heap texts that the code below only points into, so all branches set
    // iResult and run on to the single clearing at the end instead of returning.
    get_status_details(NULLTAG, &sDetails);
    int iResult = 0;
    if (sDetails.pszEffID == NULL || sDetails.pszEffID[0] == '\0') {
        NUV_TRACE_LEAVE_AS("NUV_UPL_bom_set_occ_effectivity ( No Eff ID specified )");
    } else if (strlen(sDetails.pszEffID) > 128) {
        NUV_STR_format(gszMsg, "EffID '%.40s...' is longer than 128 characters!", sDetails.pszEffID);
        // Stored as a refusal and not as a plain error: the occurrence cannot take the effectivity
        // its line names, so the line is not to stand without it.
        NUV_UPL_store_refusal(gszMsg);
        iResult = HDK_text_too_long;
    } else if (sDetails.lGotRangeText) {
        /* occurrence effectivity takes single dates: a range text sets no dates at all */
        NUV_STR_format(gszMsg, "EffStartDate '%s' is a range: an occurrence effectivity takes single dates!",
                       sDetails.EffStartDateStr != NULL ? sDetails.EffStartDateStr : "");
        NUV_UPL_store_error(gszMsg);
        iResult = HDK_parse_error;
    } else {
        // The settings are traced and the attribute ids looked up at the first occurrence that
        // gets this far, once until the next reset.
        if (iEffFirstCall) {
            iEffFirstCall = 0;
            NUV_TRACE("gpszOccEffMode              = [%s]\n", gpszOccEffMode != NULL ? gpszOccEffMode : "");
            NUV_TRACE("giOccEffCreate              = [%d]\n", giOccEffCreate);
            NUV_TRACE("giOccEffUpdate              = [%d]\n", giOccEffUpdate);
            NUV_TRACE("giOccEffAllowMultiples      = [%d]\n", giOccEffAllowMultiples);
            NUV_TRACE("gpszOccEffAttachOption      = [%s]\n",
                      gpszOccEffAttachOption != NULL ? gpszOccEffAttachOption : "");
            NUV_TRACE("gpszOccEffUpdateDatesOption = [%s]\n",
                      gpszOccEffUpdateDatesOption != NULL ? gpszOccEffUpdateDatesOption : "");
            NUV_TRACE("gpszOccEffEndDateDefault    = [%s]\n",
                      gpszOccEffEndDateDefault != NULL ? gpszOccEffEndDateDefault : "");
            NUV_TRACE("gpszOccEffUpdateUnitsOption = [%s]\n",
                      gpszOccEffUpdateUnitsOption != NULL ? gpszOccEffUpdateUnitsOption : "");
            NUV_TRACE("gpszOccEffEndUnitDefault    = [%s]\n",
                      gpszOccEffEndUnitDefault != NULL ? gpszOccEffEndUnitDefault : "");
            static const char *const apszProps[5] = {"bl_has_date_effectivity", "bl_occ_effectivity",
                                                     "bl_has_occ_effectivity", "bl_has_legacy_occ_effectivity",
                                                     "bl_has_unified_occ_effectivity"};
            for (int i = 0; i < 5; i++) NUV_HDK_CALL(TREE_line_look_up_attribute(apszProps[i], &aiEffAttrs[i]));
        }
        // These reads serve the trace alone, so they are skipped when it is off or when the child
        // has no line to read them from.
        if (pidChild->tBomLineOccTag != NULLTAG && debug_trace_on) {
            char *apszTexts[5] = {NULL, NULL, NULL, NULL, NULL};
            for (int i = 0; i < 5; i++)
                NUV_HDK_CALL(TREE_line_ask_attribute_string(pidChild->tBomLineOccTag, aiEffAttrs[i], &apszTexts[i]));
            NUV_TRACE("pszOccHasDateEff = [%s]\n", apszTexts[0] != NULL ? apszTexts[0] : "");
            NUV_TRACE("pszOccEffString = [%s]\n", apszTexts[1] != NULL ? apszTexts[1] : "");
            NUV_TRACE("bl_has_occ_effectivity = [%s]\n", apszTexts[2] != NULL ? apszTexts[2] : "");
            NUV_TRACE("bl_has_legacy_occ_effectivity = [%s]\n", apszTexts[3] != NULL ? apszTexts[3] : "");
            NUV_TRACE("bl_has_unified_occ_effectivity = [%s]\n", apszTexts[4] != NULL ? apszTexts[4] : "");
            for (int i = 0; i < 5; i++) NUV_FREE(apszTexts[i]);
        }
        if (occ_eff_legacy())
            iResult = NUV_UPL_bom_set_occ_effectivity_legacy(tBvrTag, pidChild->tOccTag, &sDetails);
        else
            iResult = NUV_UPL_bom_set_occ_effectivity_unified(tBvrTag, pidChild->tOccTag, &sDetails);
    }
    // Comes after the legacy or unified call, which works on texts owned by sDetails.
    NUV_STATUS_clear_details(&sDetails);
    return iResult;
}

/* Puts the occurrence context's run-wide state back to its start (closes the publish-link target). */
void NUV_UPL_BOMS_context_reset(void)
{
    // The window is closed through its own function, so that the remembered target ids go with it
    // and a further run cannot take them for an open target.
    NUV_UPL_BOMS_pl_close_target();
    iEffFirstCall = 1;
    // The ids belong to the predecessor key fields of the run that ends; the next run may have
    // other fields.
    memset(giPredUpdateAttrIds, 0, sizeof(giPredUpdateAttrIds));
    pred_index_clear();
}

// Does less than the full reset: the attribute ids and the first-call mark do not depend on a
// single line and stay. Only what may reflect the undone change is dropped, at the cost of reading
// it again.
void NUV_UPL_BOMS_context_line_undone(void)
{
    /* the predecessor links and the publish-link target's lines the undone line made or read are
       read again */
    pred_index_clear();
    NUV_UPL_BOMS_pl_close_target();
}
