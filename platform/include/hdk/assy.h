/* BOM views, BOM view revisions and occurrences. */
#ifndef HDK_ASSY_H
#define HDK_ASSY_H

#include <hdk/base.h>

/* Builds and reads product structure in layers. A BOM view is created for an item, a BOM view
   revision (bvr) is created from that view for an item revision, and occurrences are created
   inside the bvr. View, note and occurrence types are found by name and then handled as tags.
   Calls on an occurrence take its bvr as well, so callers must carry both tags together. */
int ASSY_find_view_type(const char *name, tag_t *view_type);
int ASSY_ask_default_view_type(tag_t *view_type);
int ASSY_ask_view_type_name(tag_t view_type, char **name);
int ASSY_find_note_type(const char *name, tag_t *note_type);
int ASSY_find_occurrence_type(const char *name, tag_t *occurrence_type);
int ASSY_ask_occurrence_type_name(tag_t occurrence_type, char **name);
int ASSY_ask_bom_view_of_bvr(tag_t bvr, tag_t *view);
int ASSY_ask_bom_view_type(tag_t view, tag_t *view_type);
int ASSY_ask_item_of_bom_view(tag_t view, tag_t *item);
/* The result is a counted array, so callers must not assume that a bvr belongs to a single
   revision. */
int ASSY_list_owning_revs_of_bvr(tag_t bvr, int *count, tag_t **revisions);
int ASSY_create_bom_view(tag_t view_type, const char *name, const char *description, tag_t item, tag_t *view);
int ASSY_create_bvr(tag_t view, const char *name, const char *description, logical precise, tag_t revision, tag_t *bvr);
int ASSY_ask_is_bvr_precise(tag_t bvr, logical *precise);
int ASSY_set_bvr_precise(tag_t bvr);
int ASSY_set_bvr_imprecise(tag_t bvr);
int ASSY_list_occurrences_of_bvr(tag_t bvr, int *count, tag_t **occurrences);
/* Here count is an input, the number of occurrences wanted, whereas in the list calls it is an
   output. */
int ASSY_create_occurrences(tag_t bvr, tag_t child, tag_t child_view, int count, tag_t **occurrences);
int ASSY_delete_occurrence(tag_t bvr, tag_t occurrence);
int ASSY_set_occurrence_qty(tag_t bvr, tag_t occurrence, double quantity);
/* ASSY_qty_as_required (1) is the flag value that base.h defines for this argument. */
int ASSY_set_occurrence_flag(tag_t bvr, tag_t occurrence, int flag);
/* Takes the type's name, not the tag that ASSY_find_occurrence_type yields. */
int ASSY_set_occurrence_type(tag_t bvr, tag_t occurrence, const char *type_name);
int ASSY_ask_seq_no(tag_t bvr, tag_t occurrence, char **seq_no);
int ASSY_bvr_ask_default_next_seq_no(tag_t bvr, tag_t child_line, char **seq_no);
int ASSY_set_seq_no(tag_t bvr, tag_t occurrence, const char *seq_no);
int ASSY_set_occurrence_note_text(tag_t bvr, tag_t occurrence, tag_t note_type, const char *text);
int ASSY_delete_occurrence_note(tag_t bvr, tag_t occurrence, tag_t note_type);
int ASSY_add_substitute(tag_t bvr, tag_t occurrence, tag_t substitute, tag_t substitute_view);
int ASSY_set_variant_data(tag_t bvr, tag_t occurrence, tag_t expression_block);
int ASSY_occ_eff_ask_effs(tag_t bvr, tag_t occurrence, int *count, tag_t **effectivities);
int ASSY_occ_eff_ask_id(tag_t bvr, tag_t occurrence, tag_t effectivity, char **id);
/* Takes neither id nor dates; the tag it yields goes on to ASSY_occ_eff_set_id and
   ASSY_occ_eff_set_dates. */
int ASSY_occ_eff_create(tag_t bvr, tag_t occurrence, tag_t *effectivity);
int ASSY_occ_eff_set_id(tag_t bvr, tag_t occurrence, tag_t effectivity, const char *id);
/* open_end is EFFECTIVITY_closed (0) or EFFECTIVITY_open_ended (1) and concerns only the last
   range in dates. */
int ASSY_occ_eff_set_dates(tag_t bvr, tag_t occurrence, tag_t effectivity, int count, const date_t *dates, int open_end,
                           logical append);
int ASSY_occ_eff_add_eff(tag_t bvr, tag_t occurrence, tag_t effectivity);

#endif
