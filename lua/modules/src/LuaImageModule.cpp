// veltra.image: creating, loading, decoding and saving images, their property record, and single-pixel and
// raw access. Lua pixel coordinates are 1-based from the top left; rows are stored bottom row first.
#include "lua/modules/LuaImageModule.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "imaging/ImageBuffer.h"
#include "imaging/ImageSaving.h"
#include "lua/host/LuaArguments.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaImageProperties.h"
#include "lua/modules/LuaMarshalling.h"
#include "nodes/ArrayText.h"

namespace Veltra {

// Reading a property of an image handle tries the handle's metatable first, so module functions
// act as methods, and then a record built around the image. The saving and pixel functions fetch
// their image with checkImage and hold a RefPtr to it while they work. Creating and loading end in
// pushImage, and collect gives up the handle's reference when Lua collects the userdata. setPixel
// and getPixel share pixelElement, which turns checked Lua coordinates into an offset in the pixel
// data. Failures are raised as Lua errors, which do not return to the caller.
int indexPropertyRecord(lua_State* state, const LuaProperties& record) {
    if (!lua_getmetatable(state, 1)) return luaL_error(state, "invalid object");
    lua_pushvalue(state, 2);
    // The raw lookup runs no metamethod, so a name the metatable lacks gives nil here and falls
    // through to the record.
    lua_rawget(state, -2);
    // The metatable still lies below the value, but Lua takes only the top result.
    if (!lua_isnil(state, -1)) return 1;
    // Drops the nil and the metatable, so the stack is again as the call left it.
    lua_pop(state, 2);
    pushRecordProperty(state, record, luaL_checklstring(state, 2, nullptr));
    return 1;
}

namespace imagemodule {
namespace {

// The text of the Lua call that raised for a function scripted graphs may not call.
void refuseInScriptedGraph(lua_State* state, const char* function) {
    // A state without an environment is let through, as is each scripting mode other than
    // LUA_SCRIPT_GRAPH. luaL_error leaves the calling function too, so callers need no result to
    // test.
    const LuaEnvironment* environment = luaEnvironment(state);
    if (environment != nullptr && environment->scriptingMode() == LUA_SCRIPT_GRAPH)
        luaL_error(state, "The function %s cannot be called by scripted graphs.", function);
}

// The argument is required: a missing or non-numeric value raises a Lua error.
ImageChannelMode channelsArgument(lua_State* state, int argument) {
    return static_cast<ImageChannelMode>(static_cast<uint32_t>(luaL_checkinteger(state, argument)));
}

// A null image counts as outside the limits, and the null test must come first because the size is
// read through the pointer.
bool withinScriptLimits(const RefPtr<ImageBuffer>& image) {
    return image != nullptr &&
           isScriptImageSizeAllowed(image->size.x, image->size.y, image->typeInfo().bytesPerPixel);
}

// The optional metadata table at argument 3. Number keys are turned into text on a copy, so the traversal
// always sees the original key.
ImageMetadata readStringMapArgument(lua_State* state, int argument) {
    ImageMetadata metadata;
    // Absence is judged by the stack height: a call without the argument gives empty metadata,
    // while an explicit nil is present and fails the table check below.
    if (lua_gettop(state) < argument) return metadata;
    if (!lua_istable(state, argument)) luaL_error(state, "expecting a table with key/value pairs");
    // A nil key starts the traversal; lua_next then replaces the key on top with the next key and
    // its value.
    lua_pushnil(state);
    while (lua_next(state, argument) != 0) {
        const int keyType = lua_type(state, -2);
        const int valueType = lua_type(state, -1);
        if ((keyType != LUA_TSTRING && keyType != LUA_TNUMBER) ||
            (valueType != LUA_TSTRING && valueType != LUA_TNUMBER))
            luaL_error(state, "expecting a table with key/value pairs");
        lua_pushvalue(state, -2);
        size_t keyLength = 0;
        size_t valueLength = 0;
        // The stack now holds key, value and key copy. lua_tolstring converts a number in its
        // stack slot, which would confuse lua_next if done to the key itself, but does no harm to
        // the copy or the value.
        const char* key = lua_tolstring(state, -1, &keyLength);
        const char* value = lua_tolstring(state, -2, &valueLength);
        // The explicit lengths keep zero bytes inside the text. The number 1 and the string "1"
        // become the same entry, and the one traversed later wins.
        metadata[std::string(key, keyLength)] = std::string(value, valueLength);
        // Removes the copy and the value but leaves the original key, which the next lua_next call
        // needs.
        lua_pop(state, 2);
    }
    return metadata;
}

// The file an image is written to: the path with ".exr" for HDR types and ".png" for the others.
FileName saveFileName(lua_State* state, const ImageBuffer& image, int argument) {
    FileName file(std::string(luaL_checklstring(state, argument, nullptr)));
    file.setSuffix(image.typeInfo().isHdr != 0 ? ".exr" : ".png");
    return file;
}

// The element index of pixel (x, y) after checking the coordinates; in bytes for LDR types, floats for HDR.
uint64_t pixelElement(lua_State* state, const ImageBuffer& image) {
    const lua_Integer x = luaL_checkinteger(state, 2);
    const lua_Integer y = luaL_checkinteger(state, 3);
    // This check must come before the unsigned arithmetic, where a y above the height would wrap
    // around to a huge offset.
    if (x < 1 || y < 1 || x > lua_Integer(image.size.x) || y > lua_Integer(image.size.y))
        luaL_error(state, "invalid pixel coordinates (%d, %d)", static_cast<int>(x), static_cast<int>(y));
    // For an image 4 wide and 3 high, (1, 1) gives (3 - 1) * 4 + 0 = 8, the start of the last
    // stored row, and (4, 3) gives 0 * 4 + 3 = 3. With four channels these become elements 32 and
    // 12.
    const uint64_t pixel = (uint64_t(image.size.y) - uint64_t(y)) * image.size.x + uint64_t(x - 1);
    return pixel * image.typeInfo().channelCount;
}

// ---- creating and loading

int create(lua_State* state) {
    // The record starts without an image and is filled from the table at argument 1;
    // imageFromProperties then builds the image from it.
    LuaImageProperties properties(nullptr);
    readProperties(state, 1, properties);
    const RefPtr<ImageBuffer> image = imageFromProperties(properties);
    if (image == nullptr) return luaL_error(state, "failed to create image");
    pushImage(state, image);
    return 1;
}

int load(lua_State* state) {
    const char* path = luaL_checklstring(state, 1, nullptr);
    // The path is checked before a FileName is made from it, and the message shows an escaped form
    // because the raw bytes failed the check.
    if (!isFileNameText(path))
        return luaL_error(state, "bad argument #1: the path \"%s\" is not valid UTF-8", escapedFileNameText(path).c_str());
    const ImageChannelMode channels = channelsArgument(state, 2);
    const RefPtr<ImageBuffer> image = ImageBuffer::loadFromFile(FileName(std::string(path)), channels);
    if (image == nullptr) return luaL_error(state, "failed to load image \"%s\"", path);
    pushImage(state, image);
    return 1;
}

int fromBase64(lua_State* state) {
    size_t length = 0;
    const char* text = luaL_checklstring(state, 1, &length);
    std::vector<unsigned char> bytes;
    if (!base64Decode(text, length, bytes, false, true)) return luaL_error(state, "failed decode base64 image data");
    const ImageChannelMode channels = channelsArgument(state, 2);
    // Text that decodes to no bytes skips the loader and yields null, which the next check reports
    // like a failed load.
    const RefPtr<ImageBuffer> image = bytes.empty() ? nullptr
                                                    : ImageBuffer::loadFromMemory(bytes.data(), bytes.size(), channels);
    // One message covers three cases: nothing decoded, a loader failure, and an image outside the
    // script limits.
    if (!withinScriptLimits(image)) return luaL_error(state, "failed to load image from string");
    pushImage(state, image);
    return 1;
}

// ---- saving

int save(lua_State* state) {
    const RefPtr<ImageBuffer> image = checkImage(state, 1);
    // Only checks the path, so that a bad argument 2 is reported before a bad metadata table;
    // saveFileName reads the text again.
    luaL_checklstring(state, 2, nullptr);
    const ImageMetadata metadata = readStringMapArgument(state, 3);
    const FileName file = saveFileName(state, *image, 2);
    if (!image->save(file, metadata)) {
        const std::string name = file.getFullString();
        return luaL_error(state, "failed to save image to \"%s\"", name.c_str());
    }
    return 0;
}

int saveAsync(lua_State* state) {
    const RefPtr<ImageBuffer> image = checkImage(state, 1);
    luaL_checklstring(state, 2, nullptr);
    const ImageMetadata metadata = readStringMapArgument(state, 3);
    const FileName file = saveFileName(state, *image, 2);
    // The job is built here and handed to the queue. The script gets no outcome from this
    // function, whereas save raises an error when writing fails.
    queueImageSave(image->makeSaveJob(file, metadata));
    return 0;
}

// ---- the userdata's metamethods and properties

int collect(lua_State* state) {
    // The RefPtr inside the userdata itself is needed here, not a copy of it, because it is reset
    // below.
    auto* image = static_cast<RefPtr<ImageBuffer>*>(luaL_checkudata(state, 1, kImageMetatable));
    // After a first run the pointer is null, so a repeated call releases nothing. The environment
    // is told while this handle still holds its reference.
    if (*image != nullptr) {
        if (LuaEnvironment* environment = luaEnvironment(state)) environment->releaseImage(*image);
    }
    *image = nullptr;
    return 0;
}

int getProperties(lua_State* state) {
    pushProperties(state, LuaImageProperties(checkImage(state, 1)));
    return 1;
}

int index(lua_State* state) { return indexPropertyRecord(state, LuaImageProperties(checkImage(state, 1))); }

// ---- pixels

int setPixel(lua_State* state) {
    const RefPtr<ImageBuffer> image = checkImage(state, 1);
    const uint64_t element = pixelElement(state, *image);
    // Both pointers view the same storage. The element index counts floats for HDR types and bytes
    // for LDR types, so it may only be used with the pointer that fits the image type.
    auto* floats = reinterpret_cast<float*>(image->bytes());
    uint8_t* bytes = image->bytes();
    switch (image->type) {
        case LDR_MONO: bytes[element] = checkByte(state, 4); break;
        case HDR_MONO: floats[element] = checkFloat(state, 4); break;
        case HDR_RGBA: {
            const Vec4<float> value = checkFloat4(state, 4);
            const float channels[4] = {value.x, value.y, value.z, value.w};
            std::memcpy(floats + element, channels, sizeof(channels));
            break;
        }
        case HDR_MONO_ALPHA: {
            const Vec2<float> value = checkFloat2(state, 4);
            floats[element] = value.x;
            floats[element + 1] = value.y;
            break;
        }
        // Four bytes are read from Lua, but only channelCount of them are written. With three
        // channels, w is dropped and the first byte of the next pixel stays as it was.
        default: {
            const Vec4<uint8_t> value = checkByte4(state, 4);
            const uint8_t channels[4] = {value.x, value.y, value.z, value.w};
            std::memcpy(bytes + element, channels, image->typeInfo().channelCount);
            break;
        }
    }
    return 0;
}

int getPixel(lua_State* state) {
    const RefPtr<ImageBuffer> image = checkImage(state, 1);
    const uint64_t element = pixelElement(state, *image);
    const auto* floats = reinterpret_cast<const float*>(image->bytes());
    const uint8_t* bytes = image->bytes();
    const unsigned channels = image->typeInfo().channelCount;
    switch (image->type) {
        // The two single-channel types return a plain number, the others a table.
        case LDR_MONO: lua_pushinteger(state, bytes[element]); break;
        case HDR_MONO: lua_pushnumber(state, floats[element]); break;
        case HDR_RGBA:
        case HDR_MONO_ALPHA:
            lua_createtable(state, 4, 0);
            // The table gets four entries whatever the channel count; with two channels, entries 3
            // and 4 are 0. Testing the channel first keeps the read inside the pixel.
            for (unsigned channel = 0; channel < 4; ++channel) {
                lua_pushnumber(state, channel < channels ? floats[element + channel] : 0.0);
                lua_rawseti(state, -2, int(channel) + 1);
            }
            break;
        default:
            lua_createtable(state, 4, 0);
            for (unsigned channel = 0; channel < 4; ++channel) {
                lua_pushinteger(state, channel < channels ? bytes[element + channel] : 0);
                lua_rawseti(state, -2, int(channel) + 1);
            }
            break;
    }
    return 1;
}

int getRawPixels(lua_State* state) {
    // Comes before the argument checks, so a scripted graph gets this refusal whatever it passes.
    refuseInScriptedGraph(state, "veltra.image.getRawPixels");
    const RefPtr<ImageBuffer> image = checkImage(state, 1);
    pushProperties(state, LuaCArray(image->bytes(), static_cast<int32_t>(image->pixels.size() * 4), 1));
    return 1;
}

// __gc and __index are names Lua looks up in a userdata's metatable. The plain names are found
// there by indexPropertyRecord, which is how they work as methods.
constexpr LuaModuleFunction kImageFunctions[] = {
    {"create", &create},
    {"load", &load},
    {"fromBase64", &fromBase64},
    {"save", &save},
    {"saveAsync", &saveAsync},
    {"__gc", &collect},
    {"getProperties", &getProperties},
    {"__index", &index},
    {"setPixel", &setPixel},
    {"getPixel", &getPixel},
    {"getRawPixels", &getRawPixels},
};
// Adding or removing an entry fails to compile until this count is changed as well.
static_assert(std::size(kImageFunctions) == 11);

}  // namespace
}  // namespace imagemodule

// The span refers to a constant array with static storage, so it stays valid for the whole run.
std::span<const LuaModuleFunction> imageModuleFunctions() { return imagemodule::kImageFunctions; }

}  // namespace Veltra
