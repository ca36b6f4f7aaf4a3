/*
 * test_bom_lines.cpp
 *
 * BOM-line steps on a real window of a fresh site: attaching objects to a BOM line through an
 * attachment window, the objects found by the relations upload's child search on the line's
 * ChildType and ChildName (what RELATION MULTI CHILD OPTION does with several found objects, the
 * row's words, the relations made on the line's revision); the older
 * predecessor and absolute-occurrence-id setters and the typed occurrence create; the result of a
 * BOM line whose main window cannot be opened.
 */
#include "fields_test_support.h"
#include "support/item_revs.h"
#include "support/site_fixture.h"
#include "support/site_session.h"

#include <string>
#include <vector>

#include "nuv_register_modules.h"
#include "nuv_upl_modules.h"
#include "upload_boms.h"
#include "upload_relations.h"
#include "qv_internal.h"

namespace
{

using qvtest::make_rev;

class BomAttachTest : public FieldsTest
{
protected:
    tag_t tRev = NULLTAG, tWindow = NULLTAG, tTop = NULLTAG, tBvr = NULLTAG, tView = NULLTAG;
    std::vector<tag_t> atForms;

    void SetUp() override
    {
        /* every module reads the header, as in a run: the relations module takes ChildType/ChildName;
           the modules start first, so the field options set below replace (and free) theirs */
        NUV_UPL_register_functions();
        NUV_UPL_modules_init();
        FieldsTest::SetUp();
        ASSERT_FALSE(qvtest::make_site().empty());
        ASSERT_EQ(qvtest::begin_session(), 0);
        set_option(&gpszRelName, "ORDA_specification");
        tRev = make_rev("ATT-1");
        tag_t tType = NULLTAG, tItem = NULLTAG;
        ASSERT_EQ(PART_ask_item_of_rev(tRev, &tItem), 0);
        ASSERT_EQ(ASSY_find_view_type("view", &tType), 0);
        ASSERT_EQ(ASSY_create_bom_view(tType, "", "", tItem, &tView), 0);
        ASSERT_EQ(ASSY_create_bvr(tView, "", "", false, tRev, &tBvr), 0);
        ASSERT_EQ(ENT_save(tBvr), 0);
        ASSERT_EQ(TREE_create_window(&tWindow), 0);
        ASSERT_EQ(TREE_set_window_top_line(tWindow, NULLTAG, tRev, tView, &tTop), 0);
        /* three forms of one name, one of another: the child search finds three or one */
        for (int i = 0; i < 4; i++) {
            tag_t tForm = NULLTAG;
            ASSERT_EQ(SHEET_create2(i < 3 ? "THREE" : "ONE", "", "GenericForm", &tForm), 0);
            ASSERT_EQ(ENT_save(tForm), 0);
            atForms.push_back(tForm);
        }
        ASSERT_EQ(header("!,ItemID,RevID,ChildType,ChildName,BL:AttachRelationName,Predecessor,AbsOccID"), 0);
        data("!ATT-1,A,GenericForm,THREE,,P-2,ABS-9");
    }
    void TearDown() override
    {
        giRelMultiChildOption = 1;
        TREE_close_window(tWindow);
        qvtest::end_session();
        FieldsTest::TearDown();
    }

    int attach()
    {
        NUV_UPL_BOM_occ_attach_data_t oad;
        NUV_UPL_bom_init_attach_data(&oad);
        oad.iDskRelationField = 5;
        oad.iDskItemIDField = 0;
        oad.iDskRevIDField = 0;
        oad.tBOMWindow = tWindow;
        oad.tParentLine = tTop;
        return NUV_UPL_bom_occ_attach_object(NULL, &oad);
    }

    int related() const
    {
        int n = 0;
        tag_t *pt = NULL;
        EXPECT_EQ(LNK_list_secondary_objects_only(tRev, NULLTAG, &n, &pt), 0);
        int iForms = 0;
        for (int i = 0; i < n; i++)
            for (tag_t f : atForms) iForms += pt[i] == f;
        HEAP_free(pt);
        return iForms;
    }

    /* Removes the relations of the line's revision, so that a case shows only what it relates. */
    void unrelate_all() const
    {
        int n = 0;
        LNK_relation_t *prl = NULL;
        ASSERT_EQ(LNK_list_secondary_objects(tRev, NULLTAG, &n, &prl), 0);
        for (int i = 0; i < n; i++) EXPECT_EQ(LNK_delete_relation(prl[i].relation), 0);
        HEAP_free(prl);
        EXPECT_EQ(related(), 0);
    }

