// Loading, saving and validity of image file resources, their loader, the maker of embedded image resources
// and the filling of image nodes from memory, installed in the file loader hooks.
#include "files/ImageFileResource.h"

#include <ostream>

#include "imaging/ImageBuffer.h"
#include "imaging/ImageFiles.h"
#include "ResourceFileBytes.h"
#include "foundation/Log.h"
#include "foundation/RegularFile.h"
#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"
#include "nodes/Node.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "nodetypes/services/FileLoaders.h"

using namespace Veltra;

namespace {

// Loads image files into image-data attributes, encodes those attributes again on save, and fills
// image nodes from memory. Both ways in, a resource's load and fillImageNodeFromMemory, decode
// into an ImageBuffer and end in writeImageAttributes, which moves the pixels out of it. load
// returns nothing, so success shows in the pixel attribute that isValid checks. The loader
// functions reach the rest of the program through the hook table, filled during static
// initialisation.
constexpr int32_t kColourKind = 0;
constexpr int32_t kMonoKind = 1;

// Moves the decoded image into the image-data attributes; the image is left without pixels.
void writeImageAttributes(AttributeSet& attributes, ImageBuffer& image) {
    // Marks the set dirty according to each attribute's own changed state, right after its setter
    // has run.
    const auto write = [&attributes](AttributeId id, const auto& setter) {
        Attribute& attribute = attributes.attribute(id);
        setter(attribute);
        attributes.markDirty(attribute.changed());
    };
    write(A_SIZE, [&](Attribute& a) { a.setInt2({int(image.size.x), int(image.size.y)}); });
    write(A_TYPE, [&](Attribute& a) { a.setInt(image.type); });
    const std::string info = image.sourceInfo.toStdString();
    write(A_SOURCE_INFO, [&](Attribute& a) { a.setString(info.c_str()); });
    write(A_CAN_WRAP_X, [&](Attribute& a) { a.setBool(image.canWrapX); });
    write(A_CAN_WRAP_Y, [&](Attribute& a) { a.setBool(image.canWrapY); });
    // Comes last, after the size and type that describe the bytes; the pixels are moved, so image
    // must not be used for them afterwards.
    write(A_BUFFER, [&](Attribute& a) { a.setByteArray(image.takePixels()); });
}

FileDataRef<FileImage> loadImage(const PackagedFileName& name, bool mono, const AttributeSet* settings) {
    const int32_t kind = mono ? kMonoKind : kColourKind;
    // Given settings call for a new resource, as one already loaded may have been read with
    // different ones. Without settings a loaded resource is shared; the kind is part of the
    // search, so the mono and colour forms of one file stay separate.
    if (settings == nullptr) {
        const FileDataRef<> found = FileData::find(name, ImageFileResource::kindName(kind));
        if (auto* image = dynamic_cast<FileImage*>(found.get())) return FileDataRef<FileImage>(image);
    }
    FileDataRef<FileImage> image(new ImageFileResource(name, kind));
    // Must precede the load, so that the settings are in place while it runs.
    if (settings != nullptr && image->settings() != nullptr) image->settings()->assignFrom(*settings);
    if (!FileData::loadWithProgress(image.get())) return nullptr;
    return image;
}

// Decodes in colour; the node is marked changed, not evaluated.
bool fillImageNodeFromMemory(Node& node, const void* bytes, uint64_t count) {
    const RefPtr<ImageBuffer> image = ImageBuffer::loadFromMemory(bytes, count, ImageChannelMode::COLOUR);
    if (!image) return false;
    writeImageAttributes(node.attributes(), *image);
    // Marks the node changed even when the new image equals the old one and the single attributes
    // report no change. A failed decode returns earlier and leaves the node untouched.
    node.attributes().markDirty(true);
    return true;
}

// Has no file name, and any kind text other than "mono" gives a colour image.
FileDataRef<FileImage> createEmbeddedImage(const std::string& kind) {
    return FileDataRef<FileImage>(
        new ImageFileResource(PackagedFileName(), kind == "mono" ? kMonoKind : kColourKind));
}

bool installImageHooks() {
    // Starts from the current table and writes it back whole, so hooks installed by others
    // survive.
    FileLoaderHooks hooks = fileLoaderHooks();
    hooks.loadImageFile = &loadImage;
    hooks.createEmbeddedImageFile = &createEmbeddedImage;
    hooks.setImageNodeFromMemory = &fillImageNodeFromMemory;
    setFileLoaderHooks(hooks);
    return true;
}

// Exists for its initialiser, which installs the hooks when the program's statics are set up.
const bool imageHooksInstalled = installImageHooks();

}  // namespace

