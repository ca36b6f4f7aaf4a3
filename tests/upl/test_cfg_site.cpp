// The configuration steps that ask the platform, against a fresh embedded site: attachment
// relation types, revision rules, the configurator context and the bypass.
#include "test_cfg_helpers.h"

#include <hdk/hdk.h>

#include "support/site_session.h"
#include "support/trace_capture.h"

namespace
{

// Feeds single configuration lines to the parser through Opt and checks what they leave behind:
// global settings, a preference on the embedded site, the console text and the trace. Settings
// with a later step, such as the bypass, also have that step called after the line is read, since
// the line and the step share state through globals. Cases that must end the process sit in a
// derived fixture and run inside EXPECT_EXIT, in a child process, so their changes to globals do
// not reach the other tests.
class CfgSiteTest : public qvtest::OnSite<CfgTest>
{
protected:
    // An item of the given type, made through a create input.
    static tag_t MakeItem(const char *type, const char *id)
    {
        tag_t tType = NULLTAG;
        tag_t tInput = NULLTAG;
        tag_t tItem = NULLTAG;
        EXPECT_EQ(QVTYPE_find_type(type, "Item", &tType), 0);
        // Checked apart from the return code, because the create input below needs a real type;
        // the streamed name says which type was absent.
        EXPECT_NE(tType, NULLTAG) << type;
        EXPECT_EQ(QVTYPE_construct_create_input(tType, &tInput), 0);
        const char *values[] = {id};
        EXPECT_EQ(QVTYPE_set_create_display_value(tInput, "item_id", 1, values), 0);
        EXPECT_EQ(QVTYPE_create_object(tInput, &tItem), 0);
        return tItem;
    }

