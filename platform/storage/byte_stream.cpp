/*
 * Packs values into bytes and unpacks them again through a single forward position, `_at`. Neither
 * side stores lengths, type marks or padding, so a reader has to make the same calls in the same
 * order as the writer did. Signed, float and vector reads are built on `U32`, and the fixed-width,
 * text and skip reads pass through `Need` before `_at` moves. A failed check ends in an exception,
 * so callers get no error value to test.
 */
#include "platform/storage/byte_stream.h"

#include <fmt/format.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace platform {

void ByteWriter::U8(uint8_t v) { bytes.push_back(v); }

void ByteWriter::U16(uint16_t v) {
    // Lowest byte first: 0x1234 goes out as 0x34, then 0x12.
    for (int i = 0; i < 2; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void ByteWriter::U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void ByteWriter::U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void ByteWriter::F32(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    U32(bits);
}

void ByteWriter::Vec(const Vector3& v) {
    F32(v.x);
    F32(v.y);
    F32(v.z);
}

// The size is not written; a reader that needs it must get it from elsewhere.
void ByteWriter::Raw(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
}

ByteReader::ByteReader(const uint8_t* data, size_t size, const std::string& path, FailFunction fail)
    : _data(data), _size(size), _path(path), _fail(fail) {}

void ByteReader::Fail(const std::string& problem) const {
    if (_fail != nullptr) _fail(_path, problem);
    // A fail function that returns would let a broken file read on as if it were sound.
    throw std::runtime_error(fmt::format("{}: {}", _path, problem));
}

void ByteReader::Need(size_t bytes, const char* what) const {
    // Comparing with what is left, rather than adding to `_at`, cannot overflow for a huge
    // `bytes`.
    if (bytes > Remaining())
        Fail(fmt::format("the file ends inside {} (at byte {}: {} bytes needed, {} left)", what, _at, bytes,
                         Remaining()));
}

void ByteReader::NeedItems(uint64_t count, size_t itemBytes, const char* what) const {
    // Dividing avoids the overflow that count * itemBytes could cause. With 10 bytes left and
    // 4-byte items, 10 / 4 = 2, so a count of 3 is refused. `itemBytes` must not be zero.
    if (count > Remaining() / itemBytes)
        Fail(fmt::format("{} counts {} entries, more than the {} bytes left can hold", what, count, Remaining()));
}

bool ByteReader::StartsWith(const void* magic, size_t size) const {
    // Compares from the start of the buffer, not from `_at`, and consumes nothing.
    return _size >= size && std::memcmp(_data, magic, size) == 0;
}

uint8_t ByteReader::U8(const char* what) {
    Need(1, what);
    return _data[_at++];
}

uint16_t ByteReader::U16(const char* what) {
    Need(2, what);
    const uint16_t v = static_cast<uint16_t>(_data[_at] | (_data[_at + 1] << 8));
    _at += 2;
    return v;
}

uint32_t ByteReader::U32(const char* what) {
    Need(4, what);
    uint32_t v = 0;
    // Starts at the last byte so the first ends up lowest: 01 02 00 00 gives 0x0201, or 513.
    for (int i = 3; i >= 0; --i) v = (v << 8) | _data[_at + static_cast<size_t>(i)];
    _at += 4;
    return v;
}

uint64_t ByteReader::U64(const char* what) {
    Need(8, what);
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | _data[_at + static_cast<size_t>(i)];
    _at += 8;
    return v;
}

int32_t ByteReader::I32(const char* what) {
    const uint32_t bits = U32(what);
    int32_t v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

float ByteReader::F32(const char* what) {
    const uint32_t bits = U32(what);
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    // By now `_at` is already past the four bytes.
    if (!std::isfinite(v)) Fail(fmt::format("a value of {} is not a finite number", what));
    return v;
}

Vector3 ByteReader::Vec(const char* what) {
    const float x = F32(what);
    const float y = F32(what);
    const float z = F32(what);
    return {x, y, z};
}

std::string ByteReader::Text(size_t length, const char* what) {
    Need(length, what);
    std::string s(reinterpret_cast<const char*>(_data + _at), length);
    _at += length;
    return s;
}

void ByteReader::Skip(size_t bytes, const char* what) {
    Need(bytes, what);
    _at += bytes;
}

}  // namespace platform
