/* The embedded toolkit's runtime modules: dates, command line, error stack, heap registry, fault
 * injection and the system log. */
#include <gtest/gtest.h>

#include <hdk/hdk.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "qv_internal.h"
#include "support/site_fixture.h"
#include "support/toolkit_helpers.h"

using qvtest::read_file;

namespace
{

// Every test starts and ends with an empty error stack, because entries outlive the call that
// pushed them and many tests count them exactly.
class RuntimeTest : public ::testing::Test
{
protected:
    void SetUp() override { FAULT_clear_errors(); }
    void TearDown() override { FAULT_clear_errors(); }

    /* The error stack as (code, text) pairs, oldest first. */
    static std::vector<std::pair<int, std::string>> stack()
    {
        // The arrays belong to the toolkit and go stale when the stack changes. Copying the codes
        // and texts lets a test keep the result while it pushes or clears entries.
        int count = 0;
        const int *severities = nullptr;
        const int *codes = nullptr;
        const char **texts = nullptr;
        EXPECT_EQ(0, FAULT_ask_errors(&count, &severities, &codes, &texts));
        std::vector<std::pair<int, std::string>> entries;
        for (int i = 0; i < count; i++) {
            // 3 is the severity expected for each entry, whether it was pushed inside the toolkit
            // or through FAULT_store_error_s1.
            EXPECT_EQ(3, severities[i]);
            entries.emplace_back(codes[i], texts[i]);
        }
        return entries;
    }
};

// Months count from 0, so make_date(2021, 2, 5, ...) is 5 March. Nothing is range-checked; the
// values are only narrowed to the field types.
date_t make_date(int year, int month0, int day, int hour, int minute, int second)
{
    date_t date{};
    date.year = static_cast<uint16_t>(year);
    date.month = static_cast<uint8_t>(month0);
    date.day = static_cast<uint8_t>(day);
    date.hour = static_cast<uint8_t>(hour);
    date.minute = static_cast<uint8_t>(minute);
    date.second = static_cast<uint8_t>(second);
    return date;
}

/* ---- Dates ----------------------------------------------------------------------------------- */

struct FormatCase {
    date_t date;
    const char *format;
    const char *expected;
};

TEST_F(RuntimeTest, DateFormatsInEnglishWithZeroBasedMonths)
{
    // Some rows worked out: hour 0 prints as 12 AM and hour 12 as 12 PM; %e pads day 7 with a
    // blank; 31 December of the leap year 2024 is day 366. The all-zero date means "no date" and
    // gives an empty text, whatever the format.
    const FormatCase cases[] = {
        {make_date(2021, 2, 5, 14, 3, 9), "%Y%m%d_%H%M%S", "20210305_140309"},
        {make_date(2021, 2, 5, 14, 3, 9), "%d-%b-%Y %H:%M:%S", "05-Mar-2021 14:03:09"},
        {make_date(2021, 11, 31, 0, 0, 0), "%d-%b-%Y %H:%M", "31-Dec-2021 00:00"},
        {make_date(1999, 0, 7, 23, 15, 0), "%y/%e %B %I:%M %p", "99/ 7 January 11:15 PM"},
        {make_date(2021, 0, 1, 0, 5, 0), "%I:%M %p", "12:05 AM"},
        {make_date(2024, 11, 31, 12, 0, 0), "%j %I %p 100%%", "366 12 PM 100%"},
        {make_date(2021, 8, 1, 0, 0, 0), "%b|%B", "Sep|September"},
        {date_t{}, "%d-%b-%Y %H:%M", ""},
    };
    for (const FormatCase &c : cases) {
        char *text = nullptr;
        ASSERT_EQ(0, CAL_date_to_string(c.date, c.format, &text)) << c.format;
        EXPECT_STREQ(c.expected, text) << c.format;
        HEAP_free(text);
    }
}

TEST_F(RuntimeTest, DateFormatWithUnknownCodeFailsWithEntry)
{
    // The bad code comes after valid ones, stands alone, or is a single percent sign at the very
    // end. In each case no partly built text may be returned.
    for (const char *format : {"%Y-%Q", "%d %", "%Z"}) {
        // The pointer starts with a value that is not null, so the check below proves that the
        // failing call cleared it.
        char *text = reinterpret_cast<char *>(1);
        EXPECT_EQ(920010, CAL_date_to_string(make_date(2021, 0, 1, 0, 0, 0), format, &text)) << format;
        EXPECT_EQ(nullptr, text);
        ASSERT_EQ(1u, stack().size()) << format;
        EXPECT_EQ(920010, stack()[0].first);
        FAULT_clear_errors();
    }
}

// The expected fields use the toolkit's zero-based month. For a failing row they are all 0,
// because a refused text must not leave half a date.
struct ParseCase {
    const char *text;
    const char *format;
    int rc;
    int year, month, day, hour, minute, second;
};

TEST_F(RuntimeTest, DateParsingByFormat)
{
    // A null or empty format means the default one. Missing time parts read as 0, but a missing
    // year is an error. Two-digit years give 99 as 1999 and 03 as 2003. Day 060 of 2024 is 31 days
    // of January plus 29, so 29 February, stored as month 1. The last row fails although its text
    // is used up: an unknown code in the format is still refused.
    const ParseCase cases[] = {
        {"05-Mar-2021 14:30", nullptr, 0, 2021, 2, 5, 14, 30, 0},
        {"05-mar-2021 14:30", "", 0, 2021, 2, 5, 14, 30, 0},
        {"  05-MAR-2021 14:30  ", "%d-%b-%Y %H:%M", 0, 2021, 2, 5, 14, 30, 0},
        {"05-March-2021", "%d-%b-%Y", 0, 2021, 2, 5, 0, 0, 0},
        {"05-Mar-2021", "%d-%b-%Y %H:%M", 0, 2021, 2, 5, 0, 0, 0},
        {"2021-01-31 23:59:58", "%Y-%m-%d %H:%M:%S", 0, 2021, 0, 31, 23, 59, 58},
        {"20211231_010203", "%Y%m%d_%H%M%S", 0, 2021, 11, 31, 1, 2, 3},
        {"12/31/99 11:15 PM", "%m/%d/%y %I:%M %p", 0, 1999, 11, 31, 23, 15, 0},
        {"01/02/03 12:00 am", "%m/%d/%y %I:%M %p", 0, 2003, 0, 2, 0, 0, 0},
        {"2024 060", "%Y %j", 0, 2024, 1, 29, 0, 0, 0},
        {"29-Feb-2024", "%d-%b-%Y", 0, 2024, 1, 29, 0, 0, 0},
        {"29-Feb-2023", "%d-%b-%Y", 920010, 0, 0, 0, 0, 0, 0},
        {"31-Apr-2021", "%d-%b-%Y", 920010, 0, 0, 0, 0, 0, 0},
        {"2021-13-01", "%Y-%m-%d", 920010, 0, 0, 0, 0, 0, 0},
        {"05-Mar-2021 24:00", "%d-%b-%Y %H:%M", 920010, 0, 0, 0, 0, 0, 0},
        {"05-Mar-2021 14:30 extra", "%d-%b-%Y %H:%M", 920010, 0, 0, 0, 0, 0, 0},
        {"05-Mar", "%d-%b-%Y", 920010, 0, 0, 0, 0, 0, 0},
        {"05-Mrz-2021", "%d-%b-%Y", 920010, 0, 0, 0, 0, 0, 0},
        {"2021/03/05", "%Y-%m-%d", 920010, 0, 0, 0, 0, 0, 0},
        {"", "%d-%b-%Y", 920010, 0, 0, 0, 0, 0, 0},
        {"   ", "%H:%M", 920010, 0, 0, 0, 0, 0, 0},
        {"05-Mar-2021", "%d-%b-%Y %Q", 920010, 0, 0, 0, 0, 0, 0},
    };
    for (const ParseCase &c : cases) {
        // Starting at -1 shows that all six values are written, also on failure, where 0 is
        // expected.
        int month = -1, day = -1, year = -1, hour = -1, minute = -1, second = -1;
        // The call gives month, day and year in that order, unlike the year-first order of
        // ParseCase.
        const int rc = CAL_string_to_date(c.text, c.format, &month, &day, &year, &hour, &minute, &second);
        // A null format cannot be turned into a string, so the label spells it out.
        const std::string label = std::string("'") + c.text + "' / " + (c.format ? c.format : "NULL");
        EXPECT_EQ(c.rc, rc) << label;
        EXPECT_EQ(c.year, year) << label;
        EXPECT_EQ(c.month, month) << label;
        EXPECT_EQ(c.day, day) << label;
        EXPECT_EQ(c.hour, hour) << label;
        EXPECT_EQ(c.minute, minute) << label;
        EXPECT_EQ(c.second, second) << label;
        /* A failure leaves one entry that names the text. */
        const auto entries = stack();
        if (c.rc != 0) {
            ASSERT_EQ(1u, entries.size()) << label;
            EXPECT_NE(std::string::npos, entries[0].second.find(c.text)) << label;
        } else {
            EXPECT_TRUE(entries.empty()) << label;
        }
        // Cleared after each row, so the entry count always belongs to the current text.
        FAULT_clear_errors();
    }
}

TEST_F(RuntimeTest, DefaultDateFormatTextsAndExtraInputFormats)
{
    EXPECT_STREQ("%d-%b-%Y %H:%M", QV_text("DefaultDateFormat"));
    // An unknown or null name gives a null pointer and not an empty text, so a caller can tell the
    // two apart.
    EXPECT_EQ(nullptr, QV_text("NoSuchText"));
    EXPECT_EQ(nullptr, QV_text(nullptr));

    char *text = nullptr;
    ASSERT_EQ(0, HDK_date_to_string(make_date(2020, 6, 4, 9, 8, 7), &text));
    // The default format has no seconds, so the 7 is dropped.
    EXPECT_STREQ("04-Jul-2020 09:08", text);
    HEAP_free(text);
    ASSERT_EQ(0, HDK_date_to_string(date_t{}, &text));
    EXPECT_STREQ("", text);
    // Even the empty text for "no date" is a heap block that has to be freed.
    HEAP_free(text);

    // Besides the default format, the input may leave out the time or use the year-month-day form.
    // What is left out becomes 0.
    struct {
        const char *text;
        date_t expected;
    } inputs[] = {
        {"04-Jul-2020 09:08", make_date(2020, 6, 4, 9, 8, 0)},
        {"04-jul-2020", make_date(2020, 6, 4, 0, 0, 0)},
        {"2020-07-04", make_date(2020, 6, 4, 0, 0, 0)},
        {"2020-07-04 09:08:07", make_date(2020, 6, 4, 9, 8, 7)},
    };
    for (const auto &input : inputs) {
        // Every field starts at 1, so a field the parser forgets to set shows up in the comparison
        // of the whole struct.
        date_t date = make_date(1, 1, 1, 1, 1, 1);
        ASSERT_EQ(0, HDK_string_to_date(input.text, &date)) << input.text;
        EXPECT_EQ(0, std::memcmp(&input.expected, &date, sizeof date)) << input.text;
    }
    date_t date = make_date(1, 1, 1, 1, 1, 1);
    // The slash form is not among the accepted ones. The failure must also clear the date, so the
    // day of 1 set above becomes 0.
    EXPECT_EQ(920010, HDK_string_to_date("07/04/2020", &date));
    EXPECT_EQ(0, date.day);
    EXPECT_EQ(1u, stack().size());
}

/* ---- Command line ---------------------------------------------------------------------------- */

TEST_F(RuntimeTest, CommandLineArgumentsByPrefixOrExactSwitch)
{
    // The list is built for clashes: "-validation=2" starts with "-v", "-i=" and "-u=" occur
    // twice, and "-o=" has nothing after it.
    const char *args[] = {"nuv_data_upload", "-i=data.txt", "-v",  "-validation=2", "-h=ITEMS",
                          "-i=second.txt",   "-o=",         "-u=", "-u=admin",      "-noautologin"};
    std::vector<char *> argv;
    for (const char *arg : args) argv.push_back(const_cast<char *>(arg));
    ASSERT_EQ(0, HDK__initialise_qv(static_cast<int>(argv.size()), argv.data()));

    // A name that ends in "=" matches by prefix and returns what follows it. Any other name must
    // equal the whole argument and returns that argument: "-v" is found, but "-h" is not, as only
    // "-h=ITEMS" was given.
    struct {
        const char *name;
        const char *expected; /* NULL = absent */
    } cases[] = {
        {"-i=", "data.txt"}, /* first occurrence wins */
        {"-v", "-v"},        /* bare switch given exactly */
        {"-validation=", "2"},
        {"-validation", nullptr}, /* a bare switch never matches "name=value" */
        {"-validation_import", nullptr},
        {"-h", nullptr},
        {"-h=", "ITEMS"},
        {"-o=", ""}, /* nothing after the name */
        {"-u=", ""}, /* the first "-u=" is empty and still wins */
        {"-noautologin", "-noautologin"},
        {"-m=", nullptr},
        {"nuv_data_upload", nullptr}, /* the program name is no argument */
    };
    for (const auto &c : cases) {
        const char *value = HDK_ask_cli_argument(c.name);
        // Absent gives a null pointer, while given without a value gives an empty text; the two
        // are checked apart.
        if (c.expected == nullptr)
            EXPECT_EQ(nullptr, value) << c.name;
        else
            EXPECT_STREQ(c.expected, value) << c.name;
    }
    /* The texts are the toolkit's own: they outlive the caller's array. */
    const char *input = HDK_ask_cli_argument("-i=");
    // Only the caller's array is changed here, after the value was fetched.
    argv[1] = const_cast<char *>("-i=changed");
    EXPECT_STREQ("data.txt", input);
}

TEST_F(RuntimeTest, ConvertedArgumentsAreHeapCopiesFreedAsOne)
{
    // The heap counters cover the whole process, so the test compares with the value at its start
    // and not with 0.
    const size_t live_before = qv_heap_live_count();
    const char *args[] = {"prog", "-i=a b", ""};
    char **converted = nullptr;
    ASSERT_EQ(0, LOC_init_utf8(3, const_cast<char **>(args), &converted));
    ASSERT_NE(nullptr, converted);
    EXPECT_STREQ("prog", converted[0]);
    EXPECT_STREQ("-i=a b", converted[1]);
    EXPECT_STREQ("", converted[2]);
    // Three arguments give four slots; the last one is a null pointer that ends the array.
    EXPECT_EQ(nullptr, converted[3]);
    // The addresses must differ: equal text alone would not show that a copy was made.
    EXPECT_NE(static_cast<const void *>(args[1]), static_cast<void *>(converted[1]));
    // One call frees the array and the strings in it, which brings the live count back to its
    // starting value.
    Quenvale::free_unpacked_SM_string_array(converted);
    EXPECT_EQ(live_before, qv_heap_live_count());
}

/* ---- Error stack ----------------------------------------------------------------------------- */

TEST_F(RuntimeTest, ErrorStackOldestFirstAndClearLastOfACode)
{
    // A null text makes the entry use the standard text of its code. Any other text is a printf
    // format, as "bad %s" shows.
    qv_push_error(1700, nullptr);
    qv_push_error(6007, "first 6007");
    qv_push_error(920009, "bad %s", "argument");
    qv_push_error(6007, "second 6007");

    auto entries = stack();
    ASSERT_EQ(4u, entries.size());
    EXPECT_EQ(1700, entries[0].first);
    EXPECT_EQ("The preference does not exist", entries[0].second);
    EXPECT_EQ("bad argument", entries[2].second);
    EXPECT_EQ("second 6007", entries[3].second);

    int code = 0;
    const char *text = nullptr;
    // Asking for the last error does not remove it; the same entry is still there to be cleared
    // next.
    ASSERT_EQ(0, FAULT_ask_last_error(&code, &text));
    EXPECT_EQ(6007, code);
    EXPECT_STREQ("second 6007", text);

    /* Only the newest entry of the code goes. */
    EXPECT_EQ(0, FAULT_clear_last_error(6007));
    entries = stack();
    // From 1700, 6007, 920009, 6007 the last one goes. The older 6007 keeps its place at index 1
    // and 920009 stays at index 2.
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ("first 6007", entries[1].second);
    EXPECT_EQ(920009, entries[2].first);

    /* A code not on the stack changes nothing. */
    EXPECT_EQ(0, FAULT_clear_last_error(33019));
    EXPECT_EQ(3u, stack().size());

    EXPECT_EQ(0, FAULT_clear_errors());
    EXPECT_TRUE(stack().empty());
    // An empty stack is no failure: the call returns 0 and gives code 0 and a null text.
    ASSERT_EQ(0, FAULT_ask_last_error(&code, &text));
    EXPECT_EQ(0, code);
    EXPECT_EQ(nullptr, text);
}

TEST_F(RuntimeTest, ErrorArraysStayValidUntilTheStackChanges)
{
    qv_push_error(7007, nullptr);
    int count = 0;
    const int *severities = nullptr, *codes = nullptr;
    const char **texts = nullptr;
    ASSERT_EQ(0, FAULT_ask_errors(&count, &severities, &codes, &texts));
    const char *first_text = texts[0];
    int count2 = 0;
    const int *codes2 = nullptr;
    // The outputs that are not wanted may be null. A second query must return the same array and
    // leave the first one's pointers valid.
    ASSERT_EQ(0, FAULT_ask_errors(&count2, nullptr, &codes2, nullptr));
    EXPECT_EQ(codes, codes2);
    EXPECT_EQ(first_text, texts[0]);
    EXPECT_STREQ("The instance is locked by another process", first_text);

    // From here on first_text must not be read, since clearing the stack ends the life of the old
    // arrays and texts.
    FAULT_clear_errors();
    ASSERT_EQ(0, FAULT_ask_errors(&count, &severities, &codes, &texts));
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, codes);
    EXPECT_EQ(nullptr, texts);
}

