/* Weak stand-ins for every toolkit call, so that the whole program links before each module
 * exists. A stand-in writes every out-parameter to its null value, pushes error 920016
 * ("<call> is not available in the embedded platform") and returns 920016. A module's real
 * definitions in another file of the library override these at link time; when a module is
 * built, its group below is deleted. */
#include <hdk/hdk.h>

#include "qv_internal.h"

#define QV_WEAK __attribute__((weak))

/* ---- hdk_session.h --------------------------------------------------------------------------- */

QV_WEAK int HDK_initialize_text_services(int)
{
    return qv_not_available("HDK_initialize_text_services");
}

QV_WEAK int HDK_auto_login(void)
{
    return qv_not_available("HDK_auto_login");
}

QV_WEAK int HDK_init_module(const char *, const char *, const char *)
{
    return qv_not_available("HDK_init_module");
}

QV_WEAK int HDK_exit_module(logical)
{
    return qv_not_available("HDK_exit_module");
}

QV_WEAK int HDK_set_bypass(logical)
{
    return qv_not_available("HDK_set_bypass");
}

/* ---- conf.h ---------------------------------------------------------------------------------- */

QV_WEAK int CONF_ask_char_value(const char *, int, char **value)
{
    if (value) *value = {};
    return qv_not_available("CONF_ask_char_value");
}

QV_WEAK int CONF_set_char_values(const char *, int, const char *const *)
{
    return qv_not_available("CONF_set_char_values");
}

/* ---- rux.h ----------------------------------------------------------------------------------- */

QV_WEAK int RUX_is_running(logical *running)
{
    if (running) *running = {};
    return qv_not_available("RUX_is_running");
}

QV_WEAK int RUX_logout(logical)
{
    return qv_not_available("RUX_logout");
}

QV_WEAK int RUX_exit_module(void)
{
    return qv_not_available("RUX_exit_module");
}

QV_WEAK int RUX_get_user(char **user_id, tag_t *user)
{
    if (user_id) *user_id = {};
    if (user) *user = {};
    return qv_not_available("RUX_get_user");
}

QV_WEAK int RUX_ask_member(tag_t *member)
{
    if (member) *member = {};
    return qv_not_available("RUX_ask_member");
}

QV_WEAK int RUX_ask_user_id(tag_t, char **user_id)
{
    if (user_id) *user_id = {};
    return qv_not_available("RUX_ask_user_id");
}

QV_WEAK int RUX_is_user_sa(logical *is_sa)
{
    if (is_sa) *is_sa = {};
    return qv_not_available("RUX_is_user_sa");
}

QV_WEAK int RUX_set_env_info(int, logical, int, double, tag_t, const char *)
{
    return qv_not_available("RUX_set_env_info");
}

QV_WEAK int RUX_register_application(const char *, const char *, int *app_id, int *app_code)
{
    if (app_id) *app_id = {};
    if (app_code) *app_code = {};
    return qv_not_available("RUX_register_application");
}

QV_WEAK int RUX_identify_application(int, int, logical)
{
    return qv_not_available("RUX_identify_application");
}

QV_WEAK int RUX_is_application_registered(const char *, const char *, logical *registered)
{
    if (registered) *registered = {};
    return qv_not_available("RUX_is_application_registered");
}

QV_WEAK int RUX_cache_for_session(int *)
{
    return qv_not_available("RUX_cache_for_session");
}

QV_WEAK int RUX_class_id_of_class(const char *, tag_t *class_id)
{
    if (class_id) *class_id = {};
    return qv_not_available("RUX_class_id_of_class");
}

QV_WEAK int RUX_does_class_exist(const char *, logical *exists)
{
    if (exists) *exists = {};
    return qv_not_available("RUX_does_class_exist");
}

QV_WEAK int RUX_name_of_class(tag_t, char **class_name)
{
    if (class_name) *class_name = {};
    return qv_not_available("RUX_name_of_class");
}

QV_WEAK int RUX_superclasses_of_class(tag_t, int *count, tag_t **superclasses)
{
    if (count) *count = {};
    if (superclasses) *superclasses = {};
    return qv_not_available("RUX_superclasses_of_class");
}

QV_WEAK int RUX_is_descendant(tag_t, tag_t, logical *answer)
{
    if (answer) *answer = {};
    return qv_not_available("RUX_is_descendant");
}

QV_WEAK int RUX_describe_class(tag_t, int, const char *const *, char **app_name, int *descriptor, int *attr_count, tag_t **attr_ids)
{
    if (app_name) *app_name = {};
    if (descriptor) *descriptor = {};
    if (attr_count) *attr_count = {};
    if (attr_ids) *attr_ids = {};
    return qv_not_available("RUX_describe_class");
}

QV_WEAK int RUX_attr_id_of_attr(const char *, const char *, tag_t *attr_id)
{
    if (attr_id) *attr_id = {};
    return qv_not_available("RUX_attr_id_of_attr");
}

QV_WEAK int RUX_type_of_att(tag_t, tag_t, int *type)
{
    if (type) *type = {};
    return qv_not_available("RUX_type_of_att");
}

QV_WEAK int RUX_describe_attrs(tag_t, int, const tag_t *, char ***names, int **types, int **max_lengths, tag_t **ref_classes, int **lengths, int **descriptors, int **failures)
{
    if (names) *names = {};
    if (types) *types = {};
    if (max_lengths) *max_lengths = {};
    if (ref_classes) *ref_classes = {};
    if (lengths) *lengths = {};
    if (descriptors) *descriptors = {};
    if (failures) *failures = {};
    return qv_not_available("RUX_describe_attrs");
}

QV_WEAK int RUX_create_instance(tag_t, tag_t *object)
{
    if (object) *object = {};
    return qv_not_available("RUX_create_instance");
}

QV_WEAK int RUX_class_of_instance(tag_t, tag_t *class_id)
{
    if (class_id) *class_id = {};
    return qv_not_available("RUX_class_of_instance");
}

QV_WEAK int RUX_loaded_class_of_instance(tag_t, tag_t *class_id)
{
    if (class_id) *class_id = {};
    return qv_not_available("RUX_loaded_class_of_instance");
}

QV_WEAK int RUX_is_loaded(tag_t, logical *loaded)
{
    if (loaded) *loaded = {};
    return qv_not_available("RUX_is_loaded");
}

QV_WEAK int RUX_ask_instance_state(tag_t, int *state)
{
    if (state) *state = {};
    return qv_not_available("RUX_ask_instance_state");
}

QV_WEAK int RUX_ask_instance_lock(tag_t, int *lock)
{
    if (lock) *lock = {};
    return qv_not_available("RUX_ask_instance_lock");
}

QV_WEAK int RUX_load_instances(int, const tag_t *, tag_t, int)
{
    return qv_not_available("RUX_load_instances");
}

QV_WEAK int RUX_load_instances_any_class(int, const tag_t *, int)
{
    return qv_not_available("RUX_load_instances_any_class");
}

QV_WEAK int RUX_refresh_instances(int, const tag_t *, tag_t, int)
{
    return qv_not_available("RUX_refresh_instances");
}

QV_WEAK int RUX_refresh_instances_any_class(int, const tag_t *, int)
{
    return qv_not_available("RUX_refresh_instances_any_class");
}

QV_WEAK int RUX_save_instances(int, const tag_t *, logical)
{
    return qv_not_available("RUX_save_instances");
}

QV_WEAK int RUX_save_required(tag_t, logical *required)
{
    if (required) *required = {};
    return qv_not_available("RUX_save_required");
}

QV_WEAK int RUX_unload_instances(int, const tag_t *)
{
    return qv_not_available("RUX_unload_instances");
}

QV_WEAK int RUX_delete_instances(int, const tag_t *)
{
    return qv_not_available("RUX_delete_instances");
}

QV_WEAK int RUX_is_tag_valid(tag_t, logical *valid)
{
    if (valid) *valid = {};
    return qv_not_available("RUX_is_tag_valid");
}

QV_WEAK int RUX_string_to_tag(const char *, tag_t *tag)
{
    if (tag) *tag = {};
    return qv_not_available("RUX_string_to_tag");
}

QV_WEAK int RUX_tag_to_string(tag_t, char **uid)
{
    if (uid) *uid = {};
    return qv_not_available("RUX_tag_to_string");
}

QV_WEAK int RUX_set_attr_string(int, const tag_t *, tag_t, const char *)
{
    return qv_not_available("RUX_set_attr_string");
}

QV_WEAK int RUX_set_attr_date(int, const tag_t *, tag_t, date_t)
{
    return qv_not_available("RUX_set_attr_date");
}

QV_WEAK int RUX_set_attr_int(int, const tag_t *, tag_t, int)
{
    return qv_not_available("RUX_set_attr_int");
}

QV_WEAK int RUX_set_attr_logical(int, const tag_t *, tag_t, logical)
{
    return qv_not_available("RUX_set_attr_logical");
}

QV_WEAK int RUX_set_attr_double(int, const tag_t *, tag_t, double)
{
    return qv_not_available("RUX_set_attr_double");
}

QV_WEAK int RUX_set_attr_tag(int, const tag_t *, tag_t, tag_t)
{
    return qv_not_available("RUX_set_attr_tag");
}

QV_WEAK int RUX_set_attr_null(int, const tag_t *, tag_t)
{
    return qv_not_available("RUX_set_attr_null");
}

QV_WEAK int RUX_set_attr_strings(int, const tag_t *, tag_t, int, int, const char *const *)
{
    return qv_not_available("RUX_set_attr_strings");
}

QV_WEAK int RUX_set_attr_dates(int, const tag_t *, tag_t, int, int, const date_t *)
{
    return qv_not_available("RUX_set_attr_dates");
}

QV_WEAK int RUX_set_attr_ints(int, const tag_t *, tag_t, int, int, const int *)
{
    return qv_not_available("RUX_set_attr_ints");
}

QV_WEAK int RUX_set_attr_logicals(int, const tag_t *, tag_t, int, int, const logical *)
{
    return qv_not_available("RUX_set_attr_logicals");
}

QV_WEAK int RUX_set_attr_doubles(int, const tag_t *, tag_t, int, int, const double *)
{
    return qv_not_available("RUX_set_attr_doubles");
}

QV_WEAK int RUX_set_attr_tags(int, const tag_t *, tag_t, int, int, const tag_t *)
{
    return qv_not_available("RUX_set_attr_tags");
}

QV_WEAK int RUX_append_attr_tags(int, const tag_t *, tag_t, int, const tag_t *)
{
    return qv_not_available("RUX_append_attr_tags");
}

QV_WEAK int RUX_remove_from_attr(int, const tag_t *, tag_t, int, int)
{
    return qv_not_available("RUX_remove_from_attr");
}

QV_WEAK int RUX_clear_attr(int, const tag_t *, tag_t)
{
    return qv_not_available("RUX_clear_attr");
}

