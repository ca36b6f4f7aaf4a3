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
    return it_ask_tags(process, "WorkspaceObject", "release_status_list", "RLS_ask_release_statuses", count,
                       statuses);
}

int RSTATE_ask_release_status_type(tag_t status, char **type_name)
{
    *type_name = nullptr;
    QV_INJECT("RSTATE_ask_release_status_type");
    return it_ask_text(status, "ReleaseStatus", "name", "RSTATE_ask_release_status_type", type_name);
}
