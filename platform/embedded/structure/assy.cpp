/* ASSY_: the type objects of BOM structures (view, note and occurrence types), BOM views, BOM
 * view revisions and their occurrences. Occurrence edits stay pending in the view revision's
 * pending state (qv_structure.h) until the view revision or a window that edited it is saved. */
#include <hdk/assy.h>

#include <cstring>
#include <string>

#include "qv_internal.h"
#include "qv_items.h"
#include "qv_store.h"
#include "qv_structure.h"

// A null or empty name skips the lookup and fails the same way as a name that matches nothing. No
// error is pushed here, so each caller can word its own message and choose the code it reports.
static int find_named(const char *cls, const char *name, tag_t *out)
{
    *out = NULLTAG;
    if (name != nullptr && *name != '\0') *out = it_find_one(cls, "name", name);
    return *out != NULLTAG ? 0 : HDK_no_such_type;
}

int ASSY_find_view_type(const char *name, tag_t *view_type)
{
    *view_type = NULLTAG;
    QV_INJECT("ASSY_find_view_type");
    int rc = find_named("ViewType", name, view_type);
    // The fallback to "" is needed because a null name reaches this message too, and a null
    // pointer must not be formatted with %s.
    return rc == 0 ? 0 : qv_push_error(rc, "No view type named \"%s\"", name != nullptr ? name : "");
}

int ASSY_ask_default_view_type(tag_t *view_type)
{
    *view_type = NULLTAG;
    QV_INJECT("ASSY_ask_default_view_type");
    std::string name = st_meta("site.default_view_type");
    // An unset or empty site setting takes the not-found path of find_named, so the caller gets an
    // error and never a success with NULLTAG.
    int rc = find_named("ViewType", name.c_str(), view_type);
    return rc == 0 ? 0 : qv_push_error(rc, "The site's default view type \"%s\" does not exist", name.c_str());
}

int ASSY_ask_view_type_name(tag_t view_type, char **name)
{
    *name = nullptr;
    QV_INJECT("ASSY_ask_view_type_name");
    return it_ask_text(view_type, "ViewType", "name", "ASSY_ask_view_type_name", name);
}

int ASSY_find_note_type(const char *name, tag_t *note_type)
{
    *note_type = NULLTAG;
    QV_INJECT("ASSY_find_note_type");
    int rc = find_named("NoteType", name, note_type);
    // A missing note type is reported as 43004, while the view and occurrence type lookups pass on
    // HDK_no_such_type. Code that tests the result has to tell these apart.
    return rc == 0 ? 0 : qv_push_error(43004, "No note type named \"%s\"", name != nullptr ? name : "");
}

int ASSY_find_occurrence_type(const char *name, tag_t *occurrence_type)
{
    *occurrence_type = NULLTAG;
    QV_INJECT("ASSY_find_occurrence_type");
    int rc = find_named("OccurrenceType", name, occurrence_type);
    return rc == 0 ? 0 : qv_push_error(rc, "No occurrence type named \"%s\"", name != nullptr ? name : "");
}

int ASSY_ask_occurrence_type_name(tag_t occurrence_type, char **name)
{
    *name = nullptr;
    QV_INJECT("ASSY_ask_occurrence_type_name");
    return it_ask_text(occurrence_type, "OccurrenceType", "name", "ASSY_ask_occurrence_type_name", name);
}

/* ---- BOM views and view revisions ---------------------------------------------------------- */

/* 0 when obj may be written by this session (new or modify-locked); 51003 otherwise. */
static int need_writable(tag_t obj, const char *call)
{
    // Both tests are false for a tag that is not a live object, so such a tag would also end in
    // the 51003 below. Callers therefore run it_check first, which rejects a bad tag before write
    // access is asked for.
    if (st_is_new(obj) || st_is_locked(obj)) return 0;
    return qv_push_error(51003, "%s: the object %u is neither new nor locked for modification", call, (unsigned)obj);
}

int ASSY_ask_bom_view_of_bvr(tag_t bvr, tag_t *view)
{
    *view = NULLTAG;
    QV_INJECT("ASSY_ask_bom_view_of_bvr");
    return it_ask_tag(bvr, "PSBOMViewRevision", "bom_view", "ASSY_ask_bom_view_of_bvr", view);
}

int ASSY_ask_bom_view_type(tag_t view, tag_t *view_type)
{
    *view_type = NULLTAG;
    QV_INJECT("ASSY_ask_bom_view_type");
    return it_ask_tag(view, "PSBOMView", "view_type", "ASSY_ask_bom_view_type", view_type);
}

