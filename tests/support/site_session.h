/* A test fixture on a fresh embedded site with the upload program's session on it: the site is
 * made by the real `qvsite` command, the program logs in to it by automatic login (as the
 * operating-system user who made it), and after the test it logs out and the site is removed. */
#ifndef TESTS_SUPPORT_SITE_SESSION_H
#define TESTS_SUPPORT_SITE_SESSION_H

#include <string>

#include <gtest/gtest.h>

#include <hdk/hdk.h>

#include "nuv_lib_relation_functions.h"
#include "nuv_lib_rux_searches.h"

#include "support/site_fixture.h"

namespace qvtest
{

/* Logs the session out the way the program does: the library's prepared searches hold enquiries of
 * this session, and its relation-type lookup this session's answer, so they are forgotten with it,
 * or the next session's searches fail and its lookups answer from another site. */
inline void end_session()
{
    HDK_exit_module(true);
    NUV_RSRCH_forget_searches();
    NUV_REL_forget_relation_type();
}

/* Logs in by automatic login as a fresh run does: with an empty error stack (an earlier test may
 * have left the errors of a refused call there) and no answers of the library's from before (a test
 * without a session, a settings report, may have looked a relation type up and been told "none"). */
inline int begin_session()
{
    FAULT_clear_errors();
    NUV_REL_forget_relation_type();
    return HDK_auto_login();
}

/* Base is the fixture whose set-up runs first (::testing::Test or an area's own fixture). */
template <class Base> class OnSite : public Base
{
protected:
    std::string site_;

    /* The site's own definition (JSON) added to the built-in model; none by default. */
    virtual std::string site_json() const { return ""; }
    /* What the test needs on the site before the login (users, passwords); nothing by default. */
    virtual void prepare_site() {}

    void SetUp() override
    {
        Base::SetUp();
        site_ = make_site(site_json());
        ASSERT_FALSE(site_.empty());
        prepare_site();
        ASSERT_EQ(begin_session(), 0);
    }

    void TearDown() override
    {
        end_session();
        remove_site(site_);
        Base::TearDown();
    }
};

} // namespace qvtest

#endif
