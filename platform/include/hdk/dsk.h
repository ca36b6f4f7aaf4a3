/* Workspace objects, workspace search and status effectivity. */
#ifndef HDK_DSK_H
#define HDK_DSK_H

#include <hdk/base.h>

/* Covers workspace object texts, workspace search and the effectivities of a release status. A
   search clears a criteria struct, fills in the wanted fields and passes it to DSK_search.
   Effectivities are made from text or date values under a status, and later calls name them by
   status and effectivity tag together. */
#define DSK_name_size_c 128

/* Workspace search criteria: empty texts and NULLTAG mean "any". */
typedef struct DSK_search_criteria_s {
    /* Holds 128 bytes of text and the terminating null, so the caller must check the length before
       copying into it. */
    char name[DSK_name_size_c + 1];
    char type[DSK_name_size_c + 1];
    char class_name[DSK_name_size_c + 1];
    tag_t owner;
    tag_t group;
} DSK_search_criteria_t;

int DSK_ask_name2(tag_t object, char **name);
int DSK_ask_object_type2(tag_t object, char **type_name);
int DSK_ask_object_id_string(tag_t object, char **text);
int DSK_ask_id_string(tag_t object, char **text);
/* buffer holds at least 241 bytes. */
int DSK_ask_description(tag_t object, char *buffer);
int DSK_set_name(tag_t object, const char *name);
int DSK_set_description(tag_t object, const char *description);
int DSK_set_gov_classification2(tag_t object, const char *value);
int DSK_set_ip_classification2(tag_t object, const char *value);
int DSK_ask_licenses(tag_t object, int *count, tag_t **licenses);

/* A local struct starts with indeterminate bytes, so clear it before filling in single fields; a
   leftover owner tag would otherwise narrow the search. */
int DSK_clear_search_criteria(DSK_search_criteria_t *criteria);
/* The struct goes by value: three texts of 129 bytes, one byte of padding and two 4-byte tags make
   396 bytes. Changing DSK_name_size_c therefore means rebuilding both caller and toolkit. */
int DSK_search(DSK_search_criteria_t criteria, int *count, tag_t **objects);

int DSK_ask_effectivity_mode(logical *v7_mode);
int DSK_status_ask_effectivities(tag_t status, int *count, tag_t **effectivities);
int DSK_status_clear_effectivities(tag_t status);
int DSK_eff_ask_end_item(tag_t status, tag_t effectivity, tag_t *end_item);
/* Yields a DSK_eff_range code: 0 undefined, 1 unit, 2 date, 3 legacy. Check it before choosing a
   date or unit call. */
int DSK_eff_ask_range_type(tag_t status, tag_t effectivity, int *range_type);
int DSK_eff_ask_date_range(tag_t status, tag_t effectivity, char **range_text);
int DSK_eff_ask_dates(tag_t status, tag_t effectivity, int *count, date_t **dates, int *open_end);
int DSK_eff_create_with_date_text(tag_t status, tag_t end_item, const char *range_text, tag_t *effectivity);
int DSK_eff_create_with_unit_text(tag_t status, tag_t end_item, const char *range_text, tag_t *effectivity);
int DSK_effectivity_create_with_dates(tag_t status, tag_t end_item, int count, const date_t *dates, int open_end,
                                      tag_t *effectivity);
int DSK_eff_set_end_item(tag_t status, tag_t effectivity, tag_t end_item);
int DSK_eff_set_date_range(tag_t status, tag_t effectivity, const char *range_text, logical append);
int DSK_eff_set_unit_range(tag_t status, tag_t effectivity, const char *range_text, logical append);
int DSK_eff_set_dates(tag_t status, tag_t effectivity, int count, const date_t *dates, int open_end, logical append);
int DSK_eff_set_units(tag_t status, tag_t effectivity, int count, const int *units, int open_end, logical append);

#endif