    static std::string ContextPref()
    {
        char *pszValue = NULL;
        CONF_ask_char_value("STV_default_configurator_context", 0, &pszValue);
        // Null becomes "(none)" so that a preference without a value can be told from one holding
        // an empty string. The text is copied here because the buffer is freed on the next line.
        std::string text = pszValue != NULL ? pszValue : "(none)";
        HEAP_free(pszValue);
        return text;
    }
};

// A name given twice is kept once, so that names and types stay in step.
TEST_F(CfgSiteTest, AttachmentRelationNamesAndTypesStayInStep)
{
    testing::internal::CaptureStdout();
    Opt("UPDATE REV ATTACHMENT RELATIONS = ORDA_specification,ORDA_reference,ORDA_specification");
    testing::internal::GetCapturedStdout();
    // Three names are given and one repeats, so two remain, in the order first seen.
    ASSERT_EQ(gattRevAttData.iRelationTypeCount, 2);
    EXPECT_STREQ(gattRevAttData.ppszRelationTypeNames[0], "ORDA_specification");
    EXPECT_STREQ(gattRevAttData.ppszRelationTypeNames[1], "ORDA_reference");
    ASSERT_NE(gattRevAttData.ptRelationTypesList, nullptr);
    tag_t tSpec = NULLTAG;
    LNK_find_relation_type("ORDA_specification", &tSpec);
    // Index 0 of both lists must mean the same relation: the type is compared with one looked up
    // by the name at that index.
    EXPECT_EQ(gattRevAttData.ptRelationTypesList[0], tSpec);
    EXPECT_NE(gattRevAttData.ptRelationTypesList[1], NULLTAG);
    EXPECT_NE(gattRevAttData.ptRelationTypesList[1], tSpec);
    // The option text keeps the repeat; only the parsed list drops it.
    EXPECT_STREQ(gpszRevAttachmentRelations, "ORDA_specification,ORDA_reference,ORDA_specification");

    // A later ALL line replaces the names and leaves the earlier types in place.
    tag_t *ptBefore = gattRevAttData.ptRelationTypesList;
    testing::internal::CaptureStdout();
    Opt("UPDATE REV ATTACHMENT RELATIONS = ALL");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(gattRevAttData.iRelationTypeCount, 1);
    EXPECT_EQ(gattRevAttData.ptRelationTypesList, ptBefore);
}

TEST_F(CfgSiteTest, WildcardCharacters)
{
    testing::internal::CaptureStdout();
    // The text is kept as written. "%x" is also a printf conversion, so passing it through a
    // format string would alter it.
    Opt("WILDCARD CHAR MULTI = %x");
    Opt("WILDCARD CHAR SINGLE = ?");
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(gpszWildCardCharMulti, "%x");
    EXPECT_STREQ(gpszWildCardCharSingle, "?");
}

TEST_F(CfgSiteTest, ConfiguratorContextIsSetForTheRunAndClearedAtItsEnd)
{
    // The item must exist before the option line is read, because the line itself looks it up. An
    // item of plain type "Item" would end the run here.
    const tag_t tItem = MakeItem("Cfg0ProductItem", "CTX-0001");
    char *pszUid = NULL;
    ASSERT_EQ(RUX_tag_to_string(tItem, &pszUid), 0);
    // The preference holds just the first 14 characters of the tag's string form, so the expected
    // value is cut to match.
    const std::string uid = std::string(pszUid).substr(0, 14);
    HEAP_free(pszUid);

    testing::internal::CaptureStdout();
    Opt("DEFAULT CONFIGURATOR CONTEXT ID = CTX-0001");
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(pszDefConfiguratorContextID, "CTX-0001");
    EXPECT_EQ(ContextPref(), uid);

    NUV_UPL_release_configurator_context();
    EXPECT_EQ(pszDefConfiguratorContextID, nullptr);
    // Release leaves an empty value, not the "(none)" that ContextPref gives for null.
    EXPECT_EQ(ContextPref(), "");
}

TEST_F(CfgSiteTest, RunWithoutAContextLeavesThePreferenceAlone)
{
    // Compared with the value found at the start, not a fixed text, so the test holds whatever the
    // site begins with. A release that cleared the preference without a context of its own would
    // overwrite the site's setting.
    const std::string before = ContextPref();
    NUV_UPL_release_configurator_context();
    EXPECT_EQ(ContextPref(), before);
}

TEST_F(CfgSiteTest, BypassForAnAdministrator)
{
    // The capture spans both calls, because the expected text is the echo of the option line
    // followed by the message of the bypass step.
    testing::internal::CaptureStdout();
    Opt("SET BYPASS = ON");
    EXPECT_EQ(NUV_UPL_set_bypass(), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, Echo("CFG", "SET BYPASS", "ON") + "Bypass turned ON in config file!\n\n");
    EXPECT_EQ(giBypassRequired, 1);
    EXPECT_NE(LogText().find("Turning on bypass for"), std::string::npos);
}

TEST_F(CfgSiteTest, BypassOffWinsOverTheColumns)
{
    // Stands for a header whose columns already asked for bypass; OFF must bring the flag back to
    // 0 and log no activation.
    giBypassRequired = 1;
    testing::internal::CaptureStdout();
    Opt("SET BYPASS = OFF");
    NUV_UPL_set_bypass();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              Echo("CFG", "SET BYPASS", "OFF") + "Bypass turned OFF in config file!\n\n");
    EXPECT_EQ(giBypassRequired, 0);
    EXPECT_EQ(LogText().find("Turning on bypass"), std::string::npos);
}

// GoogleTest runs suites whose names end in DeathTest before the others, hence a fixture of its
// own with the same set-up.
class CfgSiteDeathTest : public CfgSiteTest
{
};

TEST_F(CfgSiteDeathTest, ConfiguratorContextOfAnOrdinaryItemEndsTheRun)
{
    // Made outside the death statement, so the item is there before the exit is tested and the
    // lookup fails on its type, not on its absence.
    MakeItem("Item", "PLAIN-0001");
    // EXPECT_EXIT matches its pattern against stderr alone; dup2(2, 1) sends stdout there too, so
    // a message printed to either stream is found.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            Opt("DEFAULT CONFIGURATOR CONTEXT ID = PLAIN-0001");
        },
        testing::ExitedWithCode(1),
        "The Configurator Context item with ID 'PLAIN-0001' was found with the wrong item type 'Item'!!!");
}

