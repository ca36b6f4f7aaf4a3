/* Placeholder of the toolkit's standard main until it is written. */
#include <cstdio>

int main()
{
    std::fprintf(stderr, "nuv_data_upload: not available yet\n");
    return 1;
}
