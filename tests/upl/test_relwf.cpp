/*
 * test_relwf.cpp
 *
 * The relation type of a line and its cache, the attachment kinds, the object finder's strategies
 * and results, the attach service's cut and paste decisions, the multi parent and child options,
 * and the workflow record over consecutive lines, on real objects of a fresh embedded site.
 */
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nuv_data_upload.h"
#include "nuv_lib_relation_functions.h"
#include "nuv_register_modules.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_summary.h"
#include "nuv_upl_set_details.h"
#include "support/site_session.h"
#include "support/toolkit_helpers.h"
#include "support/upl_line.h"
#include "upload_objects.h"
#include "qv_internal.h"
#include "upload_relations.h"
#include "upload_workflow.h"

namespace
{

// Fixture for the relations and workflow modules, which keep their state in globals. SetUp brings
// options, caches and line data back to a known start, and TearDown does so for the field model,
// the write switch and fault injection. A test calls header(), then data(), then the function it
// checks, because that function reads both the columns the header bound and the values of the
// current line.
class RelWf : public qvtest::OnSite<::testing::Test>
{
protected:
    void SetUp() override
    {
        NUV_UPL_cfg_init_options();
        NUV_UPL_register_functions();
        NUV_UPL_modules_init();
        qvtest::upl_fresh_line();
        giReportFile = 0;
        qvtest::upl_comma_separators();
        OnSite::SetUp();
        NUV_UPL_ITEMS_reset();
        NUV_UPL_DETAILS_reset_caches();
        NUV_UPL_OBJ_reset_field_bo_data();
        giWriteLineDisabled = 1; /* rows are not written; what a step stores stays in the row */
    }
    void TearDown() override
    {
        giWriteLineDisabled = 0;
        // Cleared here as well, so that a test which ends early with the variable still set does
        // not make calls fail in the next one.
        unsetenv("QV_FAULT_INJECT");
        qv_inject_reset();
        OnSite::TearDown();
        NUV_UPL_FLD_reset_field_model();
    }

    /* The header-time steps of the relations module around a header line ("," separated). */
    static void header(const char *pszLine)
    {
        // The order counts: the defaults come first, then the header line is parsed, and the
        // module's field check comes last because it works on the parsed columns.
        set_defaults_rel();
        snprintf(gszInputLine, NUV_UPL_INPUT_LINE_SIZE, "%s", pszLine);
        // A failed ASSERT leaves this helper and not the test that called it; the test then goes
        // on without the field check.
        ASSERT_EQ(process_header(), 0);
        check_fields_rel();
    }

    // Loads one data line under the current header. The line state and the error count start over,
    // so a test can run several lines one after another. A data line has no counterpart for the
    // "!" that opens the header.
    static void data(const char *pszLine)
    {
        qvtest::upl_split_line(pszLine);
        NUV_UPL_clear_line();
        *gpiLineErrorCount = 0;
    }

    static bool has_error(const char *pszText) { return qvtest::upl_has_error(pszText); }
    static std::string column(int iColumn) { return gpaszOutputValues[iColumn]; }

    static tag_t make(const char *pszType, const char *pszProp, const char *pszValue)
    {
        return qvtest::make_object(pszType, pszType, pszProp, pszValue);
    }
    static tag_t item(const char *pszId) { return make("Item", "item_id", pszId); }
    static tag_t folder(const char *pszName) { return make("Folder", "object_name", pszName); }