QV_WEAK int RUX_ask_attr_string(tag_t, tag_t, char **value, logical *is_null, logical *is_empty)
{
    if (value) *value = {};
    if (is_null) *is_null = {};
    if (is_empty) *is_empty = {};
    return qv_not_available("RUX_ask_attr_string");
}

QV_WEAK int RUX_ask_attr_int(tag_t, tag_t, int *value, logical *is_null, logical *is_empty)
{
    if (value) *value = {};
    if (is_null) *is_null = {};
    if (is_empty) *is_empty = {};
    return qv_not_available("RUX_ask_attr_int");
}

QV_WEAK int RUX_ask_attr_tag(tag_t, tag_t, tag_t *value, logical *is_null, logical *is_empty)
{
    if (value) *value = {};
    if (is_null) *is_null = {};
    if (is_empty) *is_empty = {};
    return qv_not_available("RUX_ask_attr_tag");
}

QV_WEAK int RUX_ask_attr_date(tag_t, tag_t, date_t *value, logical *is_null, logical *is_empty)
{
    if (value) *value = {};
    if (is_null) *is_null = {};
    if (is_empty) *is_empty = {};
    return qv_not_available("RUX_ask_attr_date");
}

QV_WEAK int RUX_ask_attr_logical(tag_t, tag_t, logical *value, logical *is_null, logical *is_empty)
{
    if (value) *value = {};
    if (is_null) *is_null = {};
    if (is_empty) *is_empty = {};
    return qv_not_available("RUX_ask_attr_logical");
}

QV_WEAK int RUX_ask_attr_double(tag_t, tag_t, double *value, logical *is_null, logical *is_empty)
{
    if (value) *value = {};
    if (is_null) *is_null = {};
    if (is_empty) *is_empty = {};
    return qv_not_available("RUX_ask_attr_double");
}

QV_WEAK int RUX_ask_attr_tags(tag_t, tag_t, int, int, tag_t **values, logical **is_null, logical **is_empty)
{
    if (values) *values = {};
    if (is_null) *is_null = {};
    if (is_empty) *is_empty = {};
    return qv_not_available("RUX_ask_attr_tags");
}

QV_WEAK int RUX_length_of_attr(tag_t, tag_t, int *length)
{
    if (length) *length = {};
    return qv_not_available("RUX_length_of_attr");
}

QV_WEAK int RUX_ask_index_of_tag(tag_t, tag_t, tag_t, int *index)
{
    if (index) *index = {};
    return qv_not_available("RUX_ask_index_of_tag");
}

QV_WEAK date_t RUX_null_date(void)
{
    qv_not_available("RUX_null_date");
    return date_t{};
}

QV_WEAK int RUX_compare_dates(date_t, date_t, int *order)
{
    if (order) *order = {};
    return qv_not_available("RUX_compare_dates");
}

QV_WEAK int RUX_set_creation_date(tag_t, date_t)
{
    return qv_not_available("RUX_set_creation_date");
}

QV_WEAK int RUX_set_modification_date(tag_t, date_t)
{
    return qv_not_available("RUX_set_modification_date");
}

QV_WEAK int RUX_set_archive_date(tag_t, date_t)
{
    return qv_not_available("RUX_set_archive_date");
}

QV_WEAK int RUX_set_backup_date(tag_t, date_t)
{
    return qv_not_available("RUX_set_backup_date");
}

QV_WEAK int RUX_set_owning_user(tag_t, tag_t)
{
    return qv_not_available("RUX_set_owning_user");
}

QV_WEAK int RUX_set_owning_group(tag_t, tag_t)
{
    return qv_not_available("RUX_set_owning_group");
}

QV_WEAK int RUX_set_modification_user(tag_t, tag_t)
{
    return qv_not_available("RUX_set_modification_user");
}

QV_WEAK int RUX_ask_owner(tag_t, tag_t *user, tag_t *group)
{
    if (user) *user = {};
    if (group) *group = {};
    return qv_not_available("RUX_ask_owner");
}

QV_WEAK int RUX_set_instance_location(tag_t, tag_t)
{
    return qv_not_available("RUX_set_instance_location");
}

QV_WEAK int RUX_create_enquiry_on_string(tag_t, tag_t, int, const char *const *, tag_t *enquiry)
{
    if (enquiry) *enquiry = {};
    return qv_not_available("RUX_create_enquiry_on_string");
}

QV_WEAK int RUX_create_enquiry_on_tag(tag_t, tag_t, int, const tag_t *, tag_t *enquiry)
{
    if (enquiry) *enquiry = {};
    return qv_not_available("RUX_create_enquiry_on_tag");
}

QV_WEAK int RUX_create_enquiry_on_ids(int, const tag_t *, tag_t *enquiry)
{
    if (enquiry) *enquiry = {};
    return qv_not_available("RUX_create_enquiry_on_ids");
}

QV_WEAK int RUX_combine_enquiries(tag_t, int, tag_t, tag_t *enquiry)
{
    if (enquiry) *enquiry = {};
    return qv_not_available("RUX_combine_enquiries");
}

QV_WEAK int RUX_execute_enquiry(tag_t, int *count, tag_t **objects)
{
    if (count) *count = {};
    if (objects) *objects = {};
    return qv_not_available("RUX_execute_enquiry");
}

QV_WEAK int RUX_delete_enquiries(int, const tag_t *)
{
    return qv_not_available("RUX_delete_enquiries");
}

QV_WEAK int RUX_enquiry_create(const char *)
{
    return qv_not_available("RUX_enquiry_create");
}

QV_WEAK int RUX_enquiry_add_select_attrs(const char *, const char *, int, const char *const *)
{
    return qv_not_available("RUX_enquiry_add_select_attrs");
}

QV_WEAK int RUX_enquiry_set_tag_value(const char *, const char *, int, const tag_t *, int)
{
    return qv_not_available("RUX_enquiry_set_tag_value");
}

QV_WEAK int RUX_enquiry_set_attr_expr(const char *, const char *, const char *, const char *, int, const char *)
{
    return qv_not_available("RUX_enquiry_set_attr_expr");
}

QV_WEAK int RUX_enquiry_set_where_expr(const char *, const char *)
{
    return qv_not_available("RUX_enquiry_set_where_expr");
}

QV_WEAK int RUX_enquiry_execute(const char *, int *rows, int *columns, void ****table)
{
    if (rows) *rows = {};
    if (columns) *columns = {};
    if (table) *table = {};
    return qv_not_available("RUX_enquiry_execute");
}

QV_WEAK int RUX_place_markpoint(tag_t *mark)
{
    if (mark) *mark = {};
    return qv_not_available("RUX_place_markpoint");
}

QV_WEAK int RUX_roll_to_markpoint(tag_t, logical *changed)
{
    if (changed) *changed = {};
    return qv_not_available("RUX_roll_to_markpoint");
}

QV_WEAK int RUX_forget_markpoint(tag_t)
{
    return qv_not_available("RUX_forget_markpoint");
}

/* ---- ent.h ----------------------------------------------------------------------------------- */

QV_WEAK int ENT_refresh(tag_t, logical)
{
    return qv_not_available("ENT_refresh");
}

QV_WEAK int ENT_lock(tag_t)
{
    return qv_not_available("ENT_lock");
}

QV_WEAK int ENT_save(tag_t)
{
    return qv_not_available("ENT_save");
}

QV_WEAK int ENT_save_with_extensions(tag_t)
{
    return qv_not_available("ENT_save_with_extensions");
}

QV_WEAK int ENT_load(tag_t)
{
    return qv_not_available("ENT_load");
}

QV_WEAK int ENT_unload(tag_t)
{
    return qv_not_available("ENT_unload");
}

QV_WEAK int ENT_delete(tag_t)
{
    return qv_not_available("ENT_delete");
}

QV_WEAK int ENT_ask_name(tag_t, char **name)
{
    if (name) *name = {};
    return qv_not_available("ENT_ask_name");
}

QV_WEAK int ENT_ask_owner(tag_t, tag_t *user)
{
    if (user) *user = {};
    return qv_not_available("ENT_ask_owner");
}

QV_WEAK int ENT_ask_group(tag_t, tag_t *group)
{
    if (group) *group = {};
    return qv_not_available("ENT_ask_group");
}

QV_WEAK int ENT_set_ownership(tag_t, tag_t, tag_t)
{
    return qv_not_available("ENT_set_ownership");
}

QV_WEAK int ENT_ask_value_type(tag_t, const char *, int *type, char **type_name)
{
    if (type) *type = {};
    if (type_name) *type_name = {};
    return qv_not_available("ENT_ask_value_type");
}

QV_WEAK int ENT_ask_max_num_elements(tag_t, const char *, int *max_elements)
{
    if (max_elements) *max_elements = {};
    return qv_not_available("ENT_ask_max_num_elements");
}

QV_WEAK int ENT_ask_max_string_length(tag_t, const char *, int *max_length)
{
    if (max_length) *max_length = {};
    return qv_not_available("ENT_ask_max_string_length");
}

QV_WEAK int ENT_ask_descriptor(tag_t, const char *, tag_t *descriptor)
{
    if (descriptor) *descriptor = {};
    return qv_not_available("ENT_ask_descriptor");
}

QV_WEAK int ENT_ask_lov(tag_t, const char *, tag_t *lov)
{
    if (lov) *lov = {};
    return qv_not_available("ENT_ask_lov");
}

QV_WEAK int ENT_ask_value_date(tag_t, const char *, date_t *value)
{
    if (value) *value = {};
    return qv_not_available("ENT_ask_value_date");
}

QV_WEAK int ENT_ask_value_double(tag_t, const char *, double *value)
{
    if (value) *value = {};
    return qv_not_available("ENT_ask_value_double");
}

QV_WEAK int ENT_ask_value_int(tag_t, const char *, int *value)
{
    if (value) *value = {};
    return qv_not_available("ENT_ask_value_int");
}

QV_WEAK int ENT_ask_value_logical(tag_t, const char *, logical *value)
{
    if (value) *value = {};
    return qv_not_available("ENT_ask_value_logical");
}

QV_WEAK int ENT_ask_value_string(tag_t, const char *, char **value)
{
    if (value) *value = {};
    return qv_not_available("ENT_ask_value_string");
}

QV_WEAK int ENT_ask_value_tag(tag_t, const char *, tag_t *value)
{
    if (value) *value = {};
    return qv_not_available("ENT_ask_value_tag");
}

QV_WEAK int ENT_ask_value_dates(tag_t, const char *, int *count, date_t **values)
{
    if (count) *count = {};
    if (values) *values = {};
    return qv_not_available("ENT_ask_value_dates");
}

QV_WEAK int ENT_ask_value_doubles(tag_t, const char *, int *count, double **values)
{
    if (count) *count = {};
    if (values) *values = {};
    return qv_not_available("ENT_ask_value_doubles");
}

