/* CHK_: check-out reservations. A reservation is a persistent OrdaReservation object naming the
 * reserved object, the user and group who hold it, a change id, a reason and the date. At most
 * one reservation exists per object; it belongs to the user who made it: check-in and cancel by
 * anybody else are refused unless the bypass is on, and so is a modify lock another user asks
 * for on the reserved object (the store asks the guard registered below). */
#include <string>
#include <vector>

#include <hdk/chk.h>
#include <hdk/heap.h>

#include "qv_internal.h"
#include "qv_items.h"

namespace
{

/* The reservation of obj, NULLTAG when it is not checked out. */
tag_t reservation_of(tag_t obj)
{
    std::vector<tag_t> found;
    it_find_ref("OrdaReservation", "reserved_object", obj, found);
    for (tag_t r : found)
        if (st_tag_valid(r)) return r;
    return NULLTAG;
}

int check_reservation(tag_t reservation, const char *call)
{
    return it_check(reservation, "OrdaReservation", call);
}

/* 0 when this session may end the reservation: its own, or any under the bypass. */
int may_end(tag_t reservation)
{
    if (st_bypass()) return 0;
    tag_t user = NULLTAG;
    it_get_tag(reservation, "user", &user);
    if (user != st_session_user())
        return qv_push_error(HDK_checked_out_by_other, "The object is checked out by another user");
    return 0;
}

/* The object of a check-in or cancel and its reservation; 920007 when it is not checked out. */
int reserved(tag_t obj, const char *call, tag_t *reservation)
{
    *reservation = NULLTAG;
    int rc = it_check(obj, nullptr, call);
    if (rc != 0) return rc;
    *reservation = reservation_of(obj);
    if (*reservation == NULLTAG)
        return qv_push_error(HDK_checked_out_by_other, "%s: the object is not checked out", call);
    return may_end(*reservation);
}

int delete_reservation(tag_t reservation)
{
    /* the reservation is the site's record of the check-out, not the user's object */
    return st_delete(1, &reservation, false);
}

/* A full copy of a revision's stored state, kept as an older sequence of it. */
int keep_older_sequence(tag_t rev, int sequence)
{
    int cls = 0;
    tag_t old = NULLTAG;
    int rc = st_class_of(rev, &cls);
    if (rc == 0) rc = st_create(cls, &old);
    if (rc != 0) return rc;
    const st_class *c = st_class_by_id(cls);
    for (int a : c->attrs) {
        const st_attr *at = st_attr_by_id((uint32_t)a);
        if (at == nullptr || (at->flags & (ST_ATTR_PSEUDO | ST_ATTR_TABLE))) continue;
        st_value v;
        if (st_get(rev, at->id, v) == 0 && (rc = st_set(old, at->id, v)) != 0) break;
    }
    if (rc == 0) rc = it_set_int(old, "sequence_id", sequence);
    if (rc == 0) rc = it_set_int(old, "active_seq", 0);
    if (rc == 0) rc = it_store_new({old});
    if (rc != 0) {
        st_unload(old);
        return rc;
    }
    st_unlock(old);
    return 0;
}

/* Check-in of a revision: the held tag moves on to the next sequence. */
int next_sequence(tag_t rev)
{
    int sequence = 1;
    it_get_int(rev, "sequence_id", &sequence);
    int rc = keep_older_sequence(rev, sequence);
    if (rc != 0) return rc;
    bool took = false;
    rc = it_link_begin(rev, &took);
    if (rc == 0) rc = it_set_int(rev, "sequence_id", sequence + 1);
    return it_link_end(rev, took, rc);
}

/* The store's guard: another user's reservation refuses the modify lock. */
int chk_lock_guard(tag_t obj)
{
    if (st_bypass() || !st_session_active()) return 0;
    tag_t reservation = reservation_of(obj);
    if (reservation == NULLTAG) return 0;
    tag_t user = NULLTAG;
    it_get_tag(reservation, "user", &user);
    if (user == st_session_user()) return 0;
    return qv_push_error(HDK_checked_out_by_other, "Object %s is checked out by another user", st_uid_of(obj).c_str());
}

const bool k_guard_registered = (st_set_lock_guard(chk_lock_guard), true);

} // namespace

int CHK_is_checked_out(tag_t object, logical *checked_out)
{
    *checked_out = false;
    QV_INJECT("CHK_is_checked_out");
    int rc = it_check(object, nullptr, "CHK_is_checked_out");
    if (rc == 0) *checked_out = reservation_of(object) != NULLTAG;
    return rc;
}

