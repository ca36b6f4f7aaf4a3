// The library against real objects of a fresh embedded site: prepared searches, the enquiry
// builder, typed attribute values with the load check, uid lookups, relations made as instances,
// the property value record, "%prop%" expansion, and the filter and condition languages.
//
// One site and one login serve the whole suite: the prepared searches keep their enquiries for
// the login session, as they do for a run of the program.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "nuv_lib.h"
#include "support/site_fixture.h"
#include "support/site_session.h"
#include "support/trace_capture.h"
#include "qv_internal.h"
#include "qv_items.h"

namespace
{

// A test class with one attribute of every type, single and as a list, and a relation class of
// its own beside the base one.
const char *const kSiteJson = R"({
  "classes": [
    {"name": "LibTestRecord", "parent": "WorkspaceObject", "attributes": [
      {"name": "t_string", "type": "string", "max": 32},
      {"name": "t_int", "type": "int"},
      {"name": "t_double", "type": "double"},
      {"name": "t_logical", "type": "logical"},
      {"name": "t_date", "type": "date"},
      {"name": "t_ref", "type": "ref", "class": "Item"},
      {"name": "t_strings", "type": "string", "max": 32, "list": true},
      {"name": "t_ints", "type": "int", "list": true},
      {"name": "t_doubles", "type": "double", "list": true},
      {"name": "t_logicals", "type": "logical", "list": true},
      {"name": "t_dates", "type": "date", "list": true},
      {"name": "t_refs", "type": "ref", "class": "Item", "list": true}
    ]},
    {"name": "LibTestRelation", "parent": "OrdaRelation", "attributes": [
      {"name": "note", "type": "string", "max": 64}
    ]}
  ]
})";

// Set once for the suite and read by the SetUp of each test. It is true when the site was made and
// the session opened, so after a failed set-up the tests stop at their first check instead of
// running without a site.
bool g_siteReady = false;

// Fixture over one shared site and session. Objects stored by one test stay there for the next, so
// each test uses ids and names of its own, such as LS-R100, and counts just what carries them.
// Around each test the fixture resets the error stack and the global retcode and watches for freed
// blocks that the platform heap did not hand out. The static helpers set and read attributes
// through the platform's own calls, so the library's writes are checked by an independent reading.
class LibStore : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string strOut;
        // An empty result of make_site means failure, and && then keeps the session from being
        // opened. strOut holds the text to print in that case.
        g_siteReady = !qvtest::make_site(kSiteJson, &strOut).empty() && qvtest::begin_session() == 0;
        if (!g_siteReady) fprintf(stderr, "site set-up failed: %s\n", strOut.c_str());
    }
    static void TearDownTestSuite()
    {
        // A session that was not opened must not be ended.
        if (g_siteReady) qvtest::end_session();
    }
    void SetUp() override
    {
        // The counter runs on from test to test, so its starting value is kept for the comparison
        // in TearDown. It is taken before the assertion because TearDown also runs after a failed
        // SetUp.
        lUnknownFreesBefore = qv_heap_unknown_free_count();
        ASSERT_TRUE(g_siteReady);
        FAULT_clear_errors();
        // Some library calls return this global without setting it, so a code left by the test
        // before could otherwise pass for a result of this one.
        retcode = 0;
    }
    void TearDown() override
    {
        // Every block the library freed in this test was one the platform heap had handed out.
        EXPECT_EQ(qv_heap_unknown_free_count(), lUnknownFreesBefore);
    }

    long lUnknownFreesBefore = 0;

    // The check is an EXPECT because an ASSERT cannot stand in a function that returns a value. On
    // failure the caller goes on with the null tag.
    static tag_t cls(const char *pszClass)
    {
        tag_t t = NULLTAG;
        EXPECT_EQ(0, RUX_class_id_of_class(pszClass, &t)) << pszClass;
        return t;
    }
    // Inherited attributes are found as well: object_name is asked for with LibTestRecord, which
    // has it from its parent WorkspaceObject.
    static tag_t attr(const char *pszAttr, const char *pszClass)
    {
        tag_t t = NULLTAG;
        EXPECT_EQ(0, RUX_attr_id_of_attr(pszAttr, pszClass, &t)) << pszAttr;
        return t;
    }
    // A stored instance with the given string attributes, released by the session.
    static tag_t make(const char *pszClass, std::vector<std::pair<const char *, const char *>> strings,
                      std::vector<std::pair<const char *, tag_t>> tags = {},
                      std::vector<std::pair<const char *, int>> ints = {})
    {
        tag_t tObj = NULLTAG;
        EXPECT_EQ(0, RUX_create_instance(cls(pszClass), &tObj));
        // The values are set on the new instance in memory, and the one save after the loops
        // stores them together.
        for (auto &s : strings) EXPECT_EQ(0, RUX_set_attr_string(1, &tObj, attr(s.first, pszClass), s.second));
        for (auto &t : tags) EXPECT_EQ(0, RUX_set_attr_tag(1, &tObj, attr(t.first, pszClass), t.second));
        for (auto &i : ints) EXPECT_EQ(0, RUX_set_attr_int(1, &tObj, attr(i.first, pszClass), i.second));
        EXPECT_EQ(0, RUX_save_instances(1, &tObj, true));
        return tObj;
    }
    // Writes the attributes directly, without the create inputs used further down. No revision or
    // master form comes with the item, and two items may get the same id, which the test of
    // duplicates needs.
    static tag_t item(const char *pszId, const char *pszName = "")
    {
        return make("Item", {{"item_id", pszId}, {"object_name", pszName}, {"object_type", "Item"}});
    }
    // The sequence number and the active flag are free to choose, so a test can store several
    // sequences under one revision id, with or without an active one.
    static tag_t rev(tag_t tItem, const char *pszRevId, int iSeq = 1, int iActive = 1)
    {
        return make("ItemRevision", {{"item_revision_id", pszRevId}, {"object_type", "ItemRevision"}},
                    {{"items_tag", tItem}}, {{"sequence_id", iSeq}, {"active_seq", iActive}});
    }
    static tag_t dataset(const char *pszName, const char *pszType)
    {
        return make("Dataset", {{"object_name", pszName}, {"object_type", pszType}});
    }
    // The text form of a tag, as the reference setters and the uid lookup take it. The platform's
    // block is copied into the string and freed here.
    static std::string uid(tag_t t)
    {
        char *psz = NULL;
        EXPECT_EQ(0, RUX_tag_to_string(t, &psz));
        std::string s = psz != NULL ? psz : "";
        NUV_FREE(psz);
        return s;
    }
    // A null text and an empty one both come back as "", so a check that uses this helper does not
    // tell them apart.
    static std::string read_string(tag_t t, const char *pszAttr, const char *pszClass)
    {
        char *psz = NULL;
        logical lNull = false, lEmpty = false;
        EXPECT_EQ(0, RUX_ask_attr_string(t, attr(pszAttr, pszClass), &psz, &lNull, &lEmpty));
        std::string s = psz != NULL ? psz : "";
        NUV_FREE(psz);
        return s;
    }
    static int read_int(tag_t t, const char *pszAttr)
    {
        // -99 would show a call that wrote nothing. The null and empty flags are not looked at, so
        // a cleared integer reads as 0.
        int i = -99;
        logical lNull = false, lEmpty = false;
        EXPECT_EQ(0, RUX_ask_attr_int(t, attr(pszAttr, "LibTestRecord"), &i, &lNull, &lEmpty));
        return i;
    }
    // The stored length tells a list that was replaced as a whole from one whose first elements
    // were overwritten.
    static int list_length(tag_t t, const char *pszAttr)
    {
        int n = -1;
        EXPECT_EQ(0, RUX_length_of_attr(t, attr(pszAttr, "LibTestRecord"), &n));
        return n;
    }
    // A descriptor of a stored LibTestRecord and one of its attributes.
    struct Described {
        NUV_RUX_object_data_t od;
        NUV_RUX_attr_data_t ad;
    };
    // The object descriptor comes first because the attribute is looked up in the class it holds.
    // Each call starts from fresh descriptors, so nothing of an earlier write is carried into the
    // next.
    static Described describe(tag_t tObject, const char *pszAttr, const char *pszClass = "LibTestRecord")
    {
        Described d;
        EXPECT_EQ(0, NUV_RUX_init_object_data(&d.od, pszClass, tObject));
        NUV_RUX_init_attr_data(&d.ad);
        EXPECT_EQ(0, NUV_RUX_get_attr_data(&d.od, &d.ad, pszAttr));
        return d;
    }
};

// ---- prepared searches ---------------------------------------------------------------------------

TEST_F(LibStore, FindItemByIdIsExactAndReportsDuplicates)
{
    const tag_t tA = item("LS-A100");
    // This id and LS-P_1 hold characters that a pattern search would read as wildcards, and each
    // has a neighbour that such a search would also find: LS-W21 and LS-PX1. An exact search
    // returns the one item.
    const tag_t tStar = item("LS-W*1");
    item("LS-W21");
    const tag_t tUnder = item("LS-P_1");
    item("LS-PX1");

    struct Case {
        const char *pszId;
        int iResult;
        tag_t tExpected;
    } cases[] = {
        {"LS-A100", 0, tA},   {"LS-NONE", 0, NULLTAG}, {"ls-a100", 0, NULLTAG},
        {"LS-W*1", 0, tStar}, {"LS-P_1", 0, tUnder},   {"LS-P%1", 0, NULLTAG},
    };
    for (const Case &c : cases) {
        // A value that is no expected result shows that the output is written even when nothing is
        // found.
        tag_t t = 12345;
        EXPECT_EQ(NUV_RSRCH_find_item(c.pszId, &t), c.iResult) << c.pszId;
        EXPECT_EQ(t, c.tExpected) << c.pszId;
    }

    item("LS-DUP");
    item("LS-DUP");
    tag_t t = 12345;
    // With two items under one id the search picks neither. The search by item and revision id
    // passes the same code on, before the revision matters.
    EXPECT_EQ(NUV_RSRCH_find_item("LS-DUP", &t), NUV_RSRCH_ITEM_NOT_UNIQUE);
    EXPECT_EQ(t, NULLTAG);
    EXPECT_EQ(NUV_RSRCH_find_rev("LS-DUP", "A", &t), NUV_RSRCH_ITEM_NOT_UNIQUE);
    EXPECT_EQ(t, NULLTAG);
}

