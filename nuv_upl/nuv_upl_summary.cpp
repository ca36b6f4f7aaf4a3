// The summary report: one row per kind of object and action, with the counts that the upload
// steps of every mode collected.
#include "nuv_upl_summary.h"

#include <stdio.h>
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_object_propagation.h"

// Holds the upload's counters as plain globals and ties them to report rows through one constant
// table. Code that counts changes a global directly; the functions here reach the same global
// through the row's pointers to clear, copy, compare, roll back or print it. To judge one input
// line, a caller takes a snapshot before the line, asks afterwards whether a failure or error
// counter moved, and then undoes the line's counts or keeps a single failure. Snapshots are
// addressed by row position, three slots a row, so the table order links these steps. The report
// is written last, from whatever the counters then hold.
int giItemsCreated = 0, giItemsCreateFailed = 0, giItemsCreateErrors = 0, giItemsUpdated = 0;
int giItemsUpdateFailed = 0, giItemsNotFound = 0, giRevsCreated = 0, giRevsCreateFailed = 0;
int giRevsCreateErrors = 0, giRevsUpdated = 0, giRevsUpdateFailed = 0, giRevsNotFound = 0;
int giItemAttachsUpdated = 0, giItemAttachsUpdateFailed = 0, giRevAttachsUpdated = 0, giRevAttachsUpdateFailed = 0;
int giBadParents = 0, giBadParentOccs = 0, giBadChildren = 0, giBvsCreated = 0;
int giBvsCreateFailed = 0, giBvrsCreated = 0, giBvrsCreateFailed = 0, giBvrsUpdated = 0;
int giBvrsUpdateFailed = 0, giOccsCreated = 0, giOccsCreateFailed = 0, giOccsCreateErrors = 0;
int giOccsUpdated = 0, giOccsUpdateFailed = 0, giOccsDeleted = 0, giOccsDeleteFailed = 0;
int giOccsNotFound = 0, giAltsAdded = 0, giAltsAddFailed = 0, giAltsRemoved = 0;
int giAltsRemoveFailed = 0, giICxtAbsOccSetData = 0, giICxtAbsOccSetDataFailed = 0, giICxtAbsOccNotFound = 0;
int giMfgTargetLinkRoot = 0, giMfgTargetLinkRootFailed = 0, giMfgTargetNotFound = 0, giOptRulesCreated = 0;
int giOptRulesCreateFailed = 0, giOptRulesCreateErrors = 0, giOptRulesUpdated = 0, giOptRulesUpdateFailed = 0;
int giBomLinksCreated = 0, giBomLinksCreateFailed = 0, giBomLinksCreateErrors = 0, giBomLinksUpdated = 0;
int giBomLinksUpdateFailed = 0, giBomLinkParentItemNotFound = 0, giBomLinkParentRevNotFound = 0,
    giBomLinkParentBvrNotFound = 0;
int giBomLinkChildBLNotFound = 0, giOccEffCreated = 0, giOccEffCreateFailed = 0, giOccEffCreateErrors = 0;
int giOccEffUpdated = 0, giOccEffUpdateFailed = 0, giOccEffAttached = 0, giOccEffAttachFailed = 0;
// giOccEffAlreadyExisted and giOccEffAlreadyAttached sit in SUM_ONE rows, so a change in either is
// reported as a failure of the line. giFoldersAlreadyAtt, in a SUM_ALREADY row, is not.
int giOccEffAlreadyExisted = 0, giOccEffAlreadyAttached = 0, giWorkflowsCreated = 0, giWorkflowsCreateFailed = 0;
int giWFProcessCreated = 0, giWFProcessCreateFailed = 0, giWFProcessCreateErrors = 0, giWFProcessUpdated = 0;
int giWFProcessUpdateFailed = 0, giWFProcessAttachments = 0, giWFProcessAttachFailed = 0, giWFProcessNotFound = 0;
int giItemsInserted = 0, giItemsInsertFailed = 0, giFoldersCreated = 0, giFoldersCreateFailed = 0;
int giFoldersCreateErrors = 0, giFoldersUpdated = 0, giFoldersUpdateFailed = 0, giFoldersAttached = 0;
int giFoldersAttachFailed = 0, giFoldersAlreadyAtt = 0, giAddedToNewstuff = 0, giDatasetsCreated = 0;
int giDatasetsCreateFailed = 0, giDatasetsCreateErrors = 0, giDatasetsUpdated = 0, giDatasetsUpdateFailed = 0;
int giDatasetsRevised = 0, giDatasetsReviseFailed = 0, giDatasetsNotFound = 0, giFilesImported = 0;
int giFilesImportFailed = 0, giFilesImportErrors = 0, giRefsCreated = 0, giRefsCreateFailed = 0;
int giRefsRemoved = 0, giRefsRemoveFailed = 0, giFormsCreated = 0, giFormsCreateFailed = 0;
int giFormsCreateErrors = 0, giFormsUpdated = 0, giFormsUpdateFailed = 0, giFormsNotFound = 0;
int giFormsBadType = 0, giRelationsCut = 0, giRelationsCutFailed = 0, giRelationsPasted = 0;
int giRelationsPasteFailed = 0, giRelationsExisting = 0, giParentsNotFound = 0, giChildrenNotFound = 0;
int giRelTypesNotFound = 0, giProjectsCreated = 0, giProjectsCreateFailed = 0, giProjectsUpdated = 0;
int giProjectsUpdateFailed = 0, giProjectsNotFound = 0, giProjectObjsAssigned = 0, giProjectObjsAssignFailed = 0;
int giProjectTeamsAssigned = 0, giProjectTeamAssignFailed = 0, giIdentifiersCreated = 0, giIdentifiersCreateFailed = 0;
int giIdentifiersCreateErrors = 0, giIdentifierRevsCreated = 0, giIdentifierRevsCreateFailed = 0,
    giIdentifierRevsCreateErrors = 0;
