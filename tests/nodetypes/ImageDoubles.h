// Stand-ins for the image services: an image format whose "files" are scripted pixel types, its loader in the
// file loader hooks (sharing registered resources the way the real loader does) and the maker of embedded
// image resources.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "foundation/FileData.h"
#include "foundation/FileDataKinds.h"
#include "foundation/ImageType.h"
#include "nodes/Attribute.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "nodetypes/services/FileLoaders.h"

namespace testdoubles {

using namespace Veltra;

// A "file" whose load gives a 1 x 1 image of the scripted type; the serial tells loads apart.
class FakeImageFile : public FileImage {
public:
    FakeImageFile(const PackagedFileName& name, const std::string& kind, ImageType type, unsigned char serial)
        : FileImage(&imageDataAttributeInfos(), name, kind), type_(type), serial_(serial) {}

    void load(FileDataProgressCallback, void*) override {
        AttributeSet& s = *settings();
        const unsigned char bytes[4] = {serial_, 0, 0, 255};
        s.attribute(A_BUFFER).setByteArray(makeRef<ConstRefArray<unsigned char>>(bytes, 4));
        s.attribute(A_SIZE).setInt2({1, 1});
        s.attribute(A_TYPE).setInt(type_);
        loaded_ = true;
    }
    bool save(std::ostream&, FileDataProgressCallback, void*) override { return false; }
    bool isValid() const override { return loaded_; }

private:
    ImageType type_;
    unsigned char serial_;
    bool loaded_ = false;
};

// Installs itself as the image loader for its lifetime. Files are found by their full file text; a load of an
// unknown file fails. A load without attributes shares a registered resource of the same name and kind.
class FakeImageLoader {
public:
    std::map<std::string, ImageType> files;
    int loads = 0;
    std::vector<std::string> embeddedKinds;

    FakeImageLoader() {
        current() = this;
        FileLoaderHooks hooks = fileLoaderHooks();
        hooks.loadImageFile = &load;
        hooks.createEmbeddedImageFile = &createEmbedded;
        previous_ = setFileLoaderHooks(hooks);
    }
    ~FakeImageLoader() {
        setFileLoaderHooks(previous_);
        current() = nullptr;
    }
    FakeImageLoader(const FakeImageLoader&) = delete;
    FakeImageLoader& operator=(const FakeImageLoader&) = delete;

private:
    static FakeImageLoader*& current() {
        static FakeImageLoader* loader = nullptr;
        return loader;
    }
    static FileDataRef<FileImage> load(const PackagedFileName& name, bool mono, const AttributeSet* attributes) {
        FakeImageLoader& self = *current();
        const std::string kind = mono ? "mono" : "rgba";
        if (attributes == nullptr) {
            const FileDataRef<> found = FileData::find(name, kind);
            if (auto* image = dynamic_cast<FileImage*>(found.get())) return FileDataRef<FileImage>(image);
        }
        const auto file = self.files.find(name.file.getFullString());
        if (file == self.files.end()) return nullptr;
        ++self.loads;
        FileDataRef<FileImage> resource(
            new FakeImageFile(name, kind, file->second, static_cast<unsigned char>(self.loads)));
        if (attributes != nullptr) resource->settings()->assignFrom(*attributes);
        resource->load(nullptr, nullptr);
        FileData::registerLoaded(resource.get());
        return resource;
    }
    static FileDataRef<FileImage> createEmbedded(const std::string& kind) {
        current()->embeddedKinds.push_back(kind);
        return FileDataRef<FileImage>(new FakeImageFile(PackagedFileName(), kind, LDR_RGBA, 0));
    }

    FileLoaderHooks previous_;
};

}  // namespace testdoubles
