/* Workflow processes, tasks, participants and resource pools. */
#ifndef HDK_FLOW_H
#define HDK_FLOW_H

#include <hdk/base.h>

/* Starts workflow processes and assigns people to them. A template found by name goes into
   FLOW_create_process with the attachments, and the root task of the new process can then take
   more attachments or a responsible party. Participants likewise need their type looked up first. */
int FLOW__obj_check_type(tag_t object, const char *type_list, int *match);
int FLOW_find_process_template(const char *name, tag_t *process_template);
/* types may be NULL: every attachment is then a target. */
int FLOW_create_process(const char *name, const char *description, tag_t process_template, int count,
                        const tag_t *attachments, const int *types, tag_t *process);
int FLOW_ask_root_task(tag_t process, tag_t *root_task);
int FLOW_ask_name2(tag_t process_or_task, char **name);
/* attachments and types run in parallel, count entries each; a type is FLOW_target_attachment (1)
   or FLOW_reference_attachment (3). */
int FLOW_add_attachments(tag_t task, int count, const tag_t *attachments, const int *types);
int FLOW_assign_responsible_party(tag_t task, tag_t party);
int FLOW_get_participanttype(const char *type_name, tag_t *participant_type);
int FLOW_create_participant(tag_t assignee, tag_t participant_type, tag_t *participant);
int FLOW_get_resource_pool(tag_t group, tag_t role, logical allow_subgroups, tag_t *pool);

#endif
