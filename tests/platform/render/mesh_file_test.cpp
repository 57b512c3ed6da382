// Mesh files and asset references: every per-vertex array, sub-meshes, index widths and
// bounds survive a file round trip; damaged and hostile files are refused with the file and
// the reason; scene files name meshes and materials by path, get one shared object per path
// in a world, write them back as their references, and refuse paths that leave the asset
// directory or name nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/render/material.h"
#include "platform/render/mesh_file.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_file.h"
#include "tests/platform/storage/temp_dir.h"
#include "tests/support/test_world.h"

namespace platform {
namespace {

using ::testing::HasSubstr;

// A mesh with every array, two sub-meshes and values that are not round numbers.
std::shared_ptr<Mesh> FullMesh(const std::string& name, IndexFormat format = IndexFormat::UInt16) {
    // Four vertices, so each per-vertex array below holds four entries. The byte offsets used by
    // the damage test are worked out from this count, so changing it moves them.
    auto m = std::make_shared<Mesh>(name);
    m->SetVertices({{0, 0, 0}, {0.1f, 0, 1}, {1, -0.3f, 1}, {1e-7f, 3.5e6f, -2}});
    m->SetNormals({{0, 1, 0}, {0, 1, 0}, {0.6f, 0.8f, 0}, {0, 0, -1}});
    m->SetTangents({{1, 0, 0, 1}, {1, 0, 0, -1}, {0, 0, 1, 1}, {0.5f, 0.5f, 0, -1}});
    // Each channel gets different numbers, so a file that swapped or repeated channels would not
    // compare equal. Channel 2, for example, holds (2, 0), (0, 1/3), (1, 1) and (0.25, -1).
    for (int c = 0; c < Mesh::kUVChannels; ++c)
        m->SetUV(c, {{0.f + c, 0}, {0, 1.f / (c + 1)}, {1, 1}, {0.25f, -c * 0.5f}});
    m->SetColors({{1, 0, 0, 1}, {0, 1, 0, 0.5f}, {0, 0, 1, 0.25f}, {0.1f, 0.2f, 0.3f, 0.4f}});
    m->SetIndexFormat(format);
    // The count comes before the lists because a new mesh has one sub-mesh, and the second list
    // goes into sub-mesh 1.
    m->SetSubMeshCount(2);
    // The lists differ in length, three indices and six, so sub-meshes read back in the wrong
    // order would show.
    m->SetTriangles({0, 1, 2}, 0);
    m->SetTriangles({0, 2, 3, 3, 2, 1}, 1);
    return m;
}

// Compares element by element with exact equality and no tolerance, because a file round trip must
// return the very same floats.
void ExpectSameMesh(const Mesh& a, const Mesh& b) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.Vertices(), b.Vertices());
    EXPECT_EQ(a.Normals(), b.Normals());
    EXPECT_EQ(a.Tangents(), b.Tangents());
    for (int c = 0; c < Mesh::kUVChannels; ++c) EXPECT_EQ(a.UV(c), b.UV(c)) << "channel " << c;
    EXPECT_EQ(a.Colors(), b.Colors());
    EXPECT_EQ(a.GetIndexFormat(), b.GetIndexFormat());
    // ASSERT leaves this helper at once when the counts differ, so the loop below cannot ask b for
    // a sub-mesh it lacks. The calling test carries on.
    ASSERT_EQ(a.SubMeshCount(), b.SubMeshCount());
    for (int s = 0; s < a.SubMeshCount(); ++s) EXPECT_EQ(a.Triangles(s), b.Triangles(s)) << "sub-mesh " << s;
    EXPECT_EQ(a.GetBounds(), b.GetBounds());
}

std::vector<uint8_t> Encode(const std::vector<std::shared_ptr<Mesh>>& meshes) { return EncodeMeshFile(meshes); }

// Turns the outcome of decoding into a string: the problem text on refusal, or an empty string
// when the bytes are accepted. On the way it checks that the error carries the path passed in and
// that what() is that path, a colon, a space and the problem. Another exception type is not caught
// here and fails the test.
std::string DecodeError(const std::vector<uint8_t>& bytes) {
    try {
        DecodeMeshFile(bytes.data(), bytes.size(), "level.meshes");
    } catch (const MeshFileError& e) {
        EXPECT_EQ(e.Path(), "level.meshes");
        EXPECT_EQ(std::string(e.what()), "level.meshes: " + e.Problem());
        return e.Problem();
    }
    return "";
}

