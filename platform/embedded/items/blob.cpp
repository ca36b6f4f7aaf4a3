/* BLOB_: file objects. An OrdaFile holds a byte copy of an imported file, stored in a volume
 * folder under a name the toolkit makes (sanitised and unique; never a path from the caller);
 * the imported file's own base name is kept in original_file_name. */
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <fcntl.h>
#include <ftw.h>
#include <map>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include <hdk/blob.h>

#include "qv_internal.h"
#include "qv_items.h"

namespace
{

const size_t k_original_name_max = 132;

/* Read position of BLOB_read_file_line2 per file object. */
std::map<tag_t, long> g_read_pos;

std::string base_name(const char *path)
{
    const char *b = path;
    for (const char *p = path; *p; ++p)
        if (*p == '/' || *p == '\\') b = p + 1;
    return b;
}

/* Creates dir/name exclusively; when the name is taken, a token before the extension makes it
 * unique. A few tries at most, whatever the number of files of that name. Each name is noted in
 * the process's journal before the file is made, so that no kill leaves a volume file that no
 * journal lists (a name noted but taken by another file is never swept while a live process lists
 * it, and a committed file object keeps its file anyway). */
int create_unique(const std::string &dir, const std::string &name, std::string &chosen, int *fd)
{
    size_t dot = name.find_last_of('.');
    std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    std::string ext = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
    for (int i = 0; i < 8; ++i) {
        chosen = i == 0 ? name : stem + "_" + hook_unique_token() + ext;
        stg_note_stored_file(dir + "/" + chosen);
        *fd = open((dir + "/" + chosen).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (*fd >= 0) return 0;
        if (errno != EEXIST) break;
    }
    return qv_push_error(HDK_file_error, "Cannot create a file in the volume folder %s", dir.c_str());
}

/* The resolved form of a path (links followed), or "" when it does not resolve. */
std::string resolved(const char *path)
{
    char *r = realpath(path, nullptr);
    std::string out = r != nullptr ? r : "";
    free(r);
    return out;
}

dev_t g_find_dev;
ino_t g_find_ino;

int is_sought(const char *, const struct stat *sb, int, struct FTW *)
{
    return sb->st_dev == g_find_dev && sb->st_ino == g_find_ino ? 1 : 0;
}

/* The site folder: the open site's, else the one a login opens (a program checks its outputs
 * before it logs in). */
const char *site_folder(void)
{
    return st_is_open() ? st_dir() : qv_data_dir();
}

/* True when a resolved path lies inside a resolved folder, at any depth. */
bool lies_in(const std::string &path, const std::string &folder)
{
    if (folder == "/") return path.size() > 1 && path[0] == '/';
    return path.compare(0, folder.size() + 1, folder + "/") == 0;
}

/* Where the site's files lie, its own links followed. An administrator may keep a volume folder
 * or the database on another disk behind a symbolic link in the site folder, and the toolkit
 * reads and writes through it: every file of the site folder and of each folder that a link in it
 * leads to is the site's (even one the site has not made yet), and so are a file that a link leads
 * to (the database kept elsewhere) and the database's journals, which the database keeps beside
 * the file it opened, wherever a link puts that. All paths resolved. */
struct site_layout {
    std::string site;                 /* the resolved site folder */
    struct stat folder = {};          /* the site folder as found: a site made anew at its path, */
                                      /* or an entry added to it or removed, is looked at anew */
    std::vector<std::string> folders; /* the site folder, then the folders its links lead to */
    std::vector<std::string> files;   /* the files its links lead to, the database's journals */
};

/* Found once while the site folder stays as it was: the walk costs as much as the site holds, and
 * every file imported is checked; an administrator does not move the site's folders while
 * programs work in it. */
site_layout g_layout;
std::vector<std::string> g_found_links;

int note_link(const char *path, const struct stat *, int flag, struct FTW *)
{
    if (flag == FTW_SL) g_found_links.push_back(path);
    return 0;
}

bool in_folders(const std::vector<std::string> &folders, const std::string &path)
{
    for (const std::string &folder : folders)
        if (path == folder || lies_in(path, folder)) return true;
    return false;
}

/* Adds what the symbolic links found in a folder of the site lead to. A link that leads nowhere
 * names nothing of the site's yet; one to a folder holding the site folder would make everything
 * around the site its own, and leads back into it anyway. */
void add_link_targets(site_layout &layout, const std::vector<std::string> &links)
{
    for (const std::string &link : links) {
        std::string target = resolved(link.c_str());
        struct stat tb;
        if (target.empty() || stat(target.c_str(), &tb) != 0) continue;
        if (in_folders(layout.folders, target)) continue;
        if (!S_ISDIR(tb.st_mode))
            layout.files.push_back(target);
        else if (!lies_in(layout.site, target))
            layout.folders.push_back(target);
    }
}

const site_layout &layout_of_site(const std::string &site)
{
    struct stat sb = {};
    stat(site.c_str(), &sb);
    const struct stat &known = g_layout.folder;
    if (g_layout.site == site && known.st_dev == sb.st_dev && known.st_ino == sb.st_ino &&
        known.st_mtim.tv_sec == sb.st_mtim.tv_sec && known.st_mtim.tv_nsec == sb.st_mtim.tv_nsec)
        return g_layout;
    site_layout layout;
    layout.site = site;
    layout.folder = sb;
    layout.folders.push_back(site);
    /* each folder found is walked for links in turn; one already known adds nothing */
    for (size_t i = 0; i < layout.folders.size(); ++i) {
        g_found_links.clear();
        nftw(layout.folders[i].c_str(), note_link, 16, FTW_PHYS);
        std::vector<std::string> links;
        links.swap(g_found_links);
        add_link_targets(layout, links);
    }
    std::string db = resolved((site + "/" + ST_DB_NAME).c_str());
    if (!db.empty())
        for (const char *journal : {"-wal", "-shm", "-journal"}) layout.files.push_back(db + journal);
    g_layout = layout;
    return g_layout;
}

/* True when a resolved path is one of the site's files or lies in one of its folders. */
bool in_layout(const site_layout &layout, const std::string &path)
{
    for (const std::string &folder : layout.folders)
        if (lies_in(path, folder)) return true;
    for (const std::string &file : layout.files)
        if (path == file) return true;
    return false;
}

/* True when the open file is one of the site's own (database and its journals, volume files,
 * system log...), wherever the site's links keep them. Decided on the file itself, not on the path
 * it was opened by: a hard link elsewhere names the same file, and a path can be swapped between a
 * check and the open. A file with a single name is the site's when that name, as the kernel gives
 * it for the descriptor, is one of the site's; one with more names is compared by device and inode
 * with every file of the site. Anything that cannot be decided counts as the site's. */
bool is_site_file(int fd, const struct stat &sb)
{
    std::string site = resolved(site_folder());
    if (site.empty()) return true;
    const site_layout &layout = layout_of_site(site);
    if (sb.st_nlink <= 1) {
        char link[64], name[PATH_MAX];
        snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        ssize_t n = readlink(link, name, sizeof name - 1);
        if (n > 0 && name[0] == '/') {
            name[n] = '\0';
            return in_layout(layout, name);
        }
    }
    for (const std::string &file : layout.files) {
        struct stat fb;
        if (stat(file.c_str(), &fb) == 0 && fb.st_dev == sb.st_dev && fb.st_ino == sb.st_ino) return true;
    }
    g_find_dev = sb.st_dev;
    g_find_ino = sb.st_ino;
    for (const std::string &folder : layout.folders)
        if (nftw(folder.c_str(), is_sought, 16, FTW_PHYS) != 0) return true;
    return false;
}

/* Opens a file to import: only a regular file, checked on the opened file, so that a directory,
 * device, FIFO or socket is refused without blocking; never one of the site's own files, which
 * are the platform's storage. Returns the open descriptor. */
int open_import_source(const char *path, int *fd)
{
    *fd = -1;
    if (path == nullptr || *path == '\0') return qv_push_error(HDK_bad_argument, "No file name to import");
    int f = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (f < 0) return qv_push_error(HDK_file_error, "Cannot open the file '%s': %s", path, strerror(errno));
    struct stat sb;
    if (fstat(f, &sb) != 0 || !S_ISREG(sb.st_mode)) {
        close(f);
        return qv_push_error(HDK_file_error, "'%s' is not a regular file", path);
    }
    if (is_site_file(f, sb)) {
        close(f);
        return qv_push_error(HDK_file_error, "'%s' lies inside the site folder and cannot be imported", path);
    }
    *fd = f;
    return 0;
}

int copy_file(int from_fd, int to_fd)
{
    char buf[65536];
    for (;;) {
        ssize_t n = read(from_fd, buf, sizeof buf);
        if (n == 0) return 0;
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        ssize_t off = 0;
        while (off < n) {
            ssize_t w = write(to_fd, buf + off, (size_t)(n - off));
            if (w <= 0) return -1;
            off += w;
        }
    }
}

int stored_path(tag_t file, std::string &path)
{
    path.clear();
    tag_t volume = NULLTAG;
    std::string name, dir;
    int rc = it_get_tag(file, "volume", &volume);
    if (rc == 0) rc = it_get_str(file, "stored_name", name);
    if (rc == 0 && (volume == NULLTAG || name.empty()))
        return qv_push_error(HDK_file_error, "The file object has no stored file");
    if (rc == 0) rc = stg_volume_dir(volume, dir);
    /* a stored name is always one the toolkit made; still never follow a path */
    if (rc == 0 && hook_sanitise_file_name(name) != name)
        return qv_push_error(HDK_file_error, "The stored file name is not usable");
    if (rc == 0) path = dir + "/" + name;
    return rc;
}

} // namespace

int qv_file_remove_stored(tag_t file)
{
    std::string path;
    if (stored_path(file, path) != 0) return qv_push_error(STG_NODELETEFILE, "The stored file could not be found");
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        return qv_push_error(STG_NODELETEFILE, "The stored file could not be deleted");
    g_read_pos.erase(file);
    return 0;
}

int BLOB_import_file(const char *path, const char *stored_name, int file_type, tag_t *file, int *handle)
{
    *file = NULLTAG;
    if (handle != nullptr) *handle = 0;
    QV_INJECT("BLOB_import_file");
    std::string original = base_name(path != nullptr ? path : "");
    if (original.size() > k_original_name_max)
        return qv_push_error(HDK_text_too_long, "File name longer than %zu characters", k_original_name_max);
    int src = -1;
    int rc = open_import_source(path, &src);
    if (rc != 0) return rc;
    tag_t volume = NULLTAG;
    std::string dir, name;
    rc = stg_current_volume(&volume, dir);
    int fd = -1;
    if (rc == 0) {
        std::string want = hook_sanitise_file_name(stored_name && *stored_name ? stored_name : original);
        rc = create_unique(dir, want, name, &fd);
    }
    if (rc != 0) {
        close(src);
        return rc;
    }
    int crc = copy_file(src, fd);
    close(src);
    if (close(fd) != 0) crc = -1;
    if (crc != 0) {
        unlink((dir + "/" + name).c_str());
        return qv_push_error(HDK_file_error, "Cannot copy the file '%s' into the volume", path);
    }
    tag_t f = NULLTAG;
    rc = st_create(it_cls("OrdaFile"), &f);
    if (rc == 0) rc = it_set_str(f, "original_file_name", original.c_str());
    if (rc == 0) rc = it_set_str(f, "stored_name", name.c_str());
    if (rc == 0) rc = it_set_int(f, "file_type", file_type);
    if (rc == 0) rc = it_set_tag(f, "volume", volume);
    if (rc == 0) rc = st_save(1, &f, false, false);
    if (rc != 0) {
        if (f != NULLTAG) st_unload(f);
        unlink((dir + "/" + name).c_str());
        return rc;
    }
    *file = f;
    return 0;
}

int BLOB_check_import_file(const char *path)
{
    QV_INJECT("BLOB_check_import_file");
    int fd = -1;
    int rc = open_import_source(path, &fd);
    if (fd >= 0) close(fd);
    return rc;
}

/* No site folder yet: nothing of a site to overwrite (the login then says there is no site). */
static bool no_site_folder(void)
{
    struct stat folder;
    return stat(site_folder(), &folder) != 0 && errno == ENOENT;
}

int BLOB_check_output_file(const char *path)
{
    QV_INJECT("BLOB_check_output_file");
    if (path == nullptr || *path == '\0') return qv_push_error(HDK_bad_argument, "No file name to check");
    if (no_site_folder()) return 0;
    /* An existing file, through whatever links lead to it: the import's decision. A file of
       another kind is never overwritten (the program writes only regular files). */
    int fd = open(path, O_PATH | O_CLOEXEC);
    if (fd >= 0) {
        struct stat sb;
        bool own = fstat(fd, &sb) != 0 || (S_ISREG(sb.st_mode) && is_site_file(fd, sb));
        close(fd);
        if (own) return qv_push_error(HDK_file_error, "'%s' is one of the site's own files", path);
        return 0;
    }
    /* A file still to be made: every file of the site's folders is the site's, so a name there is
       refused whether or not the site has made that file yet (a database journal, the system log,
       a volume's file come and go as the site works); so is a journal of the database kept
       elsewhere. */
    std::string name = path;
    size_t slash = name.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : name.substr(0, slash));
    std::string where = resolved(dir.c_str()), site = resolved(site_folder());
    if (where.empty() || site.empty()) return 0;
    const site_layout &layout = layout_of_site(site);
    for (const std::string &folder : layout.folders) {
        if (where != folder && !lies_in(where, folder)) continue;
        if (folder == site)
            return qv_push_error(HDK_file_error, "'%s' lies inside the site folder '%s'", path, site.c_str());
        return qv_push_error(HDK_file_error, "'%s' lies inside '%s', a folder of the site", path, folder.c_str());
    }
    std::string full = (where == "/" ? "" : where) + "/" + name.substr(slash == std::string::npos ? 0 : slash + 1);
    for (const std::string &file : layout.files)
        if (full == file) return qv_push_error(HDK_file_error, "'%s' is one of the site's own files", path);
    return 0;
}

