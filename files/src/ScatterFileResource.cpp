// Loading of scatter file resources, and their loader in the file loader hooks.
#include "files/ScatterFileResource.h"

#include "ResourceFileBytes.h"
#include "foundation/NumberList.h"
#include "foundation/RegularFile.h"
#include "nodes/Attribute.h"
#include "nodes/AttributeInfo.h"
#include "nodes/ModelTypes.h"
#include "nodetypes/nodes/MeshAttributes.h"
#include "nodetypes/services/FileLoaders.h"

using namespace Veltra;

namespace {

// Loads scatter files as lists of matrices and registers the loader in the shared hooks during
// static initialization. A request is answered with file data already present unless a reload is
// wanted; otherwise a new resource takes the caller's settings and loads. The load reads the
// bytes, parses the matrices, scales their translations and stores them in an attribute, which the
// validity test then inspects.
constexpr int kMetres = 4;

FileDataRef<ScatterFile> loadScatter(const PackagedFileName& name, const AttributeSet& settings, bool reload) {
    if (!reload) {
        const FileDataRef<> found = FileData::find(name, std::string());
        // The cast gives null both when nothing was found and when the entry is another kind of
        // file data; either way a new resource is loaded. On a match the caller's settings are not
        // applied.
        if (auto* scatter = dynamic_cast<ScatterFile*>(found.get())) return FileDataRef<ScatterFile>(scatter);
    }
    FileDataRef<ScatterFile> scatter(new ScatterFileResource(name));
    // The settings must be in place before the load, which reads the scale unit from them.
    if (scatter->settings() != nullptr) scatter->settings()->assignFrom(settings);
    if (!FileData::loadWithProgress(scatter.get())) return nullptr;
    return scatter;
}

bool installScatterHooks() {
    // Starting from the current hooks and changing one member keeps the loaders that others have
    // installed.
    FileLoaderHooks hooks = fileLoaderHooks();
    hooks.loadScatterFile = &loadScatter;
    setFileLoaderHooks(hooks);
    return true;
}

const bool scatterHooksInstalled = installScatterHooks();

}  // namespace

ScatterFileResource::ScatterFileResource(const PackagedFileName& name) : ScatterFile(&settingsTable(), name) {}

const AttributeInfoTable& ScatterFileResource::settingsTable() {
    // The base class receives a pointer to this table, so it is static and outlives the resources.
    // It is built on first use, independent of the initialization order between source files.
    static const AttributeInfo infos[] = {
        AttributeInfo(A_GEOIMP_SCALE_UNIT, "The length unit of the translations in the file", kMetres, 0,
                      kEndVersionNever),
        AttributeInfo(A_TRANSFORMS, AT_MATRIX, true, "The transforms read from the file, in metres", 0,
                      kEndVersionNever),
        AttributeInfo(A_INHERIT, "The transforms are relative to the object space of the destination node", true,
                      0, kEndVersionNever),
    };
    static const AttributeInfoTable table(infos, 3);
    return table;
}

void ScatterFileResource::load(FileDataProgressCallback callback, void* context) {
    if (callback != nullptr) callback(context, -1);
    AttributeSet* attributes = settings();
    if (attributes == nullptr) return;
    juce::MemoryBlock bytes;
    if (!readResourceFileBytes(name(), FileLimits::kText, bytes)) return;
    MatrixList matrices;
    parseMatrixList(bytes, matrices);
    const float scale = geometryImportScaleFactor(attributes->attribute(A_GEOIMP_SCALE_UNIT).getInt());
    for (Matrix<float>& matrix : matrices) {
        // Only the fourth element of a row, the translation, is scaled; rotation and scale have no
        // length unit. With a factor of 0.01, a translation of 250 becomes 2.5.
        for (auto& row : matrix.m) row[3] *= scale;
    }
    Attribute& transforms = attributes->attribute(A_TRANSFORMS);
    // An empty list is stored too, and isValid() then reports the resource as not valid.
    transforms.setMatrixArray(makeRef<ConstRefArray<Matrix<float>>>(matrices.data(), matrices.size()));
    attributes->markDirty(transforms.changed());
}

bool ScatterFileResource::isValid() const {
    if (settings() == nullptr) return false;
    const auto transforms = settings()->attribute(A_TRANSFORMS).getMatrixArray();
    return transforms && !transforms->empty();
}
