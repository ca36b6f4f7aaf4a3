// The identifiers upload module (-m=IDENTIFIERS): alternate ids of items and supplemental ids of
// their revisions in an id context. For each line the item and revision are found through the item
// service, then the line's identifier is found, created, revised, updated or only reported.
#include <string.h>

#include <hdk/akax.h>
#include <hdk/dsk.h>
#include <hdk/ent.h>
#include <hdk/qvtype.h>
#include <hdk/rux.h>

#include "nuv_data_upload.h"
#include "nuv_hdk_wrappers.h"
#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_create_check.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_summary.h"
#include "upload_identifiers.h"
#include "upload_items.h"

/* ---- options ----------------------------------------------------------------------------------- */

int giCreateIdentifiers = 1;
int giUpdateIdentifiers = 0;
int giCreateIdentifierRevs = 1;
int giUpdateIdentifierRevs = 0;
char *gpszAltIDContext = NULL;
int giAltIDContextSet = 0;
char *gpszAltIDType = NULL;
int giReleaseIdentifiers = 0;
int giReleaseIdentifierRevs = 1;

/* ---- column positions (0: the header has no such column) --------------------------------------- */

int giAltIDFld = 0;
int giAltRevIDFld = 0;
int giAltIDContextFld = 0;
int giAltIDNameFld = 0;
int giAltIDDescFld = 0;
int giAltRevIDNameFld = 0;
int giAltRevIDDescFld = 0;
int giAltIDOwnerFld = 0;
int giAltIDGroupFld = 0;
int giAltIDTypeFld = 0;

static const NUV_UPL_module_switch_t gaIdentifiersSwitches[] = {
    {"CREATE IDENTIFIERS", &giCreateIdentifiers},
    {"UPDATE IDENTIFIERS", &giUpdateIdentifiers},
    {"CREATE AKAX REVS", &giCreateIdentifierRevs},
    {"UPDATE AKAX REVS", &giUpdateIdentifierRevs},
};
static const int giNumIdentifiersSwitches = (int)(sizeof(gaIdentifiersSwitches) / sizeof(gaIdentifiersSwitches[0]));

/* The header fields of the module, in the order they are offered, with their trace texts. */
typedef struct {
    const char *pszField;
    const char *pszTrace;
    int *piPos;
} NUV_UPL_identifier_field_t;

static const NUV_UPL_identifier_field_t gaIdentifierFields[] = {
    {"AlternateID", "Alternate ID at position", &giAltIDFld},
    {"AlternateRevID", "Alternate Rev ID at position", &giAltRevIDFld},
    {"AlternateIDContext", "Alternate ID Context at position", &giAltIDContextFld},
    {"AltIDName", "Alternate ID Name at position", &giAltIDNameFld},
    {"AltIDDesc", "Alternate ID Description at position", &giAltIDDescFld},
    {"AltIDOwner", "Alternate ID Owning User at position", &giAltIDOwnerFld},
    {"AltIDGroup", "Alternate ID Owning Group at position", &giAltIDGroupFld},
    {"AltRevIDName", "Alternate Rev ID Name at position", &giAltRevIDNameFld},
    {"AltRevIDDesc", "Alternate Rev ID Description at position", &giAltRevIDDescFld},
    {"AltIDType", "Alternate ID Type at position", &giAltIDTypeFld},
};

/* ---- module callbacks -------------------------------------------------------------------------- */

void check_args_identifiers(void)
{
    NUV_TRACE_SCOPE("check_args_identifiers");
}

void identifiers_read_preferences(void)
{
    NUV_TRACE_SCOPE("identifiers_read_preferences");
}

void print_summary_identifiers(void)
{
    NUV_TRACE_SCOPE("print_summary_identifiers");
}

void record_settings_identifiers(void)
{
    NUV_STR_format(gszMsg, "  << IDENTIFIER Settings >>\n\n");
    record_msg();
    NUV_UPL_write_cfg_option("", "Create Identifier", giCreateIdentifiers ? "ON" : "OFF");
    NUV_UPL_write_cfg_option("", "Update Identifier", giUpdateIdentifiers ? "ON" : "OFF");
    NUV_UPL_write_cfg_option("", "Create Identifier Revs", giCreateIdentifierRevs ? "ON" : "OFF");
    NUV_UPL_write_cfg_option("", "Update Identifier Revs", giUpdateIdentifierRevs ? "ON" : "OFF");
    NUV_UPL_write_cfg_option("", "Alternate ID Context", gpszAltIDContext);
    if (fLogFile != NULL) fprintf(fLogFile, "\n");
}

/* The run ends on a header without one of the required columns, naming the first missing one. */
static void identifiers_header_error(const char *pszScreen, const char *pszMessage)
{
    printf("\nHEADER ERROR\n\n%s", pszScreen);
    NUV_STR_format(gszMsg, "%s", pszMessage);
    write_msg();
    logout_and_exit();
}

void check_fields_identifiers(void)
{
    NUV_TRACE_SCOPE("check_fields_identifiers");
    NUV_STR_append(gszBypassReasons, "Alternate ID Load requires bypass.");
    giBypassRequired = 1;
    NUV_TRACE("AlternateID Found at Field [%d].\n", giAltIDFld);
    if (giAltIDFld == 0)
        identifiers_header_error("No Alternate ID field defined\n",
                                 "\nThe input file must include a 'AlternateID' field!\n\n");
    if (giAltRevIDFld == 0)
        identifiers_header_error("No Alternate Rev ID field defined\n",
                                 "\nThe input file must include a 'AlternateRevID' field!\n\n");
    if (item_pos.ID == 0)
        identifiers_header_error("No Item ID field defined\n", "\nThe input file must include a 'ItemID' field!\n\n");
}

/* A heap copy of value replaces *ppsz. */
static void identifiers_set_text(char **ppsz, const char *value)
{
    NUV_FREE(*ppsz);
    *ppsz = NUV_STR_dup(value);
}

int read_cfg_identifiers(const char *option, const char *value, const char *tag)
{
    tag_t tFound = NULLTAG;
    if (strcmp(option, "ALTERNATE ID CONTEXT") == 0) {
        identifiers_set_text(&gpszAltIDContext, value);
        NUV_UPL_write_cfg_option(tag, option, value);
        giAltIDContextSet = 1;
        NUV_HDK_CALL(AKAXCTX_find_idcontext(gpszAltIDContext, &tFound));
        if (tFound == NULLTAG) {
            NUV_STR_format(gszMsg, "\n\nERROR: The Identifier Context [%s] does not exist!\n\n", gpszAltIDContext);
            write_msg();
            logout_and_exit();
        }
        return 1;
    }
    if (NUV_UPL_module_switch_option(gaIdentifiersSwitches, giNumIdentifiersSwitches, option, value, tag)) return 1;
    if (strcmp(option, "IDENTIFIER TYPE") == 0) {
        identifiers_set_text(&gpszAltIDType, value);
        NUV_UPL_write_cfg_option(tag, option, value);
        NUV_HDK_CALL(QVTYPE_find_type(gpszAltIDType, IDENTIFIER_class_name_c, &tFound));
        if (tFound == NULLTAG) {
            NUV_STR_format(gszMsg, "\n\nERROR: The Alternate Identifier Type [%s] does not exist!\n\n", gpszAltIDType);
            write_msg();
            logout_and_exit();
        }
        return 1;
    }
    if (strcmp(option, "RELEASE IDENTIFIERS") == 0 || strcmp(option, "RELEASE IDENTIFIER REVS") == 0) {
        NUV_UPL_write_cfg_option(tag, option, value);
        NUV_UPL_is_on_value(value, strcmp(option, "RELEASE IDENTIFIERS") == 0 ? &giReleaseIdentifiers
                                                                              : &giReleaseIdentifierRevs);
        return 1;
    }
    return 0;
}

