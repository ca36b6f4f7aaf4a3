/*
 * test_objsvc_bo_subobjects.cpp
 *
 * Not built yet: the sub-object of a compound create is read back from its parent's property,
 * and an item's "revision" is a property of create inputs only, so the sub-object's colon values
 * are not set (the value checks below fail). Move next to test_objsvc_details.cpp (whose fixture
 * it extends, with a count_of helper over st_find_class) once the read-back takes the object that
 * the sub-node's create input made.
 *
 * A sub-object made through its parent's create input is the one the property step sets: it is
 * not created a second time and the parent keeps pointing at it; the next line starts without
 * the objects of the line before.
 */
TEST_F(ObjsvcBusinessObjects, SubObjectsMadeWithTheRootAreNotMadeAgain)
{
    ASSERT_EQ(header("!,D:BOType,D:item_id.KEY,D:revision.BO_CI=RV,RV:BOType,RV:item_revision_id.KEY,"
                     "RV:object_desc"),
              0);
    NUV_UPL_OBJ_bo_data_t root;
    NUV_UPL_OBJ_bo_init_data_structure(&root);
    char szClass[] = "Document";
    root.pszClassName = szClass;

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
