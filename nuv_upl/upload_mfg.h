/*
 * upload_mfg.h
 *
 * The manufacturing upload (mode MFG): its options, its header column positions, the line record
 * that carries a line's process, operation, activity and work area from one step to the next, and
 * the steps of one data line. The collaboration-context step lives beside it and takes the same
 * line record.
 */
#ifndef UPLOAD_MFG_H
#define UPLOAD_MFG_H

#include <stddef.h>

#include <hdk/hdk.h>

#include "nuv_data_upload.h"
#include "nuv_upl_things.h"

/* An id, a revision id, a type or a name of the line record: 128 characters and the terminator. */
#define NUV_MFG_TEXT_SIZE 129

/* Header positions of the manufacturing columns (0: the header has no such column). The field
 * names are the column keywords; ProcChildSeqNo and ProcChildAbsOccID have no keyword and stay 0. */
typedef struct NUV_UPL_mfg_positions_s {
    int ProcID, ProcRevID, ProcType, ProcName, ProcDesc;
    int OpID, OpRevID, OpType, OpName, OpDesc;
    int ActName, ActDesc, ActType, ActTime;
    int ActPreds;
    int WorkID, WorkRevID, WorkType, WorkName, WorkDesc;
    int ProductTargetID, ProductTargetRevID;
    int PlantTargetID, PlantTargetRevID;
    int TargetChildID, TargetChildRev, TargetChildSeqNo, TargetChildAbsOccID;
    int ProcChildID, ProcChildRev;
    int ProcChildSeqNo, ProcChildAbsOccID;
    int CCName, NewCCName, CCType, CCDesc, CCOwner, CCGroup, CCStatus, CCCfgContext, CCRevRule, CCSOSName, CCSOSDesc,
        CCSOSOptSet;
    int SCName, NewSCName, SCType, SCDesc, SCOwner, SCGroup, SCStatus, SCCfgContext, SCRevRule, SCSOSName, SCSOSDesc,
        SCSOSOptSet;
    int CfgContextType;
    int SCAttObjClass, SCAttObjType;
    int LgAssignName, LgAssignDesc, LgAssignType, LgAssignUsage, LgAssignPosition;
} NUV_UPL_mfg_positions_t;

/* One data line of the mode: the objects it names and the texts chosen for them. */
typedef struct NUV_UPL_mfg_data_s {
    tag_t tProcessTag;
    tag_t tProcessRevTag;
    tag_t tOpTag;
    tag_t tOpRevTag;
    tag_t tActivityTag;
    tag_t tActivityFormTag;
    tag_t tActivityDatasetTag;
    char sz_process_id[NUV_MFG_TEXT_SIZE];
    char sz_process_rev_id[NUV_MFG_TEXT_SIZE];
    char sz_process_type[NUV_MFG_TEXT_SIZE];
    char sz_process_name[NUV_MFG_TEXT_SIZE];
    char sz_op_id[NUV_MFG_TEXT_SIZE];
    char sz_op_rev_id[NUV_MFG_TEXT_SIZE];
    char sz_op_type[NUV_MFG_TEXT_SIZE];
    char sz_op_name[NUV_MFG_TEXT_SIZE];
    char sz_activity_type[NUV_MFG_TEXT_SIZE];
    char sz_activity_form_name[NUV_MFG_TEXT_SIZE];
    char sz_activity_form_type[NUV_MFG_TEXT_SIZE];
    char sz_activity_dataset_name[NUV_MFG_TEXT_SIZE];
    char sz_activity_dataset_type[NUV_MFG_TEXT_SIZE];
    tag_t tWorkAreaTag;
    tag_t tWorkAreaRevTag;
    char sz_workarea_id[NUV_MFG_TEXT_SIZE];
    char sz_workarea_rev_id[NUV_MFG_TEXT_SIZE];
    char sz_workarea_type[NUV_MFG_TEXT_SIZE];
    char sz_workarea_name[NUV_MFG_TEXT_SIZE];
} NUV_UPL_mfg_data_t;

