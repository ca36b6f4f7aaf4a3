/*
 * test_objsvc_details.cpp
 *
 * The lock and save discipline, remote-owned objects, the detail sequence, owners and last
 * modifiers, the unit of measure, colon-field matching and the object finder, on real objects of
 * a fresh embedded site.
 */
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_set_details.h"
#include "support/site_session.h"
#include "support/toolkit_helpers.h"
#include "support/upl_line.h"
#include "qv_internal.h"
#include "qv_items.h"
#include "qv_store.h"
#include "upload_objects.h"

namespace
{

using qvtest::make_remote;
using qvtest::value_of;

class ObjsvcDetails : public qvtest::OnSite<::testing::Test>
{
protected:
    void SetUp() override
    {
        qvtest::upl_fresh_line();
        qvtest::upl_comma_separators();
        OnSite::SetUp();
        NUV_UPL_DETAILS_reset_caches();
        NUV_UPL_OBJ_reset_field_bo_data();
        giUpdateRemoteObjects = 0;
        giBypassRequired = 0;
        giVerbose = 0;
    }
    void TearDown() override
    {
        unsetenv("QV_FAULT_INJECT");
        qv_inject_reset();
        giUpdateRemoteObjects = 0;
        giBypassRequired = 0;
        giSetBypassCfgFlag = 0;
        OnSite::TearDown();
        NUV_UPL_OBJ_reset_field_bo_data();
        NUV_UPL_FLD_reset_field_model();
    }

    static int header(const char *pszLine)
    {
        snprintf(gszInputLine, NUV_UPL_INPUT_LINE_SIZE, "%s", pszLine);
        return process_header();
    }

    /* The values of a data line, column by column (the header's separator is ","). */
    static void data(const char *pszLine) { qvtest::upl_split_line(pszLine); }

    static int errors() { return *gpiLineErrorCount; }
    static bool has_error(const char *pszText) { return qvtest::upl_has_error(pszText); }

    static tag_t make_item(const char *pszId) { return qvtest::make_object("Item", "Item", "item_id", pszId); }

    static int state_of(tag_t tObject)
    {
        int iState = 0;
        EXPECT_EQ(RUX_ask_instance_state(tObject, &iState), 0);
        return iState;
    }

