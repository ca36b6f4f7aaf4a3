/* Business-object types and create inputs. */
#ifndef HDK_QVTYPE_H
#define HDK_QVTYPE_H

#include <hdk/base.h>

int QVTYPE_find_type(const char *type_name, const char *class_name, tag_t *type);
int QVTYPE_ask_name2(tag_t type, char **name);
int QVTYPE_construct_create_input(tag_t type, tag_t *create_input);
int QVTYPE_set_create_display_value(tag_t create_input, const char *property, int count, const char *const *values);
int QVTYPE_create_object(tag_t create_input, tag_t *object);
/* The object that a create input's compound creation made: the top input's object or a sub-object
 * named through a reference property. 0 + NULLTAG while the input is not created yet. A session
 * remembers the inputs of its recent creations (at least the last 4096 create inputs); an older or
 * unknown handle fails with HDK_invalid_tag. An extension of the embedded toolkit. */
int QVTYPE_ask_created_object(tag_t create_input, tag_t *object);

#endif