int ASSY_ask_item_of_bom_view(tag_t view, tag_t *item)
{
    *item = NULLTAG;
    QV_INJECT("ASSY_ask_item_of_bom_view");
    return it_ask_tag(view, "PSBOMView", "item", "ASSY_ask_item_of_bom_view", item);
}

// The link is a single tag attribute of the view revision, so the list holds one revision at most.
// An unset link is no error: the call returns 0 with count 0 and a null array.
int ASSY_list_owning_revs_of_bvr(tag_t bvr, int *count, tag_t **revisions)
{
    *count = 0;
    *revisions = nullptr;
    QV_INJECT("ASSY_list_owning_revs_of_bvr");
    int rc = it_check(bvr, "PSBOMViewRevision", "ASSY_list_owning_revs_of_bvr");
    tag_t rev = NULLTAG;
    if (rc == 0) rc = it_get_tag(bvr, "revision", &rev);
    if (rc == 0 && rev != NULLTAG) {
        *revisions = it_heap_tags(std::vector<tag_t>{rev});
        *count = 1;
    }
    return rc;
}

/* Creates a workspace object of cls named name, stores it and keeps it locked. */
static int create_stored(const char *cls, const std::string &name, tag_t *obj)
{
    *obj = NULLTAG;
    // The object is only created and named here. The caller sets its links and then hands it to
    // it_store_new. The tag is passed back even when naming fails, so that the caller can unload
    // the half-made object.
    tag_t o = NULLTAG;
    int rc = st_create(it_cls(cls), &o);
    if (rc == 0) rc = it_set_str(o, "object_name", name.substr(0, 128).c_str());
    *obj = o;
    return rc;
}

// Joins the item id and the type name with a hyphen: item "000123" and type "view" give
// "000123-view". The result is cut to 128 bytes, the same limit create_stored applies to
// object_name.
std::string assy_view_name(tag_t item, tag_t view_type)
{
    std::string id, type;
    it_get_str(item, "item_id", id);
    it_get_str(view_type, "name", type);
    return (id + "-" + type).substr(0, 128);
}

// The view revision's name takes the item id from the revision's item, then the revision id, then
// the name of the view's type: "000123", "A" and "view" give "000123/A-view". It is cut to 128
// bytes like the view's name.
std::string assy_bvr_name(tag_t revision, tag_t view)
{
    std::string id, rid, vname;
    it_get_str(bom_item_of(revision), "item_id", id);
    it_get_str(revision, "item_revision_id", rid);
    tag_t type = NULLTAG;
    it_get_tag(view, "view_type", &type);
    it_get_str(type, "name", vname);
    return (id + "/" + rid + "-" + vname).substr(0, 128);
}

// The two unnamed text arguments are ignored, since the name is derived from the item and the view
// type. The item must be new or locked even though the link is kept in the "item" attribute of the
// view.
int ASSY_create_bom_view(tag_t view_type, const char *, const char *, tag_t item, tag_t *view)
{
    *view = NULLTAG;
    QV_INJECT("ASSY_create_bom_view");
    int rc = it_check(view_type, "ViewType", "ASSY_create_bom_view");
    if (rc == 0) rc = it_check(item, "Item", "ASSY_create_bom_view");
    if (rc == 0) rc = need_writable(item, "ASSY_create_bom_view");
    if (rc != 0) return rc;
    tag_t v = NULLTAG;
    rc = create_stored("PSBOMView", assy_view_name(item, view_type), &v);
    if (rc == 0) rc = it_set_tag(v, "view_type", view_type);
    if (rc == 0) rc = it_set_tag(v, "item", item);
    // Storing comes last, after the name and both links are set, so a failure in any of those
    // steps means the view never reaches it_store_new.
    if (rc == 0) rc = it_store_new({v});
    if (rc != 0) {
        // v is still NULLTAG when the creation itself gave no object, and then there is nothing to
        // unload. The output is assigned only after full success, so a caller never receives the
        // tag of a discarded view.
        if (v != NULLTAG) st_unload(v);
        return rc;
    }
    *view = v;
    return 0;
}

