// Fuzz target: the older XML scene documents, read as a project (scene and project settings graph) so that
// the preview render target move runs too. The input is wrapped in an old scene root unless it starts with
// its own element, so that mutations reach the node, pin and connection readers. Link with the node type
// library to let the input create every registered item type.
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/VlsReader.h"
#include "nodes/NodeGraph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (text.empty() || text[0] != '<') text = "<VLS_1_0_23_Scene>" + text + "</VLS_1_0_23_Scene>";
    Veltra::RootNodeGraph scene(Veltra::standardGraphInfo(), "Fuzz", Veltra::kCurrentSceneVersion);
    Veltra::RootNodeGraph settings(Veltra::standardGraphInfo(), "Settings", Veltra::kCurrentSceneVersion);
    uint32_t version = 0;
    Veltra::VlsReader reader(text.data(), text.size(), FileName(), scene, &settings, version, nullptr, nullptr,
                             nullptr, nullptr);
    return 0;
}
