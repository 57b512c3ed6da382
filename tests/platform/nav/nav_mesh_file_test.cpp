/*
 * Checks that a baked navigation mesh survives being encoded, decoded and stored on disk, and that
 * damaged files are refused with a fitting reason. The damage tests start from one good encoding,
 * find the byte offsets of its fields and overwrite chosen ones in a copy. The offsets come from
 * constants for the header and from a walk over the counts inside each tile, so they must change
 * together with the file layout. Errors carry both the path and the problem, and the tests look at
 * both.
 */
#include "platform/nav/nav_mesh_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "tests/platform/nav/nav_test_roads.h"
#include "tests/platform/storage/temp_dir.h"

namespace {

using platform::NavMesh;
using platform::NavMeshFileError;
using platform::NavMeshPath;
using platform::Vector3;
using ::testing::HasSubstr;

// Offsets of the header's fields (see the layout in nav_mesh_file.h).
constexpr size_t kVersionAt = 8;
// The settings fill the 52 bytes up to the origin, so a file cut to 30 bytes ends inside them.
constexpr size_t kSettingsAt = 20;
// Three 4-byte floats, 72 to 84.
constexpr size_t kOriginAt = 72;
constexpr size_t kTileCountAt = 84;
// Tiles follow the count directly, one after another; each one's start is known only from the end
// of the one before.
constexpr size_t kFirstTileAt = 88;

// Reads the low byte first, whatever the machine's own byte order, and needs no alignment: the
// bytes 02 00 00 00 give 2. There is no bounds check, so four bytes must exist from `at` on.
uint32_t GetU32(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}
// Overwrites four bytes in place, low byte first; it never grows the vector, so the field must
// already be there.
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
// The two-byte form, used for polygon corners and neighbours: 0xfff0 is stored as f0 ff.
void PutU16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// Copies the float's bits into an integer first, so that the value is stored in the same byte
// order as the other fields. Not-a-number and infinity are written as raw bits with PutU32
// instead.
void PutF32(std::vector<uint8_t>& b, size_t at, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    PutU32(b, at, bits);
}

// Where the fields of the tile at `at` lie.
struct TileAt {
    // Byte offsets from the start of the file, not of the tile. `end` is one past the tile's last
    // byte and thus the start of the next tile, if there is one.
    size_t x = 0, bmin = 0, bmax = 0, vertexCount = 0, vertices = 0, polygonCount = 0, polygons = 0, areas = 0,
           detailMeshes = 0, detailVertexCount = 0, detailVertices = 0, detailTriangleCount = 0, detailTriangles = 0,
           end = 0;
    // The counts themselves, as read from the file, not offsets.
    uint32_t vertexCountValue = 0, polygonCountValue = 0;
};
// Adds up sizes field by field, because each array's length depends on a count stored before it.
// With `at` 88, 4 vertices and 1 polygon, the vertices start at 124, the polygon count lies at
// 148, the polygon at 152, its area at 176 and its detail mesh at 177. It trusts the counts it
// reads, so it is meant for undamaged bytes only.
TileAt Walk(const std::vector<uint8_t>& b, size_t at) {
    TileAt t;
    t.x = at;
    t.bmin = at + 8;
    t.bmax = at + 20;
    t.vertexCount = at + 32;
    t.vertexCountValue = GetU32(b, t.vertexCount);
    t.vertices = t.vertexCount + 4;
    // Six bytes per vertex.
    t.polygonCount = t.vertices + t.vertexCountValue * 6;
    t.polygonCountValue = GetU32(b, t.polygonCount);
    t.polygons = t.polygonCount + 4;
    // A polygon takes 24 bytes: six 2-byte corner slots, then from byte 12 on six 2-byte neighbour
    // slots.
    t.areas = t.polygons + t.polygonCountValue * 24;
    t.detailMeshes = t.areas + t.polygonCountValue;
    // Sixteen bytes per polygon; the damage cases reach its detail vertex start at 0, vertex count
    // at 4 and triangle start at 8.
    t.detailVertexCount = t.detailMeshes + t.polygonCountValue * 16;
    t.detailVertices = t.detailVertexCount + 4;
    // A detail vertex is three 4-byte floats.
    t.detailTriangleCount = t.detailVertices + GetU32(b, t.detailVertexCount) * 12;
    t.detailTriangles = t.detailTriangleCount + 4;
    // A detail triangle takes four bytes, so its corners are single bytes.
    t.end = t.detailTriangles + GetU32(b, t.detailTriangleCount) * 4;
    return t;
}

// Returns the problem without the path, or an empty string if the bytes are accepted. On the way
// it checks that the error keeps the path apart and also puts it in front of the message.
// Exceptions of other types pass through and fail the calling test.
std::string DecodeError(const std::vector<uint8_t>& bytes) {
    try {
        platform::DecodeNavMeshFile(bytes.data(), bytes.size(), "levels/track.nav");
    } catch (const NavMeshFileError& e) {
        EXPECT_EQ(e.Path(), "levels/track.nav");
        EXPECT_THAT(e.what(), HasSubstr("levels/track.nav: "));
        return e.Problem();
    }
    return "";
}

TEST(NavMeshFile, RoundTripKeepsTheMeshItsSettingsAndItsPaths) {
    platform::NavBakeSettings settings;
    // A radius set here has to come back through the file for the settings to compare equal.
    settings.agentRadius = 1.25f;
    const auto baked = NavMesh::Bake(nav_test::BankedCurve(20), settings);
    const std::vector<uint8_t> bytes = platform::EncodeNavMeshFile(*baked);
    const auto read = platform::DecodeNavMeshFile(bytes.data(), bytes.size(), "curve.nav");
    EXPECT_EQ(read->PolygonCount(), baked->PolygonCount());
    EXPECT_EQ(read->TileCount(), baked->TileCount());
    EXPECT_EQ(read->SourceHash(), baked->SourceHash());
    EXPECT_EQ(read->Settings(), baked->Settings());
    // Encoding the decoded mesh must give the same bytes, which also covers data that the getters
    // above do not show.
    EXPECT_EQ(platform::EncodeNavMeshFile(*read), bytes);
    NavMeshPath a, b;
    const Vector3 start(nav_test::kCurveRadius, 0, 1), target(1, 0, nav_test::kCurveRadius);
    ASSERT_TRUE(baked->CalculatePath(start, target, a));
    ASSERT_TRUE(read->CalculatePath(start, target, b));
    // Stops the test on a mismatch, since the loop below indexes both lists by the first one's
    // size.
    ASSERT_EQ(a.corners.size(), b.corners.size());
    for (size_t i = 0; i < a.corners.size(); ++i) {
        // Compared exactly, without a tolerance: equal mesh data must lead to the same path.
        EXPECT_EQ(a.corners[i].x, b.corners[i].x);
        EXPECT_EQ(a.corners[i].y, b.corners[i].y);
        EXPECT_EQ(a.corners[i].z, b.corners[i].z);
    }

    // The same mesh once more through a real file, so that writing and reading are covered besides
    // the in-memory coding.
    storage_test::TempDir dir;
    const std::string path = (dir / "curve.nav").string();
    platform::WriteNavMeshFile(path, *baked);
    EXPECT_EQ(platform::ReadNavMeshFile(path)->PolygonCount(), baked->PolygonCount());
}

// `apply` changes a copy of the good file in place, `problem` is a part of the expected reason,
// and `what` names the case when it fails.
struct Damage {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> apply;
    const char* problem;
};

TEST(NavMeshFile, DamagedAndHostileFilesAreRefusedWithTheReason) {
    // A road over several tiles, so that a second tile can be damaged too.
    const std::vector<uint8_t> good = platform::EncodeNavMeshFile(*NavMesh::Bake(nav_test::Strip(150)));
    // The untouched file has to be accepted first; otherwise a refusal below would prove nothing
    // about the damage.
    ASSERT_EQ(DecodeError(good), "");
    // One case copies the first tile's place over the second's, so two tiles must exist.
    ASSERT_GE(GetU32(good, kTileCountAt), 2u);
    const TileAt first = Walk(good, kFirstTileAt);
    ASSERT_GE(first.polygonCountValue, 1u);
    // Walks the second tile as well: if the sizes in Walk no longer fit the encoder, this is meant
    // to fail here and not as a puzzling case below.
    ASSERT_EQ(Walk(good, first.end).end <= good.size(), true) << "the offsets no longer match the layout";

    // Plain locals, which the lambdas below capture by value along with the offsets they hold.
    const TileAt t0 = first;
    const size_t f0 = first.x;
    // The first tile's end is the second tile's start, where its place in the grid is stored.
    const size_t f1 = first.end;
    // Each case aims at one check. A count of 4000 tiles or 60000 vertices lies within the allowed
    // range, so only the comparison with the remaining bytes can refuse it, while 0xffffffff
    // breaks the range itself. In a corner slot 0xffff means unused; writing it to the third slot
    // leaves two corners. In a neighbour slot the top bit marks a border side: 0x8009 names a side
    // that does not exist, and 0x7000 a polygon that does not. 0x7fc00000 is not-a-number,
    // 0x7f800000 and 0xff800000 are the infinities.
    const Damage cases[] = {
        {"empty", [=](auto& b) { b.clear(); }, "bad magic"},
        {"bad magic", [=](auto& b) { b[1] = 'X'; }, "bad magic"},
        {"a mesh file's magic", [=](auto& b) { std::memcpy(b.data(), "TRKMESH", 8); }, "bad magic"},
        {"bad version", [=](auto& b) { PutU32(b, kVersionAt, 2); }, "version 2 is not supported"},
        {"cut in the header", [=](auto& b) { b.resize(30); }, "the file ends inside the bake settings"},
        {"cut in the last tile", [=](auto& b) { b.pop_back(); }, "the detail triangle count counts 4 entries"},
        {"bytes after the last tile", [=](auto& b) { b.push_back(0); }, "1 bytes follow the last tile"},
        {"a setting not finite", [=](auto& b) { PutU32(b, kSettingsAt + 8, 0x7fc00000u); }, "not a finite number"},
        {"a cell size of 0", [=](auto& b) { PutF32(b, kSettingsAt, 0); }, "bad bake settings"},
        {"a slope past 90°", [=](auto& b) { PutF32(b, kSettingsAt + 20, 100); }, "outside 0 to 90 degrees"},
        {"an origin not finite", [=](auto& b) { PutU32(b, kOriginAt, 0x7f800000u); }, "not a finite number"},
        {"no tiles", [=](auto& b) { PutU32(b, kTileCountAt, 0); }, "0 tiles; a file holds 1 to 4096"},
        {"a huge tile count", [=](auto& b) { PutU32(b, kTileCountAt, 0xffffffffu); }, "a file holds 1 to 4096"},
        {"tiles past the data", [=](auto& b) { PutU32(b, kTileCountAt, 4000); }, "more than the"},
        {"more tiles than the data", [=](auto& b) { PutU32(b, kTileCountAt, GetU32(b, kTileCountAt) + 1); },
         "the file ends inside a tile's place"},
        {"a tile far off the grid", [=](auto& b) { PutU32(b, f0, 1u << 20); }, "lies outside the tile grid"},
        {"two tiles at one place", [=](auto& b) { std::memcpy(&b[f1], &b[f0], 8); }, "a second tile at"},
        {"bounds upside down", [=](auto& b) { PutF32(b, t0.bmin, 1e6f); }, "minimum lies above their maximum"},
        {"no vertices", [=](auto& b) { PutU32(b, t0.vertexCount, 0); }, "has 0 vertices; 1 to 65534"},
        {"a huge vertex count", [=](auto& b) { PutU32(b, t0.vertexCount, 0xffffffffu); }, "1 to 65534 are allowed"},
        {"vertices past the data", [=](auto& b) { PutU32(b, t0.vertexCount, 60000); }, "more than the"},
        {"no polygons", [=](auto& b) { PutU32(b, t0.polygonCount, 0); }, "has 0 polygons; 1 to 1024"},
        {"a huge polygon count", [=](auto& b) { PutU32(b, t0.polygonCount, 0x7fffffffu); }, "1 to 1024 are allowed"},
        {"a corner outside the vertices", [=](auto& b) { PutU16(b, t0.polygons, 0xfff0); }, "names vertex 65520 of"},
        {"a polygon of two corners", [=](auto& b) { PutU16(b, t0.polygons + 4, 0xffff); }, "has 2 corners"},
        {"a neighbour outside the tile", [=](auto& b) { PutU16(b, t0.polygons + 12, 0x7000); },
         "neither a polygon of its"},
        {"a border edge on no side", [=](auto& b) { PutU16(b, t0.polygons + 12, 0x8009); }, "nor a border side"},
        {"an unknown area", [=](auto& b) { b[t0.areas] = 64; }, "a polygon of area 64"},
        {"detail vertices outside", [=](auto& b) { PutU32(b, t0.detailMeshes, 0xfffffff0u); },
         "height detail vertices"},
        {"fewer detail vertices than corners", [=](auto& b) { PutU32(b, t0.detailMeshes + 4, 1); },
         "height detail vertices"},
        {"detail triangles outside", [=](auto& b) { PutU32(b, t0.detailMeshes + 8, 0xfffffff0u); },
         "height detail triangles"},
        {"a detail corner outside", [=](auto& b) { b[t0.detailTriangles + 1] = 250; },
         "detail triangle corner outside"},
        {"a huge detail vertex count", [=](auto& b) { PutU32(b, t0.detailVertexCount, 0xffffffffu); },
         "at most 65535 are allowed"},
        {"a detail vertex not finite", [=](auto& b) { PutU32(b, t0.detailVertices, 0xff800000u); },
         "not a finite number"},
    };
    for (const Damage& c : cases) {
        // A fresh copy for each case keeps damage from adding up and the offsets, taken from the
        // good file, valid.
        std::vector<uint8_t> bytes = good;
        c.apply(bytes);
        // Damage that is wrongly accepted gives an empty string, which contains none of the
        // expected reasons, so it fails here too.
        EXPECT_THAT(DecodeError(bytes), HasSubstr(c.problem)) << c.what;
    }
}

TEST(NavMeshFile, ReadNamesTheFileItCannotRead) {
    storage_test::TempDir dir;
    const std::string missing = (dir / "none.nav").string();
    try {
        platform::ReadNavMeshFile(missing);
        // Records the failure without leaving the test, so the second half still runs.
        ADD_FAILURE() << "read a missing file";
    } catch (const NavMeshFileError& e) {
        EXPECT_EQ(e.Path(), missing);
        EXPECT_THAT(e.what(), HasSubstr("none.nav: cannot open the file"));
    }
    const std::string text = (dir / "text.nav").string();
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the file is read.
    std::ofstream(text) << "not a mesh";
    try {
        platform::ReadNavMeshFile(text);
        ADD_FAILURE() << "read a text file";
    } catch (const NavMeshFileError& e) {
        // This file opens but fails in decoding, and the error must still begin with the path that
        // was read.
        EXPECT_THAT(e.what(), HasSubstr("text.nav: not a navigation mesh file (bad magic)"));
    }
}

}  // namespace