// Follows the same order as ASSY_create_bom_view: check, create, set attributes, store, and unload
// on failure. Here the revision is the object that must be writable, and the view only has to be a
// PSBOMView.
int ASSY_create_bvr(tag_t view, const char *, const char *, logical precise, tag_t revision, tag_t *bvr)
{
    *bvr = NULLTAG;
    QV_INJECT("ASSY_create_bvr");
    int rc = it_check(view, "PSBOMView", "ASSY_create_bvr");
    if (rc == 0) rc = it_check(revision, "ItemRevision", "ASSY_create_bvr");
    if (rc == 0) rc = need_writable(revision, "ASSY_create_bvr");
    if (rc != 0) return rc;
    tag_t b = NULLTAG;
    rc = create_stored("PSBOMViewRevision", assy_bvr_name(revision, view), &b);
    if (rc == 0) rc = it_set_tag(b, "bom_view", view);
    if (rc == 0) rc = it_set_tag(b, "revision", revision);
    if (rc == 0) rc = it_set_log(b, "precise", precise != 0);
    // A new view revision holds no occurrences yet, so its highest find number starts at 0.
    if (rc == 0) rc = it_set_int(b, "max_seq_no", 0);
    if (rc == 0) rc = it_store_new({b});
    if (rc != 0) {
        if (b != NULLTAG) st_unload(b);
        return rc;
    }
    *bvr = b;
    return 0;
}

int ASSY_ask_is_bvr_precise(tag_t bvr, logical *precise)
{
    *precise = false;
    QV_INJECT("ASSY_ask_is_bvr_precise");
    int rc = it_check(bvr, "PSBOMViewRevision", "ASSY_ask_is_bvr_precise");
    // The value is read into a bool and copied to the logical result afterwards. It stays false
    // when the check fails, so the output is defined on every path.
    bool v = false;
    if (rc == 0) rc = it_get_log(bvr, "precise", &v);
    *precise = v;
    return rc;
}

// Shared by the two setters. The name of the public function is passed in so that errors from
// either check name the call the user made.
static int set_precision(tag_t bvr, bool precise, const char *call)
{
    int rc = it_check(bvr, "PSBOMViewRevision", call);
    if (rc == 0) rc = need_writable(bvr, call);
    return rc != 0 ? rc : it_set_log(bvr, "precise", precise);
}

int ASSY_set_bvr_precise(tag_t bvr)
{
    QV_INJECT("ASSY_set_bvr_precise");
    return set_precision(bvr, true, "ASSY_set_bvr_precise");
}

int ASSY_set_bvr_imprecise(tag_t bvr)
{
    QV_INJECT("ASSY_set_bvr_imprecise");
    return set_precision(bvr, false, "ASSY_set_bvr_imprecise");
}

/* ---- occurrences --------------------------------------------------------------------------- */

/* The checks of an occurrence edit: a live view revision, one of its occurrences, and the right
 * to write: the view revision new or locked, or the occurrence one not stored yet (made through
 * a window, whose save stores it with this edit). Marks the occurrence as pending. */
static int occ_edit(tag_t bvr, tag_t occ, const char *call)
{
    int rc = it_check(bvr, "PSBOMViewRevision", call);
    if (rc == 0) rc = it_check(occ, "PSOccurrence", call);
    if (rc != 0) return rc;
    // Asked separately from it_check because a deletion stays pending until a save.
    if (bom_is_deleted(occ)) return qv_push_error(HDK_invalid_tag, "%s: the occurrence was deleted", call);
    tag_t parent = NULLTAG;
    // The result code is not needed: if no parent is read, parent remains NULLTAG, which cannot
    // equal the view revision checked above, and the edit is refused as a bad argument.
    it_get_tag(occ, "parent_bvr", &parent);
    if (parent != bvr)
        return qv_push_error(HDK_bad_argument, "%s: the occurrence is not one of this view revision", call);
    if (!st_is_new(occ) && (rc = need_writable(bvr, call)) != 0) return rc;
    // Marking comes last, so a refused edit leaves no pending mark. Callers write to the
    // occurrence only after this function has returned 0.
    return bom_touch_occurrence(bvr, occ);
}

// Checks the classes of the two tags and nothing more. The parent link, a pending deletion and the
// right to write are looked at in occ_edit, which also marks the occurrence as pending. This one
// leaves it unmarked.
static int occ_read(tag_t bvr, tag_t occ, const char *call)
{
    int rc = it_check(bvr, "PSBOMViewRevision", call);
    if (rc == 0) rc = it_check(occ, "PSOccurrence", call);
    return rc;
}

