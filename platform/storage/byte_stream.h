// platform/storage: little-endian byte writer and bounded byte reader for the engine's own
// binary files. Numbers go out least significant byte first whatever the machine's order.
// The reader never reads past the end: every read and every count of items is checked
// against the bytes that remain, before the caller allocates anything for it. A problem is
// handed to the file's own fail function, which throws that file's error naming the path;
// each file keeps its own limits and messages on top of these reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/vector3.h"

namespace platform {

/// Appends little-endian numbers to a growing buffer.
class ByteWriter {
public:
    void U8(uint8_t v);
    void U16(uint16_t v);
    void U32(uint32_t v);
    void U64(uint64_t v);
    /// Writes the float's bits as a 32-bit number.
    void F32(float v);
    /// Writes x, y and z.
    void Vec(const Vector3& v);
    void Raw(const void* data, size_t size);

    std::vector<uint8_t> bytes;
};

/// Reads little-endian numbers from a buffer it does not own, refusing to go past its end.
/// `what` names the value being read for the message of a file that ends too soon.
class ByteReader {
public:
    /// Throws the file's error for `path` with `problem`; it must not return.
    using FailFunction = void (*)(const std::string& path, const std::string& problem);

    /// Keeps a reference to `path`, which must outlive the reader.
    ByteReader(const uint8_t* data, size_t size, const std::string& path, FailFunction fail);

    /// Hands the problem to the fail function; never returns.
    [[noreturn]] void Fail(const std::string& problem) const;

    size_t Remaining() const { return _size - _at; }
    /// Refuses a read of `bytes` that the rest of the file cannot hold.
    void Need(size_t bytes, const char* what) const;
    /// Refuses a count of items of itemBytes each that the rest of the file cannot hold.
    void NeedItems(uint64_t count, size_t itemBytes, const char* what) const;
    /// True when the file starts with the `size` bytes of `magic`.
    bool StartsWith(const void* magic, size_t size) const;

    uint8_t U8(const char* what);
    uint16_t U16(const char* what);
    uint32_t U32(const char* what);
    uint64_t U64(const char* what);
    int32_t I32(const char* what);
    /// Refuses a value that is not a finite number.
    float F32(const char* what);
    /// Reads x, y and z, each finite.
    Vector3 Vec(const char* what);
    std::string Text(size_t length, const char* what);
    void Skip(size_t bytes, const char* what);

private:
    const uint8_t* _data = nullptr;
    size_t _size = 0;
    size_t _at = 0;
    const std::string& _path;
    FailFunction _fail = nullptr;
};

}  // namespace platform
