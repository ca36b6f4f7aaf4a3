/* Weak stand-ins for the toolkit calls whose module is not built yet, grouped by the subsystem
 * that will replace them, so that the whole program links. A stand-in writes every out-parameter
 * to its null value, pushes error 920016 ("<call> is not available in the embedded platform") and
 * returns 920016. A real definition in another file of the library overrides it at link time;
 * when a module is built, its stand-ins below are deleted (none may shadow a real definition:
 * scripts/check_stubs.sh checks it). */
#include <hdk/hdk.h>

#include "qv_internal.h"

#define QV_WEAK __attribute__((weak))

/* ==== BOM structure (structure/) ============================================================== */

/* ---- tree.h ---------------------------------------------------------------------------------- */

QV_WEAK int TREE_line_assign_child_line(tag_t, tag_t, const char *, tag_t *new_line)
{
    // Every out-pointer in this file is tested before it is written, so a caller may pass null for
    // a result it does not want. The empty braces value-initialise whatever type is behind the
    // pointer, so the same form serves for tags, counts and arrays.
    if (new_line) *new_line = {};
    return qv_not_available("TREE_line_assign_child_line");
}

/* ==== Manufacturing and collaboration contexts (manufacturing/) =============================== */

/* ---- pln.h ----------------------------------------------------------------------------------- */

QV_WEAK int PLN_create_process(const char *, const char *, const char *, const char *, const char *, tag_t *item)
{
    // The five texts are left unnamed because they are not read: even a null or empty name gives
    // the same error as a good one, so argument mistakes only show up once the real module is
    // linked.
    if (item) *item = {};
    return qv_not_available("PLN_create_process");
}

QV_WEAK int PLN_create_operation(const char *, const char *, const char *, const char *, const char *, tag_t *item)
{
    if (item) *item = {};
    return qv_not_available("PLN_create_operation");
}

QV_WEAK int PLN_create_workarea(const char *, const char *, const char *, const char *, const char *, tag_t *item)
{
    if (item) *item = {};
    return qv_not_available("PLN_create_workarea");
}

QV_WEAK int PLN_create_processrevision(const char *, const char *, tag_t *revision)
{
    if (revision) *revision = {};
    return qv_not_available("PLN_create_processrevision");
}

QV_WEAK int PLN_create_operationrevision(const char *, const char *, tag_t *revision)
{
    if (revision) *revision = {};
    return qv_not_available("PLN_create_operationrevision");
}

QV_WEAK int PLN_create_workarearevision(const char *, const char *, tag_t *revision)
{
    if (revision) *revision = {};
    return qv_not_available("PLN_create_workarearevision");
}

QV_WEAK int PLN_create_activity(const char *, const char *, const char *, double, tag_t *activity)
{
    // Clearing the tag matters to callers that look at the result instead of the return code: they
    // find the null tag and not whatever their variable held before.
    if (activity) *activity = {};
    return qv_not_available("PLN_create_activity");
}

QV_WEAK int PLN_activity_list_activity_children(tag_t, int *count, tag_t **activities)
{
    // Count and array are cleared together. A caller that ignores the return code and loops up to
    // the count does zero rounds and never touches the null array.
    if (count) *count = {};
    if (activities) *activities = {};
    return qv_not_available("PLN_activity_list_activity_children");
}

QV_WEAK int PLN_activity_list_all_children(tag_t, int *count, tag_t **objects)
{
    // Each pointer has its own test, so a caller that asks for the count alone still gets it set
    // to 0.
    if (count) *count = {};
    if (objects) *objects = {};
    return qv_not_available("PLN_activity_list_all_children");
}

QV_WEAK int PLN_activity_list_predecessors(tag_t, int *count, tag_t **predecessors)
{
    if (count) *count = {};
    if (predecessors) *predecessors = {};
    return qv_not_available("PLN_activity_list_predecessors");
}

QV_WEAK int PLN_activity_add_predecessor(tag_t, tag_t)
{
    // With no out-parameter, the return code and the pushed error are the only signs that no
    // predecessor was recorded.
    return qv_not_available("PLN_activity_add_predecessor");
}

QV_WEAK int PLN_activity_remove_predecessor(tag_t, tag_t)
{
    return qv_not_available("PLN_activity_remove_predecessor");
}

QV_WEAK int PLN_create_bop_window(tag_t *window)
{
    // No window is made, so there is nothing for the caller to close after this error.
    if (window) *window = {};
    return qv_not_available("PLN_create_bop_window");
}

QV_WEAK int PLN_close_bop_window(tag_t)
{
    // The tag is not looked at. A caller that closes unconditionally after a failed
    // PLN_create_bop_window gets a second error, this one naming the close call.
    return qv_not_available("PLN_close_bop_window");
}

QV_WEAK int PLN_get_meapprpathnode_from_bomline(tag_t, tag_t *node)
{
    if (node) *node = {};
    return qv_not_available("PLN_get_meapprpathnode_from_bomline");
}

/* ---- prc.h ----------------------------------------------------------------------------------- */

QV_WEAK int PRC_line_link_to_appearance(tag_t, tag_t, logical)
{
    return qv_not_available("PRC_line_link_to_appearance");
}

/* ---- sharectx.h ------------------------------------------------------------------------------ */

QV_WEAK int SHARECTX_create_ccobject(const char *, const char *, const char *, tag_t *cc)
{
    if (cc) *cc = {};
    return qv_not_available("SHARECTX_create_ccobject");
}

QV_WEAK int SHARECTX_ccobj_ask_config_context(tag_t, tag_t *config_context)
{
    // The getters fail in the same way as the setters. A null context from here comes with an
    // error code and so does not mean that the object has no context.
    if (config_context) *config_context = {};
    return qv_not_available("SHARECTX_ccobj_ask_config_context");
}

QV_WEAK int SHARECTX_ccobj_set_config_context(tag_t, tag_t)
{
    return qv_not_available("SHARECTX_ccobj_set_config_context");
}

QV_WEAK int SHARECTX_ask_structure_contexts(tag_t, int *count, tag_t **structure_contexts)
{
    // As with the activity lists, 0 and a null array go with an error code; an empty list and an
    // unavailable call differ only in the return value.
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
    // Nothing is remembered between calls: a rule passed here is dropped, and the matching ask
    // function still answers with the null tag.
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
    // The last int comes after the out-parameters but is passed by value, so there is nothing to
    // clear for it.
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
    // The trailing 2 belongs to the call's name and has to appear in the symbol and in the error
    // text alike.
    if (transfer_mode) *transfer_mode = {};
    return qv_not_available("XCHG_find_transfer_mode2");
}
