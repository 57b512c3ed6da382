/*
 * Encodes a flat class record of Boolean, Int32, Int64 and string members as a binary stream, and
 * decodes such a stream back. Writing checks the whole record first, then appends the header,
 * library, class description, values and end marker in a fixed order. Reading walks the same order
 * with a bounds-checked cursor and stops at the first deviation, so a stream that it accepts is
 * byte for byte what writing the decoded record gives. Both directions share the id constants and
 * the UTF-8 check, so a change to the layout or to a rule has to be made on both sides. Reading
 * against a shape decodes in full first and compares class, library and members afterwards.
 */
#include "platform/storage/nrbf.h"

#include <utility>

#include <fmt/format.h>

#include "platform/fields/quote.h"

namespace platform {

namespace {

// Record types ([MS-NRBF] RecordTypeEnumeration) that appear in our stream.
constexpr std::uint8_t kSerializationHeader = 0;
constexpr std::uint8_t kClassWithMembersAndTypes = 5;
constexpr std::uint8_t kBinaryObjectString = 6;
constexpr std::uint8_t kObjectNull = 10;
constexpr std::uint8_t kMessageEnd = 11;
constexpr std::uint8_t kBinaryLibrary = 12;

// BinaryTypeEnumeration values of our members.
constexpr std::uint8_t kBinaryTypePrimitive = 0;
// A member of this kind has no entry in the list of primitive codes; its value is a record of its
// own, either a string object or a null.
constexpr std::uint8_t kBinaryTypeString = 1;

// PrimitiveTypeEnumeration values of our primitive members.
constexpr std::uint8_t kPrimitiveBoolean = 1;
constexpr std::uint8_t kPrimitiveInt32 = 8;
constexpr std::uint8_t kPrimitiveInt64 = 9;

// The ids of our stream, as the platform's serializer assigns them: the root object is 1,
// the library takes the next id, and each string object the next after that, in member order.
constexpr std::int32_t kRootId = 1;
// The reader demands these ids and numbers exactly, so changing one makes streams written earlier
// unreadable.
constexpr std::int32_t kHeaderId = -1;
constexpr std::int32_t kMajorVersion = 1;
constexpr std::int32_t kMinorVersion = 0;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kFirstStringId = 3;

// A length prefix is at most 5 bytes of 7 bits each and encodes at most 2^31 - 1.
constexpr int kMaxLengthPrefixBytes = 5;

// Used for error messages only. The table index is the record type number, so the order of the
// entries matters: entry 6 is BinaryObjectString and entry 10 is ObjectNull. The table ends at 17;
// numbers 18 to 20 fall through to "unknown".
const char* RecordTypeName(std::uint8_t type) {
    static const char* const kNames[] = {
        "SerializationHeader",
        "ClassWithId",
        "SystemClassWithMembers",
        "ClassWithMembers",
        "SystemClassWithMembersAndTypes",
        "ClassWithMembersAndTypes",
        "BinaryObjectString",
        "BinaryArray",
        "MemberPrimitiveTyped",
        "MemberReference",
        "ObjectNull",
        "MessageEnd",
        "BinaryLibrary",
        "ObjectNullMultiple256",
        "ObjectNullMultiple",
        "ArraySinglePrimitive",
        "ArraySingleObject",
        "ArraySingleString",
    };
    if (type < sizeof(kNames) / sizeof(kNames[0])) {
        return kNames[type];
    }
    if (type == 21) {
        return "MethodCall";
    }
    if (type == 22) {
        return "MethodReturn";
    }
    return "unknown";
}

// True if `text` is well-formed UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        // Taken as unsigned, because a plain char may be signed and bytes from 0x80 up would then
        // compare as negative.
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t code = 0;
        // The smallest code point that needs this sequence length. Anything below it is an
        // overlong form: C0 80 decodes to 0, which is under 0x80, and is refused.
        std::uint32_t minimum = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
            minimum = 0x10000;
        } else {
            // Reached by a continuation byte with no lead before it (0x80 to 0xBF) and by 0xF8 and
            // above, which start no valid sequence.
            return false;
        }
        // The lead and its continuation bytes need extra + 1 bytes. With 2 bytes left and extra =
        // 2 the text is cut short, and the loop below would read past its end.
        if (text.size() - i <= extra) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            // Each continuation byte adds six bits. E2 82 AC gives 0x02, then 0x82, then 0x20AC,
            // which passes the three-byte minimum of 0x800.
            code = (code << 6) | (next & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

// Decides whether a member gets a primitive code in the class description, so a new non-primitive
// type has to be excluded here too.
bool IsPrimitive(NrbfType type) { return type != NrbfType::String; }

// String would fall into the default and come out as Int32, so callers ask IsPrimitive first.
std::uint8_t PrimitiveCode(NrbfType type) {
    switch (type) {
        case NrbfType::Boolean: return kPrimitiveBoolean;
        case NrbfType::Int64: return kPrimitiveInt64;
        default: return kPrimitiveInt32;
    }
}

// ---- Writing ------------------------------------------------------------------------------

class Writer {
public:
    void Byte(std::uint8_t value) { _bytes.push_back(value); }
    void Int32(std::int32_t value) { Int64Bytes(static_cast<std::uint32_t>(value), 4); }
    void Int64(std::int64_t value) { Int64Bytes(static_cast<std::uint64_t>(value), 8); }
    // LengthPrefixedString: the UTF-8 byte count in 7-bit groups, low group first, then the bytes.
    void String(std::string_view text) {
        // The prefix counts bytes, not characters. A length of 300 is written as AC 02: the low
        // seven bits (0x2C) with the continuation bit set, then 300 >> 7 = 2.
        auto length = static_cast<std::uint32_t>(text.size());
        while (length >= 0x80) {
            Byte(static_cast<std::uint8_t>(length | 0x80));
            length >>= 7;
        }
        Byte(static_cast<std::uint8_t>(length));
        _bytes.insert(_bytes.end(), text.begin(), text.end());
    }
    // Moves the buffer out, so it is the last call made on a writer.
    std::vector<std::uint8_t> Take() { return std::move(_bytes); }

private:
    // Emits the lowest `count` bytes, low byte first, whatever the byte order of the machine. The
    // Int32 value -1 becomes FF FF FF FF.
    void Int64Bytes(std::uint64_t value, int count) {
        for (int i = 0; i < count; ++i) {
            Byte(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }

    std::vector<std::uint8_t> _bytes;
};

// Returns the first problem, or an empty string when the record can be encoded. It applies the
// reader's rules on names, text and member count, so that the writer doesn't produce a stream its
// own reader refuses. The total size isn't covered here; it is known only after encoding.
std::string CheckWritable(const NrbfClassRecord& record) {
    if (record.className.empty()) {
        return "the class name is empty";
    }
    if (!IsValidUtf8(record.className)) {
        return "the class name is not valid UTF-8";
    }
    if (record.libraryName.empty()) {
        return "the library name is empty";
    }
    if (!IsValidUtf8(record.libraryName)) {
        return "the library name is not valid UTF-8";
    }
    // Checked before the loop, which compares each name with all earlier ones; the limit keeps
    // that quadratic work bounded.
    if (record.members.size() > kNrbfMaxMembers) {
        return fmt::format("{} members, more than the limit of {}", record.members.size(), kNrbfMaxMembers);
    }
    for (std::size_t i = 0; i < record.members.size(); ++i) {
        const NrbfMember& member = record.members[i];
        if (member.name.empty()) {
            return fmt::format("member {} has an empty name", i + 1);
        }
        // The message gives the position instead of the name, since the name would put invalid
        // bytes into the error text.
        if (!IsValidUtf8(member.name)) {
            return fmt::format("the name of member {} is not valid UTF-8", i + 1);
        }
        for (std::size_t k = 0; k < i; ++k) {
            if (record.members[k].name == member.name) {
                return fmt::format("member name \"{}\" appears twice", member.name);
            }
        }
        // A string member without a value passes: it is written as a null record and has no text
        // to check.
        if (member.type == NrbfType::String && member.stringValue && !IsValidUtf8(*member.stringValue)) {
            return fmt::format("the text of member \"{}\" is not valid UTF-8", member.name);
        }
    }
    return {};
}

// ---- Reading ------------------------------------------------------------------------------

// Bounds-checked cursor over the stream. Every read checks the bytes left first, every
// failure records the first error only, and nothing is allocated before its length has
// been checked against what is left.
class Reader {
public:
    // Keeps a view, not a copy, so the bytes must outlive the reader.
    explicit Reader(std::span<const std::uint8_t> bytes) : _bytes(bytes) {}

    std::size_t Offset() const { return _offset; }
    // Cannot wrap below zero, because the offset moves forward only after the bytes it passes have
    // been checked to exist.
    std::size_t Remaining() const { return _bytes.size() - _offset; }
    const std::string& Error() const { return _error; }

    // Returns false whatever happens, so a failing read can return the call directly. The offset
    // is passed in because the cursor has often moved past the bad field by the time the fault is
    // found.
    bool FailAt(std::size_t offset, const std::string& message) {
        if (_error.empty()) {
            _error = fmt::format("byte {}: {}", offset, message);
        }
        return false;
    }

    bool Need(std::size_t count, std::string_view what) {
        if (Remaining() < count) {
            return FailAt(
                _offset, fmt::format("the stream ends inside {} ({} bytes needed, {} left)", what, count, Remaining()));
        }
        return true;
    }

    bool Byte(std::uint8_t& out, std::string_view what) {
        if (!Need(1, what)) {
            return false;
        }
        out = _bytes[_offset++];
        return true;
    }

    bool Int32(std::int32_t& out, std::string_view what) {
        std::uint64_t value = 0;
        if (!Little(value, 4, what)) {
            return false;
        }
        // Goes through the unsigned 32-bit type so that the top bit becomes the sign: FF FF FF FF
        // reads as -1, not 4294967295.
        out = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
        return true;
    }

    bool Int64(std::int64_t& out, std::string_view what) {
        std::uint64_t value = 0;
        if (!Little(value, 8, what)) {
            return false;
        }
        out = static_cast<std::int64_t>(value);
        return true;
    }

    // Reads an Int32 that must hold `expected`.
    bool ExpectInt32(std::int32_t expected, std::string_view what) {
        const std::size_t at = _offset;
        std::int32_t value = 0;
        if (!Int32(value, what)) {
            return false;
        }
        if (value != expected) {
            return FailAt(at, fmt::format("{} is {}, expected {}", what, value, expected));
        }
        return true;
    }

    // Reads a record type byte that must be `expected`.
    bool ExpectRecord(std::uint8_t expected, std::string_view what) {
        // Remembered before the read so that the error points at the type byte and not at the byte
        // after it.
        const std::size_t at = _offset;
        std::uint8_t type = 0;
        if (!Byte(type, what)) {
            return false;
        }
        if (type != expected) {
            return FailAt(at, fmt::format("expected {} record {} ({}), found record type {} ({})", what, expected,
                                          RecordTypeName(expected), type, RecordTypeName(type)));
        }
        return true;
    }

    // LengthPrefixedString: minimal 7-bit length prefix, then that many bytes of valid UTF-8.
    bool String(std::string& out, std::string_view what) {
        const std::size_t at = _offset;
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            std::uint8_t part = 0;
            if (!Byte(part, fmt::format("the length of {}", what))) {
                return false;
            }
            // Four bytes carry 28 bits, so the fifth may add only three more. The test also
            // catches a continuation bit on the fifth byte, which is what ends the loop after five
            // bytes at the latest.
            if (i == kMaxLengthPrefixBytes - 1 && part > 0x07) {
                return FailAt(at, fmt::format("the length of {} does not fit in 31 bits", what));
            }
            length |= static_cast<std::uint32_t>(part & 0x7F) << (7 * i);
            if ((part & 0x80) == 0) {
                // A last group of zero adds nothing, as in 80 00 for length 0. Refusing it leaves
                // one encoding for each length; the single byte 00 remains valid because i is 0
                // there.
                if (i > 0 && part == 0) {
                    return FailAt(at, fmt::format("the length of {} is not minimally encoded", what));
                }
                break;
            }
        }
        // Compared before the copy, so a forged length can neither read past the stream nor cause
        // a large allocation.
        if (length > Remaining()) {
            return FailAt(at, fmt::format("{} claims {} bytes, only {} left", what, length, Remaining()));
        }
        out.assign(reinterpret_cast<const char*>(_bytes.data() + _offset), length);
        _offset += length;
        // On this failure the cursor is already past the text and `out` holds the bad bytes;
        // callers drop both by giving up on the whole stream.
        if (!IsValidUtf8(out)) {
            return FailAt(at, fmt::format("{} is not valid UTF-8", what));
        }
        return true;
    }

private:
    bool Little(std::uint64_t& out, int count, std::string_view what) {
        if (!Need(static_cast<std::size_t>(count), what)) {
            return false;
        }
        std::uint64_t value = 0;
        for (int i = 0; i < count; ++i) {
            // Widened to 64 bits before the shift, because shifting an int by 32 or more for the
            // upper bytes of an Int64 is undefined.
            value |= static_cast<std::uint64_t>(_bytes[_offset + i]) << (8 * i);
        }
        _offset += static_cast<std::size_t>(count);
        out = value;
        return true;
    }

    std::span<const std::uint8_t> _bytes;
    std::size_t _offset = 0;
    std::string _error;
};

// Builds a fresh result that carries just the reason, so nothing decoded up to that point reaches
// the caller.
NrbfReadResult Undecodable(std::string reason) {
    NrbfReadResult result;
    result.error = std::move(reason);
    return result;
}

}  // namespace

const char* NrbfTypeName(NrbfType type) {
    switch (type) {
        case NrbfType::Boolean: return "Boolean";
        case NrbfType::Int32: return "Int32";
        case NrbfType::Int64: return "Int64";
        case NrbfType::String: return "String";
    }
    // Reached only if the value is none of the enumerators, for example after a cast from an
    // integer.
    return "?";
}

// Like the other factories, sets the one value field that goes with the type. The remaining value
// fields keep their defaults and are ignored by writing and by comparison.
NrbfMember NrbfMember::Boolean(std::string name, bool value) {
    NrbfMember member;
    member.name = std::move(name);
    member.type = NrbfType::Boolean;
    member.boolValue = value;
    return member;
}

NrbfMember NrbfMember::Int32(std::string name, std::int32_t value) {
    NrbfMember member;
    member.name = std::move(name);
    member.type = NrbfType::Int32;
    member.int32Value = value;
    return member;
}

NrbfMember NrbfMember::Int64(std::string name, std::int64_t value) {
    NrbfMember member;
    member.name = std::move(name);
    member.type = NrbfType::Int64;
    member.int64Value = value;
    return member;
}

// No value means a null string, which stays distinct from an empty one: null is written as an
// ObjectNull record, empty as a string object of length 0.
NrbfMember NrbfMember::String(std::string name, std::optional<std::string> value) {
    NrbfMember member;
    member.name = std::move(name);
    member.type = NrbfType::String;
    member.stringValue = std::move(value);
    return member;
}

bool NrbfMember::operator==(const NrbfMember& other) const {
    if (name != other.name || type != other.type) {
        return false;
    }
    // Only the field selected by the type counts, so two Int32 members with equal numbers are
    // equal even if their unused boolValue differs.
    switch (type) {
        case NrbfType::Boolean: return boolValue == other.boolValue;
        case NrbfType::Int32: return int32Value == other.int32Value;
        case NrbfType::Int64: return int64Value == other.int64Value;
        case NrbfType::String: return stringValue == other.stringValue;
    }
    return false;
}

// Searches in member order and returns the first match, or null if there is none. The pointer
// refers into the member vector and becomes invalid when that vector grows or is reassigned.
const NrbfMember* NrbfClassRecord::Find(std::string_view name) const {
    for (const NrbfMember& member : members) {
        if (member.name == name) {
            return &member;
        }
    }
    return nullptr;
}

NrbfMember* NrbfClassRecord::Find(std::string_view name) {
    // Shares the const search. Casting the const away is valid because this overload runs only on
    // a record that isn't const.
    return const_cast<NrbfMember*>(static_cast<const NrbfClassRecord&>(*this).Find(name));
}

// Takes names and types in member order and leaves the values out. The library name is set as
// well, so checking a stream against this shape also demands the same library.
NrbfClassShape NrbfClassRecord::Shape() const {
    NrbfClassShape shape;
    shape.className = className;
    shape.libraryName = libraryName;
    for (const NrbfMember& member : members) {
        shape.members.push_back({member.name, member.type});
    }
    return shape;
}

bool NrbfClassRecord::operator==(const NrbfClassRecord& other) const {
    // Member order is significant: the same members listed in another order make a different
    // record, as they also make a different stream.
    return className == other.className && libraryName == other.libraryName && members == other.members;
}

NrbfWriteResult WriteNrbfRecord(const NrbfClassRecord& record) {
    NrbfWriteResult result;
    if (std::string error = CheckWritable(record); !error.empty()) {
        result.error = "cannot encode class record \"" + record.className + "\": " + error;
        return result;
    }

    Writer out;
    // The header is 17 bytes: the type byte 00, then the four integers 1, -1, 1 and 0.
    out.Byte(kSerializationHeader);
    out.Int32(kRootId);
    out.Int32(kHeaderId);
    out.Int32(kMajorVersion);
    out.Int32(kMinorVersion);

    // Comes before the class record, which names its library by this id only; the reader expects
    // the two in this order.
    out.Byte(kBinaryLibrary);
    out.Int32(kLibraryId);
    out.String(record.libraryName);

    out.Byte(kClassWithMembersAndTypes);
    out.Int32(kRootId);
    out.String(record.className);
    out.Int32(static_cast<std::int32_t>(record.members.size()));
    // The class description is laid out by column, not by member. For an Int32 "a" = 5 and a
    // string "b" = "x" the names are 01 61 01 62, the kinds 00 01, the primitive codes just 08,
    // then the library id 02 00 00 00. The values follow as 05 00 00 00 and 06 03 00 00 00 01 78.
    for (const NrbfMember& member : record.members) {
        out.String(member.name);
    }
    for (const NrbfMember& member : record.members) {
        out.Byte(IsPrimitive(member.type) ? kBinaryTypePrimitive : kBinaryTypeString);
    }
    for (const NrbfMember& member : record.members) {
        if (IsPrimitive(member.type)) {
            out.Byte(PrimitiveCode(member.type));
        }
    }
    out.Int32(kLibraryId);

    // Advances only for strings that have a value. The values "x", null, "y" use the ids 3 and 4,
    // and the null takes none; the reader counts the same way.
    std::int32_t nextStringId = kFirstStringId;
    for (const NrbfMember& member : record.members) {
        switch (member.type) {
            case NrbfType::Boolean: out.Byte(member.boolValue ? 1 : 0); break;
            case NrbfType::Int32: out.Int32(member.int32Value); break;
            case NrbfType::Int64: out.Int64(member.int64Value); break;
            case NrbfType::String:
                if (member.stringValue) {
                    out.Byte(kBinaryObjectString);
                    out.Int32(nextStringId++);
                    out.String(*member.stringValue);
                } else {
                    out.Byte(kObjectNull);
                }
                break;
        }
    }
    out.Byte(kMessageEnd);

    std::vector<std::uint8_t> bytes = out.Take();
    // Tested on the finished buffer, so an oversized record is fully encoded in memory before it
    // is refused. The result then carries the error and no bytes.
    if (bytes.size() > kNrbfMaxStreamBytes) {
        result.error = fmt::format("cannot encode class record \"{}\": {} bytes, more than the limit of {}",
                                   record.className, bytes.size(), kNrbfMaxStreamBytes);
        return result;
    }
    result.bytes = std::move(bytes);
    return result;
}

NrbfReadResult ReadNrbfRecord(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        return Undecodable("the stream is empty");
    }
    if (bytes.size() > kNrbfMaxStreamBytes) {
        return Undecodable(
            fmt::format("the stream holds {} bytes, more than the limit of {}", bytes.size(), kNrbfMaxStreamBytes));
    }
    Reader in(bytes);
    // Looks up the error when called, so it is meaningful only after a read or FailAt has recorded
    // one.
    const auto failed = [&]() { return Undecodable(in.Error()); };

    // Serialization header.
    if (!in.ExpectRecord(kSerializationHeader, "the serialization header") || !in.ExpectInt32(kRootId, "the root id") ||
        !in.ExpectInt32(kHeaderId, "the header id") || !in.ExpectInt32(kMajorVersion, "the major version") ||
        !in.ExpectInt32(kMinorVersion, "the minor version")) {
        return failed();
    }

    // The library the class belongs to.
    NrbfClassRecord record;
    if (!in.ExpectRecord(kBinaryLibrary, "the library") || !in.ExpectInt32(kLibraryId, "the library id")) {
        return failed();
    }
    const std::size_t libraryNameAt = in.Offset();
    if (!in.String(record.libraryName, "the library name")) {
        return failed();
    }
    if (record.libraryName.empty()) {
        // The string itself was read without error, so this message is the first one recorded and
        // is the one reported.
        in.FailAt(libraryNameAt, "the library name is empty");
        return failed();
    }

    // The class record: id, name, member names, member types, library id.
    if (!in.ExpectRecord(kClassWithMembersAndTypes, "the class") || !in.ExpectInt32(kRootId, "the class object id")) {
        return failed();
    }
    const std::size_t classNameAt = in.Offset();
    if (!in.String(record.className, "the class name")) {
        return failed();
    }
    if (record.className.empty()) {
        in.FailAt(classNameAt, "the class name is empty");
        return failed();
    }
    // Kept so that a bad count is reported at its own position. With 12 bytes left after it, at
    // most 4 members are possible.
    const std::size_t countAt = in.Offset();
    std::int32_t memberCount = 0;
    if (!in.Int32(memberCount, "the member count")) {
        return failed();
    }
    // Each member takes at least three bytes (a name of one byte with its length, a type byte),
    // so a count beyond that is a lie; check before allocating anything for it.
    if (memberCount < 0 || static_cast<std::size_t>(memberCount) > kNrbfMaxMembers ||
        static_cast<std::size_t>(memberCount) > in.Remaining() / 3) {
        in.FailAt(countAt, fmt::format("member count {} is impossible here (at most {}, {} bytes left)", memberCount,
                                       kNrbfMaxMembers, in.Remaining()));
        return failed();
    }
    const auto count = static_cast<std::size_t>(memberCount);
    // The members are filled in three passes, as the stream lists them: names here, types next,
    // values last. An early return drops the half-filled record.
    record.members.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t nameAt = in.Offset();
        const std::string what = fmt::format("the name of member {}", i + 1);
        if (!in.String(record.members[i].name, what)) {
            return failed();
        }
        if (record.members[i].name.empty()) {
            in.FailAt(nameAt, fmt::format("member {} has an empty name", i + 1));
            return failed();
        }
        // Unique names let Find and the error messages identify one member. The count limit above
        // bounds the number of comparisons.
        for (std::size_t k = 0; k < i; ++k) {
            if (record.members[k].name == record.members[i].name) {
                in.FailAt(nameAt, fmt::format("member name {} appears twice", DoubleQuoted(record.members[i].name)));
                return failed();
            }
        }
    }
    // Held apart from the members because the primitive codes come only after all the kinds, and
    // the next pass needs to know which members have one.
    std::vector<std::uint8_t> binaryTypes(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = in.Offset();
        const std::string what = fmt::format("the type of member {}", DoubleQuoted(record.members[i].name));
        if (!in.Byte(binaryTypes[i], what)) {
            return failed();
        }
        if (binaryTypes[i] != kBinaryTypePrimitive && binaryTypes[i] != kBinaryTypeString) {
            in.FailAt(at, fmt::format("{} has binary type {}; only Primitive (0) and String (1) are supported", what,
                                      binaryTypes[i]));
            return failed();
        }
        // Provisional for primitives: the next loop replaces it with the actual type, and members
        // that are strings keep it.
        record.members[i].type = NrbfType::String;
    }
    for (std::size_t i = 0; i < count; ++i) {
        // A string has no byte in this list; reading one for it would shift every field that
        // follows.
        if (binaryTypes[i] != kBinaryTypePrimitive) {
            continue;
        }
        const std::size_t at = in.Offset();
        const std::string what = fmt::format("the primitive type of member {}", DoubleQuoted(record.members[i].name));
        std::uint8_t primitive = 0;
        if (!in.Byte(primitive, what)) {
            return failed();
        }
        switch (primitive) {
            case kPrimitiveBoolean: record.members[i].type = NrbfType::Boolean; break;
            case kPrimitiveInt32: record.members[i].type = NrbfType::Int32; break;
            case kPrimitiveInt64: record.members[i].type = NrbfType::Int64; break;
            default:
                in.FailAt(at, fmt::format("{} is {}; only Boolean (1), Int32 (8) and Int64 (9) are supported", what,
                                          primitive));
                return failed();
        }
    }
    if (!in.ExpectInt32(kLibraryId, "the library id of the class")) {
        return failed();
    }

