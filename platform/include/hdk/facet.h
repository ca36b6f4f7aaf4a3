/* Property handles and descriptors. */
#ifndef HDK_FACET_H
#define HDK_FACET_H

#include <hdk/base.h>

/* Works on a property through its own handle, found by name or by listing an object; the handle
   leads to its name, display text and descriptor, and the descriptor to the value type. */
int FACET_ask_property_by_name(tag_t object, const char *name, tag_t *property);
int FACET_UIF_ask_value(tag_t property, char **display);
int FACET_ask_descriptor(tag_t property, tag_t *descriptor);
int FACET_list_properties(tag_t object, int *count, tag_t **properties);
int FACET_ask_name(tag_t property, char **name);
int FACETDESC_ask_value_type(tag_t descriptor, int *type);

#endif
