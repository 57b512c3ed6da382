// Fuzzes the scene file reader with every component of the game registered: any byte
// sequence must either be refused (not JSON, or a SceneFileError naming the problem) or
// load into a world that then runs a few frames; and a scene that loaded must write
// back to text that loads again. Any other exception, a crash, a sanitizer report, a
// hang or runaway memory is a bug.
//
// "@file" references name files under the world's asset directory: here the small
// template directory committed next to the seed corpus (fuzz/corpus/scene_file), so the
// fuzzer reads nothing else. The data directory (model files, the save file, the
// analytics stand-in's event lines) is a fresh temporary directory, emptied before each
// input so that no input sees what an earlier one wrote.
//
//   fuzz_scene_file -max_len=4096 WORK_DIR fuzz/corpus/scene_file
//
// Set TRIKE_FUZZ_LOG=1 to see the game's log while reproducing a finding.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/app/frame_loop.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"
#include "platform/services/services.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/local_time.h"
#include "platform/tween/tweens.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 2;

std::filesystem::path g_dataDir;

std::string AssetDir() {
    // This file's directory is known at compile time; the templates sit beside the seeds.
    return (std::filesystem::path(__FILE__).parent_path() / "corpus" / "scene_file").string();
}

void EmptyDataDir() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(g_dataDir, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

[[noreturn]] void Bug(const std::string& what) {
    std::fprintf(stderr, "scene_file fuzz: %s\n", what.c_str());
    std::abort();
}

platform::Scene& Load(platform::World& world, const platform::Json& doc, const std::string& name) {
    platform::SceneFileLoader loader(world);
    return loader.Commit(loader.Prepare(doc, name));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (std::filesystem::temp_directory_path() / "trike-fuzz-scene-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) Bug("cannot create a temporary data directory");
    g_dataDir = buffer.data();
    platform::DataDir::SetOverride(g_dataDir);
    // A pinned wall clock: the analytics counters store readings of it.
    platform::LocalTime::SetNowOverride(platform::LocalTime::TimePoint(std::chrono::seconds(1'709'294'400)));
    platform::Log::SetConsoleEnabled(std::getenv("TRIKE_FUZZ_LOG") != nullptr);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_dataDir, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::Json doc;
    try {
        doc = platform::Json::parse(data, data + size);
    } catch (const platform::Json::parse_error&) {
        return 0;  // not JSON: refused before the scene reader sees it
    }

    EmptyDataDir();
    platform::Time::Reset();
    platform::Random::InitState(12345);
    platform::Services::Reset();
    platform::Input::Reset();
    platform::Tweens::KillAll();

    platform::World world;
    world.SetAssetDirectory(AssetDir());
    platform::FrameLoop loop(world);

    platform::Scene* scene = nullptr;
    try {
        scene = &Load(world, doc, "fuzz.json");
    } catch (const platform::SceneFileError&) {
        return 0;  // refused with a reason
    }

    // Written right after loading, as a tool would save it, and read back from the text.
    const std::string written = platform::SceneToJson(*scene).dump(2);
    platform::Json again;
    try {
        again = platform::Json::parse(written);
    } catch (const platform::Json::parse_error& e) {
        Bug(std::string("a loaded scene wrote text that is not JSON: ") + e.what());
    }
    try {
        Load(world, again, "fuzz-written.json");
    } catch (const platform::SceneFileError& e) {
        Bug(std::string("a loaded scene wrote a file that does not load: ") + e.what() + "\n" + written);
    }

    for (int i = 0; i < kFrames; ++i) loop.Step(kFrame);
    return 0;
}
