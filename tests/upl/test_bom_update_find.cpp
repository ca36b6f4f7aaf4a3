/*
 * test_bom_update_find.cpp
 *
 * The child lines a BOM update line tests, as the index of the listed lines gives them, against a
 * plain look at every listed line with the matching rules (a key value "*" matches any value that
 * is not empty, "NULL" an empty one, any other value the same text; a line whose value cannot be
 * read has an empty one), over seeded random update files on random parents: keys by ChildID, by
 * ChildID and SeqNo, by the find number alone; "*" and "NULL" values; deletions (some of them
 * refused, the occurrence being another's predecessor), replaced children, new children, new find
 * numbers and predecessors, in both update options. Before each line the test lists the parent's
 * lines as the update does and compares; then the line runs through the BOM driver as in a run.
 * The predecessor the index finds is compared with the first listed line of that item id.
 */
#include "fields_test_support.h"
#include "support/item_revs.h"
#include "support/site_session.h"

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "nuv_upl_config.h"
#include "upload_boms.h"

namespace
{

using qvtest::make_rev;

const char *const kItems[] = {"X", "Y", "Z", "W", "V"};
const int kItemCount = 5;

enum key_kind_e { KEY_CHILD, KEY_CHILD_SEQ, KEY_SEQ };

/* The columns of the update file (the find-number key column only with that key). */
enum col_e { C_PARENT = 1, C_REV, C_CHILD, C_CHILD_REV, C_SEQ, C_QTY, C_ACTION, C_SUBST, C_PRED, C_NEW_SEQ };

struct parent_t {
    std::string szId;
    tag_t tBvr = NULLTAG;
};

class BomUpdateFindTest : public qvtest::OnSite<FieldsTest>
{
protected:
    std::mt19937 rng;
    key_kind_e eKey = KEY_CHILD;
    int iItemAttr = 0, iSeqAttr = 0;
    std::vector<std::string> vLine; /* the values of the line being run, by column */
    std::string szParent;           /* the parent of the line before, "" at a run's start */
    tag_t tParentBvr = NULLTAG;
    std::string szWhere; /* seed, option, key and line, for a failure's message */
    int iCompared = 0, iPredsCompared = 0;
    bool bFailed = false;
    tag_t atItems[kItemCount] = {};

