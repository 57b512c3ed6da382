// platform/storage: the binary object stream of the save file ([MS-NRBF] records), limited
// to the one shape the game stores: a single class record whose members are Boolean, Int32
// or Int64 primitives or strings (possibly null). The stream, in order:
//   SerializationHeader (root id 1, header id -1, version 1.0)
//   BinaryLibrary       (library id 2, the library name: kNrbfLibraryName when writing)
//   ClassWithMembersAndTypes (object id 1, class name, member names and types, library id 2)
//   member values       (primitives inline; each string a BinaryObjectString with the next
//                        free object id from 3 on, or ObjectNull)
//   MessageEnd
// The reader is strict and treats its input as untrusted: any other record, id, type or a
// single trailing byte makes the stream undecodable, and no byte sequence can make it read
// out of bounds or allocate more than a small multiple of the input size.
// Not a general object decoder: no arrays, references, nested objects or other libraries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Name of the code library the game's class records are declared in, written into every
/// stream the game makes. Readers take a stream under any library name unless a shape asks
/// for one, so saves written under an earlier name still read.
inline constexpr std::string_view kNrbfLibraryName = "trikerace-game";
/// Largest stream the reader accepts, in bytes (a save record is about 200).
inline constexpr std::size_t kNrbfMaxStreamBytes = 64 * 1024;
/// Most members a class record may have.
inline constexpr std::size_t kNrbfMaxMembers = 256;

/// The member types this stream supports.
enum class NrbfType {
    Boolean,  // primitive Boolean, one byte 0 or 1
    Int32,    // primitive Int32, little-endian
    Int64,    // primitive Int64, little-endian
    String,   // a string object, or null
};

/// Text name of a type ("Boolean", "Int32", "Int64", "String"), for messages.
const char* NrbfTypeName(NrbfType type);

/// One named member with its value; only the field matching `type` is meaningful.
struct NrbfMember {
    std::string name;
    NrbfType type = NrbfType::Int32;
    bool boolValue = false;
    std::int32_t int32Value = 0;
    std::int64_t int64Value = 0;
    /// UTF-8 text; none is written as the null object.
    std::optional<std::string> stringValue;

    static NrbfMember Boolean(std::string name, bool value);
    static NrbfMember Int32(std::string name, std::int32_t value);
    static NrbfMember Int64(std::string name, std::int64_t value);
    static NrbfMember String(std::string name, std::optional<std::string> value);

    bool operator==(const NrbfMember& other) const;
};

/// A member's name and type: what a reader expects to find.
struct NrbfMemberShape {
    std::string name;
    NrbfType type = NrbfType::Int32;
};

/// The class name, library and ordered member list a stream must have. With no library
/// name, a stream under any library name matches.
struct NrbfClassShape {
    std::string className;
    std::optional<std::string> libraryName;
    std::vector<NrbfMemberShape> members;
};

/// One class record: its class name, the library it belongs to, its members in stream order.
struct NrbfClassRecord {
    std::string className;
    std::string libraryName = std::string(kNrbfLibraryName);
    std::vector<NrbfMember> members;

    /// The member of that name, or null.
    const NrbfMember* Find(std::string_view name) const;
    NrbfMember* Find(std::string_view name);
    /// Class name, library and member names and types.
    NrbfClassShape Shape() const;

    bool operator==(const NrbfClassRecord& other) const;
};

/// The encoded stream, or none with the reason in `error`.
struct NrbfWriteResult {
    std::optional<std::vector<std::uint8_t>> bytes;
    std::string error;

    bool Ok() const { return bytes.has_value(); }
};

/// The decoded record, or none with the reason the stream is undecodable in `error`
/// (for logs and tests; it names the byte offset and what was wrong there).
struct NrbfReadResult {
    std::optional<NrbfClassRecord> record;
    std::string error;

    bool Ok() const { return record.has_value(); }
};

/// Encodes `record` as the stream described above. Refuses (with a reason) what the reader
/// would refuse: an empty class or library name, an empty or repeated member name, more
/// than kNrbfMaxMembers members, text that is not valid UTF-8, a stream over kNrbfMaxStreamBytes.
NrbfWriteResult WriteNrbfRecord(const NrbfClassRecord& record);

/// Decodes a stream of exactly the shape above with any class name, library and members.
NrbfReadResult ReadNrbfRecord(std::span<const std::uint8_t> bytes);
/// The same, and the record must match `shape`: class name, library name (when the shape
/// names one), member names, types and order.
NrbfReadResult ReadNrbfRecord(std::span<const std::uint8_t> bytes, const NrbfClassShape& shape);

}  // namespace platform