int giIdentifiersUpdated = 0, giIdentifiersUpdateFailed = 0, giIdentifierRevsUpdated = 0,
    giIdentifierRevsUpdateFailed = 0;
int giIdentifiersRevised = 0, giIdentifiersReviseFailed = 0, giIdentifiersReviseErrors = 0, giIdentifiersNotFound = 0;
// From giProcessesCreated down to giLogicalAssignCreateFailed the counters belong to the
// manufacturing range, which can be cleared on its own. The WFProcess counters above are outside
// it, because their rows come earlier in the table.
int giProcessesCreated = 0, giProcessesCreateFailed = 0, giProcessesCreateErrors = 0, giProcessesUpdated = 0;
int giProcessesUpdateFailed = 0, giProcessesNotFound = 0, giProcRevsCreated = 0, giProcRevsCreateFailed = 0;
int giProcRevsCreateErrors = 0, giProcRevsUpdated = 0, giProcRevsUpdateFailed = 0, giProcRevsNotFound = 0;
int giMEOPsCreated = 0, giMEOPsCreateFailed = 0, giMEOPsCreateErrors = 0, giMEOPsUpdated = 0;
int giMEOPsUpdateFailed = 0, giMEOPsNotFound = 0, giMEOPRevsCreated = 0, giMEOPRevsCreateFailed = 0;
int giMEOPRevsCreateErrors = 0, giMEOPRevsUpdated = 0, giMEOPRevsUpdateFailed = 0, giMEOPRevsNotFound = 0;
int giWorkAreasCreated = 0, giWorkAreasCreateFailed = 0, giWorkAreasCreateErrors = 0, giWorkAreasUpdated = 0;
int giWorkAreasUpdateFailed = 0, giWorkAreasNotFound = 0, giWorkAreaRevsCreated = 0, giWorkAreaRevsCreateFailed = 0;
int giWorkAreaRevsCreateErrors = 0, giWorkAreaRevsUpdated = 0, giWorkAreaRevsUpdateFailed = 0,
    giWorkAreaRevsNotFound = 0;
int giActivitiesCreated = 0, giActivitiesCreateFailed = 0, giActivitiesCreateErrors = 0, giActivitiesUpdated = 0;
int giActivitiesUpdateFailed = 0, giActivitiesNotFound = 0, giActivitiesInserted = 0, giActivitiesInsertFailed = 0;
int giActFormsAttached = 0, giActFormsAttachFailed = 0, giActDsetsAttached = 0, giActDsetsAttachFailed = 0;
int giCcCreated = 0, giCcCreateFailed = 0, giCcCreateErrors = 0, giCcUpdated = 0;
int giCcUpdateFailed = 0, giCcNotFound = 0, giScCreated = 0, giScCreateFailed = 0;
int giScCreateErrors = 0, giScUpdated = 0, giScUpdateFailed = 0, giScNotFound = 0;
int giCcScAttached = 0, giCcScAttachFailed = 0, giCfgContxtCreated = 0, giCfgContxtCreateFailed = 0;
int giCfgContxtCreateErrors = 0, giCfgContxtUpdated = 0, giCfgContxtUpdateFailed = 0, giCcCfgAttached = 0;
int giCcCfgAttachFailed = 0, giScCfgAttached = 0, giScCfgAttachFailed = 0, giScObjAttached = 0;
int giScObjAttachFailed = 0, giLogicalAssignCreated = 0, giLogicalAssignCreateFailed = 0, giVexorinTXOCreated = 0;
int giVexorinTXOCreateFailed = 0, giVexorinTXOCreateErrors = 0, giVexorinTXOUpdated = 0, giVexorinTXOUpdateFailed = 0;
int giVexorinTXONotFound = 0, giVexorinNotFound = 0, giVexorinTXOObjsClassified = 0, giVexorinTXOObjsClassifyFailed = 0;
int giVexorinTXODeleted = 0, giVexorinTXODeleteFailed = 0, giRuxObjsCreated = 0, giRuxObjsCreateFailed = 0;
int giRuxObjsCreateErrors = 0, giRuxObjsUpdated = 0, giRuxObjsUpdateFailed = 0, giRuxObjsNotFound = 0;
int giPropagationObjsNoFieldsToSet = 0, giPropagationObjsUpdated = 0, giPropagationObjsUpdateFailed = 0;

// How a row prints its counts.
enum summary_kind_e {
    // The kind decides more than the layout. SUM_ONE and SUM_BAD also tell the snapshot functions
    // that the row's single counter, although held in piSuccesses, counts failures. A new row
    // given one of these kinds makes a line fail whenever its counter moves; SUM_ALREADY keeps
    // such a counter on the success side.
    SUM_THREE,  // successes, failures and errors
    SUM_TWO,    // successes and failures
    SUM_ONE,    // one count, shown as "Failed"
    SUM_BAD,    // 0 successes and the counter as failures
    SUM_ALREADY // the counter as successes and 0 failures
};

// The flags are separate bits tested with &, so a row may carry both; a further flag needs the
// next free bit, 4.
#define SUM_SHOW_SF     1 // shown only when the successes or the failures are not 0
// The path count is read when the row is written, not when the table is built, so the
// configuration only has to be loaded before the report.
#define SUM_PROPAGATION 2 // considered only when a propagation path is configured

