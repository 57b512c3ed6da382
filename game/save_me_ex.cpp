/*
 * Saves and loads a model as one JSON file in the data directory, named after the model. SaveMe
 * and LoadMe walk the model through the same VisitModel, once with a writer and once with a
 * reader, so a field added there takes part in both. Failures are logged and not returned to the
 * caller.
 */
#include "game/save_me_ex.h"

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/fields/quote.h"
#include "platform/storage/data_dir.h"

namespace Kernel {

namespace {

// Two models with the same name share one file, and the later save replaces the earlier.
std::string FileName(const HyperModel& obj) { return obj.Name() + ".save"; }

}  // namespace

std::string SaveMeEx::GetSavePath(const HyperModel& obj) {
    const platform::DataPath path = platform::DataDir::File(FileName(obj));
    return path.Ok() ? path.path.string() : std::string();
}

void SaveMeEx::SaveMe(HyperModel& obj) {
    // The model is encoded in memory first, so one that cannot be encoded leaves an existing file
    // untouched.
    const platform::JsonModelWriteResult model =
        platform::WriteJsonModel(SaveMeAttribute, [&](platform::FieldWriter& writer) { obj.VisitModel(writer); });
    if (!model.Ok()) {
        platform::Log::Error(fmt::format("Cannot save model '{}': {}", obj.Name(), model.error));
        return;
    }
    const platform::DataPath dir = platform::DataDir::Ensure();
    platform::DataPath path = dir;
    if (dir.Ok()) path = platform::DataDir::Combine(dir.path, FileName(obj));
    if (!path.Ok()) {
        platform::Log::Error(fmt::format("Cannot save model '{}': {}", obj.Name(), path.error));
        return;
    }
    const platform::WriteResult written = platform::WriteJsonModelFile(path.path, model.object);
    if (!written.Ok()) platform::Log::Error(written.error);
}

void SaveMeEx::LoadMe(HyperModel& obj) {
    // Comes first, so that every early return below leaves the reset values and none from before
    // the load.
    obj.Reset();
    const platform::DataPath path = platform::DataDir::File(FileName(obj));
    if (!path.Ok()) {
        platform::Log::Warning(fmt::format("Cannot load model '{}': {}", obj.Name(), path.error));
        return;
    }
    const platform::JsonModelReadResult read = platform::ReadJsonModelFile(path.path);
    // No file is a normal case, such as a model never saved, and is not logged.
    if (read.missing) return;
    if (!read.Ok()) {
        platform::Log::Warning(read.error + "; the model keeps its reset values");
        return;
    }
    const std::string problem = platform::ReadJsonModel(*read.object, SaveMeAttribute,
                                                        [&](platform::FieldReader& reader) { obj.VisitModel(reader); });
    if (!problem.empty()) {
        // All or nothing: members read before the bad one are undone.
        obj.Reset();
        platform::Log::Warning(fmt::format("\"{}\": {}; the model keeps its reset values",
                                           platform::ShownPath(path.path.string()), problem));
    }
}

}  // namespace Kernel
