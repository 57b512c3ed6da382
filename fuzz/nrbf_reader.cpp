// Fuzzes the save file's stream reader: any byte sequence must either decode or be refused
// with a reason, without reading out of bounds or crashing; and a stream that decodes must
// be exactly the one the writer produces for the decoded record (one spelling per record).
// The shaped read uses the save record's own shape, as the game reads the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "game/save_data.h"
#include "platform/storage/nrbf.h"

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

    const platform::NrbfReadResult save = platform::ReadNrbfRecord(bytes, SaveData::RecordShape());
    if (save.Ok() && !(any.Ok() && *save.record == *any.record)) {
        std::abort();  // the shaped read accepted what the plain read refused, or read it otherwise
    }
    return 0;
}
