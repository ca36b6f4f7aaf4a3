/*
 * test_fields_search.cpp
 *
 * Search fields, previous values of columns and the field lookups.
 */
#include "fields_test_support.h"

#include <vector>

using SearchTest = FieldsTest;

static int search_mode(int p)
{
    const NUV_UPL_find_objects_field_data_t *pfofd = gfdFieldData[p].pfofdFindObjectsFieldData;
    return pfofd != NULL ? pfofd->osmSearchMode : NUV_UPL_OSM_NONE;
}

TEST_F(SearchTest, SearchModesOfTheColumns)
{
    /* FormName belongs to the forms module; whether it takes it does not matter here. */
    header("!|ItemID|RevID|ChildID.KEY|Object|Object.UPPER|RevID.TAG|ParentID.KEY=LBL|"
           "LBL:code.QRY=LBL|Name.FIND=Thing|FormName");
    EXPECT_EQ(search_mode(1), NUV_UPL_OSM_ITEM);
    EXPECT_EQ(search_mode(2), NUV_UPL_OSM_NONE);
    EXPECT_EQ(search_mode(3), NUV_UPL_OSM_ITEM); /* a key column without a label is an item id column */
    EXPECT_EQ(search_mode(4), NUV_UPL_OSM_TAG);
    EXPECT_EQ(search_mode(5), NUV_UPL_OSM_TAG);
    EXPECT_EQ(search_mode(6), NUV_UPL_OSM_TAG);
    EXPECT_EQ(search_mode(7), NUV_UPL_OSM_MFK);
    EXPECT_EQ(search_mode(8), NUV_UPL_OSM_QRY);
    EXPECT_EQ(search_mode(9), NUV_UPL_OSM_FIND);
    EXPECT_EQ(search_mode(10), NUV_UPL_OSM_NONE);
    /* General object columns: item ids, Object columns, FormName outside the three forms modes. */
    ASSERT_EQ(giGeneralObjectFieldsCount, 5);
    int aiExpected[] = {1, 3, 4, 5, 10};
    for (int i = 0; i < 5; i++) EXPECT_EQ(gpiGeneralObjectFields[i], aiExpected[i]);
    EXPECT_EQ(NUV_UPL_OBJ_is_a_tag_field("RevID.TAG", 0), 1);
    EXPECT_EQ(NUV_UPL_OBJ_is_a_tag_field(NULL, 2), 0);
}

TEST_F(SearchTest, SecondRegistrationKeepsTheFirstSearchRecord)
{
    ASSERT_EQ(header("!,ItemID"), 0);
    NUV_UPL_find_objects_field_data_t *pfofd = gfdFieldData[1].pfofdFindObjectsFieldData;
    ASSERT_NE(pfofd, nullptr);
    NUV_UPL_FLD_process_search_field(1);
    EXPECT_EQ(gfdFieldData[1].pfofdFindObjectsFieldData, pfofd);
}

TEST_F(SearchTest, SecondFindModifierReplacesTheFirst)
{
    /* The first record is freed (the sanitizer build fails on a leak), the second one is kept. No
       site is open here, so both classes are reported unknown; the records are made all the same. */
    header("!|ItemID|I:n.FIND=Item,item_id.FIND=ItemRevision,item_revision_id");
    const NUV_UPL_find_field_data_t *pffd = gfdFieldData[2].pfpFieldProps->pffFindFieldData;
    ASSERT_NE(pffd, nullptr);
    EXPECT_STREQ(pffd->pszClassName, "ItemRevision");
}

/* ---- previous values ---- */

TEST_F(SearchTest, PreviousValueComparison)
{
    ASSERT_EQ(header("!,code,site,third"), 3); /* three unknown identifiers, still columns */
    int aiKeys[] = {1, 2, 3};

    data("A1,B,C");
    EXPECT_EQ(NUV_UPL_is_same_field_value(1), 0); /* never stored: equal only to an empty value */
    NUV_UPL_store_field_values(3, aiKeys);
    EXPECT_EQ(NUV_UPL_are_same_field_values(3, aiKeys), 1);
    EXPECT_EQ(NUV_UPL_are_same_field_values(0, aiKeys), 0);
    EXPECT_EQ(NUV_UPL_is_same_field_value(0), 1);

    struct {
        const char *pszLine;
        int iSame;
    } aCases[] = {
        {"A1,B,C", 1}, {"a1,B,C", 0}, {"A1,B ,C", 1}, {"A1,B  x,C", 0}, {"A1,B,D", 0},
    };
    for (const auto &c : aCases) {
        data(c.pszLine);
        EXPECT_EQ(NUV_UPL_are_same_field_values(3, aiKeys), c.iSame) << c.pszLine;
    }
}

TEST_F(SearchTest, WriteFieldsToOutputListsNameValuePairs)
{
    ASSERT_EQ(header("!,code,site,ItemID"), 2);
    data("A1,B,I9");
    int aiKeys[] = {1, 2};
    NUV_UPL_write_fields_to_output(2, aiKeys, 0);
    EXPECT_STREQ(gpaszOutputValues[NUV_UPL_COL_NOTES], "(code=A1, site=B)");

    NUV_UPL_clear_line();
    int aiItem[] = {3, 1};
    NUV_UPL_write_fields_to_output(2, aiItem, 0);
    EXPECT_STREQ(gpaszOutputValues[NUV_UPL_COL_NOTES], "(ItemID=I9, ())");
}

