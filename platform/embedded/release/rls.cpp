/* RLS_, RSTATE_: the release statuses of a workflow process and the type of a status. A status is
 * a ReleaseStatus object; its type name is its name. */
#include <string>
#include <vector>

#include <hdk/rls.h>

#include "qv_internal.h"
#include "qv_items.h"

int RLS_ask_release_statuses(tag_t process, int *count, tag_t **statuses)
{
    *count = 0;
    *statuses = nullptr;
    QV_INJECT("RLS_ask_release_statuses");
    int rc = it_check(process, "WorkspaceObject", "RLS_ask_release_statuses");
    std::vector<tag_t> v;
    if (rc == 0) rc = it_get_tags(process, "release_status_list", v);
    if (rc == 0) {
        *statuses = it_heap_tags(v);
        *count = (int)v.size();
    }
    return rc;
}

int RSTATE_ask_release_status_type(tag_t status, char **type_name)
{
    *type_name = nullptr;
    QV_INJECT("RSTATE_ask_release_status_type");
    int rc = it_check(status, "ReleaseStatus", "RSTATE_ask_release_status_type");
    std::string name;
    if (rc == 0) rc = it_get_str(status, "name", name);
    if (rc == 0) *type_name = it_heap_str(name);
    return rc;
}
