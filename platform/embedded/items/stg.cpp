/* STG_: volumes. A volume is a folder inside the site folder (its `path` is relative to it);
 * imports of the session go to the current volume: the one set with STG_set_current_volume, else
 * the user's default volume, else the site's default. */
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <hdk/stg.h>

#include "qv_internal.h"
#include "qv_items.h"

namespace
{

tag_t g_current_volume = NULLTAG;

/* Files copied into a volume ahead of their objects.
 *
 * An import copies the file into its volume before the file object is saved, and inside a unit
 * of work that save stays uncommitted for a while: a process killed meanwhile would leave a
 * volume file that no object names, and a rerun imports the file again under a new name. So each
 * process lists the files it stores in a journal of its own in the site folder, locked for as
 * long as the process holds it, each line written before its file is made. A journal nobody holds
 * (its process is gone) is swept at the next login: every listed file that no file object names
 * is removed, then the journal. A process sweeps its own journal at logout too, for the files of
 * saves that were rolled back. */
const char *const k_journal_prefix = "imports.";
const char *const k_journal_suffix = ".pending";

int g_journal_fd = -1;
/* The files stored by the current data line (see stg_line_rollback). */
std::vector<std::string> g_line_files;
std::string g_journal_path;

std::string journal_path_of(pid_t pid)
{
    return std::string(st_dir()) + "/" + k_journal_prefix + std::to_string((long)pid) + k_journal_suffix;
}

/* The folder of a volume inside the site folder (not made); -1 when the volume has none usable. */
int volume_dir_of(tag_t volume, std::string &dir)
{
    dir.clear();
    std::string path, name;
    it_get_str(volume, "path", path);
    it_get_str(volume, "name", name);
    if (path.empty()) path = "volumes/" + name;
    /* the path is the site's own; still never leave the site folder */
    if (path.find("..") != std::string::npos || name.empty()) return -1;
    dir = std::string(st_dir()) + "/" + path;
    return 0;
}

/* This process's journal, opened and locked once; -1 when it cannot be (imports still work). */
int own_journal(void)
{
    std::string path = journal_path_of(getpid());
    if (g_journal_fd >= 0 && path == g_journal_path) return g_journal_fd;
    if (g_journal_fd >= 0) close(g_journal_fd);
    g_journal_fd = -1;
    for (int i = 0; i < 3; ++i) {
        int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return -1;
        struct stat held, named;
        /* A sweeper may have removed the file between our open and our lock: then open again. */
        if (flock(fd, LOCK_EX) == 0 && fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 &&
            held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
            g_journal_fd = fd;
            g_journal_path = path;
            return fd;
        }
        close(fd);
    }
    return -1;
}

/* Calls fn with each of the journal's lines (one volume file each, as dir + "/" + name), read one
 * at a time: a run's journal lists every file it stored, so it is never held whole. */
template <class Fn> void each_journal_line(const std::string &journal, Fn fn)
{
    FILE *f = fopen(journal.c_str(), "r");
    if (f == nullptr) return;
    char line[4096];
    while (fgets(line, sizeof line, f) != nullptr) {
        std::string path(line);
        if (!path.empty() && path.back() == '\n') path.pop_back();
        fn(path);
    }
    fclose(f);
}

std::string resolved_dir(const std::string &dir)
{
    char *r = realpath(dir.c_str(), nullptr);
    std::string out = r != nullptr ? r : "";
    free(r);
    return out;
}

/* The resolved folders of the site's volumes; never the site folder itself, which holds the
 * database. */
std::set<std::string> volume_dirs(void)
{
    std::set<std::string> dirs;
    std::string site = resolved_dir(st_dir());
    std::vector<tag_t> volumes;
    if (site.empty() || st_find_class(it_cls("Volume"), volumes) != 0) return dirs;
    for (tag_t v : volumes) {
        std::string dir;
        if (volume_dir_of(v, dir) != 0) continue;
        std::string real = resolved_dir(dir);
        if (!real.empty() && real != site) dirs.insert(real);
    }
    return dirs;
}

/* The journals in the site folder, of live processes and dead ones alike. */
std::vector<std::string> journals_in_site(void)
{
    std::vector<std::string> found;
    DIR *d = opendir(st_dir());
    if (d == nullptr) return found;
    std::string prefix = k_journal_prefix, suffix = k_journal_suffix;
    while (struct dirent *e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() > prefix.size() + suffix.size() && n.compare(0, prefix.size(), prefix) == 0 &&
            n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
            found.push_back(std::string(st_dir()) + "/" + n);
    }
    closedir(d);
    return found;
}

/* The volume files listed by the journals that live processes hold (but the one given): a name
 * noted there may be a file that process is storing, or is about to. */
std::set<std::string> listed_by_live_journals(const std::string &except)
{
    std::set<std::string> listed;
    std::vector<std::string> found = journals_in_site();
    for (const std::string &journal : found) {
        if (journal == except) continue;
        int fd = open(journal.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        bool live = flock(fd, LOCK_SH | LOCK_NB) != 0;
        if (!live) flock(fd, LOCK_UN);
        close(fd);
        if (!live) continue;
        each_journal_line(journal, [&listed](const std::string &path) { listed.insert(path); });
    }
    return listed;
}

/* Removes the listed files that no file object names: only a plain file of a toolkit-made name
 * directly inside one of the site's volume folders (a journal line naming anything else, the
 * database say, is ignored), and none that a live process's journal lists too. */
void sweep_listed(const std::string &journal)
{
    struct stat jb;
    if (stat(journal.c_str(), &jb) != 0 || jb.st_size == 0) return;
    std::set<std::string> volumes = volume_dirs();
    std::map<std::string, std::string> resolved; /* the lines share a few folders */
    std::vector<std::pair<std::string, std::string>> unnamed; /* listed path, resolved path */
    each_journal_line(journal, [&](const std::string &path) {
        size_t slash = path.find_last_of('/');
        if (slash == std::string::npos) return;
        std::string name = path.substr(slash + 1);
        if (name.empty() || hook_sanitise_file_name(name) != name) return;
        std::string listed_dir = path.substr(0, slash);
        auto known = resolved.find(listed_dir);
        if (known == resolved.end()) known = resolved.emplace(listed_dir, resolved_dir(listed_dir)).first;
        const std::string &dir = known->second;
        if (volumes.count(dir) == 0) return;
        std::string real = dir + "/" + name;
        struct stat sb;
        if (lstat(real.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)) return;
        if (it_find_one("OrdaFile", "stored_name", name.c_str()) == NULLTAG) unnamed.emplace_back(path, real);
    });
    if (unnamed.empty()) return;
    std::set<std::string> live = listed_by_live_journals(journal);
    for (const auto &u : unnamed)
        if (live.count(u.first) == 0) unlink(u.second.c_str());
}

/* Sweeps the journals whose processes are gone. */
void sweep_left_journals(void)
{
    std::vector<std::string> found = journals_in_site();
    for (const std::string &journal : found) {
        if (journal == g_journal_path && g_journal_fd >= 0) continue;
        int fd = open(journal.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) { /* nobody holds it: its process is gone */
            sweep_listed(journal);
            unlink(journal.c_str());
        }
        close(fd);
    }
}

bool has_access(tag_t volume, tag_t group, tag_t user)
{
    bool open = false;
    it_get_log(volume, "open_to_all", &open);
    if (open) return true;
    bool admin = false;
    if (user != NULLTAG) it_get_log(user, "sys_admin", &admin);
    if (admin) return true;
    std::vector<tag_t> groups, users;
    it_get_tags(volume, "access_groups", groups);
    it_get_tags(volume, "access_users", users);
    for (tag_t g : groups)
        if (g != NULLTAG && g == group) return true;
    for (tag_t u : users)
        if (u != NULLTAG && u == user) return true;
    return false;
}

} // namespace

void stg_session_reset(void)
{
    g_line_files.clear();
    g_current_volume = NULLTAG;
    if (g_journal_fd >= 0) {
        sweep_listed(g_journal_path);
        unlink(g_journal_path.c_str());
        close(g_journal_fd);
        g_journal_fd = -1;
        g_journal_path.clear();
    }
}

void stg_session_begin(void)
{
    sweep_left_journals();
}

void stg_line_end(void)
{
    g_line_files.clear();
}

void stg_line_rollback(void)
{
    for (const std::string &path : g_line_files) {
        size_t slash = path.find_last_of('/');
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (it_find_one("OrdaFile", "stored_name", name.c_str()) == NULLTAG) unlink(path.c_str());
    }
    g_line_files.clear();
}

void stg_note_stored_file(const std::string &path)
{
    g_line_files.push_back(path);
    int fd = own_journal();
    if (fd < 0) return;
    std::string line = path + "\n";
    /* one write to the descriptor: the line is the system's once it returns, whatever kills us */
    ssize_t done = write(fd, line.data(), line.size());
    (void)done; /* a line not noted only leaves the file behind after a kill */
}

int stg_volume_dir(tag_t volume, std::string &dir)
{
    if (volume_dir_of(volume, dir) != 0) {
        std::string name;
        it_get_str(volume, "name", name);
        return qv_push_error(HDK_file_error, "Volume '%s' has no usable folder", name.c_str());
    }
    std::string parent = dir.substr(0, dir.find_last_of('/'));
    mkdir(parent.c_str(), 0700);
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        std::string name;
        it_get_str(volume, "name", name);
        return qv_push_error(HDK_file_error, "Cannot create the folder of volume '%s'", name.c_str());
    }
    return 0;
}