void process_fld_identifiers(const char *field, int position, int *used)
{
    for (const NUV_UPL_identifier_field_t &f : gaIdentifierFields) {
        if (strcmp(field, f.pszField) == 0) {
            *f.piPos = position;
            NUV_TRACE("        %s: \t\t[%d]\n", f.pszTrace, position);
            *used = 1;
            return;
        }
    }
}

void set_defaults_identifiers(void)
{
    NUV_TRACE_SCOPE("set_defaults_identifiers");
    giIdentifiersCreated = giIdentifiersCreateFailed = giIdentifiersCreateErrors = 0;
    giIdentifierRevsCreated = giIdentifierRevsCreateFailed = giIdentifierRevsCreateErrors = 0;
    giIdentifiersUpdated = giIdentifiersUpdateFailed = giIdentifierRevsUpdated = giIdentifierRevsUpdateFailed = 0;
    giIdentifiersNotFound = 0;
    if (gpszMode != NULL && strcmp(gpszMode, "IDENTIFIERS") == 0) {
        NUV_TRACE("Setting geMode to identifiers [%d]\n", (int)geMode);
        geMode = NUV_MODE_IDENTIFIERS;
    }
}

void init_identifiers(void)
{
    giCreateIdentifiers = 1;
    giUpdateIdentifiers = 0;
    giCreateIdentifierRevs = 1;
    giUpdateIdentifierRevs = 0;
    NUV_FREE(gpszAltIDContext);
    giAltIDContextSet = 0;
    identifiers_set_text(&gpszAltIDType, "Identifier");
    giReleaseIdentifiers = 0;
    giReleaseIdentifierRevs = 1;
    for (const NUV_UPL_identifier_field_t &f : gaIdentifierFields) *f.piPos = 0;
}

void usage_identifiers(void)
{
    printf("\n       IDENTIFIERS\n       ===========\n\n       Used to create/update V9+ Identifiers.\n\n");
    printf("       Configuration Options...\n");
    NUV_UPL_usage_option_line("CREATE IDENTIFIERS", "ON|OFF", "Controls if Identifiers should be created if",
                              "they do not exist.", NULL);
    NUV_UPL_usage_option_line("UPDATE IDENTIFIERS", "ON|OFF", "Controls if Identifiers should be updated if",
                              "they already exist.", NULL);
    NUV_UPL_usage_option_line("CREATE AKAX REVS", "ON|OFF", "Controls if Identifier Revision should be created",
                              "if a supplemental identifier does not exist at the", "supplied ItemRevision.");
    NUV_UPL_usage_option_line("UPDATE AKAX REVS", "ON|OFF", "Controls if Identifier Revision should be updated",
                              "if a specified supplemental identifier already exists", "at the supplied ItemRevision.");
    NUV_UPL_usage_option_line("ALTERNATE ID CONTEXT", "Alternate ID Context", "Name of IdContext to use.", NULL, NULL);
    printf("       Field Options...\n");
    static const char *const aszFields[][2] = {
        {"AlternateID", "Alternate ID"},
        {"AlternateRevID", "Alternate Rev ID"},
        {"AlternateIDContext", "Alternate ID Context"},
        {"AltIDName", "Alternate ID Name"},
        {"AltRevIDName", "Alternate Rev ID Name"},
        {"AltIDDesc", "Alternate ID Description"},
        {"AltRevIDDesc", "Alternate Rev ID Description"},
        {"AltIDOwner", "Alternate ID Owner"},
        {"AltIDGroup", "Alternate ID Group"},
        {"AltIDType", "Alternate ID Type"},
    };
    for (const auto &f : aszFields) NUV_UPL_usage_text_line(f[0], f[1], NULL, NULL);
}

/* ---- the line record ---------------------------------------------------------------------------- */

void NUV_UPL_identifier_init_data(NUV_UPL_identifier_data_t *ppdIdentifier)
{
    ppdIdentifier->t_altid_tag = NULLTAG;
    ppdIdentifier->t_suppl_altid_tag = NULLTAG;
    ppdIdentifier->t_idcontext_tag = NULLTAG;
    ppdIdentifier->sz_alternate_id[0] = '\0';
    ppdIdentifier->sz_alternate_rev_id[0] = '\0';
    ppdIdentifier->sz_alternate_id_context[0] = '\0';
}

/* ---- creating and revising ---------------------------------------------------------------------- */

int NUV_UPL_identifier_create(NUV_UPL_item_data_t idItem, NUV_UPL_identifier_data_t *ppdIdentifier)
{
    NUV_TRACE_SCOPE("NUV_UPL_identifier_create");
    int iResult = 0;
    NUV_TRACE("   Alternate ID to create = [%s]\n", ppdIdentifier->sz_alternate_id);
    NUV_TRACE("Supplemental ID to create = [%s]\n", ppdIdentifier->sz_alternate_rev_id);
    NUV_TRACE("   Alternate ID IdContext = [%s], Tag = [%u]\n", ppdIdentifier->sz_alternate_id_context,
              ppdIdentifier->t_idcontext_tag);

    if ((iResult = NUV_HDK_CALL(AKAX_create_altid(ppdIdentifier->sz_alternate_id_type, idItem.ItemTag, idItem.RevTag,
                                                  ppdIdentifier->t_idcontext_tag, &ppdIdentifier->t_altid_tag,
                                                  &ppdIdentifier->t_suppl_altid_tag))) != 0) {
        NUV_UPL_store_hdk_errors(iResult, "AKAX_create_altid failed!", __FILE__, __LINE__);
        NUV_TRACE_LEAVE_AS("NUV_UPL_identifier_create (AKAX_create_altid failed!)");
        return iResult;
    }
    /* An identifier that cannot take its id is dropped unsaved, so a rerun of the line finds
     * nothing half-made and creates it again. */
    if ((iResult = NUV_HDK_CALL(AKAX_set_id(ppdIdentifier->t_altid_tag, ppdIdentifier->sz_alternate_id))) != 0) {
        NUV_UPL_store_hdk_errors(iResult, "AKAX_set_id failed! (Identifier)", __FILE__, __LINE__);
        NUV_TRACE_LEAVE_AS("NUV_UPL_identifier_create (AKAX_set_id failed on Identifier!)");
    } else if ((iResult = NUV_HDK_CALL(
                    AKAX_set_id(ppdIdentifier->t_suppl_altid_tag, ppdIdentifier->sz_alternate_rev_id))) != 0) {
        NUV_UPL_store_hdk_errors(iResult, "AKAX_set_id failed! (IdentifierRev)", __FILE__, __LINE__);
        NUV_TRACE_LEAVE_AS("NUV_UPL_identifier_create (AKAX_set_id failed on IdentifierRev!)");
    }
    if (iResult != 0) {
        NUV_HDK_CALL(ENT_unload(ppdIdentifier->t_suppl_altid_tag));
        NUV_HDK_CALL(ENT_unload(ppdIdentifier->t_altid_tag));
        ppdIdentifier->t_altid_tag = ppdIdentifier->t_suppl_altid_tag = NULLTAG;
        return iResult;
    }
    int iSaved = 0;
    if ((iResult = NUV_HDK_CALL(ENT_save(ppdIdentifier->t_suppl_altid_tag))) != 0)
        NUV_UPL_store_hdk_errors(iResult, "ENT_Save failed! (IdentifierRev)", __FILE__, __LINE__);
    iSaved = iResult;
    if ((iResult = NUV_HDK_CALL(ENT_save(ppdIdentifier->t_altid_tag))) != 0)
        NUV_UPL_store_hdk_errors(iResult, "ENT_Save failed! (Identifier)", __FILE__, __LINE__);
    return iSaved != 0 ? iSaved : iResult;
}