QV_WEAK int ENT_ask_value_ints(tag_t, const char *, int *count, int **values)
{
    if (count) *count = {};
    if (values) *values = {};
    return qv_not_available("ENT_ask_value_ints");
}

QV_WEAK int ENT_ask_value_logicals(tag_t, const char *, int *count, logical **values)
{
    if (count) *count = {};
    if (values) *values = {};
    return qv_not_available("ENT_ask_value_logicals");
}

QV_WEAK int ENT_ask_value_strings(tag_t, const char *, int *count, char ***values)
{
    if (count) *count = {};
    if (values) *values = {};
    return qv_not_available("ENT_ask_value_strings");
}

QV_WEAK int ENT_ask_value_tags(tag_t, const char *, int *count, tag_t **values)
{
    if (count) *count = {};
    if (values) *values = {};
    return qv_not_available("ENT_ask_value_tags");
}

QV_WEAK int ENT_set_value_string(tag_t, const char *, const char *)
{
    return qv_not_available("ENT_set_value_string");
}

QV_WEAK int ENT_set_value_strings(tag_t, const char *, int, const char *const *)
{
    return qv_not_available("ENT_set_value_strings");
}

QV_WEAK int ENT_set_value_tag(tag_t, const char *, tag_t)
{
    return qv_not_available("ENT_set_value_tag");
}

QV_WEAK int ENT_set_value_tags(tag_t, const char *, int, const tag_t *)
{
    return qv_not_available("ENT_set_value_tags");
}

QV_WEAK int ENT_set_value_logical(tag_t, const char *, logical)
{
    return qv_not_available("ENT_set_value_logical");
}

QV_WEAK int ENT_set_value_double(tag_t, const char *, double)
{
    return qv_not_available("ENT_set_value_double");
}

QV_WEAK int ENT_set_value_date(tag_t, const char *, date_t)
{
    return qv_not_available("ENT_set_value_date");
}

QV_WEAK int ENT_set_value_int(tag_t, const char *, int)
{
    return qv_not_available("ENT_set_value_int");
}

QV_WEAK int ENT_set_value_dates(tag_t, const char *, int, const date_t *)
{
    return qv_not_available("ENT_set_value_dates");
}

QV_WEAK int ENT_set_value_doubles(tag_t, const char *, int, const double *)
{
    return qv_not_available("ENT_set_value_doubles");
}

QV_WEAK int ENT_set_value_ints(tag_t, const char *, int, const int *)
{
    return qv_not_available("ENT_set_value_ints");
}

QV_WEAK int ENT_set_value_logicals(tag_t, const char *, int, const logical *)
{
    return qv_not_available("ENT_set_value_logicals");
}

QV_WEAK int ENT_UIF_ask_value(tag_t, const char *, char **display)
{
    if (display) *display = {};
    return qv_not_available("ENT_UIF_ask_value");
}

QV_WEAK int ENT_UIF_set_value(tag_t, const char *, const char *)
{
    return qv_not_available("ENT_UIF_set_value");
}

QV_WEAK int ENT_UIF_set_localized_value_string(tag_t, const char *, const char *, const char *, char, logical)
{
    return qv_not_available("ENT_UIF_set_localized_value_string");
}

QV_WEAK int ENT_UIF_set_localized_value_strings(tag_t, const char *, const char *, int, const char *const *, const char *, logical)
{
    return qv_not_available("ENT_UIF_set_localized_value_strings");
}

QV_WEAK int ENT_tag_to_string(tag_t, char **text)
{
    if (text) *text = {};
    return qv_not_available("ENT_tag_to_string");
}

QV_WEAK int ENT_ask_table_rows(tag_t, const char *, int *count, tag_t **rows)
{
    if (count) *count = {};
    if (rows) *rows = {};
    return qv_not_available("ENT_ask_table_rows");
}

QV_WEAK int ENT_delete_table_rows(tag_t, const char *, int, int)
{
    return qv_not_available("ENT_delete_table_rows");
}

QV_WEAK int ENT_append_table_rows(tag_t, const char *, int, int *last_index, tag_t **new_rows)
{
    if (last_index) *last_index = {};
    if (new_rows) *new_rows = {};
    return qv_not_available("ENT_append_table_rows");
}

/* ---- facet.h --------------------------------------------------------------------------------- */

QV_WEAK int FACET_ask_property_by_name(tag_t, const char *, tag_t *property)
{
    if (property) *property = {};
    return qv_not_available("FACET_ask_property_by_name");
}

QV_WEAK int FACET_UIF_ask_value(tag_t, char **display)
{
    if (display) *display = {};
    return qv_not_available("FACET_UIF_ask_value");
}

QV_WEAK int FACET_ask_descriptor(tag_t, tag_t *descriptor)
{
    if (descriptor) *descriptor = {};
    return qv_not_available("FACET_ask_descriptor");
}

QV_WEAK int FACET_list_properties(tag_t, int *count, tag_t **properties)
{
    if (count) *count = {};
    if (properties) *properties = {};
    return qv_not_available("FACET_list_properties");
}

QV_WEAK int FACET_ask_name(tag_t, char **name)
{
    if (name) *name = {};
    return qv_not_available("FACET_ask_name");
}

QV_WEAK int FACETDESC_ask_value_type(tag_t, int *type)
{
    if (type) *type = {};
    return qv_not_available("FACETDESC_ask_value_type");
}

/* ---- pick.h ---------------------------------------------------------------------------------- */

QV_WEAK int PICK_ask_values_display_tag(tag_t, int *usage, int *count, char ***displays, tag_t **tags)
{
    if (usage) *usage = {};
    if (count) *count = {};
    if (displays) *displays = {};
    if (tags) *tags = {};
    return qv_not_available("PICK_ask_values_display_tag");
}

/* ---- qvtype.h -------------------------------------------------------------------------------- */

QV_WEAK int QVTYPE_find_type(const char *, const char *, tag_t *type)
{
    if (type) *type = {};
    return qv_not_available("QVTYPE_find_type");
}

QV_WEAK int QVTYPE_ask_name2(tag_t, char **name)
{
    if (name) *name = {};
    return qv_not_available("QVTYPE_ask_name2");
}

QV_WEAK int QVTYPE_construct_create_input(tag_t, tag_t *create_input)
{
    if (create_input) *create_input = {};
    return qv_not_available("QVTYPE_construct_create_input");
}

QV_WEAK int QVTYPE_set_create_display_value(tag_t, const char *, int, const char *const *)
{
    return qv_not_available("QVTYPE_set_create_display_value");
}

QV_WEAK int QVTYPE_create_object(tag_t, tag_t *object)
{
    if (object) *object = {};
    return qv_not_available("QVTYPE_create_object");
}

/* ---- dsk.h ----------------------------------------------------------------------------------- */

QV_WEAK int DSK_ask_name2(tag_t, char **name)
{
    if (name) *name = {};
    return qv_not_available("DSK_ask_name2");
}

QV_WEAK int DSK_ask_object_type2(tag_t, char **type_name)
{
    if (type_name) *type_name = {};
    return qv_not_available("DSK_ask_object_type2");
}

QV_WEAK int DSK_ask_object_id_string(tag_t, char **text)
{
    if (text) *text = {};
    return qv_not_available("DSK_ask_object_id_string");
}

QV_WEAK int DSK_ask_id_string(tag_t, char **text)
{
    if (text) *text = {};
    return qv_not_available("DSK_ask_id_string");
}

QV_WEAK int DSK_ask_description(tag_t, char *buffer)
{
    if (buffer) *buffer = {};
    return qv_not_available("DSK_ask_description");
}

QV_WEAK int DSK_set_name(tag_t, const char *)
{
    return qv_not_available("DSK_set_name");
}

QV_WEAK int DSK_set_description(tag_t, const char *)
{
    return qv_not_available("DSK_set_description");
}

QV_WEAK int DSK_set_gov_classification2(tag_t, const char *)
{
    return qv_not_available("DSK_set_gov_classification2");
}

QV_WEAK int DSK_set_ip_classification2(tag_t, const char *)
{
    return qv_not_available("DSK_set_ip_classification2");
}

QV_WEAK int DSK_ask_licenses(tag_t, int *count, tag_t **licenses)
{
    if (count) *count = {};
    if (licenses) *licenses = {};
    return qv_not_available("DSK_ask_licenses");
}

QV_WEAK int DSK_clear_search_criteria(DSK_search_criteria_t *criteria)
{
    if (criteria) *criteria = {};
    return qv_not_available("DSK_clear_search_criteria");
}

QV_WEAK int DSK_search(DSK_search_criteria_t, int *count, tag_t **objects)
{
    if (count) *count = {};
    if (objects) *objects = {};
    return qv_not_available("DSK_search");
}

QV_WEAK int DSK_ask_effectivity_mode(logical *v7_mode)
{
    if (v7_mode) *v7_mode = {};
    return qv_not_available("DSK_ask_effectivity_mode");
}

QV_WEAK int DSK_status_ask_effectivities(tag_t, int *count, tag_t **effectivities)
{
    if (count) *count = {};
    if (effectivities) *effectivities = {};
    return qv_not_available("DSK_status_ask_effectivities");
}

QV_WEAK int DSK_status_clear_effectivities(tag_t)
{
    return qv_not_available("DSK_status_clear_effectivities");
}

QV_WEAK int DSK_eff_ask_end_item(tag_t, tag_t, tag_t *end_item)
{
    if (end_item) *end_item = {};
    return qv_not_available("DSK_eff_ask_end_item");
}

QV_WEAK int DSK_eff_ask_range_type(tag_t, tag_t, int *range_type)
{
    if (range_type) *range_type = {};
    return qv_not_available("DSK_eff_ask_range_type");
}

QV_WEAK int DSK_eff_ask_date_range(tag_t, tag_t, char **range_text)
{
    if (range_text) *range_text = {};
    return qv_not_available("DSK_eff_ask_date_range");
}

QV_WEAK int DSK_eff_ask_dates(tag_t, tag_t, int *count, date_t **dates, int *open_end)
{
    if (count) *count = {};
    if (dates) *dates = {};
    if (open_end) *open_end = {};
    return qv_not_available("DSK_eff_ask_dates");
}

QV_WEAK int DSK_eff_create_with_date_text(tag_t, tag_t, const char *, tag_t *effectivity)
{
    if (effectivity) *effectivity = {};
    return qv_not_available("DSK_eff_create_with_date_text");
}

QV_WEAK int DSK_eff_create_with_unit_text(tag_t, tag_t, const char *, tag_t *effectivity)
{
    if (effectivity) *effectivity = {};
    return qv_not_available("DSK_eff_create_with_unit_text");
}

QV_WEAK int DSK_effectivity_create_with_dates(tag_t, tag_t, int, const date_t *, int, tag_t *effectivity)
{
    if (effectivity) *effectivity = {};
    return qv_not_available("DSK_effectivity_create_with_dates");
}

