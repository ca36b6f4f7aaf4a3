/* Persistent-object layer: session, classes, instances, attributes, enquiries, markpoints. */
#ifndef HDK_RUX_H
#define HDK_RUX_H

#include <hdk/base.h>

/* ---- Session, environment and applications ---- */
int RUX_is_running(logical *running);
/* Also settles an open unit of work (hdk/unit.h): the lines done are committed, but an open group
   that has written, or a unit whose line end or commit failed, is rolled back. */
int RUX_logout(logical release_locks);
int RUX_exit_module(void);
int RUX_get_user(char **user_id, tag_t *user);
int RUX_ask_member(tag_t *member);
int RUX_ask_user_id(tag_t user, char **user_id);
int RUX_is_user_sa(logical *is_sa);
/* setting picks what is set, and there is one value parameter for each type: logical, int, double,
   tag and string. */
int RUX_set_env_info(int setting, logical l_value, int i_value, double d_value, tag_t t_value, const char *s_value);
/* app_id and app_code come back as a pair, and RUX_identify_application needs both, so keep them
   together. */
int RUX_register_application(const char *name, const char *name2, int *app_id, int *app_code);
int RUX_identify_application(int app_id, int app_code, logical identify);
int RUX_is_application_registered(const char *name, const char *name2, logical *registered);
/* Registers the address of a "built" flag; the toolkit clears it when named enquiries are dropped. */
int RUX_cache_for_session(int * /*in*/ built_flag);

/* ---- Classes and attributes ---- */
int RUX_class_id_of_class(const char *class_name, tag_t *class_id);
int RUX_does_class_exist(const char *class_name, logical *exists);
int RUX_name_of_class(tag_t class_id, char **class_name);
int RUX_superclasses_of_class(tag_t class_id, int *count, tag_t **superclasses);
/* The ancestor comes first. Both arguments are tag_t, so swapped ones compile and ask the opposite
   question. */
int RUX_is_descendant(tag_t ancestor, tag_t class_id, logical *answer);
int RUX_describe_class(tag_t class_id, int name_count, const char *const *names, char **app_name, int *descriptor,
                       int *attr_count, tag_t **attr_ids);
/* Takes the class by name, while RUX_type_of_att takes it by tag. The attr_id found here is what
   the attribute access calls below need, as they accept no attribute names. */
int RUX_attr_id_of_attr(const char *attr_name, const char *class_name, tag_t *attr_id);
int RUX_type_of_att(tag_t class_id, tag_t attr_id, int *type);
/* names is one block: the array and its strings. */
int RUX_describe_attrs(tag_t class_id, int count, const tag_t *attr_ids, char ***names, int **types, int **max_lengths,
                       tag_t **ref_classes, int **lengths, int **descriptors, int **failures);

/* ---- Instances ---- */
int RUX_create_instance(tag_t class_id, tag_t *object);
int RUX_class_of_instance(tag_t object, tag_t *class_id);
int RUX_loaded_class_of_instance(tag_t object, tag_t *class_id);
int RUX_is_loaded(tag_t object, logical *loaded);
int RUX_ask_instance_state(tag_t object, int *state);
int RUX_ask_instance_lock(tag_t object, int *lock);
/* One class_id and one lock apply to the whole array. For objects of mixed classes use the
   any_class variant, which takes no class. */
int RUX_load_instances(int count, const tag_t *objects, tag_t class_id, int lock);
int RUX_load_instances_any_class(int count, const tag_t *objects, int lock);
int RUX_refresh_instances(int count, const tag_t *objects, tag_t class_id, int lock);
int RUX_refresh_instances_any_class(int count, const tag_t *objects, int lock);
/* Within a unit of work (hdk/unit.h) a save goes into the open write transaction and is not
   committed by itself: a process killed before the next commit loses it. */
