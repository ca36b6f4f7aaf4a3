// The summary report at the end of a run and its counters: one int per count of each row
// (successes, failures, errors), incremented by the upload steps and read only by the report.
#ifndef NUV_UPL_SUMMARY_H
#define NUV_UPL_SUMMARY_H

extern int giItemsCreated, giItemsCreateFailed, giItemsCreateErrors, giItemsUpdated;
extern int giItemsUpdateFailed, giItemsNotFound, giRevsCreated, giRevsCreateFailed;
extern int giRevsCreateErrors, giRevsUpdated, giRevsUpdateFailed, giRevsNotFound;
extern int giItemAttachsUpdated, giItemAttachsUpdateFailed, giRevAttachsUpdated, giRevAttachsUpdateFailed;
extern int giBadParents, giBadParentOccs, giBadChildren, giBvsCreated;
extern int giBvsCreateFailed, giBvrsCreated, giBvrsCreateFailed, giBvrsUpdated;
extern int giBvrsUpdateFailed, giOccsCreated, giOccsCreateFailed, giOccsCreateErrors;
extern int giOccsUpdated, giOccsUpdateFailed, giOccsDeleted, giOccsDeleteFailed;
extern int giOccsNotFound, giAltsAdded, giAltsAddFailed, giAltsRemoved;
extern int giAltsRemoveFailed, giICxtAbsOccSetData, giICxtAbsOccSetDataFailed, giICxtAbsOccNotFound;
extern int giMfgTargetLinkRoot, giMfgTargetLinkRootFailed, giMfgTargetNotFound, giOptRulesCreated;
extern int giOptRulesCreateFailed, giOptRulesCreateErrors, giOptRulesUpdated, giOptRulesUpdateFailed;
extern int giBomLinksCreated, giBomLinksCreateFailed, giBomLinksCreateErrors, giBomLinksUpdated;
extern int giBomLinksUpdateFailed, giBomLinkParentItemNotFound, giBomLinkParentRevNotFound, giBomLinkParentBvrNotFound;
extern int giBomLinkChildBLNotFound, giOccEffCreated, giOccEffCreateFailed, giOccEffCreateErrors;
extern int giOccEffUpdated, giOccEffUpdateFailed, giOccEffAttached, giOccEffAttachFailed;
extern int giOccEffAlreadyExisted, giOccEffAlreadyAttached, giWorkflowsCreated, giWorkflowsCreateFailed;
extern int giWFProcessCreated, giWFProcessCreateFailed, giWFProcessCreateErrors, giWFProcessUpdated;
extern int giWFProcessUpdateFailed, giWFProcessAttachments, giWFProcessAttachFailed, giWFProcessNotFound;
extern int giItemsInserted, giItemsInsertFailed, giFoldersCreated, giFoldersCreateFailed;
extern int giFoldersCreateErrors, giFoldersUpdated, giFoldersUpdateFailed, giFoldersAttached;
extern int giFoldersAttachFailed, giFoldersAlreadyAtt, giAddedToNewstuff, giDatasetsCreated;
extern int giDatasetsCreateFailed, giDatasetsCreateErrors, giDatasetsUpdated, giDatasetsUpdateFailed;
extern int giDatasetsRevised, giDatasetsReviseFailed, giDatasetsNotFound, giFilesImported;
extern int giFilesImportFailed, giFilesImportErrors, giRefsCreated, giRefsCreateFailed;
extern int giRefsRemoved, giRefsRemoveFailed, giFormsCreated, giFormsCreateFailed;
extern int giFormsCreateErrors, giFormsUpdated, giFormsUpdateFailed, giFormsNotFound;
extern int giFormsBadType, giRelationsCut, giRelationsCutFailed, giRelationsPasted;
extern int giRelationsPasteFailed, giRelationsExisting, giParentsNotFound, giChildrenNotFound;
extern int giRelTypesNotFound, giProjectsCreated, giProjectsCreateFailed, giProjectsUpdated;
extern int giProjectsUpdateFailed, giProjectsNotFound, giProjectObjsAssigned, giProjectObjsAssignFailed;
extern int giProjectTeamsAssigned, giProjectTeamAssignFailed, giIdentifiersCreated, giIdentifiersCreateFailed;
extern int giIdentifiersCreateErrors, giIdentifierRevsCreated, giIdentifierRevsCreateFailed,
    giIdentifierRevsCreateErrors;