int NUV_UPL_identifier_revise(NUV_UPL_item_data_t idItem, NUV_UPL_identifier_data_t *ppdIdentifier)
{
    NUV_TRACE_SCOPE("NUV_UPL_identifier_revise");
    int iResult = 0;
    int iNum_suppl_idfrs = 0;
    tag_t *suppl_identifier_tags = NULL;

    NUV_TRACE("%s\n", "REVISING ALTERNATE ID\n");
    if ((iResult = NUV_HDK_CALL(AKAX_list_suppl_identifiers(ppdIdentifier->t_altid_tag, &iNum_suppl_idfrs,
                                                            &suppl_identifier_tags))) != 0) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_identifier_revise (Failed to list existing Supplemental Identifiers!)");
        return iResult;
    }
    NUV_TRACE("Supplemental Identifiers Found = [%d]\n", iNum_suppl_idfrs);
    if (iNum_suppl_idfrs < 1) {
        /* nothing to revise from: the alternate id has no supplemental id at all */
        NUV_UPL_store_error("The Alternate ID has no Supplemental ID to revise!");
        NUV_FREE(suppl_identifier_tags);
        return -1;
    }
    iResult = NUV_HDK_CALL(AKAX_revise_altid(suppl_identifier_tags[iNum_suppl_idfrs - 1], idItem.RevTag,
                                             &ppdIdentifier->t_suppl_altid_tag));
    NUV_FREE(suppl_identifier_tags);
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "AKAX_revise_altid failed!", __FILE__, __LINE__);
        NUV_TRACE_LEAVE_AS("NUV_UPL_identifier_revise (Revise failed!)");
        return iResult;
    }
    /* A supplemental id without the line's id is not saved: the rerun would never find it. */
    if ((iResult = NUV_HDK_CALL(AKAX_set_id(ppdIdentifier->t_suppl_altid_tag, ppdIdentifier->sz_alternate_rev_id))) !=
        0) {
        NUV_UPL_store_hdk_errors(iResult, "AKAX_set_id failed!", __FILE__, __LINE__);
        NUV_HDK_CALL(ENT_unload(ppdIdentifier->t_suppl_altid_tag));
        ppdIdentifier->t_suppl_altid_tag = NULLTAG;
        return iResult;
    }
    if ((iResult = NUV_HDK_CALL(ENT_save(ppdIdentifier->t_suppl_altid_tag))) != 0)
        NUV_UPL_store_hdk_errors(iResult, "ENT_Save failed!", __FILE__, __LINE__);
    return iResult;
}

/* ---- details ------------------------------------------------------------------------------------ */

/* The value of the first of the columns that the header has ("" when none has). */
static const char *identifier_first_column(const int *aiPos, int iCount)
{
    for (int i = 0; i < iCount; i++)
        if (aiPos[i] != 0) return gaszFields[aiPos[i]];
    return "";
}

/* Copies a name or description into its buffer; 1 (with a row error) when it does not fit. */
static int identifier_take_text(char *pszDest, size_t iSize, const char *pszValue, const char *pszWhat)
{
    if (strlen(pszValue) >= iSize) {
        NUV_STR_format(gszMsg, "The identifier %s is longer than %d characters!", pszWhat, (int)iSize - 1);
        NUV_UPL_store_refusal(gszMsg);
        return 1;
    }
    NUV_STR_copy(pszDest, iSize, pszValue);
    return 0;
}

/* The description and name of a locked identifier from the first column present of each chain;
 * *piSet counts what was set. A text too long for the identifier is refused, never stored cut.
 * Returns the number of failures. */
static int identifier_set_name_and_desc(tag_t tIdentifierTag, const int *aiDesc, const int *aiName, int iColumns,
                                        int *piSet)
{
    char szDesc[241] = "";
    char szName[129] = "";
    int iFailed = identifier_take_text(szDesc, sizeof(szDesc), identifier_first_column(aiDesc, iColumns), "description");
    iFailed += identifier_take_text(szName, sizeof(szName), identifier_first_column(aiName, iColumns), "name");
    int iResult = 0;
    if (szDesc[0] != '\0') {
        if ((iResult = NUV_HDK_CALL(DSK_set_description(tIdentifierTag, szDesc))) == 0)
            (*piSet)++;
        else {
            NUV_UPL_store_hdk_errors(iResult, "DSK_set_description failed!", __FILE__, __LINE__);
            iFailed++;
        }
    }
    if (szName[0] != '\0') {
        if ((iResult = NUV_HDK_CALL(DSK_set_name(tIdentifierTag, szName))) == 0)
            (*piSet)++;
        else {
            NUV_UPL_store_hdk_errors(iResult, "DSK_set_name failed!", __FILE__, __LINE__);
            iFailed++;
        }
    }
    return iFailed;
}

/* Locks an identifier for its details; the platform's code, with the errors stored, when it cannot. */
static int identifier_lock(tag_t tIdentifierTag)
{
    const int iResult = NUV_HDK_CALL(ENT_refresh(tIdentifierTag, true));
    if (iResult != 0) {
        NUV_UPL_store_error("Could not get a write lock on the Indentifier!\n");
        NUV_UPL_store_hdk_errors(iResult, "ENT_refresh failed", __FILE__, __LINE__);
    }
    return iResult;
}

/* What distinguishes the details of an alternate id from those of a supplemental id. */
typedef struct {
    const char *pszFunction;
    const char *pszNotIdentifier;
    int aiDesc[4];
    int aiName[4];
    int iColumns;
    int iRelease;
    const char *pszStatusTrace;
    tag_t tParent;
    const char *pszCode;
    const char *pszHeading;
    NUV_UPL_sys_data_t *psdSysData;
    int *piSysDataNotBuilt;
} NUV_UPL_identifier_details_t;

