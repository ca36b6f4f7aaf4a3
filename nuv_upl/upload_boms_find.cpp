// Finding the child lines of the parent being updated by their item id or their find number. The
// lines of one parent are one group: the value and occurrence of each listed line are read once,
// when the group first looks for a line by that value, and kept by place in the listing. A data
// line then looks only at the lines whose value is the one it names, in listing order, and the
// matching steps test those lines as they would any other, so the lines found and their order are
// those of a look at every line, while the cost of a data line no longer grows with the number of
// its parent's lines.
//
// An index is numbered by one listing, the last it was brought in line with, and every line of the
// update brings it in line with the listing the line makes, whatever the line's key (a "*" line
// too), before the line changes anything. What the update does to the lines is then told by place
// in that same listing: an occurrence deleted leaves its place (applied when the next listing is
// taken in), the line an update changed (a replaced child, a new find number) is read again,
// occurrences added come at the end of the next listing. A change told by the place of a listing
// the index is not numbered by cannot be placed: the index is dropped and read anew when next
// used. Before it serves a listing it checks that the listing still shows the occurrences it holds
// where it holds them; anything else (a listing of another parent, fewer lines than it knows) reads
// the listing anew. A line the index cannot read is written to the trace only, as the matching
// step's own reads are.
#include <string.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_trace.h"
#include "upload_boms.h"

namespace
{

struct bom_find_index_t {
    const char *pszAttr;              /* the BOM-line attribute whose values it keeps */
    int iAttr = 0;
    tag_t tBvr = NULLTAG;             /* the view revision whose child lines are indexed */
    int iSerial = -1;                 /* the listing it is numbered by */
    std::vector<tag_t> vOccs;         /* the occurrence at each place */
    std::vector<std::string> vValues; /* the value at each place ("" when it cannot be read) */
    std::vector<char> vUnread;        /* 1 where the value could not be read */
    std::unordered_map<std::string, std::vector<int>> mapPlaces; /* value -> places, ascending */
    std::vector<int> vGone;           /* places whose occurrence the update deleted */
    std::vector<int> vStale;          /* places whose line the update changed, to read again */

