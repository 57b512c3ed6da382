/*
 * Checks the binary writer and reader against each other, against fixed byte positions and against
 * the exact text of the reader's errors. The reader is given a fail function that it calls with
 * the path and the problem; most tests pass one that throws, and one passes a function that
 * returns, to see that the reading stops all the same.
 */
#include "platform/storage/byte_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace platform {
namespace {

// A type of its own, so that FailureOf catches only what Throw raised; any other exception escapes
// it and fails the test.
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Throw(const std::string& path, const std::string& problem) { throw ReadError(path + ": " + problem); }

// A fail function that returns, which the reader must not take as leave to read on.
void Return(const std::string&, const std::string&) {}

// Takes a plain function pointer, so the lambdas passed in cannot capture anything.
std::string FailureOf(const std::vector<uint8_t>& bytes, void (*read)(ByteReader&)) {
    const std::string path = "a.bin";
    ByteReader r(bytes.data(), bytes.size(), path, Throw);
    try {
        read(r);
    } catch (const ReadError& e) {
        return e.what();
    }
    return "";
}

TEST(ByteStream, NumbersRoundTripLittleEndian) {
    ByteWriter w;
    w.U8(0xab);
    w.U16(0x1234);
    w.U32(0xdeadbeef);
    w.U64(0x0102030405060708ull);
    w.F32(-2.5f);
    w.Vec({1, 2, 3});
    w.Raw("hi", 2);
    ASSERT_EQ(w.bytes.size(), 1u + 2 + 4 + 8 + 4 + 12 + 2);
    // The 16-bit value starts at offset 1 and the 64-bit one at 1 + 2 + 4 = 7; the low byte comes
    // first in both.
    EXPECT_EQ(w.bytes[1], 0x34);
    EXPECT_EQ(w.bytes[2], 0x12);
    EXPECT_EQ(w.bytes[7], 0x08);
    const std::string path = "a.bin";
    ByteReader r(w.bytes.data(), w.bytes.size(), path, Throw);
    EXPECT_EQ(r.U8("a"), 0xab);
    EXPECT_EQ(r.U16("a"), 0x1234);
    // Written unsigned and read signed: the same 32 bits come back as a negative number.
    EXPECT_EQ(r.I32("a"), static_cast<int32_t>(0xdeadbeef));
    EXPECT_EQ(r.U64("a"), 0x0102030405060708ull);
    EXPECT_EQ(r.F32("a"), -2.5f);
    const Vector3 v = r.Vec("a");
    EXPECT_EQ(v.x, 1);
    EXPECT_EQ(v.y, 2);
    EXPECT_EQ(v.z, 3);
    EXPECT_EQ(r.Text(2, "a"), "hi");
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(ByteStream, ShortReadsAndCountsAreRefusedNamingTheFile) {
    EXPECT_EQ(FailureOf({1, 2, 3}, [](ByteReader& r) { (void)r.U32("a count"); }),
              "a.bin: the file ends inside a count (at byte 0: 4 bytes needed, 3 left)");
    // Two entries of 2 bytes need 4, and 3 are left. The count is refused before any entry is
    // read.
    EXPECT_EQ(FailureOf({1, 2, 3}, [](ByteReader& r) { r.NeedItems(2, 2, "the list"); }),
              "a.bin: the list counts 2 entries, more than the 3 bytes left can hold");
    EXPECT_EQ(FailureOf({1}, [](ByteReader& r) { r.Skip(2, "the magic"); }),
              "a.bin: the file ends inside the magic (at byte 0: 2 bytes needed, 1 left)");
    ByteWriter w;
    w.F32(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(FailureOf(w.bytes, [](ByteReader& r) { (void)r.F32("a speed"); }),
              "a.bin: a value of a speed is not a finite number");
}

TEST(ByteStream, MagicIsMatchedOnlyWhole) {
    const std::vector<uint8_t> bytes = {'T', 'R', 'K'};
    const std::string path = "a.bin";
    ByteReader r(bytes.data(), bytes.size(), path, Throw);
    EXPECT_TRUE(r.StartsWith("TR", 2));
    EXPECT_FALSE(r.StartsWith("TX", 2));
    // Asking for more bytes than there are is a plain no and not an error; Throw would have ended
    // the test.
    EXPECT_FALSE(r.StartsWith("TRKN", 4));
}

TEST(ByteStream, AFailFunctionThatReturnsStillStopsTheRead) {
    const std::vector<uint8_t> bytes = {1};
    const std::string path = "a.bin";
    ByteReader r(bytes.data(), bytes.size(), path, Return);
    EXPECT_THROW((void)r.U32("a count"), std::runtime_error);
}

}  // namespace
}  // namespace platform