// Overwrites four bytes in place, lowest byte first, so the value 2 becomes 02 00 00 00. The
// vector does not grow: at + 3 must already lie inside it.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(MeshFile, RoundTripKeepsEveryArraySubMeshesIndexWidthAndBounds) {
    auto narrow = FullMesh("Road 1");
    auto wide = FullMesh("Road 2", IndexFormat::UInt32);
    // Bounds are stored, not recomputed: a box set by hand comes back as it was.
    wide->SetBounds(Bounds({1, 2, 3}, {10, 20, 30}));
    auto bare = std::make_shared<Mesh>("");  // an empty mesh: no vertices, one empty sub-mesh
    storage_test::TempDir dir;
    const std::string path = (dir / "level.meshes").string();
    // One file holds all three meshes, and the reads below rely on them coming back in the order
    // they were given.
    WriteMeshFile(path, {narrow, wide, bare});
    const auto read = ReadMeshFile(path);
    // ASSERT rather than EXPECT, because the next lines index the three results.
    ASSERT_EQ(read.size(), 3u);
    ExpectSameMesh(*read[0], *narrow);
    ExpectSameMesh(*read[1], *wide);
    ExpectSameMesh(*read[2], *bare);
    EXPECT_EQ(read[2]->SubMeshCount(), 1);
    // Written twice, the same bytes: nothing depends on the order of a hash or the clock.
    EXPECT_EQ(Encode({narrow, wide, bare}), Encode({narrow, wide, bare}));
}

TEST(MeshFile, WriterRefusesWhatTheFormCannotHold) {
    auto a = FullMesh("Same");
    auto b = FullMesh("Same");
    // A reference picks a mesh out of a file by name, so two meshes called "Same" could not be
    // told apart.
    EXPECT_THROW(Encode({a, b}), MeshFileError);
    auto nan = FullMesh("NaN");
    // Only the x of the last vertex is not a number, so the check has to reach the end of the
    // array to find it.
    nan->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {std::nanf(""), 0, 0}});
    EXPECT_THROW(Encode({nan}), MeshFileError);
    // This is a list with one null mesh in it, not an empty list.
    EXPECT_THROW(Encode({nullptr}), MeshFileError);

    // A failed write leaves the previous file as it was.
    storage_test::TempDir dir;
    const std::string path = (dir / "level.meshes").string();
    // The first write is valid and leaves a file with one mesh, which the refused write below must
    // not touch.
    WriteMeshFile(path, {a});
    try {
        WriteMeshFile(path, {a, b});
        ADD_FAILURE() << "a duplicate name was written";
    } catch (const MeshFileError& e) {
        // Unlike Encode, which is given no path, a failed WriteMeshFile can name the file it was
        // writing.
        EXPECT_EQ(e.Path(), path);
        EXPECT_THAT(e.Problem(), HasSubstr("a second mesh of this name"));
    }
    // Still readable and still one mesh: the refused write neither emptied the file nor left part
    // of the new data in it.
    ASSERT_EQ(ReadMeshFile(path).size(), 1u);
}

// Byte offsets in the file of one FullMesh named "M" (see the layout in mesh_file.h).
constexpr size_t kVersionAt = 8;
// The offsets add up field by field: the version takes bytes 8 to 11, the mesh count 12 to 15, the
// name length 16 to 19, and the single letter "M" byte 20, which puts the vertex count at 21. A
// longer name would shift everything after it.
constexpr size_t kCountAt = 12;
constexpr size_t kNameLengthAt = 16;
constexpr size_t kVertexCountAt = 21;
constexpr size_t kArraysAt = 25;
constexpr size_t kPositionsAt = 29;
// positions 4×12, normals 4×12, tangents 4×16, eight uv channels 4×8 each, colours 4×16
constexpr size_t kIndexFormatAt = kPositionsAt + 48 + 48 + 64 + 8 * 32 + 64;
// The index format is one byte at 29 + 48 + 48 + 64 + 256 + 64 = 509, so the sub-mesh count starts
// at 510 and the first list's length at 514. The first index follows at 518.
constexpr size_t kSubMeshCountAt = kIndexFormatAt + 1;
constexpr size_t kFirstListAt = kSubMeshCountAt + 4;