static int identifier_set_details(const NUV_UPL_identifier_details_t *pd, tag_t tIdentifierTag)
{
    NUV_TRACE_SCOPE(pd->pszFunction);
    tag_t tClassID = NULLTAG;
    char *pszClass = NULL;
    char szObjType[129] = "";
    int iSet = 0, iFailed = 0, iResult = 0;

    NUV_HDK_CALL(RUX_class_of_instance(tIdentifierTag, &tClassID));
    NUV_HDK_CALL(RUX_name_of_class(tClassID, &pszClass));
    NUV_TRACE("Class tag = [%d]\n", (int)tClassID);
    NUV_TRACE("Class name = [%s]\n", pszClass != NULL ? pszClass : "NULL");
    if (!NUV_UPL_is_descended_from(tIdentifierTag, "Identifier")) {
        NUV_STR_format(gszMsg, "Object Class [%s] is not expected [%s] Class.\n", pszClass != NULL ? pszClass : "",
                       "Identifier");
        NUV_UPL_store_error(gszMsg);
        NUV_FREE(pszClass);
        NUV_TRACE_LEAVE_AS(pd->pszNotIdentifier);
        return 1;
    }
    NUV_FREE(pszClass);
    DSK_ask_object_type(tIdentifierTag, szObjType);
    NUV_TRACE("Object Type = [%s]\n", szObjType);
    if ((iResult = identifier_lock(tIdentifierTag)) != 0) return iResult;
    NUV_TRACE("%s", pd->pszHeading);
    iFailed += identifier_set_name_and_desc(tIdentifierTag, pd->aiDesc, pd->aiName, pd->iColumns, &iSet);
    NUV_TRACE("Number of Properties set so far = [%d]\n", iSet);
    if (iSet > 0 && NUV_UPL_save(tIdentifierTag) != 0) {
        NUV_UPL_store_error("NUV_UPL_save failed after name and desc!");
        iFailed++;
    }

    if (*pd->piSysDataNotBuilt) {
        NUV_UPL_sys_data_t *psd = pd->psdSysData;
        init_object_system_data(psd);
        psd->OwnerFld = giAltIDOwnerFld != 0 ? giAltIDOwnerFld : item_pos.Owner;
        psd->GroupFld = giAltIDGroupFld != 0 ? giAltIDGroupFld : item_pos.Group;
        psd->CrtDateFld = item_pos.CrtDate;
        psd->ModDateFld = item_pos.ModDate;
        psd->ModByFld = item_pos.LastModBy;
        if (pd->iRelease) {
            psd->StatusFld = fld_pos.RelStatus;
            NUV_TRACE(pd->pszStatusTrace, psd->StatusFld);
        }
        *pd->piSysDataNotBuilt = 0;
    }
    int iFieldsSet = 0;
    if (set_object_system_data(tIdentifierTag, pd->psdSysData, &iFieldsSet) != 0) iFailed++;
    if (item_pos.Owner == 0 && item_pos.Group == 0 && pd->tParent != NULLTAG)
        set_owner_by_object(pd->tParent, tIdentifierTag);
    NUV_TRACE("Number of Properties set = [%d]\n", iFieldsSet);
    if (iFieldsSet > 0 && NUV_UPL_save(tIdentifierTag) != 0) {
        NUV_UPL_store_error("NUV_UPL_save failed on other sys props!");
        iFailed++;
    }
    int iGeneral = NUV_UPL_process_general_properties(pd->pszCode, tIdentifierTag, pd->tParent, 0);
    NUV_TRACE("NUV_UPL_process_general_properties returned [%d]\n", iGeneral);
    if (iGeneral != 0) iFailed++;
    if (NUV_UPL_save(tIdentifierTag) != 0) {
        NUV_UPL_store_error("NUV_UPL_save failed on general props!");
        iFailed++;
    }
    NUV_HDK_CALL(ENT_refresh(tIdentifierTag, false));
    return iFailed + iGeneral;
}

static NUV_UPL_sys_data_t gsdIdentifierSysData;
static int giIdentifierSysDataNotBuilt = 1;
static NUV_UPL_sys_data_t gsdIdentifierRevSysData;
static int giIdentifierRevSysDataNotBuilt = 1;

int NUV_UPL_identifier_set_details(NUV_UPL_item_data_t idItem, tag_t tIdentifierTag)
{
    const NUV_UPL_identifier_details_t d = {
        "NUV_UPL_identifier_set_details",
        "NUV_UPL_identifier_set_details (Object Not Identifier Class)",
        {giAltIDDescFld, item_pos.Desc},
        {giAltIDNameFld, item_pos.Name},
        2,
        giReleaseIdentifiers,
        "Set status field for Identifier to [%d]\n",
        idItem.ItemTag,
        "IDENTIFIER",
        "\nSETTING IDENTIFIER PROPERTIES\n",
        &gsdIdentifierSysData,
        &giIdentifierSysDataNotBuilt,
    };
    return identifier_set_details(&d, tIdentifierTag);
}

int NUV_UPL_identifier_rev_set_details(NUV_UPL_item_data_t idItem, tag_t tIdentifierTag)
{
    const NUV_UPL_identifier_details_t d = {
        "NUV_UPL_identifier_rev_set_details",
        "NUV_UPL_identifier_rev_set_details (Object Not Identifier Class)",
        {giAltRevIDDescFld, rev_pos.Desc, giAltIDDescFld, item_pos.Desc},
        {giAltRevIDNameFld, rev_pos.Name, giAltIDNameFld, item_pos.Name},
        4,
        giReleaseIdentifierRevs,
        "Set status field for ID Rev to [%d]\n",
        idItem.RevTag,
        "IDENTIFIER_REV",
        "\nSETTING IDENTIFIER REV PROPERTIES\n",
        &gsdIdentifierRevSysData,
        &giIdentifierRevSysDataNotBuilt,
    };
    return identifier_set_details(&d, tIdentifierTag);
}

