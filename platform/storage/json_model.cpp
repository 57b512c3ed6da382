#include "platform/storage/json_model.h"

#include <fmt/format.h>

#include "platform/fields/quote.h"

namespace platform {

namespace {

// "member 'count'", from the error's path "/count" (deeper paths keep their parts: "list/2").
std::string MemberOf(const FieldError& e) {
    const std::string& path = e.Path();
    return Quoted(path.empty() || path[0] != '/' ? path : path.substr(1));
}

}  // namespace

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
        result.error = fmt::format("\"{}\" is not valid JSON", ShownPath(path.string()));
    } else if (!parsed.is_object()) {
        result.error = fmt::format("\"{}\" does not hold a JSON object", ShownPath(path.string()));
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
        return WriteResult{fmt::format("cannot write \"{}\": {}", ShownPath(path.string()), e.what())};
    }
    return WriteFileAtomic(path, std::string_view(text));
}

std::string ReadJsonModel(const JsonModelObject& object, unsigned requiredFlags,
                          const std::function<void(FieldReader&)>& visit) {
    // A model file names no scene objects: no resolver, so references are refused.
    FieldReadContext ctx;
    ctx.unknownMembers = UnknownMembers::Ignore;
    FieldReader reader(object, ctx, requiredFlags);
    try {
        visit(reader);
    } catch (const FieldError& e) {
        return "member " + MemberOf(e) + ": " + e.Message();
    }
    return {};
}

JsonModelWriteResult WriteJsonModel(unsigned requiredFlags, const std::function<void(FieldWriter&)>& visit) {
    FieldWriteContext ctx;
    FieldWriter writer(ctx, requiredFlags);
    JsonModelWriteResult result;
    try {
        visit(writer);
        result.object = std::move(writer.Result());
    } catch (const FieldError& e) {
        result.error = "field " + MemberOf(e) + ": " + e.Message();
    }
    return result;
}

}  // namespace platform