QV_WEAK int DSK_eff_set_end_item(tag_t, tag_t, tag_t)
{
    return qv_not_available("DSK_eff_set_end_item");
}

QV_WEAK int DSK_eff_set_date_range(tag_t, tag_t, const char *, logical)
{
    return qv_not_available("DSK_eff_set_date_range");
}

QV_WEAK int DSK_eff_set_unit_range(tag_t, tag_t, const char *, logical)
{
    return qv_not_available("DSK_eff_set_unit_range");
}

QV_WEAK int DSK_eff_set_dates(tag_t, tag_t, int, const date_t *, int, logical)
{
    return qv_not_available("DSK_eff_set_dates");
}

QV_WEAK int DSK_eff_set_units(tag_t, tag_t, int, const int *, int, logical)
{
    return qv_not_available("DSK_eff_set_units");
}

/* ---- part.h ---------------------------------------------------------------------------------- */

QV_WEAK int PART_ask_id2(tag_t, char **item_id)
{
    if (item_id) *item_id = {};
    return qv_not_available("PART_ask_id2");
}

QV_WEAK int PART_ask_rev_id2(tag_t, char **rev_id)
{
    if (rev_id) *rev_id = {};
    return qv_not_available("PART_ask_rev_id2");
}

QV_WEAK int PART_ask_item_of_rev(tag_t, tag_t *item)
{
    if (item) *item = {};
    return qv_not_available("PART_ask_item_of_rev");
}

QV_WEAK int PART_ask_type(tag_t, char **type_name)
{
    if (type_name) *type_name = {};
    return qv_not_available("PART_ask_type");
}

QV_WEAK int PART_ask_latest_rev(tag_t, tag_t *revision)
{
    if (revision) *revision = {};
    return qv_not_available("PART_ask_latest_rev");
}

QV_WEAK int PART_find_item(const char *, tag_t *item)
{
    if (item) *item = {};
    return qv_not_available("PART_find_item");
}

QV_WEAK int PART_find_revision(tag_t, const char *, tag_t *revision)
{
    if (revision) *revision = {};
    return qv_not_available("PART_find_revision");
}

QV_WEAK int PART_find_items_by_key_attributes(int, const char *const *, const char *const *, int *n_items, tag_t **items)
{
    if (n_items) *n_items = {};
    if (items) *items = {};
    return qv_not_available("PART_find_items_by_key_attributes");
}

QV_WEAK int PART_find_items_by_string(const char *, int *n_items, tag_t **items)
{
    if (n_items) *n_items = {};
    if (items) *items = {};
    return qv_not_available("PART_find_items_by_string");
}

QV_WEAK int PART_ask_master_form_type(const char *, char **form_type)
{
    if (form_type) *form_type = {};
    return qv_not_available("PART_ask_master_form_type");
}

QV_WEAK int PART_ask_rev_master_form_type(const char *, char **form_type)
{
    if (form_type) *form_type = {};
    return qv_not_available("PART_ask_rev_master_form_type");
}

QV_WEAK int PART_list_attachs_of_type(tag_t, int, int *count, PART_attachment_t **entries)
{
    if (count) *count = {};
    if (entries) *entries = {};
    return qv_not_available("PART_list_attachs_of_type");
}

QV_WEAK int PART_list_rev_attachs_of_type(tag_t, int, int *count, PART_attachment_t **entries)
{
    if (count) *count = {};
    if (entries) *entries = {};
    return qv_not_available("PART_list_rev_attachs_of_type");
}

QV_WEAK int PART_list_all_attachments(tag_t, int *count, PART_attachment_t **entries)
{
    if (count) *count = {};
    if (entries) *entries = {};
    return qv_not_available("PART_list_all_attachments");
}

QV_WEAK int PART_list_all_rev_attachments(tag_t, int *count, PART_attachment_t **entries)
{
    if (count) *count = {};
    if (entries) *entries = {};
    return qv_not_available("PART_list_all_rev_attachments");
}

QV_WEAK int PART_list_bom_views(tag_t, int *count, tag_t **views)
{
    if (count) *count = {};
    if (views) *views = {};
    return qv_not_available("PART_list_bom_views");
}

QV_WEAK int PART_rev_list_bom_view_revs(tag_t, int *count, tag_t **bvrs)
{
    if (count) *count = {};
    if (bvrs) *bvrs = {};
    return qv_not_available("PART_rev_list_bom_view_revs");
}

QV_WEAK int PART_list_all_revs(tag_t, int *count, tag_t **revisions)
{
    if (count) *count = {};
    if (revisions) *revisions = {};
    return qv_not_available("PART_list_all_revs");
}

QV_WEAK int PART_copy_rev(tag_t, const char *, tag_t *new_revision)
{
    if (new_revision) *new_revision = {};
    return qv_not_available("PART_copy_rev");
}

QV_WEAK int PART_copy_item(tag_t, const char *, const char *, tag_t *item, tag_t *revision)
{
    if (item) *item = {};
    if (revision) *revision = {};
    return qv_not_available("PART_copy_item");
}

QV_WEAK int PART_perform_deepcopy(tag_t, const char *, tag_t, int *count, tag_t **copies)
{
    if (count) *count = {};
    if (copies) *copies = {};
    return qv_not_available("PART_perform_deepcopy");
}

QV_WEAK int PART_rev_ask_participants(tag_t, tag_t, int *count, tag_t **participants)
{
    if (count) *count = {};
    if (participants) *participants = {};
    return qv_not_available("PART_rev_ask_participants");
}

QV_WEAK int PART_rev_add_participant(tag_t, tag_t)
{
    return qv_not_available("PART_rev_add_participant");
}

QV_WEAK int PART_rev_remove_participant(tag_t, tag_t)
{
    return qv_not_available("PART_rev_remove_participant");
}

QV_WEAK int PART_rev_set_participants(tag_t, int, const tag_t *)
{
    return qv_not_available("PART_rev_set_participants");
}

QV_WEAK int PART_rev_sequence_make_immune(tag_t)
{
    return qv_not_available("PART_rev_sequence_make_immune");
}

QV_WEAK int PART_save_item(tag_t)
{
    return qv_not_available("PART_save_item");
}

QV_WEAK int PART_set_id(tag_t, const char *)
{
    return qv_not_available("PART_set_id");
}

QV_WEAK int PART_set_rev_id(tag_t, const char *)
{
    return qv_not_available("PART_set_rev_id");
}

QV_WEAK int PART_set_name(tag_t, const char *)
{
    return qv_not_available("PART_set_name");
}

QV_WEAK int PART_set_rev_name(tag_t, const char *)
{
    return qv_not_available("PART_set_rev_name");
}

QV_WEAK int PART_set_description(tag_t, const char *)
{
    return qv_not_available("PART_set_description");
}

QV_WEAK int PART_set_rev_description(tag_t, const char *)
{
    return qv_not_available("PART_set_rev_description");
}

/* ---- idgen.h --------------------------------------------------------------------------------- */

QV_WEAK int IDGEN_next_value(const char *, const char *, tag_t, const char *, const char *, const char *, tag_t, const char *, const char *, char **id)
{
    if (id) *id = {};
    return qv_not_available("IDGEN_next_value");
}

/* ---- hook.h ---------------------------------------------------------------------------------- */

QV_WEAK int HOOK_new_item_id(tag_t, tag_t, logical *modifiable, char **id)
{
    if (modifiable) *modifiable = {};
    if (id) *id = {};
    return qv_not_available("HOOK_new_item_id");
}

QV_WEAK char *HOOK_new_file_name(const char *, const char *, const char *, int)
{
    qv_not_available("HOOK_new_file_name");
    return nullptr;
}

/* ---- lnk.h ----------------------------------------------------------------------------------- */

QV_WEAK int LNK_find_relation_type(const char *, tag_t *relation_type)
{
    if (relation_type) *relation_type = {};
    return qv_not_available("LNK_find_relation_type");
}

QV_WEAK int LNK_create_relation(tag_t, tag_t, tag_t, tag_t, tag_t *relation)
{
    if (relation) *relation = {};
    return qv_not_available("LNK_create_relation");
}

QV_WEAK int LNK_save_relation(tag_t)
{
    return qv_not_available("LNK_save_relation");
}

QV_WEAK int LNK_find_relation(tag_t, tag_t, tag_t, tag_t *relation)
{
    if (relation) *relation = {};
    return qv_not_available("LNK_find_relation");
}

QV_WEAK int LNK_delete_relation(tag_t)
{
    return qv_not_available("LNK_delete_relation");
}

QV_WEAK int LNK_ask_relation_type(tag_t, tag_t *relation_type)
{
    if (relation_type) *relation_type = {};
    return qv_not_available("LNK_ask_relation_type");
}

QV_WEAK int LNK_list_secondary_objects_only(tag_t, tag_t, int *count, tag_t **objects)
{
    if (count) *count = {};
    if (objects) *objects = {};
    return qv_not_available("LNK_list_secondary_objects_only");
}

QV_WEAK int LNK_list_secondary_objects(tag_t, tag_t, int *count, LNK_relation_t **records)
{
    if (count) *count = {};
    if (records) *records = {};
    return qv_not_available("LNK_list_secondary_objects");
}

QV_WEAK int LNK_list_all_related_objects_only(tag_t, int *count, tag_t **objects)
{
    if (count) *count = {};
    if (objects) *objects = {};
    return qv_not_available("LNK_list_all_related_objects_only");
}

/* ---- dir.h ----------------------------------------------------------------------------------- */

QV_WEAK int DIR_ask_references(tag_t, int, int *count, tag_t **contents)
{
    if (count) *count = {};
    if (contents) *contents = {};
    return qv_not_available("DIR_ask_references");
}

QV_WEAK int DIR_insert(tag_t, tag_t, int)
{
    return qv_not_available("DIR_insert");
}

QV_WEAK int DIR_remove(tag_t, tag_t)
{
    return qv_not_available("DIR_remove");
}

QV_WEAK int DIR_user_update_newstuff_folder(tag_t)
{
    return qv_not_available("DIR_user_update_newstuff_folder");
}

/* ---- sheet.h --------------------------------------------------------------------------------- */

QV_WEAK int SHEET_create2(const char *, const char *, const char *, tag_t *form)
{
    if (form) *form = {};
    return qv_not_available("SHEET_create2");
}

QV_WEAK int SHEET_ask_value(tag_t, const char *, int, char *buffer, int *count)
{
    if (buffer) *buffer = {};
    if (count) *count = {};
    return qv_not_available("SHEET_ask_value");
}

/* ---- pkg.h ----------------------------------------------------------------------------------- */

QV_WEAK int PKG_find_datasettype2(const char *, tag_t *dataset_type)
{
    if (dataset_type) *dataset_type = {};
    return qv_not_available("PKG_find_datasettype2");
}

QV_WEAK int PKG_find_tool2(const char *, tag_t *tool)
{
    if (tool) *tool = {};
    return qv_not_available("PKG_find_tool2");
}