// Two searches treat several sequences of one revision id differently: the one by id texts refuses
// them as not unique, the one by the item's tag picks one. Here B has the sequences 1, 2 and 3
// with 2 active, and C has 1 and 2 with none active, so both ways of picking are covered.
TEST_F(LibStore, FindRevisionsAndSequences)
{
    const tag_t tItem = item("LS-R100");
    const tag_t tA = rev(tItem, "A");
    const tag_t tB1 = rev(tItem, "B", 1, 0);
    const tag_t tB2 = rev(tItem, "B", 2, 1);
    const tag_t tB3 = rev(tItem, "B", 3, 0);
    const tag_t tItem2 = item("LS-R200");
    rev(tItem2, "C", 1, 0);
    const tag_t tC2 = rev(tItem2, "C", 2, 0);

    tag_t t = 1;
    EXPECT_EQ(NUV_RSRCH_find_rev("LS-R100", "A", &t), 0);
    EXPECT_EQ(t, tA);
    // Not finding something is no error: the code is 0 and the tag is null, for a missing revision
    // as for a missing item below. A caller has to look at the tag as well as the code.
    EXPECT_EQ(NUV_RSRCH_find_rev("LS-R100", "Z", &t), 0);
    EXPECT_EQ(t, NULLTAG);
    EXPECT_EQ(NUV_RSRCH_find_rev("LS-NOITEM", "A", &t), 0);
    EXPECT_EQ(t, NULLTAG);
    EXPECT_EQ(NUV_RSRCH_find_rev("LS-R100", "B", &t), NUV_RSRCH_REV_NOT_UNIQUE);
    EXPECT_EQ(t, NULLTAG);

    // Several sequences: the active one; none active: the last listed (the newest).
    EXPECT_EQ(NUV_RSRCH_find_revision(tItem, "B", &t), 0);
    EXPECT_EQ(t, tB2);
    EXPECT_EQ(NUV_RSRCH_find_revision(tItem2, "C", &t), 0);
    EXPECT_EQ(t, tC2);
    EXPECT_EQ(NUV_RSRCH_find_revision(tItem, "A", &t), 0);
    EXPECT_EQ(t, tA);
    EXPECT_EQ(NUV_RSRCH_find_revision(tItem, "Q", &t), 0);
    EXPECT_EQ(t, NULLTAG);

    // Naming the sequence bypasses the choice of the active one: 3 and 1 are found although 2 is
    // active.
    EXPECT_EQ(NUV_RSRCH_find_revision_sequence(tItem, "B", 3, &t), 0);
    EXPECT_EQ(t, tB3);
    EXPECT_EQ(NUV_RSRCH_find_revision_sequence(tItem, "B", 1, &t), 0);
    EXPECT_EQ(t, tB1);
    EXPECT_EQ(NUV_RSRCH_find_revision_sequence(tItem, "B", 9, &t), 0);
    EXPECT_EQ(t, NULLTAG);

    int iCount = 0;
    tag_t *ptRevs = NULL;
    // Active or not, all three sequences of B are listed. The array is the caller's to free.
    EXPECT_EQ(NUV_RSRCH_find_revision_sequences(tItem, "B", &iCount, &ptRevs), 0);
    EXPECT_EQ(iCount, 3);
    NUV_FREE(ptRevs);
}

// A name, unlike an id, may belong to several items, so this search returns an array and no error
// about duplicates. The two bolts are expected in the order in which they were made.
TEST_F(LibStore, FindItemsByNameAndDatasets)
{
    const tag_t t1 = item("LS-N1", "LS Bolt");
    const tag_t t2 = item("LS-N2", "LS Bolt");
    item("LS-N3", "LS Nut");
    int iCount = 0;
    tag_t *ptItems = NULL;
    EXPECT_EQ(NUV_RSRCH_find_items_by_name("LS Bolt", &iCount, &ptItems), 0);
    ASSERT_EQ(iCount, 2);
    EXPECT_EQ(ptItems[0], t1);
    EXPECT_EQ(ptItems[1], t2);
    NUV_FREE(ptItems);

    const tag_t tText = dataset("LS Sheet", "Text");
    const tag_t tPdf = dataset("LS Sheet", "PDF");
    dataset("LS S*ec", "Text");
    // A null or empty type leaves the type out of the search, and a given one must match exactly.
    // The star is an ordinary character in both values: "LS Sh*" and "P*" find nothing although LS
    // Sheet and PDF would fit them as patterns.
    struct Case {
        const char *pszName;
        const char *pszType;
        std::vector<tag_t> expected;
    } cases[] = {
        {"LS Sheet", NULL, {tText, tPdf}},
        {"LS Sheet", "", {tText, tPdf}},
        {"LS Sheet", "PDF", {tPdf}},
        {"LS Sheet", "Text", {tText}},
        {"LS Sh*", NULL, {}},
        {"LS Sheet", "P*", {}},
    };
    for (const Case &c : cases) {
        int iFound = 0;
        tag_t *ptFound = NULL;
        EXPECT_EQ(NUV_RSRCH_find_datasets(c.pszName, c.pszType, &iFound, &ptFound), 0);
        // With nothing found the pointer may still be null; a range of length 0 from it gives an
        // empty vector.
        std::vector<tag_t> got(ptFound, ptFound + iFound);
        EXPECT_EQ(got, c.expected) << c.pszName << " / " << (c.pszType ? c.pszType : "NULL");
        NUV_FREE(ptFound);
    }

    // Every line of a large file searches datasets: the search keeps what it prepared and takes
    // nothing more from the heap call after call.
    const size_t iLiveBefore = qv_heap_live_count();
    // The rounds alternate between a search with a type and one without. Both were run by the
    // cases above, so what they keep prepared is already counted in iLiveBefore. Each result is
    // freed in its round, and any growth would come from the search itself.
    for (int i = 0; i < 50; i++) {
        int iFound = 0;
        tag_t *ptFound = NULL;
        EXPECT_EQ(NUV_RSRCH_find_datasets("LS Sheet", (i % 2) ? "PDF" : NULL, &iFound, &ptFound), 0);
        NUV_FREE(ptFound);
    }
    EXPECT_EQ(qv_heap_live_count(), iLiveBefore);
}

// ---- enquiry builder -----------------------------------------------------------------------------

TEST_F(LibStore, EnquiryBuilderClausesAndReboundValues)
{
    const tag_t tA = item("LS-E1", "LS enq alpha");
    const tag_t tB = item("LS-E2", "LS enq beta");
    const tag_t tC = item("LS-E3", "LS enq beta");
    const tag_t tRevA = rev(tA, "A");
    rev(tB, "A");

    NUV_RSRCH_enq_data_t ed;
    retcode = 77;
    EXPECT_EQ(NUV_RSRCH_enq_init_data(&ed, NULL), 77); // no class: no call, retcode kept
    EXPECT_EQ(ed.tClass, NULLTAG);
    EXPECT_EQ(ed.pszClassName, nullptr);

    ASSERT_EQ(NUV_RSRCH_enq_init_data(&ed, "Item"), 0);
    char szName[64] = "LS enq beta";
    // The clause takes the address of this pointer, not the text. The variable therefore has to
    // live as long as the enquiry is run, and pointing it at another text changes the search
    // without building a new clause.
    char *pszName = szName;
    int iType = 0;
    tag_t tAttr = NULLTAG;
    ASSERT_EQ(NUV_RSRCH_enq_add_attr_string(&ed, "object_name", &pszName, &iType, &tAttr), 0);
    EXPECT_EQ(ed.tLastEnq, ed.tEnq); // one clause: no combination
    EXPECT_EQ(iType, RUX_string_type);
    ASSERT_EQ(NUV_RSRCH_enq_run(&ed), 0);
    EXPECT_EQ(ed.iObjectCount, 2);
    // Each run delivers a new array, so this one is freed before the next run overwrites the
    // pointer.
    NUV_FREE(ed.ptObjects);

    // The same clause runs again with the value the pointer now designates.
    pszName = (char *)"LS enq alpha";
    ASSERT_EQ(NUV_RSRCH_enq_run(&ed), 0);
    ASSERT_EQ(ed.iObjectCount, 1);
    EXPECT_EQ(ed.ptObjects[0], tA);
    NUV_FREE(ed.ptObjects);

    // A "*" at add time makes a pattern clause; ids restrict the result.
    NUV_RSRCH_enq_data_t edLike;
    NUV_RSRCH_enq_init_data(&edLike, "Item");
    char szPattern[] = "LS enq *";
    char *pszPattern = szPattern;
    NUV_RSRCH_enq_add_attr_string(&edLike, "object_name", &pszPattern, &iType, &tAttr);
    tag_t atIds[] = {tB, tC, tRevA};
    const tag_t tFirst = edLike.tEnq;
    // The count of 2 leaves the third id, a revision, out of the filter. The ids form a second
    // clause that is joined to the name clause, so the last enquiry is no longer the first one.
    NUV_RSRCH_enq_add_ids_to_filter(&edLike, 2, atIds);
    EXPECT_NE(edLike.tLastEnq, tFirst);
    ASSERT_EQ(NUV_RSRCH_enq_run(&edLike), 0);
    // LS enq alpha fits the pattern too, but its item is not among the ids, so the two others
    // remain.
    EXPECT_EQ(std::vector<tag_t>(edLike.ptObjects, edLike.ptObjects + edLike.iObjectCount),
              (std::vector<tag_t>{tB, tC}));
    NUV_FREE(edLike.ptObjects);

    // Tag clause, rebound between runs.
    NUV_RSRCH_enq_data_t edRev;
    NUV_RSRCH_enq_init_data(&edRev, "ItemRevision");
    // A tag is bound by its address as well. The clause reads this variable at each run, and
    // setting it to an item without revisions empties the second result.
    tag_t tItem = tA;
    int iTagType = 0;
    tag_t tTagAttr = NULLTAG;
    NUV_RSRCH_enq_add_attr_tag(&edRev, "items_tag", &tItem, &iTagType, &tTagAttr);
    ASSERT_EQ(NUV_RSRCH_enq_run(&edRev), 0);
    ASSERT_EQ(edRev.iObjectCount, 1);
    EXPECT_EQ(edRev.ptObjects[0], tRevA);
    NUV_FREE(edRev.ptObjects);
    tItem = tC;
    ASSERT_EQ(NUV_RSRCH_enq_run(&edRev), 0);
    EXPECT_EQ(edRev.iObjectCount, 0);
    NUV_FREE(edRev.ptObjects);
}

// A clause the platform refuses is not joined to the clauses before it: the caller gets the
// refusal's own code (not that of joining a clause that does not exist), and the clauses made so
// far stay as they were.
TEST_F(LibStore, EnquiryBuilderRefusedClauseLeavesTheOthers)
{
    const tag_t tA = item("LS-E7", "LS enq gamma");
    item("LS-E8", "LS enq delta");

    NUV_RSRCH_enq_data_t ed;
    ASSERT_EQ(NUV_RSRCH_enq_init_data(&ed, "Item"), 0);
    char szName[64] = "LS enq gamma";
    char *pszName = szName;
    int iType = 0;
    tag_t tAttr = NULLTAG;
    ASSERT_EQ(NUV_RSRCH_enq_add_attr_string(&ed, "object_name", &pszName, &iType, &tAttr), 0);
    // The enquiry of the one good clause, kept to compare with after the refused add.
    const tag_t tFirst = ed.tLastEnq;

    char szValue[] = "x";
    char *pszValue = szValue;
    int iNoType = 0;
    tag_t tNoAttr = NULLTAG;
    const int iRefused = NUV_RSRCH_enq_add_attr_string(&ed, "no_such_attr", &pszValue, &iNoType, &tNoAttr);
    EXPECT_NE(iRefused, 0);
    EXPECT_NE(iRefused, 920015); // no such enquiry: the join of a clause that was never made
    // Both ends of the chain still name the good clause, so a further clause would be joined to
    // it, and the run below searches by the name alone.
    EXPECT_EQ(ed.tLastEnq, tFirst);
    EXPECT_EQ(ed.tPreviousEnq, tFirst);
    ASSERT_EQ(NUV_RSRCH_enq_run(&ed), 0);
    ASSERT_EQ(ed.iObjectCount, 1);
    EXPECT_EQ(ed.ptObjects[0], tA);
    NUV_FREE(ed.ptObjects);
}