extern int giIdentifiersUpdated, giIdentifiersUpdateFailed, giIdentifierRevsUpdated, giIdentifierRevsUpdateFailed;
extern int giIdentifiersRevised, giIdentifiersReviseFailed, giIdentifiersReviseErrors, giIdentifiersNotFound;
extern int giProcessesCreated, giProcessesCreateFailed, giProcessesCreateErrors, giProcessesUpdated;
extern int giProcessesUpdateFailed, giProcessesNotFound, giProcRevsCreated, giProcRevsCreateFailed;
extern int giProcRevsCreateErrors, giProcRevsUpdated, giProcRevsUpdateFailed, giProcRevsNotFound;
extern int giMEOPsCreated, giMEOPsCreateFailed, giMEOPsCreateErrors, giMEOPsUpdated;
extern int giMEOPsUpdateFailed, giMEOPsNotFound, giMEOPRevsCreated, giMEOPRevsCreateFailed;
extern int giMEOPRevsCreateErrors, giMEOPRevsUpdated, giMEOPRevsUpdateFailed, giMEOPRevsNotFound;
extern int giWorkAreasCreated, giWorkAreasCreateFailed, giWorkAreasCreateErrors, giWorkAreasUpdated;
extern int giWorkAreasUpdateFailed, giWorkAreasNotFound, giWorkAreaRevsCreated, giWorkAreaRevsCreateFailed;
extern int giWorkAreaRevsCreateErrors, giWorkAreaRevsUpdated, giWorkAreaRevsUpdateFailed, giWorkAreaRevsNotFound;
extern int giActivitiesCreated, giActivitiesCreateFailed, giActivitiesCreateErrors, giActivitiesUpdated;
extern int giActivitiesUpdateFailed, giActivitiesNotFound, giActivitiesInserted, giActivitiesInsertFailed;
extern int giActFormsAttached, giActFormsAttachFailed, giActDsetsAttached, giActDsetsAttachFailed;
extern int giCcCreated, giCcCreateFailed, giCcCreateErrors, giCcUpdated;
extern int giCcUpdateFailed, giCcNotFound, giScCreated, giScCreateFailed;
extern int giScCreateErrors, giScUpdated, giScUpdateFailed, giScNotFound;
extern int giCcScAttached, giCcScAttachFailed, giCfgContxtCreated, giCfgContxtCreateFailed;
extern int giCfgContxtCreateErrors, giCfgContxtUpdated, giCfgContxtUpdateFailed, giCcCfgAttached;
extern int giCcCfgAttachFailed, giScCfgAttached, giScCfgAttachFailed, giScObjAttached;
extern int giScObjAttachFailed, giLogicalAssignCreated, giLogicalAssignCreateFailed, giVexorinTXOCreated;
extern int giVexorinTXOCreateFailed, giVexorinTXOCreateErrors, giVexorinTXOUpdated, giVexorinTXOUpdateFailed;
extern int giVexorinTXONotFound, giVexorinNotFound, giVexorinTXOObjsClassified, giVexorinTXOObjsClassifyFailed;
extern int giVexorinTXODeleted, giVexorinTXODeleteFailed, giRuxObjsCreated, giRuxObjsCreateFailed;
extern int giRuxObjsCreateErrors, giRuxObjsUpdated, giRuxObjsUpdateFailed, giRuxObjsNotFound;
extern int giPropagationObjsNoFieldsToSet, giPropagationObjsUpdated, giPropagationObjsUpdateFailed;

// Writes one row of the summary: a failures count of -1 marks a one-count row, an errors count of
// -1 a row without errors.
void print_summary(const char *name, const char *action, int successes, int failures, int errors);

// The counters of a line that is undone: NUV_UPL_summary_slots() ints hold them all.
int NUV_UPL_summary_slots(void);
void NUV_UPL_summary_snapshot(int *piCounts);
// Sets every counter back to its value at the line's start; with iKeepFailures, the failures stay
// (a one-count row, not found or bad, counts failures; one made with errors counts as failed).
void NUV_UPL_summary_undo_line(const int *piAtStart, int iKeepFailures);
// Whether a failure was counted since the snapshot: 1 a failure count or a one-count row, 2 only
// objects made with errors, 0 none.
int NUV_UPL_summary_failures_since(const int *piAtStart);


// The first failure counter (a failure count, or a one-count row) that moved since the snapshot,
// else the failure count of the first row whose errors moved: where a line's failure was counted
// (NULL: none).
int *NUV_UPL_summary_failure_counted_since(const int *piAtStart);

// After NUV_UPL_summary_undo_line with failures kept: of the failure counts (a one-count row's not
// found or bad among them), only one moved since the snapshot, piKept, by one.
void NUV_UPL_summary_keep_failure(const int *piAtStart, int *piKept);

// A counter moved by iCount for another line than the one whose snapshot this is: the snapshot moves
// with it, so that the line neither takes the count for its own nor takes it back when it is undone.
void NUV_UPL_summary_count_beside(int *piAtStart, const int *piCounter, int iCount);

// Sets every counter of the summary to 0.
void NUV_UPL_summary_clear_counts(void);
// The summary of the run, then of each registered module.
void NUV_UPL_modules_print_summary(void);
// Sets the manufacturing counters (processes, operations, work areas, activities, contexts) to 0.
void NUV_UPL_summary_clear_mfg_counts(void);

#endif
