/* Store internals shared by the store's own source files (not by other modules). */
#ifndef QV_STORE_INTERNAL_H
#define QV_STORE_INTERNAL_H

#include <string>
#include <vector>

#include "qv_store.h"

struct sqlite3_stmt;

/* The site database's file name inside the site folder. */
#define ST_DB_NAME "site.db"

/* A cached prepared statement (reset, bindings cleared); NULL with an error pushed. */
sqlite3_stmt *st_stmt(const char *sql);
int st_tx_begin(void);
int st_tx_end(bool commit);
std::string st_pack(int cls, const std::vector<st_value> &vals);

/* Routes to the error stack and the system log of the runtime modules. */
void st_push_error(int code, const char *text);
void st_log_note(const char *text);

#endif