/* The notes of an occurrence as two parallel lists (texts padded to the types); at: the index of
 * note_type, types.size() when it has none. */
static int read_notes(tag_t occ, tag_t note_type, std::vector<tag_t> &types, std::vector<std::string> &texts,
                      size_t *at)
{
    int rc = it_get_tags(occ, "note_types", types);
    if (rc == 0) rc = it_get_strs(occ, "note_texts", texts);
    if (rc != 0) return rc;
    // Makes both lists equally long so that types[i] and texts[i] always belong together: three
    // types with two stored texts get an empty third text, and surplus texts are dropped.
    texts.resize(types.size());
    size_t i = 0;
    while (i < types.size() && types[i] != note_type) ++i;
    *at = i;
    return 0;
}

// Both lists must have the same length and order, as read_notes delivers them, because the pairing
// is by index alone. The texts are not written when writing the types fails.
static int write_notes(tag_t occ, const std::vector<tag_t> &types, const std::vector<std::string> &texts)
{
    int rc = it_set_tags(occ, "note_types", types);
    return rc != 0 ? rc : it_set_strs(occ, "note_texts", texts);
}

int ASSY_list_occurrences_of_bvr(tag_t bvr, int *count, tag_t **occurrences)
{
    *count = 0;
    *occurrences = nullptr;
    QV_INJECT("ASSY_list_occurrences_of_bvr");
    int rc = it_check(bvr, "PSBOMViewRevision", "ASSY_list_occurrences_of_bvr");
    if (rc != 0) return rc;
    std::vector<tag_t> v;
    bom_list_occurrences(bvr, v);
    *count = (int)v.size();
    *occurrences = it_heap_tags(v);
    return 0;
}

// Creates all the requested occurrences or none. The child may be an item or a revision,
// child_view may be NULLTAG, and count must lie between 1 and 10000.
int ASSY_create_occurrences(tag_t bvr, tag_t child, tag_t child_view, int count, tag_t **occurrences)
{
    *occurrences = nullptr;
    QV_INJECT("ASSY_create_occurrences");
    int rc = it_check(bvr, "PSBOMViewRevision", "ASSY_create_occurrences");
    if (rc == 0 && !it_is(child, "Item") && !it_is(child, "ItemRevision"))
        rc = qv_push_error(HDK_invalid_tag, "ASSY_create_occurrences: the child is no item or revision");
    if (rc == 0 && child_view != NULLTAG) rc = it_check(child_view, "PSBOMView", "ASSY_create_occurrences");
    if (rc == 0 && (count < 1 || count > 10000))
        rc = qv_push_error(HDK_bad_argument, "ASSY_create_occurrences: bad count %d", count);
    if (rc == 0) rc = need_writable(bvr, "ASSY_create_occurrences");
    if (rc != 0) return rc;
    std::vector<tag_t> made;
    for (int i = 0; i < count && rc == 0; ++i) {
        tag_t o = NULLTAG;
        rc = bom_new_occurrence(bvr, child, child_view, &o);
        if (rc == 0) {
            made.push_back(o);
            // In this file an entry of kind 1 follows each creation and one of kind 2 each
            // deletion, logged after the operation itself.
            bom_log(bvr, 1, o);
        }
    }
    // Undoes the ones already made. If the third of three fails, made holds two tags; both are
    // deleted and logged with 2, matching their earlier entries with 1, and the output array stays
    // null.
    if (rc != 0) {
        for (tag_t o : made) {
            bom_delete_occurrence(bvr, o);
            bom_log(bvr, 2, o);
        }
        return rc;
    }
    *occurrences = it_heap_tags(made);
    return 0;
}

int ASSY_delete_occurrence(tag_t bvr, tag_t occurrence)
{
    QV_INJECT("ASSY_delete_occurrence");
    int rc = occ_read(bvr, occurrence, "ASSY_delete_occurrence");
    // An occurrence that is not stored yet can be deleted without the view revision being locked,
    // the same exception that occ_edit makes for edits.
    if (rc == 0 && !st_is_new(occurrence)) rc = need_writable(bvr, "ASSY_delete_occurrence");
    if (rc == 0) rc = bom_delete_occurrence(bvr, occurrence);
    if (rc == 0) bom_log(bvr, 2, occurrence);
    return rc;
}

