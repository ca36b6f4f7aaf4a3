/* BOM windows and lines, modular and legacy variants. */
#ifndef HDK_TREE_H
#define HDK_TREE_H

#include <hdk/base.h>

/* ---- Windows ---- */
int TREE_create_window(tag_t *window);
int TREE_set_window_pack_all(tag_t window, logical pack);
int TREE_window_hide_substitutes(tag_t window);
int TREE_set_window_config_rule(tag_t window, tag_t rule);
int TREE_ask_window_config_rule(tag_t window, tag_t *rule);
int TREE_set_window_top_line(tag_t window, tag_t item, tag_t revision, tag_t view, tag_t *top_line);
int TREE_save_window(tag_t window);
int TREE_close_window(tag_t window);
int TREE_refresh_window(tag_t window);
int TREE_update_pse(tag_t bvr_or_window);
int TREE_window_ask_variant_rule(tag_t window, tag_t *rule);

/* ---- Lines and line attributes ---- */
int TREE_line_ask_child_lines(tag_t line, int *count, tag_t **children);
int TREE_line_look_up_attribute(const char *name, int *attribute);
int TREE_line_ask_attribute_mode(int attribute, int *mode);
int TREE_line_ask_attribute_logical(tag_t line, int attribute, logical *value);
int TREE_line_ask_attribute_int(tag_t line, int attribute, int *value);
int TREE_line_ask_attribute_tag(tag_t line, int attribute, tag_t *value);
int TREE_line_ask_attribute_double(tag_t line, int attribute, double *value);
int TREE_line_ask_attribute_string(tag_t line, int attribute, char **value);
int TREE_line_set_attribute_string(tag_t line, int attribute, const char *value);
int TREE_line_set_attribute_tag(tag_t line, int attribute, tag_t value);
int TREE_line_add(tag_t parent, tag_t item, tag_t revision, tag_t view, tag_t *line);
int TREE_line_cut(tag_t line);
int TREE_line_replace(tag_t line, tag_t item, tag_t revision, tag_t view);
int TREE_line_list_substitutes(tag_t line, int *count, tag_t **substitutes);
int TREE_line_list_predecessors(tag_t line, int *count, tag_t **predecessors);
int TREE_line_add_predecessor(tag_t successor, tag_t predecessor);
int TREE_line_assign_child_line(tag_t process_line, tag_t target_line, const char *occ_type, tag_t *new_line);
int TREE_publish_data(tag_t source, int count, const tag_t *targets, int flags, const char *link_name,
                      const char *link_type, tag_t *link);

/* ---- Modular options ----
 * A module is an item, named by its item id. An option definition reads
 *     vis 'name' type "description"[ = v1,v2,...][ default v]
 * vis "public" or "private", type "string", "integer", "real" or "logical" (any case), values bare
 * or in double quotes separated by ",", the default among the values when values are given; it is
 * stored and given back verbatim. A bad text gives 920010.
 * A modular condition names options of the module of the line's parent:
 *     clause := <option> = <value> | <option> != <value> | ( condition )
 *     condition := clause { and|or clause }
 * "and" and "or" in any case; a value must be one of the option's values when it lists some. Any
 * other text, or an undefined option, gives 920010; an empty text clears the condition. */
int TREE_module_ask_option_handle(tag_t window, const char *module_id, const char *option_name, int *handle);
int TREE_module_list_options(tag_t window, const char *module_id, int *count, int **handles);
int TREE_module_ask_option_text(tag_t window, int handle, char **text);
int TREE_line_define_option(tag_t top_line, const char *definition);
int TREE_line_delete_option(tag_t top_line, int handle);
int TREE_line_set_mvl_condition(tag_t line, const char *condition);

/* ---- Legacy options and values ---- */
int TREE_window_find_option(tag_t window, tag_t item, const char *name, tag_t *option, tag_t *option_rev);
int TREE_new_option(tag_t revision, const char *name, const char *description, int mode, tag_t *option,
                    tag_t *option_rev, tag_t *expression, tag_t *block);
int TREE_window_ask_options(tag_t window, int *count, tag_t **options, tag_t **option_revs);
int TREE_ask_option_data(tag_t option, tag_t *item, char **name, char **description);
int TREE_window_unset_option_value(tag_t window, tag_t option);
int TREE_add_option_rev_value(tag_t option_rev, const char *value, int *index);
int TREE_list_option_rev_values(tag_t option_rev, int *count, int **indexes);
int TREE_ask_option_rev_value(tag_t option_rev, int index, char **value);
int TREE_ask_index_of_opt_rev_value(tag_t option_rev, const char *value, int *index);
int TREE_remove_option_rev_value(tag_t option_rev, int index);

/* ---- Variant expressions and blocks ---- */
int TREE_new_variant_e_block(tag_t *block);
int TREE_ask_variant_e_block(tag_t block, int *count, tag_t **expressions);
int TREE_variant_e_block_add(tag_t block, tag_t expression);
int TREE_variant_e_block_remove(tag_t block, tag_t expression);
int TREE_set_variant_e_block(tag_t block, int count, const tag_t *expressions);
int TREE_variant_expr_default(tag_t option, int value_index, tag_t *expression);
int TREE_variant_expr_set_if(tag_t condition, tag_t option, int value_index, tag_t *expression, tag_t *assignment);
int TREE_variant_expr_error_if(tag_t condition, const char *message, tag_t *expression);
int TREE_variant_expr_load_if(tag_t condition, tag_t *expression);
int TREE_variant_expression_as_text(tag_t expression, char **text);

/* ---- Clause lists ---- */
int TREE_variant_new_clause_list(tag_t window, tag_t *list);
int TREE_variant_clause_append(tag_t list, int join, tag_t option, int op, const char *value);
int TREE_variant_clause_toggle_brackets(tag_t list, int count, const int *clause_ids);
int TREE_variant_join_clause_list(tag_t list, tag_t *condition);
int TREE_variant_delete_clause_list(tag_t list);
int TREE_variant_clause_list_size(tag_t list, int *size);
int TREE_variant_clause_text(tag_t list, int position, char **text);

/* ---- Variant rules ---- */
int TREE_variant_rule_set_option_value(tag_t rule, tag_t option, int value_index);

#endif
