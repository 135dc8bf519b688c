// Makes the fault named on its command line, so a test sees which exit
// status a sanitizer report gives the game's binaries.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    const char* fault = argc > 1 ? argv[1] : "";
    if (std::strcmp(fault, "heap") == 0) {
        std::vector<int> v(4);
        volatile int* p = v.data();
        return p[argc + 3];  // one past the end
    }
    if (std::strcmp(fault, "overflow") == 0) {
        volatile int big = INT_MAX;
        return big + argc;  // signed overflow
    }
    if (std::strcmp(fault, "leak") == 0) {
        volatile char* lost = static_cast<char*>(std::malloc(64));
        lost = nullptr;
        return 0;
    }
    return 0;
}