TEST_F(RuntimeTest, EveryCodeHasAText)
{
    const int known[] = {-1,     1700,   6007,   7001,   7003,   7004,   7005,   7007,   7027,   9010,   9037,   10005,
                         10011,  10017,  14104,  28006,  33019,  38015,  39014,  39024,  43004,  43009,  43020,  45001,
                         46028,  46037,  48013,  48033,  48043,  48055,  48056,  48136,  51003,  71528,  203020, 515001,
                         515110, 515156, 515177, 515193, 920001, 920002, 920003, 920004, 920005, 920006, 920007, 920008,
                         920009, 920010, 920011, 920012, 920013, 920014, 920015, 920016};
    for (int code : known) {
        char *text = nullptr;
        ASSERT_EQ(0, FAULT_ask_error_text(code, &text)) << code;
        ASSERT_NE(nullptr, text);
        EXPECT_STRNE("", text) << code;
        // "Error " followed by the number is the fallback for a code without a text, so finding it
        // here means that the code has no text of its own.
        EXPECT_EQ(nullptr, std::strstr(text, "Error ")) << code << ": " << text;
        HEAP_free(text);
    }
    char *text = nullptr;
    // An unknown code still gives a usable text, and asking for it pushes no entry.
    ASSERT_EQ(0, FAULT_get_error_string(nullptr, 12345, &text));
    EXPECT_STREQ("Error 12345", text);
    HEAP_free(text);
    EXPECT_TRUE(stack().empty());
}