TEST_F(CfgSiteDeathTest, ConfiguratorContextThatNoItemHasEndsTheRun)
{
    EXPECT_EXIT(
        {
            dup2(2, 1);
            Opt("DEFAULT CONFIGURATOR CONTEXT ID = NO-SUCH-ID");
        },
        testing::ExitedWithCode(1), "Could not find the Configurator Context item with ID 'NO-SUCH-ID'!!!");
}

TEST_F(CfgSiteDeathTest, UnknownItemRevisionRuleEndsTheRun)
{
    EXPECT_EXIT(
        {
            dup2(2, 1);
            Opt("ITEM REV RULE = No Such Rule");
            NUV_UPL_set_defaults();
        },
        testing::ExitedWithCode(1), "Item rev rule 'No Such Rule' not found!");
}

// The BOM modes read their password preference and check nothing; the password itself never
// reaches the trace, and the other modes read no preference at all.
TEST_F(CfgSiteTest, ModePasswordsAreReadButNeverTraced)
{
    const char *apszPassword[] = {"s3cret-Mode-pw"};
    const char *apszPrefs[] = {"NUV_IMP_PW_Bom", "NUV_IMP_PW_Bom_Add", "NUV_IMP_PW_Bom_Update"};
    for (const char *pszPref : apszPrefs) ASSERT_EQ(CONF_set_char_values(pszPref, 1, apszPassword), 0);
    const struct {
        int geMode;
        const char *pszPref; // NULL: none read
    } cases[] = {{NUV_MODE_ITEMS, NULL},
                 {NUV_MODE_BOM, "NUV_IMP_PW_Bom"},
                 {NUV_MODE_BOM_ADD, "NUV_IMP_PW_Bom_Add"},
                 {3, "NUV_IMP_PW_Bom_Update"},
                 {NUV_MODE_WORKFLOW, NULL}};
    for (const auto &c : cases) {
        // The table member has the same name as the global; validate_mode takes no argument and
        // gets the mode from the global.
        geMode = c.geMode;
        const std::string trace = qvtest::trace_of(&debug_trace_on, [] { validate_mode(); });
        EXPECT_EQ(trace.find("s3cret-Mode-pw"), std::string::npos) << c.geMode;
        const size_t iRead = trace.find("Reading Preference \"");
        if (c.pszPref == NULL) {
            EXPECT_EQ(iRead, std::string::npos) << c.geMode;
            EXPECT_EQ(trace.find("Password not applicable"), std::string::npos) << c.geMode;
            continue;
        }
        // The closing quote and newline are part of the search, because "NUV_IMP_PW_Bom" is also
        // the start of the other two names and would match them without it.
        EXPECT_NE(trace.find(std::string("Reading Preference \"") + c.pszPref + "\"\n"), std::string::npos) << trace;
        EXPECT_NE(trace.find("Password not applicable for NT version"), std::string::npos) << trace;
    }
}

TEST_F(CfgSiteDeathTest, BypassForAUserWithoutThePrivilegeEndsTheRun)
{
    ASSERT_EQ(qvtest::add_user("alice", "Engineering", "alicepw1"), 0);
    // The child drops the inherited session and logs in as alice. A failed login exits with 3, so
    // it cannot pass for the expected exit with 1. The parentheses in the pattern are escaped
    // because it is a regular expression.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            qvtest::end_session();
            if (HDK_init_module("alice", "alicepw1", "") != 0) {
                exit(3);
            }
            snprintf(gszBypassReasons, sizeof(gszBypassReasons), "%s", "Set Owner.");
            giBypassRequired = 1;
            char word[] = "ITEMS";
            gpszMode = word;
            NUV_UPL_set_bypass();
        },
        testing::ExitedWithCode(1),
        "Unable to activate bypass for ITEMS \\(Set Owner.\\).\n          Run program as user with SA/DBA privelage");
}

} // namespace
