/* Preferences. */
#ifndef HDK_CONF_H
#define HDK_CONF_H

#include <hdk/base.h>

/* Reads one indexed text value of a named preference, or sets a counted list of them. */
int CONF_ask_char_value(const char *name, int index, char **value);
int CONF_set_char_values(const char *name, int count, const char *const *values);

#endif