TEST_F(RuntimeTest, StoreErrorWithOneArgument)
{
    ASSERT_EQ(0, FAULT_store_error_s1(3, 9010, "MyType"));
    const auto entries = stack();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(9010, entries[0].first);
    // The argument is added to the standard text of code 9010.
    EXPECT_EQ("No such dataset type: MyType", entries[0].second);
}

/* ---- Heap ------------------------------------------------------------------------------------ */

TEST_F(RuntimeTest, HeapRegistryIgnoresUnknownPointers)
{
    // Both counters run on across tests, so the checks below use differences from these starting
    // values.
    const long unknown_before = qv_heap_unknown_free_count();
    const size_t live_before = qv_heap_live_count();

    char *block = static_cast<char *>(HEAP_alloc(4));
    ASSERT_NE(nullptr, block);
    // Four bytes include the terminator, so the block can be read as a string after it has grown.
    std::memcpy(block, "abc", 4);
    EXPECT_EQ(live_before + 1, qv_heap_live_count());
    block = static_cast<char *>(HEAP_realloc(block, 4096));
    ASSERT_NE(nullptr, block);
    EXPECT_STREQ("abc", block);
    // Growing a block replaces its registration: it still counts as one live block, even if its
    // address changed.
    EXPECT_EQ(live_before + 1, qv_heap_live_count());

    /* NULL is no mismatch. */
    HEAP_free(nullptr);
    EXPECT_EQ(unknown_before, qv_heap_unknown_free_count());

    /* A block from another allocator is neither freed nor touched, only counted. */
    char *foreign = static_cast<char *>(std::malloc(8));
    std::strcpy(foreign, "foreign");
    HEAP_free(foreign);
    EXPECT_EQ(unknown_before + 1, qv_heap_unknown_free_count());
    EXPECT_STREQ("foreign", foreign);
    // Reallocating an unknown block is refused with a null pointer and leaves the block alone, so
    // the test must still release it with std::free.
    EXPECT_EQ(nullptr, HEAP_realloc(foreign, 64));
    EXPECT_EQ(unknown_before + 2, qv_heap_unknown_free_count());
    std::free(foreign);
    FAULT_clear_errors();

    /* A second free of the same block is a mismatch too, not a double free. */
    HEAP_free(block);
    // The first free removed the address from the registry, so this one is handled like a foreign
    // pointer and raises the count to 3 above the start: one foreign free, one foreign realloc,
    // one repeated free.
    HEAP_free(block);
    EXPECT_EQ(unknown_before + 3, qv_heap_unknown_free_count());
    EXPECT_EQ(live_before, qv_heap_live_count());

    // As with the standard realloc, a null pointer means a new block.
    void *fresh = HEAP_realloc(nullptr, 16);
    EXPECT_NE(nullptr, fresh);
    HEAP_free(fresh);
    EXPECT_EQ(live_before, qv_heap_live_count());
}

