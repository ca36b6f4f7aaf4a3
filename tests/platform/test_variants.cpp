/* Variants of the structure layer: legacy option values with stable indexes, option lookups,
 * clause lists with brackets, expressions, what deleting an option takes with it and when it is
 * refused, occurrence variant data replacing earlier data, window variant rules stored into rules,
 * and modular option definitions and conditions. */
#include <string>
#include <vector>

#include <hdk/assy.h>
#include <hdk/ent.h>
#include <hdk/fault.h>
#include <hdk/optrule.h>
#include <hdk/part.h>
#include <hdk/qvtype.h>
#include <hdk/rux.h>
#include <hdk/tree.h>

#include "support/item_revs.h"
#include "support/items_site.h"
#include "qv_structure.h"

namespace
{

using qvtest::item_of;
using qvtest::make_rev;

// Keeps together the four tags that one TREE_new_option call returns. Tests use option in clauses,
// rule values and deletion, rev for the value list, and block as the place where an option's
// default and set-if expressions are added.
struct option_t {
    tag_t option = NULLTAG, rev = NULLTAG, expr = NULLTAG, block = NULLTAG;
};

// Values are appended in the order given, so a caller can use the position in the list as the
// value index: {"red", "blue", "green"} gives 0, 1 and 2. The checks are EXPECT, not ASSERT,
// because a fatal assertion can't be used in a function that returns a value; after a failure the
// tags may still be NULLTAG.
option_t new_option(tag_t rev, const char *name, const std::vector<const char *> &values)
{
    option_t o;
    EXPECT_EQ(TREE_new_option(rev, name, "", 1, &o.option, &o.rev, &o.expr, &o.block), 0);
    for (const char *v : values) {
        int index = -1;
        EXPECT_EQ(TREE_add_option_rev_value(o.rev, v, &index), 0);
    }
    return o;
}

// The text is copied into a string before the heap buffer is freed. Since t starts null, a call
// that sets nothing gives an empty string, and the caller's comparison fails instead of crashing.
std::string text_of(tag_t expr)
{
    char *t = nullptr;
    EXPECT_EQ(TREE_variant_expression_as_text(expr, &t), 0);
    std::string s = t != nullptr ? t : "";
    HEAP_free(t);
    return s;
}

// The return code is ignored on purpose of the default: v starts false, so a call that leaves it
// unset reads as not valid.
bool valid(tag_t t)
{
    logical v = false;
    RUX_is_tag_valid(t, &v);
    return v;
}

// Gives each test a fresh revision V1 shown as the top line of its own window. The base SetUp must
// run first, and the revision must exist before it can become the top line. A fatal failure in
// SetUp keeps the test body from running.
class Variants : public ItemsSite
{
protected:
    tag_t rev = NULLTAG, window = NULLTAG, top = NULLTAG;
    void SetUp() override
    {
        ItemsSite::SetUp();
        rev = make_rev("V1");
        ASSERT_EQ(TREE_create_window(&window), 0);
        ASSERT_EQ(TREE_set_window_top_line(window, NULLTAG, rev, NULLTAG, &top), 0);
    }
    /* A condition "name op value" on one option. */
    tag_t condition(tag_t option, const char *value)
    {
        tag_t list = NULLTAG, cond = NULLTAG;
        EXPECT_EQ(TREE_variant_new_clause_list(window, &list), 0);
        // Code 5 is the operator that renders as "=". The joining code 10 renders as AND only
        // between clauses, so on this single clause it leaves no trace: "red" on colour gives
        // "colour = red".
        EXPECT_EQ(TREE_variant_clause_append(list, 10, option, 5, value), 0);
        EXPECT_EQ(TREE_variant_join_clause_list(list, &cond), 0);
        // The joined condition does not depend on the list, which can be deleted before the
        // condition is used.
        EXPECT_EQ(TREE_variant_delete_clause_list(list), 0);
        return cond;
    }
};

} // namespace

