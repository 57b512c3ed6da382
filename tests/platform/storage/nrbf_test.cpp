/*
 * Pins the byte layout of a binary record stream that holds a header, a library, one class with
 * its members and an end mark. A golden stream spelt out by hand is compared with the writer's
 * output and fed to the reader, and the refusal tests damage copies of it at known offsets.
 * Reading can also take a shape, which adds demands on class, library, and member names and types.
 * The last test relies on the rule behind the others: a stream that decodes must encode back to
 * the same bytes.
 */
#include "platform/storage/nrbf.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the ASCII characters of `text` (no length, no terminator).
void Append(Bytes& bytes, std::string_view text) { bytes.insert(bytes.end(), text.begin(), text.end()); }
// Braced lists of byte values come here. A constant above 0xFF does not compile, because list
// initialization forbids narrowing.
void Append(Bytes& bytes, std::initializer_list<std::uint8_t> more) { bytes.insert(bytes.end(), more); }

// The library name the game's streams carried before they named the game's own library;
// the golden stream below is spelt with it, byte for byte as the writer made it then.
constexpr std::string_view kEarlierLibraryName =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// The game's save record: its own fields first, then those of its base record, under any
// library name.
NrbfClassShape SaveShape() {
    // Members are matched by position as well as by name and type, so their order here must be the
    // order in the stream. The empty optional leaves the library name unchecked.
    return {"SaveData",
            std::nullopt,
            {{"level", NrbfType::Int32},
             {"coins", NrbfType::Int32},
             {"rulesShown", NrbfType::Boolean},
             {"startDate", NrbfType::String},
             {"lastLaunchDate", NrbfType::String}}};
}

// A save record as the game spelt it under the earlier library name.
NrbfClassRecord SaveRecord(std::int32_t level, std::int32_t coins, bool rulesShown,
                           std::optional<std::string> startDate, std::optional<std::string> lastLaunchDate) {
    // An empty optional passed for a date becomes a null string member, which the stream spells
    // differently from an empty string.
    NrbfClassRecord record;
    record.className = "SaveData";
    record.libraryName = std::string(kEarlierLibraryName);
    record.members = {NrbfMember::Int32("level", level), NrbfMember::Int32("coins", coins),
                      NrbfMember::Boolean("rulesShown", rulesShown),
                      NrbfMember::String("startDate", std::move(startDate)),
                      NrbfMember::String("lastLaunchDate", std::move(lastLaunchDate))};
    return record;
}

// On failure the check is recorded and an empty vector returned, so that the caller's own
// comparison fails too instead of reading an empty optional.
Bytes Encode(const NrbfClassRecord& record) {
    const NrbfWriteResult written = WriteNrbfRecord(record);
    EXPECT_TRUE(written.Ok()) << written.error;
    return written.bytes.value_or(Bytes{});
}

