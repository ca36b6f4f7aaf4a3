// Finding the child lines of the parent being updated by their item id. The lines of one parent
// are one group: the item id and occurrence of each listed line are read once, when the group
// first lists them, and kept by place in the listing. A data line then looks only at the lines
// whose item id is the one it names, in listing order, and the matching steps test those lines as
// they would any other, so the lines found and their order are those of a look at every line,
// while the cost of a data line no longer grows with the number of its parent's lines.
//
// The index follows what the update itself does to the listing: an occurrence deleted leaves its
// place (applied before the next listing is used), a replaced child is read again, occurrences
// added come at the end of the next listing. Before it serves a listing it checks that the
// listing still shows the occurrences it holds where it holds them; anything else (a listing of
// another parent, fewer lines than it knows) reads the listing anew.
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
    tag_t tBvr = NULLTAG;             /* the view revision whose child lines are indexed */
    int iSerial = -1;                 /* the listing it was last brought in line with */
    std::vector<tag_t> vOccs;         /* the occurrence at each place */
    std::vector<std::string> vIds;    /* the item id at each place ("" when it cannot be read) */
    std::vector<char> vUnread;        /* 1 where the item id could not be read */
    std::unordered_map<std::string, std::vector<int>> mapPlaces; /* item id -> places, ascending */
    std::vector<int> vGone;           /* places whose occurrence the update deleted */
    std::vector<int> vStale;          /* places whose child the update replaced */
};

bom_find_index_t s_find;
int s_iItemIdAttr = 0;
int s_iOccAttr = 0;

int find_attrs(void)
{
    if (s_iItemIdAttr == 0) NUV_HDK_CALL(TREE_line_look_up_attribute("bl_item_item_id", &s_iItemIdAttr));
    if (s_iOccAttr == 0) NUV_HDK_CALL(TREE_line_look_up_attribute("bl_occurrence", &s_iOccAttr));
    return s_iItemIdAttr != 0 && s_iOccAttr != 0;
}

tag_t find_line_occ(tag_t tLine)
{
    tag_t tOcc = NULLTAG;
    if (NUV_HDK_CALL(TREE_line_ask_attribute_tag(tLine, s_iOccAttr, &tOcc)) != 0) return NULLTAG;
    return tOcc;
}

/* Reads the item id of the line at place i into the index (the place exists already). */
void find_read_id(int i, tag_t tLine)
{
    char *pszValue = NULL;
    const int iFailed = NUV_HDK_CALL(TREE_line_ask_attribute_string(tLine, s_iItemIdAttr, &pszValue)) != 0 ||
                        pszValue == NULL;
    s_find.vIds[(size_t)i] = iFailed ? "" : pszValue;
    s_find.vUnread[(size_t)i] = (char)iFailed;
    NUV_FREE(pszValue);
    std::vector<int> &v = s_find.mapPlaces[s_find.vIds[(size_t)i]];
    v.insert(std::lower_bound(v.begin(), v.end(), i), i);
}

void find_unfile(int i)
{
    auto it = s_find.mapPlaces.find(s_find.vIds[(size_t)i]);
    if (it == s_find.mapPlaces.end()) return;
    std::vector<int> &v = it->second;
    v.erase(std::remove(v.begin(), v.end(), i), v.end());
    if (v.empty()) s_find.mapPlaces.erase(it);
}

void find_append(tag_t tLine)
{
    const int i = (int)s_find.vOccs.size();
    s_find.vOccs.push_back(find_line_occ(tLine));
    s_find.vIds.emplace_back();
    s_find.vUnread.push_back(0);
    find_read_id(i, tLine);
}

void find_rebuild(tag_t tBvr)
{
    s_find = bom_find_index_t();
    s_find.tBvr = tBvr;
    for (int i = 0; i < giBomsOccurrenceCount; i++) find_append(gptBomsOccurrenceTags[i]);
}

/* The places the update deleted leave the index; the later places move up. */
void find_apply_gone(void)
{
    std::sort(s_find.vGone.begin(), s_find.vGone.end());
    s_find.vGone.erase(std::unique(s_find.vGone.begin(), s_find.vGone.end()), s_find.vGone.end());
    for (auto it = s_find.vGone.rbegin(); it != s_find.vGone.rend(); ++it) {
        const int g = *it;
        find_unfile(g);
        s_find.vOccs.erase(s_find.vOccs.begin() + g);
        s_find.vIds.erase(s_find.vIds.begin() + g);
        s_find.vUnread.erase(s_find.vUnread.begin() + g);
        for (auto &kv : s_find.mapPlaces)
            for (int &p : kv.second)
                if (p > g) p--;
        for (int &p : s_find.vStale)
            if (p > g) p--;
        s_find.vStale.erase(std::remove(s_find.vStale.begin(), s_find.vStale.end(), g), s_find.vStale.end());
    }
    s_find.vGone.clear();
}

