/* Organisation: users, groups, roles, group members, sites, volumes. */
#ifndef HDK_ORG_H
#define HDK_ORG_H

#include <hdk/base.h>

/* Looks up organisation objects by name or id and reads their attributes. The lookups return an
   int and hand their result out through pointers, so the tag found by one call is the input of the
   next: a user id gives a user, the user a login group, and the group its volume name. */
int ORG_ask_groupmember_group(tag_t member, tag_t *group);
int ORG_ask_groupmember_user(tag_t member, tag_t *user);
int ORG_ask_group_name2(tag_t group, char **name);
int ORG_find_group(const char *group_name, tag_t *group);
int ORG_find_user2(const char *user_id, tag_t *user);
int ORG_ask_user_identifier2(tag_t user, char **user_id);
int ORG_ask_user_login_group(tag_t user, tag_t *group);
int ORG_find_role2(const char *role_name, tag_t *role);
/* Takes role, group and user as text, not as tags, and can match several members, which is why it
   gives a count with an array. */
int ORG_find_groupmember_by_rolename(const char *role_name, const char *group_name, const char *user_id, int *count,
                                     tag_t **members);
int ORG_find_site2(const char *site_name, tag_t *site);
int ORG_ask_site_info2(tag_t site, char **name, int *site_id);
int ORG_change_group(tag_t group, tag_t role);
int ORG_ask_user_default_volume2(tag_t user, char **volume_name);
int ORG_ask_group_volume_name2(tag_t group, char **volume_name);
int ORG_ask_os_user_name2(tag_t user, char **name);
int ORG_ask_person_name2(tag_t person, char **name);
int ORG_ask_user_person_name2(tag_t user, char **name);
int ORG_ask_role_name2(tag_t role, char **name);
int ORG_ask_person_attribute2(tag_t person, const char *attribute, char **value);

#endif