int ASSY_set_occurrence_qty(tag_t bvr, tag_t occurrence, double quantity)
{
    QV_INJECT("ASSY_set_occurrence_qty");
    int rc = occ_edit(bvr, occurrence, "ASSY_set_occurrence_qty");
    if (rc != 0) return rc;
    st_value v;
    v.null = false;
    // Numeric attribute values are held as 64-bit integers, so the double is stored by its bit
    // pattern: 2.0 becomes 0x4000000000000000. A plain cast would turn 2.5 into 2. Code that reads
    // "qty" must copy the bits back in the same way.
    int64_t bits = 0;
    memcpy(&bits, &quantity, sizeof bits);
    v.n.push_back(bits);
    return it_set_value(occurrence, "qty", v);
}

int ASSY_set_occurrence_flag(tag_t bvr, tag_t occurrence, int flag)
{
    QV_INJECT("ASSY_set_occurrence_flag");
    // Only this one flag is accepted, and the call can only switch it on. The test runs before
    // occ_edit, so an unknown flag does not mark the occurrence as pending.
    if (flag != ASSY_qty_as_required)
        return qv_push_error(HDK_bad_argument, "ASSY_set_occurrence_flag: unknown flag %d", flag);
    int rc = occ_edit(bvr, occurrence, "ASSY_set_occurrence_flag");
    return rc != 0 ? rc : it_set_log(occurrence, "qty_as_required", true);
}

int ASSY_set_occurrence_type(tag_t bvr, tag_t occurrence, const char *type_name)
{
    QV_INJECT("ASSY_set_occurrence_type");
    // A null or empty name leaves type at NULLTAG, which clears the occurrence's type. A given
    // name is resolved before occ_edit, so an unknown one fails without touching the occurrence.
    tag_t type = NULLTAG;
    if (type_name != nullptr && *type_name != '\0') {
        type = it_find_one("OccurrenceType", "name", type_name);
        if (type == NULLTAG) return qv_push_error(HDK_no_such_type, "No occurrence type named \"%s\"", type_name);
    }
    int rc = occ_edit(bvr, occurrence, "ASSY_set_occurrence_type");
    return rc != 0 ? rc : it_set_tag(occurrence, "occ_type", type);
}

int ASSY_ask_seq_no(tag_t bvr, tag_t occurrence, char **seq_no)
{
    *seq_no = nullptr;
    QV_INJECT("ASSY_ask_seq_no");
    int rc = occ_read(bvr, occurrence, "ASSY_ask_seq_no");
    std::string s;
    if (rc == 0) rc = it_get_str(occurrence, "seq_no", s);
    if (rc == 0) *seq_no = it_heap_str(s);
    return rc;
}

// Returns the highest numeric find number plus 10 as text: a highest number of 30 gives "40", and
// 0 gives "10". Nothing is reserved, so two calls with no edit between them return the same
// number. The unnamed tag is ignored.
int ASSY_bvr_ask_default_next_seq_no(tag_t bvr, tag_t, char **seq_no)
{
    *seq_no = nullptr;
    QV_INJECT("ASSY_bvr_ask_default_next_seq_no");
    int rc = it_check(bvr, "PSBOMViewRevision", "ASSY_bvr_ask_default_next_seq_no");
    if (rc != 0) return rc;
    /* kept per view revision as the highest numeric find number it holds, found again by a scan
       only after that number was deleted or lowered */
    *seq_no = it_heap_str(std::to_string(bom_max_seq_no(bvr) + 10));
    return 0;
}

int ASSY_set_seq_no(tag_t bvr, tag_t occurrence, const char *seq_no)
{
    QV_INJECT("ASSY_set_seq_no");
    // The limit counts bytes: 32 pass and 33 are refused. A null find number is allowed and is
    // stored as an empty string.
    if (seq_no != nullptr && strlen(seq_no) > 32)
        return qv_push_error(HDK_text_too_long, "ASSY_set_seq_no: the find number is longer than 32 characters");
    int rc = occ_edit(bvr, occurrence, "ASSY_set_seq_no");
    std::string was;
    // The old number has to be read before it is overwritten, because bom_note_seq_no below needs
    // both to keep the highest number right. If 40 was the highest and becomes 20, the old value
    // is what shows that the maximum may have dropped.
    if (rc == 0) rc = it_get_str(occurrence, "seq_no", was);
    if (rc == 0) rc = it_set_str(occurrence, "seq_no", seq_no != nullptr ? seq_no : "");
    // Reported only once the new number has been written, so a failed edit does not disturb the
    // highest number kept for the view revision.
    if (rc == 0) bom_note_seq_no(bvr, was.c_str(), seq_no);
    return rc;
}