// The older form of the details, kept with the module: one routine for both kinds, told apart by
// the object type. Name and description as above; then the item's last-modified-by and date
// columns, and the owner and group either from the parent (SET OWNER BY PARENT, when the header
// has neither an Owner nor a Group column) or from those columns. One save when anything was set;
// no status and no colon-field properties. Returns the number of failed steps.
int NUV_UPL_identifier_set_details_old(NUV_UPL_item_data_t idItem, tag_t tIdentifierTag)
{
    NUV_TRACE_SCOPE("NUV_UPL_identifier_set_details_old");
    char szObjType[129] = "";
    DSK_ask_object_type(tIdentifierTag, szObjType);
    NUV_TRACE("Object Type = [%s]\n", szObjType);
    const int iRev = strcmp(szObjType, "IdentifierRev") == 0;
    const int aiDesc[4] = {iRev ? giAltRevIDDescFld : giAltIDDescFld, iRev ? rev_pos.Desc : item_pos.Desc,
                           iRev ? giAltIDDescFld : 0, iRev ? item_pos.Desc : 0};
    const int aiName[4] = {iRev ? giAltRevIDNameFld : giAltIDNameFld, iRev ? rev_pos.Name : item_pos.Name,
                           iRev ? giAltIDNameFld : 0, iRev ? item_pos.Name : 0};
    const tag_t tParent = iRev ? idItem.RevTag : idItem.ItemTag;
    int iResult = identifier_lock(tIdentifierTag);
    if (iResult != 0) return iResult;
    int iSet = 0;
    int iFailed = identifier_set_name_and_desc(tIdentifierTag, aiDesc, aiName, iRev ? 4 : 2, &iSet);

    NUV_UPL_sys_data_t sd;
    init_object_system_data(&sd);
    sd.CrtDateFld = item_pos.CrtDate;
    sd.ModDateFld = item_pos.ModDate;
    sd.ModByFld = item_pos.LastModBy;
    const int iByParent = giSetOwnerByParent && item_pos.Owner == 0 && item_pos.Group == 0 && tParent != NULLTAG;
    if (!iByParent) {
        sd.OwnerFld = item_pos.Owner;
        sd.GroupFld = item_pos.Group;
    }
    if (set_object_system_data(tIdentifierTag, &sd, &iSet) != 0) iFailed++;
    if (iByParent) {
        if (set_owner_by_object(tParent, tIdentifierTag) == 0)
            iSet++;
        else
            iFailed++;
    }
    NUV_TRACE("Number of Properties set = [%d]\n", iSet);
    if (iSet > 0 && NUV_UPL_save(tIdentifierTag) != 0) {
        NUV_UPL_store_error("NUV_UPL_save failed!");
        iFailed++;
    }
    NUV_HDK_CALL(ENT_refresh(tIdentifierTag, false));
    return iFailed;
}

/* ---- finding and deciding ------------------------------------------------------------------------ */

/* What the identifier step carries from one line to the next, put back whole with a line that is
 * undone: the identifier and item of the last searched line, what its search and steps left (the
 * context, the identifier and its revision), and the failure (its counter) of the step that made
 * that line bad (none when it ended well). The item is part of the comparison: the same identifier on
 * another item is another line's business, not a repetition. A repetition is spared the search and
 * nothing else: its own values are written as on a found identifier. */
typedef struct identifier_memory_s {
    char gszLastAltID[129];
    char gszLastAltRevID[129];
    char gszLastAltIDContext[129];
    NUV_UPL_line_failure_t lfLastBad;
    char szLastItemID[129];
    tag_t tLastContext;
    tag_t tLastAltID;
    tag_t tLastSupplAltID;
} identifier_memory_t;
static identifier_memory_t gimIdentifierMemory = {"", "", "", {NULL, 0}, "", NULLTAG, NULLTAG, NULLTAG};

static void identifier_status(const char *pszText, int iMode)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, pszText, iMode);
}

/* A word of a change the line made: a refused line's row leaves it out. */
static void identifier_change(const char *pszText, int iMode)
{
    NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, pszText, iMode);
}

/* Context of an identifier, with its id and context name for the trace. */
static tag_t identifier_context_and_id(tag_t tIdentifier, char **ppszId)
{
    tag_t tContext = NULLTAG;
    char *pszCtxName = NULL;
    if (NUV_HDK_CALL(AKAX_ask_idcontext(tIdentifier, &tContext)) != 0) tContext = NULLTAG;
    NUV_HDK_CALL(AKAX_ask_id(tIdentifier, ppszId));
    if (debug_trace_on && tContext != NULLTAG) {
        NUV_HDK_CALL(AKAXCTX_ask_name(tContext, &pszCtxName));
        NUV_TRACE("Identifier [%s] in context [%s]\n", *ppszId != NULL ? *ppszId : "",
                  pszCtxName != NULL ? pszCtxName : "");
        NUV_FREE(pszCtxName);
    }
    return tContext;
}

static void identifier_find(NUV_UPL_item_data_t *pidItem, NUV_UPL_identifier_data_t *ppd)
{
    int iCount = 0;
    tag_t *ptTags = NULL;
    NUV_HDK_CALL(AKAX_idfbl_find_altids(pidItem->ItemTag, ppd->sz_alternate_id, NULLTAG, &iCount, &ptTags));
    for (int i = 0; i < iCount; i++) {
        char *pszId = NULL;
        if (identifier_context_and_id(ptTags[i], &pszId) == ppd->t_idcontext_tag) ppd->t_altid_tag = ptTags[i];
        NUV_FREE(pszId);
    }
    NUV_FREE(ptTags);
    if (ppd->t_altid_tag == NULLTAG) return;
    iCount = 0;
    NUV_HDK_CALL(AKAX_list_suppl_identifiers(ppd->t_altid_tag, &iCount, &ptTags));
    for (int i = 0; i < iCount; i++) {
        char *pszId = NULL;
        tag_t tContext = identifier_context_and_id(ptTags[i], &pszId);
        if (tContext == ppd->t_idcontext_tag && strcmp(pszId != NULL ? pszId : "", ppd->sz_alternate_rev_id) == 0)
            ppd->t_suppl_altid_tag = ptTags[i];
        NUV_FREE(pszId);
    }
    NUV_FREE(ptTags);
}

typedef struct identifier_again_s {
    NUV_UPL_item_data_t *pidItem;
    const NUV_UPL_identifier_data_t *ppd;
    int iRev; /* 1: the supplemental id is asked for, 0: the alternate id */
} identifier_again_t;

/* The line's identifier search on the item, with its alternate and supplemental ids and context. */
static int identifier_search_again(void *pContext, int *piFound, tag_t **pptFound)
{
    const identifier_again_t *pa = (const identifier_again_t *)pContext;
    NUV_UPL_identifier_data_t d = *pa->ppd;
    d.t_altid_tag = d.t_suppl_altid_tag = NULLTAG;
    identifier_find(pa->pidItem, &d);
    return NUV_UPL_found_one(0, pa->iRev ? d.t_suppl_altid_tag : d.t_altid_tag, piFound, pptFound);
}

/* The identifiers the line has just made (the alternate id when iBoth, and the supplemental id)
   are those its ids find again (IDENTIFIER: and IDENTIFIER_REV: columns may give them other ids):
   0, or 1 with the line refused. */
static int identifier_found_again(NUV_UPL_item_data_t *pidItem, const NUV_UPL_identifier_data_t *ppd, int iBoth)
{
    identifier_again_t ia = {pidItem, ppd, 0};
    const NUV_UPL_made_key_t kAlt = {giAltIDFld, "AlternateID", "idfr_id", ppd->sz_alternate_id};
    if (iBoth && NUV_UPL_made_found_again(ppd->t_altid_tag, identifier_search_again, &ia, &kAlt, 1)) return 1;
    ia.iRev = 1;
    const NUV_UPL_made_key_t kRev = {giAltRevIDFld, "AlternateRevID", "idfr_id", ppd->sz_alternate_rev_id};
    return NUV_UPL_made_found_again(ppd->t_suppl_altid_tag, identifier_search_again, &ia, &kRev, 1);
}

/* A step of the identifier's row, which is written one level in: a value of the line refused in
   it fails it, with the failure word after the row's words of no change (iAppend) or alone. */
static void identifier_step_begin(const char *pszWord, int iAppend, int *piFailures)
{
    (*gpiOutputIndent)++;
    NUV_UPL_step_begin_row(iAppend, pszWord, piFailures);
    (*gpiOutputIndent)--;
}