TEST_F(SearchTest, QueryFieldsThatLeadBackToTheirColumnEndWithAnError)
{
    ASSERT_EQ(header("!,ItemID,LBL:code.KEY=LBL,LBL:site"), 0);
    data("A1,C1,S1");
    NUV_UPL_find_objects_field_data_t *pfofd = gfdFieldData[2].pfofdFindObjectsFieldData;
    ASSERT_NE(pfofd, nullptr);
    /* What the object search fills on first use: the colon columns of the label, itself included. */
    pfofd->iQryFieldsCount = 0;
    pfofd->piQryFields = NULL;
    NUV_UPL_find_fields("LBL", NULL, NULL, &pfofd->iQryFieldsCount, &pfofd->piQryFields);
    ASSERT_EQ(pfofd->iQryFieldsCount, 2);

    int aiKey[] = {2};
    NUV_UPL_store_field_values(1, aiKey);
    NUV_UPL_store_field_value(3);
    EXPECT_EQ(NUV_UPL_are_same_field_values(1, aiKey), 0);
    EXPECT_TRUE(has_error("reached again through its own query fields"));

    *gpiLineErrorCount = 0;
    NUV_UPL_clear_line();
    NUV_UPL_write_fields_to_output(1, aiKey, 0);
    EXPECT_STREQ(gpaszOutputValues[NUV_UPL_COL_NOTES], "(code=C1, (code=C1))");
    EXPECT_TRUE(has_error("reached again through its own query fields"));
}

/* ---- field lookup ---- */

TEST_F(SearchTest, FindFieldsByCodePropertyAndModifiers)
{
    ASSERT_EQ(header("!,ItemID.KEY.PARENT,ParentID,Name,I:object_desc,R:object_desc.UPPER,X.KEY.KEY,"
                     "ItemID.key,I:n.FIND=abc,IgnoreMe.KEY"),
              2); /* X, and ItemID named twice; modifier names are not case-sensitive, so .key is .KEY */
    struct {
        const char *pszCodes;
        const char *pszProps;
        const char *pszMods;
        std::vector<int> aiFound;
    } aCases[] = {
        {NULL, "ItemID,ParentID", NULL, {1, 2, 7}},
        {NULL, NULL, "KEY,PARENT", {1, 6}}, /* X.KEY.KEY reaches two equal pairs */
        {NULL, NULL, "KEY.PARENT", {1, 6}},
        {NULL, NULL, "KEY", {1}}, /* but then two pairs are one too many */
        {NULL, NULL, "KEY,TAG", {6}},
        {"I", "object_desc", NULL, {4}},
        {NULL, "object_desc", NULL, {4, 5}},
        {NULL, "Name", "UPPER", {}},
        {NULL, " Name", NULL, {}},
        {NULL, "itemid", NULL, {}},
        {NULL, NULL, "FIND", {}},
        {NULL, NULL, NULL, {}},
    };
    for (const auto &c : aCases) {
        int iCount = -1;
        int *piFields = NULL;
        int iFound = NUV_UPL_find_fields(c.pszCodes, c.pszProps, c.pszMods, &iCount, &piFields);
        std::vector<int> aiGot(piFields, piFields + iCount);
        EXPECT_EQ(aiGot, c.aiFound) << (c.pszProps ? c.pszProps : "") << "|" << (c.pszMods ? c.pszMods : "");
        EXPECT_EQ(iFound, (int)c.aiFound.size());
        NUV_FREE(piFields);
    }

    int iCount = 0;
    int *piFields = NULL;
    int aiColon[] = {4, -1, 8, 3};
    EXPECT_EQ(NUV_UPL_find_sub_fields(4, aiColon, NULL, NULL, "FIND", &iCount, &piFields), 1);
    ASSERT_EQ(iCount, 1);
    EXPECT_EQ(piFields[0], 8);
    NUV_FREE(piFields);
}

TEST_F(SearchTest, ModifierTestsValuesAndLists)
{
    ASSERT_EQ(header("!,ItemID,I:object_desc.APPEND,I:object_name.REPLACE_ALL,Desc"), 0);
    EXPECT_EQ(NUV_UPL_FLD_has_a_field_modifier("I:object_desc.APPEND", 0, "ADD"), 1);
    EXPECT_EQ(NUV_UPL_FLD_has_a_field_modifier(NULL, 3, "REPLACE_ALL"), 0);
    EXPECT_EQ(NUV_UPL_general_prop_code_exists("I"), 1);
    EXPECT_EQ(NUV_UPL_general_prop_code_exists("R"), 0);
    EXPECT_EQ(NUV_UPL_FLD_find_field("I:object_desc.APPEND"), 2);
    EXPECT_EQ(NUV_UPL_FLD_find_field("I:object_desc"), 0);

    data("A1,,x,");
    EXPECT_EQ(NUV_UPL_FLD_return_value_ptr(2), nullptr);
    EXPECT_EQ(NUV_UPL_FLD_return_value_ptr(0), nullptr);
    EXPECT_STREQ(NUV_UPL_FLD_return_value_ptr(3), "x");

    int iCount = 0;
    int *piList = NULL;
    EXPECT_EQ(NUV_UPL_FLD_add_field_to_list(0, &iCount, &piList), nullptr);
    EXPECT_EQ(iCount, 0);
    NUV_UPL_FLD_add_field_to_list(1, &iCount, &piList);
    NUV_UPL_FLD_add_field_to_list(3, &iCount, &piList);
    NUV_UPL_FLD_add_field_to_list(4, &iCount, &piList);
    int aiSub[] = {3};
    NUV_UPL_FLD_blank_fields_by_list(iCount, piList, 1, aiSub);
    EXPECT_EQ(piList[0], 1);
    EXPECT_EQ(piList[1], -1);
    EXPECT_EQ(piList[2], 4);
    NUV_FREE(piList);
}
