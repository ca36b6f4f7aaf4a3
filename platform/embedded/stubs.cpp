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

/* ---- xchg.h ---------------------------------------------------------------------------------- */

QV_WEAK int XCHG_find_transfer_mode2(const char *, const char *, int, tag_t *transfer_mode)
{
    if (transfer_mode) *transfer_mode = {};
    return qv_not_available("XCHG_find_transfer_mode2");
}
