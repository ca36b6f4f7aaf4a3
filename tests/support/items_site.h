/* Fresh embedded site for the business-object module tests: a site in a temporary folder, opened
 * with a session of the given user (admin or user1), closed and removed afterwards. */
#ifndef ITEMS_SITE_H
#define ITEMS_SITE_H

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <hdk/fault.h>
#include <hdk/heap.h>

#include "qv_items.h"
#include "qv_internal.h"
#include "qv_store.h"
#include "support/site_fixture.h"
#include "support/toolkit_helpers.h"

class ItemsSite : public ::testing::Test
{
protected:
    std::string dir;
    std::string in_dir; /* beside the site folder: files to import (the site's own are refused) */
    long unknown_frees_before = 0; /* the heap's count of unknown frees when the test began */

    /* The site's own definition (JSON) added to the built-in model; none by default. */
    virtual std::string site_json() const { return ""; }

    void SetUp() override
    {
        unknown_frees_before = qv_heap_unknown_free_count();
        dir = qvtest::temp_dir();
        ASSERT_FALSE(dir.empty());
        dir += "/site";
        in_dir = dir + ".in";
        mkdir(in_dir.c_str(), 0755);
        std::string err, file;
        if (!site_json().empty()) {
            file = dir + ".json";
            std::ofstream(file) << site_json();
        }
        ASSERT_EQ(st_site_create(dir.c_str(), file.empty() ? nullptr : file.c_str(), "admin", err), 0) << err;
        if (!st_is_open()) {
            ASSERT_EQ(st_open(dir.c_str()), 0);
        }
        login("admin");
    }

    void TearDown() override
    {
        logout();
        st_close();
        qvtest::remove_site(dir);
    }

    void login(const char *user_id)
    {
        tag_t user = st_find_one("User", "user_id", user_id);
        ASSERT_NE(user, NULLTAG) << user_id;
        tag_t group = NULLTAG;
        st_get_tag(user, "default_group", &group);
        int64_t admin = 0;
        st_get_int(user, "sys_admin", &admin);
        ASSERT_EQ(st_session_begin(user, group, NULLTAG, admin != 0), 0);
    }

    void logout()
    {
        qv_items_session_reset();
        st_session_end();
        FAULT_clear_errors();
    }

    /* Closes and reopens the site: what was stored is all that is left. */
    void reopen(const char *user_id = "admin")
    {
        logout();
        st_close();
        ASSERT_EQ(st_open(dir.c_str()), 0);
        login(user_id);
    }

    /* Frees of blocks the heap never handed out, made by this test (the heap counts them for the
     * whole process, and the heap tests make some on purpose). */
    long unknown_frees() const { return qv_heap_unknown_free_count() - unknown_frees_before; }

    static int count_of(const char *cls)
    {
        std::vector<tag_t> v;
        st_find_class(st_class_by_name(cls)->id, v);
        return (int)v.size();
    }

    static int last_error()
    {
        int code = 0;
        const char *text = nullptr;
        FAULT_ask_last_error(&code, &text);
        return code;
    }

    static std::string str(tag_t obj, const char *attr)
    {
        std::string s;
        it_get_str(obj, attr, s);
        return s;
    }

    /* Makes an object owned by the remote site (as a fixture would). */
    static void make_remote(tag_t obj) { qvtest::make_remote(obj); }
};

#endif
