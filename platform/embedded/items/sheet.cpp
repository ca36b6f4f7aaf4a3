/* SHEET_: forms. A form type is a class under Form; its fields are the class's attributes. */
#include <cstdio>
#include <cstring>
#include <string>

#include <hdk/ent.h>
#include <hdk/heap.h>
#include <hdk/sheet.h>

#include "qv_internal.h"
#include "qv_items.h"

// The form is saved before its tag is handed out, and a failure unloads it and leaves NULLTAG.
int SHEET_create2(const char *name, const char *description, const char *form_type, tag_t *form)
{
    *form = NULLTAG;
    QV_INJECT("SHEET_create2");
    const st_class *c = form_type ? st_class_by_name(form_type) : nullptr;
    // The found class name must equal the requested text exactly, and the class must descend from
    // Form, so other classes cannot be created through this call.
    if (c == nullptr || c->name != form_type || !st_is_descendant(c->id, it_cls("Form")))
        return qv_push_error(HDK_no_such_type, "No form type '%s'", form_type ? form_type : "");
    tag_t f = NULLTAG;
    int rc = st_create(c->id, &f);
    if (rc == 0) rc = it_set_str(f, "object_name", name ? name : "");
    if (rc == 0) rc = it_set_str(f, "object_desc", description ? description : "");
    if (rc == 0) rc = st_save(1, &f, false, false);
    if (rc != 0) {
        if (f != NULLTAG) st_unload(f);
        return rc;
    }
    *form = f;
    return 0;
}

// Writes the value as text and cuts it to fit: with limit 5, "Steel" becomes "Stee" and count is
// 4. The count is the length written, so a cut value cannot be told from it.
int SHEET_ask_value(tag_t form, const char *field, int limit, char *buffer, int *count)
{
    *count = 0;
    if (buffer != nullptr && limit > 0) buffer[0] = '\0';
    QV_INJECT("SHEET_ask_value");
    int rc = it_check(form, "Form", "SHEET_ask_value");
    if (rc != 0) return rc;
    if (buffer == nullptr || limit < 1 || field == nullptr)
        return qv_push_error(HDK_bad_argument, "SHEET_ask_value: bad arguments");
    int cls = 0;
    st_class_of(form, &cls);
    const st_attr *a = st_attr_of_class(cls, field);
    if (a == nullptr) return qv_push_error(RUX_no_such_attribute, "The form has no field '%s'", field);
    // Refused fields return here, before their value is read.
    if (int rc = it_refuse_secret(a)) return rc;
    std::string text;
    // Strings are read directly; other types go through their display text, which is copied before
    // it is freed.
    if (a->type == ST_STRING) {
        rc = it_get_str(form, field, text);
    } else {
        char *display = nullptr;
        rc = ENT_UIF_ask_value(form, field, &display);
        if (display != nullptr) text = display;
        HEAP_free(display);
    }
    if (rc != 0) return rc;
    snprintf(buffer, (size_t)limit, "%s", text.c_str());
    *count = (int)strlen(buffer);
    return 0;
}