/* Many live blocks freed in a scattered order: every block stays known until its own free, and
 * each is freed exactly once, whatever the registry does to make room or close gaps. */
TEST_F(RuntimeTest, HeapRegistryKeepsEveryBlockThroughGrowthAndScatteredFrees)
{
    const long unknown_before = qv_heap_unknown_free_count();
    const size_t live_before = qv_heap_live_count();
    const size_t count = 20000;
    std::vector<int *> blocks;
    for (size_t i = 0; i < count; i++) {
        // Each block holds its own index, so a mix-up between blocks shows as a wrong number
        // later.
        int *block = static_cast<int *>(HEAP_alloc(sizeof(int)));
        ASSERT_NE(nullptr, block);
        *block = (int)i;
        blocks.push_back(block);
    }
    EXPECT_EQ(live_before + count, qv_heap_live_count());
    /* every third block first, then the rest backwards, each checked for its value */
    for (size_t i = 0; i < count; i += 3) {
        EXPECT_EQ((int)i, *blocks[i]);
        HEAP_free(blocks[i]);
        blocks[i] = nullptr;
    }
    // The test comes before the decrement, so the unsigned index runs from 19999 down to 0 and the
    // loop ends without wrapping.
    for (size_t i = count; i-- > 0;) {
        if (blocks[i] == nullptr) continue;
        EXPECT_EQ((int)i, *blocks[i]);
        // Each remaining block is resized first, so the registry must swap an old address for a
        // new one while other entries are being removed.
        int *grown = static_cast<int *>(HEAP_realloc(blocks[i], 64));
        ASSERT_NE(nullptr, grown);
        EXPECT_EQ((int)i, *grown);
        HEAP_free(grown);
    }
    EXPECT_EQ(live_before, qv_heap_live_count());
    // An unchanged count shows that no block was forgotten before its own free.
    EXPECT_EQ(unknown_before, qv_heap_unknown_free_count());
}