TEST_F(Variants, ValueIndexesAreStableAndNeverReused)
{
    option_t o = new_option(rev, "colour", {"red", "blue", "green"});
    int index = -1;
    ASSERT_EQ(TREE_ask_index_of_opt_rev_value(o.rev, "blue", &index), 0);
    EXPECT_EQ(index, 1);
    ASSERT_EQ(TREE_remove_option_rev_value(o.rev, 1), 0);
    // Looking up an absent value is not an error: the call returns 0 and reports the index as -1.
    ASSERT_EQ(TREE_ask_index_of_opt_rev_value(o.rev, "blue", &index), 0);
    EXPECT_EQ(index, -1);
    ASSERT_EQ(TREE_add_option_rev_value(o.rev, "black", &index), 0);
    // Removing blue leaves a gap at 1 that is not refilled. Black takes the next unused index, 3,
    // and green stays at 2, so indexes stored elsewhere keep their meaning.
    EXPECT_EQ(index, 3);
    ASSERT_EQ(TREE_ask_index_of_opt_rev_value(o.rev, "green", &index), 0);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(TREE_add_option_rev_value(o.rev, "red", &index), 46028);
    FAULT_clear_errors();
    EXPECT_EQ(TREE_add_option_rev_value(o.rev, std::string(129, 'x').c_str(), &index), HDK_text_too_long);
    // Index 1 was removed above, so removing it a second time is refused.
    EXPECT_EQ(TREE_remove_option_rev_value(o.rev, 1), HDK_bad_argument);
    FAULT_clear_errors();
    int n = 0;
    int *ids = nullptr;
    ASSERT_EQ(TREE_list_option_rev_values(o.rev, &n, &ids), 0);
    EXPECT_EQ(std::vector<int>(ids, ids + n), (std::vector<int>{0, 2, 3}));
    HEAP_free(ids);
}

TEST_F(Variants, OptionsAreFoundInAndOutsideTheWindow)
{
    new_option(rev, "colour", {"red"});
    tag_t other = make_rev("V2");
    option_t far = new_option(other, "finish", {"matt"});
    tag_t option = NULLTAG, orev = NULLTAG;
    // V2 is not in the window, yet its option is found because the search goes by the item passed
    // in.
    EXPECT_EQ(TREE_window_find_option(window, item_of(other), "finish", &option, &orev), 0);
    EXPECT_EQ(option, far.option);
    EXPECT_EQ(orev, far.rev);
    // The outputs still hold the tags of finish from the search above, so the NULLTAG check shows
    // that a failed search clears them.
    EXPECT_EQ(TREE_window_find_option(window, item_of(rev), "finish", &option, &orev), 46037);
    EXPECT_EQ(option, NULLTAG);
    EXPECT_EQ(TREE_new_option(rev, "colour", "", 1, &option, &orev, &option, &orev), HDK_duplicate);
    FAULT_clear_errors();
}

TEST_F(Variants, BracketsToggleOnAndOffAndRender)
{
    option_t c = new_option(rev, "colour", {"red", "blue"});
    option_t s = new_option(rev, "size", {"10"});
    tag_t list = NULLTAG, cond = NULLTAG;
    ASSERT_EQ(TREE_variant_new_clause_list(window, &list), 0);
    ASSERT_EQ(TREE_variant_clause_append(list, 10, c.option, 5, "red"), 0);
    ASSERT_EQ(TREE_variant_clause_append(list, 11, c.option, 6, "blue"), 0);
    ASSERT_EQ(TREE_variant_clause_append(list, 10, s.option, 15, "10"), 0);
    // Operator code 7 is refused, and the list keeps its three clauses, as the size after
    // bracketing confirms.
    EXPECT_EQ(TREE_variant_clause_append(list, 10, s.option, 7, "10"), HDK_bad_argument);
    FAULT_clear_errors();
    const int ids[] = {0, 1};
    // Bracketing clauses 0 and 1 adds one entry, so the size goes from 3 to 4 and the size clause
    // moves from index 2 to 3. The opening bracket becomes part of the text of clause 0.
    ASSERT_EQ(TREE_variant_clause_toggle_brackets(list, 2, ids), 0);
    int size = 0;
    ASSERT_EQ(TREE_variant_clause_list_size(list, &size), 0);
    EXPECT_EQ(size, 4);
    char *t = nullptr;
    ASSERT_EQ(TREE_variant_clause_text(list, 0, &t), 0);
    EXPECT_STREQ(t, "(colour = red");
    HEAP_free(t);
    ASSERT_EQ(TREE_variant_clause_text(list, 3, &t), 0);
    EXPECT_STREQ(t, "AND size >= 10");
    HEAP_free(t);
    ASSERT_EQ(TREE_variant_join_clause_list(list, &cond), 0);
    EXPECT_EQ(text_of(cond), "(colour = red OR colour != blue) AND size >= 10");
    // Joining did not use up the list, so it can still be edited. The same two ids now take the
    // brackets off again, and the size returns to 3.
    ASSERT_EQ(TREE_variant_clause_toggle_brackets(list, 2, ids), 0);
    ASSERT_EQ(TREE_variant_clause_list_size(list, &size), 0);
    EXPECT_EQ(size, 3);
    ASSERT_EQ(TREE_variant_delete_clause_list(list), 0);
    /* an empty or null list joins to no condition */
    ASSERT_EQ(TREE_variant_new_clause_list(window, &list), 0);
    // Before this call cond still holds the bracketed condition, so the check proves that the join
    // overwrites it with NULLTAG.
    EXPECT_EQ(TREE_variant_join_clause_list(list, &cond), 0);
    EXPECT_EQ(cond, NULLTAG);
    EXPECT_EQ(TREE_variant_join_clause_list(NULLTAG, &cond), 0);
    EXPECT_EQ(cond, NULLTAG);
}

