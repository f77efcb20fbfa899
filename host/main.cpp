// The desktop simulator. Until the frame loop exists it only says so.
#include <cstdio>

int main() {
    std::puts("simulator: the engine's frame loop is not built yet");
    return 0;
}
