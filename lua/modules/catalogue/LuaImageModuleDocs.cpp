// The documentation of the module "image": the record PROPS_IMAGE and its 11 native functions.
// Registered once before main, after the catalogue that makes the module.
#include "lua/host/LuaApiCatalogue.h"
#include "lua/host/LuaApiRegistry.h"
#include "lua/host/LuaImageProperties.h"
#include "lua/modules/LuaImageModule.h"

namespace Veltra {
namespace {

// Fills the script API registry with the record, native functions and texts of the module "image".
// The static initialiser at the end has the catalogue registered, then adds PROPS_IMAGE, the
// functions from the module's table and finally these texts, which are tied to the functions by
// name alone. In each call the two numbers count parameters and results, and each of those takes
// three texts: name, type and description. load, with 2 and 1, is therefore followed by nine.
void addImageFunctionDocs(LuaApiRegistry& registry) {
    const char* m = "image";
    registry.addFunctionDoc(m, "create", "Creates a new image with all pixels set to 0.", 1, 1, "properties",
                            "PROPS_IMAGE", "Size and type of the new image.", "image", "image", "The new image.");
    registry.addFunctionDoc(m, "load", "Loads an image from a file.", 2, 1, "path", "string",
                            "Absolute path of the image file.", "channels", "number",
                            "veltra.image.channels: colour or monochrome.", "image", "image", "The loaded image.");
    registry.addFunctionDoc(m, "fromBase64", "Decodes an image file encoded as base64 text.", 2, 1, "text",
                            "string", "The base64 encoded image file.", "channels", "number",
                            "veltra.image.channels: colour or monochrome.", "image", "image", "The decoded image.");
    // The adjacent literals join into one description, so the space that ends the first piece
    // separates two words. The 0 means no result: all nine texts after the counts are parameters,
    // the optional table included.
    registry.addFunctionDoc(m, "save",
                            "Saves the image: HDR images as OpenEXR (.exr), the others as PNG (.png). The path's "
                            "extension is replaced accordingly.",
                            3, 0, "image", "image", "The image to save.", "path", "string",
                            "Absolute path of the file.", "metaData", "table",
                            "Optional table of key/value strings written into the file header.");
    registry.addFunctionDoc(m, "saveAsync", "Saves the image like save, on a background thread.", 3, 0, "image",
                            "image", "The image to save.", "path", "string", "Absolute path of the file.",
                            "metaData", "table", "Optional table of key/value strings written into the file header.");
    registry.addFunctionDoc(m, "getProperties", "Returns the properties of the image.", 1, 1, "image", "image",
                            "The image.", "properties", "PROPS_IMAGE", "The properties.");
    // Four parameters and no result make twelve texts; "number|table" covers mono and
    // multi-channel values in a single parameter.
    registry.addFunctionDoc(m, "setPixel",
                            "Sets a pixel; x counts from 1 (left) and y from 1 (top). Mono images take a number, "
                            "the others a table of channel values.",
                            4, 0, "image", "image", "The image.", "x", "number", "Column, from 1.", "y", "number",
                            "Row, from 1 (top).", "value", "number|table", "The pixel value.");
    registry.addFunctionDoc(m, "getPixel", "Returns a pixel; x counts from 1 (left) and y from 1 (top).", 3, 1,
                            "image", "image", "The image.", "x", "number", "Column, from 1.", "y", "number",
                            "Row, from 1 (top).", "value", "number|table", "The pixel value.");
    // The row order is the reverse of getPixel's: in an image 4 rows high, y = 1 is the top row
    // and so the last in this memory, row 3 counted from 0.
    registry.addFunctionDoc(m, "getRawPixels",
                            "Returns the pixel memory of the image, bottom row first. Valid while the image lives.", 1,
                            1, "image", "image", "The image.", "pixels", "veltra.util.PROPS_C_ARRAY",
                            "The pixel bytes.");
    // The metamethods are documented like ordinary functions, under the names Lua looks up in a
    // metatable.
    registry.addFunctionDoc(m, "__gc", "Releases the image when its userdata is collected.", 1, 0, "image", "image",
                            "The image userdata.");
    registry.addFunctionDoc(m, "__index", "Reads a property (PROPS_IMAGE) or a function of the image.", 2, 1,
                            "image", "image", "The image.", "key", "string", "Name of the property.", "value",
                            "value", "The value, or nil for an unknown key.");
}

void addImageModuleDocs(LuaApiRegistry& registry) {
    // The record is built without an image, as only its description is wanted here; the registry
    // receives the pointer and nothing here deletes it.
    registry.addProperties("image", "PROPS_IMAGE", "Properties of an image.", new LuaImageProperties(nullptr));
    // Only names and function pointers come from this table; the texts follow in the call after
    // the loop.
    for (const LuaModuleFunction& entry : imageModuleFunctions())
        registry.addFunction("image", entry.name, entry.function);
    addImageFunctionDocs(registry);
}

// The comma operator runs the catalogue first, then this module, and leaves 0 as the value. Other
// files' initialisers may run earlier or later, so this one cannot count on them having registered
// the catalogue.
[[maybe_unused]] const int imageModuleRegistered =
    (registerLuaApiCatalogue(), addImageModuleDocs(LuaApiRegistry::instance()), 0);

}  // namespace
}  // namespace Veltra
