// PROPAGATION PATH values read against a fresh embedded site: the forms of a TYPE step, the kinds
// and options of a RELATION step, and what counts as an error.
#include "test_cfg_helpers.h"

#include <hdk/hdk.h>

#include "nuv_upl_object_propagation.h"
#include "support/site_session.h"

namespace
{

class PropagationPathTest : public qvtest::OnSite<CfgTest>
{
protected:
    // Reads one value; returns its error count and its first TYPE step.
    static int Read(const char *pszPath, NUV_UPL_CFG_propagation_type_t **pptFirst)
    {
        const int iBefore = giTopPropagationTypeDataListCount;
        testing::internal::CaptureStdout();
        const int iErrors = NUV_UPL_CFG_propagation_process_dot_path(pszPath);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(giTopPropagationTypeDataListCount, iBefore + 1) << pszPath;
        EXPECT_STREQ(gppszPropagationPaths[giPropagationPathsCount - 1], pszPath);
        *pptFirst = giTopPropagationTypeDataList[giTopPropagationTypeDataListCount - 1];
        return iErrors;
    }
};

TEST_F(PropagationPathTest, TypeForms)
{
    NUV_UPL_CFG_propagation_type_t *ppt = NULL;
    EXPECT_EQ(Read("Item", &ppt), 0);
    EXPECT_STREQ(ppt->pszType, "Item");
    EXPECT_NE(ppt->tType, NULLTAG);
    EXPECT_EQ(ppt->pprpgrChildRelations, nullptr);

    EXPECT_EQ(Read("(ItemRevision_):UPDATE", &ppt), 0);
    EXPECT_STREQ(ppt->pszClass, "ItemRevision");
    EXPECT_EQ(ppt->iClassDescendancy, 1);
    EXPECT_EQ(ppt->iUpdateObjects, 1);

    EXPECT_EQ(Read("Item:update", &ppt), 0); /* options are case-sensitive: none set, no message */
    EXPECT_EQ(ppt->iUpdateObjects, 0);

    EXPECT_EQ(Read("object_desc=Obsolete", &ppt), 0);
    EXPECT_STREQ(ppt->pszPropName, "object_desc");
    EXPECT_STREQ(ppt->pszPropValue, "Obsolete");

    EXPECT_EQ(Read("Item.", &ppt), 0);
    EXPECT_EQ(ppt->pprpgrChildRelations, nullptr);

    EXPECT_EQ(Read("(NoSuchClass)", &ppt), 1);
    EXPECT_EQ(Read("NoSuchType", &ppt), 1);
}

TEST_F(PropagationPathTest, RelationKindsAndOptions)
{
    NUV_UPL_CFG_propagation_type_t *ppt = NULL;
    EXPECT_EQ(Read("Item.Revisions:REV_RULE=LATEST.ItemRevision:UPDATE", &ppt), 0);
    const NUV_UPL_CFG_propagation_relation_t *ppr = ppt->pprpgrChildRelations;
    ASSERT_NE(ppr, nullptr);
    EXPECT_EQ(ppr->iRelationKind, NUV_PRPG_REVISIONS);
    EXPECT_STREQ(ppr->pszRevRule, "LATEST");
    ASSERT_NE(ppr->pprpgtChildType, nullptr);
    EXPECT_EQ(ppr->pprpgtChildType->iLevel, 1);
    EXPECT_EQ(ppr->pprpgtChildType->iUpdateObjects, 1);
    EXPECT_EQ(ppr->pprpgtChildType->pprpgrParentRelation, ppr);

    EXPECT_EQ(Read("Item.FOO=x.ItemRevision", &ppt), 0); /* an unknown kind reaches nothing */
    EXPECT_EQ(ppt->pprpgrChildRelations->iRelationKind, NUV_PRPG_NONE);
    EXPECT_EQ(Read("Item..ItemRevision", &ppt), 0);
    EXPECT_EQ(ppt->pprpgrChildRelations->iRelationKind, NUV_PRPG_NONE);

    EXPECT_EQ(Read("(Item).ATTR=owning_user.*", &ppt), 0); /* looked up in the class named before */
    EXPECT_NE(ppt->pprpgrChildRelations->tAttr, NULLTAG);
    EXPECT_EQ(Read("*.ATTR=owning_user.*", &ppt), 0); /* no class: looked up per object */
    EXPECT_EQ(ppt->pprpgrChildRelations->tAttr, NULLTAG);

    EXPECT_EQ(Read("(Item).ATTR=.*", &ppt), 1); /* a kind without its name */
    EXPECT_EQ(Read("Item.LNK=.*", &ppt), 1);
    EXPECT_EQ(Read("Item.LNK=NoSuchType:REV_RULE=ALL.*", &ppt), 1);
    EXPECT_EQ(Read("Item.LNK=*:PROPAGATE.*", &ppt), 1); /* "*" is looked up like any name */
}

} // namespace
