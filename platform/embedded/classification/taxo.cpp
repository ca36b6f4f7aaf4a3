/* TAXO_: classification classes and classification objects (TXOs).
 *
 * A class (TaxoClass) lists its attribute ids with a format each ("dbl", "int", "str(n)"). A TXO
 * (TaxoObject) holds its id, class and attribute values as two parallel lists. Classification is
 * a relation of type ORDA_classification from the workspace object to the TXO; an object may hold
 * several, a TXO is linked to at most one object. Every call refuses a tag of the wrong kind with
 * 920016 and changes nothing: the classification upload hands data-file uids straight through. */
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <hdk/taxo.h>

#include "qv_internal.h"
#include "qv_items.h"

namespace
{

// Looks up classes, creates classification objects, sets their values and links them to workspace
// objects. Creating an object does not link it: TAXO_classify_wsobject does so in a separate call.
// The links are found again from either end, through links_of_object or link_to_txo, and removing
// one requires write access to the classified object. Errors are pushed and returned as codes, and
// a missing link counts as success.
const size_t k_id_max = 128;
const char *const k_rel_type = "ORDA_classification";

int check_kind(tag_t obj, const char *cls_name, const char *call)
{
    // The order matters: the class is asked only of a tag already known to be neither null nor
    // stale.
    if (obj == NULLTAG || !st_tag_valid(obj) || !it_is(obj, cls_name))
        return qv_push_error(HDK_not_allowed, "%s: the object is not a %s", call, cls_name);
    return 0;
}

/* Classification relations of an object, oldest first. */
int links_of_object(tag_t object, std::vector<tag_t> &rels)
{
    return lnk_relations_of(object, lnk_type_by_name(k_rel_type), rels);
}

/* The classification relation that points at a TXO, NULLTAG when none. */
tag_t link_to_txo(tag_t txo)
{
    std::vector<tag_t> rels;
    it_find_ref("OrdaRelation", "secondary_object", txo, rels);
    const tag_t type = lnk_type_by_name(k_rel_type);
    // Relations of other types may also point at the object, so the type is compared before one is
    // accepted.
    for (tag_t r : rels) {
        tag_t t = NULLTAG;
        it_get_tag(r, "relation_type", &t);
        if (t == type) return r;
    }
    return NULLTAG;
}

/* Write access to the classified object, as every link operation checks it. */
int check_link_access(tag_t object)
{
    // Tested before write access, so a remote object reports its remote lock and not a plain lack
    // of access.
    if (it_is_remote(object)) return qv_push_error(RUX_remote_site_lock, "The object is owned by a remote site");
    if (!st_can_write(object)) return qv_push_error(PRV_no_write_access, "No write access to the object");
    return 0;
}

int delete_link(tag_t rel)
{
    return rel == NULLTAG ? 0 : st_delete(1, &rel, false);
}

/* Checks value against an attribute format: "dbl", "int" or "str(n)"; an empty value clears. */
bool value_fits(const std::string &format, const std::string &value)
{
    // Comes before the format is looked at, so an attribute can be cleared whatever its format
    // says.
    if (value.empty()) return true;
    const char *s = value.c_str();
    char *end = nullptr;
    // strtol sets errno on overflow but never resets it, so an old value would make a good number
    // look out of range.
    errno = 0;
    if (format == "dbl") return qv_is_decimal(s); /* the C library would also take "nan", "inf" and hex */
    if (format == "int") {
        strtol(s, &end, 10);
        // Requires a number in range, at least one digit and nothing after it: "12" fits, while
        // "12x" stops at the x and "x" reads no digits.
        return errno == 0 && end != s && *end == '\0';
    }
    unsigned long max = 0;
    // The size is in bytes: with "str(5)", "abcde" fits and "abcdef" does not. A format that
    // matches none of the three refuses any value that is not empty.
    if (sscanf(format.c_str(), "str(%lu)", &max) == 1) return value.size() <= max;
    return false;
}

} // namespace

int TAXO_find_class(const char *class_id, tag_t *taxo_class)
{
    *taxo_class = NULLTAG;
    QV_INJECT("TAXO_find_class");
    if (class_id != nullptr && *class_id != '\0') *taxo_class = it_find_one("TaxoClass", "class_id", class_id);
    return 0;
}

