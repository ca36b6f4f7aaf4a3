/* Units of work (UNIT_): whole data lines committed together. See hdk/unit.h. */
#include <hdk/unit.h>

#include "qv_internal.h"
#include "qv_items.h"
#include "qv_store.h"

/* A failed line end, commit, group end or end (an injected failure too) tells the program that the
 * lines open are not committed: from then on the store rolls them back instead of committing them
 * at the unit's end, logout or exit. */
static int unit_result(int rc)
{
    if (rc != 0) st_unit_failed();
    return rc;
}

int UNIT_begin(void)
{
    QV_INJECT("UNIT_begin");
    if (!st_session_active()) return qv_push_error(920001, "Not logged in");
    st_unit_begin();
    return 0;
}

int UNIT_line_begin(void)
{
    QV_INJECT("UNIT_line_begin");
    return st_unit_line_begin();
}

int UNIT_line_end(void)
{
    int rc = qv_inject("UNIT_line_end");
    if (rc == 0) {
        rc = st_unit_line_end();
        if (rc == 0) stg_line_end();
    }
    return unit_result(rc);
}

int UNIT_line_rollback(void)
{
    QV_INJECT("UNIT_line_rollback");
    int rc = st_unit_line_rollback();
    if (rc == 0) stg_line_rollback();
    return rc;
}

int UNIT_ask_commit_due(logical *due)
{
    *due = st_unit_commit_due() ? true : false;
    return 0;
}

int UNIT_group_begin(void)
{
    QV_INJECT("UNIT_group_begin");
    return st_unit_group_begin();
}

int UNIT_group_end(void)
{
    int rc = qv_inject("UNIT_group_end");
    if (rc == 0) rc = st_unit_group_end();
    return unit_result(rc);
}

int UNIT_commit(void)
{
    int rc = qv_inject("UNIT_commit");
    if (rc == 0) rc = st_unit_commit();
    return unit_result(rc);
}

int UNIT_end(void)
{
    int rc = qv_inject("UNIT_end");
    if (rc == 0) rc = st_unit_end();
    return unit_result(rc);
}

int UNIT_ask_pending(logical *pending)
{
    *pending = st_unit_pending() ? true : false;
    return 0;
}

int UNIT_rollback(void)
{
    QV_INJECT("UNIT_rollback");
    return st_unit_rollback();
}
