/* Several processes on one site: concurrent saves lose nothing, a lock held by
 * one process is refused to another, and a process killed mid-save (or while
 * holding a lock) leaves a consistent database and no lock behind. Units of
 * work: saves are seen by others only once committed, a markpoint rollback in a
 * unit undoes only what followed, a kill loses only what was not committed. */
#include <gtest/gtest.h>

#include <hdk/hdk.h>

#include <csignal>
#include <cstring>
#include <map>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/site_fixture.h"
#include "qv_internal.h"

namespace
{

struct ids {
    tag_t item_cls = NULLTAG, item_id = NULLTAG, desc = NULLTAG;
    void load()
    {
        RUX_class_id_of_class("Item", &item_cls);
        RUX_attr_id_of_attr("item_id", "Item", &item_id);
        RUX_attr_id_of_attr("object_desc", "Item", &desc);
    }
};

/* Creates n items named prefix-<batch>-<j> in batches saved in one call each. */
int create_batches(const char *prefix, int batches, int per_batch, int report_fd = -1)
{
    ids a;
    a.load();
    for (int b = 0; batches < 0 || b < batches; b++) {
        std::vector<tag_t> objs(per_batch);
        for (int j = 0; j < per_batch; j++) {
            char id[64], desc[32];
            snprintf(id, sizeof id, "%s-%d-%d", prefix, b, j);
            snprintf(desc, sizeof desc, "%d", b);
            if (RUX_create_instance(a.item_cls, &objs[j]) || RUX_set_attr_string(1, &objs[j], a.item_id, id) ||
                RUX_set_attr_string(1, &objs[j], a.desc, desc))
                return 1;
        }
        if (RUX_save_instances(per_batch, objs.data(), true)) return 2;
        if (report_fd >= 0 && b == 5) (void)!write(report_fd, "g", 1);
    }
    return 0;
}

std::vector<tag_t> items_like(const char *pattern)
{
    ids a;
    a.load();
    const char *v = pattern;
    tag_t enq = NULLTAG;
    EXPECT_EQ(0, RUX_create_enquiry_on_string(a.item_cls, a.item_id, RUX_is_like, &v, &enq));
    int n = 0;
    tag_t *tags = nullptr;
    EXPECT_EQ(0, RUX_execute_enquiry(enq, &n, &tags));
    std::vector<tag_t> out(tags, tags + n);
    HEAP_free(tags);
    return out;
}

pid_t child(int (*body)(int), int arg)
{
    pid_t pid = fork();
    if (pid == 0) {
        int rc = HDK_auto_login();
        if (rc == 0) rc = body(arg);
        HDK_exit_module(true);
        _exit(rc);
    }
    return pid;
}

int wait_status(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ConcurrencyTest : public ::testing::Test
{
protected:
    std::string dir;
    void SetUp() override
    {
        dir = qvtest::make_site();
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { HDK_exit_module(true); }
};

int saver_a(int)
{
    return create_batches("CA", 100, 3);
}
int saver_b(int)
{
    return create_batches("CB", 100, 3);
}

TEST_F(ConcurrencyTest, TwoProcessesSavingAtOnceLoseNothing)
{
    pid_t a = child(saver_a, 0);
    pid_t b = child(saver_b, 0);
    ASSERT_EQ(0, wait_status(a));
    ASSERT_EQ(0, wait_status(b));
    ASSERT_EQ(0, HDK_auto_login());
    EXPECT_EQ(300u, items_like("CA-*").size());
    EXPECT_EQ(300u, items_like("CB-*").size());
    /* tags are unique across both processes */
    std::vector<tag_t> all = items_like("C*");
    EXPECT_EQ(600u, all.size());
    EXPECT_TRUE(std::adjacent_find(all.begin(), all.end()) == all.end());
}

/* Makes an unsaved item with its id and folded id written directly, as a process would hold it
 * after its own check for the id and before its save. */
tag_t unsaved_item(const char *id, const char *key)
{
    ids a;
    a.load();
    tag_t key_attr = NULLTAG;
    RUX_attr_id_of_attr("item_id_key", "Item", &key_attr);
    tag_t t = NULLTAG;
    if (RUX_create_instance(a.item_cls, &t) || RUX_set_attr_string(1, &t, a.item_id, id) ||
        RUX_set_attr_string(1, &t, key_attr, key))
        return NULLTAG;
    return t;
}

int first_owner(int)
{
    tag_t t = unsaved_item("DUP-1", "dup-1");
    return t != NULLTAG && RUX_save_instances(1, &t, true) == 0 ? 0 : 1;
}

TEST_F(ConcurrencyTest, AnItemIdSavedByAnotherProcessIsRefusedInsideTheSaveAndNothingIsLeft)
{
    ASSERT_EQ(0, wait_status(child(first_owner, 0)));
    ASSERT_EQ(0, HDK_auto_login());
    /* This process checked before the other one saved: its save is the last word. */
    tag_t objs[2] = {unsaved_item("OTHER-1", "other-1"), unsaved_item("Dup-1", "dup-1")};
    ASSERT_NE(NULLTAG, objs[0]);
    ASSERT_NE(NULLTAG, objs[1]);
    EXPECT_EQ(HDK_duplicate, RUX_save_instances(2, objs, true));
    EXPECT_EQ(1u, items_like("DUP-1").size());
    EXPECT_EQ(0u, items_like("Dup-1").size());
    EXPECT_EQ(0u, items_like("OTHER-1").size());
}

/* Inside a unit a line's saves share one savepoint: a save refused for its item id must leave
 * nothing of itself and take nothing of the line's earlier saves with it, whether the id is taken
 * by an earlier save of the line or by another new item of the same save. */
TEST_F(ConcurrencyTest, ARefusedSaveInAUnitLeavesNothingOfItselfAndKeepsTheLine)
{
    ASSERT_EQ(0, HDK_auto_login());
    ASSERT_EQ(0, UNIT_begin());
    tag_t first = unsaved_item("LINE-1", "line-1");
    ASSERT_NE(NULLTAG, first);
    ASSERT_EQ(0, RUX_save_instances(1, &first, true));
    struct {
        const char *other, *id, *key;
    } cases[] = {
        {"OTHER-1", "Line-1", "line-1"}, /* taken by the line's earlier save */
        {"TWIN-1", "twin-1", "twin-1"},  /* taken by the first item of the same save */
    };
    for (const auto &c : cases) {
        tag_t objs[2] = {unsaved_item(c.other, c.other[0] == 'T' ? "twin-1" : "other-1"), unsaved_item(c.id, c.key)};
        ASSERT_NE(NULLTAG, objs[0]);
        ASSERT_NE(NULLTAG, objs[1]);
        EXPECT_EQ(HDK_duplicate, RUX_save_instances(2, objs, true)) << c.id;
        FAULT_clear_errors();
    }
    ASSERT_EQ(0, UNIT_line_end());
    ASSERT_EQ(0, UNIT_end());
    EXPECT_EQ(1u, items_like("LINE-1").size());
    EXPECT_EQ(0u, items_like("Line-1").size());
    EXPECT_EQ(0u, items_like("OTHER-1").size());
    EXPECT_EQ(0u, items_like("TWIN-1").size());
    EXPECT_EQ(0u, items_like("twin-1").size());
}

int g_pipe_to_parent[2], g_pipe_to_child[2];
tag_t g_target;

int lock_holder(int)
{
    if (ENT_refresh(g_target, true) != 0) return 3;
    (void)!write(g_pipe_to_parent[1], "L", 1);
    char c;
    (void)!read(g_pipe_to_child[0], &c, 1); /* hold the lock until told */
    return 0;
}

TEST_F(ConcurrencyTest, LockHeldByOneProcessIsRefusedToAnotherAndFreedWhenItDies)
{
    ASSERT_EQ(0, HDK_auto_login());
    ids a;
    a.load();
    ASSERT_EQ(0, RUX_create_instance(a.item_cls, &g_target));
    ASSERT_EQ(0, RUX_set_attr_string(1, &g_target, a.item_id, "LOCKED-1"));
    ASSERT_EQ(0, RUX_save_instances(1, &g_target, true));
    ASSERT_EQ(0, HDK_exit_module(true));

    for (int round = 0; round < 2; round++) {
        ASSERT_EQ(0, pipe(g_pipe_to_parent));
        ASSERT_EQ(0, pipe(g_pipe_to_child));
        pid_t holder = child(lock_holder, 0);
        char c = 0;
        ASSERT_EQ(1, read(g_pipe_to_parent[0], &c, 1));
        ASSERT_EQ(0, HDK_auto_login());
        FAULT_clear_errors();
        EXPECT_EQ(7007, ENT_refresh(g_target, true));
        EXPECT_EQ(7007, RUX_refresh_instances_any_class(1, &g_target, RUX_modify_lock));
        if (round == 0) {
            (void)!write(g_pipe_to_child[1], "x", 1); /* normal end: logout frees the lock */
            EXPECT_EQ(0, wait_status(holder));
        } else {
            kill(holder, SIGKILL); /* a crashed holder's lock is freed too */
            wait_status(holder);
        }
        EXPECT_EQ(0, ENT_refresh(g_target, true)) << "round " << round;
        ASSERT_EQ(0, HDK_exit_module(true));
        for (int fd : {g_pipe_to_parent[0], g_pipe_to_parent[1], g_pipe_to_child[0], g_pipe_to_child[1]}) close(fd);
    }
}

int endless_saver(int fd)
{
    return create_batches("K", -1, 4, fd);
}

TEST_F(ConcurrencyTest, ProcessKilledMidSaveLeavesTheDatabaseConsistent)
{
    int p[2];
    ASSERT_EQ(0, pipe(p));
    pid_t saver = child(endless_saver, p[1]);
    char c;
    ASSERT_EQ(1, read(p[0], &c, 1)); /* it has saved a few batches */
    usleep(150 * 1000);
    kill(saver, SIGKILL);
    wait_status(saver);
    close(p[0]);
    close(p[1]);

    sqlite3 *db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open((dir + "/site.db").c_str(), &db));
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr));
    ASSERT_EQ(SQLITE_ROW, sqlite3_step(st));
    EXPECT_STREQ("ok", (const char *)sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);

