/*
 * test_status_engine.cpp
 *
 * The release engine on real objects of a fresh embedded site: the UPDATE STATUS words, the
 * release-date rule of revisions, the status details read from a line's columns, the release
 * relation list and its iterator, and the walk order with its cycle guard.
 */
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nuv_lib_relation_functions.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_status_functions.h"
#include "support/item_revs.h"
#include "support/site_fixture.h"
#include "support/site_session.h"
#include "support/trace_capture.h"
#include "support/upl_line.h"
#include "qv_internal.h"
#include "qv_items.h"
#include "qv_store.h"
#include "upload_items.h"

namespace
{

class StatusEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qvtest::upl_fresh_line();
        qvtest::upl_comma_separators();
        static char szDate[] = "%d-%b-%Y %H:%M";
        gpszDateInFormat = szDate;
        ASSERT_FALSE(qvtest::make_site().empty());
        ASSERT_EQ(qvtest::begin_session(), 0);
        NUV_STATUS_free_run_state();
        options("LAST", NULL, 1, 0, 0);
    }
    void TearDown() override
    {
        NUV_STATUS_free_run_state();
        gpszUpdateStatus = gpszUpdateStatusName = NULL;
        qvtest::end_session();
        NUV_UPL_FLD_reset_field_model();
    }

    /* The release options of a run (texts kept by the test). */
    static void options(const char *pszUpdate, const char *pszOldName, int iCreate, int iUseParent, int iKeepLast)
    {
        static std::string sUpdate, sOld;
        sUpdate = pszUpdate != NULL ? pszUpdate : "";
        sOld = pszOldName != NULL ? pszOldName : "";
        gpszUpdateStatus = pszUpdate != NULL ? (char *)sUpdate.c_str() : NULL;
        gpszUpdateStatusName = pszOldName != NULL ? (char *)sOld.c_str() : NULL;
        giCreateStatus = iCreate;
        giUseParentStatus = iUseParent;
        giUnreleaseKeepLast = iKeepLast;
        gpszItemReleaseRelations = NULL;
        gpszRevReleaseRelations = NULL;
        gpszReleaseObjectsFilter = NULL;
        static char szSpec[] = "ORDA_specification";
        gpszReleaseRelations = szSpec;
        NUV_STATUS_free_run_state();
    }

    static int header(const char *pszLine)
    {
        NUV_UPL_FLD_reset_field_model();
        snprintf(gszInputLine, NUV_UPL_INPUT_LINE_SIZE, "%s", pszLine);
        return process_header();
    }
    static void data(const std::vector<std::string> &values)
    {
        for (size_t i = 0; i < values.size(); i++)
            snprintf(gaszFields[i + 1], NUV_UPL_FIELD_VALUE_SIZE, "%s", values[i].c_str());
    }

    static tag_t make(const char *pszClass, const char *pszName)
    {
        tag_t t = NULLTAG;
        EXPECT_EQ(st_create(st_class_by_name(pszClass)->id, &t), 0);
        if (st_attr_of_class(st_class_by_name(pszClass)->id, "object_name") != NULL)
            EXPECT_EQ(st_set_string_by_name(t, "object_name", pszName), 0);
        else
            EXPECT_EQ(st_set_string_by_name(t, "name", pszName), 0);
        EXPECT_EQ(st_save(1, &t, false, true), 0);
        EXPECT_EQ(st_unlock(t), 0);
        return t;
    }
    /* An object holding statuses of these names, oldest first. */
    static tag_t released(const char *pszClass, const std::vector<const char *> &names)
    {
        const tag_t t = make(pszClass, "Target");
        std::vector<tag_t> statuses;
        for (const char *n : names) statuses.push_back(make("ReleaseStatus", n));
        EXPECT_EQ(st_lock(t, true, true), 0);
        EXPECT_EQ(it_set_tags(t, "release_status_list", statuses), 0);
        EXPECT_EQ(st_save(1, &t, false, true), 0);
        EXPECT_EQ(st_unlock(t), 0);
        return t;
    }
    static void add_content(tag_t tFolder, tag_t tContent)
    {
        std::vector<tag_t> v;
        it_get_tags(tFolder, "contents", v);
        v.push_back(tContent);
        EXPECT_EQ(st_lock(tFolder, true, true), 0);
        EXPECT_EQ(it_set_tags(tFolder, "contents", v), 0);
        EXPECT_EQ(st_save(1, &tFolder, false, true), 0);
        EXPECT_EQ(st_unlock(tFolder), 0);
    }
    static std::vector<tag_t> status_tags(tag_t t)
    {
        std::vector<tag_t> v;
        it_get_tags(t, "release_status_list", v);
        return v;
    }
    static std::string names(tag_t t)
    {
        std::string s;
        for (tag_t st : status_tags(t)) {
            std::string n;
            it_get_str(st, "name", n);
            s += (s.empty() ? "" : ",") + n;
        }
        return s;
    }
    static bool has_message(char **apsz, int n, const char *pszText)
    {
        for (int i = 0; i < n && i < NUV_UPL_MAX_LINE_MSGS; i++)
            if (strstr(apsz[i], pszText) != NULL) return true;
        return false;
    }
    static bool has_error(const char *p) { return has_message(gpaszErrorMessages, *gpiLineErrorCount, p); }
    static bool has_warning(const char *p) { return has_message(gpaszWarningMessages, *gpiLineWarningCount, p); }
    static NUV_date_rec_t today()
    {
        NUV_date_rec_t d;
        NUV_date_today(&d);
        return d;
    }
};