/* Both identifiers exist: update or report them. Sets *ppiBad to the counter of the failure that
 * makes the line end bad. */
static int identifier_found_both(NUV_UPL_item_data_t idItem, NUV_UPL_identifier_data_t *ppd, int **ppiBad)
{
    int iResult = 0;
    if (giUpdateIdentifiers) {
        identifier_step_begin("FAILED UPDATE IDENTIFIER", 1, &giIdentifiersUpdateFailed);
        iResult = NUV_UPL_identifier_set_details(idItem, ppd->t_altid_tag);
        NUV_UPL_step_end();
        if (giLineRefused) return -1;
        if (iResult == 0) {
            identifier_change("UPDATED IDENTIFIER", NUV_UPL_STORE_APPEND);
            giIdentifiersUpdated++;
        } else {
            identifier_status("FAILED UPDATE IDENTIFIER", NUV_UPL_STORE_APPEND);
            giIdentifiersUpdateFailed++;
        }
    } else {
        identifier_status("FOUND IDENTIFIER", NUV_UPL_STORE_APPEND);
    }
    if (giUpdateIdentifierRevs) {
        identifier_step_begin("FAILED UPDATE AKAX REV", 1, &giIdentifierRevsUpdateFailed);
        iResult = NUV_UPL_identifier_rev_set_details(idItem, ppd->t_suppl_altid_tag);
        NUV_UPL_step_end();
        if (giLineRefused) return -1;
        if (iResult == 0) {
            identifier_change("UPDATED AKAX REV ", NUV_UPL_STORE_APPEND);
            giIdentifierRevsUpdated++;
        } else {
            identifier_status("FAILED UPDATE AKAX REV", NUV_UPL_STORE_APPEND);
            giIdentifierRevsUpdateFailed++;
            *ppiBad = &giIdentifierRevsUpdateFailed;
        }
    } else {
        identifier_status("FOUND AKAX REV", NUV_UPL_STORE_APPEND);
    }
    return iResult;
}

/* The alternate id exists without the line's supplemental id: revise it, then update or report. */
static int identifier_found_altid(NUV_UPL_item_data_t idItem, NUV_UPL_identifier_data_t *ppd, int **ppiBad)
{
    int iResult = 0;
    if (giCreateIdentifierRevs) {
        identifier_step_begin("REVISE FAILED", 1, &giIdentifierRevsCreateFailed);
        const int iRevise = NUV_UPL_identifier_revise(idItem, ppd);
        if (iRevise == 0) iResult = NUV_UPL_identifier_rev_set_details(idItem, ppd->t_suppl_altid_tag);
        if (iRevise == 0) identifier_found_again(&idItem, ppd, 0);
        NUV_UPL_step_end();
        if (giLineRefused) return -1;
        if (iRevise != 0) {
            identifier_status("REVISE FAILED", NUV_UPL_STORE_APPEND);
            giIdentifierRevsCreateFailed++;
            *ppiBad = &giIdentifierRevsCreateFailed;
        } else {
            giIdentifierRevsCreated++;
            if (iResult == 0) {
                identifier_change("REVISED IDENTIFIER", NUV_UPL_STORE_APPEND);
            } else {
                identifier_change("REVISED IDENTIFIER WITH ERRORS!", NUV_UPL_STORE_APPEND);
                giIdentifierRevsCreateErrors++;
            }
        }
    } else {
        identifier_status("IDENTIFIER REV NOT FOUND", NUV_UPL_STORE_APPEND);
    }
    if (giUpdateIdentifiers) {
        identifier_step_begin("FAILED UPDATE IDENTIFIER", 1, &giIdentifiersUpdateFailed);
        const int iUpdate = NUV_UPL_identifier_set_details(idItem, ppd->t_altid_tag);
        NUV_UPL_step_end();
        if (giLineRefused) return -1;
        if (iUpdate == 0) {
            identifier_change("UPDATED IDENTIFIER", NUV_UPL_STORE_APPEND);
            giIdentifiersUpdated++;
            *ppiBad = NULL;
            return 0;
        }
        identifier_status("FAILED UPDATE IDENTIFIER", NUV_UPL_STORE_APPEND);
        giIdentifiersUpdateFailed++;
        *ppiBad = &giIdentifiersUpdateFailed;
    }
    return iResult;
}

/* Neither identifier exists: create both, or report that they are not there. */
static int identifier_found_none(NUV_UPL_item_data_t idItem, NUV_UPL_identifier_data_t *ppd, int **ppiBad)
{
    if (!(giCreateIdentifiers && giCreateIdentifierRevs)) {
        identifier_status("NOT FOUND", NUV_UPL_STORE_NEW);
        giIdentifiersNotFound++;
        return 0;
    }
    identifier_step_begin("CREATE FAILED", 0, &giIdentifiersCreateFailed);
    const int iCreate = NUV_UPL_identifier_create(idItem, ppd);
    int iFirst = 0, iSecond = 0;
    if (iCreate == 0) {
        iFirst = NUV_UPL_identifier_set_details(idItem, ppd->t_altid_tag);
        if (!giLineRefused) iSecond = NUV_UPL_identifier_rev_set_details(idItem, ppd->t_suppl_altid_tag);
        identifier_found_again(&idItem, ppd, 1);
    }
    NUV_UPL_step_end();
    /* a value refused: the line is undone, with the failure declared above */
    if (giLineRefused) return -1;
    if (iCreate != 0) {
        identifier_status("CREATE FAILED", NUV_UPL_STORE_NEW);
        giIdentifiersCreateFailed++;
        *ppiBad = &giIdentifiersCreateFailed;
        return 0;
    }
    if (iFirst == 0 && iSecond == 0) {
        identifier_change("CREATED", NUV_UPL_STORE_NEW);
        giIdentifiersCreated++;
    } else {
        identifier_change("CREATED WITH ERRORS", NUV_UPL_STORE_NEW);
        giIdentifiersCreateErrors++;
    }
    return iSecond;
}

