/* SHARECTX_: collaboration contexts (CCObject), their structure contexts (StructureContext) and
 * the configuration context (ConfigurationContext) of a CC or SC, which holds a revision rule and
 * a variant rule.
 *
 * Creation stores the new object at once and leaves it locked by the session, like every other
 * creation call. The links between contexts (a CC's structure contexts, an SC's contents, the
 * configuration context of a CC or SC) lock what they change and are stored at once; the rules of
 * a configuration context are written on the locked context and stored by its save. */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <hdk/sharectx.h>

#include "qv_internal.h"
#include "qv_items.h"

namespace
{

const size_t k_name_max = 128;
const size_t k_desc_max = 240;

int need_session(const char *call)
{
    if (!st_is_open() || !st_session_active()) return qv_push_error(HDK_not_logged_in, "%s: not logged in", call);
    return 0;
}

/* A new workspace object of the type type_name, which must name base_class or a class below it;
 * stored at once and left locked by the session. */
int create_context(const char *call, const char *base_class, const char *type_name, const char *name,
                   const char *description, tag_t *object)
{
    *object = NULLTAG;
    if (int rc = need_session(call)) return rc;
    if (type_name == nullptr || *type_name == '\0') return qv_push_error(HDK_no_such_type, "%s: no type given", call);
    const st_class *c = st_class_by_name(type_name);
    const int base = it_cls(base_class);
    if (c == nullptr || c->name != type_name || base == 0 || !st_is_descendant(c->id, base))
        return qv_push_error(HDK_no_such_type, "%s: '%s' is no %s type", call, type_name, base_class);
    if (name == nullptr || *name == '\0') return qv_push_error(HDK_bad_argument, "%s: a context needs a name", call);
    if (strlen(name) > k_name_max)
        return qv_push_error(HDK_text_too_long, "%s: name longer than %zu characters", call, k_name_max);
    if (description != nullptr && strlen(description) > k_desc_max)
        return qv_push_error(HDK_text_too_long, "%s: description longer than %zu characters", call, k_desc_max);

    tag_t t = NULLTAG;
    int rc = st_create(c->id, &t);
    if (rc == 0) rc = it_set_str(t, "object_name", name);
    if (rc == 0) rc = it_set_str(t, "object_desc", description != nullptr ? description : "");
    if (rc == 0) rc = st_save(1, &t, false, false);
    if (rc != 0) {
        if (t != NULLTAG) st_unload(t);
        return rc;
    }
    *object = t;
    return 0;
}

/* Reads a single reference of a context of class cls_name. */
int ask_ref(const char *call, tag_t object, const char *cls_name, const char *attr, tag_t *value)
{
    *value = NULLTAG;
    int rc = it_check(object, cls_name, call);
    if (rc == 0) rc = it_get_tag(object, attr, value);
    if (*value != NULLTAG && !st_tag_valid(*value)) *value = NULLTAG; /* deleted meanwhile */
    return rc;
}

/* Writes a single reference of a context and stores it at once (a link operation). */
int link_ref(const char *call, tag_t object, const char *cls_name, const char *attr, tag_t value,
             const char *value_class)
{
    int rc = it_check(object, cls_name, call);
    if (rc == 0) rc = it_check(value, value_class, call);
    if (rc != 0) return rc;
    bool took = false;
    rc = it_link_begin(object, &took);
    if (rc != 0) return rc;
    rc = it_set_tag(object, attr, value, true);
    return it_link_end(object, took, rc);
}

/* Writes a single reference of a configuration context; the context must be locked or new (the
 * store's write rule), and the value is stored by the context's save. */
int set_rule(const char *call, tag_t config_context, const char *attr, tag_t rule, const char *rule_class)
{
    int rc = it_check(config_context, "ConfigurationContext", call);
    if (rc == 0) rc = it_check(rule, rule_class, call);
    if (rc == 0) rc = it_set_tag(config_context, attr, rule);
    return rc;
}

/* The references of a list attribute as a heap array, in insertion order. */
int ask_list(const char *call, tag_t object, const char *cls_name, const char *attr, int *count, tag_t **values)
{
    *count = 0;
    *values = nullptr;
    int rc = it_check(object, cls_name, call);
    std::vector<tag_t> v;
    if (rc == 0) rc = it_get_tags(object, attr, v);
    if (rc != 0) return rc;
    v.erase(std::remove_if(v.begin(), v.end(), [](tag_t t) { return !st_tag_valid(t); }), v.end());
    *count = (int)v.size();
    *values = it_heap_tags(v);
    return 0;
}

/* Appends a reference to a list attribute and stores it at once; one already there gives 0. */
int add_to_list(const char *call, tag_t object, const char *cls_name, const char *attr, tag_t value,
                const char *value_class)
{
    int rc = it_check(object, cls_name, call);
    if (rc == 0) rc = it_check(value, value_class, call);
    if (rc != 0) return rc;
    if (value == object) return qv_push_error(HDK_bad_argument, "%s: a context cannot hold itself", call);
    int cls = 0;
    st_class_of(object, &cls);
    const uint32_t list = it_attr(cls, attr);
    if (st_list_has(object, list, value)) return 0;
    bool took = false;
    rc = it_link_begin(object, &took);
    if (rc != 0) return rc;
    std::vector<tag_t> v;
    it_get_tags(object, attr, v); /* as stored under the lock */
    if (std::find(v.begin(), v.end(), value) != v.end()) return it_link_end(object, took, 0);
    v.push_back(value);
    rc = it_set_tags(object, attr, v, true);
    return it_link_end(object, took, rc);
}

} // namespace

