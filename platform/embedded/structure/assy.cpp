/* ASSY_: the type objects of BOM structures (view, note and occurrence types), found by name. */
#include <hdk/assy.h>

#include <string>

#include "qv_internal.h"
#include "qv_items.h"
#include "qv_store.h"

static int find_named(const char *cls, const char *name, tag_t *out)
{
    *out = NULLTAG;
    if (name != nullptr && *name != '\0')
        *out = it_find_one(cls, "name", name);
    return *out != NULLTAG ? 0 : HDK_no_such_type;
}

static int name_of(tag_t obj, const char *cls, const char *call, char **name)
{
    *name = nullptr;
    int rc = it_check(obj, cls, call);
    if (rc != 0)
        return rc;
    std::string text;
    rc = it_get_str(obj, "name", text);
    if (rc == 0)
        *name = it_heap_str(text);
    return rc;
}

int ASSY_find_view_type(const char *name, tag_t *view_type)
{
    *view_type = NULLTAG;
    QV_INJECT("ASSY_find_view_type");
    int rc = find_named("ViewType", name, view_type);
    return rc == 0 ? 0 : qv_push_error(rc, "No view type named \"%s\"", name != nullptr ? name : "");
}

int ASSY_ask_default_view_type(tag_t *view_type)
{
    *view_type = NULLTAG;
    QV_INJECT("ASSY_ask_default_view_type");
    std::string name = st_meta("site.default_view_type");
    int rc = find_named("ViewType", name.c_str(), view_type);
    return rc == 0 ? 0 : qv_push_error(rc, "The site's default view type \"%s\" does not exist", name.c_str());
}

int ASSY_ask_view_type_name(tag_t view_type, char **name)
{
    *name = nullptr;
    QV_INJECT("ASSY_ask_view_type_name");
    return name_of(view_type, "ViewType", "ASSY_ask_view_type_name", name);
}

int ASSY_find_note_type(const char *name, tag_t *note_type)
{
    *note_type = NULLTAG;
    QV_INJECT("ASSY_find_note_type");
    int rc = find_named("NoteType", name, note_type);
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
    return name_of(occurrence_type, "OccurrenceType", "ASSY_ask_occurrence_type_name", name);
}