// ---- typed attribute values ----------------------------------------------------------------------

TEST_F(LibStore, SetSingleValuesFromText)
{
    const tag_t tRec = make("LibTestRecord", {{"object_name", "LS typed"}});
    const tag_t tRefItem = item("LS-REF1");

    // One text for each single type. The setter picks the conversion from the type in the
    // attribute's descriptor, so the caller passes text in each case.
    struct Case {
        const char *pszAttr;
        const char *pszValue;
    } cases[] = {
        {"t_string", "hello"}, {"t_int", "12"},          {"t_double", "1.5e3 mm"},
        {"t_logical", "true"}, {"t_date", "2024-03-05"},
    };
    for (const Case &c : cases) {
        Described d = describe(tRec, c.pszAttr);
        EXPECT_EQ(NUV_RUX_set_attr_value(&d.od, &d.ad, c.pszValue, "%Y-%m-%d"), 0) << c.pszAttr;
        // The instance was loaded for the write, saved and released again.
        logical lLoaded = true;
        RUX_is_loaded(tRec, &lLoaded);
        EXPECT_FALSE(lLoaded) << c.pszAttr;
        // The flag is down again after the write has released the instance, so the descriptor
        // matches the state of the object.
        EXPECT_FALSE(d.od.lLoadedHere);
    }
    EXPECT_EQ(read_string(tRec, "t_string", "LibTestRecord"), "hello");
    EXPECT_EQ(read_int(tRec, "t_int"), 12);
    // A number followed by text is the number ("1.5e3 mm" above is 1500).
    Described dLeading = describe(tRec, "t_int");
    EXPECT_EQ(NUV_RUX_set_attr_value(&dLeading.od, &dLeading.ad, "13abc", NULL), 0);
    EXPECT_EQ(read_int(tRec, "t_int"), 13);
    // A text that begins with no number, or one out of range, is refused and changes nothing.
    for (const Case &c :
         {Case{"t_int", "abc"}, Case{"t_int", "99999999999"}, Case{"t_double", "1e309"}, Case{"t_double", "abc"}}) {
        Described d = describe(tRec, c.pszAttr);
        // Two reasons give the same code: a text with no number at its start, and a number that
        // does not fit. 99999999999 exceeds a 32-bit int, and 1e309 is beyond the largest double,
        // about 1.8e308.
        EXPECT_EQ(NUV_RUX_set_attr_value(&d.od, &d.ad, c.pszValue, NULL), HDK_wrong_value_type) << c.pszValue;
        FAULT_clear_errors();
    }
    EXPECT_EQ(read_int(tRec, "t_int"), 13);
    double dValue = 0;
    logical lNull = false, lEmpty = false, lValue = false;
    RUX_ask_attr_double(tRec, attr("t_double", "LibTestRecord"), &dValue, &lNull, &lEmpty);
    EXPECT_DOUBLE_EQ(dValue, 1500.0);
    RUX_ask_attr_logical(tRec, attr("t_logical", "LibTestRecord"), &lValue, &lNull, &lEmpty);
    EXPECT_TRUE(lValue);
    date_t dt = RUX_null_date();
    RUX_ask_attr_date(tRec, attr("t_date", "LibTestRecord"), &dt, &lNull, &lEmpty);
    EXPECT_EQ(dt.year, 2024);
    // The platform's dates count months from 0, so March is 2, while days count from 1.
    EXPECT_EQ(dt.month, 2);
    EXPECT_EQ(dt.day, 5);

    // References by uid; an empty text clears.
    Described dRef = describe(tRec, "t_ref");
    EXPECT_EQ(NUV_RUX_set_attr_value(&dRef.od, &dRef.ad, uid(tRefItem).c_str(), NULL), 0);
    tag_t tGot = NULLTAG;
    RUX_ask_attr_tag(tRec, dRef.ad.tAttrID, &tGot, &lNull, &lEmpty);
    EXPECT_EQ(tGot, tRefItem);

    // A reference text that names no object is refused and the reference stays.
    for (const char *pszBad : {"not-a-uid", "AAAAAAAAAAAAAB"}) {
        FAULT_clear_errors();
        EXPECT_NE(NUV_RUX_set_attr_value(&dRef.od, &dRef.ad, pszBad, NULL), 0) << pszBad;
        RUX_ask_attr_tag(tRec, dRef.ad.tAttrID, &tGot, &lNull, &lEmpty);
        EXPECT_EQ(tGot, tRefItem) << pszBad;
        // A write that fails halfway must not leave the instance loaded, or a later write would
        // find it held and leave its own change unsaved.
        logical lLoaded = true;
        RUX_is_loaded(tRec, &lLoaded);
        EXPECT_FALSE(lLoaded);
    }
    EXPECT_EQ(NUV_RUX_set_attr_value(&dRef.od, &dRef.ad, "", NULL), 0);
    RUX_ask_attr_tag(tRec, dRef.ad.tAttrID, &tGot, &lNull, &lEmpty);
    EXPECT_EQ(tGot, NULLTAG);

    // A null text sets the empty value of the type, never skips.
    Described dInt = describe(tRec, "t_int");
    EXPECT_EQ(NUV_RUX_set_attr_value(&dInt.od, &dInt.ad, NULL, NULL), 0);
    EXPECT_EQ(read_int(tRec, "t_int"), 0);
    Described dDate = describe(tRec, "t_date");
    EXPECT_EQ(NUV_RUX_set_attr_value(&dDate.od, &dDate.ad, "", NULL), 0);
    RUX_ask_attr_date(tRec, dDate.ad.tAttrID, &dt, &lNull, &lEmpty);
    // No real day has the number 0, so a date with day 0 is the empty one.
    EXPECT_EQ(dt.day, 0);
    // A date text that does not convert writes nothing.
    EXPECT_NE(NUV_RUX_set_attr_value(&dDate.od, &dDate.ad, "not a date", "%Y-%m-%d"), 0);
}

TEST_F(LibStore, LogicalTextsAndTheCallersBuffer)
{
    const tag_t tRec = make("LibTestRecord", {{"object_name", "LS logical"}});
    Described d = describe(tRec, "t_logical");
    // the words of a logical's display text in any case, and the empty text (false); any other
    // text is no logical: refused, the stored value left as it was
    struct Case {
        const char *pszText;
        bool bRefused;
        bool bValue;
    } cases[] = {{"TRUE", false, true},  {"true", false, true},  {"TrUe", false, true},  {"1", false, true},
                 {"yes", false, true},   {"Y", false, true},     {"0", false, false},    {"No", false, false},
                 {"n", false, false},    {"FALSE", false, false}, {"", false, false},    {"maybe", true, false},
                 {"on", true, false},    {" TRUE", true, false},  {"2", true, false},    {"yess", true, false}};
    for (const Case &c : cases) {
        // the value before differs from the one the text gives; a refused text leaves it true
        logical lPrior = c.bRefused ? true : !c.bValue;
        ASSERT_EQ(NUV_RUX_set_attr_logicals(&d.od, &d.ad, 1, &lPrior), 0);
        // The text is handed over in a writable copy, so any change made to the caller's buffer
        // would differ from the original below.
        char szText[16];
        snprintf(szText, sizeof(szText), "%s", c.pszText);
        // Reading takes just the attribute's descriptor and no object, so a text can be tried
        // before anything is written. It has to refuse the same texts as the setter in the next
        // check.
        EXPECT_EQ(NUV_RUX_read_value(&d.ad, szText, NULL) != 0, c.bRefused) << "[" << c.pszText << "]";
        EXPECT_EQ(NUV_RUX_set_attr_value(&d.od, &d.ad, szText, NULL), c.bRefused ? HDK_wrong_value_type : 0)
            << "[" << c.pszText << "]";
        FAULT_clear_errors();
        EXPECT_STREQ(szText, c.pszText); // the caller's text is not changed
        logical l = false, lNull = false, lEmpty = false;
        RUX_ask_attr_logical(tRec, d.ad.tAttrID, &l, &lNull, &lEmpty);
        // The stored logical is reduced to true or false before the comparison, so another
        // non-zero number would count as true.
        EXPECT_EQ(l ? true : false, c.bRefused ? true : c.bValue) << "[" << c.pszText << "]";
    }
}