    explicit bom_find_index_t(const char *pszName) : pszAttr(pszName) {}
};

bom_find_index_t s_byItem("bl_item_item_id");
bom_find_index_t s_bySeq("bl_sequence_no");
int s_iOccAttr = 0;

/* The index kept for a BOM-line attribute id, NULL for one that has none. */
bom_find_index_t *find_index_of(int iAttr)
{
    for (bom_find_index_t *x : {&s_byItem, &s_bySeq}) {
        if (x->iAttr == 0) NUV_HDK_CALL(TREE_line_look_up_attribute(x->pszAttr, &x->iAttr));
        if (iAttr != 0 && x->iAttr == iAttr) return x;
    }
    return NULL;
}

/* A failed read of a line: the call check wrote it to the trace; it is no error of the row, so its
 * entry leaves the error stack (a later failure of the row would show it). */
int find_trace_only(int iResult)
{
    if (iResult != 0) FAULT_clear_last_error(iResult);
    return iResult;
}

tag_t find_line_occ(tag_t tLine)
{
    tag_t tOcc = NULLTAG;
    if (s_iOccAttr == 0) NUV_HDK_CALL(TREE_line_look_up_attribute("bl_occurrence", &s_iOccAttr));
    if (find_trace_only(NUV_HDK_CALL(TREE_line_ask_attribute_tag(tLine, s_iOccAttr, &tOcc))) != 0) return NULLTAG;
    return tOcc;
}

/* Reads the value of the line at place i into the index (the place exists already); a value that
 * cannot be read is filed as empty, as the matching step compares it. Returns 1 when it could not. */
int find_read(bom_find_index_t &x, int i, tag_t tLine)
{
    char *pszValue = NULL;
    const int iFailed =
        find_trace_only(NUV_HDK_CALL(TREE_line_ask_attribute_string(tLine, x.iAttr, &pszValue))) != 0 ||
        pszValue == NULL;
    x.vValues[(size_t)i] = iFailed ? "" : pszValue;
    x.vUnread[(size_t)i] = (char)iFailed;
    NUV_FREE(pszValue);
    std::vector<int> &v = x.mapPlaces[x.vValues[(size_t)i]];
    v.insert(std::lower_bound(v.begin(), v.end(), i), i);
    return iFailed;
}

void find_unfile(bom_find_index_t &x, int i)
{
    auto it = x.mapPlaces.find(x.vValues[(size_t)i]);
    if (it == x.mapPlaces.end()) return;
    std::vector<int> &v = it->second;
    v.erase(std::remove(v.begin(), v.end(), i), v.end());
    if (v.empty()) x.mapPlaces.erase(it);
}

void find_append(bom_find_index_t &x, tag_t tLine)
{
    const int i = (int)x.vOccs.size();
    x.vOccs.push_back(find_line_occ(tLine));
    x.vValues.emplace_back();
    x.vUnread.push_back(0);
    find_read(x, i, tLine);
}

void find_clear(bom_find_index_t &x)
{
    x.tBvr = NULLTAG;
    x.iSerial = -1;
    x.vOccs.clear();
    x.vValues.clear();
    x.vUnread.clear();
    x.mapPlaces.clear();
    x.vGone.clear();
    x.vStale.clear();
}

void find_rebuild(bom_find_index_t &x, tag_t tBvr)
{
    find_clear(x);
    x.tBvr = tBvr;
    for (int i = 0; i < giBomsOccurrenceCount; i++) find_append(x, gptBomsOccurrenceTags[i]);
}

/* The places the update deleted leave the index; the later places move up. */
void find_apply_gone(bom_find_index_t &x)
{
    std::sort(x.vGone.begin(), x.vGone.end());
    x.vGone.erase(std::unique(x.vGone.begin(), x.vGone.end()), x.vGone.end());
    for (auto it = x.vGone.rbegin(); it != x.vGone.rend(); ++it) {
        const int g = *it;
        find_unfile(x, g);
        x.vOccs.erase(x.vOccs.begin() + g);
        x.vValues.erase(x.vValues.begin() + g);
        x.vUnread.erase(x.vUnread.begin() + g);
        for (auto &kv : x.mapPlaces)
            for (int &p : kv.second)
                if (p > g) p--;
        x.vStale.erase(std::remove(x.vStale.begin(), x.vStale.end(), g), x.vStale.end());
        for (int &p : x.vStale)
            if (p > g) p--;
    }
    x.vGone.clear();
}

/* Whether the listed line at place i shows the occurrence the index holds there. */
bool find_place_holds(const bom_find_index_t &x, int i)
{
    return i < giBomsOccurrenceCount && find_line_occ(gptBomsOccurrenceTags[i]) == x.vOccs[(size_t)i];
}

/* Brings the index in line with the listing of the parent's child lines: the deleted places leave,
 * the changed lines are read again, the new lines come at the end. When the listing does not show
 * what the index holds where it holds it (its count, its last line, a changed line), the index is
 * read anew from the listing. */
void find_sync(bom_find_index_t &x, tag_t tBvr)
{
    if (x.iSerial == giBomsListingSerial && x.tBvr == tBvr) return;
    if (x.tBvr != tBvr) {
        find_rebuild(x, tBvr);
    } else {
        find_apply_gone(x);
        const int iKnown = (int)x.vOccs.size();
        bool bInLine = giBomsOccurrenceCount >= iKnown && (iKnown == 0 || find_place_holds(x, iKnown - 1));
        for (size_t k = 0; bInLine && k < x.vStale.size(); k++) bInLine = find_place_holds(x, x.vStale[k]);
        if (!bInLine) {
            find_rebuild(x, tBvr);
        } else {
            for (int p : x.vStale) {
                find_unfile(x, p);
                find_read(x, p, gptBomsOccurrenceTags[p]);
            }
            x.vStale.clear();
            for (int i = iKnown; i < giBomsOccurrenceCount; i++) find_append(x, gptBomsOccurrenceTags[i]);
        }
    }
    x.iSerial = giBomsListingSerial;
}

} // namespace

int giBomsListingSerial = 0;

