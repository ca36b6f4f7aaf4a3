/* Shared helpers of the business-object modules (types, items, relations, datasets, folders,
 * forms, projects, ...) and the few entry points other toolkit modules call into them.
 *
 * Every module here is a thin layer over the object store (qv_store.h): objects are store
 * instances, module data are their attributes. Nothing here touches SQLite.
 */
#ifndef QV_ITEMS_H
#define QV_ITEMS_H

#include <string>
#include <vector>

#include <hdk/base.h>

#include "qv_store.h"

/* ---- entry points for other toolkit modules ------------------------------------------------ */

/* Create inputs are transient handles of QVTYPE_. ENT_tag_to_string gives this text for one;
 * it can never be a uid (a uid is 14 letters and digits only). */
bool qv_ci_is_create_input(tag_t handle);
bool qv_ci_to_string(tag_t handle, std::string &text);
/* A create input's display text read into a stored value of attribute a, as the create input reads
 * it when the object is made (numbers, the logical words, dates, uids). Pushes the reader's error
 * on a text that is no value of the attribute's type. */
int qv_ci_read_text(const st_attr *a, const std::string &text, st_value &v);

/* ENT_save of a Dataset: an existing dataset held under the modify lock is stored as a new
 * version (the held tag stays the latest; the state before becomes an older version object).
 * A dataset created in this session is saved in place by its first save.
 * Returns 0 or the code (pushed). */
int qv_dataset_save_version(tag_t dataset);

/* Deleting a file object: removes its stored file from the volume; 14104 when that fails. */
int qv_file_remove_stored(tag_t file);

/* Forgets the session state of these modules (create inputs, current volume, datasets awaiting
 * their first save): called at logout. */
void qv_items_session_reset(void);

/* ---- helpers shared by the modules --------------------------------------------------------- */

/* Class number by (case-insensitive) name, 0 when none. */
int it_cls(const char *name);
/* True when obj's class is cls_name or one of its descendants. */
bool it_is(tag_t obj, const char *cls_name);
/* Attribute number of a class by name, 0 when none. */
uint32_t it_attr(int cls, const char *name);

/* 0 for an attribute callers may search or read; 920005 (pushed) for a secret one (a password
 * hash): a secret value is never read back, compared or searched for, so that nobody can guess
 * it piece by piece. */
int it_refuse_secret(const st_attr *a);
/* Canonical class name of an object, "" when invalid. */
std::string it_class_name(tag_t obj);

/* Typed reads by attribute name; missing values read as empty / 0 / NULLTAG. */
int it_get_str(tag_t obj, const char *attr, std::string &v);
int it_get_int(tag_t obj, const char *attr, int *v);
int it_get_tag(tag_t obj, const char *attr, tag_t *v);
int it_get_log(tag_t obj, const char *attr, bool *v);
int it_get_tags(tag_t obj, const char *attr, std::vector<tag_t> &v);
/* True when target is from itself or is reached from it through the reference list attr, followed
 * from object to object (an object whose class lacks attr ends its branch). For the links that
 * must never close a loop: folder contents, activity predecessors. */
bool it_reaches(tag_t from, tag_t target, const char *attr);
int it_get_strs(tag_t obj, const char *attr, std::vector<std::string> &v);
int it_get_ints(tag_t obj, const char *attr, std::vector<int64_t> &v);
int it_get_value(tag_t obj, const char *attr, st_value &v);

/* Writes by attribute name under the store's write rule (new or modify-locked).
 * raw: the caller holds the lock it needs itself (write-through links). */
int it_set_value(tag_t obj, const char *attr, const st_value &v, bool raw = false);
int it_set_str(tag_t obj, const char *attr, const char *v, bool raw = false);
int it_set_int(tag_t obj, const char *attr, int64_t v, bool raw = false);
int it_set_tag(tag_t obj, const char *attr, tag_t v, bool raw = false);
int it_set_log(tag_t obj, const char *attr, bool v, bool raw = false);
int it_set_tags(tag_t obj, const char *attr, const std::vector<tag_t> &v, bool raw = false);
int it_set_strs(tag_t obj, const char *attr, const std::vector<std::string> &v, bool raw = false);
int it_set_ints(tag_t obj, const char *attr, const std::vector<int64_t> &v, bool raw = false);

/* Finding (class and its subclasses, ascending tag order). */
int it_find_str(const char *cls, const char *attr, const char *value, std::vector<tag_t> &out);
int it_find_ref(const char *cls, const char *attr, tag_t target, std::vector<tag_t> &out);
tag_t it_find_one(const char *cls, const char *attr, const char *value);

