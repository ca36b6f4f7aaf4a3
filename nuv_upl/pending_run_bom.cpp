/*
 * pending_run_bom.cpp
 *
 * The BOM upload's end-of-run steps until the BOM upload lands: with no BOM
 * upload in the build no window is ever opened and no parent is ever met,
 * so there is nothing to close or to count.
 */
#include "nuv_data_upload.h"

void nuv_upl_bom_close_window(void)
{
}

void nuv_upl_bom_count_last_parent(void)
{
}
