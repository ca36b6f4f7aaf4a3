/* qvsite: the embedded platform's admin command.
 *
 *   qvsite init [--site-file F]              new site in $QV_DATA from the built-in model
 *   qvsite user add NAME [--group G] [--admin]
 *   qvsite user passwd NAME                  password read from standard input
 *   qvsite dump CLASS | qvsite dump --uid UID
 *   qvsite set-site UID SITE                 owning site of an object (fixtures); LOCAL = local
 */
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include <hdk/fault.h>

#include "qv_store.h"

static void usage(void)
{
    fprintf(stderr, "usage: qvsite init [--site-file FILE]\n"
                    "       qvsite user add NAME [--group GROUP] [--admin]\n"
                    "       qvsite user passwd NAME   (password read from standard input)\n"
                    "       qvsite dump CLASS\n"
                    "       qvsite dump --uid UID\n"
                    "       qvsite set-site UID SITE  (SITE \"LOCAL\": owned here)\n"
                    "The site folder is $QV_DATA (default $HOME/.quenvale/site).\n");
}

static std::string site_dir(void)
{
    const char *d = getenv("QV_DATA");
    if (d && *d) return d;
    const char *home = getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.quenvale/site";
}

static std::string os_user(void)
{
    struct passwd *pw = getpwuid(geteuid());
    if (pw && pw->pw_name) return pw->pw_name;
    const char *u = getenv("USER");
    return u ? u : "";
}

/* The terminal's settings while a password is typed without echo; restored on every way out,
 * an interrupt included, so that the terminal never stays silent. */
static struct termios g_saved_tty;
static volatile sig_atomic_t g_tty_changed = 0;

static void restore_tty(void)
{
    if (g_tty_changed) tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved_tty);
    g_tty_changed = 0;
}

static void restore_tty_and_die(int sig)
{
    restore_tty();
    signal(sig, SIG_DFL);
    raise(sig);
}

/* One line of standard input. On a terminal it asks for it and does not show what is typed;
 * from a pipe or a file it reads the first line as it is. False when nothing could be read. */
static bool read_password(const char *name, char *buf, size_t size)
{
    bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &g_saved_tty) == 0;
    if (tty) {
        struct termios quiet = g_saved_tty;
        quiet.c_lflag &= ~(tcflag_t)(ECHO | ECHONL);
        signal(SIGINT, restore_tty_and_die);
        signal(SIGTERM, restore_tty_and_die);
        signal(SIGHUP, restore_tty_and_die);
        signal(SIGQUIT, restore_tty_and_die);
        signal(SIGTSTP, SIG_IGN);
        g_tty_changed = 1;
        if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) != 0) restore_tty();
        /* asked only once echo is off and what was typed ahead is flushed: what is typed after
         * the prompt is read and never shown */
        fprintf(stderr, "Password for %s: ", name);
    }
    bool got = fgets(buf, (int)size, stdin) != nullptr;
    if (tty) {
        restore_tty();
        fputc('\n', stderr);
    }
    return got;
}

static int open_site(void)
{
    std::string dir = site_dir();
    if (st_open(dir.c_str()) != 0) {
        int code = 0;
        const char *why = nullptr;
        FAULT_ask_last_error(&code, &why);
        /* the site's own text names the cause: no site yet, a read-only file system, a file or
         * folder this user may not write, a damaged database */
        fprintf(stderr, "qvsite: no usable site in '%s': %s\n", dir.c_str(), why ? why : "cannot open it");
        return 1;
    }
    /* a maintenance session: no user, every access check off */
    st_session_begin(NULLTAG, NULLTAG, NULLTAG, true);
    return 0;
}

static int cmd_init(int argc, char **argv)
{
    const char *site_file = nullptr;
    for (int i = 0; i < argc; i++) {
        if (strcmp(argv[i], "--site-file") == 0 && i + 1 < argc)
            site_file = argv[++i];
        else {
            usage();
            return 2;
        }
    }
    std::string dir = site_dir();
    std::string err;
    std::string admin = os_user();
    if (st_site_create(dir.c_str(), site_file, admin.c_str(), err) != 0) {
        fprintf(stderr, "qvsite: %s\n", err.c_str());
        st_close();
        return 1;
    }
    printf("Site created in %s; administrator: %s\n", dir.c_str(), admin.c_str());
    st_close();
    return 0;
}