int NUV_UPL_BOMS_find_lines(int iAttr, tag_t tBvr, const char *pszValue, int **ppiPlaces)
{
    NUV_TRACE_SCOPE("NUV_UPL_BOMS_find_lines");
    *ppiPlaces = NULL;
    bom_find_index_t *px = find_index_of(iAttr);
    if (px == NULL) return -1;
    for (int iTry = 0; iTry < 2; iTry++) {
        find_sync(*px, tBvr);
        const auto it = px->mapPlaces.find(pszValue);
        const std::vector<int> vNone;
        const std::vector<int> &v = it != px->mapPlaces.end() ? it->second : vNone;
        bool bHolds = true;
        for (int p : v) bHolds = bHolds && find_place_holds(*px, p);
        if (!bHolds) {
            /* the listing changed in a way the index did not follow: read it anew, once */
            px->tBvr = NULLTAG;
            continue;
        }
        *ppiPlaces = (int *)NUV_HEAP_alloc((v.empty() ? 1 : v.size()) * sizeof(int));
        if (!v.empty()) memcpy(*ppiPlaces, v.data(), v.size() * sizeof(int));
        return (int)v.size();
    }
    return -1;
}

int NUV_UPL_BOMS_find_follow(tag_t tBvr)
{
    for (bom_find_index_t *x : {&s_byItem, &s_bySeq})
        if (x->tBvr == tBvr && tBvr != NULLTAG) find_sync(*x, tBvr);
    return giBomsListingSerial;
}

void NUV_UPL_BOMS_find_updated(int iListing, int iPlace, tag_t tLine, int iDeleted)
{
    for (bom_find_index_t *x : {&s_byItem, &s_bySeq}) {
        if (x->tBvr == NULLTAG) continue;
        if (x->iSerial != iListing || iPlace < 0 || iPlace >= (int)x->vOccs.size()) {
            /* a place of a listing the index is not numbered by: it cannot tell which line changed */
            find_clear(*x);
        } else if (iDeleted) {
            x->vGone.push_back(iPlace);
        } else if (tLine == NULLTAG) {
            /* its window is closed: the next listing shows the line again */
            x->vStale.push_back(iPlace);
        } else {
            find_unfile(*x, iPlace);
            /* a line that cannot be read now (its occurrence's deletion is not saved yet) is read
               again from the next listing */
            if (find_read(*x, iPlace, tLine)) x->vStale.push_back(iPlace);
        }
    }
}

tag_t NUV_UPL_BOMS_find_predecessor(const char *pszItemID, tag_t tSkip, int *piServed)
{
    const bom_find_index_t &x = s_byItem;
    *piServed = 0;
    if (x.tBvr == NULLTAG || x.iSerial != giBomsListingSerial || !x.vGone.empty() || !x.vStale.empty())
        return NULLTAG;
    *piServed = 1;
    std::vector<int> v;
    const auto it = x.mapPlaces.find(pszItemID);
    if (it != x.mapPlaces.end())
        for (int p : it->second)
            if (!x.vUnread[(size_t)p]) v.push_back(p);
    if (strcmp(pszItemID, "NULL") == 0) {
        /* a line whose item id cannot be read counts as "NULL" */
        const auto e = x.mapPlaces.find("");
        if (e != x.mapPlaces.end())
            for (int p : e->second)
                if (x.vUnread[(size_t)p]) v.push_back(p);
        std::sort(v.begin(), v.end());
    }
    for (int p : v) {
        if (p >= giBomsOccurrenceCount || gptBomsOccurrenceTags[p] == tSkip) continue;
        if (find_place_holds(x, p)) return gptBomsOccurrenceTags[p];
        /* the listing no longer shows what the index holds there: the caller looks */
        *piServed = 0;
        break;
    }
    return NULLTAG;
}

void NUV_UPL_BOMS_find_reset(void)
{
    /* the attribute ids too: a later parent may be read in another session */
    for (bom_find_index_t *x : {&s_byItem, &s_bySeq}) {
        find_clear(*x);
        x->iAttr = 0;
    }
    s_iOccAttr = 0;
}