// The stream of SaveRecord(3, 1234, true, none, "-8585867725183541248"), written byte by byte
// from the record layout. Offsets of the fields that tests below change are noted.
Bytes GoldenSaveStream() {
    // Integers are little-endian, and the number in brackets is the offset of the first byte that
    // follows. Each offset is the sum of what came before: the library record starts at 17 and
    // takes 6 bytes plus 70 of name, so the class record starts at 93.
    Bytes b;
    // [0] SerializationHeaderRecord: type 0, RootId 1, HeaderId -1, MajorVersion 1, MinorVersion 0.
    Append(b, {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    // [17] BinaryLibrary: type 12, LibraryId 2, LibraryName of 70 (0x46) bytes.
    Append(b, {0x0C, 0x02, 0x00, 0x00, 0x00, 0x46});
    Append(b, kEarlierLibraryName);
    // [93] ClassWithMembersAndTypes: type 5, ObjectId 1, Name "SaveData" (8 bytes), MemberCount 5.
    Append(b, {0x05, 0x01, 0x00, 0x00, 0x00, 0x08});
    Append(b, "SaveData");
    // The member count is a four-byte integer at 107, which is 93 plus the type byte, four id
    // bytes, one length byte and eight letters.
    Append(b, {0x05, 0x00, 0x00, 0x00});
    // [111] MemberNames, each with its length byte.
    Append(b, {0x05});
    Append(b, "level");
    Append(b, {0x05});
    Append(b, "coins");
    Append(b, {0x0A});
    Append(b, "rulesShown");
    Append(b, {0x09});
    Append(b, "startDate");
    Append(b, {0x0E});
    Append(b, "lastLaunchDate");
    // [159] BinaryTypeEnums: Primitive, Primitive, Primitive, String, String.
    Append(b, {0x00, 0x00, 0x00, 0x01, 0x01});
    // [164] AdditionalInfos of the primitives: Int32 (8), Int32 (8), Boolean (1).
    Append(b, {0x08, 0x08, 0x01});
    // [167] LibraryId 2.
    Append(b, {0x02, 0x00, 0x00, 0x00});
    // [171] level 3, [175] coins 1234 = 0x04D2, [179] rulesShown true.
    Append(b, {0x03, 0x00, 0x00, 0x00, 0xD2, 0x04, 0x00, 0x00, 0x01});
    // [180] startDate: ObjectNull.
    Append(b, {0x0A});
    // [181] lastLaunchDate: BinaryObjectString, ObjectId 3, Value of 20 (0x14) bytes.
    Append(b, {0x06, 0x03, 0x00, 0x00, 0x00, 0x14});
    // The text fills 187 to 206, which leaves 207 for the end mark.
    Append(b, "-8585867725183541248");
    // [207] MessageEnd.
    Append(b, {0x0B});
    return b;
}

// These offsets hold only for the golden stream as spelt above. Changing the length of a string
// there moves everything behind it, and the constants must follow.
constexpr std::size_t kGoldenSize = 208;
constexpr std::size_t kAtLibraryId = 18;
// Points just past the record's type byte at 93.
constexpr std::size_t kAtClassObjectId = 94;
constexpr std::size_t kAtClassNameLength = 98;
constexpr std::size_t kAtMemberCount = 107;
// Points at the first letter of "level"; the length byte of that name is one before it, at 111.
constexpr std::size_t kAtFirstMemberName = 112;
// The five names with their length bytes take 6 + 6 + 11 + 10 + 15 = 48 bytes, and 111 + 48 = 159.
constexpr std::size_t kAtBinaryTypes = 159;
constexpr std::size_t kAtPrimitiveTypes = 164;
constexpr std::size_t kAtClassLibraryId = 167;
constexpr std::size_t kAtRulesShown = 179;
constexpr std::size_t kAtStartDate = 180;
// Skips the string record's type byte at 181. Four id bytes and one length byte follow, so the
// text starts at 187.
constexpr std::size_t kAtStringId = 182;
constexpr std::size_t kAtStringText = 187;
constexpr std::size_t kAtMessageEnd = 207;

TEST(NrbfGolden, SaveRecordHasTheDocumentedLayout) {
    const Bytes golden = GoldenSaveStream();
    // Fatal, because the next line indexes the last byte and would read out of bounds in a shorter
    // stream.
    ASSERT_EQ(golden.size(), kGoldenSize);
    ASSERT_EQ(golden[kAtMessageEnd], 0x0B);

    const NrbfClassRecord record = SaveRecord(3, 1234, true, std::nullopt, "-8585867725183541248");
    // The writer and the reader are each checked against the handmade bytes, so a mistake that
    // both share cannot cancel out as it could in a plain round trip.
    EXPECT_EQ(Encode(record), golden);

    const NrbfReadResult read = ReadNrbfRecord(golden, SaveShape());
    ASSERT_TRUE(read.Ok()) << read.error;
    EXPECT_EQ(*read.record, record);
}

TEST(NrbfGolden, NewRecordsNameTheGamesLibraryAndReadersTakeAnyLibrary) {
    // A record left at the default library is written under the game's own library name,
    // in place of the earlier one: the stream differs from the golden one exactly there.
    NrbfClassRecord record = SaveRecord(3, 1234, true, std::nullopt, "-8585867725183541248");
    // Takes the name that a default-constructed record carries, so the default itself is under
    // test.
    record.libraryName = NrbfClassRecord{}.libraryName;
    EXPECT_EQ(record.libraryName, "trikerace-game");
    const Bytes golden = GoldenSaveStream();
    // The first 23 bytes run up to and including the length byte of the library name, which the
    // next line replaces.
    Bytes expected(golden.begin(), golden.begin() + 23);
    // A single length byte is enough only below 128; the 14 characters of the new name fit. A name
    // of 128 or more would need a second byte here.
    expected.back() = static_cast<std::uint8_t>(kNrbfLibraryName.size());
    Append(expected, kNrbfLibraryName);
    // Resumes at 93 = 23 + 70, the first byte after the earlier name. Everything from there on
    // must be unchanged.
    expected.insert(expected.end(), golden.begin() + 93, golden.end());
    const Bytes ours = Encode(record);
    EXPECT_EQ(ours, expected);

    // The save shape names no library: the earlier stream, ours and one under a name never
    // seen all read, each keeping the name it was written under.
    NrbfClassRecord stranger = record;
    stranger.libraryName = "Someone.Else, Version=9.9.9.9";
    for (const Bytes& bytes : {golden, ours, Encode(stranger)}) {
        const NrbfReadResult read = ReadNrbfRecord(bytes, SaveShape());
        ASSERT_TRUE(read.Ok()) << read.error;
        // Only the members are compared, because the three streams differ in their library name.
        EXPECT_EQ(read.record->members, record.members);
    }
    EXPECT_EQ(ReadNrbfRecord(golden, SaveShape()).record->libraryName, kEarlierLibraryName);
}

TEST(NrbfGolden, StringsTakeConsecutiveIdsAndLongLengthsTakeTwoBytes) {
    // A record with an Int64, two strings (ids 3 and 4) and a 200-byte string, whose length
    // 200 = 0b1'1001000 is written low seven bits first: 0xC8 (0x48 | continuation), 0x01.
    NrbfClassRecord record;
    record.className = "Probe";
    record.libraryName = "L";
    // The Int32 after the strings checks that reading resumes at the right byte once a string with
    // a two-byte length has been passed.
    record.members = {NrbfMember::Int64("t", -2), NrbfMember::String("a", "hi"),
                      NrbfMember::String("b", std::string(200, 'x')), NrbfMember::Int32("n", -1)};

    Bytes b;
    Append(b, {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    Append(b, {0x0C, 0x02, 0x00, 0x00, 0x00, 0x01, 'L'});
    Append(b, {0x05, 0x01, 0x00, 0x00, 0x00, 0x05, 'P', 'r', 'o', 'b', 'e', 0x04, 0x00, 0x00, 0x00});
    Append(b, {0x01, 't', 0x01, 'a', 0x01, 'b', 0x01, 'n'});
    Append(b, {0x00, 0x01, 0x01, 0x00});                          // Primitive, String, String, Primitive
    // Only the primitive members have an entry here, so the two strings between them leave no gap.
    Append(b, {0x09, 0x08});                                      // Int64, Int32
    Append(b, {0x02, 0x00, 0x00, 0x00});                          // LibraryId 2
    Append(b, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});  // t = -2
    // String ids start at 3 because the class holds 1 and the library 2.
    Append(b, {0x06, 0x03, 0x00, 0x00, 0x00, 0x02, 'h', 'i'});    // a: id 3
    Append(b, {0x06, 0x04, 0x00, 0x00, 0x00, 0xC8, 0x01});        // b: id 4, 200 bytes
    Append(b, std::string(200, 'x'));
    Append(b, {0xFF, 0xFF, 0xFF, 0xFF});  // n = -1
    Append(b, {0x0B});

    EXPECT_EQ(Encode(record), b);
    // Read without a shape, so class and member names come from the stream alone.
    const NrbfReadResult read = ReadNrbfRecord(b);
    ASSERT_TRUE(read.Ok()) << read.error;
    EXPECT_EQ(*read.record, record);
}

TEST(NrbfRoundTrip, SaveRecordsOfEveryKind) {
    // Null and empty dates must stay distinct through the trip. String lengths count bytes, not
    // characters: the euro sign takes 3 and the last symbol 4. The length 5000 = 39 * 128 + 8 is
    // written as 0x88, 0x27.
    const NrbfClassRecord records[] = {
        SaveRecord(0, 0, false, std::nullopt, "-8602016068854775808"),
        SaveRecord(INT32_MAX, INT32_MIN, true, "-8585867725183541248", "-8585867725183541247"),
        SaveRecord(-1, 7, false, std::nullopt, std::nullopt),
        SaveRecord(12, 34, true, "", ""),
        SaveRecord(1, 2, false, "Zürich \xE2\x82\xAC \xF0\x9F\x9A\xB2", std::string(5000, 'z')),
    };
    for (const NrbfClassRecord& record : records) {
        const Bytes bytes = Encode(record);
        const NrbfReadResult read = ReadNrbfRecord(bytes, SaveShape());
        ASSERT_TRUE(read.Ok()) << read.error;
        EXPECT_EQ(*read.record, record);
    }
}

TEST(NrbfRoundTrip, GenericRecords) {
    // No members at all is a valid record, and its library stays at the default.
    NrbfClassRecord none;
    none.className = "Empty";

    NrbfClassRecord wide;
    wide.className = "Kernel.Analysis.Counters";
    wide.libraryName = "trikerace, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    wide.members.push_back(NrbfMember::Int64("min", INT64_MIN));
    wide.members.push_back(NrbfMember::Int64("max", INT64_MAX));
    // Starts at 2, after the two Int64 members, and fills the record to exactly kNrbfMaxMembers,
    // the largest count accepted. The writer test below shows that one more is refused.
    for (std::size_t i = wide.members.size(); i < kNrbfMaxMembers; ++i) {
        // Odd positions get a Boolean and even ones a String, and the index in the name keeps the
        // names distinct, since repeated names are refused.
        wide.members.push_back(i % 2 ? NrbfMember::Boolean("b" + std::to_string(i), i % 3 == 0)
                                     : NrbfMember::String("s" + std::to_string(i), std::to_string(i)));
    }
    for (const NrbfClassRecord* record : {&none, &wide}) {
        const Bytes bytes = Encode(*record);
        const NrbfReadResult read = ReadNrbfRecord(bytes);
        ASSERT_TRUE(read.Ok()) << read.error;
        EXPECT_EQ(*read.record, *record);
        // A shape taken from the record itself must accept that record's stream.
        EXPECT_TRUE(ReadNrbfRecord(bytes, record->Shape()).Ok());
    }
}

TEST(NrbfRecord, FindsMembersByName) {
    NrbfClassRecord record = SaveRecord(3, 4, false, std::nullopt, "x");
    ASSERT_NE(record.Find("coins"), nullptr);
    EXPECT_EQ(record.Find("coins")->int32Value, 4);
    // Find leads into the record and not to a copy, so the assignment shows up in members.
    record.Find("coins")->int32Value = 9;
    EXPECT_EQ(record.members[1].int32Value, 9);
    // The lookup is case-sensitive, and null means that no member has the name.
    EXPECT_EQ(record.Find("Coins"), nullptr);
}

TEST(NrbfWriter, RefusesWhatTheReaderWouldRefuse) {
    // In the bad text, 0xC3 opens a two-byte sequence, but 0x28 is no continuation byte. The long
    // string alone is as large as the whole stream may be, so the bytes around it push the total
    // over the limit.
    const struct {
        const char* label;
        NrbfClassRecord record;
        const char* reason;
    } cases[] = {
        {"empty class", {"", std::string(kNrbfLibraryName), {}}, "class name is empty"},
        {"empty library", {"C", "", {}}, "library name is empty"},
        {"empty member", {"C", "L", {NrbfMember::Int32("", 1)}}, "member 1 has an empty name"},
        {"repeated member",
         {"C", "L", {NrbfMember::Int32("a", 1), NrbfMember::Boolean("a", true)}},
         "\"a\" appears twice"},
        {"bad text", {"C", "L", {NrbfMember::String("s", std::string("\xC3\x28"))}}, "not valid UTF-8"},
        {"bad name", {"C", "L", {NrbfMember::Int32("\xFF", 1)}}, "not valid UTF-8"},
        {"too long",
         {"C", "L", {NrbfMember::String("s", std::string(kNrbfMaxStreamBytes, 'x'))}},
         "more than the limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const NrbfWriteResult written = WriteNrbfRecord(c.record);
        EXPECT_FALSE(written.Ok());
        EXPECT_NE(written.error.find(c.reason), std::string::npos) << written.error;
    }
    NrbfClassRecord crowded;
    crowded.className = "C";
    // The <= adds one member more than the limit.
    for (std::size_t i = 0; i <= kNrbfMaxMembers; ++i) {
        crowded.members.push_back(NrbfMember::Boolean("m" + std::to_string(i), false));
    }
    EXPECT_FALSE(WriteNrbfRecord(crowded).Ok());
}

TEST(NrbfReader, RefusesEveryTruncation) {
    const Bytes golden = GoldenSaveStream();
    // Covers the lengths 0 to 207, so a cut right between two records must be noticed as well as
    // one inside a value.
    for (std::size_t length = 0; length < golden.size(); ++length) {
        const Bytes prefix(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(length));
        const NrbfReadResult read = ReadNrbfRecord(prefix);
        EXPECT_FALSE(read.Ok()) << "prefix of " << length << " bytes";
        EXPECT_FALSE(read.error.empty());
    }
    EXPECT_EQ(ReadNrbfRecord(Bytes{}).error, "the stream is empty");
    // Level fills 171 to 174, so 175 bytes end exactly where coins begins, and the error must name
    // the member that could not be read.
    EXPECT_NE(ReadNrbfRecord(Bytes(golden.begin(), golden.begin() + 175))
                  .error.find("the stream ends inside the "
                              "value of member \"coins\""),
              std::string::npos);
}

TEST(NrbfReader, RefusesTrailingBytes) {
    // Even a second end mark (0x0B) counts as a trailing byte: the stream must stop right after
    // the first.
    for (std::uint8_t extra : {0x00, 0x0B, 0xFF}) {
        Bytes bytes = GoldenSaveStream();
        bytes.push_back(extra);
        const NrbfReadResult read = ReadNrbfRecord(bytes);
        EXPECT_FALSE(read.Ok());
        // Offsets in messages count from zero, so byte 208 is the first one behind the 208 bytes
        // of the golden stream.
        EXPECT_EQ(read.error, "byte 208: 1 bytes follow the message end");
    }
}

TEST(NrbfReader, RefusesOtherRecordsIdsAndTypes) {
    struct Case {
        const char* label;
        std::size_t offset;
        std::vector<std::uint8_t> replacement;
        const char* reason;
    };
    // Replacements overwrite in place, so no later offset moves. For small little-endian integers
    // the low byte is enough, while the header id of -1 has all four bytes set and needs all four
    // replaced. The repeated name works because "level" and "coins" are equally long: 112 + 6 =
    // 118 is the first letter of "coins".
    const Case cases[] = {
        {"not a header", 0, {0x05}, "found record type 5 (ClassWithMembersAndTypes)"},
        {"root id", 1, {0x02}, "the root id is 2, expected 1"},
        {"header id", 5, {0x00, 0x00, 0x00, 0x00}, "the header id is 0, expected -1"},
        {"major version", 9, {0x02}, "the major version is 2"},
        {"minor version", 13, {0x01}, "the minor version is 1"},
        {"no library", 17, {0x05}, "expected the library record 12"},
        {"library id", kAtLibraryId, {0x07}, "the library id is 7, expected 2"},
        {"system class", 93, {0x04}, "found record type 4 (SystemClassWithMembersAndTypes)"},
        {"class object id", kAtClassObjectId, {0x02}, "the class object id is 2, expected 1"},
        {"class library id", kAtClassLibraryId, {0x03}, "the library id of the class is 3"},
        {"object member", kAtBinaryTypes + 3, {0x02}, "binary type 2"},
        {"primitive array member", kAtBinaryTypes, {0x07}, "binary type 7"},
        {"double member", kAtPrimitiveTypes, {0x06}, "primitive type of member \"level\" is 6"},
        {"boolean byte", kAtRulesShown, {0x02}, "the byte 2, not a Boolean"},
        {"member reference", kAtStartDate, {0x09}, "MemberReference record (type 9)"},
        {"null multiple", kAtStartDate, {0x0D}, "ObjectNullMultiple256 record (type 13)"},
        {"string id", kAtStringId, {0x04}, "is 4, expected 3"},
        {"string not utf-8", kAtStringText, {0xC0}, "not valid UTF-8"},
        {"no message end", kAtMessageEnd, {0x0A}, "expected the message end record 11"},
        {"repeated member name", kAtFirstMemberName + 6, {'l', 'e', 'v', 'e', 'l'}, "\"level\" appears twice"},
        {"empty member name", kAtFirstMemberName - 1, {0x00}, "member 1 has an empty name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Bytes bytes = GoldenSaveStream();
        // Keeps a wrong offset in the table from making the copy write past the end of the vector.
        ASSERT_LE(c.offset + c.replacement.size(), bytes.size());
        std::copy(c.replacement.begin(), c.replacement.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.offset));
        const NrbfReadResult read = ReadNrbfRecord(bytes);
        EXPECT_FALSE(read.Ok());
        EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
    }
}

TEST(NrbfReader, BoundsEveryLengthByTheBytesLeft) {
    // Replaces the class name's length byte at kAtClassNameLength with `prefix`.
    const auto withClassNameLength = [](std::initializer_list<std::uint8_t> prefix) {
        // Erasing one byte and inserting several changes the stream's size, so the later offset
        // constants do not hold for the result.
        Bytes bytes = GoldenSaveStream();
        bytes.erase(bytes.begin() + kAtClassNameLength);
        bytes.insert(bytes.begin() + kAtClassNameLength, prefix);
        return bytes;
    };
    // Each length byte carries seven bits, low ones first. Four full bytes and 0x07 give 28 + 3 =
    // 31 bits, the most allowed; 0x0F would make 32. After a one-byte length at 98, the bytes 99
    // to 207 remain, which is 109, so a claim of 0x6E = 110 is one too many. 0x88, 0x00 spells the
    // correct length 8 in two bytes and is refused, since a second spelling would break the
    // byte-for-byte round trip.
    const struct {
        const char* label;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"2^31 - 1", withClassNameLength({0xFF, 0xFF, 0xFF, 0xFF, 0x07}), "claims 2147483647 bytes"},
        {"just past the end", withClassNameLength({0x6E}), "claims 110 bytes, only 109 left"},
        {"32 bits", withClassNameLength({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), "does not fit in 31 bits"},
        {"six bytes", withClassNameLength({0x80, 0x80, 0x80, 0x80, 0x80, 0x00}), "does not fit in 31 bits"},
        {"not minimal", withClassNameLength({0x88, 0x00}), "not minimally encoded"},
        {"empty class name", withClassNameLength({0x00}), "the class name is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const NrbfReadResult read = ReadNrbfRecord(c.bytes);
        EXPECT_FALSE(read.Ok());
        EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
    }

    // A count can be positive and still impossible. Each member needs at least a length byte, one
    // letter of name and a type byte, so 37 members need 111 bytes, but only 97 follow the count.
    for (std::int32_t count : {-1, INT32_MIN, INT32_MAX, 37, 257}) {
        SCOPED_TRACE(count);
        Bytes bytes = GoldenSaveStream();
        // Copies the bytes rather than assigning through a pointer, because offset 107 is not
        // aligned for a 32-bit integer.
        std::memcpy(bytes.data() + kAtMemberCount, &count, sizeof count);  // little-endian machine
        const NrbfReadResult read = ReadNrbfRecord(bytes);
        EXPECT_FALSE(read.Ok());
        EXPECT_NE(read.error.find("member count " + std::to_string(count) + " is impossible"), std::string::npos)
            << read.error;
    }

    // The zeros would also fail as a header, with a root id of 0, so getting the size message
    // shows that the size is judged before the content.
    const Bytes huge(kNrbfMaxStreamBytes + 1, 0);
    EXPECT_NE(ReadNrbfRecord(huge).error.find("more than the limit"), std::string::npos);
}

TEST(NrbfReader, ShapeNamesWhatDiffers) {
    const Bytes bytes = GoldenSaveStream();
    // Each shape departs from the save shape in one respect, so the reported difference can only
    // be that one.
    NrbfClassShape otherClass = SaveShape();
    otherClass.className = "SaveDataV2";
    NrbfClassShape otherLibrary = SaveShape();
    // Once the shape names a library, the stream's library must match it.
    otherLibrary.libraryName = "Game";
    NrbfClassShape fewer = SaveShape();
    fewer.members.pop_back();
    NrbfClassShape renamed = SaveShape();
    // Index 1 here is "member 2" in the message, which counts from one.
    renamed.members[1].name = "gems";
    NrbfClassShape retyped = SaveShape();
    retyped.members[2].type = NrbfType::Int32;

    const struct {
        const char* label;
        NrbfClassShape shape;
        const char* reason;
    } cases[] = {
        {"class", otherClass, "the class is \"SaveData\", expected \"SaveDataV2\""},
        {"library", otherLibrary, "expected \"Game\""},
        {"count", fewer, "has 5 members, expected 4"},
        {"name", renamed, "member 2 is \"coins\" (Int32), expected \"gems\" (Int32)"},
        {"type", retyped, "member 3 is \"rulesShown\" (Boolean), expected \"rulesShown\" (Int32)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const NrbfReadResult read = ReadNrbfRecord(bytes, c.shape);
        EXPECT_FALSE(read.Ok());
        EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
    }

    // A record of another class decodes on its own, but not as a save record.
    NrbfClassRecord other;
    other.className = "Inventory";
    // The member is one that a save record has too, but a shared member is not enough to match the
    // shape.
    other.members = {NrbfMember::Int32("level", 1)};
    EXPECT_TRUE(ReadNrbfRecord(Encode(other)).Ok());
    EXPECT_FALSE(ReadNrbfRecord(Encode(other), SaveShape()).Ok());
}

// Corrupted streams either fail to decode or decode to a record that encodes back to exactly
// the same bytes: the stream has one spelling per record, so nothing is silently reinterpreted.
TEST(NrbfReader, CorruptedStreamsNeverDecodeToSomethingElse) {
    const Bytes golden = GoldenSaveStream();
    // The seed is fixed and the standard defines this generator's output exactly, so each run
    // makes the same edits and a failure can be repeated.
    std::mt19937 random(20240501);
    int decoded = 0;
    for (int round = 0; round < 20000; ++round) {
        Bytes bytes = golden;
        // One to three edits, each applied to the result of the one before.
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int e = 0; e < edits; ++e) {
            // The size cannot reach zero here: at most two bytes have been erased from 208 before
            // the last edit.
            const std::size_t at = random() % bytes.size();
            switch (random() % 3) {
                // The new byte may equal the old one, so a round can leave the stream unchanged;
                // it then decodes and must still encode to the same bytes.
                case 0: bytes[at] = static_cast<std::uint8_t>(random()); break;
                case 1: bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at)); break;
                default:
                    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(random()));
                    break;
            }
        }
        const NrbfReadResult read = ReadNrbfRecord(bytes);
        if (read.Ok()) {
            ++decoded;
            // Reading without a shape lets changed names and values through, so the comparison
            // covers those streams too and not only the save record.
            EXPECT_EQ(Encode(*read.record), bytes);
        } else {
            EXPECT_FALSE(read.error.empty());
        }
    }
    // Changing a value byte keeps the stream decodable, so some rounds do decode.
    EXPECT_GT(decoded, 0);
}

}  // namespace
}  // namespace platform
