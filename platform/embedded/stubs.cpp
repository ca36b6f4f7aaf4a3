/* Weak stand-ins for the toolkit calls whose module is not built yet, grouped by the subsystem
 * that will replace them, so that the whole program links. A stand-in writes every out-parameter
 * to its null value, pushes error 920016 ("<call> is not available in the embedded platform") and
 * returns 920016. A real definition in another file of the library overrides it at link time;
 * when a module is built, its stand-ins below are deleted (none may shadow a real definition:
 * scripts/check_stubs.sh checks it). */
#include <hdk/hdk.h>

#include "qv_internal.h"

#define QV_WEAK __attribute__((weak))

/* ==== Release statuses and check-in/check-out (release/) ====================================== */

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

/* ==== Relations and workflow (workflow/) ====================================================== */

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

/* ==== BOM structure (structure/) ============================================================== */

/* ---- assy.h ---------------------------------------------------------------------------------- */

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

/* ==== Variants: options, expressions and rules (structure/) =================================== */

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

/* ==== BOM structure: revision rules and effectivity (structure/) ============================== */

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

/* ==== Variants: variant rules (structure/) ==================================================== */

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

/* ==== Manufacturing and collaboration contexts (manufacturing/) =============================== */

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

/* ==== Identifiers, classification and persistent objects (classification/) ==================== */

/* ---- akax.h ---------------------------------------------------------------------------------- */

/* ---- taxo.h ---------------------------------------------------------------------------------- */

/* ---- xchg.h ---------------------------------------------------------------------------------- */

QV_WEAK int XCHG_find_transfer_mode2(const char *, const char *, int, tag_t *transfer_mode)
{
    if (transfer_mode) *transfer_mode = {};
    return qv_not_available("XCHG_find_transfer_mode2");
}