    // The member values, in member order.
    std::int32_t nextStringId = kFirstStringId;
    // Each member's type is one of the four supported ones by now, so the switch needs no default.
    for (NrbfMember& member : record.members) {
        const std::size_t at = in.Offset();
        const std::string what = fmt::format("the value of member {}", DoubleQuoted(member.name));
        switch (member.type) {
            case NrbfType::Boolean: {
                std::uint8_t value = 0;
                if (!in.Byte(value, what)) {
                    return failed();
                }
                // Other non-zero bytes are refused instead of being taken as true, since they
                // would come back as 1 when the record is written again.
                if (value > 1) {
                    in.FailAt(at, fmt::format("{} is the byte {}, not a Boolean (0 or 1)", what, value));
                    return failed();
                }
                member.boolValue = value == 1;
                break;
            }
            case NrbfType::Int32:
                if (!in.Int32(member.int32Value, what)) {
                    return failed();
                }
                break;
            case NrbfType::Int64:
                if (!in.Int64(member.int64Value, what)) {
                    return failed();
                }
                break;
            case NrbfType::String: {
                std::uint8_t recordType = 0;
                if (!in.Byte(recordType, what)) {
                    return failed();
                }
                // The null record is the type byte alone, with no object id, so nextStringId stays
                // where it is.
                if (recordType == kObjectNull) {
                    member.stringValue.reset();
                    break;
                }
                // A MemberReference (9), which the format uses to point back at an object already
                // written, is refused here as well: each non-null string has to carry its own
                // text.
                if (recordType != kBinaryObjectString) {
                    in.FailAt(at, fmt::format("{} is a {} record (type {}); expected BinaryObjectString (6) or "
                                              "ObjectNull (10)",
                                              what, RecordTypeName(recordType), recordType));
                    return failed();
                }
                if (!in.ExpectInt32(nextStringId, fmt::format("the object id of {}", what))) {
                    return failed();
                }
                ++nextStringId;
                // Creates the string before reading into it, so a text of length 0 ends up as an
                // empty string and not as null.
                member.stringValue.emplace();
                if (!in.String(*member.stringValue, what)) {
                    return failed();
                }
                break;
            }
        }
    }

