// Fuzz target: the Alembic geometry reader (polygon meshes, subdivision surfaces, curves and points) on every
// object of an archive read from arbitrary bytes, at its first time, a time between samples and a late time, with
// a fresh reader and with one that keeps its topology from the earlier reads.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "importers/alembic/AlembicGeometryReader.h"
#include "importers/alembic/archive/IArchive.h"
#include "importers/alembic/archive/Source.h"
#include "nodes/ItemRegistry.h"
#include "nodes/NodeInfo.h"

namespace {

namespace abc = Veltra::abc;

const Veltra::AttributeInfoSet* meshAttributes() {
    const Veltra::NodeInfo* info = Veltra::ItemRegistry::instance().nodeInfo(Veltra::NT_GEO_MESH);
    return info != nullptr ? &info->attributeInfos.infoSetForVersion(Veltra::kCurrentSceneVersion) : nullptr;
}

void readObjects(const abc::IObject& parent, const Veltra::AttributeInfoSet& infos, int depth, int& budget) {
    if (depth > 16) return;
    for (size_t index = 0; index < parent.getNumChildren() && budget > 0; ++index, --budget) {
        const abc::IObject object = parent.getChild(index);
        if (!object.valid()) continue;
        const Veltra::AttributeSet attributes(infos);
        auto reader = makeRef<Veltra::AlembicGeometryReader>(attributes);
        for (float time : {0.0f, 0.02f, 0.5f, 0.02f, 100.0f}) reader->readSample(object, time);
        readObjects(object, infos, depth + 1, budget);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Veltra::AttributeInfoSet* infos = meshAttributes();
    if (infos == nullptr) return 0;
    try {
        abc::IArchive archive(std::make_shared<abc::MemorySource>(data, size), "fuzz.abc");
        int budget = 64;
        readObjects(archive.getTop(), *infos, 0, budget);
    } catch (const abc::Exception&) {
        // A damaged archive that fails to open is refused; the reads themselves report through their status.
    }
    return 0;
}
