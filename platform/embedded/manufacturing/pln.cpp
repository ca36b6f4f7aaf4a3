/* PLN_: processes, operations and work areas (items of MEProcess, MEOP, MEWorkarea or a type below
 * them, made with their first revision, both master forms and a BOM view of the site's default view
 * type), their further revisions, the root activity of every operation revision, activities with
 * their contents and predecessors. */
#include <hdk/assy.h>
#include <hdk/ent.h>
#include <hdk/heap.h>
#include <hdk/part.h>
#include <hdk/pln.h>
#include <hdk/qvtype.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "qv_internal.h"
#include "qv_items.h"
#include "qv_store.h"

namespace
{

// Makes planning objects by setting property values as display text on a create input and having
// QVTYPE_create_object build the object from it. The public item and revision calls pass their
// class to create_item or create_revision, which then add the BOM view and, for operations, a root
// activity. Steps are chained through rc: the first failure skips the later ones and the caller's
// tag stays NULLTAG. Predecessor edits check the link first, then read the list again and write it
// between it_link_begin and it_link_end.
int ci_set(tag_t ci, const char *property, const char *value)
{
    return QVTYPE_set_create_display_value(ci, property, 1, &value);
}

// A create input takes its values as text, so the tag is passed in string form; the string is
// freed whether or not the property could be set.
int ci_set_tag(tag_t ci, const char *property, tag_t object)
{
    char *text = nullptr;
    int rc = ENT_tag_to_string(object, &text);
    if (rc == 0) rc = ci_set(ci, property, text);
    HEAP_free(text);
    return rc;
}

/* The type tag of type_name when it is cls or a type below it; pushes 920004 otherwise. */
int type_below(const char *type_name, const char *cls, const char *call, tag_t *type)
{
    *type = NULLTAG;
    int rc = QVTYPE_find_type(type_name, cls, type);
    // The lookup can succeed and still find nothing, so a NULLTAG type is turned into an error
    // here for the callers.
    if (rc == 0 && *type == NULLTAG)
        rc = qv_push_error(HDK_no_such_type, "%s: '%s' is no type of %s", call, type_name ? type_name : "", cls);
    return rc;
}

/* A BOM view of the default view type for a new item, or a view revision of it for a new revision. */
int add_bom_view(tag_t item, tag_t revision)
{
    tag_t view_type = NULLTAG, view = NULLTAG, bvr = NULLTAG;
    int rc = ASSY_ask_default_view_type(&view_type);
    // With no default view type set this returns 0: the item or revision is then made without a
    // BOM view, and that counts as success.
    if (rc != 0 || view_type == NULLTAG) return rc;
    std::vector<tag_t> views;
    it_find_ref("PSBOMView", "item", item, views);
    for (tag_t v : views) {
        tag_t t = NULLTAG;
        it_get_tag(v, "view_type", &t);
        // The first view of the default type wins; views of other types are passed over.
        if (t == view_type && view == NULLTAG) view = v;
    }
    // A new item has no such view yet and gets one. A further revision finds the item's existing
    // view and only adds its own view revision to it.
    if (view == NULLTAG) rc = ASSY_create_bom_view(view_type, "", "", item, &view);
    if (rc == 0) rc = ASSY_create_bvr(view, "", "", false, revision, &bvr);
    return rc;
}

/* A new root activity for a new operation revision. */
int add_root_activity(tag_t revision)
{
    tag_t item = NULLTAG;
    std::string id, rev_id;
    it_get_tag(revision, "items_tag", &item);
    it_get_str(item, "item_id", id);
    it_get_str(revision, "item_revision_id", rev_id);
    tag_t root = NULLTAG;
    // The activity is named after the item and revision, so item OP10 with revision A gives
    // "OP10/A". The name is cut to 128 bytes.
    int rc = PLN_create_activity((id + "/" + rev_id).substr(0, 128).c_str(), "MEActivity", "", 0.0, &root);
    if (rc == 0) rc = it_set_tag(revision, "root_activity", root);
    // The link to the root activity is set on the revision after its creation, so the revision has
    // to be saved again.
    if (rc == 0) rc = st_save(1, &revision, false, false);
    return rc;
}

// Only the item id is required. A null or empty name, description or revision id is left off the
// create input rather than set to an empty value.
int create_item(const char *cls, const char *call, const char *item_id, const char *rev_id, const char *type_name,
                const char *name, const char *description, tag_t *item)
{
    *item = NULLTAG;
    if (item_id == nullptr || *item_id == '\0') return qv_push_error(HDK_bad_argument, "%s: no item id", call);
    tag_t type = NULLTAG, rev_type = NULLTAG, ci = NULLTAG, rev_ci = NULLTAG;
    int rc = type_below(type_name, cls, call, &type);
    // The revision type is found by name: item type MEOP looks for MEOPRevision. The null test is
    // needed because a std::string cannot be built from a null pointer.
    const std::string rev_type_name = std::string(type_name ? type_name : "") + "Revision";
    if (rc == 0) rc = QVTYPE_find_type(rev_type_name.c_str(), "ItemRevision", &rev_type);
    // An item type without a revision type of its own gets the plain ItemRevision.
    if (rc == 0 && rev_type == NULLTAG) rc = QVTYPE_find_type("ItemRevision", nullptr, &rev_type);
    if (rc == 0) rc = QVTYPE_construct_create_input(type, &ci);
    if (rc == 0) rc = QVTYPE_construct_create_input(rev_type, &rev_ci);
    if (rc == 0) rc = ci_set(ci, "item_id", item_id);
    if (rc == 0 && name != nullptr && *name != '\0') rc = ci_set(ci, "object_name", name);
    if (rc == 0 && description != nullptr && *description != '\0') rc = ci_set(ci, "object_desc", description);
    if (rc == 0 && rev_id != nullptr && *rev_id != '\0') rc = ci_set(rev_ci, "item_revision_id", rev_id);
    // Nests the revision's input in the item's, so that the one create call below makes the item
    // together with its first revision.
    if (rc == 0) rc = ci_set_tag(ci, "revision", rev_ci);
    tag_t made = NULLTAG, revision = NULLTAG;
    if (rc == 0) rc = QVTYPE_create_object(ci, &made);
    if (rc == 0) rc = PART_ask_latest_rev(made, &revision);
    if (rc == 0) rc = add_bom_view(made, revision);
    // Tests the object made rather than the class asked for; processes and work areas go without a
    // root activity.
    if (rc == 0 && it_is(made, "MEOP")) rc = add_root_activity(revision);
    // Handed out only after the view and the root activity are in place, so a non-null tag means
    // that every step succeeded.
    if (rc == 0) *item = made;
    return rc;
}

int create_revision(const char *cls, const char *call, const char *item_id, const char *rev_id, tag_t *revision)
{
    *revision = NULLTAG;
    tag_t item = NULLTAG;
    int rc = PART_find_item(item_id, &item);
    // The id alone is not enough: the item must also be of the caller's class, so an operation's
    // id given to PLN_create_processrevision is refused.
    if (rc == 0 && (item == NULLTAG || !it_is(item, cls)))
        rc = qv_push_error(HDK_invalid_tag, "%s: no %s with the id '%s'", call, cls, item_id ? item_id : "");
    std::string type_name;
    if (rc == 0) it_get_str(item, "object_type", type_name);
    tag_t rev_type = NULLTAG, ci = NULLTAG, made = NULLTAG;
    // Derived from the type stored on the item, not from the caller's class, so a revision of a
    // subtype item gets the subtype's revision type when there is one.
    if (rc == 0) rc = QVTYPE_find_type((type_name + "Revision").c_str(), "ItemRevision", &rev_type);
    if (rc == 0 && rev_type == NULLTAG) rc = QVTYPE_find_type("ItemRevision", nullptr, &rev_type);
    if (rc == 0) rc = QVTYPE_construct_create_input(rev_type, &ci);
    // Ties the new revision to the existing item; create_item needs no such step because there the
    // revision is made along with its item.
    if (rc == 0) rc = ci_set_tag(ci, "items_tag", item);
    if (rc == 0 && rev_id != nullptr && *rev_id != '\0') rc = ci_set(ci, "item_revision_id", rev_id);
    if (rc == 0) rc = QVTYPE_create_object(ci, &made);
    if (rc == 0) rc = add_bom_view(item, made);
    if (rc == 0 && it_is(made, "MEOPRevision")) rc = add_root_activity(made);
    if (rc == 0) *revision = made;
    return rc;
}

int check_activity(tag_t activity, const char *call)
{
    return it_check(activity, "MEActivity", call);
}

// Lists direct contents only, without going down into child activities. An activity with nothing
// to list gives count 0 and a null array with rc 0, so callers must tell failure from empty by the
// return code.
int list_contents(tag_t activity, bool activities_only, int *count, tag_t **objects, const char *call)
{
    *count = 0;
    *objects = nullptr;
    int rc = check_activity(activity, call);
    std::vector<tag_t> v, out;
    if (rc == 0) rc = it_get_tags(activity, "contents", v);
    // When the check above failed, v is still empty and the loop does nothing, which leaves count
    // 0 and a null array beside the error.
    for (tag_t t : v)
        if (!activities_only || it_is(t, "MEActivity")) out.push_back(t);
    *count = (int)out.size();
    *objects = out.empty() ? nullptr : it_heap_tags(out);
    return rc;
}

} // namespace