/* ---- Fault injection ------------------------------------------------------------------------- */

class FaultInjectionTest : public RuntimeTest
{
protected:
    // The variable is removed before the reset, so that no setting is carried into the next test.
    // The base class then clears the entries that injected failures pushed.
    void TearDown() override
    {
        unsetenv("QV_FAULT_INJECT");
        qv_inject_reset();
        RuntimeTest::TearDown();
    }
};

TEST_F(FaultInjectionTest, EveryCallOrOnlyTheNth)
{
    // Entries are separated by commas, with blanks allowed around names and values. "@2" limits
    // the failure to the second call; without it each call fails. "bad" has no code and "X=0"
    // names no failure, and neither may disturb the entries beside them.
    setenv("QV_FAULT_INJECT", " HDK_ask_version_string = 920014@2 , CAL_date_to_string=515193,bad,X=0", 1);
    qv_inject_reset();

    // The second of three calls fails and the third works again, so "@2" means just that call and
    // not every call from there on.
    const int expected[] = {0, 920014, 0};
    for (int i = 0; i < 3; i++) {
        // The made-up pointer is neither null nor a heap block, so both a success and a failure
        // must overwrite it.
        char *text = reinterpret_cast<char *>(1);
        EXPECT_EQ(expected[i], HDK_ask_version_string(&text)) << "call " << i + 1;
        if (expected[i] == 0) {
            EXPECT_NE(nullptr, text);
            EXPECT_TRUE(stack().empty());
        } else {
            /* The out-parameter is written and the entry pushed like a real failure. */
            EXPECT_EQ(nullptr, text);
            const auto entries = stack();
            ASSERT_EQ(1u, entries.size());
            EXPECT_EQ(920014, entries[0].first);
            EXPECT_NE(std::string::npos, entries[0].second.find("HDK_ask_version_string"));
            FAULT_clear_errors();
        }
        // If the call left the made-up pointer in place, null is freed instead, so the registry
        // does not count a mismatch.
        HEAP_free(text == reinterpret_cast<char *>(1) ? nullptr : text);
    }
    for (int i = 0; i < 2; i++) {
        char *text = nullptr;
        // An empty date normally gives an empty text and result 0, so this code can only come from
        // the injection. Both calls fail, as no call number was given.
        EXPECT_EQ(515193, CAL_date_to_string(date_t{}, "%Y", &text));
        EXPECT_EQ(nullptr, text);
    }
    EXPECT_EQ(2u, stack().size());
    /* Calls not named are untouched. */
    EXPECT_EQ(0, qv_inject("ENT_save"));
}