// Sets or replaces the note of one type, so an occurrence has at most one text per type through
// this call. A null text stores an empty note and does not remove it; ASSY_delete_occurrence_note
// does that.
int ASSY_set_occurrence_note_text(tag_t bvr, tag_t occurrence, tag_t note_type, const char *text)
{
    QV_INJECT("ASSY_set_occurrence_note_text");
    int rc = it_check(note_type, "NoteType", "ASSY_set_occurrence_note_text");
    if (rc == 0 && text != nullptr && strlen(text) > 240)
        rc = qv_push_error(HDK_text_too_long, "ASSY_set_occurrence_note_text: the note is longer than 240 characters");
    if (rc == 0) rc = occ_edit(bvr, occurrence, "ASSY_set_occurrence_note_text");
    std::vector<tag_t> types;
    std::vector<std::string> texts;
    size_t i = 0;
    if (rc == 0) rc = read_notes(occurrence, note_type, types, texts, &i);
    if (rc != 0) return rc;
    // The type has no note yet, so a blank pair is appended. With two notes present i is 2, and
    // after both pushes index 2 exists in each list, which makes the assignment below valid for
    // new and old notes alike.
    if (i == types.size()) {
        types.push_back(note_type);
        texts.push_back("");
    }
    texts[i] = text != nullptr ? text : "";
    return write_notes(occurrence, types, texts);
}

int ASSY_delete_occurrence_note(tag_t bvr, tag_t occurrence, tag_t note_type)
{
    QV_INJECT("ASSY_delete_occurrence_note");
    // Only the read checks come first, so asking to delete a note that does not exist returns
    // 43020 without marking the occurrence as pending. occ_edit follows once there is something to
    // remove.
    int rc = occ_read(bvr, occurrence, "ASSY_delete_occurrence_note");
    std::vector<tag_t> types;
    std::vector<std::string> texts;
    size_t i = 0;
    if (rc == 0) rc = read_notes(occurrence, note_type, types, texts, &i);
    if (rc != 0) return rc;
    if (i == types.size()) return qv_push_error(43020, "The occurrence has no note of that type");
    if ((rc = occ_edit(bvr, occurrence, "ASSY_delete_occurrence_note")) != 0) return rc;
    // The same index is erased from both lists. Removing it from one alone would shift every later
    // text to the wrong type.
    types.erase(types.begin() + (long)i);
    texts.erase(texts.begin() + (long)i);
    return write_notes(occurrence, types, texts);
}

int ASSY_add_substitute(tag_t bvr, tag_t occurrence, tag_t substitute, tag_t)
{
    QV_INJECT("ASSY_add_substitute");
    if (!it_is(substitute, "Item") && !it_is(substitute, "ItemRevision"))
        return qv_push_error(HDK_invalid_tag, "ASSY_add_substitute: the substitute is no item or revision");
    int rc = occ_edit(bvr, occurrence, "ASSY_add_substitute");
    std::vector<tag_t> subs;
    if (rc == 0) rc = it_get_tags(occurrence, "substitutes", subs);
    if (rc != 0) return rc;
    // The new substitute goes to the end, so the list keeps the order of the calls. The whole list
    // is then written back, since the attribute is set as one value.
    subs.push_back(substitute);
    return it_set_tags(occurrence, "substitutes", subs);
}

int ASSY_occ_eff_ask_effs(tag_t bvr, tag_t occurrence, int *count, tag_t **effectivities)
{
    *count = 0;
    *effectivities = nullptr;
    QV_INJECT("ASSY_occ_eff_ask_effs");
    int rc = occ_read(bvr, occurrence, "ASSY_occ_eff_ask_effs");
    std::vector<tag_t> v;
    if (rc == 0) rc = it_get_tags(occurrence, "effectivities", v);
    if (rc == 0) {
        *count = (int)v.size();
        *effectivities = it_heap_tags(v);
    }
    return rc;
}

int ASSY_occ_eff_ask_id(tag_t bvr, tag_t occurrence, tag_t effectivity, char **id)
{
    *id = nullptr;
    QV_INJECT("ASSY_occ_eff_ask_id");
    if (int rc = occ_read(bvr, occurrence, "ASSY_occ_eff_ask_id")) return rc;
    return it_ask_text(effectivity, "Effectivity", "effectivity_id", "ASSY_occ_eff_ask_id", id);
}