int RUX_save_instances(int count, const tag_t *objects, logical unload);
int RUX_save_required(tag_t object, logical *required);
int RUX_unload_instances(int count, const tag_t *objects);
int RUX_delete_instances(int count, const tag_t *objects);
int RUX_is_tag_valid(tag_t tag, logical *valid);
/* The counterpart of RUX_tag_to_string, which turns a tag into its uid text. */
int RUX_string_to_tag(const char *uid, tag_t *tag);
int RUX_tag_to_string(tag_t tag, char **uid);

/* ---- Attribute access ---- */
int RUX_set_attr_string(int count, const tag_t *objects, tag_t attr_id, const char *value);
int RUX_set_attr_date(int count, const tag_t *objects, tag_t attr_id, date_t value);
int RUX_set_attr_int(int count, const tag_t *objects, tag_t attr_id, int value);
int RUX_set_attr_logical(int count, const tag_t *objects, tag_t attr_id, logical value);
int RUX_set_attr_double(int count, const tag_t *objects, tag_t attr_id, double value);
int RUX_set_attr_tag(int count, const tag_t *objects, tag_t attr_id, tag_t value);
/* Null has its own call because it is a state and not a value; the ask calls report it in is_null,
   apart from is_empty. */
int RUX_set_attr_null(int count, const tag_t *objects, tag_t attr_id);
/* Writes a range of an array attribute, the same values to each object. count is the number of
   objects and n_values the number of values: with count 2, start 3 and n_values 4, positions 3 to
   6 are addressed in both objects. */
int RUX_set_attr_strings(int count, const tag_t *objects, tag_t attr_id, int start, int n_values,
                         const char *const *values);
int RUX_set_attr_dates(int count, const tag_t *objects, tag_t attr_id, int start, int n_values, const date_t *values);
int RUX_set_attr_ints(int count, const tag_t *objects, tag_t attr_id, int start, int n_values, const int *values);
int RUX_set_attr_logicals(int count, const tag_t *objects, tag_t attr_id, int start, int n_values,
                          const logical *values);
int RUX_set_attr_doubles(int count, const tag_t *objects, tag_t attr_id, int start, int n_values, const double *values);
int RUX_set_attr_tags(int count, const tag_t *objects, tag_t attr_id, int start, int n_values, const tag_t *values);
/* Has no start parameter: the values go behind those already there, so the length need not be
   asked first. */
int RUX_append_attr_tags(int count, const tag_t *objects, tag_t attr_id, int n_values, const tag_t *values);
/* Addresses n_values entries from start on: start 2 with n_values 3 means positions 2 to 4. */
int RUX_remove_from_attr(int count, const tag_t *objects, tag_t attr_id, int start, int n_values);
int RUX_clear_attr(int count, const tag_t *objects, tag_t attr_id);
/* Reads one object at a time, unlike the setters, which take an array. Look at is_null and
   is_empty before using the value, since the value alone does not tell these states apart. */
int RUX_ask_attr_string(tag_t object, tag_t attr_id, char **value, logical *is_null, logical *is_empty);
int RUX_ask_attr_int(tag_t object, tag_t attr_id, int *value, logical *is_null, logical *is_empty);
int RUX_ask_attr_tag(tag_t object, tag_t attr_id, tag_t *value, logical *is_null, logical *is_empty);
int RUX_ask_attr_date(tag_t object, tag_t attr_id, date_t *value, logical *is_null, logical *is_empty);
int RUX_ask_attr_logical(tag_t object, tag_t attr_id, logical *value, logical *is_null, logical *is_empty);
int RUX_ask_attr_double(tag_t object, tag_t attr_id, double *value, logical *is_null, logical *is_empty);
/* The flags are arrays here, parallel to values: entry i of each of the three belongs to position
   start + i. RUX_length_of_attr gives the length from which to choose start and count. */
int RUX_ask_attr_tags(tag_t object, tag_t attr_id, int start, int count, tag_t **values, logical **is_null,
                      logical **is_empty);
int RUX_length_of_attr(tag_t object, tag_t attr_id, int *length);
/* Turns a value into its position, which is the form RUX_remove_from_attr works with. */
int RUX_ask_index_of_tag(tag_t object, tag_t attr_id, tag_t value, int *index);
date_t RUX_null_date(void);
/* The result of the comparison is in order; the return value does not carry it. */
int RUX_compare_dates(date_t date1, date_t date2, int *order);

