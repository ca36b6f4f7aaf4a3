// The item upload mode: its help text.
#include <stdio.h>

#include "nuv_register_modules.h"

void usage_items(void)
{
    printf("\nITEMS modes: -m=ITEMS | CREATE | UPDATE | UPDATE_FULL | UPDATE_CREATE (default ITEMS)\n");
    printf("    -t=<item type>       Item type of new items (or ITEM TYPE, preference NUV_IMP_Item_Type).\n");
    printf("    -d=<rev id>          First revision id of new items (or DEFAULT REV, preference NUV_IMP_Default_Rev).\n");
    printf("    -df=<date format>    Format of the date values (or DATE FORMAT, preference NUV_IMP_Date_Format).\n");
    printf("    -folder=<folder>     Folder into which new items are put (or FOLDER NAME).\n");
    printf("    -update_latest       Update the latest revision of an item when the line names none.\n");
    printf("    -nt=<token>          Text that stands for a line break in a value (default %%#10;).\n");
    NUV_UPL_usage_option_line("CREATE ITEMS", "ON|OFF|PARENT|CHILD", "Controls if new items should be created.", NULL,
                              NULL);
    NUV_UPL_usage_option_line("CREATE REVS", "ON|OFF|PARENT|CHILD", "Controls if new revisions should be created.",
                              NULL, NULL);
    NUV_UPL_usage_option_line("UPDATE ITEMS", "ON|OFF", "Controls if existing items should be updated.", NULL, NULL);
    NUV_UPL_usage_option_line("UPDATE REVS", "ON|OFF", "Controls if existing revisions should be updated.", NULL,
                              NULL);
    NUV_UPL_usage_text_line("ItemID", "Id of the line's item.", NULL, NULL);
    NUV_UPL_usage_text_line("RevID", "Id of the line's revision.", NULL, NULL);
}