    static std::string status() { return gpaszOutputValues[NUV_UPL_COL_STATUS]; }
};

TEST_F(BomAttachTest, MultiChildOptionDecidesWhatIsAttached)
{
    struct Case {
        int iOption;
        const char *pszName;
        const char *pszStatus;
        bool lError;
        int iRelated; /* forms related to the line's revision by this case */
    } aCases[] = {
        {2, "THREE", "RELATION PASTED, REL 1 of 3, RELATION PASTED, REL 2 of 3, RELATION PASTED, REL 3 of 3", false, 3},
        {1, "THREE", "RELATION PASTED, STOP ON ATTACH OBJECT 1 of 3", false, 1},
        {0, "THREE", "TOO MANY ATTACH OBJECTS [3]", true, 0},
        {2, "NONE", "NO ATTACH OBJECTS FOUND", true, 0},
        {0, "ONE", "RELATION PASTED", false, 1},
    };
    for (const Case &c : aCases) {
        SCOPED_TRACE(c.pszStatus);
        unrelate_all();
        NUV_UPL_clear_line();
        *gpiLineErrorCount = 0;
        data(("!ATT-1,A,GenericForm," + std::string(c.pszName) + ",,P-2,ABS-9").c_str());
        NUV_UPL_clear_line();
        *gpiLineErrorCount = 0;
        giRelMultiChildOption = c.iOption;
        EXPECT_EQ(attach(), 0);
        EXPECT_EQ(status(), c.pszStatus);
        EXPECT_EQ(errors() > 0, c.lError);
        EXPECT_EQ(related(), c.iRelated);
    }
}

/* The older setters find the lines among the listed children of the main window's top line. */
TEST_F(BomAttachTest, OlderSettersFindTheLinesByOccurrence)
{
    NUV_UPL_item_data_t idParent;
    init_item_data(&idParent);
    idParent.RevTag = tRev;
    idParent.BvTag = tView;
    idParent.BvrTag = tBvr;
    ASSERT_EQ(nuv_upl_bom_create_window_main(&idParent), 0);
    tag_t tP1 = make_rev("P-1"), tP2 = make_rev("P-2"), tI1 = NULLTAG, tI2 = NULLTAG;
    ASSERT_EQ(PART_ask_item_of_rev(tP1, &tI1), 0);
    ASSERT_EQ(PART_ask_item_of_rev(tP2, &tI2), 0);
    tag_t tL1 = NULLTAG, tL2 = NULLTAG, tOcc1 = NULLTAG;
    ASSERT_EQ(TREE_line_add(idParent.tBomLineOccTag, tI1, NULLTAG, NULLTAG, &tL1), 0);
    ASSERT_EQ(TREE_line_add(idParent.tBomLineOccTag, tI2, NULLTAG, NULLTAG, &tL2), 0);
    ASSERT_EQ(ENT_ask_value_tag(tL1, "bl_occurrence", &tOcc1), 0);

    EXPECT_EQ(nuv_upl_bom_set_occ_predecessor("P-2", idParent.tBomLineOccTag, tOcc1), 0);
    int n = 0;
    tag_t *pt = NULL;
    ASSERT_EQ(TREE_line_list_predecessors(tL1, &n, &pt), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(pt[0], tL2);
    HEAP_free(pt);

    EXPECT_EQ(nuv_upl_bom_set_occ_absoccid("ABS-9", idParent.tBomLineOccTag, tOcc1), 0);
    int iAttr = 0;
    char *pszId = NULL;
    ASSERT_EQ(TREE_line_look_up_attribute("bl_abs_occ_id", &iAttr), 0);
    ASSERT_EQ(TREE_line_ask_attribute_string(tL1, iAttr, &pszId), 0);
    EXPECT_STREQ(pszId, "ABS-9");
    HEAP_free(pszId);
    nuv_upl_bom_close_window();

    tag_t tItem = NULLTAG, tOcc = NULLTAG;
    ASSERT_EQ(PART_ask_item_of_rev(tP1, &tItem), 0);
    ASSERT_EQ(NUV_UPL_BOM_create_new_occ_object(tBvr, tItem, NULLTAG, NULLTAG, &tOcc), 0);
    tag_t tParentBvr = NULLTAG;
    ASSERT_EQ(ENT_ask_value_tag(tOcc, "parent_bvr", &tParentBvr), 0);
    EXPECT_EQ(tParentBvr, tBvr);
}

/* A line of a parent whose main window cannot be opened: the line's result is that of its own
 * steps (the parent and its view revision were found), not the window's failure. The first line
 * finds the view revision; the second, of the same parent and without a child, only tries the
 * window. */
using BomLineResultTest = qvtest::OnSite<FieldsTest>;

TEST_F(BomLineResultTest, LineResultIsNotTheWindows)
{
    const tag_t tParentRev = make_rev("WIN-1");
    make_rev("WIN-2");
    tag_t tType = NULLTAG, tItem = NULLTAG, tView = NULLTAG, tBvr = NULLTAG;
    ASSERT_EQ(PART_ask_item_of_rev(tParentRev, &tItem), 0);
    ASSERT_EQ(ASSY_find_view_type("view", &tType), 0);
    ASSERT_EQ(ASSY_create_bom_view(tType, "", "", tItem, &tView), 0);
    ASSERT_EQ(ASSY_create_bvr(tView, "", "", false, tParentRev, &tBvr), 0);
    ASSERT_EQ(ENT_save(tBvr), 0);
    ASSERT_EQ(header("!,ItemID,RevID,ChildID"), 0);
    set_option(&gpszViewType, "view");
    const int iUsePS = giUsePSCreateOcc, iUpdateBoms = giUpdateBoms;
    giUpdateBoms = 1;     /* the parent's view revision exists */
    giUsePSCreateOcc = 0; /* every line of a parent with a view revision wants the main window */
    setenv("QV_FAULT_INJECT", "TREE_create_window=515001", 1);
    qv_inject_reset();
    data("WIN-1,A,WIN-2");
    create_bom_parent_child();
    data("WIN-1,A,");
    EXPECT_EQ(create_bom_parent_child(), 0);
    EXPECT_EQ(NUV_UPL_bom_main_window(), NULLTAG) << "the window was opened";
    unsetenv("QV_FAULT_INJECT");
    qv_inject_reset();
    giUsePSCreateOcc = iUsePS;
    giUpdateBoms = iUpdateBoms;
}

} // namespace