    static std::string status() { return gpaszOutputValues[NUV_UPL_COL_STATUS]; }
};

/* Nothing is written without the lock; the lock, the save when required and the unlock store it. */
TEST_F(ObjsvcDetails, NothingIsWrittenWithoutALock)
{
    tag_t tItem = make_item("L1");
    EXPECT_NE(ENT_set_value_string(tItem, "object_desc", "unlocked"), 0);
    FAULT_clear_errors();

    EXPECT_EQ(NUV_UPL_refresh(NULLTAG, true), -1);
    EXPECT_TRUE(has_error("NUV_UPL_refresh received a NULLTAG!"));

    tag_t tSite = NULLTAG;
    ASSERT_EQ(NUV_UPL_refresh_this(tItem, true, &tSite), 0);
    ASSERT_EQ(ENT_set_value_string(tItem, "object_desc", "locked"), 0);
    EXPECT_EQ(NUV_UPL_save_this(tItem, tSite), 0);
    EXPECT_EQ(NUV_UPL_refresh(tItem, false), 0);
    EXPECT_NE(state_of(tItem), 7003);
    EXPECT_EQ(value_of(tItem, "object_desc"), "locked");

    /* an object the program already holds is not locked again and keeps its pending change */
    ASSERT_EQ(NUV_UPL_refresh(tItem, true), 0);
    ASSERT_EQ(ENT_set_value_string(tItem, "object_desc", "pending"), 0);
    EXPECT_EQ(NUV_UPL_refresh_this_if_not_locked(tItem, true, &tSite), 0);
    EXPECT_EQ(NUV_UPL_save(tItem), 0);
    EXPECT_EQ(NUV_UPL_refresh(tItem, false), 0);
    EXPECT_EQ(value_of(tItem, "object_desc"), "pending");
}

TEST_F(ObjsvcDetails, RemoteOwnedObjectIsRefusedAndReported)
{
    tag_t tItem = make_item("R1");
    make_remote(tItem);
    EXPECT_EQ(NUV_UPL_refresh(tItem, true), 7027);
    EXPECT_TRUE(has_error("OWNED BY REMOTE SITE"));
    EXPECT_NE(status().find("OWNED BY REMOTE SITE"), std::string::npos);

    /* the detail sequence stops at the refused lock */
    NUV_UPL_object_data_t od;
    NUV_UPL_init_object_data(&od);
    od.tTag = tItem;
    NUV_UPL_get_object_data(&od, 0);
    NUV_UPL_obj_prop_info_t opi;
    NUV_UPL_OBJ_init_object_prop_data(&opi);
    opi.podObjectData = &od;
    opi.iLockAndSave = 1;
    EXPECT_EQ(NUV_UPL_update_object_data(&opi), 7027);

    /* under UPDATE REMOTE OBJECTS the persistent-object layer takes the lock */
    giUpdateRemoteObjects = 1;
    EXPECT_EQ(NUV_UPL_refresh(tItem, true), 0);
    EXPECT_EQ(NUV_UPL_refresh(tItem, false), 0);
}

/* A refused lock under UPDATE REMOTE OBJECTS is returned, and the owning site is left alone. */
TEST_F(ObjsvcDetails, RefusedLockLeavesTheSite)
{
    tag_t tItem = make_item("R2");
    make_remote(tItem);
    giUpdateRemoteObjects = 1;
    setenv("QV_FAULT_INJECT", "RUX_refresh_instances_any_class=7007", 1);
    qv_inject_reset();
    tag_t tSite = NULLTAG;
    EXPECT_EQ(NUV_UPL_refresh_object(tItem, true, &tSite), 7007);
    unsetenv("QV_FAULT_INJECT");
    qv_inject_reset();
    EXPECT_EQ(tSite, NULLTAG);
    tag_t tOwningSite = NULLTAG;
    EXPECT_EQ(NUV_UPL_ask_object_site(tItem, &tOwningSite), 0);
    EXPECT_NE(tOwningSite, NULLTAG);
}

/* A dataset save that fails is a failure for the caller, whatever follows it. */
TEST_F(ObjsvcDetails, FailedDatasetSaveIsReturned)
{
    tag_t tType = NULLTAG, tDataset = NULLTAG;
    ASSERT_EQ(PKG_find_datasettype2("Text", &tType), 0);
    ASSERT_EQ(PKG_create_dataset_with_id(tType, "DS", "", "", "", &tDataset), 0);
    ASSERT_EQ(ENT_save(tDataset), 0);
    setenv("QV_FAULT_INJECT", "PKG_save_myself=920001", 1);
    qv_inject_reset();
    EXPECT_EQ(NUV_UPL_save_dataset(tDataset, NULLTAG), 920001);
    EXPECT_EQ(giSetBypassCfgFlag, 3);
    EXPECT_TRUE(has_error("PKG_save_myself failed!"));
}

TEST_F(ObjsvcDetails, DetailSequenceLocksSavesAndReleases)
{
    tag_t tItem = make_item("S1");
    NUV_UPL_obj_prop_info_t opi;
    NUV_UPL_OBJ_init_object_prop_data(&opi);
    EXPECT_EQ(NUV_UPL_update_object_data(&opi), 1); /* no object */

    NUV_UPL_object_data_t od;
    NUV_UPL_init_object_data(&od);
    od.tTag = tItem;
    NUV_UPL_get_object_data(&od, 0);
    opi.podObjectData = &od;
    opi.iLockAndSave = 1;
    snprintf(opi.szObjTypeCode, sizeof(opi.szObjTypeCode), "IGNORE");
    init_object_system_data(&opi.sysDetails);
    opi.psysDetails = &opi.sysDetails;
    EXPECT_EQ(NUV_UPL_update_object_data(&opi), 0);
    EXPECT_EQ(errors(), 0);
    EXPECT_NE(state_of(tItem), 7003);
}

TEST_F(ObjsvcDetails, SystemFieldsNeedTheBypassAndKnownUsers)
{
    tag_t tItem = make_item("U1");
    ASSERT_EQ(header("!,ItemID,ModifyDate,LastModBy"), 0);
    giBypassRequired = 0; /* the header asks for the bypass; here the run works without it */
    data("U1,,ghost");
    NUV_UPL_sys_data_t sd;
    init_object_system_data(&sd);
    EXPECT_EQ(set_object_system_data(tItem, &sd, &sd.iFieldsSet), 0); /* nothing to set */

    int iModBy = NUV_UPL_FLD_find_field("LastModBy");
    ASSERT_GT(iModBy, 0);
    EXPECT_EQ(set_mod_date(&tItem, NUV_UPL_FLD_find_field("ModifyDate")), -1); /* blank value */
    EXPECT_EQ(set_last_mod_user(&tItem, iModBy), 515001);
    EXPECT_TRUE(has_error("Cannot set Last Mod User without bypass privilege"));

    giBypassRequired = 1;
    *gpiLineErrorCount = 0;
    EXPECT_EQ(set_last_mod_user(&tItem, iModBy), 10011);
    EXPECT_EQ(set_last_mod_user(&tItem, iModBy), 10011);
    EXPECT_EQ(errors(), 1); /* once per data line */
    EXPECT_TRUE(has_error("Cannot find ORDA user [ghost]"));

    /* through the system-data setter: one failed field */
    sd.ModByFld = iModBy;
    EXPECT_EQ(set_object_system_data(tItem, &sd, &sd.iFieldsSet), 1);
    EXPECT_NE(state_of(tItem), 7003); /* what it locked, it released */
}

TEST_F(ObjsvcDetails, UnknownOwnerAndOverlongValues)
{
    tag_t tItem = make_item("O1");
    ASSERT_EQ(header("!,ItemID,Owner,Group"), 0);
    data("O1,ghost,");
    int iOwner = NUV_UPL_FLD_find_field("Owner"), iGroup = NUV_UPL_FLD_find_field("Group");
    EXPECT_EQ(set_owner(&tItem, iOwner, iGroup), 10011);
    EXPECT_EQ(set_owner(&tItem, iOwner, iGroup), 10011);
    EXPECT_EQ(errors(), 1); /* once per report row */
    EXPECT_TRUE(has_error("Cannot find user [ghost]"));
    EXPECT_EQ(giOwnerSet, 0);

    /* values longer than their fields are refused, never cut */
    std::string sLong(40, 'u');
    data(("O1," + sLong + ",").c_str());
    EXPECT_EQ(set_owner(&tItem, iOwner, iGroup), NUV_UPL_TEXT_TOO_LONG);
    EXPECT_TRUE(has_error("Owner value is longer than 32 characters!"));
}

TEST_F(ObjsvcDetails, UnitOfMeasure)
{
    tag_t tItem = make_item("M1");
    EXPECT_EQ(set_uom(tItem), 0); /* no Uom column: nothing */
    ASSERT_EQ(header("!,ItemID,Uom"), 0);
    ASSERT_EQ(NUV_UPL_refresh(tItem, true), 0);
    data("M1,zz");
    EXPECT_EQ(set_uom(tItem), NUV_UPL_UOM_NOT_FOUND);
    EXPECT_TRUE(has_error("UOM 'zz' not found."));
    data("M1,mm");
    EXPECT_EQ(set_uom(tItem), 0);
    EXPECT_EQ(NUV_UPL_refresh(tItem, false), 0);
    tag_t tUom = NULLTAG;
    EXPECT_EQ(ENT_ask_value_tag(tItem, "uom_tag", &tUom), 0);
    EXPECT_NE(tUom, NULLTAG);
}

TEST_F(ObjsvcDetails, TypeCodesMatchObjects)
{
    tag_t tItem = make_item("C1");
    struct {
        const char *code;
        int matched;
    } cases[] = {{"*", 1},    {"()", 0},   {"(WorkspaceObject)", 1}, {"(Dataset)", 0},
                 {"Item", 1}, {"item", 0}, {"ItemRevision", 0}};
    for (auto &c : cases) {
        int iMatched = -1;
        char *pszMatched = NULL;
        NUV_UPL_OBJ_match_class_type_string(tItem, NULL, c.code, &iMatched, &pszMatched);
        EXPECT_EQ(iMatched, c.matched) << c.code;
        HEAP_free(pszMatched);
    }
}

/* An Object column names its object by uid; a uid of nothing is an error and finds nothing. */
TEST_F(ObjsvcDetails, ObjectColumnFindsByUid)
{
    tag_t tItem = make_item("F1");
    char *pszUid = NULL;
    ASSERT_EQ(RUX_tag_to_string(tItem, &pszUid), 0);
    ASSERT_EQ(header("!,Object"), 0);
    data(pszUid);
    HEAP_free(pszUid);
    int iCount = 0;
    tag_t *ptObjects = NULL;
    EXPECT_EQ(NUV_UPL_OBJ_find_general_field_objects(&iCount, &ptObjects, 1), 0);
    ASSERT_EQ(iCount, 1);
    EXPECT_EQ(ptObjects[0], tItem);
    EXPECT_EQ(status(), "FOUND");
    HEAP_free(ptObjects);

    NUV_UPL_clear_line();
    data("AAAAAAAAAAAAAB");
    iCount = 0;
    ptObjects = NULL;
    NUV_UPL_OBJ_find_general_field_objects(&iCount, &ptObjects, 1);
    EXPECT_EQ(iCount, 0);
    EXPECT_EQ(status(), "NOT FOUND");
    EXPECT_GT(errors(), 0);
}

} // namespace