static int cmd_user(int argc, char **argv)
{
    if (argc < 2) {
        usage();
        return 2;
    }
    const char *name = argv[1];
    if (strcmp(argv[0], "add") == 0) {
        const char *group = "";
        bool admin = false;
        for (int i = 2; i < argc; i++) {
            if (strcmp(argv[i], "--group") == 0 && i + 1 < argc)
                group = argv[++i];
            else if (strcmp(argv[i], "--admin") == 0)
                admin = true;
            else {
                usage();
                return 2;
            }
        }
        if (open_site()) return 1;
        std::string err;
        int rc = st_site_add_user(name, admin && !*group ? "dba" : group, admin, err);
        st_close();
        if (rc) {
            fprintf(stderr, "qvsite: %s\n", err.c_str());
            return 1;
        }
        printf("User %s added\n", name);
        return 0;
    }
    if (strcmp(argv[0], "passwd") == 0 && argc == 2) {
        if (open_site()) return 1;
        char buf[1024];
        if (!read_password(name, buf, sizeof buf)) {
            fprintf(stderr, "qvsite: no password given on standard input\n");
            st_close();
            return 1;
        }
        buf[strcspn(buf, "\r\n")] = 0;
        if (!*buf) {
            fprintf(stderr, "qvsite: the password is empty\n");
            st_close();
            return 1;
        }
        std::string hash, err;
        int rc = st_hash_password(buf, hash);
        memset(buf, 0, sizeof buf);
        if (rc == 0) rc = st_site_set_password(name, hash.c_str(), err);
        st_close();
        if (rc) {
            fprintf(stderr, "qvsite: %s\n", err.empty() ? "cannot hash the password" : err.c_str());
            return 1;
        }
        printf("Password of %s set\n", name);
        return 0;
    }
    usage();
    return 2;
}

/* ---- dump ---- */

static std::string quote(const std::string &s)
{
    std::string r = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            r.push_back('\\');
            r.push_back(c);
        } else if ((unsigned char)c < 0x20) {
            char b[8];
            snprintf(b, sizeof b, "\\x%02x", (unsigned char)c);
            r += b;
        } else
            r.push_back(c);
    }
    return r + "\"";
}

/* A reference shows its uid, class and first indexed name, so dumps read well; never a secret
 * one, which the referenced object's own block leaves out too. */
static std::string ref_text(tag_t t)
{
    if (!t) return "null";
    int cls = 0;
    if (st_class_of(t, &cls) != 0) return "(invalid " + std::to_string(t) + ")";
    const st_class *c = st_class_by_id(cls);
    std::string r = st_uid_of(t) + " " + c->name;
    for (int a : c->attrs) {
        const st_attr *at = st_attr_by_id((uint32_t)a);
        if (at->type == ST_STRING && (at->flags & ST_ATTR_INDEXED) && !(at->flags & ST_ATTR_SECRET)) {
            std::string v;
            st_get_string(t, at->name.c_str(), v);
            if (!v.empty()) return r + " " + quote(v);
        }
    }
    return r;
}

static std::string elem_text(const st_attr &a, const st_value &v, size_t i)
{
    char b[64];
    switch (a.type) {
    case ST_STRING: return quote(v.s[i]);
    case ST_INT: return std::to_string(v.n[i]);
    case ST_LOGICAL: return v.n[i] ? "true" : "false";
    case ST_DOUBLE: {
        double d;
        int64_t n = v.n[i];
        memcpy(&d, &n, sizeof d);
        snprintf(b, sizeof b, "%.17g", d);
        return b;
    }
    case ST_DATE: {
        date_t d = st_date_unpack(v.n[i]);
        snprintf(b, sizeof b, "%04u-%02u-%02u %02u:%02u:%02u", d.year, d.month + 1u, d.day, d.hour, d.minute, d.second);
        return b;
    }
    default: return ref_text((tag_t)v.n[i]);
    }
}

static void dump_object(tag_t t)
{
    int cls = 0;
    st_class_of(t, &cls);
    const st_class *c = st_class_by_id(cls);
    printf("%s %s\n", c->name.c_str(), st_uid_of(t).c_str());
    for (int id : c->attrs) {
        const st_attr *a = st_attr_by_id((uint32_t)id);
        if (a->flags & (ST_ATTR_SECRET | ST_ATTR_PSEUDO)) continue;
        st_value v;
        st_get(t, a->id, v);
        std::string text;
        size_t n = a->type == ST_STRING ? v.s.size() : v.n.size();
        if (a->length != 1) {
            text = "[";
            for (size_t i = 0; i < n; i++) text += (i ? ", " : "") + elem_text(*a, v, i);
            text += "]";
        } else
            text = v.null || n == 0 ? "null" : elem_text(*a, v, 0);
        printf("  %s = %s\n", a->name.c_str(), text.c_str());
        /* values stored per language beside the master value */
        std::vector<std::pair<std::string, std::vector<std::string>>> l10n;
        if (a->type == ST_STRING) st_get_localized(t, a->id, l10n);
        for (const auto &lv : l10n) {
            std::string list = "[";
            for (size_t i = 0; i < lv.second.size(); i++) list += (i ? ", " : "") + quote(lv.second[i]);
            printf("  %s@%s = %s]\n", a->name.c_str(), lv.first.c_str(), list.c_str());
        }
    }
}