extern NUV_UPL_mfg_positions_t mfg_pos;

/* ---- options -------------------------------------------------------------------------------------- */
extern int giCreateProcesses, giUpdateProcesses, giCreateProcessRevs, giUpdateProcessRevs;
extern int giCreateOperations, giUpdateOperations, giCreateOperationRevs, giUpdateOperationRevs;
extern int giLinkOpToProcess;
extern int giCreateWorkAreas, giUpdateWorkAreas, giCreateWorkAreaRevs, giUpdateWorkAreaRevs;
extern int giCreateActivities, giUpdateActivities;
extern int giLinkProductToProcess, giLinkPlantToProcess;
extern int giCreateActivityForms, giUpdateActivityForms;
extern int giCreateActivityDatasets, giUpdateActivityDatasets;
extern int giCreateCC, giCreateCCAlways, giUpdateCC, giCreateSC, giUpdateSC;
extern int giCreateCfgContext, giUpdateCfgContext;
extern int giCreateCCStructure, giUpdateCCStructure, giCreateSCStructure, giUpdateSCStructure;
extern char *gpszMEProcessType, *gpszMEOpType, *gpszMEWorkAreaType, *gpszMEActivityType;
extern char *gpszMEActivityFormType, *gpszMEActivityDatasetType;
extern char *gpszCCDefaultType, *gpszSCDefaultType, *gpszCfgContextDefaultType, *gpszLgAssignDefaultType;

/* ---- the line record ------------------------------------------------------------------------------ */
/* Clears the seven object tags of the record; the form and dataset tags and the texts stay. */
void NUV_UPL_mfg_init_data(NUV_UPL_mfg_data_t *ppdMfg);

/* ---- the steps of one line ------------------------------------------------------------------------ */
int NUV_UPL_mfg_process_get(NUV_UPL_mfg_data_t *ppdMfg);
int NUV_UPL_mfg_operation_get(NUV_UPL_mfg_data_t *ppdMfg);
int NUV_UPL_mfg_workarea_get(NUV_UPL_mfg_data_t *ppdMfg);
int NUV_UPL_mfg_activity_get(NUV_UPL_mfg_data_t *ppdMfg);
int NUV_UPL_mfg_structure_mapping(NUV_UPL_mfg_data_t *ppdMfg);
int NUV_UPL_mfg_link_structure_roots(NUV_UPL_mfg_data_t *ppdMfg, int iRootMode);
int NUV_UPL_mfg_bop_add_occ_types(NUV_UPL_mfg_data_t *ppdMfg, int iMode);
int NUV_UPL_mfg_ic_get(NUV_UPL_mfg_data_t *ppdMfg);

/* ---- services of the steps ----------------------------------------------------------------------- */
/* Owner and group of master forms, BOM views and root activity, description, time, owner and
 * general properties of one manufacturing object; the number of failures. */
int NUV_UPL_mfg_set_details(tag_t tObjectTag, NUV_UPL_mfg_data_t *ppdMfg);
/* The colon code of the general properties of a manufacturing object of the class (MEOP, MEPR,
 * MEOPREV, MEPRREV, ACT); NULL for a class that has none. */
const char *NUV_UPL_mfg_general_code(const char *pszClass);
/* Register what the line driver and the process, operation, work-area and activity steps keep of the
 * line before, put back when a line is undone (at the run's start). */
void NUV_UPL_mfg_objects_line_memory(void);
void NUV_UPL_mfg_activities_line_memory(void);
void NUV_UPL_mfg_driver_line_memory(void);
/* Whether the line, as it begins, names the activity of the line before (the same name under the
 * same operation id and revision id), which it fills further: then the two are one batch group.
 * Changes nothing. */
int NUV_UPL_mfg_activity_continues(void);
/* Whether the line's process (id and revision) is that of the last line before it that named one (no
 * line of another process between), and the lines before built its structure, as the line began: the
 * line adds to that structure. */
int NUV_UPL_mfg_line_reopens_structure(void);
/* Whether the run made the process revision tRev (with its process or alone): its making made its
 * view too, which is then the run's as one the structure step makes. */
