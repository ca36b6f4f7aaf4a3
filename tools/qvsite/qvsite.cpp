/* Placeholder of the embedded platform's admin command until it is written. */
#include <cstdio>

int main()
{
    std::fprintf(stderr, "qvsite: not available yet\n");
    return 1;
}