/* The seven words of UPDATE STATUS on an object released twice; other words change nothing. */
TEST_F(StatusEngine, UpdateStatusWords)
{
    const struct {
        const char *word, *old_name, *line_status, *after, *message, *problem;
    } cases[] = {
        {"OFF", NULL, "Obsolete", "Released,PreRelease", "", NULL},
        {"ADD", NULL, "Obsolete", "Released,PreRelease,Obsolete", "Obsolete", NULL},
        {"ADD", "PreRelease", "Obsolete", "Released,PreRelease,Obsolete", "Obsolete", NULL},
        {"ADD", "Released", "Obsolete", "Released,PreRelease", "", "W:The latest status is not 'Released'"},
        {"ADD UNIQUE", NULL, "Released", "Released,PreRelease", "", NULL},
        {"ADD UNIQUE", NULL, "Obsolete", "Released,PreRelease,Obsolete", "Obsolete", NULL},
        {"REPLACE ALL", NULL, "Obsolete", "Obsolete", "Obsolete", NULL},
        {"LAST", NULL, "Obsolete", "Released,Obsolete", "Obsolete", NULL},
        {"LAST", "PreRelease", "Obsolete", "Released,Obsolete", "PreRelease -> Obsolete", NULL},
        {"UNRELEASE", NULL, "", "", "UNRELEASED", "W:Turned off CREATE STATUS"},
        {"BY NAME", "Released", "Obsolete", "Obsolete,PreRelease", "Released -> Obsolete", NULL},
        {"BY NAME", "Rel*", "Obsolete", "Obsolete,Obsolete", "Rel* -> Obsolete", NULL},
        {"BY NAME", "Missing", "Obsolete", "Released,PreRelease", "", "W:No status named 'Missing'"},
        {"REMOVE", NULL, "Obsolete", "Released,PreRelease", "", "E:Unknown UPDATE STATUS option 'REMOVE'"},
        {"last", NULL, "Obsolete", "Released,PreRelease", "", "E:Unknown UPDATE STATUS option 'last'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.word) + " / " + (c.old_name ? c.old_name : "-") + " / " + c.line_status);
        *gpiLineErrorCount = *gpiLineWarningCount = 0;
        options(c.word, c.old_name, 1, 0, 0);
        const tag_t t = released("Form", {"Released", "PreRelease"});
        set_object_status(t, c.line_status, today());
        EXPECT_EQ(names(t), c.after);
        EXPECT_STREQ(gpszReleaseStatusMsg != NULL ? gpszReleaseStatusMsg : "", c.message);
        if (c.problem == NULL) {
            EXPECT_EQ(*gpiLineErrorCount, 0);
        } else if (c.problem[0] == 'W') {
            EXPECT_TRUE(has_warning(c.problem + 2));
        } else {
            EXPECT_TRUE(has_error(c.problem + 2));
        }
    }
}

/* Un-release deletes exactly the statuses it took off: the kept one stays, a shared one stays. */
TEST_F(StatusEngine, UnreleaseDeletesOnlyWhatItTookOff)
{
    options("UNRELEASE", NULL, 0, 0, 1);
    const tag_t t = released("Form", {"Old", "Shared", "Latest"});
    const std::vector<tag_t> before = status_tags(t);
    const tag_t other = make("Form", "Other");
    ASSERT_EQ(st_lock(other, true, true), 0);
    ASSERT_EQ(it_set_tags(other, "release_status_list", {before[1]}), 0);
    ASSERT_EQ(st_save(1, &other, false, true), 0);
    ASSERT_EQ(st_unlock(other), 0);

    set_object_status(t, "", today());
    EXPECT_EQ(names(t), "Latest");
    EXPECT_FALSE(st_tag_valid(before[0])) << "taken off and referenced by nobody: deleted";
    EXPECT_TRUE(st_tag_valid(before[1])) << "still listed by another object";
    EXPECT_TRUE(st_tag_valid(before[2])) << "kept";
    EXPECT_EQ(names(other), "Shared");
    EXPECT_EQ(*gpiLineErrorCount, 0);
}

/* An item line that un-releases the item un-releases its revisions too, unless the line names
 * its revision: all of them, or the latest with UPDATE LATEST REV; the Status column says which.
 * Each item has three released revisions, so that which of them lost their status tells the
 * cases apart. */
TEST_F(StatusEngine, ItemUnreleaseNotesWhichRevisions)
{
    const int iItems = giUnreleaseItems, iRevs = giUnreleaseRevs, iLatest = giUpdateLatestRev;
    giUnreleaseItems = giUnreleaseRevs = 1;
    const struct {
        const char *header;
        std::vector<std::string> values;
        int latest;
        const char *note;
        const char *rev_statuses; /* of revisions A;B;C afterwards */
    } cases[] = {
        {"!,ItemID,Status", {"UI-1", "UNRELEASE"}, 0, ", ALL Revs [UNRELEASE]", ";;;"},
        {"!,ItemID,Status", {"UI-2", "UNRELEASE"}, 1, ", LATEST Rev [UNRELEASE]", "Released;Released;;"},
        {"!,ItemID,RevID,Status", {"UI-3", "A", "UNRELEASE"}, 0, "", "Released;Released;Released;"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.values[0]);
        std::vector<tag_t> revs = {qvtest::make_rev(c.values[0].c_str())};
        for (const char *pszRevId : {"B", "C"}) {
            tag_t tRev = NULLTAG;
            ASSERT_EQ(PART_copy_rev(revs.back(), pszRevId, &tRev), 0);
            revs.push_back(tRev);
        }
        options("LAST", NULL, 1, 0, 0);
        for (tag_t tRev : revs) {
            ASSERT_EQ(set_object_status(tRev, "Released", today()), 0);
            ASSERT_EQ(names(tRev), "Released");
        }
        ASSERT_EQ(header(c.header), 0);
        data(c.values);
        NUV_UPL_clear_line();
        giUpdateLatestRev = c.latest;
        EXPECT_EQ(set_item_status(qvtest::item_of(revs[0]), 0), 0);
        EXPECT_STREQ(gpaszOutputValues[NUV_UPL_COL_STATUS], c.note);
        std::string sAfter;
        for (tag_t tRev : revs) sAfter += names(tRev) + ";";
        EXPECT_EQ(sAfter, c.rev_statuses);
        EXPECT_STREQ(gpszReleaseStatusMsg, "UNRELEASE");
    }
    giUnreleaseItems = iItems;
    giUnreleaseRevs = iRevs;
    giUpdateLatestRev = iLatest;
}

/* The check-in/out class gate: each class answers by its own update option and traces which one
 * it read, whole on its line. */
TEST_F(StatusEngine, CicoClassGateReadsTheOptionOfTheClass)
{
    int *const apiOptions[] = {&giUpdateDataset, &giUpdateForms, &giUpdateItems, &giUpdateRevs, &giUpdateBoms};
    int aiSaved[5];
    for (int i = 0; i < 5; i++) aiSaved[i] = *apiOptions[i];
    const struct {
        const char *cls;
        int *option;
        const char *checking, *on, *off;
    } cases[] = {
        {"Dataset", &giUpdateDataset, "Checking (Dataset) Update options...", "UPDATE DATASET = ON",
         "UPDATE DATASET = OFF"},
        {"Form", &giUpdateForms, "Checking (Form) Update options...", "UPDATE FORMS = ON", "UPDATE FORMS = OFF"},
        {"Item", &giUpdateItems, "Checking (Item) Update options...", "UPDATE ITEMS = ON", "UPDATE ITEMS = OFF"},
        {"ItemRevision", &giUpdateRevs, "Checking (ItemRevision) Update options...", "UPDATE REVS = ON",
         "UPDATE REVS = OFF"},
        {"PSBOMView", &giUpdateBoms, "Checking (BOMView) Update options...", "UPDATE BOMS = ON", "UPDATE BOMS = OFF"},
    };
    for (const auto &c : cases) {
        const tag_t t = make(c.cls, "Gate");
        for (int iOn : {1, 0}) {
            SCOPED_TRACE(std::string(c.cls) + (iOn ? " on" : " off"));
            /* every other option has the opposite value: only the class's own option may decide */
            for (int *pi : apiOptions) *pi = pi == c.option ? iOn : !iOn;
            int iAllow = -1;
            const std::string trace =
                qvtest::trace_of(&debug_trace_on, [&] { iAllow = NUV_UPL_CICO_ask_object_update_status(t, c.cls); });
            EXPECT_EQ(iAllow, iOn);
            /* the line after the checking line, without its indent */
            const size_t iAt = trace.find(std::string(" ") + c.checking + "\n");
            ASSERT_NE(iAt, std::string::npos) << trace;
            const size_t iNext = trace.find_first_not_of(' ', trace.find('\n', iAt) + 1);
            EXPECT_EQ(trace.substr(iNext, trace.find('\n', iNext) - iNext), iOn ? c.on : c.off);
        }
    }
    for (int i = 0; i < 5; i++) *apiOptions[i] = aiSaved[i];
}

/* Revisions of one item released one after another without a ReleaseDate get dates 60 seconds
 * apart; a revision of another item in between ends the rule. */
TEST_F(StatusEngine, ReleaseDateRuleOfRevisions)
{
    ASSERT_EQ(header("!,ItemID,RevID,Status"), 0);
    const tag_t i1 = make("Item", "I1"), i2 = make("Item", "I2");
    auto rev = [&](tag_t item) {
        const tag_t r = make("ItemRevision", "R");
        EXPECT_EQ(st_lock(r, true, true), 0);
        EXPECT_EQ(it_set_tag(r, "items_tag", item), 0);
        EXPECT_EQ(st_save(1, &r, false, true), 0);
        EXPECT_EQ(st_unlock(r), 0);
        return r;
    };
    const tag_t r1 = rev(i1), r2 = rev(i1), r3 = rev(i1), r4 = rev(i2), r5 = rev(i1);
    data({"I1", "A", "Released"});
    auto date_of = [](tag_t r) {
        st_value v;
        it_get_value(r, "date_released", v);
        return v.null || v.n.empty() ? (int64_t)0 : v.n[0];
    };
    auto seconds = [&](tag_t r) {
        const NUV_date_rec_t d = st_date_unpack(date_of(r));
        return NUV_date_to_seconds(&d);
    };
    for (tag_t r : {r1, r2, r3, r4, r5}) ASSERT_EQ(set_rev_status(r, 0), 0);
    NUV_date_rec_t today;
    NUV_date_today(&today);
    const uint32_t uNow = NUV_date_to_seconds(&today);
    /* Today's date when the clock has moved past the last one (a slow machine), else 60 seconds on:
       never the same date twice, never further than a minute. */
    for (auto pair : {std::make_pair(r1, r2), std::make_pair(r2, r3)}) {
        EXPECT_GT(seconds(pair.second), seconds(pair.first));
        EXPECT_LE(seconds(pair.second), seconds(pair.first) + 60);
    }
    EXPECT_LE(seconds(r4), uNow) << "another item: today's date";
    EXPECT_LE(seconds(r5), uNow) << "the rule for I1 ended with I2";

    /* A ReleaseDate column is taken as it is and does not move the last date. */
    ASSERT_EQ(header("!,ItemID,RevID,Status,ReleaseDate"), 0);
    data({"I1", "A", "Released", "01-Mar-2026 09:00"});
    const tag_t r6 = rev(i1);
    ASSERT_EQ(set_rev_status(r6, 0), 0);
    EXPECT_EQ(st_date_unpack(date_of(r6)).year, 2026);
    EXPECT_EQ(st_date_unpack(date_of(r6)).month, 2);
    data({"I1", "A", "Released", "not a date"});
    EXPECT_EQ(set_rev_status(rev(i1), 0), -1) << "a date that does not convert stops the release";
    EXPECT_TRUE(has_error("does not match the format"));
}

/* The status details read from the line's columns. */
TEST_F(StatusEngine, DetailsFromColumns)
{
    ASSERT_EQ(header("!,ItemID,Status,EffStartDate,EffEndDate,UnitStart,UnitEnd,EffID"), 0);
    const struct {
        std::vector<std::string> values;
        int start_set, end_set, unit_start, unit_end, range_text, refused;
        const char *start_text;
    } cases[] = {
        {{"I", "R", "01-Mar-2026 00:00", "", "", "", ""}, 1, 1, 0, 0, 0, 0, "01-Mar-2026 00:00"},
        {{"I", "R", "01-Mar-2026 00:00 to 05-Mar-2026 00:00", "", "", "", ""},
         1,
         1,
         0,
         0,
         1,
         0,
         "01-Mar-2026 00:00 to 05-Mar-2026 00:00"},
        {{"I", "R", "", "", "5-9", "", ""}, 0, 1, -1, 0, 1, 0, "5-9"},
        {{"I", "R", "", "", "1,3", "", ""}, 0, 1, -1, 0, 1, 0, "1,3"},
        {{"I", "R", "", "", "12abc", "20", ""}, 0, 1, 12, 20, 0, 0, NULL},
        {{"I", "R", "32-Foo-2026", "", "", "", ""}, 1, 1, 0, 0, 0, 1, "32-Foo-2026"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.values[2] + "|" + c.values[4]);
        data(c.values);
        NUV_STATUS_details_t d;
        get_status_details(NULLTAG, &d);
        EXPECT_EQ(d.EffStartDateSet, c.start_set);
        EXPECT_EQ(d.EffEndDateSet, c.end_set);
        EXPECT_EQ(d.UnitStartSet, 1);
        EXPECT_EQ(d.UnitStart, c.unit_start);
        EXPECT_EQ(d.UnitEnd, c.unit_end);
        EXPECT_EQ((int)d.lGotRangeText, c.range_text);
        EXPECT_EQ((int)d.lLineValueRefused, c.refused);
        EXPECT_STREQ(d.EffStartDateStr, c.start_text);
        EXPECT_EQ(d.NameSet, 1);
        EXPECT_EQ(d.ReleaseDateSet, 0);
        EXPECT_EQ(d.pszEffID, nullptr);
        if (c.range_text) {
            EXPECT_EQ(d.EffStartDate.day, 0) << "a range text is not read as a date";
        }
        NUV_STATUS_clear_details(&d);
    }
    /* Without effectivity columns: only the Status and ReleaseDate flags follow the header. */
    ASSERT_EQ(header("!,ItemID,ReleaseDate"), 0);
    data({"I", "01-Mar-2026 00:00"});
    NUV_STATUS_details_t d;
    get_status_details(NULLTAG, &d);
    EXPECT_EQ(d.NameSet, 0);
    EXPECT_EQ(d.ReleaseDateSet, 1);
    EXPECT_EQ(d.UnitStart, -1);
    EXPECT_EQ(d.EffStartDateSet + d.EffEndDateSet + d.UnitStartSet + d.EndItemSet, 0);
    EXPECT_EQ(d.euoEffUpdateOption, geuoEffUpdateOption);
    NUV_STATUS_clear_details(&d);
}

/* The stored RELEASE RELATIONS list: resolved with the short names, iterated to the end, then
 * again from the start; a new list restarts the iteration; no list yields nothing. */
TEST_F(StatusEngine, ReleaseRelationIterator)
{
    tag_t tFirstType = NULLTAG, tRefType = NULLTAG, t = NULLTAG;
    ASSERT_EQ(NUV_REL_find_relation_type("ORDA_specification", &tFirstType), 0);
    ASSERT_EQ(NUV_REL_find_relation_type("ORDA_reference", &tRefType), 0);
    EXPECT_EQ(NUV_STATUS_get_next_relation(&t), 0) << "no list stored";
    NUV_STATUS_revision_relations("ORDA_specification,NoSuchType,REF");
    for (int round = 0; round < 2; round++) {
        std::vector<tag_t> seen;
        while (NUV_STATUS_get_next_relation(&t)) seen.push_back(t);
        EXPECT_EQ(seen, (std::vector<tag_t>{tFirstType, NULLTAG, tRefType}));
    }
    ASSERT_EQ(NUV_STATUS_get_next_relation(&t), 1);
    ASSERT_EQ(NUV_STATUS_get_next_relation(&t), 1);
    NUV_STATUS_revision_relations("SPEC");
    EXPECT_EQ(NUV_STATUS_get_next_relation(&t), 1);
    EXPECT_EQ(t, tFirstType) << "a new list starts from its first element";
    EXPECT_EQ(NUV_STATUS_get_next_relation(&t), 0);
    EXPECT_STREQ(NUV_STATUS_revision_relations(""), "SPEC") << "an empty value keeps the stored list";
}

/* A folder walk: the folder, then its contents in order; a folder met again below itself is not
 * walked again (a row error), the rest of the walk goes on; statuses are handed down. */
TEST_F(StatusEngine, WalkOrderAndCycleGuard)
{
    const tag_t f1 = make("Folder", "F1"), f2 = make("Folder", "F2"), form = make("Form", "X");
    add_content(f1, f2);
    add_content(f1, form);
    add_content(f2, f1);
    options("LAST", NULL, 1, 0, 0);
    ASSERT_EQ(set_object_status(f1, "Released", today()), 0);
    ASSERT_EQ(names(f1), "Released");
    ASSERT_EQ(names(f2), "Released");
    ASSERT_EQ(names(form), "Released");
    EXPECT_LT(status_tags(f1)[0], status_tags(f2)[0]);
    EXPECT_LT(status_tags(f2)[0], status_tags(form)[0]) << "depth first: F2 before the form after it";
    EXPECT_TRUE(has_error("Release walk met 'F1' again below itself"));
    EXPECT_EQ(*gpiLineErrorCount, 1);

    /* USE PARENT STATUS: the contents share the folder's status object. */
    *gpiLineErrorCount = 0;
    const tag_t g = make("Folder", "G"), a = make("Form", "A"), b = make("Form", "B");
    add_content(g, a);
    add_content(g, b);
    options("LAST", NULL, 1, 1, 0);
    ASSERT_EQ(set_object_status(g, "Released", today()), 0);
    EXPECT_EQ(status_tags(a), status_tags(g));
    EXPECT_EQ(status_tags(b), status_tags(g));
    EXPECT_EQ(*gpiLineErrorCount, 0);
}

/* Renames of statuses: on one object, with and without an old name; on a revision and its
 * sibling revisions. */
TEST_F(StatusEngine, RenamesOfStatuses)
{
    const tag_t t = released("Form", {"Released", "PreRelease", ""});
    EXPECT_EQ(NUV_STATUS_change_object_status(t, "Frozen", "PreRelease"), 0);
    EXPECT_EQ(names(t), "Released,Frozen,");
    EXPECT_EQ(NUV_STATUS_change_object_status(t, "Frozen", NULL), 0);
    EXPECT_EQ(names(t), "Frozen,Frozen,Frozen");
    EXPECT_EQ(NUV_STATUS_change_object_status(t, "", NULL), 0) << "no new name: nothing";
    EXPECT_EQ(names(t), "Frozen,Frozen,Frozen");

    const tag_t item = make("Item", "I");
    auto rev = [&](std::vector<const char *> statuses) {
        const tag_t r = released("ItemRevision", statuses);
        EXPECT_EQ(st_lock(r, true, true), 0);
        EXPECT_EQ(it_set_tag(r, "items_tag", item), 0);
        EXPECT_EQ(st_save(1, &r, false, true), 0);
        EXPECT_EQ(st_unlock(r), 0);
        return r;
    };
    const tag_t a = rev({"Released"}), b = rev({"Old", "Other"}), c = rev({"Any"});
    NUV_STATUS_change_rev_status(b, "New", "Old", 1);
    EXPECT_EQ(names(b), "New,Other");
    EXPECT_EQ(names(a), "Old") << "every status of the other revisions takes the old name";
    EXPECT_EQ(names(c), "Old");
}

/* The older release functions: a job's first status, an audit file, a recursive attach that
 * leaves released objects alone. */
TEST_F(StatusEngine, OlderReleaseFunctions)
{
    tag_t status = NULLTAG;
    char *name = NULL;
    const tag_t job = released("Folder", {"Approved", "Second"});
    EXPECT_EQ(NUV_STATUS_get_status_from_job(job, &status, &name), 0);
    EXPECT_EQ(status, status_tags(job)[0]);
    EXPECT_STREQ(name, "Approved");
    HEAP_free(name);
    EXPECT_EQ(NUV_STATUS_get_status_from_job(make("Folder", "None"), &status, &name), 0);
    EXPECT_EQ(status, NULLTAG);
    EXPECT_EQ(name, nullptr);

    const tag_t audit = make("Form", "Audit");
    NUV_STATUS_attach_audit_file(status_tags(job)[0], NULLTAG);
    NUV_STATUS_attach_audit_file(status_tags(job)[0], audit);
    tag_t got = NULLTAG;
    it_get_tag(status_tags(job)[0], "authorization", &got);
    EXPECT_EQ(got, audit);

    const tag_t fresh = make("ReleaseStatus", "Released");
    const tag_t plain = make("Form", "Plain"), already = released("Form", {"Kept"});
    NUV_STATUS_attach_status(plain, fresh);
    NUV_STATUS_attach_status(already, fresh);
    EXPECT_EQ(status_tags(plain), std::vector<tag_t>{fresh});
    EXPECT_EQ(names(already), "Kept") << "an object with a status is left alone";
}

} // namespace