// Joins one printed row to the globals behind it. The row is constant but the counters it points
// to are not, so nothing has to be copied back. piSuccesses must be set in each row, since the
// writer reads it without a check; piFailures and piErrors are NULL where the kind has no such
// count. A SUM_THREE row needs piFailures too, because an error is turned into a failure there
// when a line is undone.
typedef struct summary_row_s {
    const char *pszName;
    const char *pszAction;
    int eKind;
    int *piSuccesses;
    int *piFailures;
    int *piErrors;
    int iFlags;
    // A pointer rather than a value, so that the option is read as it stands at report time. NULL
    // means the row appears only through its own counts.
    const int *piItemOption; // in an item mode, the row is shown while this option is on
} summary_row_t;

// The order of the rows matters three times: it is the print order, it fixes the slots of a
// snapshot, and it bounds the range that the manufacturing clear resets. A counter that is in no
// row would be neither printed nor cleared nor undone by the functions below, so a new global
// needs a row here as well.
static const summary_row_t gaSummaryRows[] = {
    {"Items", "CREATED", SUM_THREE, &giItemsCreated, &giItemsCreateFailed, &giItemsCreateErrors, 0, &giCreateItems},
    {"Items", "UPDATED", SUM_TWO, &giItemsUpdated, &giItemsUpdateFailed, NULL, 0, &giUpdateItems},
    {"Items", "NOT FOUND", SUM_ONE, &giItemsNotFound, NULL, NULL, 0, NULL},
    {"Revs", "CREATED", SUM_THREE, &giRevsCreated, &giRevsCreateFailed, &giRevsCreateErrors, 0, &giCreateRevs},
    {"Revs", "UPDATED", SUM_TWO, &giRevsUpdated, &giRevsUpdateFailed, NULL, 0, &giUpdateRevs},
    {"Revs", "NOT FOUND", SUM_ONE, &giRevsNotFound, NULL, NULL, 0, NULL},
    {"Item Attach's", "UPDATED", SUM_TWO, &giItemAttachsUpdated, &giItemAttachsUpdateFailed, NULL, 0, NULL},
    {"Rev Attach's", "UPDATED", SUM_TWO, &giRevAttachsUpdated, &giRevAttachsUpdateFailed, NULL, 0, NULL},
    {"Bad", "PARENTS", SUM_BAD, &giBadParents, NULL, NULL, 0, NULL},
    {"Bad", "PARENT Occs", SUM_BAD, &giBadParentOccs, NULL, NULL, 0, NULL},
    {"Bad", "CHILDREN", SUM_BAD, &giBadChildren, NULL, NULL, 0, NULL},
    {"BVs ", "CREATED", SUM_TWO, &giBvsCreated, &giBvsCreateFailed, NULL, 0, NULL},
    {"BVRs", "CREATED", SUM_TWO, &giBvrsCreated, &giBvrsCreateFailed, NULL, 0, NULL},
    {"BVRs", "UPDATED", SUM_TWO, &giBvrsUpdated, &giBvrsUpdateFailed, NULL, 0, NULL},
    {"Occs", "CREATED", SUM_THREE, &giOccsCreated, &giOccsCreateFailed, &giOccsCreateErrors, SUM_SHOW_SF, NULL},
    {"Occs", "UPDATED", SUM_TWO, &giOccsUpdated, &giOccsUpdateFailed, NULL, 0, NULL},
    {"Occs", "DELETED", SUM_TWO, &giOccsDeleted, &giOccsDeleteFailed, NULL, 0, NULL},
    {"Occs", "NOT FOUND", SUM_ONE, &giOccsNotFound, NULL, NULL, 0, NULL},
    {"Alts", "ADDED", SUM_TWO, &giAltsAdded, &giAltsAddFailed, NULL, 0, NULL},
    {"Alts", "REMOVED", SUM_TWO, &giAltsRemoved, &giAltsRemoveFailed, NULL, 0, NULL},
    {"ICxtAbsOcc", "SET DATA", SUM_TWO, &giICxtAbsOccSetData, &giICxtAbsOccSetDataFailed, NULL, 0, NULL},
    {"ICxtAbsOcc", "NOT FOUND", SUM_ONE, &giICxtAbsOccNotFound, NULL, NULL, 0, NULL},
    {"Mfg Target", "LINK ROOT", SUM_TWO, &giMfgTargetLinkRoot, &giMfgTargetLinkRootFailed, NULL, 0, NULL},
    {"Mfg Target", "NOT FOUND", SUM_ONE, &giMfgTargetNotFound, NULL, NULL, 0, NULL},
    {"L OptRules", "CREATED", SUM_THREE, &giOptRulesCreated, &giOptRulesCreateFailed, &giOptRulesCreateErrors,
     SUM_SHOW_SF, NULL},
    {"L OptRules", "UPDATED", SUM_TWO, &giOptRulesUpdated, &giOptRulesUpdateFailed, NULL, 0, NULL},
    {"BOM Links", "CREATED", SUM_THREE, &giBomLinksCreated, &giBomLinksCreateFailed, &giBomLinksCreateErrors, 0, NULL},
    {"BOM Links", "UPDATED", SUM_TWO, &giBomLinksUpdated, &giBomLinksUpdateFailed, NULL, 0, NULL},
    {"BOM Link Parent", "ITEM NOT FOUND", SUM_ONE, &giBomLinkParentItemNotFound, NULL, NULL, 0, NULL},
    {"BOM Link Parent", "REV NOT FOUND", SUM_ONE, &giBomLinkParentRevNotFound, NULL, NULL, 0, NULL},
    {"BOM Link Parent", "BVR NOT FOUND", SUM_ONE, &giBomLinkParentBvrNotFound, NULL, NULL, 0, NULL},
    {"BOM Link Child", "BL NOT FOUND", SUM_ONE, &giBomLinkChildBLNotFound, NULL, NULL, 0, NULL},
    {"OCC EFF", "CREATED", SUM_THREE, &giOccEffCreated, &giOccEffCreateFailed, &giOccEffCreateErrors, 0, NULL},
    {"OCC EFF", "UPDATED", SUM_TWO, &giOccEffUpdated, &giOccEffUpdateFailed, NULL, 0, NULL},
    {"OCC EFF", "ATTACHED", SUM_TWO, &giOccEffAttached, &giOccEffAttachFailed, NULL, 0, NULL},
    {"OCC EFF", "ALREADY EXISTED", SUM_ONE, &giOccEffAlreadyExisted, NULL, NULL, 0, NULL},
    {"OCC EFF", "ALREADY ATTACHED", SUM_ONE, &giOccEffAlreadyAttached, NULL, NULL, 0, NULL},
    {"Workflow", "CREATED", SUM_TWO, &giWorkflowsCreated, &giWorkflowsCreateFailed, NULL, 0, NULL},
    {"WFProcess", "CREATED", SUM_THREE, &giWFProcessCreated, &giWFProcessCreateFailed, &giWFProcessCreateErrors, 0,
     NULL},
    {"WFProcess", "UPDATED", SUM_TWO, &giWFProcessUpdated, &giWFProcessUpdateFailed, NULL, 0, NULL},
    {"WFProcess", "ATTACHMENTS", SUM_TWO, &giWFProcessAttachments, &giWFProcessAttachFailed, NULL, 0, NULL},
    {"WFProcess", "NOT FOUND", SUM_ONE, &giWFProcessNotFound, NULL, NULL, 0, NULL},
    {"Items", "INSERTED", SUM_TWO, &giItemsInserted, &giItemsInsertFailed, NULL, 0, NULL},
    {"Folders", "CREATED", SUM_THREE, &giFoldersCreated, &giFoldersCreateFailed, &giFoldersCreateErrors, 0, NULL},
    {"Folders", "UPDATED", SUM_TWO, &giFoldersUpdated, &giFoldersUpdateFailed, NULL, 0, NULL},
    {"Folders", "ATTACHED", SUM_TWO, &giFoldersAttached, &giFoldersAttachFailed, NULL, 0, NULL},
    {"Folders", "ALREADY ATT", SUM_ALREADY, &giFoldersAlreadyAtt, NULL, NULL, 0, NULL},
    {"Added To", "Newstuff", SUM_ALREADY, &giAddedToNewstuff, NULL, NULL, 0, NULL},
    {"Datasets", "CREATED", SUM_THREE, &giDatasetsCreated, &giDatasetsCreateFailed, &giDatasetsCreateErrors, 0, NULL},
    {"Datasets", "UPDATED", SUM_TWO, &giDatasetsUpdated, &giDatasetsUpdateFailed, NULL, 0, NULL},
    {"Datasets", "REVISED", SUM_TWO, &giDatasetsRevised, &giDatasetsReviseFailed, NULL, 0, NULL},
    {"Datasets", "NOT FOUND", SUM_ONE, &giDatasetsNotFound, NULL, NULL, 0, NULL},
    {"Files", "IMPORTED", SUM_THREE, &giFilesImported, &giFilesImportFailed, &giFilesImportErrors, SUM_SHOW_SF, NULL},
    {"Refs", "CREATED", SUM_TWO, &giRefsCreated, &giRefsCreateFailed, NULL, 0, NULL},
    {"Refs", "REMOVED", SUM_TWO, &giRefsRemoved, &giRefsRemoveFailed, NULL, 0, NULL},
    {"Forms", "CREATED", SUM_THREE, &giFormsCreated, &giFormsCreateFailed, &giFormsCreateErrors, 0, NULL},
    {"Forms", "UPDATED", SUM_TWO, &giFormsUpdated, &giFormsUpdateFailed, NULL, 0, NULL},
    {"Forms", "NOT FOUND", SUM_ONE, &giFormsNotFound, NULL, NULL, 0, NULL},
    {"Forms", "BAD TYPE", SUM_ONE, &giFormsBadType, NULL, NULL, 0, NULL},
    {"Relations", "CUT", SUM_TWO, &giRelationsCut, &giRelationsCutFailed, NULL, 0, NULL},
    {"Relations", "PASTED", SUM_TWO, &giRelationsPasted, &giRelationsPasteFailed, NULL, 0, NULL},
    {"Relations", "EXISTING", SUM_ONE, &giRelationsExisting, NULL, NULL, 0, NULL},
    {"Parents", "NOT FOUND", SUM_ONE, &giParentsNotFound, NULL, NULL, 0, NULL},
    {"Children", "NOT FOUND", SUM_ONE, &giChildrenNotFound, NULL, NULL, 0, NULL},
    {"Rel Types", "NOT FOUND", SUM_ONE, &giRelTypesNotFound, NULL, NULL, 0, NULL},
    {"Projects", "CREATED", SUM_TWO, &giProjectsCreated, &giProjectsCreateFailed, NULL, 0, NULL},
    {"Projects", "UPDATED", SUM_TWO, &giProjectsUpdated, &giProjectsUpdateFailed, NULL, 0, NULL},
    {"Projects", "NOT FOUND", SUM_ONE, &giProjectsNotFound, NULL, NULL, 0, NULL},
    {"Projects", "OBJS ASSIGNED", SUM_TWO, &giProjectObjsAssigned, &giProjectObjsAssignFailed, NULL, 0, NULL},
    {"Projects", "TEAM ASSIGNED", SUM_TWO, &giProjectTeamsAssigned, &giProjectTeamAssignFailed, NULL, 0, NULL},
    {"Identifiers", "CREATED", SUM_THREE, &giIdentifiersCreated, &giIdentifiersCreateFailed, &giIdentifiersCreateErrors,
     SUM_SHOW_SF, NULL},
    {"Identifier Revs", "CREATED", SUM_THREE, &giIdentifierRevsCreated, &giIdentifierRevsCreateFailed,
     &giIdentifierRevsCreateErrors, SUM_SHOW_SF, NULL},
    {"Identifiers", "UPDATED", SUM_TWO, &giIdentifiersUpdated, &giIdentifiersUpdateFailed, NULL, 0, NULL},
    {"Identifier Revs", "UPDATED", SUM_TWO, &giIdentifierRevsUpdated, &giIdentifierRevsUpdateFailed, NULL, 0, NULL},
    {"Identifiers", "REVISED", SUM_THREE, &giIdentifiersRevised, &giIdentifiersReviseFailed, &giIdentifiersReviseErrors,
     0, NULL},
    {"Identifiers", "NOT FOUND", SUM_ONE, &giIdentifiersNotFound, NULL, NULL, 0, NULL},
    {"Processes", "CREATED", SUM_THREE, &giProcessesCreated, &giProcessesCreateFailed, &giProcessesCreateErrors, 0,
     NULL},
    {"Processes", "UPDATED", SUM_TWO, &giProcessesUpdated, &giProcessesUpdateFailed, NULL, 0, NULL},
    {"Processes", "NOT FOUND", SUM_ONE, &giProcessesNotFound, NULL, NULL, 0, NULL},
    {"Proc.Revs", "CREATED", SUM_THREE, &giProcRevsCreated, &giProcRevsCreateFailed, &giProcRevsCreateErrors, 0, NULL},
    {"Proc.Revs", "UPDATED", SUM_TWO, &giProcRevsUpdated, &giProcRevsUpdateFailed, NULL, 0, NULL},
    {"Proc.Revs", "NOT FOUND", SUM_ONE, &giProcRevsNotFound, NULL, NULL, 0, NULL},
    {"MEOPs", "CREATED", SUM_THREE, &giMEOPsCreated, &giMEOPsCreateFailed, &giMEOPsCreateErrors, 0, NULL},
    {"MEOPs", "UPDATED", SUM_TWO, &giMEOPsUpdated, &giMEOPsUpdateFailed, NULL, 0, NULL},
    {"MEOPs", "NOT FOUND", SUM_ONE, &giMEOPsNotFound, NULL, NULL, 0, NULL},
    {"MEOP Revs", "CREATED", SUM_THREE, &giMEOPRevsCreated, &giMEOPRevsCreateFailed, &giMEOPRevsCreateErrors, 0, NULL},
    {"MEOP Revs", "UPDATED", SUM_TWO, &giMEOPRevsUpdated, &giMEOPRevsUpdateFailed, NULL, 0, NULL},
    {"MEOP Revs", "NOT FOUND", SUM_ONE, &giMEOPRevsNotFound, NULL, NULL, 0, NULL},
    {"WorkAreas", "CREATED", SUM_THREE, &giWorkAreasCreated, &giWorkAreasCreateFailed, &giWorkAreasCreateErrors, 0,
     NULL},
    {"WorkAreas", "UPDATED", SUM_TWO, &giWorkAreasUpdated, &giWorkAreasUpdateFailed, NULL, 0, NULL},
    {"WorkAreas", "NOT FOUND", SUM_ONE, &giWorkAreasNotFound, NULL, NULL, 0, NULL},
    {"WorkArea Revs", "CREATED", SUM_THREE, &giWorkAreaRevsCreated, &giWorkAreaRevsCreateFailed,
     &giWorkAreaRevsCreateErrors, 0, NULL},
    {"WorkArea Revs", "UPDATED", SUM_TWO, &giWorkAreaRevsUpdated, &giWorkAreaRevsUpdateFailed, NULL, 0, NULL},
    {"WorkArea Revs", "NOT FOUND", SUM_ONE, &giWorkAreaRevsNotFound, NULL, NULL, 0, NULL},
    {"Activities", "CREATED", SUM_THREE, &giActivitiesCreated, &giActivitiesCreateFailed, &giActivitiesCreateErrors, 0,
     NULL},
    {"Activities", "UPDATED", SUM_TWO, &giActivitiesUpdated, &giActivitiesUpdateFailed, NULL, 0, NULL},
    {"Activities", "NOT FOUND", SUM_ONE, &giActivitiesNotFound, NULL, NULL, 0, NULL},
    {"Activities", "INSERTED", SUM_TWO, &giActivitiesInserted, &giActivitiesInsertFailed, NULL, 0, NULL},
    {"Act Forms", "ATTACHED", SUM_TWO, &giActFormsAttached, &giActFormsAttachFailed, NULL, 0, NULL},
    {"Act Dsets", "ATTACHED", SUM_TWO, &giActDsetsAttached, &giActDsetsAttachFailed, NULL, 0, NULL},
    {"CC", "CREATED", SUM_THREE, &giCcCreated, &giCcCreateFailed, &giCcCreateErrors, 0, NULL},
    {"CC", "UPDATED", SUM_TWO, &giCcUpdated, &giCcUpdateFailed, NULL, 0, NULL},
    {"CC", "NOT FOUND", SUM_ONE, &giCcNotFound, NULL, NULL, 0, NULL},
    {"SC", "CREATED", SUM_THREE, &giScCreated, &giScCreateFailed, &giScCreateErrors, 0, NULL},
    {"SC", "UPDATED", SUM_TWO, &giScUpdated, &giScUpdateFailed, NULL, 0, NULL},
    {"SC", "NOT FOUND", SUM_ONE, &giScNotFound, NULL, NULL, 0, NULL},
    {"CC->SC", "ATTACH", SUM_TWO, &giCcScAttached, &giCcScAttachFailed, NULL, 0, NULL},
    {"CFG CONTXT", "CREATED", SUM_THREE, &giCfgContxtCreated, &giCfgContxtCreateFailed, &giCfgContxtCreateErrors, 0,
     NULL},
    {"CFG CONTXT", "UPDATED", SUM_TWO, &giCfgContxtUpdated, &giCfgContxtUpdateFailed, NULL, 0, NULL},
    {"CC->CFG", "ATTACH", SUM_TWO, &giCcCfgAttached, &giCcCfgAttachFailed, NULL, 0, NULL},
    {"SC->CFG", "ATTACH", SUM_TWO, &giScCfgAttached, &giScCfgAttachFailed, NULL, 0, NULL},
    {"SC->OBJ", "ATTACH", SUM_TWO, &giScObjAttached, &giScObjAttachFailed, NULL, 0, NULL},
    {"Logical Assign", "CREATED", SUM_TWO, &giLogicalAssignCreated, &giLogicalAssignCreateFailed, NULL, 0, NULL},
    {"VexorinTXO", "CREATED", SUM_THREE, &giVexorinTXOCreated, &giVexorinTXOCreateFailed, &giVexorinTXOCreateErrors, 0,
     NULL},
    {"VexorinTXO", "UPDATED", SUM_TWO, &giVexorinTXOUpdated, &giVexorinTXOUpdateFailed, NULL, 0, NULL},
    {"VexorinTXO", "NOT FOUND", SUM_ONE, &giVexorinTXONotFound, NULL, NULL, 0, NULL},
    {"Vexorin", "NOT FOUND", SUM_ONE, &giVexorinNotFound, NULL, NULL, 0, NULL},
    {"VexorinTXO", "OBJS Clsfied", SUM_TWO, &giVexorinTXOObjsClassified, &giVexorinTXOObjsClassifyFailed, NULL, 0,
     NULL},
    {"VexorinTXO", "DELETED", SUM_TWO, &giVexorinTXODeleted, &giVexorinTXODeleteFailed, NULL, 0, NULL},
    {"RuxObjs", "CREATED", SUM_THREE, &giRuxObjsCreated, &giRuxObjsCreateFailed, &giRuxObjsCreateErrors, 0, NULL},
    {"RuxObjs", "UPDATED", SUM_TWO, &giRuxObjsUpdated, &giRuxObjsUpdateFailed, NULL, 0, NULL},
    {"RuxObjs", "NOT FOUND", SUM_ONE, &giRuxObjsNotFound, NULL, NULL, 0, NULL},
    {"Propagation Objs", "NO FIELDS TO SET", SUM_ONE, &giPropagationObjsNoFieldsToSet, NULL, NULL, SUM_PROPAGATION,
     NULL},
    {"Propagation Objs", "UPDATED", SUM_TWO, &giPropagationObjsUpdated, &giPropagationObjsUpdateFailed, NULL,
     SUM_PROPAGATION, NULL},
};