// Each list block writes three values and then fewer to the same attribute. The length must fall
// with them: a setter that overwrote the first elements alone would leave the old tail, so the
// strings would stay at 3 instead of 2.
TEST_F(LibStore, ListsAreReplacedWholeByShorterLists)
{
    const tag_t tRec = make("LibTestRecord", {{"object_name", "LS lists"}});
    const tag_t tI1 = item("LS-L1"), tI2 = item("LS-L2"), tI3 = item("LS-L3");

    {
        Described d = describe(tRec, "t_strings");
        // A negative length marks a list of any size; a single attribute has the length 1.
        EXPECT_LT(d.ad.iLength, 0);
        char szA[] = "a", szB[] = "b", szC[] = "c";
        char *apsz3[] = {szA, szB, szC};
        EXPECT_EQ(NUV_RUX_set_attr_strings(&d.od, &d.ad, 3, apsz3), 0);
        EXPECT_EQ(list_length(tRec, "t_strings"), 3);
        // The order differs from the first list, so the values read back show a new list and not
        // the old one cut to two: c and a instead of a and b.
        char *apsz2[] = {szC, szA};
        EXPECT_EQ(NUV_RUX_set_attr_strings(&d.od, &d.ad, 2, apsz2), 0);
        EXPECT_EQ(list_length(tRec, "t_strings"), 2);
        int iCount = 0;
        char **ppsz = NULL;
        EXPECT_EQ(ENT_ask_value_strings(tRec, "t_strings", &iCount, &ppsz), 0);
        ASSERT_EQ(iCount, 2);
        EXPECT_STREQ(ppsz[0], "c");
        EXPECT_STREQ(ppsz[1], "a");
        for (int i = 0; i < iCount; i++) NUV_FREE(ppsz[i]);
        NUV_FREE(ppsz);
    }
    {
        Described d = describe(tRec, "t_ints");
        int ai[] = {1, 2, 3};
        EXPECT_EQ(NUV_RUX_set_attr_ints(&d.od, &d.ad, 3, ai), 0);
        EXPECT_EQ(NUV_RUX_set_attr_ints(&d.od, &d.ad, 1, ai), 0);
        EXPECT_EQ(list_length(tRec, "t_ints"), 1);
    }
    {
        Described d = describe(tRec, "t_doubles");
        double ad[] = {1.5, 2.5, 3.5};
        EXPECT_EQ(NUV_RUX_set_attr_doubles(&d.od, &d.ad, 3, ad), 0);
        EXPECT_EQ(NUV_RUX_set_attr_doubles(&d.od, &d.ad, 2, ad), 0);
        EXPECT_EQ(list_length(tRec, "t_doubles"), 2);
    }
    {
        Described d = describe(tRec, "t_logicals");
        logical al[] = {1, 0, 1};
        EXPECT_EQ(NUV_RUX_set_attr_logicals(&d.od, &d.ad, 3, al), 0);
        EXPECT_EQ(NUV_RUX_set_attr_logicals(&d.od, &d.ad, 2, al), 0);
        EXPECT_EQ(list_length(tRec, "t_logicals"), 2);
    }
    {
        Described d = describe(tRec, "t_dates");
        // The empty text in the middle is an element like the others. It is not skipped, so three
        // texts give a list of three dates.
        char sz1[] = "2024-01-01", sz2[] = "", sz3[] = "2025-12-31";
        char *apsz[] = {sz1, sz2, sz3};
        EXPECT_EQ(NUV_RUX_set_attr_dates_by_string(&d.od, &d.ad, 3, apsz, "%Y-%m-%d"), 0);
        EXPECT_EQ(list_length(tRec, "t_dates"), 3);
        EXPECT_EQ(NUV_RUX_set_attr_dates_by_string(&d.od, &d.ad, 1, apsz, "%Y-%m-%d"), 0);
        EXPECT_EQ(list_length(tRec, "t_dates"), 1);
    }
    {
        Described d = describe(tRec, "t_refs");
        // An empty reference list gives no tags and a count of 0.
        int iCount = 7;
        tag_t *ptTags = NULL;
        // Only the two outputs are judged here. Whatever the call puts on the error stack is
        // cleared after them.
        NUV_RUX_ask_attr_tags(&d.od, &d.ad, &iCount, &ptTags);
        EXPECT_EQ(iCount, 0);
        EXPECT_EQ(ptTags, nullptr);
        FAULT_clear_errors();

        tag_t at[] = {tI1, tI2, tI3};
        EXPECT_EQ(NUV_RUX_set_attr_tags(&d.od, &d.ad, 3, at), 0);
        // Starting at the second element stores tI2 and tI3. The first tag of the list thereby
        // changes from tI1 to tI2, which the read below can tell apart.
        EXPECT_EQ(NUV_RUX_set_attr_tags(&d.od, &d.ad, 2, at + 1), 0);
        EXPECT_EQ(list_length(tRec, "t_refs"), 2);
        EXPECT_EQ(NUV_RUX_ask_attr_tags(&d.od, &d.ad, &iCount, &ptTags), 0);
        ASSERT_EQ(iCount, 1); // a list reads its first tag
        EXPECT_EQ(ptTags[0], tI2);
        NUV_FREE(ptTags);
    }
    {
        Described d = describe(tRec, "t_ref");
        // A count of 7 beforehand shows that the call writes 0 when the reference is null.
        int iCount = 7;
        tag_t *ptTags = NULL;
        EXPECT_EQ(NUV_RUX_ask_attr_tags(&d.od, &d.ad, &iCount, &ptTags), 0);
        EXPECT_EQ(iCount, 0); // a null single reference
    }
}

// What a write does depends on how the instance is held. Loaded by the caller, it is changed in
// memory, and saving and releasing stay with the caller. New in this run, it is set and nothing
// else. Loaded under another class, it is first loaded again under the described one. The blocks
// share one record, and each relies on the value the earlier ones stored.
TEST_F(LibStore, LoadCheckStates)
{
    const tag_t tRec = make("LibTestRecord", {{"object_name", "LS states"}});

    // Held by the caller: the write stays unsaved in the caller's instance.
    {
        Described d = describe(tRec, "t_string");
        // With true the object is taken for writing. The call with false at the end of the block
        // releases it, and changes not saved by then are dropped.
        ASSERT_EQ(NUV_RUX_refresh(&d.od, true), 0);
        EXPECT_EQ(NUV_RUX_set_attr_value(&d.od, &d.ad, "pending", NULL), 0);
        logical lRequired = false;
        // The platform reports an unsaved change. Had the setter saved by itself, the answer would
        // be false.
        EXPECT_EQ(RUX_save_required(tRec, &lRequired), 0);
        EXPECT_TRUE(lRequired);
        EXPECT_FALSE(d.od.lLoadedHere);
        EXPECT_EQ(NUV_RUX_save(&d.od), 0);
        EXPECT_EQ(NUV_RUX_refresh(&d.od, false), 0);
        EXPECT_EQ(read_string(tRec, "t_string", "LibTestRecord"), "pending");
    }
    // A descriptor naming the class in other letters counts as the same class: no reload, so
    // the caller's pending change is neither saved early nor lost.
    {
        Described d = describe(tRec, "t_string", "libtestrecord");
        ASSERT_EQ(NUV_RUX_refresh(&d.od, true), 0);
        EXPECT_EQ(NUV_RUX_set_attr_value(&d.od, &d.ad, "first", NULL), 0);
        EXPECT_EQ(NUV_RUX_set_attr_value(&d.od, &d.ad, "second", NULL), 0);
        logical lRequired = false;
        RUX_save_required(tRec, &lRequired);
        EXPECT_TRUE(lRequired);
        EXPECT_EQ(NUV_RUX_refresh(&d.od, false), 0); // drops the changes
        // Neither of the two writes was saved before the release, so the store still has the text
        // of the block before.
        EXPECT_EQ(read_string(tRec, "t_string", "LibTestRecord"), "pending");
    }
    // A new instance of the run is written without load, save or unload.
    {
        NUV_RUX_object_data_t od;
        NUV_RUX_init_object_data(&od, "LibTestRecord", NULLTAG);
        ASSERT_EQ(NUV_RUX_create_object(&od), 0);
        // The flag is set by hand. It tells the setter that the instance belongs to this run, so
        // there is no stored object to load and no save to make for it.
        od.lNewObject = true;
        NUV_RUX_attr_data_t ad;
        NUV_RUX_init_attr_data(&ad);
        NUV_RUX_get_attr_data(&od, &ad, "t_int");
        EXPECT_EQ(NUV_RUX_set_attr_value(&od, &ad, "42", NULL), 0);
        int iState = 0;
        // The state is asked between the write and the save, so it shows what the write alone has
        // left.
        RUX_ask_instance_state(od.tObject, &iState);
        EXPECT_EQ(iState, 7005);
        EXPECT_EQ(NUV_RUX_save(&od), 0);
        EXPECT_EQ(read_int(od.tObject, "t_int"), 42);
        NUV_RUX_refresh(&od, false);
    }
    // Held as another class: reloaded as the described class, then written.
    {
        Described d = describe(tRec, "t_string");
        tag_t tRux = cls("WorkspaceObject");
        // The record is held under its parent class, which does not have t_string. The value can
        // be set once the object is loaded as LibTestRecord.
        ASSERT_EQ(RUX_load_instances(1, &tRec, tRux, RUX_modify_lock), 0);
        EXPECT_EQ(NUV_RUX_set_attr_value(&d.od, &d.ad, "reloaded", NULL), 0);
        tag_t tLoaded = NULLTAG;
        RUX_loaded_class_of_instance(tRec, &tLoaded);
        EXPECT_EQ(tLoaded, cls("LibTestRecord"));
        EXPECT_EQ(NUV_RUX_save(&d.od), 0);
        NUV_RUX_refresh(&d.od, false);
        EXPECT_EQ(read_string(tRec, "t_string", "LibTestRecord"), "reloaded");
    }
}

TEST_F(LibStore, DescriptorsAndUidLookup)
{
    const tag_t tItem = item("LS-D1");
    NUV_RUX_object_data_t od;
    // With an empty class name the class is taken from the object. The descriptor then holds an
    // allocated name, which is freed at the end of this part.
    EXPECT_EQ(NUV_RUX_init_object_data(&od, "", tItem), 0);
    ASSERT_NE(od.pszClassName, nullptr);
    EXPECT_STREQ(od.pszClassName, "Item");
    EXPECT_EQ(od.tClass, cls("Item"));

    // An id already in the descriptor wins over a name; without a name the platform's is copied.
    NUV_RUX_attr_data_t ad;
    NUV_RUX_init_attr_data(&ad);
    // -1 is the type before a lookup has filled the descriptor.
    EXPECT_EQ(ad.iType, -1);
    ad.tAttrID = attr("item_id", "Item");
    EXPECT_EQ(NUV_RUX_get_attr_data(&od, &ad, NULL), 0);
    ASSERT_NE(ad.pszAttrName, nullptr);
    EXPECT_STREQ(ad.pszAttrName, "item_id");
    EXPECT_EQ(ad.iType, RUX_string_type);
    EXPECT_EQ(ad.iMaxLength, 128);
    EXPECT_EQ(ad.iLength, 1);
    // No name was given, so the one in the descriptor is an allocated copy and has to be freed. A
    // name passed in by the caller, such as a literal, must not be.
    NUV_FREE(ad.pszAttrName);
    NUV_FREE(od.pszClassName);

    NUV_RUX_object_data_t odBad;
    EXPECT_NE(NUV_RUX_init_object_data(&odBad, "NoSuchClass", NULLTAG), 0);
    NUV_RUX_object_data_t odNone;
    // Neither a class nor an object is accepted, and the descriptor stays without a class. The
    // calls that need one then answer -1 instead of asking the platform.
    EXPECT_EQ(NUV_RUX_init_object_data(&odNone, "", NULLTAG), 0);
    EXPECT_EQ(NUV_RUX_create_object(&odNone), -1);
    NUV_RUX_init_attr_data(&ad);
    EXPECT_EQ(NUV_RUX_get_attr_data(&odNone, &ad, "item_id"), -1);

    tag_t tFound = NULLTAG;
    // A literal as a marker: a found object replaces it by an allocated name, and that one is
    // freed.
    char *pszClass = (char *)"untouched";
    EXPECT_EQ(NUV_RUX_get_object_from_puid(uid(tItem).c_str(), &tFound, &pszClass), 0);
    EXPECT_EQ(tFound, tItem);
    EXPECT_STREQ(pszClass, "Item");
    NUV_FREE(pszClass);

    pszClass = (char *)"untouched";
    // The two failures differ. A text that is no uid is an error, while a uid that no object has
    // gives 0 with a null tag. In both cases the class pointer is not written, so it must not be
    // freed afterwards.
    EXPECT_NE(NUV_RUX_get_object_from_puid("not a uid", &tFound, &pszClass), 0);
    EXPECT_EQ(tFound, NULLTAG);
    EXPECT_STREQ(pszClass, "untouched");
    EXPECT_EQ(NUV_RUX_get_object_from_puid("AAAAAAAAAAAAAB", &tFound, &pszClass), 0);
    EXPECT_EQ(tFound, NULLTAG);
    EXPECT_STREQ(pszClass, "untouched");
    FAULT_clear_errors();
}