int NUV_UPL_mfg_process_rev_made(tag_t tRev);
/* Whether the current line made tObject (a process, operation or work area, or a revision of one): a
 * row another step of the line writes of it tells work that goes back with the line's undo
 * (NUV_UPL_row_of_made_object). NUV_UPL_mfg_line_made_reset begins a line with none. */
int NUV_UPL_mfg_made_on_line(tag_t tObject);
void NUV_UPL_mfg_line_made_reset(void);
/* 1 when the value at iPos is longer than iMax; changes nothing. */
int NUV_UPL_mfg_too_long(int iPos, size_t iMax);
/* 1 when the value at iPos is longer than iMax: the line is refused, with its error, and the row
 * stored so far (its type and name) is written, failed "VALUE TOO LONG" and counted in piFailures. */
int NUV_UPL_mfg_value_too_long(int iPos, size_t iMax, int *piFailures);
/* 1 when an id and a revision id of the line fit the record; the line driver gives a kind whose
 * values do not fit no object. Changes nothing. */
int NUV_UPL_mfg_ids_fit(int iIdPos, int iRevPos);
int NUV_UPL_mfg_activity_find(tag_t tMEOpRootActivityTag, const char *pszName, tag_t *ptActivity);
int NUV_UPL_mfg_activity_insert_object(tag_t tActivity, tag_t tObject, int iNewstuff);
int NUV_UPL_mfg_add_activity_flow(const char *pszPredecessorValueIn, tag_t tRootActivity, NUV_UPL_mfg_data_t *ppdMfg);
int NUV_UPL_mfg_activity_find_attachment(tag_t tActivity, const char *pszType, const char *pszName, tag_t *ptObject);
int NUV_UPL_mfg_activity_form_find(NUV_UPL_mfg_data_t *ppdMfg);
int NUV_UPL_mfg_add_form_to_activity(NUV_UPL_mfg_data_t *ppdMfg);
int NUV_UPL_mfg_activity_add_dataset(NUV_UPL_mfg_data_t *ppdMfg);
/* The form attribute columns of the line set on a form (dates re-written first); always 0. */
int NUV_UPL_mfg_form_fill_form(tag_t tFormTag);
/* Traces its entry and leave and returns 0; no step calls it. */
int NUV_UPL_mfg_create(void);
int NUV_UPL_mfg_find_bom_target(tag_t tTopBOMLineTag, int iMode, tag_t *ptFoundLine, tag_t *ptApprPathNode);

/* The collaboration-context columns of the line: contexts, structure contexts, configuration
 * contexts and attached objects. Writes its own rows; does nothing without a CCName value. */
int NUV_UPL_CC_process_cc_data(NUV_UPL_mfg_data_t *ppdMfg);
/* Whether the line, as it begins, names the CC that the line before left held, which it takes
 * without a search (with its structure context): then the two are one batch group. Changes
 * nothing. */
int NUV_UPL_CC_line_continues(void);

/* ---- the things a manufacturing line builds ------------------------------------------------------- */
/* The run's kinds, outermost first: the process, the operation (each an item and its revision), the
 * work area likewise, the activity, the collaboration context and its structure context. */
const NUV_UPL_thing_kind_t *NUV_UPL_MFG_thing_kinds(int *piCount);
/* The kinds of each step's file. */
const NUV_UPL_thing_kind_t *NUV_UPL_mfg_object_thing_kinds(int *piCount);
const NUV_UPL_thing_kind_t *NUV_UPL_mfg_activity_thing_kinds(int *piCount);
const NUV_UPL_thing_kind_t *NUV_UPL_CC_thing_kinds(int *piCount);
/* The operation revision the line's activity goes under, as the operation's lookup has it (the line
 * before's when the line repeats its ids, else the one they find; NULL: none) in *ptRev. 1 when that
 * lookup makes nothing of the line's ids whatever the site holds. Changes nothing. */
int NUV_UPL_mfg_thing_op_rev(tag_t *ptRev);

#endif /* UPLOAD_MFG_H */