// One way to spoil a good file, with the text the refusal must contain.
struct Damage {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything; they work on
    // the bytes they are handed.
    void (*apply)(std::vector<uint8_t>&);
    // Matched as a substring, which lets a case leave out the parts of the message that vary, such
    // as byte counts.
    const char* problem;
};

TEST(MeshFile, DamagedAndHostileFilesAreRefusedWithTheReason) {
    const std::vector<uint8_t> good = Encode({FullMesh("M")});
    // These three checks stop the test if the layout has moved. Otherwise the patches would hit
    // the wrong fields and the cases would fail for misleading reasons.
    ASSERT_EQ(good[kIndexFormatAt], 0) << "the offsets above no longer match the layout";
    ASSERT_EQ(good[kSubMeshCountAt], 2);
    ASSERT_EQ(good[kFirstListAt], 3);
    // The undamaged file decodes, so each refusal below is due to its own damage.
    ASSERT_EQ(DecodeError(good), "");

    // Counts are tried both above their fixed limit and below it but beyond the data. A vertex
    // count of 0xffffffff breaks the limit of 16777216, while 1 << 20 is within it and is refused
    // because the file is too short. A mesh count of 60000 is likewise refused up front, but a
    // count of 2 gets past that check and fails only where the second mesh should begin. The last
    // case changes the low byte of the first index from 0 to 4, one past the last of four
    // vertices.
    const Damage cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "bad magic"},
        {"bad magic", [](auto& b) { b[0] = 'X'; }, "bad magic"},
        {"bad version", [](auto& b) { PutU32(b, kVersionAt, 2); }, "version 2 is not supported"},
        {"cut in the header", [](auto& b) { b.resize(10); }, "the file ends inside the version"},
        {"cut in the positions", [](auto& b) { b.resize(kPositionsAt + 20); }, "more than the"},
        {"cut in the bounds", [](auto& b) { b.pop_back(); }, "the file ends inside the bounds"},
        {"bytes after the last mesh", [](auto& b) { b.push_back(0); }, "1 bytes follow the last mesh"},
        {"more meshes than the data", [](auto& b) { PutU32(b, kCountAt, 2); },
         "the file ends inside a mesh name's length"},
        {"huge mesh count", [](auto& b) { PutU32(b, kCountAt, 0xffffffffu); }, "a file holds at most 65536"},
        {"mesh count past the data", [](auto& b) { PutU32(b, kCountAt, 60000); }, "more than the"},
        {"huge name", [](auto& b) { PutU32(b, kNameLengthAt, 0xfffffff0u); }, "at most 1024 are allowed"},
        {"huge vertex count", [](auto& b) { PutU32(b, kVertexCountAt, 0xffffffffu); }, "at most 16777216"},
        {"vertex count past the data", [](auto& b) { PutU32(b, kVertexCountAt, 1u << 20); }, "more than the"},
        {"unknown arrays", [](auto& b) { PutU32(b, kArraysAt, 1u << 20); }, "unknown vertex arrays"},
        {"not finite", [](auto& b) { PutU32(b, kPositionsAt, 0x7fc00000u); }, "is not a finite number"},
        {"bad index format", [](auto& b) { b[kIndexFormatAt] = 7; }, "unknown index format 7"},
        {"no sub-mesh", [](auto& b) { PutU32(b, kSubMeshCountAt, 0); }, "0 sub-meshes"},
        {"huge sub-mesh count", [](auto& b) { PutU32(b, kSubMeshCountAt, 0xffffffffu); }, "1 to 4096 are allowed"},
        {"sub-meshes past the data", [](auto& b) { PutU32(b, kSubMeshCountAt, 4000); }, "more than the"},
        {"list past the data", [](auto& b) { PutU32(b, kFirstListAt, 0x7ffffff0u); }, "more than the"},
        {"partial triangle", [](auto& b) { PutU32(b, kFirstListAt, 2); }, "2 indices, not whole triangles"},
        {"index out of range", [](auto& b) { b[kFirstListAt + 4] = 4; },
         "sub-mesh 0 has index 4 outside its 4 vertices"},
    };
    for (const Damage& c : cases) {
        // A fresh copy for each case, so damage does not pile up from one to the next.
        std::vector<uint8_t> bytes = good;
        c.apply(bytes);
        // EXPECT lets the remaining cases run after a mismatch, and the label tells which one
        // failed.
        EXPECT_THAT(DecodeError(bytes), HasSubstr(c.problem)) << c.what;
    }
}