// The application text depends on the class of the new instance, while the revision limit is 1 for
// all three. The defaults are set in memory and each instance is unloaded without a save, so this
// test adds nothing to the site.
TEST_F(LibStore, DefaultsOfNewObjects)
{
    struct Case {
        const char *pszClass;
        const char *pszApplication;
    } cases[] = {{"GenericForm", "Form"}, {"Dataset", "ApplicationEncapsulation"}, {"Folder", "Quenvale"}};
    for (const Case &c : cases) {
        NUV_RUX_object_data_t od;
        NUV_RUX_init_object_data(&od, c.pszClass, NULLTAG);
        ASSERT_EQ(NUV_RUX_create_object(&od), 0);
        EXPECT_EQ(NUV_RUX_set_known_default_attrs(&od), 0) << c.pszClass;
        EXPECT_EQ(read_string(od.tObject, "object_application", "WorkspaceObject"), c.pszApplication);
        int iLimit = 0;
        logical lNull = false, lEmpty = false;
        RUX_ask_attr_int(od.tObject, attr("revision_limit", "WorkspaceObject"), &iLimit, &lNull, &lEmpty);
        EXPECT_EQ(iLimit, 1);
        // form_file is an attribute of the class Form, so it is read for this case alone.
        if (strcmp(c.pszClass, "GenericForm") == 0) {
            EXPECT_EQ(read_string(od.tObject, "form_file", "Form"), "n/a");
        }
        RUX_unload_instances(1, &od.tObject);
    }
    // Not a workspace object: nothing is set.
    NUV_RUX_object_data_t od;
    NUV_RUX_init_object_data(&od, "Effectivity", NULLTAG);
    ASSERT_EQ(NUV_RUX_create_object(&od), 0);
    // The answer is 0 here too, so a caller need not ask first whether the class takes these
    // defaults.
    EXPECT_EQ(NUV_RUX_set_known_default_attrs(&od), 0);
    RUX_unload_instances(1, &od.tObject);
}

TEST_F(LibStore, RelationsAsInstancesFollowTheClassOfEachCall)
{
    const tag_t tP = item("LS-REL-P"), tS = item("LS-REL-S");
    tag_t tRelType = NULLTAG;
    {
        NUV_RSRCH_enq_data_t ed;
        NUV_RSRCH_enq_init_data(&ed, "RelationType");
        char szName[] = "ORDA_specification";
        char *pszName = szName;
        int iType = 0;
        tag_t tAttr = NULLTAG;
        NUV_RSRCH_enq_add_attr_string(&ed, "name", &pszName, &iType, &tAttr);
        NUV_RSRCH_enq_run(&ed);
        // The enquiry finds the relation type by its name. Should it find none, the tag stays null
        // and ptObjects is not read.
        if (ed.iObjectCount > 0) tRelType = ed.ptObjects[0];
        NUV_FREE(ed.ptObjects);
    }

    tag_t tRel = NULLTAG;
    // This call names no class, so the relation is made in the base class.
    ASSERT_EQ(NUV_RUX_create_lnk_relation(tP, tS, tRelType, &tRel), 0);
    tag_t tClass = NULLTAG;
    RUX_class_of_instance(tRel, &tClass);
    EXPECT_EQ(tClass, cls("OrdaRelation"));

    // A later call naming another relation class gets that class, with its attribute values.
    NUV_RUX_object_data_t od;
    NUV_RUX_init_object_data(&od, "LibTestRelation", NULLTAG);
    NUV_RUX_attr_data_t ad;
    NUV_RUX_init_attr_data(&ad);
    NUV_RUX_get_attr_data(&od, &ad, "note");
    char szNote[] = "made by the test";
    ad.pszDefValue = szNote;
    char szFormat[] = "%Y-%m-%d";
    // The value for note travels as the default text of its descriptor. The list holds pointers to
    // the descriptor and the format, so both must live until the relation is made.
    NUV_RUX_attr_list_t list = {&ad, 1, szFormat};
    tag_t tRel2 = NULLTAG;
    // The call comes right after one that made a relation of the base class, which would show a
    // class kept from the call before.
    ASSERT_EQ(NUV_RUX_create_lnk_relation_with_class(tP, tS, "LibTestRelation", tRelType, &od, &list, &tRel2), 0);
    RUX_class_of_instance(tRel2, &tClass);
    EXPECT_EQ(tClass, cls("LibTestRelation"));
    EXPECT_TRUE(od.lNewObject);
    // The caller's descriptor now describes the new relation and is marked as new, so it can be
    // used for further writes.
    EXPECT_EQ(od.tObject, tRel2);
    EXPECT_EQ(read_string(tRel2, "note", "LibTestRelation"), "made by the test");
    tag_t tGot = NULLTAG;
    logical lNull = false, lEmpty = false;
    // The two ends belong to the base class, so the attribute is looked up there although the
    // relation is a LibTestRelation.
    RUX_ask_attr_tag(tRel2, attr("primary_object", "OrdaRelation"), &tGot, &lNull, &lEmpty);
    EXPECT_EQ(tGot, tP);

    // A class that does not exist creates nothing.
    tag_t tRel3 = 5;
    // The descriptor and the list are null here, and the unknown class name makes the call fail.
    // The 5 in the result must give way to a null tag.
    EXPECT_NE(NUV_RUX_create_lnk_relation_with_class(tP, tS, "NoSuchRelation", tRelType, NULL, NULL, &tRel3), 0);
    EXPECT_EQ(tRel3, NULLTAG);
    FAULT_clear_errors();
}

TEST_F(LibStore, ReferenceReplacement)
{
    const tag_t tI1 = item("LS-RR1"), tI2 = item("LS-RR2"), tI3 = item("LS-RR3");
    const tag_t tRec = make("LibTestRecord", {{"object_name", "LS replace"}}, {{"t_ref", tI1}});
    Described d = describe(tRec, "t_refs");
    tag_t at[] = {tI1, tI2};
    ASSERT_EQ(NUV_RUX_set_attr_tags(&d.od, &d.ad, 2, at), 0);

    // The replacement changes the loaded instance and leaves the storing to the caller, so the
    // record is taken for writing first and saved after the last replacement.
    ASSERT_EQ(NUV_RUX_refresh(&d.od, true), 0);
    // The arguments are the old object, the new one, the holder and the attribute. -1 means the
    // attribute is no reference; -2 means the old object is not in it: t_ref holds tI1, not tI2,
    // and t_refs holds tI1 and tI2, not tI3.
    EXPECT_EQ(NUV_RUX_replace_referenced_object(tI1, tI3, tRec, "t_string"), -1);
    EXPECT_EQ(NUV_RUX_replace_referenced_object(tI2, tI3, tRec, "t_ref"), -2);
    EXPECT_EQ(NUV_RUX_replace_referenced_object(tI3, tI1, tRec, "t_refs"), -2);
    EXPECT_EQ(NUV_RUX_replace_referenced_object(tI1, tI3, tRec, "t_ref"), 0);
    EXPECT_EQ(NUV_RUX_replace_referenced_object(tI2, tI3, tRec, "t_refs"), 0);
    EXPECT_EQ(NUV_RUX_save(&d.od), 0);
    NUV_RUX_refresh(&d.od, false);

    tag_t tGot = NULLTAG;
    logical lNull = false, lEmpty = false;
    RUX_ask_attr_tag(tRec, attr("t_ref", "LibTestRecord"), &tGot, &lNull, &lEmpty);
    EXPECT_EQ(tGot, tI3);
    int iIndex = -1;
    RUX_ask_index_of_tag(tRec, d.ad.tAttrID, tI3, &iIndex);
    // The new object takes the place of the old one: tI2 stood at index 1, counted from 0, and tI3
    // is found there instead of at a new index 2.
    EXPECT_EQ(iIndex, 1);
    FAULT_clear_errors();
}

// ---- property value record ---------------------------------------------------------------------

TEST_F(LibStore, CopyAttrWithFixedTextsAndEmptyValues)
{
    const tag_t tSrc = make("LibTestRecord", {{"object_name", "LS src"}, {"t_string", "from source"}});
    const tag_t tDst = make("LibTestRecord", {{"object_name", "LS dst"}, {"t_string", "keep"}});

    NUV_RUX_prop_values_t av;
    EXPECT_EQ(NUV_RUX_init_prop_values_data(&av), 0);
    EXPECT_EQ(av.propType, 0);
    EXPECT_EQ(av.iNumElements, 0);
    EXPECT_EQ(av.dtDateValue.day, 0);

    NUV_RUX_object_data_t odDst;
    NUV_RUX_init_object_data(&odDst, "LibTestRecord", tDst);
    // The copies write into the target held here, so one load serves all five cases and one save
    // stores them.
    ASSERT_EQ(NUV_RUX_refresh(&odDst, true), 0);

    // A source in single or double quotes is a fixed text, any other is the name of a property.
    // Blanks at both ends of a fixed text are dropped, so "'  Released '" is stored as Released.
    struct Case {
        const char *pszSource;
        const char *pszTarget;
        int iResult;
    } cases[] = {
        {"t_string", "t_string", 0},         // property to property
        {"'  Released '", "object_desc", 0}, // fixed text
        {"\"12abc\"", "t_int", 0},           // fixed text to an integer: 12
        {"'256'", "t_logical", 0},           // any non-zero number is true
        {"'2024-01-01'", "t_date", -1},      // a fixed text does not clear a date
    };
    for (const Case &c : cases)
        EXPECT_EQ(NUV_RUX_copy_attr(tSrc, c.pszSource, tDst, c.pszTarget, 0, false, 1), c.iResult)
            << c.pszSource << " -> " << c.pszTarget;
    ASSERT_EQ(NUV_RUX_save(&odDst), 0);
    NUV_RUX_refresh(&odDst, false);

    EXPECT_EQ(read_string(tDst, "t_string", "LibTestRecord"), "from source");
    EXPECT_EQ(read_string(tDst, "object_desc", "WorkspaceObject"), "Released");
    EXPECT_EQ(read_int(tDst, "t_int"), 12);
    logical l = false, lNull = false, lEmpty = false;
    RUX_ask_attr_logical(tDst, attr("t_logical", "LibTestRecord"), &l, &lNull, &lEmpty);
    // The low byte of 256 is 0, so a number cut to one byte would have become false.
    EXPECT_TRUE(l);

    // An empty source clears the target only when asked to; the null target writes nothing.
    const tag_t tEmpty = make("LibTestRecord", {{"object_name", "LS empty"}});
    ASSERT_EQ(NUV_RUX_refresh(&odDst, true), 0);
    // The last argument lets an empty value clear the target. With 0 the old text stays; the same
    // copy with 1 further down empties it.
    EXPECT_EQ(NUV_RUX_copy_attr(tEmpty, "t_string", tDst, "t_string", 0, false, 0), 0);
    EXPECT_EQ(NUV_RUX_copy_attr(tSrc, "t_string", NULLTAG, "t_string", 0, false, 1), 0);
    NUV_RUX_save(&odDst);
    NUV_RUX_refresh(&odDst, false);
    EXPECT_EQ(read_string(tDst, "t_string", "LibTestRecord"), "from source");
    ASSERT_EQ(NUV_RUX_refresh(&odDst, true), 0);
    EXPECT_EQ(NUV_RUX_copy_attr(tEmpty, "t_string", tDst, "t_string", 0, false, 1), 0);
    NUV_RUX_save(&odDst);
    NUV_RUX_refresh(&odDst, false);
    EXPECT_EQ(read_string(tDst, "t_string", "LibTestRecord"), "");

    // Copy with the source cleared afterwards.
    ASSERT_EQ(NUV_RUX_refresh(&odDst, true), 0);
    // The fifth argument asks for the clearing of the source. The test does not load tSrc, so the
    // clearing has to store itself, while the target waits for the save below.
    EXPECT_EQ(NUV_RUX_copy_attr(tSrc, "t_string", tDst, "t_string", 1, false, 1), 0);
    NUV_RUX_save(&odDst);
    NUV_RUX_refresh(&odDst, false);
    EXPECT_EQ(read_string(tDst, "t_string", "LibTestRecord"), "from source");
    EXPECT_EQ(read_string(tSrc, "t_string", "LibTestRecord"), "");
    FAULT_clear_errors();
}

