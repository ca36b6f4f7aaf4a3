/* Small toolkit helpers shared by the tests: types, create inputs, master forms and file texts. */
#ifndef TESTS_SUPPORT_TOOLKIT_HELPERS_H
#define TESTS_SUPPORT_TOOLKIT_HELPERS_H

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <hdk/hdk.h>

#include "qv_internal.h"
#include "qv_items.h"
#include "qv_store.h"

namespace qvtest
{

/* The type of a name in a class; a failed lookup fails the test. */
inline tag_t type_of(const char *name, const char *cls)
{
    tag_t t = NULLTAG;
    EXPECT_EQ(QVTYPE_find_type(name, cls, &t), 0) << name;
    return t;
}

/* The text that makes a create input a sub-object of another. */
inline std::string ci_text(tag_t ci)
{
    std::string s;
    EXPECT_TRUE(qv_ci_to_string(ci, s));
    return s;
}

/* Sets one display value of a create input; returns the toolkit's result. */
inline int set1(tag_t ci, const char *prop, const char *value)
{
    return QVTYPE_set_create_display_value(ci, prop, 1, &value);
}

/* The item master form of an item (NULLTAG when it has none). */
inline tag_t master_of(tag_t obj)
{
    int n = 0;
    PART_attachment_t *e = nullptr;
    EXPECT_EQ(PART_list_attachs_of_type(obj, PART_item_master_atth, &n, &e), 0);
    tag_t form = n > 0 ? e[0].object : NULLTAG;
    HEAP_free(e);
    return form;
}

/* A new object of a type of a class, made through a create input with one property set, saved
 * and released. */
inline tag_t make_object(const char *type, const char *cls, const char *prop, const char *value)
{
    tag_t t = NULLTAG, input = NULLTAG, obj = NULLTAG;
    EXPECT_EQ(QVTYPE_find_type(type, cls, &t), 0) << type;
    EXPECT_EQ(QVTYPE_construct_create_input(t, &input), 0);
    EXPECT_EQ(set1(input, prop, value), 0);
    EXPECT_EQ(QVTYPE_create_object(input, &obj), 0);
    EXPECT_EQ(ENT_save(obj), 0);
    EXPECT_EQ(ENT_refresh(obj, false), 0);
    return obj;
}

/* A property's display value ("" when it has none). */
inline std::string value_of(tag_t obj, const char *prop)
{
    char *value = nullptr;
    EXPECT_EQ(ENT_UIF_ask_value(obj, prop, &value), 0);
    std::string s = value != nullptr ? value : "";
    HEAP_free(value);
    return s;
}

/* Makes an object owned by the remote site (as a fixture would). */
inline void make_remote(tag_t obj)
{
    tag_t remote = st_find_one("Site", "name", "RemoteSite");
    ASSERT_NE(remote, NULLTAG);
    st_value v;
    v.null = false;
    v.n.push_back((int64_t)remote);
    int cls = 0;
    st_class_of(obj, &cls);
    ASSERT_EQ(st_write_through(obj, st_attr_of_class(cls, "owning_site")->id, v), 0);
}

/* A file's whole content, byte for byte ("" when it cannot be read). */
inline std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace qvtest

#endif
