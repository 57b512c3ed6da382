// Fuzzes the mesh file reader: any bytes as a mesh file. It must never crash or allocate
// past what the bytes can hold; it either refuses the bytes with a MeshFileError naming the
// file, or returns meshes that write back to exactly the bytes it was given (the form has
// one way to write each mesh, so anything accepted is that way).
//
//   fuzz_mesh_file -max_len=4096 WORK_DIR fuzz/corpus/mesh_file
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/render/mesh_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "fuzz.meshes";
    std::vector<std::shared_ptr<platform::Mesh>> meshes;
    try {
        meshes = platform::DecodeMeshFile(data, size, path);
    } catch (const platform::MeshFileError& e) {
        if (e.Path() != path || std::string(e.what()).rfind(path + ": ", 0) != 0)
            fuzz_support::Bug(std::string("a refusal does not name the file: ") + e.what());
        return 0;
    }
    std::vector<std::uint8_t> again;
    try {
        again = platform::EncodeMeshFile(meshes);
    } catch (const platform::MeshFileError& e) {
        fuzz_support::Bug(std::string("meshes read from a file cannot be written: ") + e.what());
    }
    if (again != std::vector<std::uint8_t>(data, data + size))
        fuzz_support::Bug("the meshes read write back to other bytes (" + std::to_string(again.size()) + " for " +
                          std::to_string(size) + ")");
    return 0;
}