/* A caller frees the text out-parameter whatever the result: an injected failure leaves it NULL. */
TEST_F(FaultInjectionTest, ItemTextCallsClearTheirOutputWhenInjected)
{
    setenv("QV_FAULT_INJECT", "PART_ask_id2=920002,PART_ask_rev_id2=920002,PART_ask_type=920002", 1);
    qv_inject_reset();
    // The three calls share one signature, so one loop covers them.
    int (*const calls[])(tag_t, char **) = {PART_ask_id2, PART_ask_rev_id2, PART_ask_type};
    for (auto call : calls) {
        char *text = reinterpret_cast<char *>(1);
        // No real item is needed: the injected code is expected even for NULLTAG.
        EXPECT_EQ(920002, call(NULLTAG, &text));
        EXPECT_EQ(nullptr, text);
    }
    EXPECT_EQ(3u, stack().size());
}

TEST_F(FaultInjectionTest, NothingInjectedWithoutTheVariable)
{
    unsetenv("QV_FAULT_INJECT");
    qv_inject_reset();
    // The reset after removing the variable matters: settings read earlier would otherwise still
    // apply.
    EXPECT_EQ(0, qv_inject("HDK_ask_version_string"));
    EXPECT_TRUE(stack().empty());
}

/* ---- System log ------------------------------------------------------------------------------ */