    /* every batch is all there or not there at all */
    ASSERT_EQ(0, HDK_auto_login());
    ids a;
    a.load();
    std::vector<tag_t> all = items_like("K-*");
    EXPECT_GE(all.size(), 24u);
    std::map<std::string, int> per_batch;
    for (tag_t t : all) {
        char *d = nullptr;
        ASSERT_EQ(0, RUX_ask_attr_string(t, a.desc, &d, nullptr, nullptr));
        per_batch[d]++;
        HEAP_free(d);
    }
    for (auto &kv : per_batch) EXPECT_EQ(4, kv.second) << "batch " << kv.first;
    /* and the killed process holds no lock on what it saved */
    EXPECT_EQ(0, ENT_refresh(all.back(), true));
}

/* A unit's worker: tells the parent where it is and waits for its go after each step. */
int g_unit_to_parent[2], g_unit_to_child[2];

tag_t save_item(const char *id)
{
    ids a;
    a.load();
    tag_t t = NULLTAG;
    if (RUX_create_instance(a.item_cls, &t) || RUX_set_attr_string(1, &t, a.item_id, id) ||
        RUX_save_instances(1, &t, false))
        return NULLTAG;
    return t;
}

void step_done(char what)
{
    (void)!write(g_unit_to_parent[1], &what, 1);
    char c;
    (void)!read(g_unit_to_child[0], &c, 1);
}