int stg_current_volume(tag_t *volume, std::string &dir)
{
    *volume = g_current_volume;
    if (*volume == NULLTAG || !st_tag_valid(*volume)) {
        tag_t user = st_session_user();
        if (user != NULLTAG) it_get_tag(user, "default_volume", volume);
    }
    if (*volume == NULLTAG) {
        std::string name = st_meta("site.default_volume");
        *volume = it_find_one("Volume", "name", name.empty() ? "volume1" : name.c_str());
    }
    if (*volume == NULLTAG) return qv_push_error(HDK_file_error, "No volume to store files in");
    return stg_volume_dir(*volume, dir);
}

int STG_find2(const char *volume_name, tag_t *volume)
{
    *volume = NULLTAG;
    QV_INJECT("STG_find2");
    if (volume_name != nullptr && *volume_name != '\0') *volume = it_find_one("Volume", "name", volume_name);
    return 0;
}

int STG_ask_name2(tag_t volume, char **name)
{
    *name = nullptr;
    QV_INJECT("STG_ask_name2");
    return it_ask_text(volume, "Volume", "name", "STG_ask_name2", name);
}

int STG_check_access(tag_t volume, tag_t group, tag_t user, int *granted)
{
    *granted = 0;
    QV_INJECT("STG_check_access");
    int rc = it_check(volume, "Volume", "STG_check_access");
    if (rc == 0) *granted = has_access(volume, group, user) ? 1 : 0;
    return rc;
}

int STG_set_current_volume(tag_t volume, const char *volume_name)
{
    QV_INJECT("STG_set_current_volume");
    tag_t v = volume;
    if (v == NULLTAG && volume_name != nullptr && *volume_name != '\0') v = it_find_one("Volume", "name", volume_name);
    if (v == NULLTAG || !it_is(v, "Volume"))
        return qv_push_error(HDK_no_such_type, "No volume '%s'", volume_name ? volume_name : "");
    if (!has_access(v, st_session_group(), st_session_user()))
        return qv_push_error(PRV_no_write_access, "No access to volume '%s'", volume_name ? volume_name : "");
    std::string dir;
    int rc = stg_volume_dir(v, dir);
    if (rc == 0) g_current_volume = v;
    return rc;
}
