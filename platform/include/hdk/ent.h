/* Application objects: lock, save, load, properties, display values, table rows. */
#ifndef HDK_ENT_H
#define HDK_ENT_H

#include <hdk/base.h>

/* Gives generic access to any application object by tag: locking, loading, saving, deleting, and
   reading or writing properties by name. Typed calls come in single and counted-array forms, and
   ENT_ask_value_type tells which type applies. The UIF calls work on display text instead, and
   table properties are handled as rows that have tags of their own. */
int ENT_refresh(tag_t object, logical lock);
int ENT_lock(tag_t object);
int ENT_save(tag_t object);
int ENT_save_with_extensions(tag_t object);
int ENT_load(tag_t object);
int ENT_unload(tag_t object);
int ENT_delete(tag_t object);

int ENT_ask_name(tag_t object, char **name);
int ENT_ask_owner(tag_t object, tag_t *user);
int ENT_ask_group(tag_t object, tag_t *group);
/* User and group are set together, so to change just one, read the other first with ENT_ask_owner
   or ENT_ask_group. */
int ENT_set_ownership(tag_t object, tag_t user, tag_t group);

/* type receives an ENT code, which is the persistent code minus 2000: RUX_string_type 2008
   corresponds to ENT_string_type 8. */
int ENT_ask_value_type(tag_t object, const char *property, int *type, char **type_name);
int ENT_ask_max_num_elements(tag_t object, const char *property, int *max_elements);
int ENT_ask_max_string_length(tag_t object, const char *property, int *max_length);
int ENT_ask_descriptor(tag_t object, const char *property, tag_t *descriptor);
int ENT_ask_lov(tag_t object, const char *property, tag_t *lov);

/* Months count from 0, so December arrives as 11, and a null date has every field 0; test for that
   before formatting. */
int ENT_ask_value_date(tag_t object, const char *property, date_t *value);
int ENT_ask_value_double(tag_t object, const char *property, double *value);
int ENT_ask_value_int(tag_t object, const char *property, int *value);
int ENT_ask_value_logical(tag_t object, const char *property, logical *value);
int ENT_ask_value_string(tag_t object, const char *property, char **value);
int ENT_ask_value_tag(tag_t object, const char *property, tag_t *value);
int ENT_ask_value_dates(tag_t object, const char *property, int *count, date_t **values);
int ENT_ask_value_doubles(tag_t object, const char *property, int *count, double **values);
int ENT_ask_value_ints(tag_t object, const char *property, int *count, int **values);
/* Elements are one byte wide, so 10 values occupy 10 bytes and must not be walked as an int array. */
int ENT_ask_value_logicals(tag_t object, const char *property, int *count, logical **values);
/* The caller passes the address of a char ** and then reads count texts through it. */
int ENT_ask_value_strings(tag_t object, const char *property, int *count, char ***values);
int ENT_ask_value_tags(tag_t object, const char *property, int *count, tag_t **values);

int ENT_set_value_string(tag_t object, const char *property, const char *value);
int ENT_set_value_strings(tag_t object, const char *property, int count, const char *const *values);
int ENT_set_value_tag(tag_t object, const char *property, tag_t value);
int ENT_set_value_tags(tag_t object, const char *property, int count, const tag_t *values);
int ENT_set_value_logical(tag_t object, const char *property, logical value);
int ENT_set_value_double(tag_t object, const char *property, double value);
/* The date goes by value, unlike in ENT_set_value_dates, which takes a pointer to count dates. */
int ENT_set_value_date(tag_t object, const char *property, date_t value);
int ENT_set_value_int(tag_t object, const char *property, int value);
int ENT_set_value_dates(tag_t object, const char *property, int count, const date_t *values);
int ENT_set_value_doubles(tag_t object, const char *property, int count, const double *values);
int ENT_set_value_ints(tag_t object, const char *property, int count, const int *values);
int ENT_set_value_logicals(tag_t object, const char *property, int count, const logical *values);

int ENT_UIF_ask_value(tag_t object, const char *property, char **display);
int ENT_UIF_set_value(tag_t object, const char *property, const char *display);
/* status is a single character, not a text; the plural form takes one such character per value in
   a string. */
int ENT_UIF_set_localized_value_string(tag_t object, const char *property, const char *language, const char *value,
                                       char status, logical master);
/* statuses: one status character per value. */
int ENT_UIF_set_localized_value_strings(tag_t object, const char *property, const char *language, int count,
                                        const char *const *values, const char *statuses, logical master);
int ENT_tag_to_string(tag_t object, char **text);

int ENT_ask_table_rows(tag_t object, const char *property, int *count, tag_t **rows);
/* Rows are chosen by position rather than by tag, so start must match the current row order. */
int ENT_delete_table_rows(tag_t object, const char *property, int start, int count);
/* Hands back the tags of the new rows, so they can be filled in without asking for the whole table
   again. */
int ENT_append_table_rows(tag_t object, const char *property, int count, int *last_index, tag_t **new_rows);

#endif