int unit_worker(int)
{
    char go;
    (void)!read(g_unit_to_child[0], &go, 1); /* the parent is logged in: it needs no write lock later */
    /* no line end here: one may commit once the window has passed, and a slow build passes it */
    const tag_t u1 = UNIT_begin() == 0 ? save_item("U-1") : NULLTAG;
    if (u1 == NULLTAG) return 10;
    step_done('a'); /* U-1 saved, not committed */
    tag_t mark = NULLTAG;
    logical changed = false;
    if (RUX_place_markpoint(&mark) || save_item("U-2") == NULLTAG || RUX_roll_to_markpoint(mark, &changed)) return 11;
    if (items_like("U-*").size() != 1) return 12; /* the rollback took U-1 with it, or left U-2 */
    /* U-1 locked again on purpose stays locked; K-1, locked only because this process made it, is
       released by the commit */
    if (ENT_refresh(u1, true) != 0 || save_item("K-1") == NULLTAG) return 15;
    if (UNIT_line_end() != 0 || UNIT_commit() != 0) return 13;
    step_done('b'); /* U-1 and K-1 committed, U-1 still locked by this process */
    if (save_item("U-3") == NULLTAG) return 14;
    step_done('c'); /* U-3 saved, not committed: the parent kills us here */
    return 0;
}

char wait_for_worker(void)
{
    char c = 0;
    return read(g_unit_to_parent[0], &c, 1) == 1 ? c : 0;
}

void tell_worker(void)
{
    (void)!write(g_unit_to_child[1], "g", 1);
}