int ASSY_occ_eff_create(tag_t bvr, tag_t occurrence, tag_t *effectivity)
{
    *effectivity = NULLTAG;
    QV_INJECT("ASSY_occ_eff_create");
    // The occurrence is checked and its present list read before anything is created, so a refusal
    // up to that point leaves no effectivity to clean up.
    int rc = occ_edit(bvr, occurrence, "ASSY_occ_eff_create");
    std::vector<tag_t> effs;
    if (rc == 0) rc = it_get_tags(occurrence, "effectivities", effs);
    tag_t e = NULLTAG;
    if (rc == 0) rc = st_create(it_cls("Effectivity"), &e);
    if (rc == 0) rc = it_set_int(e, "range_type", 2);
    // The effectivity is stored before the occurrence refers to it, so the pending list of the
    // occurrence never names an object that failed to be stored.
    if (rc == 0) rc = it_store_new({e});
    if (rc == 0) {
        effs.push_back(e);
        rc = it_set_tags(occurrence, "effectivities", effs);
    }
    if (rc != 0) {
        if (e != NULLTAG) st_unload(e);
        return rc;
    }
    *effectivity = e;
    return 0;
}

// The write goes to the effectivity, so that is the object that must be new or locked. The
// occurrence's own list does not change, and it is not marked as pending.
int ASSY_occ_eff_set_id(tag_t bvr, tag_t occurrence, tag_t effectivity, const char *id)
{
    QV_INJECT("ASSY_occ_eff_set_id");
    int rc = occ_read(bvr, occurrence, "ASSY_occ_eff_set_id");
    if (rc == 0) rc = it_check(effectivity, "Effectivity", "ASSY_occ_eff_set_id");
    if (rc == 0) rc = need_writable(effectivity, "ASSY_occ_eff_set_id");
    return rc != 0 ? rc : it_set_str(effectivity, "effectivity_id", id != nullptr ? id : "");
}

int ASSY_occ_eff_set_dates(tag_t bvr, tag_t occurrence, tag_t effectivity, int count, const date_t *dates, int open_end,
                           logical)
{
    QV_INJECT("ASSY_occ_eff_set_dates");
    if (count < 1 || count > 2 || dates == nullptr)
        return qv_push_error(HDK_bad_argument, "ASSY_occ_eff_set_dates: bad date count %d", count);
    int rc = occ_read(bvr, occurrence, "ASSY_occ_eff_set_dates");
    if (rc == 0) rc = it_check(effectivity, "Effectivity", "ASSY_occ_eff_set_dates");
    bool took = false;
    // Once this has succeeded, every path must reach it_link_end, which receives took and the
    // result so far. That is why the writes below chain through rc and none of them returns early.
    if (rc == 0) rc = it_link_begin(effectivity, &took);
    if (rc != 0) return rc;
    st_value v;
    v.null = false;
    // Each date is packed into one integer and kept in the order given, so two dates make two
    // elements. The new list replaces the former one as a whole.
    for (int i = 0; i < count; ++i) v.n.push_back(st_date_pack(dates[i]));
    rc = it_set_value(effectivity, "date_ranges", v, true);
    if (rc == 0) rc = it_set_int(effectivity, "open_end", open_end ? 1 : 0, true);
    if (rc == 0) rc = it_set_int(effectivity, "range_type", 2, true);
    return it_link_end(effectivity, took, rc);
}

int ASSY_occ_eff_add_eff(tag_t bvr, tag_t occurrence, tag_t effectivity)
{
    QV_INJECT("ASSY_occ_eff_add_eff");
    // The read checks and the search come before occ_edit, so adding an effectivity the occurrence
    // already has succeeds without write access and without a pending mark. Only a real addition
    // goes on to the edit.
    int rc = occ_read(bvr, occurrence, "ASSY_occ_eff_add_eff");
    if (rc == 0) rc = it_check(effectivity, "Effectivity", "ASSY_occ_eff_add_eff");
    std::vector<tag_t> effs;
    if (rc == 0) rc = it_get_tags(occurrence, "effectivities", effs);
    if (rc != 0) return rc;
    for (tag_t e : effs)
        if (e == effectivity) return 0;
    if ((rc = occ_edit(bvr, occurrence, "ASSY_occ_eff_add_eff")) != 0) return rc;
    effs.push_back(effectivity);
    return it_set_tags(occurrence, "effectivities", effs);
}