// Cast to int so that the loops can compare it with signed positions, including the -1 of a failed
// lookup.
static const int giSummaryRowCount = (int)(sizeof(gaSummaryRows) / sizeof(gaSummaryRows[0]));

// The position of a row in the summary table (-1 when there is none).
static int summary_row_index(const char *pszName, const char *pszAction)
{
    // The first row that matches both texts wins. The comparison is exact, including case and
    // padding: the BVs label ends in a space and would not be found without it.
    for (int i = 0; i < giSummaryRowCount; i++) {
        if (strcmp(gaSummaryRows[i].pszName, pszName) == 0 && strcmp(gaSummaryRows[i].pszAction, pszAction) == 0)
            return i;
    }
    return -1;
}

// Sets the counters of the rows from iFirst to iLast (both included) to 0.
static void summary_clear_rows(int iFirst, int iLast)
{
    // Testing i >= 0 makes a failed lookup harmless: with iFirst at -1 the loop ends at once, and
    // with iLast at -1 no position qualifies. An iLast beyond the table stops at the last row.
    for (int i = iFirst; i >= 0 && i <= iLast && i < giSummaryRowCount; i++) {
        const summary_row_t *pRow = &gaSummaryRows[i];
        if (pRow->piSuccesses != NULL) *pRow->piSuccesses = 0;
        if (pRow->piFailures != NULL) *pRow->piFailures = 0;
        if (pRow->piErrors != NULL) *pRow->piErrors = 0;
    }
}