/* Brings the index in line with the listing of the parent's child lines; false when it cannot
 * (the attributes are unknown). */
bool find_sync(tag_t tBvr)
{
    if (!find_attrs()) return false;
    if (s_find.iSerial == giBomsListingSerial && s_find.tBvr == tBvr) return true;
    if (s_find.tBvr != tBvr) {
        find_rebuild(tBvr);
    } else {
        find_apply_gone();
        const int iKnown = (int)s_find.vOccs.size();
        if (giBomsOccurrenceCount < iKnown ||
            (iKnown > 0 && find_line_occ(gptBomsOccurrenceTags[iKnown - 1]) != s_find.vOccs[(size_t)iKnown - 1])) {
            find_rebuild(tBvr);
        } else {
            for (int p : s_find.vStale) {
                find_unfile(p);
                find_read_id(p, gptBomsOccurrenceTags[p]);
            }
            s_find.vStale.clear();
            for (int i = iKnown; i < giBomsOccurrenceCount; i++) find_append(gptBomsOccurrenceTags[i]);
        }
    }
    s_find.iSerial = giBomsListingSerial;
    return true;
}

/* Whether the listed line at place i shows the occurrence the index holds there. */
bool find_place_holds(int i)
{
    return i < giBomsOccurrenceCount && find_line_occ(gptBomsOccurrenceTags[i]) == s_find.vOccs[(size_t)i];
}

} // namespace

int giBomsListingSerial = 0;

int NUV_UPL_BOMS_find_by_item_id(tag_t tBvr, const char *pszItemID, int **ppiPlaces)
{
    NUV_TRACE_SCOPE("NUV_UPL_BOMS_find_by_item_id");
    *ppiPlaces = NULL;
    for (int iTry = 0; iTry < 2; iTry++) {
        if (!find_sync(tBvr)) return -1;
        const auto it = s_find.mapPlaces.find(pszItemID);
        const std::vector<int> vNone;
        const std::vector<int> &v = it != s_find.mapPlaces.end() ? it->second : vNone;
        bool bHolds = true;
        for (int p : v) bHolds = bHolds && find_place_holds(p);
        if (!bHolds) {
            /* the listing changed in a way the index did not follow: read it anew, once */
            s_find.tBvr = NULLTAG;
            continue;
        }
        *ppiPlaces = (int *)NUV_HEAP_alloc((v.empty() ? 1 : v.size()) * sizeof(int));
        if (!v.empty()) memcpy(*ppiPlaces, v.data(), v.size() * sizeof(int));
        return (int)v.size();
    }
    return -1;
}

void NUV_UPL_BOMS_find_updated(int iPlace, tag_t tLine, int iDeleted)
{
    if (s_find.tBvr == NULLTAG || iPlace < 0 || iPlace >= (int)s_find.vOccs.size()) return;
    if (iDeleted) {
        s_find.vGone.push_back(iPlace);
        return;
    }
    /* a replaced child changes the line's item id: read it while the window still shows the line,
     * else from the next listing */
    if (tLine == NULLTAG) {
        s_find.vStale.push_back(iPlace);
        return;
    }
    find_unfile(iPlace);
    find_read_id(iPlace, tLine);
}

tag_t NUV_UPL_BOMS_find_predecessor(const char *pszItemID, tag_t tSkip, int *piServed)
{
    *piServed = 0;
    if (s_find.tBvr == NULLTAG || s_find.iSerial != giBomsListingSerial || !s_find.vGone.empty() ||
        !s_find.vStale.empty())
        return NULLTAG;
    *piServed = 1;
    std::vector<int> v;
    const auto it = s_find.mapPlaces.find(pszItemID);
    if (it != s_find.mapPlaces.end())
        for (int p : it->second)
            if (!s_find.vUnread[(size_t)p]) v.push_back(p);
    if (strcmp(pszItemID, "NULL") == 0) {
        /* a line whose item id cannot be read counts as "NULL" */
        const auto e = s_find.mapPlaces.find("");
        if (e != s_find.mapPlaces.end())
            for (int p : e->second)
                if (s_find.vUnread[(size_t)p]) v.push_back(p);
        std::sort(v.begin(), v.end());
    }
    for (int p : v) {
        if (p >= giBomsOccurrenceCount || gptBomsOccurrenceTags[p] == tSkip) continue;
        if (!find_place_holds(p)) break;
        return gptBomsOccurrenceTags[p];
    }
    /* no line, or the listing no longer shows what the index holds there: the caller looks */
    *piServed = v.empty();
    return NULLTAG;
}

void NUV_UPL_BOMS_find_reset(void)
{
    s_find = bom_find_index_t();
}
