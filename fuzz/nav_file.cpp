// Fuzzes the navigation mesh file reader: any bytes as a .nav file. It must never crash or
// allocate past what the bytes can hold; it either refuses the bytes with a
// NavMeshFileError naming the file, or returns a mesh that writes back to exactly the bytes
// it was given and answers queries on itself (nearest polygons and a path between two of
// its tiles) without touching memory outside it.
//
//   fuzz_nav_file -max_len=8192 WORK_DIR fuzz/corpus/nav_file
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/nav/nav_mesh_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "fuzz.nav";
    std::shared_ptr<platform::NavMesh> mesh;
    try {
        mesh = platform::DecodeNavMeshFile(data, size, path);
    } catch (const platform::NavMeshFileError& e) {
        if (e.Path() != path || std::string(e.what()).rfind(path + ": ", 0) != 0)
            fuzz_support::Bug(std::string("a refusal does not name the file: ") + e.what());
        return 0;
    }
    if (platform::EncodeNavMeshFile(*mesh) != std::vector<std::uint8_t>(data, data + size))
        fuzz_support::Bug("the mesh read writes back to other bytes");
    // Queries over the mesh's own extent: from near its grid corner to the far side of
    // its first tiles.
    const float side = mesh->Settings().tileSize;
    platform::NavMeshPath path1;
    const platform::Vector3 from(1, 0, 1);
    const platform::Vector3 to(side * 1.5f, 0, side * 0.5f);
    (void)mesh->FindNearest(from);
    const bool found = mesh->CalculatePath(from, to, path1);
    if (found != (path1.status == platform::NavPathStatus::Complete) || (found && path1.corners.empty()))
        fuzz_support::Bug("a path query reports success without a complete path");
    if (!found && !path1.corners.empty()) fuzz_support::Bug("a failed path query left corners");
    return 0;
}