TEST_F(RuntimeTest, SystemLogInTheSiteFolder)
{
    const std::string folder = qvtest::temp_dir();
    ASSERT_FALSE(folder.empty());
    const char *old = std::getenv("QV_DATA");
    // The text is copied because a later setenv may invalidate the pointer from getenv. After
    // this, old only tells whether the variable was set.
    const std::string saved = old != nullptr ? old : "";
    setenv("QV_DATA", folder.c_str(), 1);
    // The folder follows the variable as it is now, which the later changes in this test rely on
    // too.
    EXPECT_EQ(folder, qv_data_dir());

    ASSERT_EQ(0, DIAG_lprintf("\n\nNote %d\n", 1));
    ASSERT_EQ(0, DIAG_set_log_file_status(0));
    // While the log is switched off a write still returns 0, so callers need not know the state;
    // the text is simply dropped.
    ASSERT_EQ(0, DIAG_lprintf("hidden\n"));
    ASSERT_EQ(0, DIAG_set_log_file_status(1));
    ZEM::Error::Exception error(920014, "cannot start");
    error.set_location("hdk_main", 142);
    error.write_to_syslog();

    const std::string log = read_file(folder + "/syslog.txt");
    // The log must begin with exactly this text, its leading blank lines included and nothing put
    // in front.
    EXPECT_EQ(0u, log.find("\n\nNote 1\n"));
    EXPECT_EQ(std::string::npos, log.find("hidden"));
    EXPECT_NE(std::string::npos, log.find("920014: cannot start"));
    EXPECT_NE(std::string::npos, log.find("hdk_main, line 142"));

    // An empty variable counts as not set, so the folder falls back to the one below HOME. That is
    // checked only where HOME exists.
    setenv("QV_DATA", "", 1);
    const char *home = std::getenv("HOME");
    if (home != nullptr) {
        EXPECT_EQ(std::string(home) + "/.quenvale/site", qv_data_dir());
    }

    /* A site folder that does not exist: the write fails with an entry. */
    setenv("QV_DATA", "/nonexistent/qv/site", 1);
    EXPECT_EQ(920014, DIAG_lprintf("x\n"));
    EXPECT_EQ(1u, stack().size());

    // The variable is put back as it was, set or unset, because tests that run later in this
    // process read it too.
    if (old != nullptr)
        setenv("QV_DATA", saved.c_str(), 1);
    else
        unsetenv("QV_DATA");
}

TEST_F(RuntimeTest, StringCopyAndVersion)
{
    char buffer[33];
    // The copy returns its destination, as strcpy does.
    EXPECT_EQ(buffer, qv_strcpy(buffer, "volume1"));
    EXPECT_STREQ("volume1", buffer);
    // Unlike strcpy, a null source is allowed and leaves an empty text, which replaces the
    // "volume1" from before.
    EXPECT_EQ(buffer, qv_strcpy(buffer, nullptr));
    EXPECT_STREQ("", buffer);

    char *version = nullptr;
    ASSERT_EQ(0, HDK_ask_version_string(&version));
    EXPECT_NE(nullptr, std::strstr(version, "HDK"));
    HEAP_free(version);
}

} // namespace
