// The Dog Bed game program.
#include <cstdio>

int main() {
    std::puts("Dog Bed: the window is not built yet.");
    return 0;
}