ImageFileResource::ImageFileResource(const PackagedFileName& name, int32_t kind)
    : FileImage(&imageDataAttributeInfos(), name, kindName(kind)), mKind(kind) {}

// loadImage searches by this same text, so the constructor and the search must both use it or
// loaded images would not be found again. Any kind other than kMonoKind gives "rgba".
std::string ImageFileResource::kindName(int32_t kind) {
    return kind == kMonoKind ? "mono" : "rgba";
}

void ImageFileResource::load(FileDataProgressCallback callback, void* context) {
    if (callback != nullptr) callback(context, -1);
    AttributeSet* attributes = settings();
    if (attributes == nullptr) return;
    // Light profiles are small text files; everything else is an image.
    const PackagedFileName fileName = name();
    const uint64_t limit = fileName.file.getSuffix(true) == ".ies" ? FileLimits::kText : FileLimits::kImage;
    juce::MemoryBlock bytes;
    // A failed read or decode returns before anything is stored, so the attributes and mFileBytes
    // keep their earlier contents.
    if (!readResourceFileBytes(fileName, limit, bytes)) return;
    const RefPtr<ImageBuffer> image = ImageBuffer::loadFromMemory(
        bytes.getData(), bytes.getSize(), mKind == kMonoKind ? ImageChannelMode::MONOCHROME : ImageChannelMode::COLOUR);
    if (!image) return;
    writeImageAttributes(*attributes, *image);
    // Swapped in only after the decode succeeded, so the kept bytes belong to the image in the
    // attributes; the previous ones are freed with the local block.
    mFileBytes.swapWith(bytes);
}

bool ImageFileResource::save(std::ostream& stream, FileDataProgressCallback callback, void* context) {
    if (callback != nullptr) callback(context, -1);
    const std::string fileName = name().toString(false);
    // Works from the current attributes and encodes them anew; the file bytes kept by load are not
    // what gets written.
    const AttributeSet* attributes = settings();
    const RefPtr<ConstRefArray<unsigned char>> pixels =
        attributes != nullptr ? attributes->attribute(A_BUFFER).getByteArray() : nullptr;
    bool encoded = false;
    if (pixels && !pixels->empty()) {
        const Vec2<int> size = attributes->attribute(A_SIZE).getInt2();
        const auto type = static_cast<ImageType>(attributes->attribute(A_TYPE).getInt());
        const ImageTypeInfo& info = imageTypeInfo(type);
        // Computed in 64 bits so large images do not overflow. At 4 bytes per pixel, 100 x 50
        // pixels give rows of 400 bytes and need 20000 in all.
        const uint64_t rowBytes = uint64_t(uint32_t(size.x)) * info.bytesPerPixel;
        // Pixels that do not fill the stated size are not encoded.
        if (size.x > 0 && size.y > 0 && rowBytes * uint64_t(size.y) <= pixels->size()) {
            // The attribute holds tightly packed rows, bottom row first, hence a stride of
            // rowBytes and true for bottomUp. The result replaces the contents of mFileBytes.
            encoded = encodeImageToMemory(pixels->data(), {uint32_t(size.x), uint32_t(size.y)}, int64_t(rowBytes),
                                           type, true, true, mFileBytes);
        }
    }
    if (!encoded) {
        logError("failed to create image file \"%s\"", fileName.c_str());
        return false;
    }
    stream.write(static_cast<const char*>(mFileBytes.getData()), std::streamsize(mFileBytes.getSize()));
    // Checked after the write, so a stream that had already failed is reported here too.
    if (!stream) {
        logError("failed to stream image file \"%s\"", fileName.c_str());
        return false;
    }
    return true;
}

bool ImageFileResource::isValid() const {
    if (settings() == nullptr) return false;
    const RefPtr<ConstRefArray<unsigned char>> pixels = settings()->attribute(A_BUFFER).getByteArray();
    // Looks at the presence of pixels alone; whether they fill the stated size is checked in save.
    return pixels && !pixels->empty();
}