QV_WEAK int PKG_ask_datasettype_def_tool(tag_t, tag_t *tool)
{
    if (tool) *tool = {};
    return qv_not_available("PKG_ask_datasettype_def_tool");
}

QV_WEAK int PKG_ask_tool_output_formats(tag_t, int *count, char ***formats)
{
    if (count) *count = {};
    if (formats) *formats = {};
    return qv_not_available("PKG_ask_tool_output_formats");
}

QV_WEAK int PKG_ask_datasettype_file_refs(tag_t, const char *, int *count, char ***templates, char ***formats)
{
    if (count) *count = {};
    if (templates) *templates = {};
    if (formats) *formats = {};
    return qv_not_available("PKG_ask_datasettype_file_refs");
}

QV_WEAK int PKG_create_dataset_with_id(tag_t, const char *, const char *, const char *, const char *, tag_t *dataset)
{
    if (dataset) *dataset = {};
    return qv_not_available("PKG_create_dataset_with_id");
}

QV_WEAK int PKG_set_dataset_tool(tag_t, tag_t)
{
    return qv_not_available("PKG_set_dataset_tool");
}

QV_WEAK int PKG_set_dataset_format2(tag_t, const char *)
{
    return qv_not_available("PKG_set_dataset_format2");
}

QV_WEAK int PKG_ask_dataset_id_rev(tag_t, char **dataset_id, char **dataset_rev)
{
    if (dataset_id) *dataset_id = {};
    if (dataset_rev) *dataset_rev = {};
    return qv_not_available("PKG_ask_dataset_id_rev");
}

QV_WEAK int PKG_set_dataset_id_rev(tag_t, const char *, const char *)
{
    return qv_not_available("PKG_set_dataset_id_rev");
}

QV_WEAK int PKG_add_dataset_named_ref2(tag_t, const char *, int, tag_t)
{
    return qv_not_available("PKG_add_dataset_named_ref2");
}

QV_WEAK int PKG_ask_dataset_ref_count(tag_t, int *count)
{
    if (count) *count = {};
    return qv_not_available("PKG_ask_dataset_ref_count");
}

QV_WEAK int PKG_find_dataset_named_ref(tag_t, int, char *reference_name, int *reference_type, tag_t *object)
{
    if (reference_name) *reference_name = {};
    if (reference_type) *reference_type = {};
    if (object) *object = {};
    return qv_not_available("PKG_find_dataset_named_ref");
}

QV_WEAK int PKG_ask_dataset_named_ref(tag_t, const char *, int *reference_type, tag_t *object)
{
    if (reference_type) *reference_type = {};
    if (object) *object = {};
    return qv_not_available("PKG_ask_dataset_named_ref");
}

QV_WEAK int PKG_remove_dataset_named_ref_by_tag(tag_t, const char *, tag_t)
{
    return qv_not_available("PKG_remove_dataset_named_ref_by_tag");
}

QV_WEAK int PKG_save_myself(tag_t)
{
    return qv_not_available("PKG_save_myself");
}

QV_WEAK int PKG_ask_dataset_anchor(tag_t, tag_t *anchor)
{
    if (anchor) *anchor = {};
    return qv_not_available("PKG_ask_dataset_anchor");
}

QV_WEAK int PKG_ask_anchor_rev_index(tag_t, tag_t, int *index)
{
    if (index) *index = {};
    return qv_not_available("PKG_ask_anchor_rev_index");
}

QV_WEAK int PKG_ask_anchor_highest_revision(tag_t, int *highest)
{
    if (highest) *highest = {};
    return qv_not_available("PKG_ask_anchor_highest_revision");
}

QV_WEAK int PKG_ask_dataset_num_revs(tag_t, int *count)
{
    if (count) *count = {};
    return qv_not_available("PKG_ask_dataset_num_revs");
}

QV_WEAK int PKG_ask_dataset_at(tag_t, int, tag_t *version)
{
    if (version) *version = {};
    return qv_not_available("PKG_ask_dataset_at");
}

QV_WEAK int PKG_purge_dataset_revs(tag_t)
{
    return qv_not_available("PKG_purge_dataset_revs");
}

/* ---- blob.h ---------------------------------------------------------------------------------- */

QV_WEAK int BLOB_import_file(const char *, const char *, int, tag_t *file, int *handle)
{
    if (file) *file = {};
    if (handle) *handle = {};
    return qv_not_available("BLOB_import_file");
}

QV_WEAK int BLOB_ask_original_file_name2(tag_t, char **name)
{
    if (name) *name = {};
    return qv_not_available("BLOB_ask_original_file_name2");
}

QV_WEAK int BLOB_set_original_file_name2(tag_t, const char *)
{
    return qv_not_available("BLOB_set_original_file_name2");
}

QV_WEAK int BLOB_ask_file_pathname2(tag_t, int, char **path)
{
    if (path) *path = {};
    return qv_not_available("BLOB_ask_file_pathname2");
}

QV_WEAK int BLOB_read_file_line2(tag_t, char **line)
{
    if (line) *line = {};
    return qv_not_available("BLOB_read_file_line2");
}

/* ---- stg.h ----------------------------------------------------------------------------------- */

QV_WEAK int STG_find2(const char *, tag_t *volume)
{
    if (volume) *volume = {};
    return qv_not_available("STG_find2");
}

QV_WEAK int STG_ask_name2(tag_t, char **name)
{
    if (name) *name = {};
    return qv_not_available("STG_ask_name2");
}

QV_WEAK int STG_check_access(tag_t, tag_t, tag_t, int *granted)
{
    if (granted) *granted = {};
    return qv_not_available("STG_check_access");
}

QV_WEAK int STG_set_current_volume(tag_t, const char *)
{
    return qv_not_available("STG_set_current_volume");
}

/* ---- org.h ----------------------------------------------------------------------------------- */

QV_WEAK int ORG_ask_groupmember_group(tag_t, tag_t *group)
{
    if (group) *group = {};
    return qv_not_available("ORG_ask_groupmember_group");
}

QV_WEAK int ORG_ask_groupmember_user(tag_t, tag_t *user)
{
    if (user) *user = {};
    return qv_not_available("ORG_ask_groupmember_user");
}

QV_WEAK int ORG_ask_group_name2(tag_t, char **name)
{
    if (name) *name = {};
    return qv_not_available("ORG_ask_group_name2");
}

QV_WEAK int ORG_find_group(const char *, tag_t *group)
{
    if (group) *group = {};
    return qv_not_available("ORG_find_group");
}

QV_WEAK int ORG_find_user2(const char *, tag_t *user)
{
    if (user) *user = {};
    return qv_not_available("ORG_find_user2");
}

QV_WEAK int ORG_ask_user_identifier2(tag_t, char **user_id)
{
    if (user_id) *user_id = {};
    return qv_not_available("ORG_ask_user_identifier2");
}

QV_WEAK int ORG_ask_user_login_group(tag_t, tag_t *group)
{
    if (group) *group = {};
    return qv_not_available("ORG_ask_user_login_group");
}

QV_WEAK int ORG_find_role2(const char *, tag_t *role)
{
    if (role) *role = {};
    return qv_not_available("ORG_find_role2");
}

QV_WEAK int ORG_find_groupmember_by_rolename(const char *, const char *, const char *, int *count, tag_t **members)
{
    if (count) *count = {};
    if (members) *members = {};
    return qv_not_available("ORG_find_groupmember_by_rolename");
}

QV_WEAK int ORG_find_site2(const char *, tag_t *site)
{
    if (site) *site = {};
    return qv_not_available("ORG_find_site2");
}

QV_WEAK int ORG_ask_site_info2(tag_t, char **name, int *site_id)
{
    if (name) *name = {};
    if (site_id) *site_id = {};
    return qv_not_available("ORG_ask_site_info2");
}

QV_WEAK int ORG_change_group(tag_t, tag_t)
{
    return qv_not_available("ORG_change_group");
}

QV_WEAK int ORG_ask_user_default_volume2(tag_t, char **volume_name)
{
    if (volume_name) *volume_name = {};
    return qv_not_available("ORG_ask_user_default_volume2");
}

QV_WEAK int ORG_ask_group_volume_name2(tag_t, char **volume_name)
{
    if (volume_name) *volume_name = {};
    return qv_not_available("ORG_ask_group_volume_name2");
}

QV_WEAK int ORG_ask_os_user_name2(tag_t, char **name)
{
    if (name) *name = {};
    return qv_not_available("ORG_ask_os_user_name2");
}

QV_WEAK int ORG_ask_person_name2(tag_t, char **name)
{
    if (name) *name = {};
    return qv_not_available("ORG_ask_person_name2");
}

QV_WEAK int ORG_ask_user_person_name2(tag_t, char **name)
{
    if (name) *name = {};
    return qv_not_available("ORG_ask_user_person_name2");
}

QV_WEAK int ORG_ask_role_name2(tag_t, char **name)
{
    if (name) *name = {};
    return qv_not_available("ORG_ask_role_name2");
}

QV_WEAK int ORG_ask_person_attribute2(tag_t, const char *, char **value)
{
    if (value) *value = {};
    return qv_not_available("ORG_ask_person_attribute2");
}

/* ---- prv.h ----------------------------------------------------------------------------------- */

QV_WEAK int PRV_check_privilege(tag_t, const char *, logical *granted)
{
    if (granted) *granted = {};
    return qv_not_available("PRV_check_privilege");
}

/* ---- clr.h ----------------------------------------------------------------------------------- */

QV_WEAK int CLR_find_license(const char *, tag_t *license)
{
    if (license) *license = {};
    return qv_not_available("CLR_find_license");
}

QV_WEAK int CLR_ask_license_id2(tag_t, char **license_id)
{
    if (license_id) *license_id = {};
    return qv_not_available("CLR_ask_license_id2");
}

QV_WEAK int CLR_add_license_object(tag_t, tag_t)
{
    return qv_not_available("CLR_add_license_object");
}

QV_WEAK int CLR_remove_license_object(tag_t, tag_t)
{
    return qv_not_available("CLR_remove_license_object");
}

/* ---- meas.h ---------------------------------------------------------------------------------- */

QV_WEAK int MEAS_find_by_symbol(const char *, tag_t *unit)
{
    if (unit) *unit = {};
    return qv_not_available("MEAS_find_by_symbol");
}

/* ---- pgm.h ----------------------------------------------------------------------------------- */

QV_WEAK int PGM_find(const char *, tag_t *project)
{
    if (project) *project = {};
    return qv_not_available("PGM_find");
}

QV_WEAK int PGM_create_project(const char *, const char *, const char *, tag_t *project)
{
    if (project) *project = {};
    return qv_not_available("PGM_create_project");
}

QV_WEAK int PGM_ask_id2(tag_t, char **project_id)
{
    if (project_id) *project_id = {};
    return qv_not_available("PGM_ask_id2");
}

