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
    if (new_line) *new_line = {};
    return qv_not_available("TREE_line_assign_child_line");
}

/* ==== Manufacturing and collaboration contexts (manufacturing/) =============================== */

/* ---- pln.h ----------------------------------------------------------------------------------- */

QV_WEAK int PLN_create_process(const char *, const char *, const char *, const char *, const char *, tag_t *item)
{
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
    if (activity) *activity = {};
    return qv_not_available("PLN_create_activity");
}

QV_WEAK int PLN_activity_list_activity_children(tag_t, int *count, tag_t **activities)
{
    if (count) *count = {};
    if (activities) *activities = {};
    return qv_not_available("PLN_activity_list_activity_children");
}

QV_WEAK int PLN_activity_list_all_children(tag_t, int *count, tag_t **objects)
{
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
    return qv_not_available("PLN_activity_add_predecessor");
}

QV_WEAK int PLN_activity_remove_predecessor(tag_t, tag_t)
{
    return qv_not_available("PLN_activity_remove_predecessor");
}

QV_WEAK int PLN_create_bop_window(tag_t *window)
{
    if (window) *window = {};
    return qv_not_available("PLN_create_bop_window");
}

QV_WEAK int PLN_close_bop_window(tag_t)
{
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

/* ==== Identifiers, classification and persistent objects (classification/) ==================== */

/* ---- xchg.h ---------------------------------------------------------------------------------- */

QV_WEAK int XCHG_find_transfer_mode2(const char *, const char *, int, tag_t *transfer_mode)
{
    if (transfer_mode) *transfer_mode = {};
    return qv_not_available("XCHG_find_transfer_mode2");
}