TEST_F(LibStore, SystemAttributesGoThroughTheirOwnSetters)
{
    const tag_t tRec = make("LibTestRecord", {{"object_name", "LS special"}});
    NUV_RUX_object_data_t od;
    NUV_RUX_init_object_data(&od, "LibTestRecord", tRec);
    ASSERT_EQ(NUV_RUX_refresh(&od, true), 0);
    tag_t tOwner = NULLTAG, tGroup = NULLTAG;
    // The owner before any write, to compare with at the end.
    ASSERT_EQ(RUX_ask_owner(tRec, &tOwner, &tGroup), 0);

    // A null owner and a date of day 0 write nothing, and go no further.
    NUV_RUX_prop_values_t av;
    NUV_RUX_init_prop_values_data(&av);
    EXPECT_EQ(NUV_RUX_set_property_value(tRec, "owning_user", &av), 0);
    // The call may leave the property's type in the record even when it writes no value. It is
    // freed here, because the next init would lose the pointer.
    NUV_FREE(av.pszPropType);
    NUV_RUX_init_prop_values_data(&av);
    EXPECT_EQ(NUV_RUX_set_property_value(tRec, "creation_date", &av), 0);
    NUV_FREE(av.pszPropType);

    NUV_RUX_init_prop_values_data(&av);
    av.dtDateValue.year = 2001;
    // Months count from 0, so 6 is July.
    av.dtDateValue.month = 6;
    av.dtDateValue.day = 15;
    EXPECT_EQ(NUV_RUX_set_property_value(tRec, "creation_date", &av), 0);
    NUV_FREE(av.pszPropType);
    // Names are compared exactly: another case is an ordinary attribute, which this class lacks.
    NUV_RUX_init_prop_values_data(&av);
    // The owner given is a real one, so nothing but the spelling of the name can make this call
    // fail.
    av.tTagValue = tOwner;
    EXPECT_NE(NUV_RUX_set_property_value(tRec, "Owning_user", &av), 0);
    NUV_FREE(av.pszPropType);
    ASSERT_EQ(NUV_RUX_save(&od), 0);
    NUV_RUX_refresh(&od, false);

    tag_t tOwnerAfter = NULLTAG;
    RUX_ask_owner(tRec, &tOwnerAfter, &tGroup);
    // Neither the null owner nor the misspelt name has touched the owner.
    EXPECT_EQ(tOwnerAfter, tOwner);
    date_t dt = RUX_null_date();
    logical lNull = false, lEmpty = false;
    RUX_ask_attr_date(tRec, attr("creation_date", "WorkspaceObject"), &dt, &lNull, &lEmpty);
    EXPECT_EQ(dt.year, 2001);
    EXPECT_EQ(dt.day, 15);
    FAULT_clear_errors();
}

TEST_F(LibStore, PropertyReadsClassifyEmptyValues)
{
    const tag_t tRec = make("LibTestRecord", {{"object_name", "LS read"}});
    // Integers and logicals have no empty state: 0 and false count as values, which is also why
    // t_int cannot be cleared below. An unset text, date or reference and a list without elements
    // count as empty.
    struct Case {
        const char *pszAttr;
        int iIsEmpty;
    } cases[] = {{"t_string", 1}, {"t_int", 0},  {"t_logical", 0},  {"t_date", 1},
                 {"t_ref", 1},    {"t_ints", 1}, {"object_name", 0}};
    for (const Case &c : cases) {
        NUV_RUX_prop_values_t av;
        NUV_RUX_init_prop_values_data(&av);
        EXPECT_EQ(NUV_RUX_get_property_value(tRec, c.pszAttr, &av), 0) << c.pszAttr;
        EXPECT_EQ(av.iIsEmpty, c.iIsEmpty) << c.pszAttr;
        // Which of these blocks is filled depends on the type that was read, so all three are
        // released after each read.
        NUV_FREE(av.pszStringValue);
        NUV_FREE(av.pszPropType);
        NUV_FREE(av.piIntValues);
    }
    EXPECT_EQ(NUV_RUX_clear_property_value(tRec, "t_int"), -1); // not clearable
    FAULT_clear_errors();
}

// ---- property expansion, filters and conditions -------------------------------------------------

TEST_F(LibStore, ExpandPropertyStrings)
{
    const tag_t tItem = item("LS-X1000", "LS expanded");
    const tag_t tRev = rev(tItem, "A");
    NUV_GET_object_data_t rec;
    NUV_GET_initialise_object_data(&rec);
    rec.tItemTag = tItem;
    rec.tRevTag = tRev;

    // A name between two percent signs gives way to its value, so the first text becomes LS-X1000,
    // a hyphen, A and .pdf. Two signs with nothing or a blank between them leave one sign, an
    // unknown property leaves nothing, and a lone sign disappears.
    struct Case {
        const char *pszText;
        const char *pszOut;
    } cases[] = {
        {"%I.item_id%-%R.item_revision_id%.pdf", "LS-X1000-A.pdf"},
        {"%item_id%", "LS-X1000"},
        {"% item_id %", "LS-X1000"},
        {"I:%I:object_name%", "I:LS expanded"},
        {"Load 100%%", "Load 100%"},
        {"a%%b", "a%b"},
        {"A% %B", "A%B"},
        {"A%no_such_property%B", "AB"},
        {"%", ""},
        {"", ""},
        {"plain", "plain"},
    };
    for (const Case &c : cases) {
        char *pszOut = NULL;
        NUV_GET_expand_prop_string(&rec, c.pszText, &pszOut);
        EXPECT_STREQ(pszOut, c.pszOut) << c.pszText;
        NUV_FREE(pszOut);
    }
    char *pszOut = NULL;
    // A null text gives an allocated empty one and not a null pointer, so the caller can use and
    // free the result without a check.
    NUV_GET_expand_prop_string(&rec, NULL, &pszOut);
    EXPECT_STREQ(pszOut, "");
    NUV_FREE(pszOut);
    FAULT_clear_errors();
}

TEST_F(LibStore, ClassDescentChecks)
{
    const tag_t tItem = item("LS-C1");
    const tag_t tRev = rev(tItem, "A");
    char szItem[] = "Item", szDataset[] = "Dataset", szNone[] = "NoSuchClass", szRev[] = "ItemRevision";

    EXPECT_TRUE(NUV_CHECK_is_descended_from(tRev, "ItemRevision"));
    // The answer and the global belong together. False with 0 is a real no; false with another
    // code means the question could not be answered, as with the unknown class below.
    EXPECT_EQ(retcode, 0);
    EXPECT_TRUE(NUV_RUX_is_descended_from(tRev, "WorkspaceObject"));
    EXPECT_FALSE(NUV_CHECK_is_descended_from(tRev, "Item"));
    EXPECT_EQ(retcode, 0);
    EXPECT_FALSE(NUV_CHECK_is_descended_from(tRev, "NoSuchClass"));
    EXPECT_NE(retcode, 0);

    // The classes are tried in order, and an unknown one ends the walk. With Item first the answer
    // is true before the bad name is reached; with the bad name first it is false with a code,
    // although Item would have matched.
    char *apszItemDs[] = {szItem, szDataset}, *apszDsItem[] = {szDataset, szItem};
    char *apszNoneItem[] = {szNone, szItem}, *apszItemNone[] = {szItem, szNone};
    EXPECT_TRUE(NUV_CHECK_is_descended_from_class_list("Item", 2, apszItemDs));
    EXPECT_TRUE(NUV_CHECK_is_descended_from_class_list("Item", 2, apszDsItem));
    EXPECT_FALSE(NUV_CHECK_is_descended_from_class_list("Item", 2, apszNoneItem));
    EXPECT_NE(retcode, 0);
    EXPECT_TRUE(NUV_CHECK_is_descended_from_class_list("Item", 2, apszItemNone));
    // With an empty list no class is asked about, so the marker stays in the global.
    retcode = 55;
    EXPECT_FALSE(NUV_CHECK_is_descended_from_class_list("Item", 0, apszItemDs));
    EXPECT_EQ(retcode, 55);
    char *apszRev[] = {szRev};
    EXPECT_TRUE(NUV_CHECK_is_descended_from_list(tRev, 1, apszRev));
    EXPECT_FALSE(NUV_CHECK_is_descended_from_list(tItem, 1, apszRev));

    // Class clauses of the filter language.
    EXPECT_EQ(NUV_CHECK_class_type_clause("(WorkspaceObject...)", "Folder", "Folder"), 1);
    // The three dots take in the classes below the named one: a Folder is a WorkspaceObject, but
    // an Item does not descend from ItemRevision. An unknown class just does not match.
    EXPECT_EQ(NUV_CHECK_class_type_clause("(ItemRevision...)", "Item", "Item"), 0);
    EXPECT_EQ(NUV_CHECK_class_type_clause("(NoSuchClass...)", "Item", "Item"), 0);
    FAULT_clear_errors();
}

