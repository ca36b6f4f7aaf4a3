/* PICK_: lists of values: display texts and the objects they stand for, in list order. */
#include <string>
#include <vector>

#include <hdk/heap.h>
#include <hdk/pick.h>

#include "qv_internal.h"
#include "qv_items.h"

int PICK_ask_values_display_tag(tag_t lov, int *usage, int *count, char ***displays, tag_t **tags)
{
    *usage = 0;
    *count = 0;
    *displays = nullptr;
    *tags = nullptr;
    QV_INJECT("PICK_ask_values_display_tag");
    int rc = it_check(lov, "ListOfValues", "PICK_ask_values_display_tag");
    std::vector<std::string> texts;
    std::vector<tag_t> values;
    if (rc == 0) rc = it_get_int(lov, "usage", usage);
    if (rc == 0) rc = it_get_strs(lov, "displays", texts);
    if (rc == 0) rc = it_get_tags(lov, "values", values);
    if (rc != 0 || texts.empty()) return rc;
    values.resize(texts.size(), NULLTAG);
    /* an array of separately allocated strings: the caller frees each, then the array */
    *displays = (char **)HEAP_alloc(texts.size() * sizeof(char *));
    for (size_t i = 0; i < texts.size(); ++i) (*displays)[i] = it_heap_str(texts[i]);
    *tags = it_heap_tags(values);
    *count = (int)texts.size();
    return 0;
}