namespace
{

class ObjsvcBusinessObjects : public ObjsvcDetails
{
protected:
    /* Stored objects of a class and its sub-classes. */
    static int count_of(const char *pszClass)
    {
        std::vector<tag_t> objs;
        EXPECT_EQ(st_find_class(it_cls(pszClass), objs), 0);
        return (int)objs.size();
    }

    /* Reads the header and starts a run's tree of business objects of a class in *pRoot (a
     * static of the test: the tree is kept for the run, as the upload keeps its tree). */
    static void start_tree(NUV_UPL_OBJ_bo_data_t *pRoot, const char *pszHeader, char *pszClass)
    {
        ASSERT_EQ(header(pszHeader), 0);
        NUV_UPL_OBJ_bo_init_data_structure(pRoot);
        pRoot->pszClassName = pszClass;
    }
};

/* The header of the tests of a Document with its revision as a sub-object. */
const char kDocumentHeader[] = "!,D:BOType,D:item_id.KEY,D:revision.BO_CI=RV,RV:BOType,RV:item_revision_id.KEY,"
                               "RV:object_desc";

/* Business objects from TypeCode:BOType columns: the tree is built once, every line makes its own
 * object from its own values, and a missing create value stops the line. */
TEST_F(ObjsvcBusinessObjects, EachLineCreatesItsOwnObject)
{
    static NUV_UPL_OBJ_bo_data_t root;
    static char szClass[] = "Folder";
    ASSERT_NO_FATAL_FAILURE(start_tree(&root, "!,F:BOType,F:object_name.KEY,F:object_desc.MAND", szClass));

    data("Folder,First,one");
    ASSERT_EQ(NUV_UPL_OBJ_bo_create_data_structures(NULL, &root, "F"), 0);
    EXPECT_EQ(root.iCreateFieldCount, 2);
    ASSERT_EQ(NUV_UPL_OBJ_bo_create_objects(&root), 0);
    tag_t tFirst = root.citdCreateObjectData.ciodObjectData.tNewObject;
    ASSERT_NE(tFirst, NULLTAG);
    EXPECT_EQ(NUV_UPL_OBJ_bo_set_properties_co_data_structures(NULL, &root), 0);
    EXPECT_EQ(value_of(tFirst, "object_name"), "First");
    EXPECT_EQ(value_of(tFirst, "object_desc"), "one");

    data("Folder,Second,two");
    ASSERT_EQ(NUV_UPL_OBJ_bo_create_data_structures(NULL, &root, "F"), 0); /* built already */
    ASSERT_EQ(NUV_UPL_OBJ_bo_create_objects(&root), 0);
    tag_t tSecond = root.citdCreateObjectData.ciodObjectData.tNewObject;
    EXPECT_NE(tSecond, tFirst);
    EXPECT_EQ(value_of(tSecond, "object_name"), "Second");
    EXPECT_EQ(value_of(tFirst, "object_name"), "First");

    data("Folder,,three");
    EXPECT_EQ(NUV_UPL_OBJ_bo_create_objects(&root), -1);
    EXPECT_TRUE(has_error("The BO Create field"));
    EXPECT_TRUE(has_error("Error populating data to create 'Folder'!"));
}

TEST_F(ObjsvcBusinessObjects, SubObjectsMadeWithTheRootAreNotMadeAgain)
{
    static NUV_UPL_OBJ_bo_data_t root;
    static char szClass[] = "Document";
    ASSERT_NO_FATAL_FAILURE(start_tree(&root, kDocumentHeader, szClass));

    data("Document,BO-1,DocumentRevision,DocumentRevision,A,first");
    ASSERT_EQ(NUV_UPL_OBJ_bo_create_data_structures(NULL, &root, "D"), 0);
    int iRevs = count_of("ItemRevision");
    ASSERT_EQ(NUV_UPL_OBJ_bo_create_objects(&root), 0);
    EXPECT_EQ(NUV_UPL_OBJ_bo_set_properties_co_data_structures(NULL, &root), 0);
    EXPECT_EQ(count_of("ItemRevision"), iRevs + 1);
    tag_t tRev = NULLTAG;
    ASSERT_EQ(PART_find_revision(root.citdCreateObjectData.ciodObjectData.tNewObject, "A", &tRev), 0);
    EXPECT_EQ(value_of(tRev, "object_desc"), "first");

    data("Document,BO-2,DocumentRevision,DocumentRevision,A,second");
    ASSERT_EQ(NUV_UPL_OBJ_bo_create_objects(&root), 0);
    EXPECT_EQ(NUV_UPL_OBJ_bo_set_properties_co_data_structures(NULL, &root), 0);
    EXPECT_EQ(value_of(tRev, "object_desc"), "first"); /* line 1's revision is left alone */
}

/* An update whose sub-object cannot be made (a revision needs its item, which the item's
 * "revision" property cannot give) fails the line: its colon values are not dropped quietly. */
TEST_F(ObjsvcBusinessObjects, SubObjectThatCannotBeMadeFailsTheLine)
{
    static NUV_UPL_OBJ_bo_data_t root;
    static char szClass[] = "Document";
    ASSERT_NO_FATAL_FAILURE(start_tree(&root, kDocumentHeader, szClass));
    data("Document,BO-3,DocumentRevision,DocumentRevision,B,lost");
    ASSERT_EQ(NUV_UPL_OBJ_bo_create_data_structures(NULL, &root, "D"), 0);
    root.citdCreateObjectData.ciodObjectData.tExistingObject = make_item("BO-3");
    EXPECT_NE(NUV_UPL_OBJ_bo_update_objects(&root), 0);
    EXPECT_TRUE(has_error("Failed to create 'DocumentRevision'!"));
}

} // namespace