TEST(MeshFile, ReadNamesTheFileItCannotRead) {
    storage_test::TempDir dir;
    const std::string missing = (dir / "none.meshes").string();
    try {
        ReadMeshFile(missing);
        ADD_FAILURE();
    } catch (const MeshFileError& e) {
        EXPECT_EQ(std::string(e.what()), missing + ": cannot open the file");
    }
    // Kept apart from the missing file because on Linux a directory can be opened for reading, and
    // the failure comes only when bytes are read.
    EXPECT_THROW(ReadMeshFile(dir.Path().string()), MeshFileError) << "a directory";
}

TEST(MeshFile, ReferencesSplitAtTheFirstHash) {
    // The name holds a hash of its own. Splitting at the last one would give the file
    // "scenes/level_1.meshes#Road " and the name "3".
    const MeshReference named = SplitMeshReference("scenes/level_1.meshes#Road #3");
    EXPECT_EQ(named.file, "scenes/level_1.meshes");
    EXPECT_EQ(named.name, "Road #3");
    EXPECT_TRUE(named.hasName);
    const MeshReference bare = SplitMeshReference("meshes/rock.mesh");
    EXPECT_EQ(bare.file, "meshes/rock.mesh");
    // The flag, not an empty name, is what tells a reference without a name from one with it.
    EXPECT_FALSE(bare.hasName);
}

// ---------------------------------------------------------------- references in scene files

class AssetReferences : public ::testing::Test {
protected:
    AssetReferences() {
        // Set before a scene is loaded, since the references in scene files are relative to this
        // directory.
        w.world.SetAssetDirectory(dir.Path().string());
        std::filesystem::create_directories(dir / "meshes");
        std::filesystem::create_directories(dir / "materials");
        // Two meshes in one file and one in the other: a reference without a name is ambiguous for
        // the first and enough for the second.
        WriteMeshFile((dir / "meshes/road.mesh").string(), {FullMesh("Road"), FullMesh("Kerb")});
        WriteMeshFile((dir / "meshes/rock.mesh").string(), {FullMesh("Rock")});
        Write("materials/road.json", R"({"name": "Asphalt", "color": [0.2, 0.2, 0.2, 1], "lit": false})");
    }
    void Write(const std::string& relative, const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete when the method returns. The folder must exist already, as opening
        // a file does not create it.
        std::ofstream(dir / relative, std::ios::binary | std::ios::trunc) << text;
    }
    // A scene whose objects each hold a mesh filter with `mesh` and a renderer with `materials`.
    std::string SceneText(const std::vector<std::pair<std::string, std::string>>& objects) {
        // Each pair is pasted in as raw JSON, so callers supply the quotes, brackets or null
        // themselves. Objects are named O0, O1 and so on by position. The filter is component 0
        // and the renderer component 1, an order the expected error paths further down depend on.
        std::string text = R"({"objects": [)";
        for (size_t i = 0; i < objects.size(); ++i) {
            if (i > 0) text += ",";
            text += R"({"name": "O)" + std::to_string(i) + R"(", "components": [{"type": "MeshFilter", "mesh": )" +
                    objects[i].first + R"(}, {"type": "MeshRenderer", "materials": )" + objects[i].second + "}]}";
        }
        return text + "]}";
    }
    // Loading again under the same name replaces the file on disk, so a test that needs the
    // earlier text later must pass another name.
    Scene& Load(const std::string& text, const std::string& name = "level.json") {
        Write(name, text);
        return w.world.LoadSceneFile((dir / name).string());
    }
    // Returns the message of the refusal, or an empty string if the scene loaded after all, which
    // then fails the caller's substring checks.
    std::string LoadError(const std::string& text) {
        Write("broken.json", text);
        try {
            w.world.LoadSceneFile((dir / "broken.json").string());
        } catch (const SceneFileError& e) {
            return e.what();
        }
        return "";
    }
    // For objects made by SceneText, which gives every one of them both components; the lookup is
    // dereferenced directly.
    MeshFilter& Filter(Scene& s, const std::string& path) {
        return *w.world.FindByPath(s, path)->GetComponent<MeshFilter>();
    }
    MeshRenderer& Renderer(Scene& s, const std::string& path) {
        return *w.world.FindByPath(s, path)->GetComponent<MeshRenderer>();
    }