/* A workflow process shows its tasks below it: names, states, start dates, responsible party
 * and the attachments of each with their kind. */
static void dump_task(tag_t task, int depth)
{
    std::string name, state;
    st_get_string(task, "name", name);
    st_get_string(task, "state", state);
    st_value start, party, attachments, types, subtasks;
    const st_class *c = st_class_by_name("Task");
    auto get = [&](const char *attr, st_value &v) {
        const st_attr *a = st_attr_of_class(c->id, attr);
        if (a) st_get(task, a->id, v);
    };
    get("start_date", start);
    get("responsible_party", party);
    get("attachments", attachments);
    get("attachment_types", types);
    get("subtasks", subtasks);
    std::string started = "null";
    if (!start.null && !start.n.empty()) {
        const st_attr *a = st_attr_of_class(c->id, "start_date");
        started = elem_text(*a, start, 0);
    }
    printf("%*stask %s state %s started %s responsible %s\n", depth * 2, "", quote(name).c_str(), quote(state).c_str(),
           started.c_str(), party.null || party.n.empty() ? "null" : ref_text((tag_t)party.n[0]).c_str());
    for (size_t i = 0; i < attachments.n.size(); i++) {
        const int64_t kind = i < types.n.size() ? types.n[i] : 1;
        printf("%*s  attachment %s %s\n", depth * 2, "", kind == 3 ? "REFERENCE" : "TARGET",
               ref_text((tag_t)attachments.n[i]).c_str());
    }
    for (int64_t sub : subtasks.n) dump_task((tag_t)sub, depth + 1);
}

static void dump_process_tasks(tag_t job)
{
    tag_t root = NULLTAG;
    if (st_get_tag(job, "root_task", &root) == 0 && root != NULLTAG && st_class_by_name("Task") != nullptr)
        dump_task(root, 1);
}

static int cmd_dump(int argc, char **argv)
{
    if (argc < 1) {
        usage();
        return 2;
    }
    if (open_site()) return 1;
    std::vector<tag_t> tags;
    if (strcmp(argv[0], "--uid") == 0) {
        tag_t t = NULLTAG;
        if (argc != 2 || st_tag_of_uid(argv[1], &t) != 0 || !t) {
            fprintf(stderr, "qvsite: no object with uid '%s'\n", argc > 1 ? argv[1] : "");
            st_close();
            return 1;
        }
        tags.push_back(t);
    } else {
        const st_class *c = st_class_by_name(argv[0]);
        if (!c || argc != 1) {
            fprintf(stderr, "qvsite: unknown class '%s'\n", argv[0]);
            st_close();
            return 1;
        }
        st_find_class(c->id, tags);
    }
    const st_class *job = st_class_by_name("Job");
    for (tag_t t : tags) {
        dump_object(t);
        int cls = 0;
        if (job != nullptr && st_class_of(t, &cls) == 0 && st_is_descendant(cls, job->id)) dump_process_tasks(t);
    }
    st_close();
    return 0;
}

/* Makes an object owned by another site (or local again), as replicated data would be. */
static int cmd_set_site(int argc, char **argv)
{
    if (argc != 2) {
        usage();
        return 2;
    }
    if (open_site()) return 1;
    tag_t obj = NULLTAG, site = NULLTAG;
    int rc = 1;
    if (st_tag_of_uid(argv[0], &obj) != 0 || !obj)
        fprintf(stderr, "qvsite: no object with uid '%s'\n", argv[0]);
    else if (strcmp(argv[1], "LOCAL") != 0 && !(site = st_find_one("Site", "name", argv[1])))
        fprintf(stderr, "qvsite: no site '%s'\n", argv[1]);
    else {
        int cls = 0;
        st_class_of(obj, &cls);
        const st_attr *a = st_attr_of_class(cls, "owning_site");
        int64_t local = 0;
        if (site) st_get_int(site, "is_local", &local);
        st_value v;
        if (site && !local) {
            v.null = false;
            v.n.push_back(site);
        }
        if (a && st_write_through(obj, a->id, v) == 0)
            rc = 0;
        else
            fprintf(stderr, "qvsite: cannot change the owning site\n");
    }
    st_close();
    return rc;
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        usage();
        return 2;
    }
    if (strcmp(argv[1], "init") == 0) return cmd_init(argc - 2, argv + 2);
    if (strcmp(argv[1], "user") == 0) return cmd_user(argc - 2, argv + 2);
    if (strcmp(argv[1], "dump") == 0) return cmd_dump(argc - 2, argv + 2);
    if (strcmp(argv[1], "set-site") == 0) return cmd_set_site(argc - 2, argv + 2);
    usage();
    return 2;
}
