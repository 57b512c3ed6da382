// Fuzzes the save file's stream reader: any byte sequence must either decode or be refused
// with a reason, without reading out of bounds or crashing; and a stream that decodes must
// be exactly the one the writer produces for the decoded record (one spelling per record).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/storage/nrbf.h"

namespace {

const platform::NrbfClassShape& SaveShape() {
    static const platform::NrbfClassShape shape{"SaveData",
                                                std::string(platform::kNrbfLibraryName),
                                                {{"level", platform::NrbfType::Int32},
                                                 {"coins", platform::NrbfType::Int32},
                                                 {"rulesShown", platform::NrbfType::Boolean},
                                                 {"startDate", platform::NrbfType::String},
                                                 {"lastLaunchDate", platform::NrbfType::String}}};
    return shape;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);

    const platform::NrbfReadResult any = platform::ReadNrbfRecord(bytes);
    if (any.Ok() == !any.error.empty()) {
        std::abort();  // a result is either a record or a reason, never both or neither
    }
    if (any.Ok()) {
        const platform::NrbfWriteResult again = platform::WriteNrbfRecord(*any.record);
        if (!again.Ok() || *again.bytes != std::vector<std::uint8_t>(bytes.begin(), bytes.end())) {
            std::abort();  // decoded something the writer spells differently
        }
    }

    const platform::NrbfReadResult save = platform::ReadNrbfRecord(bytes, SaveShape());
    if (save.Ok() && !(any.Ok() && *save.record == *any.record)) {
        std::abort();  // the shaped read accepted what the plain read refused, or read it otherwise
    }
    return 0;
}
