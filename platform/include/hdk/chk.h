/* Check-in and check-out. */
#ifndef HDK_CHK_H
#define HDK_CHK_H

#include <hdk/base.h>

/* Reports and changes the check-out state of an object. User, group, reason, change id and date
   are read from a reservation, so CHK_ask_reservation_object must come before those queries. */
int CHK_is_checked_out(tag_t object, logical *checked_out);
int CHK_ask_reservation_object(tag_t object, tag_t *reservation);
int CHK_ask_user(tag_t reservation, tag_t *user);
int CHK_ask_group(tag_t reservation, tag_t *group);
int CHK_ask_change_id(tag_t reservation, char **change_id);
int CHK_ask_reason(tag_t reservation, char **reason);
int CHK_ask_reservation_date(tag_t reservation, date_t *date);
/* kind takes CHK_EXCLUSIVE_RESERVE (2) from base.h. */
int CHK_checkout(tag_t object, const char *reason, const char *change_id, const char *extra, int kind);
int CHK_checkin(tag_t object);
int CHK_cancel_checkout(tag_t object, logical force);

#endif
