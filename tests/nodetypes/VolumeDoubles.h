// Stand-ins for the services the volume and scatter nodes use: volume and scatter formats whose "files" are
// scripted contents with their loaders in the file loader hooks, a voxel grid converter that records what
// it was asked to build, and a volume source handle that remembers which leaf array it refers to.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FileData.h"
#include "foundation/FileDataKinds.h"
#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "nodetypes/services/FileLoaders.h"
#include "nodetypes/services/VolumeGridConversion.h"
#include "nodetypes/services/VolumeSource.h"

namespace testdoubles {

using namespace Veltra;

inline const AttributeInfoTable& fakeVolumeSettingsTable() {
    static const AttributeInfoTable table =
        AttributeInfoTable::merged(volumeImportAttributeInfos(), volumeDataAttributeInfos());
    return table;
}

// A volume "file" whose voxels are the given leaf values.
class FakeVolumeFile : public FileVolume {
public:
    FakeVolumeFile(const PackagedFileName& name, std::vector<float> leaves)
        : FileVolume(&fakeVolumeSettingsTable(), name, ""), leaves_(std::move(leaves)) {}
    void load(FileDataProgressCallback, void*) override {
        settings()->attribute(A_VOLUME_LEAVES)
            .setFloatArray(makeRef<ConstRefArray<float>>(leaves_.data(), leaves_.size()));
        loaded_ = true;
    }
    bool save(std::ostream&, FileDataProgressCallback, void*) override { return false; }
    bool isValid() const override { return loaded_; }

private:
    std::vector<float> leaves_;
    bool loaded_ = false;
};

// The transforms a scripted scatter file holds.
class FakeScatterFile : public ScatterFile {
public:
    FakeScatterFile(const PackagedFileName& name, std::vector<Matrix<float>> transforms)
        : ScatterFile(&scatterSettingsTable(), name), transforms_(std::move(transforms)) {}
    static const AttributeInfoTable& scatterSettingsTable() {
        static const AttributeInfo infos[] = {
            AttributeInfo(A_TRANSFORMS, AT_MATRIX, true, "", 0, kEndVersionNever),
        };
        static const AttributeInfoTable table(infos, 1);
        return table;
    }
    void load(FileDataProgressCallback, void*) override {
        settings()->attribute(A_TRANSFORMS)
            .setMatrixArray(makeRef<ConstRefArray<Matrix<float>>>(transforms_.data(), transforms_.size()));
    }
    bool isValid() const override { return true; }

private:
    std::vector<Matrix<float>> transforms_;
};

// Installs itself as the volume and scatter loader (and the maker of embedded volume files) for its
// lifetime. Files are found by their full file text; a load of an unknown file fails; reuse returns a
// registered resource.
class FakeVolumeLoader {
public:
    std::map<std::string, std::vector<float>> volumes;
    std::map<std::string, std::vector<Matrix<float>>> scatters;
    int loads = 0;
    int embeddedFiles = 0;

    FakeVolumeLoader() {
        current() = this;
        FileLoaderHooks hooks;
        hooks.loadVolumeFile = &loadVolume;
        hooks.loadScatterFile = &loadScatter;
        hooks.createEmbeddedVolumeFile = &createEmbedded;
        previous_ = setFileLoaderHooks(hooks);
    }
    ~FakeVolumeLoader() {
        setFileLoaderHooks(previous_);
        current() = nullptr;
    }
    FakeVolumeLoader(const FakeVolumeLoader&) = delete;
    FakeVolumeLoader& operator=(const FakeVolumeLoader&) = delete;

private:
    static FakeVolumeLoader*& current() {
        static FakeVolumeLoader* loader = nullptr;
        return loader;
    }
    static FileDataRef<FileVolume> loadVolume(const PackagedFileName& name, const std::string& kind, Node*,
                                              bool reuse) {
        FakeVolumeLoader& self = *current();
        if (reuse) {
            const FileDataRef<> found = FileData::find(name, kind);
            if (auto* volume = dynamic_cast<FileVolume*>(found.get())) return FileDataRef<FileVolume>(volume);
        }
        const auto file = self.volumes.find(name.file.getFullString());
        if (file == self.volumes.end()) return nullptr;
        ++self.loads;
        FileDataRef<FileVolume> resource(new FakeVolumeFile(name, file->second));
        resource->load(nullptr, nullptr);
        FileData::registerLoaded(resource.get());
        return resource;
    }
    static FileDataRef<ScatterFile> loadScatter(const PackagedFileName& name, const AttributeSet&, bool reload) {
        FakeVolumeLoader& self = *current();
        if (!reload) {
            const FileDataRef<> found = FileData::find(name, "");
            if (auto* scatter = dynamic_cast<ScatterFile*>(found.get())) return FileDataRef<ScatterFile>(scatter);
        }
        const auto file = self.scatters.find(name.file.getFullString());
        if (file == self.scatters.end()) return nullptr;
        ++self.loads;
        FileDataRef<ScatterFile> resource(new FakeScatterFile(name, file->second));
        resource->load(nullptr, nullptr);
        FileData::registerLoaded(resource.get());
        return resource;
    }
    static FileDataRef<FileVolume> createEmbedded() {
        ++current()->embeddedFiles;
        return FileDataRef<FileVolume>(new FakeVolumeFile(PackagedFileName(), {}));
    }

