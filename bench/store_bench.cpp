/* Store benchmark: for each N, a fresh site in a temporary folder; create N
 * objects of ten attributes (saved four per commit, as an upload line saves
 * its objects), then look each one up by an indexed string attribute through
 * a clause enquiry whose bound value changes. Prints objects per second for
 * both phases and the peak memory of the run.
 *
 *   store_bench [N ...]        default: 10000 100000 1000000
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <hdk/hdk.h>

#include "bench_site.h"

static const char *SITE_FILE = R"({
  "classes": [
    {"name": "BenchObject", "parent": "RUX_object", "attributes": [
      {"name": "key", "type": "string", "max": 64, "index": true},
      {"name": "name", "type": "string", "max": 128},
      {"name": "description", "type": "string", "max": 240},
      {"name": "note", "type": "string", "max": 64},
      {"name": "qty", "type": "int"},
      {"name": "seq", "type": "int"},
      {"name": "weight", "type": "double"},
      {"name": "flag", "type": "logical"},
      {"name": "made", "type": "date"},
      {"name": "link", "type": "uref"}
    ]}
  ]
})";

static int batch_size = 4;

static int run_one(long n)
{
    char tmpl[] = "/tmp/qvbench_XXXXXX";
    if (bench_open_site(tmpl, SITE_FILE) != 0) return 1;
    tag_t cls = NULLTAG, a[10];
    const char *names[10] = {"key", "name", "description", "note", "qty", "seq", "weight", "flag", "made", "link"};
    RUX_class_id_of_class("BenchObject", &cls);
    for (int i = 0; i < 10; i++) RUX_attr_id_of_attr(names[i], "BenchObject", &a[i]);
    date_t made{};
    made.year = 2026;
    made.month = 11;
    made.day = 14;

    auto t0 = std::chrono::steady_clock::now();
    tag_t batch[256];
    int in_batch = 0;
    tag_t prev = NULLTAG;
    char key[64], name[128];
    for (long i = 0; i < n; i++) {
        tag_t o = NULLTAG;
        snprintf(key, sizeof key, "KEY-%09ld", i);
        snprintf(name, sizeof name, "Object number %ld", i);
        if (RUX_create_instance(cls, &o) || RUX_set_attr_string(1, &o, a[0], key) ||
            RUX_set_attr_string(1, &o, a[1], name) ||
            RUX_set_attr_string(1, &o, a[2], "A benchmark object with a description of moderate length") ||
            RUX_set_attr_string(1, &o, a[3], "note") || RUX_set_attr_int(1, &o, a[4], (int)(i % 100)) ||
            RUX_set_attr_int(1, &o, a[5], (int)i) || RUX_set_attr_double(1, &o, a[6], i * 0.5) ||
            RUX_set_attr_logical(1, &o, a[7], (logical)(i & 1)) || RUX_set_attr_date(1, &o, a[8], made) ||
            RUX_set_attr_tag(1, &o, a[9], prev)) {
            fprintf(stderr, "create failed at %ld\n", i);
            return 1;
        }
        batch[in_batch++] = o;
        if (in_batch == batch_size || i == n - 1) {
            if (RUX_save_instances(in_batch, batch, true)) {
                fprintf(stderr, "save failed at %ld\n", i);
                return 1;
            }
            in_batch = 0;
            prev = o;
        }
    }
    double create_s = seconds_since(t0);

    const char *value = key;
    tag_t enq = NULLTAG;
    RUX_create_enquiry_on_string(cls, a[0], RUX_is_equal_to, &value, &enq);
    /* every object, in a scattered order, so the index is really walked */
    auto t1 = std::chrono::steady_clock::now();
    long found = 0;
    long step = 7919;
    for (long k = 0; k < n; k++) {
        long i = (k * step) % n;
        snprintf(key, sizeof key, "KEY-%09ld", i);
        int count = 0;
        tag_t *tags = nullptr;
        if (RUX_execute_enquiry(enq, &count, &tags) == 0 && count == 1) found++;
        HEAP_free(tags);
    }
    double lookup_s = seconds_since(t1);
    HDK_exit_module(true);

    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    printf("N=%-8ld create %8.0f objects/s (%6.2f s)   lookup %8.0f objects/s (%6.2f s, %ld found)   peak %ld MiB\n", n,
           n / create_s, create_s, n / lookup_s, lookup_s, found, ru.ru_maxrss / 1024);
    fflush(stdout);
    if (bench_remove_site(tmpl) != 0) return 1;
    return found == n ? 0 : 1;
}

int main(int argc, char **argv)
{
    if (getenv("QV_BENCH_BATCH")) batch_size = atoi(getenv("QV_BENCH_BATCH"));
    if (batch_size < 1 || batch_size > 256) batch_size = 4;
    std::vector<long> sizes;
    for (int i = 1; i < argc; i++) sizes.push_back(atol(argv[i]));
    if (sizes.empty()) sizes = {10000, 100000, 1000000};
    int rc = 0;
    for (long n : sizes) {
        if (n <= 0) continue;
        /* each size in its own process, so that its peak memory is its own */
        pid_t pid = fork();
        if (pid == 0) _exit(run_one(n));
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) rc = 1;
    }
    return rc;
}
