/* Projects. */
#ifndef HDK_PGM_H
#define HDK_PGM_H

#include <hdk/base.h>

/* Finds or creates projects, sets their state and team, and assigns objects to them. The tag from
   PGM_find or PGM_create_project is what the other calls work on. */
int PGM_find(const char *project_id, tag_t *project);
int PGM_create_project(const char *project_id, const char *name, const char *description, tag_t *project);
int PGM_ask_id2(tag_t project, char **project_id);
int PGM_ask_name2(tag_t project, char **name);
int PGM_is_project_active(tag_t project, logical *active);
int PGM_activate_project(tag_t project, logical active);
/* admin is a single tag, while members and privileged are arrays, each with its own count. */
int PGM_assign_team(tag_t project, int member_count, const tag_t *members, tag_t admin, int privileged_count,
                    const tag_t *privileged);
int PGM_add_members(tag_t project, int count, const tag_t *members);
int PGM_add_author_members(tag_t project, int count, const tag_t *users);
/* The two lists have separate counts, so one call can cover 2 projects and 3 objects. */
int PGM_assign_objects(int project_count, const tag_t *projects, int object_count, const tag_t *objects);
int PGM_remove_objects(int project_count, const tag_t *projects, int object_count, const tag_t *objects);

#endif
