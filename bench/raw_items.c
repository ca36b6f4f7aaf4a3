/* The raw SQLite reference for the item benchmark: writes, for each of N lines, the rows the
 * object store writes for a created item line (four objects and two relations, one row each
 * with the values packed in it, plus the narrow index rows of their searched values and
 * references), with one commit per LINES_PER_COMMIT lines (default 1; N for one commit for all)
 * and the store's own settings (WAL, synchronous NORMAL, 4 KiB pages). Prints the lines per
 * second. No program, no cache, no checks: what SQLite alone costs for the same rows.
 *
 *   raw_items DB_FILE N [LINES_PER_COMMIT]
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <sqlite3.h>

/* Per created item line, as counted in a site after an item upload: six object rows of about
 * 200 bytes, eleven value index rows and nineteen reference index rows. */
#define OBJECTS_PER_LINE 6
#define VALUE_SIZE 200
static const char *const CLASSES[OBJECTS_PER_LINE] = { "Item", "ItemMaster", "ItemRevision",
                                                       "ItemRevisionMaster", "Relation", "Relation" };

static void die(sqlite3 *db, const char *what)
{
    fprintf(stderr, "raw_items: %s: %s\n", what, db ? sqlite3_errmsg(db) : "?");
    exit(1);
}

static void exec(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, NULL, NULL, NULL) != SQLITE_OK)
        die(db, sql);
}

static sqlite3_stmt *prepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = NULL;
    if (sqlite3_prepare_v2(db, sql, -1, &st, NULL) != SQLITE_OK)
        die(db, sql);
    return st;
}

static void step(sqlite3 *db, sqlite3_stmt *st)
{
    if (sqlite3_step(st) != SQLITE_DONE)
        die(db, "step");
    sqlite3_reset(st);
}

static void put_idx(sqlite3 *db, sqlite3_stmt *st, int attr, const char *val, long tag, int cls)
{
    sqlite3_bind_int(st, 1, attr);
    sqlite3_bind_text(st, 2, val, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 3, tag);
    sqlite3_bind_int(st, 4, cls);
    step(db, st);
}

static void put_ref(sqlite3 *db, sqlite3_stmt *st, long target, int attr, long tag, int cls)
{
    sqlite3_bind_int64(st, 1, target);
    sqlite3_bind_int(st, 2, attr);
    sqlite3_bind_int64(st, 3, tag);
    sqlite3_bind_int(st, 4, cls);
    step(db, st);
}

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 4)
    {
        fprintf(stderr, "usage: raw_items DB_FILE N [LINES_PER_COMMIT]\n");
        return 2;
    }
    long n = atol(argv[2]);
    long per_commit = argc == 4 ? atol(argv[3]) : 1;
    if (per_commit < 1)
        per_commit = 1;
    sqlite3 *db = NULL;
    if (sqlite3_open(argv[1], &db) != SQLITE_OK)
        die(db, "open");
    exec(db, "PRAGMA page_size=4096; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
             "PRAGMA wal_autocheckpoint=8192; PRAGMA cache_size=-16384; PRAGMA temp_store=MEMORY;"
             "CREATE TABLE obj(tag INTEGER PRIMARY KEY, class INTEGER NOT NULL, lock_owner INTEGER NOT NULL,"
             " vals BLOB NOT NULL);"
             "CREATE INDEX obj_class ON obj(class);"
             "CREATE TABLE idx(attr INTEGER NOT NULL, val TEXT NOT NULL, tag INTEGER NOT NULL, cls INTEGER NOT NULL,"
             " PRIMARY KEY(attr, val, tag)) WITHOUT ROWID;"
             "CREATE TABLE ref(target INTEGER NOT NULL, attr INTEGER NOT NULL, tag INTEGER NOT NULL, cls INTEGER NOT NULL,"
             " PRIMARY KEY(target, attr, tag)) WITHOUT ROWID;");
    sqlite3_stmt *ins_obj = prepare(db, "INSERT INTO obj(tag, class, lock_owner, vals) VALUES(?, ?, 0, ?)");
    sqlite3_stmt *ins_idx = prepare(db, "INSERT INTO idx(attr, val, tag, cls) VALUES(?, ?, ?, ?)");
    sqlite3_stmt *ins_ref = prepare(db, "INSERT INTO ref(target, attr, tag, cls) VALUES(?, ?, ?, ?)");
    sqlite3_stmt *begin = prepare(db, "BEGIN IMMEDIATE");
    sqlite3_stmt *commit = prepare(db, "COMMIT");
    unsigned char vals[VALUE_SIZE];
    const long user = 1, group = 2, reltype = 3;
    struct timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    for (long i = 1; i <= n; i++)
    {
        char id[32], name[64];
        snprintf(id, sizeof id, "BX%07ld", i);
        snprintf(name, sizeof name, "Bench item %ld", i);
        long tag0 = 100 + i * OBJECTS_PER_LINE;
        if ((i - 1) % per_commit == 0)
            step(db, begin);
        for (int k = 0; k < OBJECTS_PER_LINE; k++)
        {
            long tag = tag0 + k;
            for (int b = 0; b < VALUE_SIZE; b++)
                vals[b] = (unsigned char)(tag * 31 + b * 7);
            sqlite3_bind_int64(ins_obj, 1, tag);
            sqlite3_bind_int(ins_obj, 2, 10 + k);
            sqlite3_bind_blob(ins_obj, 3, vals, sizeof vals, SQLITE_STATIC);
            step(db, ins_obj);
            if (k < 4) /* the workspace objects; relations have no name, type or owner */
            {
                put_idx(db, ins_idx, 1, CLASSES[k], tag, 10 + k); /* type */
                put_idx(db, ins_idx, 2, name, tag, 10 + k);       /* name */
                put_ref(db, ins_ref, user, 20, tag, 10 + k);      /* owning user */
                put_ref(db, ins_ref, group, 21, tag, 10 + k);     /* owning group */
                put_ref(db, ins_ref, user, 22, tag, 10 + k);      /* last modifier */
            }
        }
        put_idx(db, ins_idx, 3, id, tag0, 10);                 /* item id */
        put_idx(db, ins_idx, 4, id, tag0, 10);                 /* its key */
        put_idx(db, ins_idx, 5, "A", tag0 + 2, 12);            /* revision id */
        put_ref(db, ins_ref, tag0, 23, tag0 + 2, 12);          /* revision's item */
        for (int r = 0; r < 2; r++)
        {
            put_ref(db, ins_ref, tag0 + 2 * r, 24, tag0 + 4 + r, 14);     /* primary */
            put_ref(db, ins_ref, tag0 + 1 + 2 * r, 25, tag0 + 4 + r, 14); /* secondary */
            put_ref(db, ins_ref, reltype, 26, tag0 + 4 + r, 14);          /* relation type */
        }
        if (i % per_commit == 0 || i == n)
            step(db, commit);
    }
    clock_gettime(CLOCK_MONOTONIC, &t1);
    double secs = (double)(t1.tv_sec - t0.tv_sec) + (double)(t1.tv_nsec - t0.tv_nsec) / 1e9;
    printf("%.0f\n", secs > 0 ? (double)n / secs : 0.0);
    sqlite3_finalize(ins_obj);
    sqlite3_finalize(ins_idx);
    sqlite3_finalize(ins_ref);
    sqlite3_finalize(begin);
    sqlite3_finalize(commit);
    sqlite3_close(db);
    return 0;
}
