// Fuzzes the JSON model reader through the game's own path: any bytes as the analytics
// model's file, read by SaveMeEx::LoadMe. It must never crash, and must leave the model
// exactly as the file says (members it omits at their reset values) when every member the
// model persists is of the right kind and in range, and wholly at its reset values when
// the file is refused. The fuzzer decides which of the two is due on its own, from the
// member kinds listed below, and aborts when the reader decided otherwise.
//
//   fuzz_json_model -max_len=1024 WORK_DIR fuzz/corpus/json_model
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "analytics/analytics_model.h"
#include "fuzz/fuzz_support.h"
#include "game/save_me_ex.h"
#include "platform/core/log.h"
#include "platform/scene/world.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/json_model.h"

namespace {

using fuzz_support::Bug;
using Kernel::Analysis::AnalyticsModel;
using platform::JsonModelObject;

std::filesystem::path g_dataDir;
platform::World* g_world = nullptr;
AnalyticsModel* g_model = nullptr;

enum class Kind { Bool, Int32, Int64, Double };

struct Member {
    const char* name;
    Kind kind;
};

// The members AnalyticsModel persists, with the kind of each.
const std::vector<Member>& Members() {
    static const std::vector<Member> members = {
        {"GameLauched", Kind::Bool},
        {"GameLauchedTime", Kind::Int64},
        {"NumSessions", Kind::Int32},
        {"LastOnlineTime", Kind::Int64},
        {"SessionStartTime", Kind::Int64},
        {"CurrentLevelStarted", Kind::Bool},
        {"CurrentLevelStartTime", Kind::Int64},
        {"CurrentLevelTotalPlaytime", Kind::Double},
        {"FirstTakenRewardedEver", Kind::Bool},
    };
    return members;
}

bool FitsSigned(const JsonModelObject& j, std::int64_t lo, std::int64_t hi) {
    if (!j.is_number_integer()) return false;
    if (j.is_number_unsigned()) return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi);
    const std::int64_t v = j.get<std::int64_t>();
    return v >= lo && v <= hi;
}

bool Acceptable(const JsonModelObject& j, Kind kind) {
    switch (kind) {
        case Kind::Bool: return j.is_boolean();
        case Kind::Int32:
            return FitsSigned(j, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
        case Kind::Int64:
            return FitsSigned(j, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
        case Kind::Double: return j.is_number();
    }
    return false;
}

// The model's persisted members as JSON, the way SaveMe writes them.
JsonModelObject Persisted(AnalyticsModel& model) {
    const platform::JsonModelWriteResult written = platform::WriteJsonModel(model, Kernel::SaveMeAttribute);
    if (!written.Ok()) Bug("the model cannot be written: " + written.error);
    return written.object;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_dataDir = fuzz_support::RunDirectory("trike-fuzz-model");
    platform::DataDir::SetOverride(g_dataDir);
    platform::Log::SetConsoleEnabled(std::getenv("TRIKE_FUZZ_LOG") != nullptr);
    // One model for the whole run: LoadMe resets it first, so no input sees another's values.
    g_world = new platform::World();
    g_model = &g_world->CreateObject("AnalyticsModel").AddComponent<AnalyticsModel>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = g_dataDir / "AnalyticsModel.save";
    fuzz_support::WriteInput(file, data, size);

    // Values a reset changes, so that a read which skipped its reset would show.
    g_model->NumSessions = 987654;
    g_model->SessionStartTime = 123456789;
    platform::LogCapture log(/*silenceConsole=*/false);
    Kernel::SaveMeEx::LoadMe(*g_model);

    AnalyticsModel reset;
    reset.Reset();
    JsonModelObject expected = Persisted(reset);
    bool refused = true;
    const JsonModelObject parsed = JsonModelObject::parse(data, data + size, nullptr, false);
    if (size <= platform::kJsonModelMaxBytes && !parsed.is_discarded() && parsed.is_object()) {
        refused = false;
        JsonModelObject fromFile = expected;
        for (const Member& m : Members()) {
            const auto it = parsed.find(m.name);
            if (it == parsed.end()) continue;
            if (!Acceptable(*it, m.kind)) {
                refused = true;
                break;
            }
            fromFile[m.name] = *it;
        }
        if (!refused) expected = fromFile;
    }

    // Numbers compare by value, so 3 in the file matches 3.0 in a double member.
    const JsonModelObject actual = Persisted(*g_model);
    if (actual != expected) Bug("the model reads as " + actual.dump() + ", expected " + expected.dump());
    // A refused file is one warning naming it; a file read is no message at all.
    const std::vector<std::string> warnings = log.Messages(platform::LogLevel::Warning);
    if (log.Entries().size() != warnings.size() || warnings.size() != (refused ? 1u : 0u) ||
        (refused && warnings[0].find(file.string()) == std::string::npos))
        Bug("the read logged " + std::to_string(log.Entries().size()) + " entries and " +
            std::to_string(warnings.size()) + " warnings" + (warnings.empty() ? "" : ", first: " + warnings[0]));
    return 0;
}