QV_WEAK int PGM_ask_name2(tag_t, char **name)
{
    if (name) *name = {};
    return qv_not_available("PGM_ask_name2");
}

QV_WEAK int PGM_is_project_active(tag_t, logical *active)
{
    if (active) *active = {};
    return qv_not_available("PGM_is_project_active");
}

QV_WEAK int PGM_activate_project(tag_t, logical)
{
    return qv_not_available("PGM_activate_project");
}

QV_WEAK int PGM_assign_team(tag_t, int, const tag_t *, tag_t, int, const tag_t *)
{
    return qv_not_available("PGM_assign_team");
}

QV_WEAK int PGM_add_members(tag_t, int, const tag_t *)
{
    return qv_not_available("PGM_add_members");
}

QV_WEAK int PGM_add_author_members(tag_t, int, const tag_t *)
{
    return qv_not_available("PGM_add_author_members");
}

QV_WEAK int PGM_assign_objects(int, const tag_t *, int, const tag_t *)
{
    return qv_not_available("PGM_assign_objects");
}

QV_WEAK int PGM_remove_objects(int, const tag_t *, int, const tag_t *)
{
    return qv_not_available("PGM_remove_objects");
}

/* ---- rls.h ----------------------------------------------------------------------------------- */

QV_WEAK int RLS_ask_release_statuses(tag_t, int *count, tag_t **statuses)
{
    if (count) *count = {};
    if (statuses) *statuses = {};
    return qv_not_available("RLS_ask_release_statuses");
}

QV_WEAK int RSTATE_ask_release_status_type(tag_t, char **type_name)
{
    if (type_name) *type_name = {};
    return qv_not_available("RSTATE_ask_release_status_type");
}

/* ---- chk.h ----------------------------------------------------------------------------------- */

QV_WEAK int CHK_is_checked_out(tag_t, logical *checked_out)
{
    if (checked_out) *checked_out = {};
    return qv_not_available("CHK_is_checked_out");
}

QV_WEAK int CHK_ask_reservation_object(tag_t, tag_t *reservation)
{
    if (reservation) *reservation = {};
    return qv_not_available("CHK_ask_reservation_object");
}

QV_WEAK int CHK_ask_user(tag_t, tag_t *user)
{
    if (user) *user = {};
    return qv_not_available("CHK_ask_user");
}

QV_WEAK int CHK_ask_group(tag_t, tag_t *group)
{
    if (group) *group = {};
    return qv_not_available("CHK_ask_group");
}

QV_WEAK int CHK_ask_change_id(tag_t, char **change_id)
{
    if (change_id) *change_id = {};
    return qv_not_available("CHK_ask_change_id");
}

QV_WEAK int CHK_ask_reason(tag_t, char **reason)
{
    if (reason) *reason = {};
    return qv_not_available("CHK_ask_reason");
}

QV_WEAK int CHK_ask_reservation_date(tag_t, date_t *date)
{
    if (date) *date = {};
    return qv_not_available("CHK_ask_reservation_date");
}

QV_WEAK int CHK_checkout(tag_t, const char *, const char *, const char *, int)
{
    return qv_not_available("CHK_checkout");
}

QV_WEAK int CHK_checkin(tag_t)
{
    return qv_not_available("CHK_checkin");
}

QV_WEAK int CHK_cancel_checkout(tag_t, logical)
{
    return qv_not_available("CHK_cancel_checkout");
}

/* ---- flow.h ---------------------------------------------------------------------------------- */

QV_WEAK int FLOW__obj_check_type(tag_t, const char *, int *match)
{
    if (match) *match = {};
    return qv_not_available("FLOW__obj_check_type");
}

QV_WEAK int FLOW_find_process_template(const char *, tag_t *process_template)
{
    if (process_template) *process_template = {};
    return qv_not_available("FLOW_find_process_template");
}

QV_WEAK int FLOW_create_process(const char *, const char *, tag_t, int, const tag_t *, const int *, tag_t *process)
{
    if (process) *process = {};
    return qv_not_available("FLOW_create_process");
}

QV_WEAK int FLOW_ask_root_task(tag_t, tag_t *root_task)
{
    if (root_task) *root_task = {};
    return qv_not_available("FLOW_ask_root_task");
}

QV_WEAK int FLOW_ask_name2(tag_t, char **name)
{
    if (name) *name = {};
    return qv_not_available("FLOW_ask_name2");
}

QV_WEAK int FLOW_add_attachments(tag_t, int, const tag_t *, const int *)
{
    return qv_not_available("FLOW_add_attachments");
}

QV_WEAK int FLOW_assign_responsible_party(tag_t, tag_t)
{
    return qv_not_available("FLOW_assign_responsible_party");
}

QV_WEAK int FLOW_get_participanttype(const char *, tag_t *participant_type)
{
    if (participant_type) *participant_type = {};
    return qv_not_available("FLOW_get_participanttype");
}

QV_WEAK int FLOW_create_participant(tag_t, tag_t, tag_t *participant)
{
    if (participant) *participant = {};
    return qv_not_available("FLOW_create_participant");
}

QV_WEAK int FLOW_get_resource_pool(tag_t, tag_t, logical, tag_t *pool)
{
    if (pool) *pool = {};
    return qv_not_available("FLOW_get_resource_pool");
}

/* ---- assy.h ---------------------------------------------------------------------------------- */

QV_WEAK int ASSY_find_view_type(const char *, tag_t *view_type)
{
    if (view_type) *view_type = {};
    return qv_not_available("ASSY_find_view_type");
}

QV_WEAK int ASSY_ask_default_view_type(tag_t *view_type)
{
    if (view_type) *view_type = {};
    return qv_not_available("ASSY_ask_default_view_type");
}

QV_WEAK int ASSY_ask_view_type_name(tag_t, char **name)
{
    if (name) *name = {};
    return qv_not_available("ASSY_ask_view_type_name");
}

QV_WEAK int ASSY_find_note_type(const char *, tag_t *note_type)
{
    if (note_type) *note_type = {};
    return qv_not_available("ASSY_find_note_type");
}

QV_WEAK int ASSY_find_occurrence_type(const char *, tag_t *occurrence_type)
{
    if (occurrence_type) *occurrence_type = {};
    return qv_not_available("ASSY_find_occurrence_type");
}

QV_WEAK int ASSY_ask_occurrence_type_name(tag_t, char **name)
{
    if (name) *name = {};
    return qv_not_available("ASSY_ask_occurrence_type_name");
}

QV_WEAK int ASSY_ask_bom_view_of_bvr(tag_t, tag_t *view)
{
    if (view) *view = {};
    return qv_not_available("ASSY_ask_bom_view_of_bvr");
}

QV_WEAK int ASSY_ask_bom_view_type(tag_t, tag_t *view_type)
{
    if (view_type) *view_type = {};
    return qv_not_available("ASSY_ask_bom_view_type");
}

QV_WEAK int ASSY_ask_item_of_bom_view(tag_t, tag_t *item)
{
    if (item) *item = {};
    return qv_not_available("ASSY_ask_item_of_bom_view");
}

QV_WEAK int ASSY_list_owning_revs_of_bvr(tag_t, int *count, tag_t **revisions)
{
    if (count) *count = {};
    if (revisions) *revisions = {};
    return qv_not_available("ASSY_list_owning_revs_of_bvr");
}

QV_WEAK int ASSY_create_bom_view(tag_t, const char *, const char *, tag_t, tag_t *view)
{
    if (view) *view = {};
    return qv_not_available("ASSY_create_bom_view");
}

QV_WEAK int ASSY_create_bvr(tag_t, const char *, const char *, logical, tag_t, tag_t *bvr)
{
    if (bvr) *bvr = {};
    return qv_not_available("ASSY_create_bvr");
}

QV_WEAK int ASSY_ask_is_bvr_precise(tag_t, logical *precise)
{
    if (precise) *precise = {};
    return qv_not_available("ASSY_ask_is_bvr_precise");
}

QV_WEAK int ASSY_set_bvr_precise(tag_t)
{
    return qv_not_available("ASSY_set_bvr_precise");
}

QV_WEAK int ASSY_set_bvr_imprecise(tag_t)
{
    return qv_not_available("ASSY_set_bvr_imprecise");
}

QV_WEAK int ASSY_list_occurrences_of_bvr(tag_t, int *count, tag_t **occurrences)
{
    if (count) *count = {};
    if (occurrences) *occurrences = {};
    return qv_not_available("ASSY_list_occurrences_of_bvr");
}

QV_WEAK int ASSY_create_occurrences(tag_t, tag_t, tag_t, int, tag_t **occurrences)
{
    if (occurrences) *occurrences = {};
    return qv_not_available("ASSY_create_occurrences");
}

QV_WEAK int ASSY_delete_occurrence(tag_t, tag_t)
{
    return qv_not_available("ASSY_delete_occurrence");
}

QV_WEAK int ASSY_set_occurrence_qty(tag_t, tag_t, double)
{
    return qv_not_available("ASSY_set_occurrence_qty");
}

QV_WEAK int ASSY_set_occurrence_flag(tag_t, tag_t, int)
{
    return qv_not_available("ASSY_set_occurrence_flag");
}

QV_WEAK int ASSY_set_occurrence_type(tag_t, tag_t, const char *)
{
    return qv_not_available("ASSY_set_occurrence_type");
}

QV_WEAK int ASSY_ask_seq_no(tag_t, tag_t, char **seq_no)
{
    if (seq_no) *seq_no = {};
    return qv_not_available("ASSY_ask_seq_no");
}

QV_WEAK int ASSY_bvr_ask_default_next_seq_no(tag_t, tag_t, char **seq_no)
{
    if (seq_no) *seq_no = {};
    return qv_not_available("ASSY_bvr_ask_default_next_seq_no");
}

QV_WEAK int ASSY_set_seq_no(tag_t, tag_t, const char *)
{
    return qv_not_available("ASSY_set_seq_no");
}

QV_WEAK int ASSY_set_occurrence_note_text(tag_t, tag_t, tag_t, const char *)
{
    return qv_not_available("ASSY_set_occurrence_note_text");
}

QV_WEAK int ASSY_delete_occurrence_note(tag_t, tag_t, tag_t)
{
    return qv_not_available("ASSY_delete_occurrence_note");
}

QV_WEAK int ASSY_add_substitute(tag_t, tag_t, tag_t, tag_t)
{
    return qv_not_available("ASSY_add_substitute");
}

QV_WEAK int ASSY_set_variant_data(tag_t, tag_t, tag_t)
{
    return qv_not_available("ASSY_set_variant_data");
}

QV_WEAK int ASSY_occ_eff_ask_effs(tag_t, tag_t, int *count, tag_t **effectivities)
{
    if (count) *count = {};
    if (effectivities) *effectivities = {};
    return qv_not_available("ASSY_occ_eff_ask_effs");
}

