/* Check-out reservations belong to the user who made them; the object type check of release and
 * CICO filters; the release statuses of a job. */
#include <string>
#include <vector>

#include <hdk/chk.h>
#include <hdk/ent.h>
#include <hdk/flow.h>
#include <hdk/rls.h>

#include "support/items_site.h"

namespace
{

// Adds two shortcuts to the item site: one makes a saved and unlocked folder, the other reads the
// check-out state. Both report problems with EXPECT, because the fatal ASSERT macros cannot be
// used in functions that return a value.
class ReleaseChk : public ItemsSite
{
protected:
    tag_t folder(const char *name)
    {
        tag_t f = NULLTAG;
        EXPECT_EQ(st_create(st_class_by_name("Folder")->id, &f), 0);
        // Name and type are plain text attributes, and creating the instance by class is not
        // relied on to fill them.
        EXPECT_EQ(st_set_string_by_name(f, "object_name", name), 0);
        EXPECT_EQ(st_set_string_by_name(f, "object_type", "Folder"), 0);
        EXPECT_EQ(st_save(1, &f, false, true), 0);
        // Without the unlock the creating session would keep its lock, and the later lock and
        // check-out calls would not start from a free object.
        EXPECT_EQ(st_unlock(f), 0);
        return f;
    }
    static bool checked_out(tag_t obj)
    {
        // If the call fails, the result stays false and the failed expectation marks the test.
        logical out = false;
        EXPECT_EQ(CHK_is_checked_out(obj, &out), 0);
        return out;
    }
};

TEST_F(ReleaseChk, ReservationBelongsToItsUser)
{
    // The session is switched before the folder is made, so user1 both creates and reserves it.
    reopen("user1");
    const tag_t f = folder("Work");
    ASSERT_EQ(CHK_checkout(f, "rework", "ECO-1", "", CHK_EXCLUSIVE_RESERVE), 0);
    EXPECT_TRUE(checked_out(f));
    // Even the holder cannot reserve twice. 920007 is also what the calls below return for a
    // reservation held by someone else and for one that is missing.
    EXPECT_EQ(CHK_checkout(f, "again", "", "", CHK_EXCLUSIVE_RESERVE), 920007) << "already checked out";

    tag_t r = NULLTAG, user = NULLTAG;
    char *reason = nullptr, *change = nullptr;
    ASSERT_EQ(CHK_ask_reservation_object(f, &r), 0);
    ASSERT_NE(r, NULLTAG);
    EXPECT_EQ(CHK_ask_user(r, &user), 0);
    // The reservation gives its user as the tag of the User object, so it is compared with a
    // lookup by user_id and not with a name.
    EXPECT_EQ(user, st_find_one("User", "user_id", "user1"));
    EXPECT_EQ(CHK_ask_reason(r, &reason), 0);
    EXPECT_EQ(CHK_ask_change_id(r, &change), 0);
    EXPECT_STREQ(reason, "rework");
    EXPECT_STREQ(change, "ECO-1");
    HEAP_free(reason);
    HEAP_free(change);
    EXPECT_EQ(ENT_refresh(f, true), 0) << "the holder may lock it";
    // The lock is given back, so that the refusal seen by the administrator comes from the
    // reservation and not from a lock that is still held.
    EXPECT_EQ(ENT_refresh(f, false), 0);

    /* An administrator without the bypass: no lock, no check-in, no cancel. */
    reopen("admin");
    EXPECT_TRUE(checked_out(f)) << "a reservation outlives the session";
    EXPECT_EQ(ENT_refresh(f, true), 920007);
    EXPECT_EQ(CHK_checkin(f), 920007);
    EXPECT_EQ(CHK_cancel_checkout(f, true), 920007);
    // The refused check-in and cancel must not have ended the reservation half way.
    EXPECT_TRUE(checked_out(f));

    /* With the bypass the reservation can be ended. */
    st_set_bypass(true);
    EXPECT_EQ(CHK_cancel_checkout(f, true), 0);
    // The bypass is switched off again at once, so the remaining checks run under the normal
    // rules.
    st_set_bypass(false);
    EXPECT_FALSE(checked_out(f));
    // Cancelling removes the reservation object itself; none may be left in the store.
    EXPECT_EQ(count_of("OrdaReservation"), 0);
    EXPECT_EQ(CHK_checkin(f), 920007) << "nothing to check in";
}

TEST_F(ReleaseChk, CheckoutNeedsWriteAccessAndALocalObject)
{
    // The folder is made in the session the fixture starts with, before the switch to user1, so
    // user1 is not its creator.
    const tag_t f = folder("Admin's");
    reopen("user1");
    EXPECT_EQ(CHK_checkout(f, "", "", "", CHK_EXCLUSIVE_RESERVE), 515001);
    reopen("admin");
    make_remote(f);
    // The administrator gets past the access check that stopped user1 with 515001, so the
    // different code shows that the remote object is the reason.
    EXPECT_EQ(CHK_checkout(f, "", "", "", CHK_EXCLUSIVE_RESERVE), 7027);
    // Neither refused check-out may leave a reservation behind.
    EXPECT_EQ(count_of("OrdaReservation"), 0);
}

TEST_F(ReleaseChk, ObjectTypeCheck)
{
    const tag_t f = folder("Types");
    // The list is split at commas and its elements are trimmed; one matching element is enough. In
    // "F*o*l*d*e*r*x" every letter of Folder is found in order, but the final x has nothing left
    // to match, so the answer is 0.
    const struct {
        const char *list;
        int match;
    } cases[] = {
        {"Folder", 1},          /* type name                     */
        {"WorkspaceObject", 1}, /* an ancestor class             */
        {"Item, Folder", 1},    /* blanks around elements        */
        {"Fold*", 1},           /* wildcard                      */
        {"*der", 1},
        {"folder", 0}, /* exact case                    */
        {"Item,Dataset", 0},
        {"", 0}, /* empty list matches nothing    */
        {" , ", 0},
        {"F*o*l*d*e*r*x", 0},
    };
    for (const auto &c : cases) {
        // Starting at -1, a value the check does not give, shows that the result is written for a
        // non-match too.
        int match = -1;
        EXPECT_EQ(FLOW__obj_check_type(f, c.list, &match), 0) << c.list;
        EXPECT_EQ(match, c.match) << "list '" << c.list << "'";
    }
    int match = -1;
    // Without an object the call reports an error and still sets the result to 0, so a caller that
    // looks at match alone reads "no match".
    EXPECT_NE(FLOW__obj_check_type(NULLTAG, "Folder", &match), 0);
    EXPECT_EQ(match, 0);
}

TEST_F(ReleaseChk, StatusesOfAJobAndTheirType)
{
    tag_t status = NULLTAG, job = NULLTAG;
    ASSERT_EQ(st_create(st_class_by_name("ReleaseStatus")->id, &status), 0);
    ASSERT_EQ(st_set_string_by_name(status, "name", "Approved"), 0);
    ASSERT_EQ(st_save(1, &status, false, true), 0);
    // A plain Folder stands in as the job: the query needs an object with a release_status_list,
    // not a special job class.
    ASSERT_EQ(st_create(st_class_by_name("Folder")->id, &job), 0);
    ASSERT_EQ(it_set_tags(job, "release_status_list", {status}), 0);
    ASSERT_EQ(st_save(1, &job, false, true), 0);
    int n = 0;
    tag_t *statuses = nullptr;
    ASSERT_EQ(RLS_ask_release_statuses(job, &n, &statuses), 0);
    // The count is asserted before the first element is read, as the array could otherwise be
    // empty.
    ASSERT_EQ(n, 1);
    EXPECT_EQ(statuses[0], status);
    HEAP_free(statuses);
    char *type = nullptr;
    ASSERT_EQ(RSTATE_ask_release_status_type(status, &type), 0);
    // The type of a status is the text in its name attribute, here the "Approved" set above.
    EXPECT_STREQ(type, "Approved");
    HEAP_free(type);
    EXPECT_NE(RSTATE_ask_release_status_type(job, &type), 0) << "not a status";
}

} // namespace
