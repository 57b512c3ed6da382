// Replays fuzz inputs through a fuzz target without libFuzzer, so that the seed corpora
// (and any crash input saved next to them) run as ordinary tests in every build:
//
//   fuzz_replay_scene_file fuzz/corpus/scene_file [more directories or files]
//
// Calls the target's LLVMFuzzerInitialize first when it has one, then
// LLVMFuzzerTestOneInput once per input. A directory contributes the regular files
// directly inside it, in name order; its sub-directories and hidden files are data the
// target reads by itself (templates, for example), not inputs. A property the target
// checks ends the process as it does under libFuzzer (abort), which fails the test; so do
// a return value other than 0 or -1, an unreadable input and an argument with no input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Weak: a target that needs no set-up does not define it, and the address reads as null.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "fuzz replay: %s\n", message.c_str());
    return 1;
}

bool IsInput(const std::filesystem::directory_entry& entry) {
    std::error_code ec;
    return entry.is_regular_file(ec) && entry.path().filename().string().rfind('.', 0) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Fail("usage: " + std::string(argv[0]) + " DIRECTORY_OR_FILE...");

    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg = argv[i];
        std::error_code ec;
        if (std::filesystem::is_directory(arg, ec)) {
            std::vector<std::filesystem::path> found;
            for (const auto& entry : std::filesystem::directory_iterator(arg, ec))
                if (IsInput(entry)) found.push_back(entry.path());
            if (ec) return Fail(arg.string() + ": cannot list the directory: " + ec.message());
            if (found.empty()) return Fail(arg.string() + ": no inputs in the directory");
            std::sort(found.begin(), found.end());
            inputs.insert(inputs.end(), found.begin(), found.end());
        } else if (std::filesystem::is_regular_file(arg, ec)) {
            inputs.push_back(arg);
        } else {
            return Fail(arg.string() + ": no such file or directory");
        }
    }

    if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);

    for (const auto& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return Fail(path.string() + ": cannot open the file");
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) return Fail(path.string() + ": cannot read the file");
        // An allocation of exactly the input's size, so that a read past its end is caught
        // by the address sanitizer as it would be under libFuzzer.
        const std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[std::max<std::size_t>(bytes.size(), 1)]);
        std::copy(bytes.begin(), bytes.end(), data.get());
        std::fprintf(stderr, "fuzz replay: %s (%zu bytes)\n", path.string().c_str(), bytes.size());
        const int result = LLVMFuzzerTestOneInput(data.get(), bytes.size());
        if (result != 0 && result != -1) return Fail(path.string() + ": the target returned " + std::to_string(result));
    }
    std::printf("Replayed %zu inputs\n", inputs.size());
    return 0;
}
