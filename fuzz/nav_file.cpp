// Fuzzes the navigation mesh file reader: any bytes as a .nav file. It must never crash or
// allocate past what the bytes can hold; it either refuses the bytes with a
// NavMeshFileError naming the file, or returns a mesh that writes back to exactly the bytes
// it was given and answers queries on itself (nearest polygons at its grid's corner and
// in its first tile, and a path across that tile) without touching memory outside it.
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
    // Queries where the mesh lies, wherever its bytes put it: at its grid's corner, and
    // across its first tile from near one corner to near the opposite one.
    (void)mesh->FindNearest(mesh->Origin());
    const platform::Bounds tile =
        mesh->TileCount() > 0 ? mesh->TileBounds(0) : platform::Bounds(mesh->Origin(), platform::Vector3::Zero());
    const platform::Vector3 in = platform::Vector3::Min(tile.extents, platform::Vector3(1, 0, 1));
    const platform::Vector3 from(tile.Min().x + in.x, tile.center.y, tile.Min().z + in.z);
    const platform::Vector3 to(tile.Max().x - in.x, tile.center.y, tile.Max().z - in.z);
    platform::NavMeshPath path1;
    (void)mesh->FindNearest(from);
    const bool found = mesh->CalculatePath(from, to, path1);
    if (found != (path1.status == platform::NavPathStatus::Complete) || (found && path1.corners.empty()))
        fuzz_support::Bug("a path query reports success without a complete path");
    if (!found && !path1.corners.empty()) fuzz_support::Bug("a failed path query left corners");
    return 0;
}