int PLN_create_process(const char *item_id, const char *rev_id, const char *type_name, const char *name,
                       const char *description, tag_t *item)
{
    *item = NULLTAG;
    QV_INJECT("PLN_create_process");
    return create_item("MEProcess", "PLN_create_process", item_id, rev_id, type_name, name, description, item);
}

// Operations differ from the other two kinds in that create_item also gives their first revision a
// root activity.
int PLN_create_operation(const char *item_id, const char *rev_id, const char *type_name, const char *name,
                         const char *description, tag_t *item)
{
    *item = NULLTAG;
    QV_INJECT("PLN_create_operation");
    return create_item("MEOP", "PLN_create_operation", item_id, rev_id, type_name, name, description, item);
}

int PLN_create_workarea(const char *item_id, const char *rev_id, const char *type_name, const char *name,
                        const char *description, tag_t *item)
{
    *item = NULLTAG;
    QV_INJECT("PLN_create_workarea");
    return create_item("MEWorkarea", "PLN_create_workarea", item_id, rev_id, type_name, name, description, item);
}

int PLN_create_processrevision(const char *item_id, const char *rev_id, tag_t *revision)
{
    *revision = NULLTAG;
    QV_INJECT("PLN_create_processrevision");
    return create_revision("MEProcess", "PLN_create_processrevision", item_id, rev_id, revision);
}

