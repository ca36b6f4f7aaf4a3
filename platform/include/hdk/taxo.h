/* Classification classes and objects. */
#ifndef HDK_TAXO_H
#define HDK_TAXO_H

#include <hdk/base.h>

/* Classifies objects. TAXO_find_class gives the class for which a classification object is
   created; that object takes the values, and TAXO_classify_wsobject ties it to the classified
   object. */
int TAXO_find_class(const char *class_id, tag_t *taxo_class);
int TAXO_ask_id_name(tag_t taxo_class, char **class_id, char **name);
int TAXO_is_wsobject_classified(tag_t object, logical *classified);
int TAXO_create_classification_object(tag_t object, const char *txo_id, tag_t taxo_class, tag_t *txo);
/* attr_ids and values run in parallel: values[i] belongs to attr_ids[i]. */
int TAXO_set_values_for_classification_obj(tag_t txo, int count, const char *const *attr_ids,
                                           const char *const *values);
int TAXO_classify_wsobject(tag_t object, tag_t txo);
int TAXO_delete_reference_to_txo(tag_t txo);
int TAXO_delete_classification_object(tag_t txo);
int TAXO_remove_classification(tag_t object);
int TAXO_ask_classified_wsobject(tag_t txo, tag_t *object);

#endif
