#include <cstdio>

int main(int, char **)
{
    std::fprintf(stderr, "quillmate: the main window is not built yet.\n");
    return 1;
}