int TAXO_ask_id_name(tag_t taxo_class, char **class_id, char **name)
{
    *class_id = nullptr;
    *name = nullptr;
    QV_INJECT("TAXO_ask_id_name");
    int rc = check_kind(taxo_class, "TaxoClass", "TAXO_ask_id_name");
    std::string id, nm;
    if (rc == 0) rc = it_get_str(taxo_class, "class_id", id);
    if (rc == 0) rc = it_get_str(taxo_class, "name", nm);
    // Both texts are read before either output is set, so the caller gets both or neither.
    if (rc == 0) {
        *class_id = it_heap_str(id);
        *name = it_heap_str(nm);
    }
    return rc;
}

int TAXO_is_wsobject_classified(tag_t object, logical *classified)
{
    *classified = false;
    QV_INJECT("TAXO_is_wsobject_classified");
    int rc = check_kind(object, "WorkspaceObject", "TAXO_is_wsobject_classified");
    std::vector<tag_t> rels;
    if (rc == 0) rc = links_of_object(object, rels);
    *classified = rc == 0 && !rels.empty();
    return rc;
}

int TAXO_create_classification_object(tag_t object, const char *txo_id, tag_t taxo_class, tag_t *txo)
{
    *txo = NULLTAG;
    QV_INJECT("TAXO_create_classification_object");
    int rc = check_kind(taxo_class, "TaxoClass", "TAXO_create_classification_object");
    // The object is optional and only its kind is checked; no relation to it is made here.
    if (rc == 0 && object != NULLTAG) rc = check_kind(object, "WorkspaceObject", "TAXO_create_classification_object");
    if (rc != 0) return rc;
    if (txo_id == nullptr || *txo_id == '\0')
        return qv_push_error(HDK_bad_argument, "A classification object needs an id");
    if (strlen(txo_id) > k_id_max)
        return qv_push_error(HDK_text_too_long, "The classification object id is longer than %zu characters", k_id_max);
    tag_t t = NULLTAG;
    rc = st_create(it_cls("TaxoObject"), &t);
    if (rc == 0) rc = it_set_str(t, "txo_id", txo_id);
    if (rc == 0) rc = it_set_str(t, "object_name", txo_id);
    if (rc == 0) rc = it_set_tag(t, "taxo_class", taxo_class);
    // Saved at once, so the tag handed out belongs to a stored object. If any step fails, the
    // unfinished object is unloaded.
    if (rc == 0) rc = st_save(1, &t, false, false);
    if (rc != 0) {
        if (t != NULLTAG) st_unload(t);
        return rc;
    }
    *txo = t;
    return 0;
}

int TAXO_set_values_for_classification_obj(tag_t txo, int count, const char *const *attr_ids, const char *const *values)
{
    QV_INJECT("TAXO_set_values_for_classification_obj");
    int rc = check_kind(txo, "TaxoObject", "TAXO_set_values_for_classification_obj");
    if (rc != 0) return rc;
    if (count < 0 || (count > 0 && (attr_ids == nullptr || values == nullptr)))
        return qv_push_error(HDK_bad_argument, "TAXO_set_values_for_classification_obj: bad arguments");
    tag_t cls = NULLTAG;
    std::vector<std::string> class_ids, formats, ids, vals;
    rc = it_get_tag(txo, "taxo_class", &cls);
    if (rc == 0) rc = it_get_strs(cls, "attr_ids", class_ids);
    if (rc == 0) rc = it_get_strs(cls, "attr_formats", formats);
    if (rc == 0) rc = it_get_strs(txo, "attr_ids", ids);
    if (rc == 0) rc = it_get_strs(txo, "attr_values", vals);
    if (rc != 0) return rc;
    // Brings the values to the length of the ids, padding with empty texts, so that vals[j] below
    // is in range for every id found.
    vals.resize(ids.size());
    /* every value is checked before any is set, so a refusal changes nothing */
    for (int i = 0; i < count; ++i) {
        const std::string id = attr_ids[i] ? attr_ids[i] : "";
        // A null value counts as empty: the attribute stays listed with an empty value and is not
        // removed.
        const std::string value = values[i] ? values[i] : "";
        size_t k = 0;
        while (k < class_ids.size() && class_ids[k] != id) ++k;
        if (k == class_ids.size())
            return qv_push_error(HDK_wrong_value_type, "The classification class has no attribute '%s'", id.c_str());
        // A class with fewer formats than ids gives the extra attributes an empty format, which
        // accepts only an empty value.
        if (!value_fits(k < formats.size() ? formats[k] : "", value))
            return qv_push_error(HDK_wrong_value_type, "The value '%s' does not fit attribute '%s'", value.c_str(),
                                 id.c_str());
        // Replaces the value of an id already held, else appends to both lists. From a=1, b=2,
        // setting b=5 and c=7 gives a=1, b=5, c=7. An id repeated in one call keeps its last
        // value.
        size_t j = 0;
        while (j < ids.size() && ids[j] != id) ++j;
        if (j == ids.size()) {
            ids.push_back(id);
            vals.push_back(value);
        } else {
            vals[j] = value;
        }
    }
    bool took = false;
    rc = it_link_begin(txo, &took);
    if (rc == 0) rc = it_set_strs(txo, "attr_ids", ids);
    if (rc == 0) rc = it_set_strs(txo, "attr_values", vals);
    // The end call gets both took and rc, so it runs after a failed write too and must not be
    // skipped by an early return.
    return it_link_end(txo, took, rc);
}