QV_WEAK int ASSY_occ_eff_ask_id(tag_t, tag_t, tag_t, char **id)
{
    if (id) *id = {};
    return qv_not_available("ASSY_occ_eff_ask_id");
}

QV_WEAK int ASSY_occ_eff_create(tag_t, tag_t, tag_t *effectivity)
{
    if (effectivity) *effectivity = {};
    return qv_not_available("ASSY_occ_eff_create");
}

QV_WEAK int ASSY_occ_eff_set_id(tag_t, tag_t, tag_t, const char *)
{
    return qv_not_available("ASSY_occ_eff_set_id");
}

QV_WEAK int ASSY_occ_eff_set_dates(tag_t, tag_t, tag_t, int, const date_t *, int, logical)
{
    return qv_not_available("ASSY_occ_eff_set_dates");
}

QV_WEAK int ASSY_occ_eff_add_eff(tag_t, tag_t, tag_t)
{
    return qv_not_available("ASSY_occ_eff_add_eff");
}

/* ---- tree.h ---------------------------------------------------------------------------------- */

QV_WEAK int TREE_create_window(tag_t *window)
{
    if (window) *window = {};
    return qv_not_available("TREE_create_window");
}

QV_WEAK int TREE_set_window_pack_all(tag_t, logical)
{
    return qv_not_available("TREE_set_window_pack_all");
}

QV_WEAK int TREE_window_hide_substitutes(tag_t)
{
    return qv_not_available("TREE_window_hide_substitutes");
}

QV_WEAK int TREE_set_window_config_rule(tag_t, tag_t)
{
    return qv_not_available("TREE_set_window_config_rule");
}

QV_WEAK int TREE_ask_window_config_rule(tag_t, tag_t *rule)
{
    if (rule) *rule = {};
    return qv_not_available("TREE_ask_window_config_rule");
}

QV_WEAK int TREE_set_window_top_line(tag_t, tag_t, tag_t, tag_t, tag_t *top_line)
{
    if (top_line) *top_line = {};
    return qv_not_available("TREE_set_window_top_line");
}

QV_WEAK int TREE_save_window(tag_t)
{
    return qv_not_available("TREE_save_window");
}

QV_WEAK int TREE_close_window(tag_t)
{
    return qv_not_available("TREE_close_window");
}

QV_WEAK int TREE_refresh_window(tag_t)
{
    return qv_not_available("TREE_refresh_window");
}

QV_WEAK int TREE_update_pse(tag_t)
{
    return qv_not_available("TREE_update_pse");
}

QV_WEAK int TREE_window_ask_variant_rule(tag_t, tag_t *rule)
{
    if (rule) *rule = {};
    return qv_not_available("TREE_window_ask_variant_rule");
}

QV_WEAK int TREE_line_ask_child_lines(tag_t, int *count, tag_t **children)
{
    if (count) *count = {};
    if (children) *children = {};
    return qv_not_available("TREE_line_ask_child_lines");
}

QV_WEAK int TREE_line_look_up_attribute(const char *, int *attribute)
{
    if (attribute) *attribute = {};
    return qv_not_available("TREE_line_look_up_attribute");
}

QV_WEAK int TREE_line_ask_attribute_mode(int, int *mode)
{
    if (mode) *mode = {};
    return qv_not_available("TREE_line_ask_attribute_mode");
}

QV_WEAK int TREE_line_ask_attribute_logical(tag_t, int, logical *value)
{
    if (value) *value = {};
    return qv_not_available("TREE_line_ask_attribute_logical");
}

QV_WEAK int TREE_line_ask_attribute_int(tag_t, int, int *value)
{
    if (value) *value = {};
    return qv_not_available("TREE_line_ask_attribute_int");
}

QV_WEAK int TREE_line_ask_attribute_tag(tag_t, int, tag_t *value)
{
    if (value) *value = {};
    return qv_not_available("TREE_line_ask_attribute_tag");
}

QV_WEAK int TREE_line_ask_attribute_double(tag_t, int, double *value)
{
    if (value) *value = {};
    return qv_not_available("TREE_line_ask_attribute_double");
}

QV_WEAK int TREE_line_ask_attribute_string(tag_t, int, char **value)
{
    if (value) *value = {};
    return qv_not_available("TREE_line_ask_attribute_string");
}

QV_WEAK int TREE_line_set_attribute_string(tag_t, int, const char *)
{
    return qv_not_available("TREE_line_set_attribute_string");
}

QV_WEAK int TREE_line_set_attribute_tag(tag_t, int, tag_t)
{
    return qv_not_available("TREE_line_set_attribute_tag");
}

QV_WEAK int TREE_line_add(tag_t, tag_t, tag_t, tag_t, tag_t *line)
{
    if (line) *line = {};
    return qv_not_available("TREE_line_add");
}

QV_WEAK int TREE_line_cut(tag_t)
{
    return qv_not_available("TREE_line_cut");
}

QV_WEAK int TREE_line_replace(tag_t, tag_t, tag_t, tag_t)
{
    return qv_not_available("TREE_line_replace");
}

QV_WEAK int TREE_line_list_substitutes(tag_t, int *count, tag_t **substitutes)
{
    if (count) *count = {};
    if (substitutes) *substitutes = {};
    return qv_not_available("TREE_line_list_substitutes");
}

QV_WEAK int TREE_line_list_predecessors(tag_t, int *count, tag_t **predecessors)
{
    if (count) *count = {};
    if (predecessors) *predecessors = {};
    return qv_not_available("TREE_line_list_predecessors");
}

QV_WEAK int TREE_line_add_predecessor(tag_t, tag_t)
{
    return qv_not_available("TREE_line_add_predecessor");
}

QV_WEAK int TREE_line_assign_child_line(tag_t, tag_t, const char *, tag_t *new_line)
{
    if (new_line) *new_line = {};
    return qv_not_available("TREE_line_assign_child_line");
}

QV_WEAK int TREE_publish_data(tag_t, int, const tag_t *, int, const char *, const char *, tag_t *link)
{
    if (link) *link = {};
    return qv_not_available("TREE_publish_data");
}

QV_WEAK int TREE_module_ask_option_handle(tag_t, const char *, const char *, int *handle)
{
    if (handle) *handle = {};
    return qv_not_available("TREE_module_ask_option_handle");
}

QV_WEAK int TREE_module_list_options(tag_t, const char *, int *count, int **handles)
{
    if (count) *count = {};
    if (handles) *handles = {};
    return qv_not_available("TREE_module_list_options");
}

QV_WEAK int TREE_module_ask_option_text(tag_t, int, char **text)
{
    if (text) *text = {};
    return qv_not_available("TREE_module_ask_option_text");
}

QV_WEAK int TREE_line_define_option(tag_t, const char *)
{
    return qv_not_available("TREE_line_define_option");
}

QV_WEAK int TREE_line_delete_option(tag_t, int)
{
    return qv_not_available("TREE_line_delete_option");
}

QV_WEAK int TREE_line_set_mvl_condition(tag_t, const char *)
{
    return qv_not_available("TREE_line_set_mvl_condition");
}

QV_WEAK int TREE_window_find_option(tag_t, tag_t, const char *, tag_t *option, tag_t *option_rev)
{
    if (option) *option = {};
    if (option_rev) *option_rev = {};
    return qv_not_available("TREE_window_find_option");
}

QV_WEAK int TREE_new_option(tag_t, const char *, const char *, int, tag_t *option, tag_t *option_rev, tag_t *expression, tag_t *block)
{
    if (option) *option = {};
    if (option_rev) *option_rev = {};
    if (expression) *expression = {};
    if (block) *block = {};
    return qv_not_available("TREE_new_option");
}

QV_WEAK int TREE_window_ask_options(tag_t, int *count, tag_t **options, tag_t **option_revs)
{
    if (count) *count = {};
    if (options) *options = {};
    if (option_revs) *option_revs = {};
    return qv_not_available("TREE_window_ask_options");
}

QV_WEAK int TREE_ask_option_data(tag_t, tag_t *item, char **name, char **description)
{
    if (item) *item = {};
    if (name) *name = {};
    if (description) *description = {};
    return qv_not_available("TREE_ask_option_data");
}

QV_WEAK int TREE_window_unset_option_value(tag_t, tag_t)
{
    return qv_not_available("TREE_window_unset_option_value");
}

QV_WEAK int TREE_add_option_rev_value(tag_t, const char *, int *index)
{
    if (index) *index = {};
    return qv_not_available("TREE_add_option_rev_value");
}

QV_WEAK int TREE_list_option_rev_values(tag_t, int *count, int **indexes)
{
    if (count) *count = {};
    if (indexes) *indexes = {};
    return qv_not_available("TREE_list_option_rev_values");
}

QV_WEAK int TREE_ask_option_rev_value(tag_t, int, char **value)
{
    if (value) *value = {};
    return qv_not_available("TREE_ask_option_rev_value");
}

QV_WEAK int TREE_ask_index_of_opt_rev_value(tag_t, const char *, int *index)
{
    if (index) *index = {};
    return qv_not_available("TREE_ask_index_of_opt_rev_value");
}

QV_WEAK int TREE_remove_option_rev_value(tag_t, int)
{
    return qv_not_available("TREE_remove_option_rev_value");
}

QV_WEAK int TREE_new_variant_e_block(tag_t *block)
{
    if (block) *block = {};
    return qv_not_available("TREE_new_variant_e_block");
}

QV_WEAK int TREE_ask_variant_e_block(tag_t, int *count, tag_t **expressions)
{
    if (count) *count = {};
    if (expressions) *expressions = {};
    return qv_not_available("TREE_ask_variant_e_block");
}

QV_WEAK int TREE_variant_e_block_add(tag_t, tag_t)
{
    return qv_not_available("TREE_variant_e_block_add");
}

QV_WEAK int TREE_variant_e_block_remove(tag_t, tag_t)
{
    return qv_not_available("TREE_variant_e_block_remove");
}

QV_WEAK int TREE_set_variant_e_block(tag_t, int, const tag_t *)
{
    return qv_not_available("TREE_set_variant_e_block");
}

QV_WEAK int TREE_variant_expr_default(tag_t, int, tag_t *expression)
{
    if (expression) *expression = {};
    return qv_not_available("TREE_variant_expr_default");
}

QV_WEAK int TREE_variant_expr_set_if(tag_t, tag_t, int, tag_t *expression, tag_t *assignment)
{
    if (expression) *expression = {};
    if (assignment) *assignment = {};
    return qv_not_available("TREE_variant_expr_set_if");
}

QV_WEAK int TREE_variant_expr_error_if(tag_t, const char *, tag_t *expression)
{
    if (expression) *expression = {};
    return qv_not_available("TREE_variant_expr_error_if");
}

QV_WEAK int TREE_variant_expr_load_if(tag_t, tag_t *expression)
{
    if (expression) *expression = {};
    return qv_not_available("TREE_variant_expr_load_if");
}