TEST_F(Variants, DeletingAnOptionTakesItsOwnExpressionsOrIsRefused)
{
    option_t c = new_option(rev, "colour", {"red", "blue"});
    option_t s = new_option(rev, "size", {"10", "12"});
    tag_t def = NULLTAG, setif = NULLTAG, assign = NULLTAG, loadif = NULLTAG, block = NULLTAG;
    // The second argument is a value index, not the value: index 1 of {"10", "12"} is 12. The
    // set-if below uses index 0 and so renders 10.
    ASSERT_EQ(TREE_variant_expr_default(s.option, 1, &def), 0);
    EXPECT_EQ(text_of(def), "DEFAULT size TO 12");
    tag_t cond = condition(c.option, "red");
    ASSERT_EQ(TREE_variant_expr_set_if(cond, s.option, 0, &setif, &assign), 0);
    EXPECT_EQ(text_of(setif), "SET size TO 10 IF colour = red");
    ASSERT_EQ(TREE_variant_e_block_add(s.block, def), 0);
    ASSERT_EQ(TREE_variant_e_block_add(s.block, setif), 0);
    /* size goes with its default and set-if (and the set-if's condition) */
    ASSERT_EQ(RUX_delete_instances(1, &s.option), 0);
    EXPECT_FALSE(valid(s.option));
    EXPECT_FALSE(valid(s.rev));
    EXPECT_FALSE(valid(def));
    EXPECT_FALSE(valid(setif));
    EXPECT_FALSE(valid(cond));
    int n = 0;
    tag_t *exprs = nullptr;
    ASSERT_EQ(TREE_ask_variant_e_block(c.block, &n, &exprs), 0);
    EXPECT_EQ(n, 0);
    HEAP_free(exprs);
    /* colour is named by a load-if that a block holds: refused, nothing changed */
    tag_t cond2 = condition(c.option, "blue");
    ASSERT_EQ(TREE_variant_expr_load_if(cond2, &loadif), 0);
    ASSERT_EQ(TREE_new_variant_e_block(&block), 0);
    ASSERT_EQ(TREE_set_variant_e_block(block, 1, &loadif), 0);
    EXPECT_EQ(RUX_delete_instances(1, &c.option), 515110);
    FAULT_clear_errors();
    EXPECT_TRUE(valid(c.option));
    EXPECT_TRUE(valid(c.rev));
    EXPECT_TRUE(valid(cond2));
    /* the block goes with its expressions, then colour may go */
    ASSERT_EQ(ENT_delete(block), 0);
    EXPECT_FALSE(valid(loadif));
    EXPECT_FALSE(valid(cond2));
    ASSERT_EQ(RUX_delete_instances(1, &c.option), 0);
}