    // Declared before the world, so it is built first and destroyed last: the directory object
    // outlives the world that reads from it.
    storage_test::TempDir dir;
    trike_test::TestWorld w;
};

// Follows one reference through two objects of a scene, a second scene and a second world. Sharing
// is checked by comparing pointers, since equal contents would also pass for two separate copies.
TEST_F(AssetReferences, OnePathGivesOneSharedObjectPerWorld) {
    Scene& s = Load(SceneText({{R"("meshes/road.mesh#Road")", R"(["materials/road.json"])"},
                               {R"("meshes/road.mesh#Road")", R"(["materials/road.json", "materials/road.json"])"},
                               {R"("meshes/road.mesh#Kerb")", R"([{"name": "Inline"}])"},
                               {R"("meshes/rock.mesh")", "[]"}}));
    const auto road = Filter(s, "O0").mesh;
    ASSERT_NE(road, nullptr);
    ExpectSameMesh(*road, *FullMesh("Road"));
    EXPECT_EQ(Filter(s, "O1").mesh, road) << "the same reference, the same object";
    EXPECT_EQ(Filter(s, "O2").mesh->name, "Kerb");
    EXPECT_EQ(Filter(s, "O3").mesh->name, "Rock") << "a file's only mesh needs no name";

    const auto asphalt = Renderer(s, "O0").SharedMaterial();
    ASSERT_NE(asphalt, nullptr);
    EXPECT_EQ(asphalt->name, "Asphalt");
    EXPECT_FALSE(asphalt->lit);
    // The same path twice in one renderer keeps both slots, each pointing at the one shared
    // material.
    EXPECT_EQ(Renderer(s, "O1").materials, (std::vector<std::shared_ptr<Material>>{asphalt, asphalt}));
    EXPECT_NE(Renderer(s, "O2").SharedMaterial(), asphalt);

    // A second scene of the same world shares them too, even after the files changed on disk.
    WriteMeshFile((dir / "meshes/road.mesh").string(), {FullMesh("Other")});
    // Saved as "again.json" so that "level.json" keeps the four-object scene the other world loads
    // later.
    Scene& again = Load(SceneText({{R"("meshes/road.mesh#Road")", R"(["materials/road.json"])"}}), "again.json");
    EXPECT_EQ(Filter(again, "O0").mesh, road);
    EXPECT_EQ(Renderer(again, "O0").SharedMaterial(), asphalt);

    // Another world reads the files of its own.
    WriteMeshFile((dir / "meshes/road.mesh").string(), {FullMesh("Road"), FullMesh("Kerb")});
    trike_test::TestWorld other;
    other.world.SetAssetDirectory(dir.Path().string());
    Scene& third = other.world.LoadSceneFile((dir / "level.json").string());
    const auto otherAsphalt = other.world.FindByPath(third, "O0")->GetComponent<MeshRenderer>()->SharedMaterial();
    // Same file and same name, yet a different object: sharing ends at the world.
    EXPECT_NE(otherAsphalt, asphalt);
    EXPECT_EQ(otherAsphalt->name, "Asphalt");
}

TEST_F(AssetReferences, WritingNamesFileAssetsAndKeepsOthersInline) {
    Scene& s = Load(SceneText({{R"("meshes/road.mesh#Road")", R"(["materials/road.json", {"name": "Paint"}])"}}));
    auto made = std::make_shared<Mesh>("Made");
    made->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    made->SetTriangles({0, 1, 2}, 0);
    // Held in a variable because comps refers into it and would dangle if the document were a
    // temporary.
    const Json doc = SceneToJson(s);
    const Json& comps = doc["objects"][0]["components"];
    EXPECT_EQ(comps[0]["mesh"], "meshes/road.mesh#Road");
    EXPECT_EQ(comps[1]["materials"][0], "materials/road.json");
    EXPECT_EQ(comps[1]["materials"][1]["name"], "Paint");

    // A mesh made at run time is written inline; one recorded by WriteMeshAssets by reference.
    Filter(s, "O0").mesh = made;
    EXPECT_TRUE(SceneToJson(s)["objects"][0]["components"][0]["mesh"].is_object());
    // WriteMeshAssets does not create folders; the next test shows it refusing a path whose folder
    // is missing.
    std::filesystem::create_directories(dir / "scenes");
    // Does two things: writes the file and records in the world that this object is now
    // "scenes/level.meshes#Made". The recording is what changes the scene output on the next line.
    WriteMeshAssets(w.world, "scenes/level.meshes", {made});
    EXPECT_EQ(SceneToJson(s)["objects"][0]["components"][0]["mesh"], "scenes/level.meshes#Made");
    ASSERT_EQ(ReadMeshFile((dir / "scenes/level.meshes").string()).size(), 1u);

    // Written and read back in the same world, the very same objects.
    WriteSceneFile(s, (dir / "written.json").string());
    Scene& back = w.world.LoadSceneFile((dir / "written.json").string());
    // Pointer equality shows that loading found the recorded object instead of decoding a second
    // copy from the file.
    EXPECT_EQ(Filter(back, "O0").mesh, made);
    EXPECT_EQ(Renderer(back, "O0").SharedMaterial(), Renderer(s, "O0").SharedMaterial());
}

// Each refused path or name would give a reference that could not be resolved later, or a file
// that cannot be written.
TEST_F(AssetReferences, WriteMeshAssetsRefusesBadPathsAndNames) {
    auto made = FullMesh("Made");
    auto unnamed = FullMesh("");
    EXPECT_THROW(WriteMeshAssets(w.world, "../level.meshes", {made}), MeshFileError);
    EXPECT_THROW(WriteMeshAssets(w.world, "/tmp/level.meshes", {made}), MeshFileError);
    // A hash in the path would break the reference: "level#1.meshes#Made" splits at the first hash
    // into the file "level" and the name "1.meshes#Made".
    EXPECT_THROW(WriteMeshAssets(w.world, "level#1.meshes", {made}), MeshFileError);
    // With an empty name there is nothing to put after the hash to find the mesh by.
    EXPECT_THROW(WriteMeshAssets(w.world, "level.meshes", {unnamed}), MeshFileError);
    EXPECT_THROW(WriteMeshAssets(w.world, "no_such_dir/level.meshes", {made}), MeshFileError);
    // The same mesh went through four of the refused calls, the last of which has an acceptable
    // path and fails only on the missing folder. An asset is therefore not recorded unless its
    // file was written.
    EXPECT_EQ(w.world.Assets().TextOf(made.get()), "") << "nothing recorded after a refusal";
}

// The first two fields are raw JSON for SceneText. The third is the exact place in the scene the
// error must name, the last a part of its reason.
struct BadReference {
    const char* mesh;
    const char* materials;
    const char* path;
    const char* problem;
};

TEST_F(AssetReferences, BadReferencesAreRefusedNamingTheSceneFileAndTheField) {
    // Three files that exist but are not valid assets: a material with a misspelt field, JSON that
    // is not an object, and bytes without the mesh file's magic.
    Write("materials/broken.json", R"({"name": "Broken", "colour": [1, 0, 0, 1]})");
    Write("materials/list.json", "[1, 2]");
    Write("meshes/junk.mesh", "not a mesh at all");
    // Each case spoils one component only. The material cases use a null mesh, which loads without
    // complaint, so the error has to come from component 1. "#Road" falls under the path rule
    // because splitting it leaves an empty file name.
    const BadReference cases[] = {
        {R"("../outside.mesh")", "[]", "/objects/0/components/0/mesh",
         "mesh '../outside.mesh': the mesh file path '../outside.mesh' must be relative and stay below"},
        {R"("meshes/../../outside.mesh#X")", "[]", "/objects/0/components/0/mesh", "must be relative and stay below"},
        {R"("/etc/passwd")", "[]", "/objects/0/components/0/mesh", "must be relative and stay below"},
        {R"("#Road")", "[]", "/objects/0/components/0/mesh", "must be relative and stay below"},
        {R"("meshes/none.mesh#Road")", "[]", "/objects/0/components/0/mesh", "the mesh file could not be read: "},
        {R"("meshes/junk.mesh")", "[]", "/objects/0/components/0/mesh", "junk.mesh: not a mesh file (bad magic)"},
        {R"("meshes/road.mesh#Gravel")", "[]", "/objects/0/components/0/mesh",
         "'meshes/road.mesh' holds no mesh named \"Gravel\""},
        {R"("meshes/road.mesh")", "[]", "/objects/0/components/0/mesh", "holds 2 meshes: name one"},
        {"7", "[]", "/objects/0/components/0/mesh", "a mesh is a reference to a mesh file"},
        {"null", R"(["../materials/road.json"])", "/objects/0/components/1/materials/0",
         "material '../materials/road.json': the material path must be relative and stay below"},
        {"null", R"(["materials/none.json"])", "/objects/0/components/1/materials/0", "cannot open the file"},
        {"null", R"(["materials/broken.json"])", "/objects/0/components/1/materials/0",
         "materials/broken.json: /colour: unknown field 'colour'"},
        {"null", R"(["materials/list.json"])", "/objects/0/components/1/materials/0",
         "list.json: a material file holds one JSON object"},
        {"null", "[3]", "/objects/0/components/1/materials/0", "a material is a path to a material file"},
    };
    for (const BadReference& c : cases) {
        const std::string error = LoadError(SceneText({{c.mesh, c.materials}}));
        // Checks the whole chain of scene file, field and separators, so the reason is tied to the
        // right place and not merely present somewhere in the text.
        EXPECT_THAT(error, HasSubstr((dir / "broken.json").string() + ": " + c.path + ": ")) << c.mesh << c.materials;
        EXPECT_THAT(error, HasSubstr(c.problem)) << c.mesh << c.materials;
    }
}

TEST(AssetReferencesElsewhere, AreRefusedWhereNoWorldReadsThem) {
    // A field read outside a scene file (a model file, for instance) has no asset place.
    FieldReadContext ctx;
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    EXPECT_THROW(ReadField(Json("meshes/road.mesh#Road"), mesh, ctx), FieldError);
    EXPECT_THROW(ReadField(Json("materials/road.json"), material, ctx), FieldError);
    FieldWriteContext out;
    // Writing still works without a world: a material with no recorded reference is written inline
    // as an object.
    material = std::make_shared<Material>();
    EXPECT_TRUE(WriteField(material, out).is_object());
}

TEST(AssetPaths, StayBelowTheirDirectory) {
    // Dots matter only when ".." is a whole path component, so "a..b/c" and "..a/b" are ordinary
    // names, and a leading "./" is accepted.
    for (const char* good : {"a.mesh", "meshes/a.mesh", "a..b/c", "..a/b", "a/b..", "./a"})
        EXPECT_TRUE(AssetPathStaysBelow(good)) << good;
    // The rule refuses every ".." component without working out where the path ends up: "a/../b"
    // would stay inside the directory and is refused all the same.
    for (const char* bad : {"", "/a", "..", "../a", "a/..", "a/../b", "a/../../b"})
        EXPECT_FALSE(AssetPathStaysBelow(bad)) << bad;
    // The length is given explicitly because a string built from the literal alone would stop at
    // the zero byte and test just "a". Functions that take C strings would cut the path short in
    // the same way.
    EXPECT_FALSE(AssetPathStaysBelow(std::string("a\0b", 3)));
}

}  // namespace
}  // namespace platform