int BLOB_check_output_descriptor(int fd, const char *path)
{
    QV_INJECT("BLOB_check_output_descriptor");
    if (path == nullptr) path = "";
    struct stat sb;
    if (fstat(fd, &sb) != 0) return qv_push_error(HDK_file_error, "Cannot examine '%s': %s", path, strerror(errno));
    if (!S_ISREG(sb.st_mode)) return qv_push_error(HDK_file_error, "'%s' is not a regular file", path);
    if (no_site_folder()) return 0;
    if (is_site_file(fd, sb)) return qv_push_error(HDK_file_error, "'%s' is one of the site's own files", path);
    return 0;
}

int BLOB_ask_original_file_name2(tag_t file, char **name)
{
    *name = nullptr;
    QV_INJECT("BLOB_ask_original_file_name2");
    return it_ask_text(file, "OrdaFile", "original_file_name", "BLOB_ask_original_file_name2", name);
}

int BLOB_set_original_file_name2(tag_t file, const char *name)
{
    QV_INJECT("BLOB_set_original_file_name2");
    int rc = it_check(file, "OrdaFile", "BLOB_set_original_file_name2");
    if (rc == 0) rc = it_set_str(file, "original_file_name", name ? name : "");
    return rc;
}

int BLOB_ask_file_pathname2(tag_t file, int machine_type, char **path)
{
    (void)machine_type;
    *path = nullptr;
    QV_INJECT("BLOB_ask_file_pathname2");
    int rc = it_check(file, "OrdaFile", "BLOB_ask_file_pathname2");
    std::string p;
    if (rc == 0) rc = stored_path(file, p);
    if (rc == 0) *path = it_heap_str(p);
    return rc;
}

int BLOB_read_file_line2(tag_t file, char **line)
{
    *line = nullptr;
    QV_INJECT("BLOB_read_file_line2");
    int rc = it_check(file, "OrdaFile", "BLOB_read_file_line2");
    std::string p;
    if (rc == 0) rc = stored_path(file, p);
    if (rc != 0) return rc;
    FILE *f = fopen(p.c_str(), "rb");
    if (f == nullptr) return qv_push_error(HDK_file_error, "Cannot read the stored file");
    long pos = g_read_pos[file];
    std::string text;
    int c = EOF;
    if (fseek(f, pos, SEEK_SET) == 0)
        while ((c = fgetc(f)) != EOF && c != '\n') text += (char)c;
    bool at_end = text.empty() && c == EOF;
    g_read_pos[file] = ftell(f);
    fclose(f);
    if (at_end) return qv_push_error(HDK_file_error, "End of the stored file");
    if (!text.empty() && text.back() == '\r') text.pop_back();
    *line = it_heap_str(text);
    return 0;
}
