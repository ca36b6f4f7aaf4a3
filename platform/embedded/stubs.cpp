/* Weak stand-ins for the toolkit calls whose module is not built yet, grouped by the subsystem
 * that will replace them, so that the whole program links. A stand-in writes every out-parameter
 * to its null value, pushes error 920016 ("<call> is not available in the embedded platform") and
 * returns 920016. A real definition in another file of the library overrides it at link time;
 * when a module is built, its stand-ins below are deleted (none may shadow a real definition:
 * scripts/check_stubs.sh checks it). */
#include <hdk/hdk.h>

#include "qv_internal.h"

#define QV_WEAK __attribute__((weak))

/* ==== BOM structure (structure/) ============================================================== */

/* ---- assy.h ---------------------------------------------------------------------------------- */

QV_WEAK int ASSY_set_variant_data(tag_t, tag_t, tag_t)
{
    return qv_not_available("ASSY_set_variant_data");
}

/* ---- tree.h ---------------------------------------------------------------------------------- */

QV_WEAK int TREE_window_ask_variant_rule(tag_t, tag_t *rule)
{
    if (rule) *rule = {};
    return qv_not_available("TREE_window_ask_variant_rule");
}

QV_WEAK int TREE_line_assign_child_line(tag_t, tag_t, const char *, tag_t *new_line)
{
    if (new_line) *new_line = {};
    return qv_not_available("TREE_line_assign_child_line");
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

QV_WEAK int TREE_new_option(tag_t, const char *, const char *, int, tag_t *option, tag_t *option_rev, tag_t *expression,
                            tag_t *block)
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

/* ==== Identifiers, classification and persistent objects (classification/) ==================== */

/* ---- xchg.h ---------------------------------------------------------------------------------- */

QV_WEAK int XCHG_find_transfer_mode2(const char *, const char *, int, tag_t *transfer_mode)
{
    if (transfer_mode) *transfer_mode = {};
    return qv_not_available("XCHG_find_transfer_mode2");
}