// The manufacturing counters (the rows from processes to logical assignments): cleared with all
// the others, and again by the MFG module's defaults.
void NUV_UPL_summary_clear_mfg_counts(void)
{
    // The bounds are found by label and action, so changing either text in the table without
    // changing it here makes the lookup return -1 and nothing is cleared. A row inserted between
    // the two is cleared along with them.
    summary_clear_rows(summary_row_index("Processes", "CREATED"), summary_row_index("Logical Assign", "CREATED"));
}

// The number of ints a snapshot buffer must have room for. The caller provides the buffer, and the
// functions that take one do not check its size.
int NUV_UPL_summary_slots(void)
{
    return 3 * giSummaryRowCount;
}

// Copies the counters into the caller's buffer, with row i in slots 3i, 3i+1 and 3i+2 for
// successes, failures and errors; row 2, for instance, fills slots 6, 7 and 8. An absent counter
// is stored as 0 so that the layout stays regular.
void NUV_UPL_summary_snapshot(int *piCounts)
{
    for (int i = 0; i < giSummaryRowCount; i++) {
        const summary_row_t *pRow = &gaSummaryRows[i];
        piCounts[3 * i] = pRow->piSuccesses != NULL ? *pRow->piSuccesses : 0;
        piCounts[3 * i + 1] = pRow->piFailures != NULL ? *pRow->piFailures : 0;
        piCounts[3 * i + 2] = pRow->piErrors != NULL ? *pRow->piErrors : 0;
    }
}