/* ---- System attributes and ownership ---- */
int RUX_set_creation_date(tag_t object, date_t date);
int RUX_set_modification_date(tag_t object, date_t date);
int RUX_set_archive_date(tag_t object, date_t date);
int RUX_set_backup_date(tag_t object, date_t date);
int RUX_set_owning_user(tag_t object, tag_t user);
int RUX_set_owning_group(tag_t object, tag_t group);
int RUX_set_modification_user(tag_t object, tag_t user);
/* Gives the owning user and group together, though they are set by two separate calls. */
int RUX_ask_owner(tag_t object, tag_t *user, tag_t *group);
/* A real move of the object, for its owner or an administrator only. To set the site aside for one
   change and put it back, use RUX_keep_instance_location. */
int RUX_set_instance_location(tag_t object, tag_t site);
/* An extension of the embedded toolkit: an object's owning site set aside for one change and set
 * back, by whoever may write the object (515001 for anyone else). With site NULLTAG the object's
 * site is kept in the session and the object is local meanwhile; with the site kept it is set back
 * exactly. Any other site is a move of the object, as RUX_set_instance_location makes it (owner or
 * administrator only). */
int RUX_keep_instance_location(tag_t object, tag_t site);

/* ---- Enquiries (clause style): the value addresses are kept and read at each execution ---- */
int RUX_create_enquiry_on_string(tag_t class_id, tag_t attr_id, int relation, const char *const *value_address,
                                 tag_t *enquiry);
/* The variable behind value_address must outlive the last execution of the enquiry, so a local of
   a function that has returned will not do. In turn, one enquiry serves many values: store tag A
   and execute, then store tag B and execute again. */
int RUX_create_enquiry_on_tag(tag_t class_id, tag_t attr_id, int relation, const tag_t *value_address, tag_t *enquiry);
int RUX_create_enquiry_on_ids(int count, const tag_t *objects, tag_t *enquiry);
/* The result is a new enquiry with its own tag and can be combined again, so three clauses take
   two calls: first 1 with 2, then that result with 3. */
int RUX_combine_enquiries(tag_t enquiry1, int combination, tag_t enquiry2, tag_t *enquiry);
int RUX_execute_enquiry(tag_t enquiry, int *count, tag_t **objects);
int RUX_delete_enquiries(int count, const tag_t *enquiries);

/* ---- Enquiries (named) ---- */
int RUX_enquiry_create(const char *name);
/* Named enquiries are addressed by name, not by tag, so each step must repeat the name given to
   RUX_enquiry_create. The attributes selected here supply the columns of the result table. */
int RUX_enquiry_add_select_attrs(const char *name, const char *class_name, int count, const char *const *attrs);
/* Files the values under value_id, the id by which RUX_enquiry_set_attr_expr refers to them. */
int RUX_enquiry_set_tag_value(const char *name, const char *value_id, int count, const tag_t *values, int usage);
/* Builds one comparison of an attribute with the values under value_id and files it under expr_id.
   RUX_enquiry_set_where_expr then takes that id to make it the condition of the enquiry. */
int RUX_enquiry_set_attr_expr(const char *name, const char *expr_id, const char *class_name, const char *attr_name,
                              int op, const char *value_id);
int RUX_enquiry_set_where_expr(const char *name, const char *expr_id);
/* table[row][column] points at the value (a tag_t for "puid"); one heap block. */
int RUX_enquiry_execute(const char *name, int *rows, int *columns, void ****table);

/* ---- Markpoints ---- */
int RUX_place_markpoint(tag_t *mark);
int RUX_roll_to_markpoint(tag_t mark, logical *changed);
/* In a unit of work an open markpoint holds back the commit of the lines done, so a mark that is
   no longer needed should not stay open. */
int RUX_forget_markpoint(tag_t mark);

#endif