namespace
{

/* The Form named references of a dataset: released with it (RELEASE NAMED REFS), cleared with a
 * revision's related dataset (UNRELEASE NAMED REFS) and given a status by the recursive attach;
 * a named reference that is not a form is left alone. */
TEST_F(StatusEngine, DatasetFormReferences)
{
    const int iRelease = giReleaseNamedRefs, iUnrelease = giUnReleaseNamedRefs;
    auto dataset = [&](const char *pszName, std::vector<tag_t> refs) {
        const tag_t ds = make("Dataset", pszName);
        EXPECT_EQ(st_lock(ds, true, true), 0);
        for (tag_t r : refs) EXPECT_EQ(PKG_add_dataset_named_ref2(ds, "ref", PKG_persistent_ref, r), 0);
        EXPECT_EQ(st_save(1, &ds, false, true), 0);
        EXPECT_EQ(st_unlock(ds), 0);
        return ds;
    };
    const tag_t f1 = make("Form", "F1"), plain = make("Folder", "X"), f2 = make("Form", "F2");
    const tag_t ds = dataset("D", {f1, plain, f2});
    giReleaseNamedRefs = 1;
    options("LAST", NULL, 1, 0, 0);
    ASSERT_EQ(set_object_status(ds, "Released", today()), 0);
    EXPECT_EQ(names(ds), "Released");
    EXPECT_EQ(names(f1), "Released");
    EXPECT_EQ(names(f2), "Released");
    EXPECT_EQ(names(plain), "") << "a named reference that is no form";

    /* a revision that holds the dataset by a release relation: its forms are cleared with it */
    tag_t tRelType = NULLTAG, rel = NULLTAG;
    ASSERT_EQ(NUV_REL_find_relation_type("ORDA_specification", &tRelType), 0);
    const tag_t rev = released("ItemRevision", {"Released"});
    ASSERT_EQ(LNK_create_relation(rev, ds, tRelType, NULLTAG, &rel), 0);
    ASSERT_EQ(LNK_save_relation(rel), 0);
    NUV_STATUS_revision_relations("ORDA_specification");
    giUnReleaseNamedRefs = 1;
    const std::string strTrace =
        qvtest::trace_of(&debug_trace_on, [&] { EXPECT_EQ(NUV_STATUS_clear_status_from_rev(rev, 0), 0); });
    /* the trace names the class of every named reference, the one left alone too */
    const size_t iRefs = strTrace.find("Found a dataset, looking for Form attachments...\n");
    ASSERT_NE(iRefs, std::string::npos) << strTrace;
    EXPECT_NE(strTrace.find("Class name = [Folder]\n", iRefs), std::string::npos) << strTrace;
    EXPECT_EQ(names(rev), "");
    EXPECT_EQ(names(ds), "");
    EXPECT_EQ(names(f1), "");
    EXPECT_EQ(names(f2), "");

    /* the recursive attach gives the revision, its dataset and the dataset's forms the status */
    const tag_t fresh = make("ReleaseStatus", "Approved");
    NUV_STATUS_attach_status(rev, fresh);
    for (tag_t t : {rev, ds, f1, f2}) EXPECT_EQ(status_tags(t), std::vector<tag_t>{fresh});
    EXPECT_EQ(names(plain), "");
    giReleaseNamedRefs = iRelease;
    giUnReleaseNamedRefs = iUnrelease;
}

} // namespace