// Compares the counters with a snapshot and returns 1 when a failure was counted, 2 when only
// errors were, and 0 when neither moved. Any difference counts, not just a rise, so clearing
// counters after the snapshot can also show up as a failure.
int NUV_UPL_summary_failures_since(const int *piAtStart)
{
    for (int i = 0; i < giSummaryRowCount; i++) {
        const summary_row_t *pRow = &gaSummaryRows[i];
        const int iFailureRow = pRow->eKind == SUM_ONE || pRow->eKind == SUM_BAD;
        // In a one-count row the failures are in the success slot. For other kinds a changed
        // success count is no failure and is passed over.
        if (iFailureRow && pRow->piSuccesses != NULL && *pRow->piSuccesses != piAtStart[3 * i]) return 1;
        if (pRow->piFailures != NULL && *pRow->piFailures != piAtStart[3 * i + 1]) return 1;
    }
    // Errors get a pass of their own so that a failure in any row outranks them. If row 0 gained
    // an error and row 5 a failure, the result is 1; a single combined loop would have stopped at
    // row 0 with 2.
    for (int i = 0; i < giSummaryRowCount; i++) {
        const summary_row_t *pRow = &gaSummaryRows[i];
        if (pRow->piErrors != NULL && *pRow->piErrors != piAtStart[3 * i + 2]) return 2;
    }
    return 0;
}