TEST_F(Variants, VariantDataReplacesAndDeletesWhatNothingHolds)
{
    option_t c = new_option(rev, "colour", {"red", "blue"});
    tag_t child = make_rev("V3");
    tag_t type = NULLTAG, view = NULLTAG, bvr = NULLTAG, *occs = nullptr;
    ASSERT_EQ(ASSY_find_view_type("view", &type), 0);
    ASSERT_EQ(ENT_refresh(item_of(rev), true), 0);
    ASSERT_EQ(ENT_refresh(rev, true), 0);
    ASSERT_EQ(ASSY_create_bom_view(type, "", "", item_of(rev), &view), 0);
    ASSERT_EQ(ASSY_create_bvr(view, "", "", false, rev, &bvr), 0);
    // The call returns a heap array even for one occurrence; its tag is copied out before the
    // array is freed.
    ASSERT_EQ(ASSY_create_occurrences(bvr, item_of(child), NULLTAG, 1, &occs), 0);
    tag_t occ = occs[0];
    HEAP_free(occs);
    ASSERT_EQ(ENT_save(bvr), 0);
    tag_t blocks[2] = {}, loadifs[2] = {}, conds[2] = {};
    const char *values[2] = {"red", "blue"};
    // Each pass builds a chain of condition, load-if and block and puts the block on the same
    // occurrence. The second pass displaces the first block, which nothing else holds, so it is
    // deleted along with its load-if and condition.
    for (int i = 0; i < 2; i++) {
        conds[i] = condition(c.option, values[i]);
        ASSERT_EQ(TREE_variant_expr_load_if(conds[i], &loadifs[i]), 0);
        ASSERT_EQ(TREE_new_variant_e_block(&blocks[i]), 0);
        ASSERT_EQ(TREE_set_variant_e_block(blocks[i], 1, &loadifs[i]), 0);
        ASSERT_EQ(ASSY_set_variant_data(bvr, occ, blocks[i]), 0);
    }
    EXPECT_FALSE(valid(blocks[0]));
    EXPECT_FALSE(valid(loadifs[0]));
    EXPECT_FALSE(valid(conds[0]));
    EXPECT_TRUE(valid(blocks[1]));
    EXPECT_EQ(text_of(loadifs[1]), "LOAD IF colour = blue");
}

TEST_F(Variants, WindowValuesAreStoredIntoRules)
{
    option_t c = new_option(rev, "colour", {"red", "blue"});
    option_t s = new_option(rev, "size", {"10", "12"});
    tag_t wrule = NULLTAG, rule = NULLTAG;
    ASSERT_EQ(TREE_window_ask_variant_rule(window, &wrule), 0);
    ASSERT_EQ(TREE_variant_rule_set_option_value(wrule, c.option, 1), 0);
    ASSERT_EQ(TREE_variant_rule_set_option_value(wrule, s.option, 0), 0);
    // Size has only indexes 0 and 1, so 7 is refused and the value set just before stays at "10".
    EXPECT_EQ(TREE_variant_rule_set_option_value(wrule, s.option, 7), HDK_bad_argument);
    FAULT_clear_errors();
    EXPECT_EQ(OPTRULE_create("", "", &rule), HDK_bad_argument);
    FAULT_clear_errors();
    ASSERT_EQ(OPTRULE_create("R1", "first", &rule), 0);
    tag_t both[] = {c.option, s.option};
    // The third argument selects the mode, 0 to replace and 1 to update, and the fourth is the
    // number of options read from the array. This first call stores blue and 10.
    ASSERT_EQ(OPTRULE_set_from_bom(rule, window, 0, 2, both), 0);
    ASSERT_EQ(ENT_save(rule), 0);
    /* update-only keeps the other option's value; replace keeps only the listed ones */
    ASSERT_EQ(TREE_variant_rule_set_option_value(wrule, c.option, 0), 0);
    // A count of 1 takes only colour from the array. Its window value is now red, so blue and 10
    // become red and 10; the replace call further down then drops size and leaves red alone.
    ASSERT_EQ(OPTRULE_set_from_bom(rule, window, 1, 1, both), 0);
    std::vector<std::string> vals;
    it_get_strs(rule, "values", vals);
    EXPECT_EQ(vals, (std::vector<std::string>{"red", "10"}));
    ASSERT_EQ(OPTRULE_set_from_bom(rule, window, 0, 1, both), 0);
    it_get_strs(rule, "values", vals);
    EXPECT_EQ(vals, (std::vector<std::string>{"red"}));
    /* an unset value is not stored silently */
    ASSERT_EQ(TREE_window_unset_option_value(window, s.option), 0);
    EXPECT_EQ(OPTRULE_set_from_bom(rule, window, 1, 1, &s.option), HDK_bad_argument);
    FAULT_clear_errors();
}