int PLN_create_operationrevision(const char *item_id, const char *rev_id, tag_t *revision)
{
    *revision = NULLTAG;
    QV_INJECT("PLN_create_operationrevision");
    return create_revision("MEOP", "PLN_create_operationrevision", item_id, rev_id, revision);
}

int PLN_create_workarearevision(const char *item_id, const char *rev_id, tag_t *revision)
{
    *revision = NULLTAG;
    QV_INJECT("PLN_create_workarearevision");
    return create_revision("MEWorkarea", "PLN_create_workarearevision", item_id, rev_id, revision);
}

// Also called by add_root_activity, with an empty description and time 0. The name is required,
// and the type must be MEActivity or one below it.
int PLN_create_activity(const char *name, const char *type_name, const char *description, double time, tag_t *activity)
{
    *activity = NULLTAG;
    QV_INJECT("PLN_create_activity");
    if (name == nullptr || *name == '\0') return qv_push_error(HDK_bad_argument, "PLN_create_activity: no name");
    tag_t type = NULLTAG, ci = NULLTAG, made = NULLTAG;
    int rc = type_below(type_name, "MEActivity", "PLN_create_activity", &type);
    char time_text[64];
    // Seventeen significant digits are enough for a double to be read back unchanged: 0.1 is
    // written as 0.10000000000000001, and 0 as 0.
    snprintf(time_text, sizeof time_text, "%.17g", time);
    if (rc == 0) rc = QVTYPE_construct_create_input(type, &ci);
    if (rc == 0) rc = ci_set(ci, "object_name", name);
    if (rc == 0 && description != nullptr && *description != '\0') rc = ci_set(ci, "object_desc", description);
    if (rc == 0) rc = ci_set(ci, "time", time_text);
    if (rc == 0) rc = QVTYPE_create_object(ci, &made);
    if (rc == 0) *activity = made;
    return rc;
}