    if (!in.ExpectRecord(kMessageEnd, "the message end")) {
        return failed();
    }
    // The end marker has to be the last byte; a second message or padding after it makes the whole
    // stream unreadable.
    if (in.Remaining() != 0) {
        in.FailAt(in.Offset(), fmt::format("{} bytes follow the message end", in.Remaining()));
        return failed();
    }
    // The record is handed over only here, after the last check, so a caller gets a complete
    // record or an error.
    NrbfReadResult result;
    result.record = std::move(record);
    return result;
}

// Accepts a stream only if its class, member names, types and order match the shape; values aren't
// compared. A mismatch message has no byte position, unlike a decoding error, because the stream
// itself was well formed.
NrbfReadResult ReadNrbfRecord(std::span<const std::uint8_t> bytes, const NrbfClassShape& shape) {
    NrbfReadResult result = ReadNrbfRecord(bytes);
    if (!result.Ok()) {
        return result;
    }
    const NrbfClassRecord& record = *result.record;
    std::string mismatch;
    // The checks run from general to specific and report one mismatch. A shape without a library
    // name accepts any library.
    if (record.className != shape.className) {
        mismatch =
            fmt::format("the class is {}, expected {}", DoubleQuoted(record.className), DoubleQuoted(shape.className));
    } else if (shape.libraryName && record.libraryName != *shape.libraryName) {
        mismatch = fmt::format("the library is {}, expected {}", DoubleQuoted(record.libraryName),
                               DoubleQuoted(*shape.libraryName));
    } else if (record.members.size() != shape.members.size()) {
        mismatch = fmt::format("class {} has {} members, expected {}", DoubleQuoted(record.className),
                               record.members.size(), shape.members.size());
    } else {
        // The counts are equal in this branch, so one index serves both lists. The loop ends at
        // the first mismatch, which is the one reported.
        for (std::size_t i = 0; i < shape.members.size() && mismatch.empty(); ++i) {
            const NrbfMember& got = record.members[i];
            const NrbfMemberShape& want = shape.members[i];
            if (got.name != want.name || got.type != want.type) {
                mismatch = fmt::format("member {} is {} ({}), expected {} ({})", i + 1, DoubleQuoted(got.name),
                                       NrbfTypeName(got.type), DoubleQuoted(want.name), NrbfTypeName(want.type));
            }
        }
    }
    if (!mismatch.empty()) {
        // Replaces the decoded result, so a record of the wrong shape doesn't reach the caller
        // alongside the error.
        return Undecodable(std::move(mismatch));
    }
    return result;
}

}  // namespace platform