TEST_F(ConcurrencyTest, UnitsAreSeenByOthersOnlyOnceCommittedAndLoseOnlyWhatWasNot)
{
    ASSERT_EQ(0, pipe(g_unit_to_parent));
    ASSERT_EQ(0, pipe(g_unit_to_child));
    pid_t worker = child(unit_worker, 0);
    ASSERT_EQ(0, HDK_auto_login());
    tell_worker();
    ASSERT_EQ('a', wait_for_worker());
    EXPECT_TRUE(items_like("U-*").empty()) << "an uncommitted save is visible to another process";
    tell_worker();

    ASSERT_EQ('b', wait_for_worker()) << "worker failed: " << wait_status(worker);
    std::vector<tag_t> seen = items_like("U-*");
    ASSERT_EQ(1u, seen.size()) << "after the commit only U-1 is there (U-2 was rolled back)";
    FAULT_clear_errors();
    EXPECT_EQ(7007, ENT_refresh(seen[0], true)) << "the lock taken in the unit is not refused";
    FAULT_clear_errors();
    const std::vector<tag_t> made = items_like("K-*");
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ(0, ENT_refresh(made[0], true)) << "the commit kept the lock of an object it made and no longer changes";
    EXPECT_EQ(0, ENT_refresh(made[0], false));
    tell_worker();

    ASSERT_EQ('c', wait_for_worker());
    kill(worker, SIGKILL);
    wait_status(worker);
    EXPECT_EQ(std::vector<tag_t>{seen[0]}, items_like("U-*")) << "U-3 was never committed";
    EXPECT_EQ(0, ENT_refresh(seen[0], true)) << "the killed worker's lock is freed";
    for (int fd : {g_unit_to_parent[0], g_unit_to_parent[1], g_unit_to_child[0], g_unit_to_child[1]}) close(fd);
}

/* The worker writes a description on the item R-1 when told, and commits it at once. */
int describer(int)
{
    char go;
    (void)!read(g_unit_to_child[0], &go, 1); /* R-1 is there and the parent has read it */
    ids a;
    a.load();
    std::vector<tag_t> found = items_like("R-1");
    if (found.size() != 1) return 30;
    tag_t t = found[0];
    if (ENT_refresh(t, true) || RUX_set_attr_string(1, &t, a.desc, "theirs") || ENT_save(t) || ENT_refresh(t, false))
        return 31;
    return 0;
}

std::string desc_of(tag_t t)
{
    ids a;
    a.load();
    char *d = nullptr;
    std::string out("?");
    if (RUX_ask_attr_string(t, a.desc, &d, nullptr, nullptr) == 0 && d != nullptr) out.assign(d);
    HEAP_free(d);
    return out;
}

/* A line that holds the site reads what another process committed since this one last held it, also
 * of an object this process read before and holds no lock on (an activity inserted under a root
 * activity read before, by another run of the same file), never the copy it read then. */
TEST_F(ConcurrencyTest, ALineReadsWhatAnotherProcessCommittedSinceOfWhatItReadBefore)
{
    ASSERT_EQ(0, pipe(g_unit_to_parent));
    ASSERT_EQ(0, pipe(g_unit_to_child));
    pid_t worker = child(describer, 0);
    ASSERT_EQ(0, HDK_auto_login());
    ids a;
    a.load();
    tag_t t = save_item("R-1");
    ASSERT_NE(NULLTAG, t);
    ASSERT_EQ(0, RUX_set_attr_string(1, &t, a.desc, "mine"));
    ASSERT_EQ(0, ENT_save(t));
    ASSERT_EQ(0, ENT_refresh(t, false));
    ASSERT_EQ(0, UNIT_begin());
    ASSERT_EQ(0, UNIT_line_begin());
    EXPECT_EQ("mine", desc_of(t));
    ASSERT_EQ(0, UNIT_line_end());
    ASSERT_EQ(0, UNIT_commit());
    tell_worker();
    ASSERT_EQ(0, wait_status(worker));
    ASSERT_EQ(0, UNIT_line_begin());
    EXPECT_EQ("theirs", desc_of(t));
    ASSERT_EQ(0, UNIT_line_end());
    ASSERT_EQ(0, UNIT_end());
    for (int fd : {g_unit_to_parent[0], g_unit_to_parent[1], g_unit_to_child[0], g_unit_to_child[1]}) close(fd);
}

