/* Weak stand-ins for the toolkit calls whose module is not built yet, grouped by the subsystem
 * that will replace them, so that the whole program links. A stand-in writes every out-parameter
 * to its null value, pushes error 920016 ("<call> is not available in the embedded platform") and
 * returns 920016. A real definition in another file of the library overrides it at link time;
 * when a module is built, its stand-ins below are deleted (none may shadow a real definition:
 * scripts/check_stubs.sh checks it). */
#include <hdk/hdk.h>

#include "qv_internal.h"

#define QV_WEAK __attribute__((weak))

/* ==== Manufacturing and collaboration contexts (manufacturing/) =============================== */

/* ---- sharectx.h ------------------------------------------------------------------------------ */

QV_WEAK int SHARECTX_create_ccobject(const char *, const char *, const char *, tag_t *cc)
{
    if (cc) *cc = {};
    return qv_not_available("SHARECTX_create_ccobject");
}

QV_WEAK int SHARECTX_ccobj_ask_config_context(tag_t, tag_t *config_context)
{
    if (config_context) *config_context = {};
    return qv_not_available("SHARECTX_ccobj_ask_config_context");
}

QV_WEAK int SHARECTX_ccobj_set_config_context(tag_t, tag_t)
{
    return qv_not_available("SHARECTX_ccobj_set_config_context");
}

QV_WEAK int SHARECTX_ask_structure_contexts(tag_t, int *count, tag_t **structure_contexts)
{
    if (count) *count = {};
    if (structure_contexts) *structure_contexts = {};
    return qv_not_available("SHARECTX_ask_structure_contexts");
}

QV_WEAK int SHARECTX_create_structure_context(const char *, const char *, const char *, tag_t *sc)
{
    if (sc) *sc = {};
    return qv_not_available("SHARECTX_create_structure_context");
}

QV_WEAK int SHARECTX_add_structure_context(tag_t, tag_t)
{
    return qv_not_available("SHARECTX_add_structure_context");
}

QV_WEAK int SHARECTX_create_configuration_context(const char *, const char *, const char *, tag_t *config_context)
{
    if (config_context) *config_context = {};
    return qv_not_available("SHARECTX_create_configuration_context");
}

QV_WEAK int SHARECTX_configuration_ask_revisionrule(tag_t, tag_t *rule)
{
    if (rule) *rule = {};
    return qv_not_available("SHARECTX_configuration_ask_revisionrule");
}

QV_WEAK int SHARECTX_configuration_set_revisionrule(tag_t, tag_t)
{
    return qv_not_available("SHARECTX_configuration_set_revisionrule");
}

QV_WEAK int SHARECTX_configuration_ask_variantrule(tag_t, tag_t *rule)
{
    if (rule) *rule = {};
    return qv_not_available("SHARECTX_configuration_ask_variantrule");
}

QV_WEAK int SHARECTX_configuration_set_variantrule(tag_t, tag_t)
{
    return qv_not_available("SHARECTX_configuration_set_variantrule");
}

QV_WEAK int SHARECTX_context_ask_config_context(tag_t, tag_t *config_context)
{
    if (config_context) *config_context = {};
    return qv_not_available("SHARECTX_context_ask_config_context");
}

QV_WEAK int SHARECTX_context_set_config_context(tag_t, tag_t)
{
    return qv_not_available("SHARECTX_context_set_config_context");
}

QV_WEAK int SHARECTX_context_ask_contents(tag_t, int *count, tag_t **contents, int)
{
    if (count) *count = {};
    if (contents) *contents = {};
    return qv_not_available("SHARECTX_context_ask_contents");
}

QV_WEAK int SHARECTX_context_add_content(tag_t, tag_t, int)
{
    return qv_not_available("SHARECTX_context_add_content");
}

/* ==== Identifiers, classification and persistent objects (classification/) ==================== */

/* ---- xchg.h ---------------------------------------------------------------------------------- */

QV_WEAK int XCHG_find_transfer_mode2(const char *, const char *, int, tag_t *transfer_mode)
{
    if (transfer_mode) *transfer_mode = {};
    return qv_not_available("XCHG_find_transfer_mode2");
}