int SHARECTX_create_ccobject(const char *type_name, const char *name, const char *description, tag_t *cc)
{
    *cc = NULLTAG;
    QV_INJECT("SHARECTX_create_ccobject");
    return create_context("SHARECTX_create_ccobject", "CCObject", type_name, name, description, cc);
}

int SHARECTX_ccobj_ask_config_context(tag_t cc, tag_t *config_context)
{
    *config_context = NULLTAG;
    QV_INJECT("SHARECTX_ccobj_ask_config_context");
    return ask_ref("SHARECTX_ccobj_ask_config_context", cc, "CCObject", "config_context", config_context);
}

int SHARECTX_ccobj_set_config_context(tag_t cc, tag_t config_context)
{
    QV_INJECT("SHARECTX_ccobj_set_config_context");
    return link_ref("SHARECTX_ccobj_set_config_context", cc, "CCObject", "config_context", config_context,
                    "ConfigurationContext");
}

int SHARECTX_ask_structure_contexts(tag_t cc, int *count, tag_t **structure_contexts)
{
    *count = 0;
    *structure_contexts = nullptr;
    QV_INJECT("SHARECTX_ask_structure_contexts");
    return ask_list("SHARECTX_ask_structure_contexts", cc, "CCObject", "structure_contexts", count, structure_contexts);
}

int SHARECTX_create_structure_context(const char *type_name, const char *name, const char *description, tag_t *sc)
{
    *sc = NULLTAG;
    QV_INJECT("SHARECTX_create_structure_context");
    return create_context("SHARECTX_create_structure_context", "StructureContext", type_name, name, description, sc);
}

int SHARECTX_add_structure_context(tag_t cc, tag_t sc)
{
    QV_INJECT("SHARECTX_add_structure_context");
    return add_to_list("SHARECTX_add_structure_context", cc, "CCObject", "structure_contexts", sc, "StructureContext");
}

int SHARECTX_create_configuration_context(const char *type_name, const char *name, const char *name2,
                                          tag_t *config_context)
{
    *config_context = NULLTAG;
    QV_INJECT("SHARECTX_create_configuration_context");
    /* the platform takes the name twice; the second is the description it starts with */
    return create_context("SHARECTX_create_configuration_context", "ConfigurationContext", type_name, name, name2,
                          config_context);
}

int SHARECTX_configuration_ask_revisionrule(tag_t config_context, tag_t *rule)
{
    *rule = NULLTAG;
    QV_INJECT("SHARECTX_configuration_ask_revisionrule");
    return ask_ref("SHARECTX_configuration_ask_revisionrule", config_context, "ConfigurationContext", "revision_rule",
                   rule);
}

int SHARECTX_configuration_set_revisionrule(tag_t config_context, tag_t rule)
{
    QV_INJECT("SHARECTX_configuration_set_revisionrule");
    return set_rule("SHARECTX_configuration_set_revisionrule", config_context, "revision_rule", rule, "RevisionRule");
}

int SHARECTX_configuration_ask_variantrule(tag_t config_context, tag_t *rule)
{
    *rule = NULLTAG;
    QV_INJECT("SHARECTX_configuration_ask_variantrule");
    return ask_ref("SHARECTX_configuration_ask_variantrule", config_context, "ConfigurationContext", "variant_rule",
                   rule);
}

int SHARECTX_configuration_set_variantrule(tag_t config_context, tag_t rule)
{
    QV_INJECT("SHARECTX_configuration_set_variantrule");
    return set_rule("SHARECTX_configuration_set_variantrule", config_context, "variant_rule", rule, "VariantRule");
}

int SHARECTX_context_ask_config_context(tag_t sc, tag_t *config_context)
{
    *config_context = NULLTAG;
    QV_INJECT("SHARECTX_context_ask_config_context");
    return ask_ref("SHARECTX_context_ask_config_context", sc, "StructureContext", "config_context", config_context);
}

int SHARECTX_context_set_config_context(tag_t sc, tag_t config_context)
{
    QV_INJECT("SHARECTX_context_set_config_context");
    return link_ref("SHARECTX_context_set_config_context", sc, "StructureContext", "config_context", config_context,
                    "ConfigurationContext");
}

int SHARECTX_context_ask_contents(tag_t sc, int *count, tag_t **contents, int relation_subtype)
{
    (void)relation_subtype; /* contents are kept under one subtype: "any" lists them all */
    *count = 0;
    *contents = nullptr;
    QV_INJECT("SHARECTX_context_ask_contents");
    return ask_list("SHARECTX_context_ask_contents", sc, "StructureContext", "contents", count, contents);
}

int SHARECTX_context_add_content(tag_t sc, tag_t object, int relation_subtype)
{
    (void)relation_subtype;
    QV_INJECT("SHARECTX_context_add_content");
    return add_to_list("SHARECTX_context_add_content", sc, "StructureContext", "contents", object, nullptr);
}