// Uses the same two passes as NUV_UPL_summary_failures_since, but returns the address of the
// counter to blame: the first one in table order if several moved. The pointer refers to one of
// the globals, so it stays valid and must not be freed. NULL means that no failure or error was
// counted. Ask before an undo that drops the failures, as no difference is left to find after it.
int *NUV_UPL_summary_failure_counted_since(const int *piAtStart)
{
    for (int i = 0; i < giSummaryRowCount; i++) {
        const summary_row_t *pRow = &gaSummaryRows[i];
        const int iFailureRow = pRow->eKind == SUM_ONE || pRow->eKind == SUM_BAD;
        if (iFailureRow && pRow->piSuccesses != NULL && *pRow->piSuccesses != piAtStart[3 * i]) return pRow->piSuccesses;
        if (pRow->piFailures != NULL && *pRow->piFailures != piAtStart[3 * i + 1]) return pRow->piFailures;
    }
    /* made with errors: failed, once the line is undone */
    for (int i = 0; i < giSummaryRowCount; i++) {
        const summary_row_t *pRow = &gaSummaryRows[i];
        // Returns the failure counter of the row and not its error counter, since the result is
        // meant to be matched against failure counters by NUV_UPL_summary_keep_failure.
        if (pRow->piErrors != NULL && *pRow->piErrors != piAtStart[3 * i + 2]) return pRow->piFailures;
    }
    return NULL;
}

// Takes the counts of one line back to the snapshot. With iKeepFailures at 0 all counters return
// to their old values; otherwise the failures stay, and errors become failures. The snapshot
// itself is left unchanged.
void NUV_UPL_summary_undo_line(const int *piAtStart, int iKeepFailures)
{
    for (int i = 0; i < giSummaryRowCount; i++) {
        const summary_row_t *pRow = &gaSummaryRows[i];
        /* a one-count row counts failures (not found, bad) */
        const int iFailureRow = pRow->eKind == SUM_ONE || pRow->eKind == SUM_BAD;
        // With failures kept, a one-count row is left alone, because its counter is the failure.
        // SUM_ALREADY counters are successes and go back in both cases.
        if (pRow->piSuccesses != NULL && !(iKeepFailures && iFailureRow)) *pRow->piSuccesses = piAtStart[3 * i];
        /* made with errors is made: it goes back, and the line's failure is its failure instead */
        if (pRow->piErrors != NULL) {
            // This has to run before the error counter is reset, as the difference would otherwise
            // be 0. Example: a row at 5 successes, 2 failures and 1 error makes one object with
            // errors and stands at 6, 2 and 2. Keeping failures gives 5, 2 + (2 - 1) = 3 and 1;
            // not keeping them gives 5, 2 and 1.
            if (iKeepFailures && pRow->piFailures != NULL) *pRow->piFailures += *pRow->piErrors - piAtStart[3 * i + 2];
            *pRow->piErrors = piAtStart[3 * i + 2];
        }
        if (pRow->piFailures != NULL && !iKeepFailures) *pRow->piFailures = piAtStart[3 * i + 1];
    }
}

// Reduces the failures counted since the snapshot to at most one, held by the counter piKept. Say
// two failure counters went from 2 to 4 and from 0 to 1 and piKept is the first: they end at 3 and
// 0. With piKept NULL no counter matches and all failure counters return to the snapshot. Error
// counters, and the success counters of rows that are not one-count rows, are not touched;
// NUV_UPL_summary_undo_line deals with those.
void NUV_UPL_summary_keep_failure(const int *piAtStart, int *piKept)
{
    for (int i = 0; i < giSummaryRowCount; i++) {
        const summary_row_t *pRow = &gaSummaryRows[i];
        /* a one-count row (not found, bad) counts failures in its one counter */
        const int iFailureRow = pRow->eKind == SUM_ONE || pRow->eKind == SUM_BAD;
        // The value is set from the snapshot and not adjusted from the current count, so it does
        // not matter how many failures the line added, or whether errors were already moved over
        // to failures.
        if (iFailureRow && pRow->piSuccesses != NULL)
            *pRow->piSuccesses = piAtStart[3 * i] + (pRow->piSuccesses == piKept ? 1 : 0);
        if (pRow->piFailures == NULL) continue;
        *pRow->piFailures = piAtStart[3 * i + 1] + (pRow->piFailures == piKept ? 1 : 0);
    }
}

