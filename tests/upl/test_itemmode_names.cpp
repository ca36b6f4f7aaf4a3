// Renaming after an id change, value-file names from the data file, and the item-id search's
// key string, on the pure parts of the item upload.
#include <gtest/gtest.h>

#include <string.h>

#include "nuv_upl_property_values.h"
#include "upload_items.h"
#include "nuv_data_upload.h"

namespace
{

struct NameCase {
    const char *oldItem, *oldRev, *newItem, *newRev, *oldName, *sep, *expected;
};

TEST(ItemModeNames, NewObjectNameReplacesTheFirstOccurrenceOfTheOldIds)
{
    const NameCase cases[] = {
        {"1000", "A", "2000", "A", "1000", "", "2000"},           // item-related: id only
        {"1000", "A", "2000", "A", "1000/A", "/", "2000/A"},      // revision master form
        {"1000", "A", "1000", "B", "1000/A", "/", "1000/B"},      // only the revision changed
        {"1000", "A", "2000", "A", "1000-view", "", "2000-view"}, // BOM view
        {"1000", "A", "2000", "A", "Bracket", "", ""},            // nothing to replace
        {"1000", "A", "2000", "A", "2000/A", "/", ""},            // already carries the new ids
        {"1000", "A", "2000", "A", "x1000/A 1000/A", "/", "x2000/A 1000/A"},
        {"W2", "A", "W2X", "A", "W2X", "", ""},             // the old id inside the new one
        {"W2", "A", "W2X", "A", "W2X/A-view", "", ""},
        {"W2", "A", "W2X", "A", "W2X W2", "", "W2X W2X"},   // the first old id of its own
        {"W2", "A", "W2X", "A", "W2/A", "/", "W2X/A"},
        {"W2X", "A", "W2", "A", "W2X/A", "/", "W2/A"},      // the new id inside the old one
    };
    for (const NameCase &c : cases) {
        char szNew[NUV_UPL_ID_SIZE] = "";
        NUV_UPL_get_new_object_name(c.oldItem, c.oldRev, c.newItem, c.newRev, c.oldName, c.sep, szNew);
        EXPECT_STREQ(c.expected, szNew) << c.oldName << " with separator '" << c.sep << "'";
    }
}

TEST(ItemModeNames, NewObjectNameIsCutTo128Characters)
{
    char szOld[200];
    memset(szOld, 'x', 120);
    strcpy(szOld + 120, "1000");
    char szNew[NUV_UPL_ID_SIZE];
    memset(szNew, '#', sizeof(szNew));
    szNew[0] = '\0';
    NUV_UPL_get_new_object_name("1000", "A", "2000000000000", "A", szOld, "", szNew);
    EXPECT_EQ(128u, strlen(szNew));
    EXPECT_EQ(0, strncmp(szNew + 120, "20000000", 8));
}

TEST(ItemModeValueFiles, NamesLeavingTheValueDirectoryAreRefused)
{
    NUV_UPL_set_output_line(0);
    NUV_UPL_clear_line();
    *gpiLineErrorCount = 0;
    const char *const refused[] = {"/etc/passwd",   "\\\\server\\share\\x", "../secret.txt",
                                   "a/../../b.txt", "C:\\boot.ini",         "sub\\..\\..\\x"};
    for (const char *name : refused) {
        int count = -1;
        char *value = nullptr;
        EXPECT_EQ(-1, NUV_UPL_read_value_file(name, &count, nullptr, &value)) << name;
        EXPECT_EQ(0, count);
        NUV_HEAP_free(value);
    }
    EXPECT_EQ(6, *gpiLineErrorCount);
    *gpiLineErrorCount = 0;
}

TEST(ItemModeValueFiles, ArrayLinesDropTheLineEndAndEmptyLines)
{
    FILE *f = fopen("itemmode_values.txt", "w");
    ASSERT_NE(nullptr, f);
    fputs("first\n\nsecond\r\nlast", f);
    fclose(f);
    int count = 0;
    char **lines = nullptr;
    char *value = nullptr;
    ASSERT_EQ(0, NUV_UPL_read_value_file("itemmode_values.txt", &count, &lines, &value));
    EXPECT_STREQ("first\n\nsecond\r\nlast", value);
    ASSERT_EQ(3, count);
    EXPECT_STREQ("first", lines[0]);
    EXPECT_STREQ("second\r", lines[1]);
    EXPECT_STREQ("last", lines[2]);
    for (int i = 0; i < count; i++) NUV_HEAP_free(lines[i]);
    NUV_HEAP_free(lines);
    NUV_HEAP_free(value);
    remove("itemmode_values.txt");
}

} // namespace
