/*
 * upload_workflow.h
 *
 * The workflow upload (mode WORKFLOW) and the workflow start of item lines in the other modes:
 * the options and columns, the workflow record carried from line to line, and the steps on a
 * process (find, create from template and start, attach, details, initiate).
 */
#ifndef UPLOAD_WORKFLOW_H
#define UPLOAD_WORKFLOW_H

#include <hdk/hdk.h>

#include "nuv_lib_lists.h"
#include "upload_items.h"
#include "upload_relations.h"

#define NUV_UPL_WF_NAME_SIZE 129 /* process and template names: 128 and the terminator */
#define NUV_UPL_WF_TARGET    1
#define NUV_UPL_WF_REFERENCE 3

typedef struct NUV_UPL_WF_positions_s {
    int WFProcessName;
    int WFProcessDesc;
    int WFProcessTpl;
    int WFProcessOwner;
    int WFProcessGroup;
    int WFAttachType;
    int WFAttachObject;
    int WFInitiate;
} NUV_UPL_WF_positions_t;

extern NUV_UPL_WF_positions_t wf_pos;
extern int giCreateWFProcess;
extern int giCreateWFProcessAlways;
extern int giUpdateWFProcess;
extern int giInitiateWF;
extern int giWFIndividualProcesses;
extern char *gpszWFProcessTpl;
extern char *gpszWFAttachType;
extern char *gpszWFAttachObject;

/* A line whose objects wait for a process still to be created, and its line number in the file;
 * or a line of the process refused for a value, which only keeps its place among them (iRefused):
 * it goes to the repeat file whatever becomes of the process, reported already. Its errors
 * (numbers iFirstError to iLastError, 0: up to the last one) name the repeat-file line iRepLine,
 * the place it was to take behind the lines before it; one that then goes elsewhere has them
 * renamed. */
typedef struct NUV_UPL_WF_open_line_s {
    int iFileLine;
    int iRefused;
    int iRepLine;
    int iFirstError;
    int iLastError;
    char *pszLine;
} NUV_UPL_WF_open_line_t;

/* One process carried from line to line. Name, description and template are the record's own
 * copies, taken from the first line of the name; attach type and object are the current line's.
 * The open lines are those of a process marked for creation that are not in the repeat file:
 * they are done only once the process is made, and go to the repeat file when it is not. */
typedef struct NUV_UPL_WF_data_s {
    int iCreateWFProcess;
    int iUpdateWFProcess;
    int iInitiateWF;
    int iPendingWFProcess;
    int iIndividualProcesses;
    int iTargetsAdded;
    int iRefsAdded;
    int iInitiated;
    int iAttachObjectsCount;
    char *pszWFProcessName;
    char *pszWFProcessTpl;
    char *pszWFProcessDesc;
    const char *pszWFAttachType;
    const char *pszWFAttachObject;
    tag_t tWFProcess;
    tag_t tRootTask;
    tag_t tAttachObject;
    tag_t *ptAttachObjects;
    tag_t *ptTargets;
    tag_t *ptReferences;
    NUV_LST_ptr_list_t plOpenLines;
} NUV_UPL_WF_data_t;

void create_workflow(void);
int NUV_UPL_WF_create_wf_for_object(NUV_UPL_item_data_t *pidItem, tag_t tObject);
void NUV_UPL_WF_init_workflow_data(NUV_UPL_WF_data_t *pwfData);
void NUV_UPL_WF_update_workflow_data(NUV_UPL_WF_data_t *pwfData);
int NUV_UPL_WF_get_wf_process(NUV_UPL_WF_data_t *pwfData);
int NUV_UPL_WF_get_attach_object(NUV_UPL_WF_data_t *pwfData);
int NUV_UPL_WF_find_wf_process(NUV_UPL_WF_data_t *pwfData);
int NUV_UPL_WF_create_wf_process(NUV_UPL_WF_data_t *pwfData);
int NUV_UPL_WF_attach_object(NUV_UPL_WF_data_t *pwfData);
int NUV_UPL_WF_set_details(NUV_UPL_WF_data_t *pwfData);
int NUV_UPL_WF_initiate_wf(NUV_UPL_WF_data_t *pwfData);
int NUV_UPL_WF_add_references(NUV_UPL_WF_data_t *pwfData);
/* Whether the current item line names the process of the item line before it, or comes while that
 * process waits for a later line to make it: a batch does not end between them. */
int NUV_UPL_WF_same_item_process(void);
/* At the end of the run: a process still marked for creation gets its row, and its open lines
 * go to the repeat file. */
void NUV_UPL_WF_end_of_run(void);

#endif /* UPLOAD_WORKFLOW_H */