int CHK_ask_reservation_object(tag_t object, tag_t *reservation)
{
    *reservation = NULLTAG;
    QV_INJECT("CHK_ask_reservation_object");
    int rc = it_check(object, nullptr, "CHK_ask_reservation_object");
    if (rc == 0) *reservation = reservation_of(object);
    return rc;
}

int CHK_ask_user(tag_t reservation, tag_t *user)
{
    *user = NULLTAG;
    QV_INJECT("CHK_ask_user");
    int rc = check_reservation(reservation, "CHK_ask_user");
    return rc != 0 ? rc : it_get_tag(reservation, "user", user);
}

int CHK_ask_group(tag_t reservation, tag_t *group)
{
    *group = NULLTAG;
    QV_INJECT("CHK_ask_group");
    int rc = check_reservation(reservation, "CHK_ask_group");
    return rc != 0 ? rc : it_get_tag(reservation, "group", group);
}

int CHK_ask_change_id(tag_t reservation, char **change_id)
{
    *change_id = nullptr;
    QV_INJECT("CHK_ask_change_id");
    return it_ask_text(reservation, "OrdaReservation", "change_id", "CHK_ask_change_id", change_id);
}

int CHK_ask_reason(tag_t reservation, char **reason)
{
    *reason = nullptr;
    QV_INJECT("CHK_ask_reason");
    return it_ask_text(reservation, "OrdaReservation", "reason", "CHK_ask_reason", reason);
}

int CHK_ask_reservation_date(tag_t reservation, date_t *date)
{
    *date = date_t{};
    QV_INJECT("CHK_ask_reservation_date");
    int rc = check_reservation(reservation, "CHK_ask_reservation_date");
    st_value v;
    if (rc == 0) rc = it_get_value(reservation, "reservation_date", v);
    if (rc == 0 && !v.null && !v.n.empty()) *date = st_date_unpack(v.n[0]);
    return rc;
}

int CHK_checkout(tag_t object, const char *reason, const char *change_id, const char *extra, int kind)
{
    (void)extra;
    QV_INJECT("CHK_checkout");
    int rc = it_check(object, nullptr, "CHK_checkout");
    if (rc != 0) return rc;
    if (kind != CHK_EXCLUSIVE_RESERVE)
        return qv_push_error(HDK_bad_argument, "CHK_checkout: only exclusive reservations are kept");
    if (reservation_of(object) != NULLTAG)
        return qv_push_error(HDK_checked_out_by_other, "The object is already checked out");
    if (it_is_remote(object)) return qv_push_error(RUX_remote_site_lock, "The object is owned by a remote site");
    if (!st_can_write(object)) return qv_push_error(PRV_no_write_access, "No write access to the object");
    tag_t r = NULLTAG;
    rc = st_create(it_cls("OrdaReservation"), &r);
    if (rc == 0) rc = it_set_tag(r, "reserved_object", object);
    if (rc == 0) rc = it_set_tag(r, "user", st_session_user());
    if (rc == 0) rc = it_set_tag(r, "group", st_session_group());
    if (rc == 0) rc = it_set_str(r, "change_id", change_id != nullptr ? change_id : "");
    if (rc == 0) rc = it_set_str(r, "reason", reason != nullptr ? reason : "");
    if (rc == 0) {
        st_value d;
        d.null = false;
        d.n.push_back(st_date_pack(st_now()));
        rc = it_set_value(r, "reservation_date", d);
    }
    if (rc == 0) rc = it_store_new({r});
    if (rc != 0) {
        if (r != NULLTAG) st_unload(r);
        return rc;
    }
    st_unlock(r);
    return 0;
}

int CHK_checkin(tag_t object)
{
    QV_INJECT("CHK_checkin");
    tag_t reservation = NULLTAG;
    int rc = reserved(object, "CHK_checkin", &reservation);
    if (rc == 0 && it_is(object, "ItemRevision")) rc = next_sequence(object);
    if (rc == 0) rc = delete_reservation(reservation);
    return rc;
}

int CHK_cancel_checkout(tag_t object, logical force)
{
    (void)force;
    QV_INJECT("CHK_cancel_checkout");
    tag_t reservation = NULLTAG;
    int rc = reserved(object, "CHK_cancel_checkout", &reservation);
    if (rc == 0) rc = delete_reservation(reservation);
    return rc;
}