int NUV_UPL_identifier_get(NUV_UPL_item_data_t idItem, NUV_UPL_identifier_data_t *ppdIdentifier)
{
    NUV_TRACE_SCOPE("NUV_UPL_identifier_get");
    NUV_UPL_identifier_data_t *ppd = ppdIdentifier;

    /* the identifier of the line before goes back with a line that is undone */
    NUV_UPL_line_memory(&gimIdentifierMemory, sizeof gimIdentifierMemory);
    if (strcmp(ppd->sz_alternate_id, gimIdentifierMemory.gszLastAltID) == 0 &&
        strcmp(ppd->sz_alternate_rev_id, gimIdentifierMemory.gszLastAltRevID) == 0 &&
        strcmp(ppd->sz_alternate_id_context, gimIdentifierMemory.gszLastAltIDContext) == 0 &&
        strcmp(idItem.ItemID, gimIdentifierMemory.szLastItemID) == 0) {
        identifier_status("SAME IDENTIFIER", NUV_UPL_STORE_APPEND);
        /* the repetition fails as the line before did, and is counted where that failure was */
        if (NUV_UPL_line_failure_repeat(&gimIdentifierMemory.lfLastBad, "SAME BAD IDENTIFIER")) {
            NUV_TRACE_LEAVE_AS("Same bad identifier in context");
            return -2;
        }
        ppd->t_idcontext_tag = gimIdentifierMemory.tLastContext;
        ppd->t_altid_tag = gimIdentifierMemory.tLastAltID;
        ppd->t_suppl_altid_tag = gimIdentifierMemory.tLastSupplAltID;
    } else {
        if (NUV_HDK_CALL(AKAXCTX_find_idcontext(ppd->sz_alternate_id_context, &ppd->t_idcontext_tag)) != 0 ||
            ppd->t_idcontext_tag == NULLTAG) {
            identifier_status("ID CONTEXT NOT FOUND!", NUV_UPL_STORE_APPEND);
            giIdentifiersCreateFailed++;
            NUV_UPL_store_error("ID CONTEXT NOT FOUND");
            NUV_TRACE_LEAVE_AS("ID Context Not found!");
            return -1;
        }
        identifier_find(&idItem, ppd);
        NUV_STR_copy(gimIdentifierMemory.gszLastAltID, ppd->sz_alternate_id);
        NUV_STR_copy(gimIdentifierMemory.gszLastAltRevID, ppd->sz_alternate_rev_id);
        NUV_STR_copy(gimIdentifierMemory.gszLastAltIDContext, ppd->sz_alternate_id_context);
        NUV_STR_copy(gimIdentifierMemory.szLastItemID, idItem.ItemID);
    }

    int *piBad = NULL, iResult = 0;
    if (ppd->t_altid_tag != NULLTAG && ppd->t_suppl_altid_tag != NULLTAG)
        iResult = identifier_found_both(idItem, ppd, &piBad);
    else if (ppd->t_altid_tag != NULLTAG)
        iResult = identifier_found_altid(idItem, ppd, &piBad);
    else {
        iResult = identifier_found_none(idItem, ppd, &piBad);
    }
    NUV_UPL_line_failure_set(&gimIdentifierMemory.lfLastBad, piBad, piBad != NULL);
    gimIdentifierMemory.tLastContext = ppd->t_idcontext_tag;
    gimIdentifierMemory.tLastAltID = ppd->t_altid_tag;
    gimIdentifierMemory.tLastSupplAltID = ppd->t_suppl_altid_tag;
    return piBad != NULL ? -3 : iResult;
}

/* ---- one data line ------------------------------------------------------------------------------ */

/* A line that cannot be searched: its row says why, and the failure is counted. */
static void identifier_line_fails(const char *pszText)
{
    giIdentifiersCreateFailed++;
    NUV_UPL_store_error(pszText);
    identifier_status(pszText, NUV_UPL_STORE_APPEND);
    (*gpiOutputIndent)++;
    NUV_UPL_write_line();
    (*gpiOutputIndent)--;
}

/* A value that must fit its buffer whole; a longer one is refused rather than cut. */
static int identifier_copy_value(char *pszDest, size_t iSize, int iPos, const char *pszWhat)
{
    const char *pszValue = iPos != 0 ? gaszFields[iPos] : "";
    if (strlen(pszValue) >= iSize) {
        NUV_STR_format(gszMsg, "%s is longer than %d characters!", pszWhat, (int)iSize - 1);
        identifier_line_fails(gszMsg);
        return 1;
    }
    NUV_STR_copy(pszDest, iSize, pszValue);
    return 0;
}

void create_identifiers(void)
{
    NUV_TRACE_SCOPE("create_identifiers");
    NUV_UPL_item_data_t idItem;
    NUV_UPL_identifier_data_t idIdentifier;
    char szStatus[NUV_UPL_STATUS_TEXT_SIZE] = "";

    init_item_data(&idItem);
    NUV_UPL_ITEMS_set_run_create_options();
    NUV_UPL_ITEMS_look_for_status_field();

    giWriteLineDisabled = 1;
    int iLookup = nuv_upl_get_item_data(&idItem, &gcoCreateOptions, szStatus);
    giWriteLineDisabled = 0;
    NUV_UPL_write_line();
    if (idItem.ItemID[0] == '\0' || idItem.ItemTag == NULLTAG) {
        NUV_TRACE_LEAVE_AS("create_identifiers (No Item ID!)");
        return;
    }
    if (iLookup != 0) return;

    const char *pszType =
        (giAltIDTypeFld != 0 && gaszFields[giAltIDTypeFld][0] != '\0') ? gaszFields[giAltIDTypeFld] : gpszAltIDType;
    NUV_UPL_clear_line();
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pszType, NUV_UPL_STORE_NEW);
    NUV_STR_format(gszMsg, "%s - %s", gaszFields[giAltIDFld], gaszFields[giAltRevIDFld]);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, gszMsg, NUV_UPL_STORE_NEW);
    if (strlen(pszType) >= sizeof(idIdentifier.sz_alternate_id_type)) {
        NUV_STR_format(gszMsg, "The Alternate ID Type is longer than %d characters!",
                       (int)sizeof(idIdentifier.sz_alternate_id_type) - 1);
        identifier_line_fails(gszMsg);
        return;
    }
    NUV_STR_copy(idIdentifier.sz_alternate_id_type, pszType);

    NUV_UPL_identifier_init_data(&idIdentifier);
    if (identifier_copy_value(idIdentifier.sz_alternate_id, sizeof(idIdentifier.sz_alternate_id), giAltIDFld,
                              "The Alternate ID") != 0 ||
        identifier_copy_value(idIdentifier.sz_alternate_rev_id, sizeof(idIdentifier.sz_alternate_rev_id), giAltRevIDFld,
                              "The Alternate Rev ID") != 0)
        return;
    int iCtxFld = (giAltIDContextFld != 0 && gaszFields[giAltIDContextFld][0] != '\0') ? giAltIDContextFld : 0;
    if (iCtxFld != 0) {
        if (identifier_copy_value(idIdentifier.sz_alternate_id_context, sizeof(idIdentifier.sz_alternate_id_context),
                                  iCtxFld, "The Alternate ID Context") != 0)
            return;
    } else if (giAltIDContextSet) {
        NUV_STR_format(idIdentifier.sz_alternate_id_context, "%s", gpszAltIDContext);
    } else {
        NUV_TRACE_LEAVE_AS("create_identifiers (No IdContext!)");
        identifier_line_fails("NO IDCONTEXT!");
        return;
    }
    if (idIdentifier.sz_alternate_id[0] == '\0') {
        NUV_TRACE_LEAVE_AS("create_identifiers (No Alternate ID!)");
        identifier_line_fails("NO ALTERNATE ID!");
        return;
    }
    if (idIdentifier.sz_alternate_rev_id[0] == '\0') {
        NUV_TRACE_LEAVE_AS("create_identifiers (No Alternate REV ID!)");
        identifier_line_fails("NO ALTERNATE REV ID!");
        return;
    }

    int iResult = NUV_UPL_identifier_get(idItem, &idIdentifier);
    if (iResult == -2) {
        /* the repetition of a failed line has failed too (its error stored), as that line did */
        identifier_status("SAME BAD IDENTIFIER", NUV_UPL_STORE_NEW);
        NUV_TRACE_LEAVE_AS("create_identifiers (Same bad identifier)");
    } else if (iResult == -3) {
        NUV_TRACE_LEAVE_AS("create_identifiers (Bad identifier)");
    } else if (iResult != 0 && iResult != -1) {
        NUV_TRACE_LEAVE_AS("create_identifiers (Some HDK Error)");
    }
    (*gpiOutputIndent)++;
    NUV_UPL_write_line();
    (*gpiOutputIndent)--;
}