    static tag_t rel_type(const char *pszName)
    {
        tag_t t = NULLTAG;
        // The check sits in the helper so that a name the site does not know is reported at the
        // lookup, instead of two null tags comparing as equal in the test.
        EXPECT_EQ(LNK_find_relation_type(pszName, &t), 0);
        return t;
    }
    static bool related(tag_t tParent, tag_t tChild, const char *pszType)
    {
        tag_t tRel = NULLTAG;
        // The return code is left aside: tRel starts as NULLTAG, so a missing relation and a call
        // that fails without setting it both count as not related.
        LNK_find_relation(tParent, tChild, rel_type(pszType), &tRel);
        return tRel != NULLTAG;
    }
    static int contents(tag_t tFolder)
    {
        int iCount = 0;
        tag_t *ptContents = NULL;
        DIR_ask_references(tFolder, 0, &iCount, &ptContents);
        // The call hands back an allocated array; the count is all that is needed, so the array is
        // released at once.
        HEAP_free(ptContents);
        return iCount;
    }
};

/* ---- relation type of a line ------------------------------------------------------------------- */

TEST_F(RelWf, RelationTypeIsChosenFromTheNameTheColumnTheOptionOrTheDefault)
{
    header("!,ItemID,RelationName");
    // Each row gives the next source its turn. A supplied name wins over column and option; an
    // empty supplied name counts as none, so the column decides; with the column empty the option
    // does; with nothing set the result is ORDA_specification. The last row shows that the short
    // form REF is taken for ORDA_reference.
    struct {
        const char *pszSupplied;
        const char *pszColumn;
        const char *pszOption;
        const char *pszExpected;
    } aCases[] = {
        {"ORDA_reference", "ORDA_requirement", "ORDA_based_on", "ORDA_reference"},
        {"", "ORDA_requirement", "ORDA_based_on", "ORDA_requirement"},
        {NULL, "", "ORDA_based_on", "ORDA_based_on"},
        {NULL, "", NULL, "ORDA_specification"},
        {"REF", "", NULL, "ORDA_reference"},
    };
    for (const auto &c : aCases) {
        data((std::string("X,") + c.pszColumn).c_str());
        NUV_FREE(gpszRelName);
        // The global holds allocated memory that NUV_FREE releases in the next round, so it gets a
        // copy and not the literal from the table.
        if (c.pszOption != NULL) gpszRelName = NUV_STR_dup(c.pszOption);
        tag_t tType = NULLTAG;
        EXPECT_EQ(get_rel_type(c.pszSupplied, &tType), 0) << c.pszExpected;
        EXPECT_EQ(tType, rel_type(c.pszExpected)) << c.pszExpected;
    }
}

TEST_F(RelWf, AnUnknownTypeFailsEachTimeAndAStaleResultDoesNotFailAKnownOne)
{
    header("!,ItemID");
    data("X");
    tag_t tType = NULLTAG;
    // Asked twice so that a failed lookup cannot be remembered as an answer: the second call must
    // again return -1, a null tag and the message.
    for (int i = 0; i < 2; i++) {
        *gpiLineErrorCount = 0;
        EXPECT_EQ(get_rel_type("NoSuchRelation", &tType), -1);
        EXPECT_EQ(tType, NULLTAG);
        EXPECT_TRUE(has_error("Relation Type 'NoSuchRelation' does not exist. "));
    }
    EXPECT_EQ(get_rel_type("ORDA_manifestation", &tType), 0);
    // The name was resolved one call earlier, so the next call can be answered without a lookup.
    // It must then return 0 and not the value still standing in the global retcode.
    retcode = 515001; /* an earlier failure of the line */
    EXPECT_EQ(get_rel_type("ORDA_manifestation", &tType), 0);
    EXPECT_EQ(tType, rel_type("ORDA_manifestation"));

    // One character more than the 128 the message allows.
    const std::string sLong(129, 'R');
    *gpiLineErrorCount = 0;
    EXPECT_EQ(get_rel_type(sLong.c_str(), &tType), -1);
    EXPECT_TRUE(has_error("longer than 128 characters"));
}

TEST_F(RelWf, ARepeatedNameIsAnsweredWithoutALookup)
{
    header("!,ItemID");
    data("X");
    // The fault is set for the second lookup, which turns it into a counter. If the repeated name
    // caused a lookup of its own, the second get_rel_type call would meet the fault and fail.
    setenv("QV_FAULT_INJECT", "LNK_find_relation_type=920009@2", 1);
    qv_inject_reset();
    tag_t tType = NULLTAG;
    EXPECT_EQ(get_rel_type("ORDA_requirement", &tType), 0); /* the one lookup */
    EXPECT_EQ(get_rel_type("ORDA_requirement", &tType), 0); /* answered from the cache */
    // Kept for later, because the failing call below gets the same variable, and because
    // rel_type() does a lookup itself and would disturb the count if it were called here.
    const tag_t tCached = tType;
    EXPECT_NE(get_rel_type("ORDA_based_on", &tType), 0); /* the second lookup fails */
    // The fault has to be off before rel_type() is used for the comparison, since that helper goes
    // through the same toolkit call.
    unsetenv("QV_FAULT_INJECT");
    qv_inject_reset();
    EXPECT_EQ(tCached, rel_type("ORDA_requirement"));
}

TEST_F(RelWf, FieldRelationFallsBackToItsDefaultOnlyForAnEmptyColumn)
{
    header("!,ItemID,ParentRelation");
    char szName[NUV_UPL_REL_NAME_SIZE];
    tag_t tType = NULLTAG;
    data("X,");
    // 4242 is an arbitrary number and not the result of a lookup. Getting it back together with
    // the name shows that an empty column passes the caller's default through as given.
    EXPECT_EQ(NUV_UPL_REL_get_field_relation(rel_pos.ParentRelation, "Default", (tag_t)4242, szName, &tType), 0);
    EXPECT_STREQ(szName, "Default");
    EXPECT_EQ(tType, (tag_t)4242);
    data("X,Nope");
    // The counter is global and may already have counted other names, so the test compares with
    // its value before the call and not with a fixed number.
    const int iBefore = giRelTypesNotFound;
    // A filled column with an unknown name must fail. Falling back to the default here would
    // attach objects under a relation the line did not ask for.
    EXPECT_EQ(NUV_UPL_REL_get_field_relation(rel_pos.ParentRelation, "Default", NULLTAG, szName, &tType), -1);
    EXPECT_EQ(giRelTypesNotFound, iBefore + 1);
    EXPECT_NE(column(NUV_UPL_COL_STATUS).find("RELATION TYPE NOT FOUND"), std::string::npos);
}

TEST_F(RelWf, AttachmentKindsFollowTheColumnsAndTheTypeOptions)
{
    // Without options the columns decide: RevID and ChildRev give revisions, the ID columns alone
    // give items, and name columns give OTHER. An option overrides the columns, as ITEM does for
    // the parent although RevID is present. Option values are case-sensitive, so "rev" changes
    // nothing. A parent type of "Folder" gives NONE, while the same ParentName column without an
    // option gives OTHER.
    struct {
        const char *pszHeader;
        const char *pszChildType;
        const char *pszParentType;
        int iChild;
        int iParent;
    } aCases[] = {
        {"!,ItemID,RevID,ChildID,ChildRev", NULL, NULL, NUV_UPL_OT_REV, NUV_UPL_OT_REV},
        {"!,ItemID,ChildID", NULL, NULL, NUV_UPL_OT_ITEM, NUV_UPL_OT_ITEM},
        {"!,ItemID,ChildID", "REV", NULL, NUV_UPL_OT_REV, NUV_UPL_OT_ITEM},
        {"!,ItemID,ChildID", "rev", NULL, NUV_UPL_OT_ITEM, NUV_UPL_OT_ITEM},
        {"!,ItemID,RevID,ChildName", NULL, "ITEM", NUV_UPL_OT_OTHER, NUV_UPL_OT_ITEM},
        {"!,ParentName,ChildID", NULL, "Folder", NUV_UPL_OT_ITEM, NUV_UPL_OT_NONE},
        {"!,ParentName,ChildName", NULL, NULL, NUV_UPL_OT_OTHER, NUV_UPL_OT_OTHER},
    };
    for (const auto &c : aCases) {
        // Each row brings its own header and options, so the field model and the module's settings
        // start over before it.
        NUV_UPL_FLD_reset_field_model();
        init_relations();
        // The options must be in place before header() runs: the kinds are settled at header time
        // and are read below without any data line.
        if (c.pszChildType != NULL) gpszRelChildType = NUV_STR_dup(c.pszChildType);
        if (c.pszParentType != NULL) gpszRelParentType = NUV_STR_dup(c.pszParentType);
        header(c.pszHeader);
        EXPECT_EQ(rel_pos.otChildType, c.iChild) << c.pszHeader;
        EXPECT_EQ(rel_pos.otParentType, c.iParent) << c.pszHeader;
    }
}

/* ---- the finder ---------------------------------------------------------------------------------- */

TEST_F(RelWf, FinderStrategiesAndResults)
{
    item("F100");
    // Two folders share the name, so the search by name has two hits. The first one made is
    // expected at index 0.
    tag_t tHome = folder("Stock");
    folder("Stock");
    // The results differ in meaning. -2 stands for a line with nothing to search by, here just
    // owner and group. -1 is a failure, such as an item ID that does not exist or an empty name. A
    // name search without hits is no failure: it returns 0 with a count of 0. An iCount of -1 in a
    // row means that the count is not checked.
    struct {
        const char *pszHeader;
        const char *pszLine;
        int iResult;
        int iCount;
        const char *pszStatus;
    } aCases[] = {
        {"!,ParentOwner,ParentGroup", "admin,dba", -2, -1, ""}, {"!,ItemID", "F100", 0, 1, ""},
        {"!,ItemID", "NOPE", -1, 0, "ITEM NOT FOUND"},          {"!,ParentType,ParentName", "Folder,Stock", 0, 2, ""},
        {"!,ParentType,ParentName", "Folder,", -1, 0, ""},      {"!,ParentType,ParentName", "Folder,Nothing", 0, 0, ""},
    };
    for (const auto &c : aCases) {
        NUV_UPL_FLD_reset_field_model();
        init_relations();
        header(c.pszHeader);
        data(c.pszLine);
        NUV_UPL_OBJ_gen_obj_data_t gen;
        NUV_UPL_OBJ_init_structure(&gen);
        // -1 tells a structure that has not been searched with from one whose search found
        // nothing, which has 0.
        EXPECT_EQ(gen.iObjectCount, -1);
        EXPECT_STREQ(gen.ifdItemFieldsData.osItemStatus.szLabel, "ITEM");
        const int iResult = NUV_UPL_OBJ_find_primary_objects(&gen);
        EXPECT_EQ(iResult, c.iResult) << c.pszHeader << " " << c.pszLine;
        if (c.iCount >= 0) {
            EXPECT_EQ(gen.iObjectCount, c.iCount) << c.pszLine;
        }
        if (c.pszStatus[0] != '\0') {
            EXPECT_NE(column(NUV_UPL_COL_STATUS).find(c.pszStatus), std::string::npos) << column(NUV_UPL_COL_STATUS);
        }
        // The row with the empty name leaves its reason in the structure's own status, so it is
        // checked there and not in the output column.
        if (strcmp(c.pszLine, "Folder,") == 0) {
            EXPECT_STREQ(gen.szStatus, "NO NAME DEFINED");
        }
        if (c.iCount == 2) {
            EXPECT_EQ(gen.tObject, tHome);
            EXPECT_EQ(gen.otObjectType, NUV_UPL_OT_FOLDER);
            // The search itself has already selected index 0. Index 1 is the last valid one of
            // two; 2 and -1 lie outside and must clear the selected object instead of leaving the
            // previous one in place, where a caller would go on using it.
            NUV_UPL_OBJ_get_object_by_index(&gen, 1);
            EXPECT_NE(gen.tObject, NULLTAG);
            NUV_UPL_OBJ_get_object_by_index(&gen, 2);
            EXPECT_EQ(gen.tObject, NULLTAG);
            EXPECT_EQ(gen.otObjectType, NUV_UPL_OT_OTHER);
            NUV_UPL_OBJ_get_object_by_index(&gen, -1);
            EXPECT_EQ(gen.tObject, NULLTAG);
        }
        // The structure holds the list of found objects, so it is released before the next row
        // sets up a new one.
        NUV_UPL_OBJ_free_objects(&gen);
    }
}

TEST_F(RelWf, FinderRefusesOverLongValuesAndAnUnknownOwner)
{
    folder("Shelf");
    header("!,ParentType,ParentName,ParentOwner");
    NUV_UPL_OBJ_gen_obj_data_t gen;
    NUV_UPL_OBJ_init_structure(&gen);
    // One character past the limit of 128 for a name.
    const std::string sLong(129, 'N');
    data(("Folder," + sLong + ",admin").c_str());
    EXPECT_EQ(NUV_UPL_OBJ_find_primary_objects(&gen), -1);
    EXPECT_TRUE(has_error("longer than 128 characters"));

    // An owner that does not exist is reported but does not end the search: the result is 0 and
    // Shelf is found by type and name. A result of 0 therefore does not mean that the line has no
    // errors.
    data("Folder,Shelf,nobody");
    EXPECT_EQ(NUV_UPL_OBJ_find_primary_objects(&gen), 0);
    EXPECT_TRUE(has_error("Invalid owning user name 'nobody'! "));
    EXPECT_EQ(gen.iObjectCount, 1); /* the search ran without the owner */
    NUV_UPL_OBJ_free_objects(&gen);

    // One character past the limit of 32 for an owner. Unlike an unknown owner, an over-long one
    // ends the search with -1.
    const std::string sOwner(33, 'o');
    NUV_UPL_OBJ_init_structure(&gen);
    data(("Folder,Shelf," + sOwner).c_str());
    EXPECT_EQ(NUV_UPL_OBJ_find_primary_objects(&gen), -1);
    EXPECT_TRUE(has_error("longer than 32 characters"));
    NUV_UPL_OBJ_free_objects(&gen);
}

/* ---- the attach service ------------------------------------------------------------------------- */

TEST_F(RelWf, AttachCutsAndPastesAsTheOptionsSay)
{
    struct {
        int iCut;
        const char *pszNewName; /* NEW RELATION NAME */
        const char *pszNewColumn;
        int iPaste;
        bool bSpec; /* relation under RELATION NAME afterwards */
        bool bRef;  /* relation under ORDA_reference afterwards */
    } aCases[] = {
        {0, NULL, "", 1, true, false},
        {0, NULL, "", 0, true, false},                 /* nothing done: stays */
        {0, "ORDA_reference", "", 1, false, true},     /* moved */
        {0, "ORDA_reference", "", 0, false, false},    /* cut only */
        {1, NULL, "", 1, false, false},                /* CUT RELATIONS alone: no paste */
        {0, NULL, "ORDA_reference", 1, false, true},   /* the line's new relation moves it */
        {0, "ORDA_specification", "", 1, true, false}, /* same name: a plain paste */
    };
    int i = 0;
    for (const auto &c : aCases) {
        NUV_UPL_FLD_reset_field_model();
        init_relations();
        if (c.pszNewName != NULL) {
            gpszNewRelName = NUV_STR_dup(c.pszNewName);
            giNewRelation = 1;
        }
        header("!,ItemID,ChildID,NewRelation");
        // The header has the NewRelation column in each case. Cases with neither an option nor a
        // value in that column switch the flag off after the header, so that they run as an upload
        // without a new relation.
        if (c.pszNewName == NULL && c.pszNewColumn[0] == '\0') giNewRelation = 0;
        // Set after header(), which runs the module's defaults, so that the values of the case are
        // the ones in force during the attach.
        giCutRelations = c.iCut;
        giPasteRelations = c.iPaste;
        // The two declarations are evaluated in order, so the first case makes AP0 and AC0 and i
        // moves on after both. The messages below therefore count the cases from 1.
        const std::string sP = "AP" + std::to_string(i), sC = "AC" + std::to_string(i++);
        const tag_t tP = item(sP.c_str()), tC = item(sC.c_str());
        tag_t tRel = NULLTAG;
        // Each case starts with the pair already joined by ORDA_specification, so bSpec tells
        // whether this relation survived, and bRef whether a second one was made.
        ASSERT_EQ(NUV_REL_create_relation(tP, tC, rel_type("ORDA_specification"), &tRel), 0);
        data((sP + "," + sC + "," + c.pszNewColumn).c_str());
        char szStatus[32] = "";
        EXPECT_EQ(rel_attach_objects(tP, tC, szStatus), 0) << i;
        EXPECT_EQ(related(tP, tC, "ORDA_specification"), c.bSpec) << "case " << i;
        EXPECT_EQ(related(tP, tC, "ORDA_reference"), c.bRef) << "case " << i;
    }
}

TEST_F(RelWf, FindRelationKeepsItsOwnDuplicatesFlag)
{
    header("!,ItemID");
    data("X");
    // Two children with the same type and name under one parent make the search by name ambiguous.
    const tag_t tP = item("DP"), tA = folder("Twin"), tB = folder("Twin");
    tag_t tRel = NULLTAG;
    ASSERT_EQ(NUV_REL_create_relation(tP, tA, rel_type("ORDA_specification"), &tRel), 0);
    ASSERT_EQ(NUV_REL_create_relation(tP, tB, rel_type("ORDA_specification"), &tRel), 0);
    // This flag belongs to another search. It is set to a known value so that the check below can
    // show that the relation search left it alone.
    giDuplicateDatasetNames = 0;
    tag_t tFound = NULLTAG;
    EXPECT_EQ(nuv_upl_find_relation(tP, "", NULLTAG, "Folder", "Twin", "", "", &tFound), 0);
    EXPECT_EQ(tFound, tA);
    // The count is of the matches beyond the one returned: two folders fit, the first related one
    // is returned, and one duplicate remains.
    EXPECT_EQ(giRelDuplicatesFound, 1);
    EXPECT_EQ(giDuplicateDatasetNames, 0);
    EXPECT_NE(column(NUV_UPL_COL_NOTES).find("[1] DUPLICATES FOUND"), std::string::npos);
}

/* ---- the relations upload with the multi options -------------------------------------------------- */

TEST_F(RelWf, MultiParentAndChildOptions)
{
    // Each case has two parents and two children that fit the line. FIRST/ALL puts both children
    // into the first parent, which gives 2 and 0; ALL/FIRST puts one child into each parent, which
    // gives 1 and 1. NONE is not the same on both sides: for several parents it fails the line
    // with -1, for several children it returns 0 and attaches nothing.
    struct {
        const char *pszParents;
        const char *pszChildren;
        int iResult;
        int iFirstParent; /* children in the first parent afterwards */
        int iSecondParent;
    } aCases[] = {
        {"NONE", "ALL", -1, 0, 0}, {"FIRST", "ALL", 0, 2, 0}, {"ALL", "ALL", 0, 2, 2},
        {"ALL", "FIRST", 0, 1, 1}, {"ALL", "NONE", 0, 0, 0},
    };
    int i = 0;
    for (const auto &c : aCases) {
        // The case number is part of the names, so the search of one case does not also find the
        // folders that earlier cases left in the site.
        const std::string sBox = "Box" + std::to_string(i), sSub = "Sub" + std::to_string(i++);
        const tag_t tBox1 = folder(sBox.c_str()), tBox2 = folder(sBox.c_str());
        folder(sSub.c_str());
        folder(sSub.c_str());
        NUV_UPL_FLD_reset_field_model();
        init_relations();
        // The current option strings are released before the copies for this case take their
        // place.
        NUV_FREE(gpszRelMultiParentOption);
        NUV_FREE(gpszRelMultiChildOption);
        gpszRelMultiParentOption = NUV_STR_dup(c.pszParents);
        gpszRelMultiChildOption = NUV_STR_dup(c.pszChildren);
        header("!,ParentType,ParentName,ChildType,ChildName");
        data(("Folder," + sBox + ",Folder," + sSub).c_str());
        EXPECT_EQ(create_rel2(), c.iResult) << c.pszParents << "/" << c.pszChildren;
        EXPECT_EQ(contents(tBox1), c.iFirstParent) << c.pszParents << "/" << c.pszChildren;
        EXPECT_EQ(contents(tBox2), c.iSecondParent) << c.pszParents << "/" << c.pszChildren;
    }
}

TEST_F(RelWf, ReportModeFindsButNeitherPastesNorCuts)
{
    const tag_t tBox = folder("RBox");
    folder("RSub");
    const tag_t tP = item("RP"), tC = item("RC");
    // Report mode still has to search and to return 0, so the checks look at the site itself: the
    // folder stays empty and no relation appears.
    giReportFile = 1;
    header("!,ParentType,ParentName,ChildType,ChildName");
    data("Folder,RBox,Folder,RSub");
    EXPECT_EQ(create_rel2(), 0);
    EXPECT_EQ(contents(tBox), 0);
    char szStatus[32] = "";
    EXPECT_EQ(NUV_UPL_REL_paste_lnk_object(tP, tC, rel_type("ORDA_specification"), szStatus), 0);
    EXPECT_FALSE(related(tP, tC, "ORDA_specification"));
    tag_t tRel = NULLTAG;
    // The relation that the cut must leave alone has to exist for real, so it is made with report
    // mode off.
    giReportFile = 0;
    ASSERT_EQ(NUV_REL_create_relation(tP, tC, rel_type("ORDA_specification"), &tRel), 0);
    giReportFile = 1;
    EXPECT_EQ(NUV_UPL_REL_cut_lnk_object(tP, tC, rel_type("ORDA_specification"), szStatus), 0);
    EXPECT_TRUE(related(tP, tC, "ORDA_specification"));
    giReportFile = 0;
}

TEST_F(RelWf, RelationClassFollowsEachRelationTypeUnderTheOverride)
{
    const tag_t tP = item("KP"), tA = item("KA"), tB = item("KB");
    // With the override on, the class is chosen for each relation type. ORDA_custom is pasted
    // first and gets the class of its own name; ORDA_reference follows and must get OrdaRelation,
    // which shows that the class of the first paste is not carried over.
    giRelKelvardOverride = 1;
    header("!,ItemID,ChildID");
    data("KP,KA");
    char szStatus[32] = "";
    ASSERT_EQ(NUV_UPL_REL_paste_lnk_object(tP, tA, rel_type("ORDA_custom"), szStatus), 0);
    ASSERT_EQ(NUV_UPL_REL_paste_lnk_object(tP, tB, rel_type("ORDA_reference"), szStatus), 0);
    giRelKelvardOverride = 0;
    tag_t tRel = NULLTAG;
    char *pszClass = NULL;
    tag_t tClass = NULLTAG;
    ASSERT_EQ(LNK_find_relation(tP, tA, rel_type("ORDA_custom"), &tRel), 0);
    // The class name is reached in two steps, from the relation to its class tag and from there to
    // the name, which is allocated and released after the check.
    ASSERT_EQ(RUX_class_of_instance(tRel, &tClass), 0);
    ASSERT_EQ(RUX_name_of_class(tClass, &pszClass), 0);
    EXPECT_STREQ(pszClass, "ORDA_custom");
    HEAP_free(pszClass);
    ASSERT_EQ(LNK_find_relation(tP, tB, rel_type("ORDA_reference"), &tRel), 0);
    ASSERT_EQ(RUX_class_of_instance(tRel, &tClass), 0);
    ASSERT_EQ(RUX_name_of_class(tClass, &pszClass), 0);
    EXPECT_STREQ(pszClass, "OrdaRelation");
    HEAP_free(pszClass);
}

TEST_F(RelWf, AChildCutFromAFolderGoesBackWhenItsNewRelationIsNoType)
{
    const tag_t tBox = folder("MoveBox"), tSub = folder("MoveSub");
    ASSERT_EQ(DIR_insert(tBox, tSub, 99999), 0);
    header("!,ParentType,ParentName,ChildType,ChildName,NewRelation");
    data("Folder,MoveBox,Folder,MoveSub,NoSuchRelation");
    // The invalid relation is reported in the status column and not by the return value, which
    // stays 0.
    EXPECT_EQ(create_rel2(), 0);
    // One entry is the right count: 0 would mean that the child was cut and lost, 2 that it was
    // put back twice.
    EXPECT_EQ(contents(tBox), 1);
    EXPECT_NE(column(NUV_UPL_COL_STATUS).find("INVALID RELATION NoSuchRelation"), std::string::npos)
        << column(NUV_UPL_COL_STATUS);
    // The unknown name must not be replaced by the default relation type either, so the pair is
    // also checked for ORDA_specification.
    tag_t tRel = NULLTAG;
    LNK_find_relation(tBox, tSub, rel_type("ORDA_specification"), &tRel);
    EXPECT_EQ(tRel, NULLTAG);
}

/* ---- the workflow record over consecutive lines ----------------------------------------------------- */

/* The item lines' entry point, so that the lines need no item search of their own. */
TEST_F(RelWf, WorkflowRecordOverConsecutiveLines)
{
    init_workflow();
    // The header() helper is not used here because it runs the defaults and field check of the
    // relations module.
    snprintf(gszInputLine, NUV_UPL_INPUT_LINE_SIZE, "%s",
             "!,WFProcessName,WFProcessTpl,WFProcessDesc,ItemID,WFAttachObject,WFInitiate");
    ASSERT_EQ(process_header(), 0);
    // An iAttachments of 0 means that the processes are not looked into, not that they have no
    // attachments: after the fourth line the P1 process is still there with its three.
    struct {
        const char *pszLine;
        int iJobs;        /* processes in the site after the line */
        int iAttachments; /* attachments of the newest process */
    } aSteps[] = {
        {"P1,TwoStepReview,First,W1,ITEM,NO", 0, 0},  /* pending, W1 stored */
        {"P1,,,W2,ITEM,NO", 0, 0},                    /* same name: W2 stored */
        {"P1,,,W3,ITEM,YES", 1, 3},                   /* created with all three */
        {"P2,TwoStepReview,Second,W4,ITEM,NO", 1, 0}, /* new name: pending again */
        {"P3,TwoStepReview,Third,W1,ITEM,YES", 2, 1}, /* P2 left behind, P3 created */
    };
    int iLine = 0;
    for (const auto &s : aSteps) {
        data(s.pszLine);
        NUV_UPL_item_data_t idItem;
        // Everything but the item tag is zero, so the tag is all that the workflow step learns
        // about the item from this structure.
        memset(&idItem, 0, sizeof(idItem));
        // Fields count from 1, in step with the header where "!" has position 0, so field 4 is
        // ItemID. The line number is added because W1 appears twice: the items become W1-0 and
        // W1-4.
        idItem.ItemTag = item((std::string(gaszFields[4]) + "-" + std::to_string(iLine++)).c_str());
        NUV_UPL_WF_create_wf_for_object(&idItem, NULLTAG);
        int iJobs = 0;
        tag_t *ptJobs = NULL;
        DSK_search_criteria_t criteria;
        DSK_clear_search_criteria(&criteria);
        snprintf(criteria.class_name, sizeof(criteria.class_name), "Job");
        DSK_search(criteria, &iJobs, &ptJobs);
        EXPECT_EQ(iJobs, s.iJobs) << s.pszLine;
        // The last entry of the search result is taken for the newest process, which relies on the
        // search listing them in the order of creation.
        if (s.iAttachments > 0) {
            tag_t tRoot = NULLTAG;
            // The attachments belong to the root task of the process, so that task is fetched
            // before they are counted.
            ASSERT_EQ(FLOW_ask_root_task(ptJobs[iJobs - 1], &tRoot), 0);
            int iCount = 0;
            tag_t *ptAtt = NULL;
            ASSERT_EQ(ENT_ask_value_tags(tRoot, "attachments", &iCount, &ptAtt), 0);
            EXPECT_EQ(iCount, s.iAttachments) << s.pszLine;
            HEAP_free(ptAtt);
            char *pszDesc = NULL;
            ASSERT_EQ(ENT_ask_value_string(ptJobs[iJobs - 1], "object_desc", &pszDesc), 0);
            /* the description of the name's first line, although the creating line had none */
            EXPECT_STRNE(pszDesc, "");
            HEAP_free(pszDesc);
        }
        HEAP_free(ptJobs);
        // The line that brings the name P3 is the one that gives up the pending P2, so the warning
        // is expected here. Its one object is the item stored by the W4 line.
        if (strncmp(s.pszLine, "P3", 2) == 0) {
            bool bWarned = false;
            for (int i = 0; i < *gpiLineWarningCount; i++)
                bWarned =
                    bWarned || strstr(gpaszWarningMessages[i], "WF process 'P2' was never created: 1 object") != NULL;
            EXPECT_TRUE(bWarned);
        }
    }
}

} // namespace