/* Link operations lock what they change themselves and store it at once:
 * it_link_begin takes the modify lock unless the session holds it already (took tells which),
 * refusing a remote-owned object (7027) and one without write access; it_link_end stores the
 * object's pending changes and gives the lock back when it_link_begin took it. */
int it_link_begin(tag_t obj, bool *took);
int it_link_end(tag_t obj, bool took, int rc);

/* Owned by another site (owning_site set). */
bool it_is_remote(tag_t obj);
/* 920002 unless obj is a live object (of class cls_name when given); pushes the error. */
int it_check(tag_t obj, const char *cls_name, const char *call);
/* The reads behind most "ask" calls: it_check(obj, cls_name, call), then one attribute.
 * it_ask_text: a string as a heap copy; it_ask_tag: a single reference; it_ask_tags: a list as a
 * heap array (NULL when empty). The outputs are empty/NULLTAG/NULL on any error. */
int it_ask_text(tag_t obj, const char *cls_name, const char *attr, const char *call, char **out);
int it_ask_tag(tag_t obj, const char *cls_name, const char *attr, const char *call, tag_t *out);
int it_ask_tags(tag_t obj, const char *cls_name, const char *attr, const char *call, int *count, tag_t **out);

/* Heap copies handed to the caller. */
char *it_heap_str(const std::string &s);
tag_t *it_heap_tags(const std::vector<tag_t> &v);
/* A list of strings in one heap block (pointers first, then the texts). */
char **it_heap_str_block(const std::vector<std::string> &v);

/* Session user's default values. */
tag_t it_session_user(void);

/* Stores a new instance and everything made with it in one save, keeping them locked. */
int it_store_new(const std::vector<tag_t> &objs);

/* Item id helpers (items.cpp). */
/* 0 when item_id may be given to an item of item_type (self: the item itself, or NULLTAG);
 * 920008 exact duplicate, 48043 duplicate in another letter case, 203020 used by an identifier. */
int part_check_new_item_id(const char *item_id, const char *item_type, tag_t self);
int part_set_item_id_key(tag_t item, const char *item_id);
/* Items whose id equals item_id whatever the letter case. */
int part_find_folded(const char *item_id, std::vector<tag_t> &items);
/* Next free revision id of an item after the given one ("A" -> "B", "Z" -> "AA", "01" -> "02"). */
std::string part_next_rev_id(tag_t item, const std::string &after);
std::string part_rev_id_successor(const std::string &id);
/* Default first revision id (preference NUV_IMP_Default_Rev or "A"). */
std::string part_default_rev_id(void);
/* Master form type names of an item type, "" when none. */
std::string part_item_master_type(const std::string &item_type);
std::string part_rev_master_type(const std::string &item_type);

/* Identifiers (akax.cpp): the alternate ids (not supplemental ones) whose id is exactly id, in
 * context (NULLTAG: any), in creation order. */
int akax_find_altids(const char *id, tag_t context, std::vector<tag_t> &out);

/* Relations (lnk.cpp). */
tag_t lnk_type_by_name(const char *name);
int lnk_make_relation(tag_t primary, tag_t secondary, tag_t type, tag_t user_data, tag_t *rel, bool store);
int lnk_relations_of(tag_t primary, tag_t type, std::vector<tag_t> &rels);

/* Naming rules (idgen.cpp). */
int idgen_next_item_id(const char *item_type, std::string &id);
/* File names for the volume: only [A-Za-z0-9._-], never empty, no "..". */
std::string hook_sanitise_file_name(const std::string &name);
/* A short token that no earlier call of this process gave and that another process is unlikely
 * to give: it makes a stored name unique without probing name_1, name_2, ... */
std::string hook_unique_token(void);

/* Volumes (stg.cpp): the folder receiving imports of this session, created when missing. */
int stg_current_volume(tag_t *volume, std::string &dir);
int stg_volume_dir(tag_t volume, std::string &dir);
/* A file about to be stored in a volume (noted before it is made): listed for the sweep. */
void stg_note_stored_file(const std::string &path);
/* The files stored since the last line end belong to the line: kept at its end, removed when it is
 * rolled back (those no file object names then). */
void stg_line_end(void);
void stg_line_rollback(void);
/* At login: removes the volume files of processes gone before their objects were committed. */
void stg_session_begin(void);

/* Session state of single modules (see qv_items_session_reset). */
void qv_ci_release_all(void);
void pkg_session_reset(void);
void stg_session_reset(void);

#endif