/* ---- the things of an identifier line -------------------------------------------------------------
 * The line's item and revision as the item service makes them, the alternate id of the item in the
 * line's context, and its supplemental id: each by the values that find it, and found as the line's
 * own search finds it. */

static const NUV_UPL_thing_kind_t *identifier_item_kinds(void)
{
    int iCount = 0;
    return NUV_UPL_ITEMS_thing_kinds(&iCount);
}

static void identifier_thing_item_key(NUV_UPL_thing_key_t *pKey)
{
    identifier_item_kinds()[0].pfnKey(pKey);
}

static int identifier_thing_item_stands(void)
{
    return identifier_item_kinds()[0].pfnStands();
}

static void identifier_thing_rev_key(NUV_UPL_thing_key_t *pKey)
{
    identifier_item_kinds()[1].pfnKey(pKey);
}

static int identifier_thing_rev_stands(void)
{
    return identifier_item_kinds()[1].pfnStands();
}

static const char *identifier_thing_value(int iPos)
{
    return iPos > 0 ? gaszFields[iPos] : "";
}

/* The line's context by name: its column, else the option ("" without either). */
static const char *identifier_thing_context(void)
{
    const char *pszContext = identifier_thing_value(giAltIDContextFld);
    if (pszContext[0] != '\0') return pszContext;
    return giAltIDContextSet && gpszAltIDContext != NULL ? gpszAltIDContext : "";
}

/* The item's key, its alternate id and the context; with iRev the supplemental id as well. A line
 * makes the alternate id only with both create options on, and a supplemental id with the second. */
static void identifier_thing_key(NUV_UPL_thing_key_t *pKey, int iRev)
{
    identifier_thing_item_key(pKey);
    const int iMakes = iRev ? giCreateIdentifierRevs : giCreateIdentifiers && giCreateIdentifierRevs;
    if (!pKey->iNamed || !iMakes || identifier_thing_value(giAltIDFld)[0] == '\0' ||
        identifier_thing_context()[0] == '\0' || (iRev && identifier_thing_value(giAltRevIDFld)[0] == '\0')) {
        pKey->iNamed = 0;
        return;
    }
    NUV_UPL_thing_key_add(pKey, identifier_thing_value(giAltIDFld));
    NUV_UPL_thing_key_add(pKey, identifier_thing_context());
    if (iRev) NUV_UPL_thing_key_add(pKey, identifier_thing_value(giAltRevIDFld));
}

static void identifier_thing_altid_key(NUV_UPL_thing_key_t *pKey)
{
    identifier_thing_key(pKey, 0);
}

static void identifier_thing_suppl_key(NUV_UPL_thing_key_t *pKey)
{
    identifier_thing_key(pKey, 1);
}

/* The line's identifiers in the site, by the line's search (identifier_find): 0 when the item or the
 * context is not there, or a value is longer than any identifier's. */
static int identifier_thing_find(NUV_UPL_identifier_data_t *pd)
{
    NUV_UPL_identifier_init_data(pd);
    const char *pszAltID = identifier_thing_value(giAltIDFld);
    const char *pszRevID = identifier_thing_value(giAltRevIDFld);
    const char *pszContext = identifier_thing_context();
    if (strlen(pszAltID) >= sizeof pd->sz_alternate_id || strlen(pszRevID) >= sizeof pd->sz_alternate_rev_id ||
        strlen(pszContext) >= sizeof pd->sz_alternate_id_context)
        return 0;
    NUV_STR_copy(pd->sz_alternate_id, pszAltID);
    NUV_STR_copy(pd->sz_alternate_rev_id, pszRevID);
    NUV_STR_copy(pd->sz_alternate_id_context, pszContext);
    NUV_UPL_item_data_t idItem;
    init_item_data(&idItem);
    idItem.ItemTag = NUV_UPL_ITEMS_thing_item(&idItem.RevTag);
    if (idItem.ItemTag == NULLTAG) return 0;
    if (NUV_HDK_CALL(AKAXCTX_find_idcontext(pd->sz_alternate_id_context, &pd->t_idcontext_tag)) != 0 ||
        pd->t_idcontext_tag == NULLTAG)
        return 0;
    identifier_find(&idItem, pd);
    return 1;
}

static int identifier_thing_altid_stands(void)
{
    NUV_UPL_identifier_data_t d;
    return identifier_thing_find(&d) && d.t_altid_tag != NULLTAG;
}

static int identifier_thing_suppl_stands(void)
{
    NUV_UPL_identifier_data_t d;
    return identifier_thing_find(&d) && d.t_suppl_altid_tag != NULLTAG;
}

/* A line of a thing that a failed line was to make: the identifier row of a repetition of a bad
 * identifier, one level in as the line's identifier row. */
static void identifier_thing_follows(void)
{
    const char *pszType = identifier_thing_value(giAltIDTypeFld);
    NUV_UPL_clear_line();
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pszType[0] != '\0' ? pszType : gpszAltIDType, NUV_UPL_STORE_NEW);
    NUV_STR_format(gszMsg, "%s - %s", identifier_thing_value(giAltIDFld), identifier_thing_value(giAltRevIDFld));
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, gszMsg, NUV_UPL_STORE_NEW);
    identifier_status("SAME BAD IDENTIFIER", NUV_UPL_STORE_NEW);
    NUV_UPL_store_error("SAME BAD IDENTIFIER");
    (*gpiOutputIndent)++;
    NUV_UPL_write_line();
    (*gpiOutputIndent)--;
}

static const NUV_UPL_thing_kind_t s_aIdentifierKinds[] = {
    {"ITEM", identifier_thing_item_key, identifier_thing_item_stands, identifier_thing_follows,
     &giIdentifiersCreateFailed, "", "SAME BAD IDENTIFIER"},
    {"REV", identifier_thing_rev_key, identifier_thing_rev_stands, identifier_thing_follows, &giIdentifiersCreateFailed,
     "", "SAME BAD IDENTIFIER"},
    {"IDENTIFIER", identifier_thing_altid_key, identifier_thing_altid_stands, identifier_thing_follows,
     &giIdentifiersCreateFailed, "", "SAME BAD IDENTIFIER"},
    {"IDENTIFIER REV", identifier_thing_suppl_key, identifier_thing_suppl_stands, identifier_thing_follows,
     &giIdentifierRevsCreateFailed, "", "SAME BAD IDENTIFIER"},
};

const NUV_UPL_thing_kind_t *NUV_UPL_IDENTIFIERS_thing_kinds(int *piCount)
{
    *piCount = (int)(sizeof s_aIdentifierKinds / sizeof s_aIdentifierKinds[0]);
    return s_aIdentifierKinds;
}
