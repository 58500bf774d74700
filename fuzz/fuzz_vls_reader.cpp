// Fuzz target: the XML scene document reader, reading the input into a fresh root graph with no base path,
// so that file name resolution asks no one and opens nothing. Link with the node type library to let the
// input create every registered item type.
#include <cstddef>
#include <cstdint>

#include "files/VlsReader.h"
#include "nodes/NodeGraph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Veltra::RootNodeGraph root(Veltra::standardGraphInfo(), "Fuzz", Veltra::kCurrentSceneVersion);
    uint32_t version = 0;
    Veltra::VlsReader reader(reinterpret_cast<const char*>(data), size, FileName(), root, version, nullptr, nullptr,
                             nullptr);
    return 0;
}