    FileLoaderHooks previous_;
};

// Records every grid build it is asked for and, in place of the sparse grid, writes the dense values into
// the node's leaf array.
class RecordingVolumeGridConverter {
public:
    struct Build {
        int voxelFloats;
        uint32_t layout;
        size_t valueCount;
    };
    std::vector<Build> builds;

    RecordingVolumeGridConverter() {
        current() = this;
        VolumeGridHooks hooks;
        hooks.encodeChannelLayout = &encode;
        hooks.fromRegularGrid = &build;
        previous_ = setVolumeGridHooks(hooks);
    }
    ~RecordingVolumeGridConverter() {
        setVolumeGridHooks(previous_);
        current() = nullptr;
    }
    RecordingVolumeGridConverter(const RecordingVolumeGridConverter&) = delete;
    RecordingVolumeGridConverter& operator=(const RecordingVolumeGridConverter&) = delete;

    // The fake layout word: the six offsets plus 1 in 4 bits each, absent as 0.
    static uint32_t encode(int32_t s, int32_t a, int32_t e, int32_t vx, int32_t vy, int32_t vz) {
        uint32_t word = 0;
        int shift = 0;
        for (int32_t offset : {s, a, e, vx, vy, vz}) {
            word |= static_cast<uint32_t>(offset < 0 ? 0 : offset + 1) << shift;
            shift += 4;
        }
        return word;
    }

private:
    static RecordingVolumeGridConverter*& current() {
        static RecordingVolumeGridConverter* converter = nullptr;
        return converter;
    }
    static void build(int voxelFloats, NodeItem& node, const ConstRefArray<float>& values, uint32_t layout) {
        current()->builds.push_back({voxelFloats, layout, values.size()});
        node.attributes().attribute(A_VOLUME_LEAVES)
            .setFloatArray(makeRef<ConstRefArray<float>>(values.data(), values.size()));
    }

    VolumeGridHooks previous_;
};

// Remembers the leaf array of the voxels it was last pointed at.
class FakeVolumeSource : public VolumeSourceHandle {
public:
    const void* leaves = nullptr;

    void update(const AttributeSet& attributes) override {
        leaves = attributes.attribute(A_VOLUME_LEAVES).getFloatArray().get();
    }
    void assign(const VolumeSourceHandle& key) override {
        leaves = static_cast<const FakeVolumeSource&>(key).leaves;
    }
    void release() override { leaves = nullptr; }
    bool isEmpty() const override { return leaves == nullptr; }
};

class ScopedFakeVolumeSources {
public:
    ScopedFakeVolumeSources() : previous_(setVolumeSourceFactory(&create)) {}
    ~ScopedFakeVolumeSources() { setVolumeSourceFactory(previous_); }
    ScopedFakeVolumeSources(const ScopedFakeVolumeSources&) = delete;
    ScopedFakeVolumeSources& operator=(const ScopedFakeVolumeSources&) = delete;

private:
    static std::unique_ptr<VolumeSourceHandle> create() { return std::make_unique<FakeVolumeSource>(); }
    VolumeSourceFactory previous_;
};

}  // namespace testdoubles