QV_WEAK int TREE_variant_expression_as_text(tag_t, char **text)
{
    if (text) *text = {};
    return qv_not_available("TREE_variant_expression_as_text");
}

QV_WEAK int TREE_variant_new_clause_list(tag_t, tag_t *list)
{
    if (list) *list = {};
    return qv_not_available("TREE_variant_new_clause_list");
}

QV_WEAK int TREE_variant_clause_append(tag_t, int, tag_t, int, const char *)
{
    return qv_not_available("TREE_variant_clause_append");
}

QV_WEAK int TREE_variant_clause_toggle_brackets(tag_t, int, const int *)
{
    return qv_not_available("TREE_variant_clause_toggle_brackets");
}

QV_WEAK int TREE_variant_join_clause_list(tag_t, tag_t *condition)
{
    if (condition) *condition = {};
    return qv_not_available("TREE_variant_join_clause_list");
}

QV_WEAK int TREE_variant_delete_clause_list(tag_t)
{
    return qv_not_available("TREE_variant_delete_clause_list");
}

QV_WEAK int TREE_variant_clause_list_size(tag_t, int *size)
{
    if (size) *size = {};
    return qv_not_available("TREE_variant_clause_list_size");
}

QV_WEAK int TREE_variant_clause_text(tag_t, int, char **text)
{
    if (text) *text = {};
    return qv_not_available("TREE_variant_clause_text");
}

QV_WEAK int TREE_variant_rule_set_option_value(tag_t, tag_t, int)
{
    return qv_not_available("TREE_variant_rule_set_option_value");
}

/* ---- scope.h --------------------------------------------------------------------------------- */

QV_WEAK int SCOPE_find(const char *, tag_t *rule)
{
    if (rule) *rule = {};
    return qv_not_available("SCOPE_find");
}

QV_WEAK int SCOPE_item_ask_configured(tag_t, tag_t, tag_t *revision, char **how)
{
    if (revision) *revision = {};
    if (how) *how = {};
    return qv_not_available("SCOPE_item_ask_configured");
}

QV_WEAK int SCOPE_occ_ask_effectivity(tag_t, tag_t, tag_t *effectivity)
{
    if (effectivity) *effectivity = {};
    return qv_not_available("SCOPE_occ_ask_effectivity");
}

QV_WEAK int SCOPE_occ_set_effectivity(tag_t, tag_t, tag_t)
{
    return qv_not_available("SCOPE_occ_set_effectivity");
}

QV_WEAK int SCOPE_effectivity_find(const char *, tag_t *effectivity)
{
    if (effectivity) *effectivity = {};
    return qv_not_available("SCOPE_effectivity_find");
}

QV_WEAK int SCOPE_effectivity_create(const char *, tag_t *effectivity)
{
    if (effectivity) *effectivity = {};
    return qv_not_available("SCOPE_effectivity_create");
}

QV_WEAK int SCOPE_effectivity_set_date_ranges(tag_t, int, const date_t *, const date_t *)
{
    return qv_not_available("SCOPE_effectivity_set_date_ranges");
}

QV_WEAK int SCOPE_find_effectivities(const char *, int *count, tag_t **effectivities, tag_t *range_info)
{
    if (count) *count = {};
    if (effectivities) *effectivities = {};
    if (range_info) *range_info = {};
    return qv_not_available("SCOPE_find_effectivities");
}

/* ---- optrule.h ------------------------------------------------------------------------------- */

QV_WEAK int OPTRULE_create(const char *, const char *, tag_t *rule)
{
    if (rule) *rule = {};
    return qv_not_available("OPTRULE_create");
}

QV_WEAK int OPTRULE_set_from_bom(tag_t, tag_t, int, int, const tag_t *)
{
    return qv_not_available("OPTRULE_set_from_bom");
}

/* ---- pln.h ----------------------------------------------------------------------------------- */

QV_WEAK int PLN_create_process(const char *, const char *, const char *, const char *, const char *, tag_t *item)
{
    if (item) *item = {};
    return qv_not_available("PLN_create_process");
}

QV_WEAK int PLN_create_operation(const char *, const char *, const char *, const char *, const char *, tag_t *item)
{
    if (item) *item = {};
    return qv_not_available("PLN_create_operation");
}

QV_WEAK int PLN_create_workarea(const char *, const char *, const char *, const char *, const char *, tag_t *item)
{
    if (item) *item = {};
    return qv_not_available("PLN_create_workarea");
}

QV_WEAK int PLN_create_processrevision(const char *, const char *, tag_t *revision)
{
    if (revision) *revision = {};
    return qv_not_available("PLN_create_processrevision");
}

QV_WEAK int PLN_create_operationrevision(const char *, const char *, tag_t *revision)
{
    if (revision) *revision = {};
    return qv_not_available("PLN_create_operationrevision");
}

QV_WEAK int PLN_create_workarearevision(const char *, const char *, tag_t *revision)
{
    if (revision) *revision = {};
    return qv_not_available("PLN_create_workarearevision");
}

QV_WEAK int PLN_create_activity(const char *, const char *, const char *, double, tag_t *activity)
{
    if (activity) *activity = {};
    return qv_not_available("PLN_create_activity");
}

QV_WEAK int PLN_activity_list_activity_children(tag_t, int *count, tag_t **activities)
{
    if (count) *count = {};
    if (activities) *activities = {};
    return qv_not_available("PLN_activity_list_activity_children");
}

QV_WEAK int PLN_activity_list_all_children(tag_t, int *count, tag_t **objects)
{
    if (count) *count = {};
    if (objects) *objects = {};
    return qv_not_available("PLN_activity_list_all_children");
}

QV_WEAK int PLN_activity_list_predecessors(tag_t, int *count, tag_t **predecessors)
{
    if (count) *count = {};
    if (predecessors) *predecessors = {};
    return qv_not_available("PLN_activity_list_predecessors");
}

QV_WEAK int PLN_activity_add_predecessor(tag_t, tag_t)
{
    return qv_not_available("PLN_activity_add_predecessor");
}

QV_WEAK int PLN_activity_remove_predecessor(tag_t, tag_t)
{
    return qv_not_available("PLN_activity_remove_predecessor");
}

QV_WEAK int PLN_create_attachment_window(tag_t, tag_t, tag_t *attachment_window)
{
    if (attachment_window) *attachment_window = {};
    return qv_not_available("PLN_create_attachment_window");
}

QV_WEAK int PLN_window_create_root_line(tag_t, tag_t, tag_t *root_line)
{
    if (root_line) *root_line = {};
    return qv_not_available("PLN_window_create_root_line");
}

QV_WEAK int PLN_line_add(tag_t, tag_t, const char *, tag_t *relation)
{
    if (relation) *relation = {};
    return qv_not_available("PLN_line_add");
}

QV_WEAK int PLN_create_bop_window(tag_t *window)
{
    if (window) *window = {};
    return qv_not_available("PLN_create_bop_window");
}

QV_WEAK int PLN_close_bop_window(tag_t)
{
    return qv_not_available("PLN_close_bop_window");
}

QV_WEAK int PLN_get_meapprpathnode_from_bomline(tag_t, tag_t *node)
{
    if (node) *node = {};
    return qv_not_available("PLN_get_meapprpathnode_from_bomline");
}

/* ---- prc.h ----------------------------------------------------------------------------------- */

QV_WEAK int PRC_line_link_to_appearance(tag_t, tag_t, logical)
{
    return qv_not_available("PRC_line_link_to_appearance");
}

/* ---- sharectx.h ------------------------------------------------------------------------------ */

QV_WEAK int SHARECTX_create_ccobject(const char *, const char *, const char *, tag_t *cc)
{
    if (cc) *cc = {};
    return qv_not_available("SHARECTX_create_ccobject");
}

QV_WEAK int SHARECTX_ccobj_ask_config_context(tag_t, tag_t *config_context)
{
    if (config_context) *config_context = {};
    return qv_not_available("SHARECTX_ccobj_ask_config_context");
}

QV_WEAK int SHARECTX_ccobj_set_config_context(tag_t, tag_t)
{
    return qv_not_available("SHARECTX_ccobj_set_config_context");
}

QV_WEAK int SHARECTX_ask_structure_contexts(tag_t, int *count, tag_t **structure_contexts)
{
    if (count) *count = {};
    if (structure_contexts) *structure_contexts = {};
    return qv_not_available("SHARECTX_ask_structure_contexts");
}

QV_WEAK int SHARECTX_create_structure_context(const char *, const char *, const char *, tag_t *sc)
{
    if (sc) *sc = {};
    return qv_not_available("SHARECTX_create_structure_context");
}

QV_WEAK int SHARECTX_add_structure_context(tag_t, tag_t)
{
    return qv_not_available("SHARECTX_add_structure_context");
}

QV_WEAK int SHARECTX_create_configuration_context(const char *, const char *, const char *, tag_t *config_context)
{
    if (config_context) *config_context = {};
    return qv_not_available("SHARECTX_create_configuration_context");
}

QV_WEAK int SHARECTX_configuration_ask_revisionrule(tag_t, tag_t *rule)
{
    if (rule) *rule = {};
    return qv_not_available("SHARECTX_configuration_ask_revisionrule");
}

QV_WEAK int SHARECTX_configuration_set_revisionrule(tag_t, tag_t)
{
    return qv_not_available("SHARECTX_configuration_set_revisionrule");
}

QV_WEAK int SHARECTX_configuration_ask_variantrule(tag_t, tag_t *rule)
{
    if (rule) *rule = {};
    return qv_not_available("SHARECTX_configuration_ask_variantrule");
}

QV_WEAK int SHARECTX_configuration_set_variantrule(tag_t, tag_t)
{
    return qv_not_available("SHARECTX_configuration_set_variantrule");
}

QV_WEAK int SHARECTX_context_ask_config_context(tag_t, tag_t *config_context)
{
    if (config_context) *config_context = {};
    return qv_not_available("SHARECTX_context_ask_config_context");
}

QV_WEAK int SHARECTX_context_set_config_context(tag_t, tag_t)
{
    return qv_not_available("SHARECTX_context_set_config_context");
}

QV_WEAK int SHARECTX_context_ask_contents(tag_t, int *count, tag_t **contents, int)
{
    if (count) *count = {};
    if (contents) *contents = {};
    return qv_not_available("SHARECTX_context_ask_contents");
}

QV_WEAK int SHARECTX_context_add_content(tag_t, tag_t, int)
{
    return qv_not_available("SHARECTX_context_add_content");
}

/* ---- akax.h ---------------------------------------------------------------------------------- */

/* ---- taxo.h ---------------------------------------------------------------------------------- */

/* ---- xchg.h ---------------------------------------------------------------------------------- */

QV_WEAK int XCHG_find_transfer_mode2(const char *, const char *, int, tag_t *transfer_mode)
{
    if (transfer_mode) *transfer_mode = {};
    return qv_not_available("XCHG_find_transfer_mode2");
}