TEST_F(Variants, ModularOptionsAndConditions)
{
    // The order is access word, quoted name, type, quoted description, value list and quoted
    // default. The text read back must match this string exactly.
    const char *def = "public 'trim' string \"Trim\" = basic,lux default \"basic\"";
    ASSERT_EQ(TREE_line_define_option(top, def), 0);
    int handle = 0;
    ASSERT_EQ(TREE_module_ask_option_handle(window, "V1", "trim", &handle), 0);
    char *t = nullptr;
    ASSERT_EQ(TREE_module_ask_option_text(window, handle, &t), 0);
    EXPECT_STREQ(t, def);
    HEAP_free(t);
    // Each entry breaks one part of the definition: an unquoted name, an unknown access word, an
    // unknown type, a default that is unquoted and not in the list, and a stray trailing word.
    const char *bad[] = {"public trim string \"x\"", "open 'x' string \"d\"", "public 'x' colour \"d\"",
                         "public 'x' string \"d\" = a,b default c", "public 'x' string \"d\" extra"};
    for (const char *b : bad) {
        EXPECT_EQ(TREE_line_define_option(top, b), HDK_parse_error) << b;
        FAULT_clear_errors();
    }
    /* a redefinition keeps the handle */
    ASSERT_EQ(TREE_line_define_option(top, "private 'trim' string \"Trim\" = basic,lux,sport"), 0);
    int again = 0;
    ASSERT_EQ(TREE_module_ask_option_handle(window, "V1", "trim", &again), 0);
    EXPECT_EQ(again, handle);
    tag_t child = make_rev("V4"), line = NULLTAG, type = NULLTAG, view = NULLTAG, bvr = NULLTAG;
    ASSERT_EQ(ASSY_find_view_type("view", &type), 0);
    ASSERT_EQ(ENT_refresh(item_of(rev), true), 0);
    ASSERT_EQ(ENT_refresh(rev, true), 0);
    ASSERT_EQ(ASSY_create_bom_view(type, "", "", item_of(rev), &view), 0);
    ASSERT_EQ(ASSY_create_bvr(view, "", "", false, rev, &bvr), 0);
    ASSERT_EQ(ENT_save(bvr), 0);
    // The window is pointed at the revision again, this time with its new view, and top is
    // overwritten, so later calls must use the new line tag.
    ASSERT_EQ(TREE_set_window_top_line(window, NULLTAG, rev, view, &top), 0);
    ASSERT_EQ(TREE_line_add(top, item_of(child), NULLTAG, NULLTAG, &line), 0);
    // Brackets, and joining words in either case, are accepted, and so is an empty condition.
    const char *good[] = {"trim = lux", "trim != basic and (trim = sport OR trim = lux)", ""};
    for (const char *g : good) EXPECT_EQ(TREE_line_set_mvl_condition(line, g), 0) << g;
    // In order: an unknown option, a value not in the list, a missing operator, an unclosed
    // bracket, a joining word with nothing after it, and a comparison that is not accepted for
    // this option.
    const char *refused[] = {"paint = red", "trim = gold", "trim lux", "(trim = lux", "trim = lux and", "trim < lux"};
    for (const char *r : refused) {
        EXPECT_EQ(TREE_line_set_mvl_condition(line, r), HDK_parse_error) << r;
        FAULT_clear_errors();
    }
    // The same text was accepted on the child line, so the refusal comes from the line being the
    // top one, not from parsing.
    EXPECT_EQ(TREE_line_set_mvl_condition(top, "trim = lux"), HDK_not_allowed);
    FAULT_clear_errors();
    ASSERT_EQ(TREE_line_delete_option(top, handle), 0);
    // The old handle is passed as the output, so the next check shows that a failed lookup leaves
    // 0 there instead of a stale handle.
    EXPECT_NE(TREE_module_ask_option_handle(window, "V1", "trim", &handle), 0);
    EXPECT_EQ(handle, 0);
    FAULT_clear_errors();
}
