/* Collaboration, structure and configuration contexts. */
#ifndef HDK_SHARECTX_H
#define HDK_SHARECTX_H

#include <hdk/base.h>

/* Builds collaboration contexts from structure and configuration contexts. Each kind is created
   separately from a type name and linked afterwards: a structure context is added to a cc object,
   and contents are added to the structure context. Either of the two can be given a configuration
   context, which carries the revision rule and the variant rule. */
int SHARECTX_create_ccobject(const char *type_name, const char *name, const char *description, tag_t *cc);
int SHARECTX_ccobj_ask_config_context(tag_t cc, tag_t *config_context);
int SHARECTX_ccobj_set_config_context(tag_t cc, tag_t config_context);
int SHARECTX_ask_structure_contexts(tag_t cc, int *count, tag_t **structure_contexts);
int SHARECTX_create_structure_context(const char *type_name, const char *name, const char *description, tag_t *sc);
int SHARECTX_add_structure_context(tag_t cc, tag_t sc);
int SHARECTX_create_configuration_context(const char *type_name, const char *name, const char *name2,
                                          tag_t *config_context);
int SHARECTX_configuration_ask_revisionrule(tag_t config_context, tag_t *rule);
int SHARECTX_configuration_set_revisionrule(tag_t config_context, tag_t rule);
int SHARECTX_configuration_ask_variantrule(tag_t config_context, tag_t *rule);
int SHARECTX_configuration_set_variantrule(tag_t config_context, tag_t rule);
int SHARECTX_context_ask_config_context(tag_t sc, tag_t *config_context);
int SHARECTX_context_set_config_context(tag_t sc, tag_t config_context);
/* The input relation_subtype stands last, behind the two outputs. */
int SHARECTX_context_ask_contents(tag_t sc, int *count, tag_t **contents, int relation_subtype);
int SHARECTX_context_add_content(tag_t sc, tag_t object, int relation_subtype);

#endif
