// Fuzz target: the OBJ mesh resource as a mesh node loads it, following its "mtllib" lines and the texture
// names of its materials. The input holds up to three files separated by lines "#--8<--": the OBJ text
// (written as "mesh.obj"), an MTL library ("mesh.mtl") and a texture ("texture.png"), all in a folder the
// target makes once. When the mesh loads, every material is built into a material pin, which loads the
// textures it names. No file chooser is installed, so a texture that is not found is left out.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "files/ObjFileMesh.h"
#include "foundation/FileName.h"
#include "nodes/ItemRegistry.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"

namespace {

namespace fs = std::filesystem;

fs::path folder;

void removeFolder() { fs::remove_all(folder); }

bool prepare() {
    std::string pattern = (fs::temp_directory_path() / "veltra_fuzz_obj_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return false;
    folder = pattern;
    std::atexit(removeFolder);
    return true;
}

void writeFile(const char* name, std::string_view bytes) {
    std::ofstream(folder / name, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

// A material input like those of the mesh node.
const Veltra::NodePinInfo kMaterialPin{Veltra::P_UNKNOWN, Veltra::PT_MATERIAL, "Material", "Material", "",
                                       Veltra::NT_UNKNOWN, 0, Veltra::NodePinInfo::kNeverDropped};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = prepare();
    if (!ready) return 0;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const char* const names[] = {"mesh.obj", "mesh.mtl", "texture.png"};
    constexpr std::string_view kSeparator = "\n#--8<--\n";
    for (int part = 0; part < 3; ++part) {
        const size_t end = part < 2 ? input.find(kSeparator) : std::string_view::npos;
        writeFile(names[part], input.substr(0, end));
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + kSeparator.size());
    }

    Veltra::RootNodeGraph root(Veltra::standardGraphInfo(), "Fuzz", Veltra::kCurrentSceneVersion);
    FileDataRef<ObjFileMesh> mesh(new ObjFileMesh(PackagedFileName(FileName((folder / "mesh.obj").string()), FileName()), ""));
    mesh->load(nullptr, nullptr);
    if (!mesh->isValid()) return 0;
    Veltra::Node* holder = root.createNode(Veltra::NT_GEO_MESH, 0, "", false, false, {0, 0});
    if (holder == nullptr) return 0;
    Veltra::NodePin* pin = holder->addDynamicPin(kMaterialPin, "Material", false, false);
    if (pin == nullptr) return 0;
    ObjMaterialList& materials = mesh->objMaterialList();
    for (uint32_t i = 0; i < materials.materialCount() && i < 8; ++i) materials.buildMaterial(i, *pin, false);
    return 0;
}