int TAXO_classify_wsobject(tag_t object, tag_t txo)
{
    QV_INJECT("TAXO_classify_wsobject");
    int rc = check_kind(object, "WorkspaceObject", "TAXO_classify_wsobject");
    // Refused by name, because a classification object may itself pass the WorkspaceObject check.
    if (rc == 0 && it_is(object, "TaxoObject"))
        rc = qv_push_error(HDK_not_allowed, "TAXO_classify_wsobject: a classification object is not classified");
    if (rc == 0) rc = check_kind(txo, "TaxoObject", "TAXO_classify_wsobject");
    if (rc == 0) rc = check_link_access(object);
    if (rc != 0) return rc;
    // Keeps a classification object on one object at most. Repeating the same pair succeeds
    // without a second relation; a different object is a duplicate.
    tag_t have = link_to_txo(txo);
    if (have != NULLTAG) {
        tag_t primary = NULLTAG;
        it_get_tag(have, "primary_object", &primary);
        if (primary == object) return 0;
        return qv_push_error(HDK_duplicate, "The classification object classifies another object");
    }
    tag_t rel = NULLTAG;
    return lnk_make_relation(object, txo, lnk_type_by_name(k_rel_type), NULLTAG, &rel, true);
}

int TAXO_delete_reference_to_txo(tag_t txo)
{
    QV_INJECT("TAXO_delete_reference_to_txo");
    int rc = check_kind(txo, "TaxoObject", "TAXO_delete_reference_to_txo");
    if (rc != 0) return rc;
    tag_t rel = link_to_txo(txo);
    if (rel == NULLTAG) return 0;
    tag_t object = NULLTAG;
    it_get_tag(rel, "primary_object", &object);
    // Access is checked on the classified object, not on the classification object, because it is
    // the former that loses its classification.
    rc = check_link_access(object);
    return rc != 0 ? rc : delete_link(rel);
}

int TAXO_delete_classification_object(tag_t txo)
{
    QV_INJECT("TAXO_delete_classification_object");
    int rc = check_kind(txo, "TaxoObject", "TAXO_delete_classification_object");
    // The link goes first: if access to the classified object is refused, the classification
    // object is kept as well.
    if (rc == 0) rc = TAXO_delete_reference_to_txo(txo);
    if (rc == 0) rc = st_delete(1, &txo, true);
    return rc;
}

int TAXO_remove_classification(tag_t object)
{
    QV_INJECT("TAXO_remove_classification");
    int rc = check_kind(object, "WorkspaceObject", "TAXO_remove_classification");
    std::vector<tag_t> rels;
    if (rc == 0) rc = links_of_object(object, rels);
    if (rc != 0 || rels.empty()) return rc;
    rc = check_link_access(object);
    // The relations come oldest first, so the last is the newest. One call removes one link and
    // keeps the classification object; an object with three links needs three calls.
    return rc != 0 ? rc : delete_link(rels.back());
}

int TAXO_ask_classified_wsobject(tag_t txo, tag_t *object)
{
    *object = NULLTAG;
    QV_INJECT("TAXO_ask_classified_wsobject");
    int rc = check_kind(txo, "TaxoObject", "TAXO_ask_classified_wsobject");
    if (rc != 0) return rc;
    tag_t rel = link_to_txo(txo);
    // An object that classifies nothing returns success with NULLTAG.
    if (rel != NULLTAG) rc = it_get_tag(rel, "primary_object", object);
    return rc;
}
