// A fuzz target for testing the replay main itself: an input "abort" aborts, as a broken
// property does; "return" returns 1; "needs-init" aborts unless LLVMFuzzerInitialize ran;
// anything else passes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
bool g_initialized = false;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_initialized = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (input.rfind("abort", 0) == 0) std::abort();
    if (input.rfind("return", 0) == 0) return 1;
    if (input.rfind("needs-init", 0) == 0 && !g_initialized) std::abort();
    return 0;
}
