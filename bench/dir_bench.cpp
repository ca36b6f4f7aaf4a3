/* Folder insertion benchmark: in a fresh site, N objects are inserted with DIR_insert, first each
 * into a folder of its own (the raw reference: every insertion meets an empty folder), then all of
 * them into one folder that grows to N entries. Prints both rates and their ratio; a ratio near 1
 * means that an insertion's cost does not grow with the folder's size.
 *
 *   dir_bench [N ...]        default: 10000
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <hdk/dir.h>
#include <hdk/hdk.h>
#include <hdk/heap.h>
#include <hdk/rux.h>

#include "bench_site.h"

static int make_folders(tag_t cls, long n, std::vector<tag_t> &out)
{
    out.resize((size_t)n);
    for (long i = 0; i < n; i++) {
        if (RUX_create_instance(cls, &out[(size_t)i]) != 0) return 1;
        if (RUX_save_instances(1, &out[(size_t)i], true) != 0) return 1;
    }
    return 0;
}

static int run_one(long n)
{
    char tmpl[] = "/tmp/qvdirbench_XXXXXX";
    if (bench_open_site(tmpl, nullptr) != 0) return 1;
    tag_t cls = NULLTAG;
    RUX_class_id_of_class("Folder", &cls);
    std::vector<tag_t> objects, singles, big;
    if (make_folders(cls, n, objects) || make_folders(cls, n, singles) || make_folders(cls, 1, big)) {
        fprintf(stderr, "setup failed\n");
        return 1;
    }

    auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < n; i++)
        if (DIR_insert(singles[(size_t)i], objects[(size_t)i], 9999) != 0) return 1;
    double raw_s = seconds_since(t0);

    auto t1 = std::chrono::steady_clock::now();
    for (long i = 0; i < n; i++)
        if (DIR_insert(big[0], objects[(size_t)i], 9999) != 0) return 1;
    double one_s = seconds_since(t1);

    int count = 0;
    tag_t *contents = nullptr;
    DIR_ask_references(big[0], 0, &count, &contents);
    HEAP_free(contents);
    HDK_exit_module(true);
    printf("N=%-8ld own folders %8.0f inserts/s   one folder %8.0f inserts/s   ratio %.2f   (%d in the folder)\n", n,
           n / raw_s, n / one_s, one_s / raw_s, count);
    fflush(stdout);
    if (bench_remove_site(tmpl) != 0) return 1;
    return count == n ? 0 : 1;
}

int main(int argc, char **argv)
{
    std::vector<long> sizes;
    for (int i = 1; i < argc; i++) sizes.push_back(atol(argv[i]));
    if (sizes.empty()) sizes = {10000};
    int rc = 0;
    for (long n : sizes)
        if (n > 0 && run_one(n) != 0) rc = 1;
    return rc;
}