int PLN_activity_list_activity_children(tag_t root_activity, int *count, tag_t **activities)
{
    *count = 0;
    *activities = nullptr;
    QV_INJECT("PLN_activity_list_activity_children");
    return list_contents(root_activity, true, count, activities, "PLN_activity_list_activity_children");
}

int PLN_activity_list_all_children(tag_t activity, int *count, tag_t **objects)
{
    *count = 0;
    *objects = nullptr;
    QV_INJECT("PLN_activity_list_all_children");
    return list_contents(activity, false, count, objects, "PLN_activity_list_all_children");
}

// Gives the direct predecessors as stored on the successor; those further up the flow are not
// followed.
int PLN_activity_list_predecessors(tag_t successor, int *count, tag_t **predecessors)
{
    *count = 0;
    *predecessors = nullptr;
    QV_INJECT("PLN_activity_list_predecessors");
    int rc = check_activity(successor, "PLN_activity_list_predecessors");
    std::vector<tag_t> v;
    if (rc == 0) rc = it_get_tags(successor, "predecessors", v);
    *count = (int)v.size();
    *predecessors = v.empty() ? nullptr : it_heap_tags(v);
    return rc;
}

int PLN_activity_add_predecessor(tag_t successor, tag_t predecessor)
{
    QV_INJECT("PLN_activity_add_predecessor");
    int rc = check_activity(successor, "PLN_activity_add_predecessor");
    if (rc == 0) rc = check_activity(predecessor, "PLN_activity_add_predecessor");
    if (rc != 0) return rc;
    std::vector<tag_t> v;
    it_get_tags(successor, "predecessors", v);
    // Adding a link that is already there succeeds and changes nothing, before any edit is begun.
    if (std::find(v.begin(), v.end(), predecessor) != v.end()) return 0;
    if (successor == predecessor) return qv_push_error(HDK_bad_argument, "An activity cannot be its own predecessor");
    // Follows predecessors upward from the new predecessor. If A already has predecessor B, then
    // adding A as a predecessor of B starts at A, reaches B and is refused.
    if (it_reaches(predecessor, successor, "predecessors"))
        return qv_push_error(HDK_bad_argument, "The predecessor link would close a loop in the activity flow");
    bool took = false;
    rc = it_link_begin(successor, &took);
    if (rc != 0) return rc;
    // Read again now that the edit has begun: the whole list is written back, so working from the
    // earlier copy could drop a link added in between. The duplicate test is repeated for the same
    // reason.
    it_get_tags(successor, "predecessors", v);
    if (std::find(v.begin(), v.end(), predecessor) == v.end()) v.push_back(predecessor);
    rc = it_set_tags(successor, "predecessors", v, true);
    // Runs even when the write failed, with its rc passed in, so that an edit once begun is always
    // ended.
    return it_link_end(successor, took, rc);
}

int PLN_activity_remove_predecessor(tag_t successor, tag_t predecessor)
{
    QV_INJECT("PLN_activity_remove_predecessor");
    int rc = check_activity(successor, "PLN_activity_remove_predecessor");
    if (rc != 0) return rc;
    std::vector<tag_t> v;
    it_get_tags(successor, "predecessors", v);
    // Unlike adding a link twice, removing one that is not there is an error.
    if (std::find(v.begin(), v.end(), predecessor) == v.end())
        return qv_push_error(HDK_bad_argument, "The activity is no predecessor of the successor");
    bool took = false;
    rc = it_link_begin(successor, &took);
    if (rc != 0) return rc;
    it_get_tags(successor, "predecessors", v);
    // Removes every entry equal to the predecessor and keeps the others in order. If the link went
    // away since the first read, the list is written back without it all the same.
    v.erase(std::remove(v.begin(), v.end(), predecessor), v.end());
    rc = it_set_tags(successor, "predecessors", v, true);
    return it_link_end(successor, took, rc);
}