    void SetUp() override
    {
        OnSite<FieldsTest>::SetUp();
        for (int i = 0; i < kItemCount; i++) ASSERT_EQ(PART_ask_item_of_rev(make_rev(kItems[i]), &atItems[i]), 0);
        ASSERT_EQ(TREE_line_look_up_attribute("bl_item_item_id", &iItemAttr), 0);
        ASSERT_EQ(TREE_line_look_up_attribute("bl_sequence_no", &iSeqAttr), 0);
    }
    void TearDown() override
    {
        NUV_UPL_BOMS_reset();
        set_option(&gpszBomUpdateDeleteField, NULL);
        set_option(&gpszBomUpdateDeleteValue, NULL);
        set_option(&gpszBomUpdateIDFields, NULL);
        giUpdateBoms = 0;
        geBomUpdateMode = NUV_UPL_BOM_ADD_OCCURRENCES;
        OnSite<FieldsTest>::TearDown();
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool chance(int iPercent) { return pick(100) < iPercent; }
    std::string item() { return kItems[pick(kItemCount)]; }
    std::string seq() { return std::to_string(10 * (1 + pick(6))); }

    /* A parent with a view revision holding 2 to 10 occurrences of random children, some of them
       without a find number and some sharing one. */
    parent_t make_parent(const std::string &szId)
    {
        parent_t p;
        p.szId = szId;
        const tag_t tRev = make_rev(szId.c_str());
        tag_t tType = NULLTAG, tItem = NULLTAG, tView = NULLTAG;
        EXPECT_EQ(PART_ask_item_of_rev(tRev, &tItem), 0);
        EXPECT_EQ(ASSY_find_view_type("view", &tType), 0);
        EXPECT_EQ(ASSY_create_bom_view(tType, "", "", tItem, &tView), 0);
        EXPECT_EQ(ASSY_create_bvr(tView, "", "", false, tRev, &p.tBvr), 0);
        const int n = 2 + pick(9);
        for (int i = 0; i < n; i++) {
            tag_t *ptOccs = NULL;
            EXPECT_EQ(ASSY_create_occurrences(p.tBvr, atItems[pick(kItemCount)], NULLTAG, 1, &ptOccs), 0);
            if (!chance(20)) {
                EXPECT_EQ(ASSY_set_seq_no(p.tBvr, ptOccs[0], seq().c_str()), 0);
            }
            HEAP_free(ptOccs);
        }
        EXPECT_EQ(ENT_save(tView), 0);
        EXPECT_EQ(ENT_save(p.tBvr), 0);
        EXPECT_EQ(ENT_refresh(p.tBvr, false), 0);
        return p;
    }

    /* A random update line of a parent. */
    std::vector<std::string> make_line(const std::string &szParentId)
    {
        std::vector<std::string> v(C_NEW_SEQ + 1);
        v[C_PARENT] = szParentId;
        v[C_REV] = "A";
        /* a ChildID "*" names no child (refused before any search): "*" stands in the find number */
        v[C_CHILD] = chance(3) ? "NULL" : item();
        v[C_CHILD_REV] = "A";
        if (eKey != KEY_CHILD)
            v[C_SEQ] = chance(15) ? "*" : chance(12) ? "NULL" : chance(10) ? "" : seq();
        else if (chance(8))
            v[C_SEQ] = seq();
        if (chance(50)) v[C_QTY] = std::to_string(1 + pick(9));
        if (chance(15)) v[C_ACTION] = "DELETE";
        if (chance(10)) v[C_SUBST] = item();
        if (chance(20)) v[C_PRED] = chance(5) ? "NULL" : item();
        if (chance(10)) v[C_NEW_SEQ] = seq();
        return v;
    }

    /* A line's value of a BOM-line attribute as the matching step reads it: empty when unreadable. */
    std::string line_value(tag_t tLine, int iAttr)
    {
        char *psz = NULL;
        std::string s;
        if (TREE_line_ask_attribute_string(tLine, iAttr, &psz) == 0 && psz != NULL) s = psz;
        HEAP_free(psz);
        FAULT_clear_errors();
        return s;
    }
    static bool value_matches(const std::string &szInput, const std::string &szCandidate)
    {
        if (szInput == "*") return !szCandidate.empty();
        if (szInput == "NULL") return szCandidate.empty();
        return szInput == szCandidate;
    }
    /* Whether a listed line matches every key column of the line. */
    bool scan_matches(tag_t tLine)
    {
        if (eKey == KEY_SEQ) return value_matches(vLine[C_SEQ], line_value(tLine, iSeqAttr));
        if (!value_matches(vLine[C_CHILD], line_value(tLine, iItemAttr))) return false;
        return eKey != KEY_CHILD_SEQ || value_matches(vLine[C_SEQ], line_value(tLine, iSeqAttr));
    }

    /* Lists the parent's lines as the update of the line will, and compares what the index gives
       with the plain look at every listed line. */
    void compare_with_scan()
    {
        NUV_UPL_item_data_t idTop;
        init_item_data(&idTop);
        idTop.tBomLineOccTag = gtBomsParentLine;
        ASSERT_EQ(nuv_upl_bom_get_children(&idTop), 0);
        std::vector<int> vScan;
        for (int i = 0; i < giBomsOccurrenceCount; i++)
            if (scan_matches(gptBomsOccurrenceTags[i])) vScan.push_back(i);
        int *piPlaces = NULL;
        const int n = NUV_UPL_BOMS_update_candidates(tParentBvr, &piPlaces);
        if (n >= 0) {
            std::vector<int> vFound;
            for (int k = 0; k < n; k++) {
                if (k > 0 && piPlaces[k] <= piPlaces[k - 1]) {
                    bFailed = true;
                    ADD_FAILURE() << szWhere << ": the index's lines are not in listing order";
                }
                if (piPlaces[k] < giBomsOccurrenceCount && scan_matches(gptBomsOccurrenceTags[piPlaces[k]]))
                    vFound.push_back(piPlaces[k]);
            }
            iCompared++;
            if (vFound != vScan) bFailed = true;
            EXPECT_EQ(vFound, vScan) << szWhere << ": the index's lines (in listing order) are not the scan's";
        }
        HEAP_free(piPlaces);
        const std::string &szPred = vLine[C_PRED];
        if (szPred.empty()) return;
        int iServed = 0;
        const tag_t tPred = NUV_UPL_BOMS_find_predecessor(szPred.c_str(), NULLTAG, &iServed);
        if (!iServed) return;
        tag_t tScan = NULLTAG;
        for (int i = 0; i < giBomsOccurrenceCount && tScan == NULLTAG; i++) {
            const std::string szId = line_value(gptBomsOccurrenceTags[i], iItemAttr);
            if ((szId.empty() ? std::string("NULL") : szId) == szPred) tScan = gptBomsOccurrenceTags[i];
        }
        iPredsCompared++;
        if (tPred != tScan) bFailed = true;
        EXPECT_EQ(tPred, tScan) << szWhere << ": the predecessor the index finds is not the scan's";
    }

    /* A line that cannot be read (its occurrence's deletion is pending) is a fact of the trace:
       nothing of it is left on the error stack for the next row that stores its errors. */
    void expect_no_read_left()
    {
        int n = 0;
        const int *piSeverities = NULL, *piCodes = NULL;
        const char **ppszTexts = NULL;
        ASSERT_EQ(FAULT_ask_errors(&n, &piSeverities, &piCodes, &ppszTexts), 0);
        for (int i = 0; i < n; i++)
            if (std::string(ppszTexts[i]).find("Invalid object tag") != std::string::npos) {
                bFailed = true;
                ADD_FAILURE() << szWhere << ": left on the error stack: " << ppszTexts[i];
            }
        FAULT_clear_errors();
    }

    /* One update file: random lines over a few random parents, under one option and one key. */
    void run_file(unsigned uSeed, int iMode, key_kind_e eKind, int iRun)
    {
        rng.seed(uSeed);
        eKey = eKind;
        NUV_UPL_BOMS_reset();
        giUpdateBoms = 1;
        giCreateBoms = 0;
        giCreateChildItems = 0;
        giBomUpdateAddOccurrences = 1;
        geBomUpdateMode = iMode;
        set_option(&gpszViewType, "view");
        set_option(&gpszBomUpdateDeleteField, "Action");
        set_option(&gpszBomUpdateDeleteValue, "DELETE");
        set_option(&gpszBomUpdateIDFields, eKind == KEY_CHILD_SEQ ? "ChildID,SeqNo" : eKind == KEY_SEQ ? "SeqNo" : NULL);
        if (iRun == 0) {
            ASSERT_EQ(header("!|ItemID|RevID|ChildID|ChildRev|SeqNo|Qty|Action|SubstChildID|Predecessor|"
                             "BL:bl_sequence_no.BOM_OCC_NEW"),
                      0);
        }
        std::vector<parent_t> vParents;
        for (int k = 0; k < 3; k++) vParents.push_back(make_parent("P" + std::to_string(iRun) + "-" + std::to_string(k)));
        szParent.clear();
        size_t iCurrent = 0;
        for (int iLine = 1; iLine <= 150 && !bFailed; iLine++) {
            if (chance(10)) iCurrent = (size_t)pick((int)vParents.size());
            vLine = make_line(vParents[iCurrent].szId);
            std::string szText;
            for (int c = C_PARENT; c <= C_NEW_SEQ; c++)
                szText += (c > C_PARENT ? "|" : "") + vLine[(size_t)c];
            std::ostringstream os;
            os << "seed " << uSeed << ", option " << iMode << ", key " << eKind << ", line " << iLine << " [" << szText
               << "]";
            szWhere = os.str();
            const int iCalls = g_fieldsDispatch.iCalls;
            data(szText.c_str());
            if (g_fieldsDispatch.iCalls == iCalls) continue; /* refused before the driver */
            /* the window is open on the parent from its second line on: the update lists its lines */
            if (szParent == vParents[iCurrent].szId && gtBomsParentLine != NULLTAG) {
                tParentBvr = vParents[iCurrent].tBvr;
                compare_with_scan();
            }
            szParent = vParents[iCurrent].szId;
            create_bom_parent_child();
            expect_no_read_left();
        }
    }
};

TEST_F(BomUpdateFindTest, IndexedLinesAreThoseOfAScanOfTheListing)
{
    int iRun = 0;
    for (unsigned uSeed : {1u, 2u, 3u})
        for (int iMode : {NUV_UPL_BOM_UPDATE_OCCURRENCES, NUV_UPL_BOM_UPDATE_ALL_OCCURRENCES})
            for (key_kind_e eKind : {KEY_CHILD, KEY_CHILD_SEQ, KEY_SEQ}) {
                if (bFailed) return;
                run_file(uSeed * 7919u + (unsigned)iRun, iMode, eKind, iRun);
                iRun++;
            }
    /* the comparisons ran: most lines are of the parent before */
    EXPECT_GT(iCompared, 1000);
    EXPECT_GT(iPredsCompared, 100);
}

} // namespace