TEST_F(LibStore, PropertyConditions)
{
    const tag_t tItem = make("Item", {{"item_id", "LS-Q1"}, {"object_name", "A"}, {"object_type", "Item"}});
    const tag_t tRev =
        make("ItemRevision", {{"item_revision_id", "A"}, {"object_name", "Bolt"}}, {{"items_tag", tItem}});
    NUV_GET_object_data_t rec;
    NUV_GET_initialise_object_data(&rec);
    rec.tItemTag = tItem;
    rec.tRevTag = tRev;

    // A name without a prefix is asked of the item here, and R. or REV. turns to the revision.
    // Only doubled operators join conditions: in "object_name=A&R.object_name=Nut" all that
    // follows the first = is the value, and the item's name A is not equal to it.
    struct Case {
        const char *pszText;
        // 1 is true, 0 false, and -1 means that no line could be checked. A line without an
        // operator does not decide the whole: "just words" alone gives -1, but joined with a true
        // condition the answer is 1.
        int iAnswer;
    } cases[] = {
        {"object_name=A", 1},
        {"object_name=B", 0},
        {"object_name!=B", 1},
        {"object_name=A,B,NULL", 1},
        {"R.object_name = Bolt", 1},
        {"REV.object_name=Bolt", 1},
        {"R.object_desc=NULL", 1},
        {"R.object_desc!=NULL", 0},
        {"R.object_desc=\"\"", 1},
        {"object_name=A&&R.object_name=Bolt", 1},
        {"object_name=A&R.object_name=Nut", 0},
        {"object_name=X||R.object_name=Bolt", 1},
        {"object_name=A||no_such_prop=1", 1}, // second line not checked
        {"object_name=A|object_name=B&R.object_name=Nut", 0},
        {"no_such_prop=1", 0},
        {"no_such_prop!=1", 0}, // a missing property is false under every operator
        {"just words", -1},
        {"just words&&object_name=A", 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NUV_CHECK_object_properties(&rec, NULL, c.pszText, NULL, 0), c.iAnswer) << c.pszText;
        FAULT_clear_errors();
    }
    // Without a record the optional object is checked; the prefix is ignored.
    tag_t tOpt = tRev;
    EXPECT_EQ(NUV_CHECK_object_properties(NULL, &tOpt, "X.object_name=Bolt", NULL, 0), 1);
    FAULT_clear_errors();
}

// ---- items made through create inputs: object data, dot properties, fixed-buffer wrappers ------

namespace items
{

// The second name narrows the lookup and may differ from the type's own class: ItemRevision is
// asked for under Revision, both master types under Form.
tag_t type_of(const char *pszName, const char *pszClass)
{
    tag_t t = NULLTAG;
    EXPECT_EQ(QVTYPE_find_type(pszName, pszClass, &t), 0) << pszName;
    return t;
}
// The text that makes a create input a sub-object of another (the toolkit's own helper: its
// ENT_tag_to_string does not take create inputs yet).
std::string ci_text(tag_t tCi)
{
    std::string s;
    EXPECT_TRUE(qv_ci_to_string(tCi, s));
    return s;
}
// The setter takes an array of texts. A single value is passed as an array of one, by the address
// of the pointer.
void set1(tag_t tCi, const char *pszProp, const char *pszValue)
{
    EXPECT_EQ(QVTYPE_set_create_display_value(tCi, pszProp, 1, &pszValue), 0) << pszProp;
}
// An item of type Item with its first revision and both master forms.
tag_t create_item(const char *pszId, const char *pszRevId, const char *pszName)
{
    // The first four tags are create inputs, not objects. The finished item is tObj, which is what
    // the caller gets.
    tag_t tItem = NULLTAG, tRev = NULLTAG, tIm = NULLTAG, tRm = NULLTAG, tObj = NULLTAG;
    EXPECT_EQ(QVTYPE_construct_create_input(type_of("Item", "Item"), &tItem), 0);
    EXPECT_EQ(QVTYPE_construct_create_input(type_of("ItemRevision", "Revision"), &tRev), 0);
    EXPECT_EQ(QVTYPE_construct_create_input(type_of("ItemMaster", "Form"), &tIm), 0);
    EXPECT_EQ(QVTYPE_construct_create_input(type_of("ItemRevisionMaster", "Form"), &tRm), 0);
    set1(tItem, "item_id", pszId);
    set1(tItem, "object_name", pszName);
    set1(tRev, "item_revision_id", pszRevId);
    set1(tRev, "object_name", pszName);
    // The inputs of the revision and of the forms are hung into their owners as text. This has to
    // be done before the creation, because the one create call receives the item's input alone and
    // reaches the others through these values.
    set1(tItem, "revision", ci_text(tRev).c_str());
    set1(tItem, "ORDA_master_form", ci_text(tIm).c_str());
    set1(tRev, "ORDA_master_form_rev", ci_text(tRm).c_str());
    EXPECT_EQ(QVTYPE_create_object(tItem, &tObj), 0);
    return tObj;
}
// The new revision is tied to its item by the uid, since a create input takes its values as text.
// The text is freed once it has been set. No master form is given for this revision.
tag_t create_revision(tag_t tItem, const char *pszRevId)
{
    tag_t tCi = NULLTAG, tRev = NULLTAG;
    char *pszUid = NULL;
    EXPECT_EQ(RUX_tag_to_string(tItem, &pszUid), 0);
    EXPECT_EQ(QVTYPE_construct_create_input(type_of("ItemRevision", "Revision"), &tCi), 0);
    set1(tCi, "items_tag", pszUid);
    set1(tCi, "item_revision_id", pszRevId);
    NUV_FREE(pszUid);
    EXPECT_EQ(QVTYPE_create_object(tCi, &tRev), 0);
    return tRev;
}
// The specification is copied into a writable buffer, as the call takes a plain char pointer; it
// has to fit 127 characters. A null value becomes "(null)", so that it differs from an empty one.
std::string dot(NUV_GET_object_data_t *pRec, const char *pszSpec, tag_t *ptObject = NULL)
{
    char szSpec[128];
    snprintf(szSpec, sizeof(szSpec), "%s", pszSpec);
    char *pszValue = NULL;
    int iIsDate = 0;
    NUV_GET_dot_property(pRec, ptObject, szSpec, &pszValue, &iIsDate);
    std::string s = pszValue != NULL ? pszValue : "(null)";
    NUV_FREE(pszValue);
    return s;
}
std::string objprop(tag_t tObject, const char *pszProperty)
{
    char *pszValue = NULL;
    NUV_GET_object_property(tObject, NULLTAG, pszProperty, &pszValue);
    // The distinction matters to the tests: a property without a value gives an empty text, an
    // unknown one a null pointer.
    std::string s = pszValue != NULL ? pszValue : "(null)";
    NUV_FREE(pszValue);
    return s;
}

} // namespace items

TEST_F(LibStore, ObjectDataAndDotProperties)
{
    const tag_t tItem = items::create_item("LS-OD1", "A", "LS object data");
    tag_t tRevA = NULLTAG;
    ASSERT_EQ(PART_ask_latest_rev(tItem, &tRevA), 0);
    // A was the latest revision when it was fetched above. With B added it is an older one, so
    // is_latest must answer N for it.
    const tag_t tRevB = items::create_revision(tItem, "B");

    NUV_GET_object_data_t rec;
    NUV_GET_initialise_object_data(&rec);
    // Starting from a revision, the item and both master forms are found from it, and the ids are
    // copied into the record.
    EXPECT_EQ(NUV_GET_object_data(tRevA, NULL, &rec), 0);
    EXPECT_EQ(rec.tRevTag, tRevA);
    EXPECT_EQ(rec.tItemTag, tItem);
    EXPECT_NE(rec.tItemMasterTag, NULLTAG);
    EXPECT_NE(rec.tRevMasterTag, NULLTAG);
    EXPECT_EQ(rec.tBvTag, NULLTAG);
    EXPECT_STREQ(rec.szItemID, "LS-OD1");
    EXPECT_STREQ(rec.szRevID, "A");
    EXPECT_STREQ(rec.szItemType, "Item");

    // Dot properties and pseudo properties against the record.
    EXPECT_EQ(items::dot(&rec, "R.is_latest"), "N");
    // A pseudo property answers behind the prefix it belongs to: is_latest behind R, latest_rev
    // behind I. Without that prefix, or behind another, the value is an empty text and not a null
    // one.
    EXPECT_EQ(items::dot(&rec, "is_latest"), "");
    EXPECT_EQ(items::dot(&rec, "I.is_latest"), "");
    EXPECT_EQ(items::dot(&rec, "RM.is_latest"), "");
    EXPECT_EQ(items::dot(&rec, "I.latest_rev"), "B");
    EXPECT_EQ(items::dot(&rec, "latest_rev"), "");
    EXPECT_EQ(items::dot(&rec, "I.type"), "Item");
    EXPECT_EQ(items::dot(&rec, "R.class"), "ItemRevision");
    EXPECT_EQ(items::dot(&rec, "I.tag"), uid(tItem));
    // A colon after the prefix works like the dot.
    EXPECT_EQ(items::dot(&rec, "I:item_id"), "LS-OD1");
    EXPECT_EQ(items::dot(&rec, "R.item_revision_id"), "A");
    EXPECT_EQ(items::dot(&rec, "object_name"), "LS object data");

    NUV_GET_object_data_t recItem;
    NUV_GET_initialise_object_data(&recItem);
    EXPECT_EQ(NUV_GET_object_data(tItem, NULL, &recItem), 0);
    EXPECT_EQ(recItem.tRevTag, tRevB); // the latest revision
    EXPECT_STREQ(recItem.szRevID, "B");
    EXPECT_EQ(items::dot(&recItem, "R.is_latest"), "Y");

    // A record without a revision has no latest revision to compare with.
    NUV_GET_object_data_t recNoRev;
    NUV_GET_initialise_object_data(&recNoRev);
    recNoRev.tItemTag = tItem;
    EXPECT_EQ(items::dot(&recNoRev, "R.is_latest"), "");

    // Completing a record that holds only an item.
    NUV_GET_object_data_t recPart;
    NUV_GET_initialise_object_data(&recPart);
    recPart.tItemTag = tItem;
    // With a null object the record's own tags are the starting point, so the item set above
    // brings in its latest revision, the form and the ids.
    NUV_GET_object_data(NULLTAG, NULL, &recPart);
    EXPECT_EQ(recPart.tRevTag, tRevB);
    EXPECT_NE(recPart.tItemMasterTag, NULLTAG);
    EXPECT_STREQ(recPart.szItemID, "LS-OD1");

    // Not an item, revision or BOM view: -1 with the record cleared.
    const tag_t tDs = dataset("LS od ds", "Text");
    EXPECT_EQ(NUV_GET_object_data(tDs, NULL, &recPart), -1);
    // The record held an item before this call, so the null tag shows that old content does not
    // outlive a refusal.
    EXPECT_EQ(recPart.tItemTag, NULLTAG);
    FAULT_clear_errors();
}