// Raises the snapshot and not the live counter, so that iCount counts already made there no longer
// look like the line's own and survive its undo. Example: a counter at 4 in the snapshot now
// stands at 7, and 2 of the 3 new counts are beside the line. The slot becomes 6, and an undo then
// takes the counter back to 6 instead of 4.
void NUV_UPL_summary_count_beside(int *piAtStart, const int *piCounter, int iCount)
{
    for (int i = 0; i < giSummaryRowCount; i++) {
        const summary_row_t *pRow = &gaSummaryRows[i];
        // All three pointers of each row are compared, so the caller need not know whether its
        // counter is a success, a failure or an error count.
        if (pRow->piSuccesses == piCounter) piAtStart[3 * i] += iCount;
        if (pRow->piFailures == piCounter) piAtStart[3 * i + 1] += iCount;
        if (pRow->piErrors == piCounter) piAtStart[3 * i + 2] += iCount;
    }
}

void NUV_UPL_summary_clear_counts(void)
{
    summary_clear_rows(0, giSummaryRowCount - 1);
}

// Writes one row to the trace, to the log file if one is open, and to the console. Negative
// arguments choose the layout: failures below 0 prints successes as the only number, under Failed;
// errors below 0 leaves out the Errors column. A count of 0 is printed as a real 0.
void print_summary(const char *name, const char *action, int successes, int failures, int errors)
{
    char szRow[256];
    // Must be tested before errors, since a one-count row passes -1 for both and would otherwise
    // print Failed: [-1].
    if (failures < 0) {
        NUV_STR_format(szRow, "%-16s %-16s -                    \tFailed: [%d]\n", name, action, successes);
    } else if (errors < 0) {
        NUV_STR_format(szRow, "%-16s %-16s - Successfully: [%d], \tFailed: [%d]\n", name, action, successes, failures);
    } else {
        NUV_STR_format(szRow, "%-16s %-16s - Successfully: [%d], \tFailed: [%d], Errors: [%d]\n", name, action,
                       successes, failures, errors);
    }
    NUV_TRACE("print_summary: %s", szRow);
    if (fLogFile != NULL) {
        // The finished text goes through fputs and not through fprintf as a format, so a percent
        // sign in a name would be printed as it is.
        fputs(szRow, fLogFile);
    }
    fputs(szRow, stdout);
}

// Decides whether a row is worth printing and translates its kind into the arguments of
// print_summary.
static void summary_write_row(const summary_row_t *pRow)
{
    const int iS = *pRow->piSuccesses;
    const int iF = pRow->piFailures != NULL ? *pRow->piFailures : 0;
    const int iE = pRow->piErrors != NULL ? *pRow->piErrors : 0;

    // Comes before all other tests, so without a propagation path the row stays hidden even if its
    // counters are not 0.
    if ((pRow->iFlags & SUM_PROPAGATION) != 0 && giTopPropagationTypeDataListCount <= 0) {
        return;
    }
    int iShow = 0;
    switch (pRow->eKind) {
    case SUM_THREE:
        // The flag matters only when nothing but errors was counted: with 0 successes, 0 failures
        // and 2 errors, an Items CREATED row is shown and an Occs CREATED row is not.
        iShow = (pRow->iFlags & SUM_SHOW_SF) != 0 ? (iS != 0 || iF != 0) : (iS != 0 || iF != 0 || iE != 0);
        break;
    case SUM_TWO: iShow = iS != 0 || iF != 0; break;
    default: iShow = iS != 0; break;
    }
    // Lets an item run show a row of zeros for a step that was switched on but had nothing to
    // count, so that it can be told from a step that was off. This can only add a row, never hide
    // one.
    if (!iShow && pRow->piItemOption != NULL && geMode == NUV_MODE_ITEMS && *pRow->piItemOption != 0) {
        iShow = 1;
    }
    if (!iShow) {
        return;
    }
    switch (pRow->eKind) {
    case SUM_THREE: print_summary(pRow->pszName, pRow->pszAction, iS, iF, iE); break;
    case SUM_TWO: print_summary(pRow->pszName, pRow->pszAction, iS, iF, -1); break;
    case SUM_ONE: print_summary(pRow->pszName, pRow->pszAction, iS, -1, -1); break;
    // The counter moves to the failures argument here: 3 bad parents print as Successfully: [0],
    // Failed: [3].
    case SUM_BAD: print_summary(pRow->pszName, pRow->pszAction, 0, iS, -1); break;
    // SUM_ALREADY passes 0 failures and not -1, which would print its count under Failed.
    default: print_summary(pRow->pszName, pRow->pszAction, iS, 0, -1); break;
    }
}

// Writes the heading and then the rows in table order. It only reads the counters, so it has to
// run after the counting is done and before they are cleared. Without a log file the report still
// goes to the console.
void NUV_UPL_modules_print_summary(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_modules_print_summary");
    if (fLogFile != NULL) {
        fprintf(fLogFile, "\nSummary Report\n==============\n");
        // The first counted line is left out of the figure: a count of 4 is reported as 3 lines,
        // and a count of 1 prints no message at all.
        if (giRepLineCount > 1) {
            fprintf(fLogFile, "\n[%d] lines written to repeat file [%s]\n", giRepLineCount - 1, gszRepFile);
        }
        fprintf(fLogFile, "\n");
    }
    printf("\nSummary Report\n==============\n");
    if (giRepLineCount > 1) {
        printf("\n[%d] lines written to repeat file [%s]\n", giRepLineCount - 1, gszRepFile);
    }
    printf("\n");
    // The log and the console get separate headings above, but each row is written to both by
    // print_summary, so one pass over the table is enough.
    for (size_t i = 0; i < sizeof(gaSummaryRows) / sizeof(gaSummaryRows[0]); i++) {
        summary_write_row(&gaSummaryRows[i]);
    }
}