int unit_until_exit(int)
{
    if (UNIT_begin() != 0 || save_item("E-1") == NULLTAG) return 20;
    exit(0); /* a way out through exit() without logout: the line is still committed */
}

TEST_F(ConcurrencyTest, ExitCommitsTheOpenUnit)
{
    pid_t worker = fork();
    if (worker == 0) {
        int rc = HDK_auto_login();
        _exit(rc ? rc : unit_until_exit(0));
    }
    ASSERT_EQ(0, wait_status(worker));
    ASSERT_EQ(0, HDK_auto_login());
    EXPECT_EQ(1u, items_like("E-*").size());
}

/* Two groups: the first complete, the second left open by exit(). A commit asked for inside a
 * group waits for its end, and a markpoint inside the group goes back with it. */
int groups_until_exit(int)
{
    if (UNIT_begin() != 0 || UNIT_group_begin() != 0) return 30;
    if (save_item("G-1a") == NULLTAG || UNIT_line_end() != 0 || save_item("G-1b") == NULLTAG) return 31;
    if (UNIT_line_end() != 0 || UNIT_group_begin() != 0 || UNIT_commit() != 0) return 32;
    if (save_item("G-2a") == NULLTAG || UNIT_line_end() != 0) return 33;
    logical due = true;
    usleep(30000); /* past the window */
    if (UNIT_ask_commit_due(&due) != 0 || due) return 34; /* the open group holds the commit */
    if (UNIT_commit() != 0) return 35;
    tag_t mark = NULLTAG;
    if (RUX_place_markpoint(&mark) != 0 || save_item("G-2b") == NULLTAG || RUX_forget_markpoint(mark) != 0) return 36;
    exit(0); /* inside the second group */
}

TEST_F(ConcurrencyTest, ExitRollsBackAnOpenGroupAndKeepsTheGroupsDone)
{
    pid_t worker = fork();
    if (worker == 0) {
        int rc = HDK_auto_login();
        _exit(rc ? rc : groups_until_exit(0));
    }
    ASSERT_EQ(0, wait_status(worker));
    ASSERT_EQ(0, HDK_auto_login());
    EXPECT_EQ(2u, items_like("G-1*").size()) << "the complete group is kept";
    EXPECT_TRUE(items_like("G-2*").empty()) << "the open group is rolled back whole";
}

/* A unit whose line end, commit, group end or end failed, left by exit() without a rollback: the
 * program was told that its lines are not committed, so the way out must not commit them after
 * all, and an end of the unit that rolls lines back says so. A line committed before stays. */
int exit_after_failed(int which)
{
    static const char *const s_faults[] = {"UNIT_commit=515193", "UNIT_end=515193", "UNIT_group_end=515193",
                                           "UNIT_line_end=515193"};
    const std::string kept = "F" + std::to_string(which) + "-1", lost = "F" + std::to_string(which) + "-2";
    if (UNIT_begin() != 0 || save_item(kept.c_str()) == NULLTAG || UNIT_line_end() != 0 || UNIT_commit() != 0)
        return 40;
    if ((which == 2 && UNIT_group_begin() != 0) || save_item(lost.c_str()) == NULLTAG) return 41;
    setenv("QV_FAULT_INJECT", s_faults[which], 1);
    qv_inject_reset();
    int rc = UNIT_line_end();
    if (which == 0) rc = UNIT_commit();
    if (which == 1) rc = UNIT_end();
    if (which == 2) rc = UNIT_group_end();
    if (rc != 515193) return 42;
    if (which == 2 && UNIT_end() == 0) return 43; /* it rolled the group back */
    exit(0);
}

TEST_F(ConcurrencyTest, ExitRollsBackAUnitWhoseCommitFailed)
{
    for (int which = 0; which < 4; which++) {
        pid_t worker = fork();
        if (worker == 0) {
            int rc = HDK_auto_login();
            _exit(rc ? rc : exit_after_failed(which));
        }
        ASSERT_EQ(0, wait_status(worker)) << "case " << which;
        ASSERT_EQ(0, HDK_auto_login());
        const std::string kept = "F" + std::to_string(which) + "-1", lost = "F" + std::to_string(which) + "-2";
        EXPECT_EQ(1u, items_like(kept.c_str()).size()) << "case " << which << ": the line committed before is kept";
        EXPECT_TRUE(items_like(lost.c_str()).empty())
            << "case " << which << ": the line given up was committed at exit";
        ASSERT_EQ(0, HDK_exit_module(true));
    }
}

} // namespace
