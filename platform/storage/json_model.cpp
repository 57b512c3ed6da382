#include "platform/storage/json_model.h"

#include <fmt/format.h>

namespace platform {

JsonModelReadResult ReadJsonModelFile(const std::filesystem::path& path) {
    JsonModelReadResult result;
    const ReadResult read = ReadFile(path, kJsonModelMaxBytes);
    if (!read.Ok()) {
        result.error = read.error;
        result.missing = read.missing;
        return result;
    }
    const std::vector<std::uint8_t>& bytes = *read.bytes;
    // No exceptions: a broken model file is an expected input, not a failure of the code.
    JsonModelObject parsed = JsonModelObject::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (parsed.is_discarded()) {
        result.error = fmt::format("\"{}\" is not valid JSON", path.string());
    } else if (!parsed.is_object()) {
        result.error = fmt::format("\"{}\" does not hold a JSON object", path.string());
    } else {
        result.object = std::move(parsed);
    }
    return result;
}

WriteResult WriteJsonModelFile(const std::filesystem::path& path, const JsonModelObject& object) {
    // Strict UTF-8: a string that is not valid UTF-8 fails the write instead of producing
    // a file the reader would refuse.
    std::string text;
    try {
        text = object.dump();
    } catch (const nlohmann::json::type_error& e) {
        return WriteResult{fmt::format("cannot write \"{}\": {}", path.string(), e.what())};
    }
    return WriteFileAtomic(path, std::string_view(text));
}

}  // namespace platform
