// Stand-ins for the services the mesh node uses: a geometry format whose "files" are scripted contents, its
// loader in the file loader hooks, and a mesh source handle that remembers which vertex array it refers to.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FileData.h"
#include "foundation/FileDataKinds.h"
#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "nodetypes/services/FileLoaders.h"
#include "nodetypes/services/MeshResources.h"
#include "nodetypes/services/MeshSource.h"

namespace testdoubles {

using namespace Veltra;

// What a scripted geometry file holds.
struct FakeMeshContent {
    std::vector<std::string> materials;
    std::vector<std::string> objects;
    std::vector<Vec3<float>> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
};

inline RefPtr<ConstRefArray<char const*>> textArray(const std::vector<std::string>& texts) {
    std::vector<const char*> pointers;
    for (const std::string& text : texts) pointers.push_back(text.c_str());
    return makeRef<ConstRefArray<char const*>>(pointers.data(), pointers.size());
}

// The settings of a mesh resource: the import settings and the mesh data.
inline const AttributeInfoTable& fakeMeshSettingsTable() {
    static const AttributeInfoTable table = AttributeInfoTable::merged(
        AttributeInfoTable::merged(meshImportAttributeInfos(), objImportAttributeInfos()), meshDataAttributeInfos());
    return table;
}

// Builds each material as a diffuse material inside the pin and records the pin's name.
class FakeMaterialList : public MaterialList {
public:
    FakeMaterialList(uint32_t count, std::vector<std::string>* built) : count_(count), built_(built) {}
    void buildMaterials(uint32_t /*index*/, NodePin& pin, bool /*flag*/) override {
        built_->push_back(pin.name());
        pin.createNode(NT_MAT_DIFFUSE, 0, "", false, false, {0, 0});
    }
    uint32_t materialCount() const override { return count_; }

private:
    uint32_t count_;
    std::vector<std::string>* built_;
};

class FakeMeshFile : public FileMesh, public MaterialListSource {
public:
    FakeMeshFile(const PackagedFileName& name, const std::string& kind, const FakeMeshContent* content,
                 std::vector<std::string>* builtMaterials)
        : FileMesh(&fakeMeshSettingsTable(), name, kind),
          content_(content != nullptr ? *content : FakeMeshContent()),
          hasContent_(content != nullptr),
          list_(static_cast<uint32_t>(content_.materials.size()), builtMaterials) {}

    void load(FileDataProgressCallback, void*) override {
        AttributeSet& s = *settings();
        s.attribute(A_MATERIAL_NAMES).setStringArray(textArray(content_.materials));
        s.attribute(A_OBJECT_NAMES).setStringArray(textArray(content_.objects));
        s.attribute(A_VERTICES).setFloat3Array(
            makeRef<ConstRefArray<Vec3<float>>>(content_.vertices.data(), content_.vertices.size()));
        s.attribute(A_VERTICES_PER_POLY).setIntArray(makeRef<ConstRefArray<int>>(std::initializer_list<int>{3}));
        loaded_ = true;
    }
    bool save(std::ostream&, FileDataProgressCallback, void*) override { return false; }
    bool isValid() const override { return loaded_; }
    MaterialList* materialList() const override {
        return hasContent_ && !content_.materials.empty() ? const_cast<FakeMaterialList*>(&list_) : nullptr;
    }

private:
    FakeMeshContent content_;
    bool hasContent_;
    bool loaded_ = false;
    FakeMaterialList list_;
};

// Installs itself as the geometry loader (and the maker of embedded mesh files) for its lifetime. Files are
// found by their full file text; a load of an unknown file fails. Reuse returns a registered mesh resource.
class FakeMeshLoader {
public:
    std::map<std::string, FakeMeshContent> files;
    int loads = 0;
    std::vector<std::string> builtMaterials;
    std::vector<const Node*> loadNodes;

    FakeMeshLoader() {
        current() = this;
        FileLoaderHooks hooks;
        hooks.loadGeometryFile = &load;
        hooks.createEmbeddedMeshFile = &createEmbedded;
        previous_ = setFileLoaderHooks(hooks);
    }
    ~FakeMeshLoader() {
        setFileLoaderHooks(previous_);
        current() = nullptr;
    }
    FakeMeshLoader(const FakeMeshLoader&) = delete;
    FakeMeshLoader& operator=(const FakeMeshLoader&) = delete;

private:
    static FakeMeshLoader*& current() {
        static FakeMeshLoader* loader = nullptr;
        return loader;
    }
    static FileDataRef<FileMesh> load(const PackagedFileName& name, const std::string& kind, Node* node,
                                      bool reuse) {
        FakeMeshLoader& self = *current();
        if (reuse) {
            const FileDataRef<> found = FileData::find(name, kind);
            if (auto* mesh = dynamic_cast<FileMesh*>(found.get())) return FileDataRef<FileMesh>(mesh);
        }
        const auto file = self.files.find(name.file.getFullString());
        if (file == self.files.end()) return nullptr;
        ++self.loads;
        self.loadNodes.push_back(node);
        FileDataRef<FileMesh> resource(new FakeMeshFile(name, kind, &file->second, &self.builtMaterials));
        if (node != nullptr) resource->settings()->assignFrom(node->attributes());
        resource->load(nullptr, nullptr);
        FileData::registerLoaded(resource.get());
        return resource;
    }
    static FileDataRef<FileMesh> createEmbedded() {
        return FileDataRef<FileMesh>(new FakeMeshFile(PackagedFileName(), "", nullptr, &current()->builtMaterials));
    }

    FileLoaderHooks previous_;
};

// Remembers the vertex array of the geometry it was last pointed at.
class FakeMeshSource : public MeshSourceHandle {
public:
    const void* vertices = nullptr;

    void update(const AttributeSet& attributes, float, float) override {
        vertices = attributes.attribute(A_VERTICES).getFloat3Array().get();
    }
    void assign(const MeshSourceHandle& key) override {
        vertices = static_cast<const FakeMeshSource&>(key).vertices;
    }
    void release() override { vertices = nullptr; }
    bool isEmpty() const override { return vertices == nullptr; }
};

// Installs the fake mesh source factory for its lifetime.
class ScopedFakeMeshSources {
public:
    ScopedFakeMeshSources() : previous_(setMeshSourceFactory(&create)) {}
    ~ScopedFakeMeshSources() { setMeshSourceFactory(previous_); }
    ScopedFakeMeshSources(const ScopedFakeMeshSources&) = delete;
    ScopedFakeMeshSources& operator=(const ScopedFakeMeshSources&) = delete;

private:
    static std::unique_ptr<MeshSourceHandle> create() { return std::make_unique<FakeMeshSource>(); }
    MeshSourceFactory previous_;
};

}  // namespace testdoubles