TEST_F(LibStore, ObjectPropertiesByShortNames)
{
    const tag_t tItem = items::create_item("LS-OP1", "A", "LS op name");
    tag_t tRev = NULLTAG;
    ASSERT_EQ(PART_ask_latest_rev(tItem, &tRev), 0);
    tag_t tIm = NULLTAG;
    NUV_GET_master_form(tItem, &tIm);
    ASSERT_NE(tIm, NULLTAG);
    // The value is put into the item's master form. Reading it back through the item and through
    // the revision shows that both lead to the same form.
    ASSERT_EQ(ENT_set_value_string(tIm, "user_data_1", "steel"), 0);
    ASSERT_EQ(ENT_save(tIm), 0);
    tag_t tNone = NULLTAG;
    // A dataset has no master form, and the tag stays null.
    NUV_GET_master_form(dataset("LS op ds", "Text"), &tNone);
    EXPECT_EQ(tNone, NULLTAG);

    // The owner of the new item is the user of the session, whose name is not fixed here, so the
    // expected text is asked for.
    char *pszUser = NULL;
    tag_t tUser = NULLTAG;
    ASSERT_EQ(RUX_get_user(&pszUser, &tUser), 0);
    const std::string strUser = pszUser != NULL ? pszUser : "";
    NUV_FREE(pszUser);

    // Short names reach beyond the object: ID on a revision gives the id of its item, and Rev on
    // an item gives its revision. The prefix IM. leads to the item's master form in exactly this
    // spelling; Im., an unknown prefix and an IM. with no name after it give null.
    struct Case {
        tag_t tObject;
        const char *pszProperty;
        std::string strValue;
    } cases[] = {
        {tItem, "Name", "LS op name"},
        {tRev, "ID", "LS-OP1"},
        {tItem, "Rev", "A"},
        {tItem, "Desc", ""},
        {tItem, "Owner", strUser},
        {tRev, "IM.user_data_1", "steel"},
        {tItem, "IM.user_data_1", "steel"},
        {tItem, "Im.user_data_1", "(null)"},
        {tItem, "X.material", "(null)"},
        {tItem, "IM.", "(null)"},
        {tItem, "item_id", "LS-OP1"},
        {tItem, "no_such_property", "(null)"},
    };
    for (const Case &c : cases) EXPECT_EQ(items::objprop(c.tObject, c.pszProperty), c.strValue) << c.pszProperty;
    FAULT_clear_errors();
}

TEST_F(LibStore, FixedBufferWrappersCopyAndTrace)
{
    const tag_t tItem = items::create_item("LS-FB1", "A", "LS wrapped");
    tag_t tRev = NULLTAG;
    ASSERT_EQ(PART_ask_latest_rev(tItem, &tRev), 0);

    // The calls run inside the capture, which returns what they traced as one text. The values are
    // checked within it and the trace after it.
    const std::string strTrace = qvtest::trace_of(&debug_trace_on, [&] {
        // One buffer serves all the calls and each overwrites the last text, so a check has to
        // follow its call directly.
        char szBuf[NUV_NAME_BUF_SIZE] = "";
        EXPECT_EQ(PART_ask_id(tItem, szBuf), 0);
        EXPECT_STREQ(szBuf, "LS-FB1");
        EXPECT_EQ(NUV_PART_ask_rev_id(tRev, szBuf), 0);
        EXPECT_STREQ(szBuf, "A");
        EXPECT_EQ(DSK_ask_name(tItem, szBuf), 0);
        EXPECT_STREQ(szBuf, "LS wrapped");
        EXPECT_EQ(NUV_DSK_ask_object_type(tItem, szBuf), 0);
        EXPECT_STREQ(szBuf, "Item");
        // A failed call leaves the buffer as it was.
        snprintf(szBuf, sizeof(szBuf), "kept");
        EXPECT_NE(PART_ask_id(NULLTAG, szBuf), 0);
        EXPECT_STREQ(szBuf, "kept");
    });
    // The label carries the name of the platform call, not that of the wrapper:
    // NUV_PART_ask_rev_id is traced as PART_ask_rev_id2. The line breaks on both sides make sure
    // it is a line of its own.
    EXPECT_NE(strTrace.find("\n    (NUV: PART_ask_rev_id2)\n"), std::string::npos);
    // Searching backwards from position 0 can match at the very start alone, so this has to be the
    // first line of the trace.
    EXPECT_EQ(strTrace.rfind("    (NUV: PART_ask_id)\n", 0), 0u); // depth 0: two blanks, then the label
    EXPECT_NE(strTrace.find("  (NUV: DSK_ask_object_type2)"), std::string::npos);
    FAULT_clear_errors();
}

TEST_F(LibStore, GeneralObjectDataAndValueLists)
{
    const tag_t tItem = items::create_item("LS-GD1", "A", "LS general");
    tag_t tRev = NULLTAG;
    ASSERT_EQ(PART_ask_latest_rev(tItem, &tRev), 0);

    NUV_GET_gen_object_data_t gd;
    // The init must come before the first fill: a fill frees the object string it finds in the
    // record, and an unset pointer would be taken for one.
    NUV_GET_init_gen_object_data(&gd);
    EXPECT_EQ(NUV_GET_general_object_data(tRev, &gd), 0);
    EXPECT_EQ(gd.iIsDSK, 1);
    EXPECT_EQ(gd.iIsItem, 0);
    EXPECT_EQ(gd.iIsRev, 1);
    EXPECT_EQ(gd.tItem, tItem);
    EXPECT_STREQ(gd.szItemID, "LS-GD1");
    EXPECT_STREQ(gd.szRevID, "A");
    EXPECT_STREQ(gd.szClass, "ItemRevision");
    ASSERT_NE(gd.pszObjectString, nullptr);
    EXPECT_STREQ(gd.pszObjectString, "LS-GD1/A");
    EXPECT_EQ(gd.adAccessData.iReadAccess, 1);
    EXPECT_EQ(gd.adAccessData.iWriteAccess, 1);
    EXPECT_STREQ(gd.adAccessData.szSiteName, "");

    // A second fill releases the first object string itself.
    EXPECT_EQ(NUV_GET_general_object_data(tItem, &gd), 0);
    EXPECT_EQ(gd.iIsItem, 1);
    EXPECT_EQ(gd.iIsRev, 0);
    // tItem is the item of a revision. For an item itself it is null, and the revision id of the
    // first fill must be gone.
    EXPECT_EQ(gd.tItem, NULLTAG);
    EXPECT_STREQ(gd.szRevID, "");
    NUV_FREE(gd.pszObjectString);

    NUV_RUX_object_data_t od;
    NUV_RUX_init_object_data(&od, "Effectivity", NULLTAG);
    ASSERT_EQ(NUV_RUX_create_object(&od), 0);
    ASSERT_EQ(NUV_RUX_save(&od), 0);
    NUV_GET_init_gen_object_data(&gd);
    EXPECT_EQ(NUV_GET_general_object_data(od.tObject, &gd), 0);
    // An Effectivity is no workspace object: the class is still found, but there is no name, and
    // the text stays empty instead of the call failing.
    EXPECT_EQ(gd.iIsDSK, 0);
    EXPECT_STREQ(gd.szClass, "Effectivity");
    EXPECT_STREQ(gd.szName, "");
    NUV_FREE(gd.pszObjectString);
    NUV_RUX_refresh(&od, false);

    NUV_GET_init_gen_object_data(&gd);
    // A null object is accepted and leaves a record with a null tag.
    EXPECT_EQ(NUV_GET_general_object_data(NULLTAG, &gd), 0);
    EXPECT_EQ(gd.tTag, NULLTAG);

    // Values of a property: strings as stored, others split from the display value.
    const tag_t tRec = make("LibTestRecord", {{"object_name", "LS value list"}});
    {
        Described d = describe(tRec, "t_strings");
        // The comma inside the first value must not split it: two strings go in and two come out.
        // The integers come from their display text, which is split into 1, 2 and 3.
        char szA[] = "a,b", szB[] = "c";
        char *apsz[] = {szA, szB};
        ASSERT_EQ(NUV_RUX_set_attr_strings(&d.od, &d.ad, 2, apsz), 0);
        Described di = describe(tRec, "t_ints");
        int ai[] = {1, 2, 3};
        ASSERT_EQ(NUV_RUX_set_attr_ints(&di.od, &di.ad, 3, ai), 0);
    }
    int iCount = 0;
    char **ppsz = NULL;
    EXPECT_EQ(NUV_GET_property_value_list(tRec, "t_strings", &iCount, &ppsz), 0);
    ASSERT_EQ(iCount, 2);
    EXPECT_STREQ(ppsz[0], "a,b");
    for (int i = 0; i < iCount; i++) NUV_FREE(ppsz[i]);
    NUV_FREE(ppsz);
    EXPECT_EQ(NUV_GET_property_value_list(tRec, "t_ints", &iCount, &ppsz), 0);
    ASSERT_EQ(iCount, 3);
    EXPECT_STREQ(ppsz[2], "3");
    for (int i = 0; i < iCount; i++) NUV_FREE(ppsz[i]);
    NUV_FREE(ppsz);
    FAULT_clear_errors();
}

TEST_F(LibStore, TypeAndClassFilters)
{
    const tag_t tItem = items::create_item("LS-TF1", "A", "LS filter");
    tag_t tRev = NULLTAG;
    ASSERT_EQ(PART_ask_latest_rev(tItem, &tRev), 0);
    const tag_t tFolder = make("Folder", {{"object_name", "LS folder"}, {"object_type", "Folder"}});

    // A bar separates alternatives, and an exclamation mark takes away from what stands before it:
    // "(WorkspaceObject...)!Folder" accepts the item and refuses the folder, although both descend
    // from that class. Parentheses without dots ask for the class itself, so "(Item)" refuses the
    // revision.
    struct Case {
        tag_t tObject;
        const char *pszFilter;
        int iAnswer;
    } cases[] = {
        {tRev, "Item|ItemRevision", 1},
        {tItem, "Item|ItemRevision", 1},
        {tFolder, "Item|ItemRevision", 0},
        {tFolder, "(WorkspaceObject...)!Folder", 0},
        {tItem, "(WorkspaceObject...)!Folder", 1},
        {tItem, "(Item)", 1},
        {tRev, "(Item)", 0},
        {tRev, "Item||*Rev*", 1}, // an empty OR clause matches nothing, the others are tried
        {tRev, "*", 1},
        {tItem, "", 0},
    };
    for (const Case &c : cases) {
        char szClass[NUV_GET_ID_SIZE] = "", szType[NUV_GET_ID_SIZE] = "";
        EXPECT_EQ(NUV_CHECK_type_and_class(c.tObject, c.pszFilter, szClass, szType), c.iAnswer) << c.pszFilter;
    }
    char szClass[NUV_GET_ID_SIZE] = "", szType[NUV_GET_ID_SIZE] = "";
    // The filter does not match, and still the class and the type of the object are delivered, so
    // a caller can name them in a message.
    NUV_CHECK_type_and_class(tRev, "X", szClass, szType);
    EXPECT_STREQ(szClass, "ItemRevision");
    EXPECT_STREQ(szType, "ItemRevision");

    char *psz1 = NULL, *psz2 = NULL;
    NUV_GET_object_class(tFolder, &psz1);
    NUV_GET_object_class(tFolder, &psz2);
    EXPECT_STREQ(psz1, "Folder");
    EXPECT_STREQ(psz2, "Folder");
    // Each call gives a block of its own. Were the second the same as the first, the two frees
    // below would release it twice.
    EXPECT_NE(psz1, psz2);
    NUV_FREE(psz1);
    NUV_FREE(psz2);
    FAULT_clear_errors();
}

} // namespace
