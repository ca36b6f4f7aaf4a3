/* Datasets, dataset types, tools and named references. */
#ifndef HDK_PKG_H
#define HDK_PKG_H

#include <hdk/base.h>

/* Creates datasets, attaches named references to them and walks their versions. A type name gives
   a type tag, the type its default tool and the tool its output formats;
   PKG_create_dataset_with_id then makes the dataset that the later calls read or change. An anchor
   is reached from a dataset and answers questions about revision positions. */
int PKG_find_datasettype2(const char *type_name, tag_t *dataset_type);
int PKG_find_tool2(const char *tool_name, tag_t *tool);
int PKG_ask_datasettype_def_tool(tag_t dataset_type, tag_t *tool);
/* formats is one block: the array and its strings. */
int PKG_ask_tool_output_formats(tag_t tool, int *count, char ***formats);
/* templates and formats are one block each. */
int PKG_ask_datasettype_file_refs(tag_t dataset_type, const char *reference_name, int *count, char ***templates,
                                  char ***formats);
/* Four strings follow each other here, so the compiler cannot notice when name, description, id
   and revision are passed in the wrong order. */
int PKG_create_dataset_with_id(tag_t dataset_type, const char *name, const char *description, const char *dataset_id,
                               const char *dataset_rev, tag_t *dataset);
int PKG_set_dataset_tool(tag_t dataset, tag_t tool);
int PKG_set_dataset_format2(tag_t dataset, const char *format);
int PKG_ask_dataset_id_rev(tag_t dataset, char **dataset_id, char **dataset_rev);
int PKG_set_dataset_id_rev(tag_t dataset, const char *dataset_id, const char *dataset_rev);
int PKG_add_dataset_named_ref2(tag_t dataset, const char *reference_name, int reference_type, tag_t object);
int PKG_ask_dataset_ref_count(tag_t dataset, int *count);
/* reference_name holds at least 33 bytes. */
int PKG_find_dataset_named_ref(tag_t dataset, int index, char *reference_name, int *reference_type, tag_t *object);
/* Asks by reference name. To walk the references without knowing their names, take the count from
   PKG_ask_dataset_ref_count and use the call by index above. */
int PKG_ask_dataset_named_ref(tag_t dataset, const char *reference_name, int *reference_type, tag_t *object);
int PKG_remove_dataset_named_ref_by_tag(tag_t dataset, const char *reference_name, tag_t object);
int PKG_save_myself(tag_t dataset);
int PKG_ask_dataset_anchor(tag_t dataset, tag_t *anchor);
int PKG_ask_anchor_rev_index(tag_t anchor, tag_t dataset, int *index);
int PKG_ask_anchor_highest_revision(tag_t anchor, int *highest);
int PKG_ask_dataset_num_revs(tag_t dataset, int *count);
/* index picks one version; PKG_ask_dataset_num_revs tells how many there are. */
int PKG_ask_dataset_at(tag_t dataset, int index, tag_t *version);
int PKG_purge_dataset_revs(tag_t dataset);

#endif
