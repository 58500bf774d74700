// The image record filled from an ImageBuffer and the creation of a new image from a record.
#include "lua/host/LuaImageProperties.h"

#include "imaging/ImageBuffer.h"

namespace Veltra {

namespace {

// Describes an image as a property record for scripts and builds a new image from such a record.
// Only size and type are writable, and they are also the only fields that imageFromProperties
// reads; the others are derived from the image when the record is filled. Sizes pass through
// isScriptImageSizeAllowed before any image is created.
void addReadOnlyImageProperty(LuaProperties& record, const char* name, const char* description, const LuaValue& value) {
    record.addProperty(name, LuaProperties::Property(false, description, value));
}

}  // namespace

// A null image gives a complete record of zeros, false flags and empty text. Passing that record
// to imageFromProperties yields null, because its size is 0 by 0.
LuaImageProperties::LuaImageProperties(const RefPtr<ImageBuffer>& image) {
    const bool present = image != nullptr;
    const ImageTypeInfo* info = present ? &image->typeInfo() : nullptr;
    const int32_t width = present ? static_cast<int32_t>(image->size.x) : 0;
    const int32_t height = present ? static_cast<int32_t>(image->size.y) : 0;
    addProperty("size", Property(true, "Horizontal and vertical size of the image in pixels.",
                                 LuaValueArray(Vec2<int>{width, height})));
    addProperty("type", Property(true, "Type of the image, veltra.image.type.",
                                 LuaValue(present ? static_cast<int32_t>(image->type) : 0)));
    addReadOnlyImageProperty(*this, "byteSize", "Size of the image in bytes.",
                LuaValue(present ? static_cast<int32_t>(image->pixels.size() * 4) : 0));
    const int32_t channels = info != nullptr ? info->channelCount : 0;
    const int32_t bytesPerPixel = info != nullptr ? info->bytesPerPixel : 0;
    addReadOnlyImageProperty(*this, "channelCount", "Number of channels.", LuaValue(channels));
    addReadOnlyImageProperty(*this, "bytesPerPixel", "Bytes per pixel.", LuaValue(bytesPerPixel));
    // The check avoids a division by zero for a null image. With 16 bytes per pixel and 4 channels
    // the result is 4.
    addReadOnlyImageProperty(*this, "bytesPerChannel", "Bytes per channel (Bytes per pixel / #channels).",
                LuaValue(channels != 0 ? bytesPerPixel / channels : 0));
    addReadOnlyImageProperty(*this, "sourceInfo", "Image source information string.",
                LuaValue(present ? image->sourceInfo.toStdString() : std::string()));
    addReadOnlyImageProperty(*this, "hasTransparancy", "True if the image has transparency.",
                LuaValue(info != nullptr && info->hasAlpha != 0));
    addReadOnlyImageProperty(*this, "hasColour", "True if the image has colour.", LuaValue(info != nullptr && info->isColor != 0));
    addReadOnlyImageProperty(*this, "isHdr", "True if the image is HDR.", LuaValue(info != nullptr && info->isHdr != 0));
}

// The product is computed in 64 bits because 32 bits would wrap: 65536 by 65536 would come out as
// 0 and pass the byte limit.
bool isScriptImageSizeAllowed(uint32_t width, uint32_t height, unsigned bytesPerPixel) {
    return width >= 1 && height >= 1 && width <= kMaxScriptImageSide && height <= kMaxScriptImageSide &&
           uint64_t(width) * height * bytesPerPixel <= kMaxScriptImageBytes;
}

// Returns null for a size or type it does not accept. A size array with too few elements reads the
// missing ones as 0 and is refused as well.
RefPtr<ImageBuffer> imageFromProperties(const LuaProperties& properties) {
    const LuaValueArray& size = properties.property("size").arrayValue();
    const int32_t width = size.size() > 0 ? size.at(0).toInt() : 0;
    const int32_t height = size.size() > 1 ? size.at(1).toInt() : 0;
    const int32_t type = properties.property("type").value().toInt();
    // Has to come before the casts: a width of -1 would turn into 4294967295 as unsigned, and the
    // type must be in range before imageTypeInfo looks it up.
    if (width < 1 || height < 1 || type < LDR_RGBA || type > HDR_MONO) return nullptr;
    const auto imageType = static_cast<ImageType>(type);
    if (!isScriptImageSizeAllowed(uint32_t(width), uint32_t(height), imageTypeInfo(imageType).bytesPerPixel))
        return nullptr;
    return ImageBuffer::create(uint32_2{uint32_t(width), uint32_t(height)}, imageType, true);
}

}  // namespace Veltra
