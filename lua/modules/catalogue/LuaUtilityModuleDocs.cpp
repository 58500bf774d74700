// The registration of the small modules' functions with their documentation, as the help functions and the
// API browser show it: benchmark, changemanager, common, util (with its C array record), file, vec, matrix,
// lunit and help. Each function is added, then documented.
#include <span>
#include <string>
#include <vector>

#include "LuaDocTexts.h"
#include "lua/host/LuaApiRegistry.h"
#include "lua/host/LuaProperties.h"
#include "lua/modules/LuaUtilityModules.h"

namespace Veltra {
namespace {

using luadoc::ArgumentText;
using luadoc::FunctionDoc;
using luadoc::arguments;

void addDocumented(LuaApiRegistry& registry, const char* module, std::span<const LuaModuleFunction> functions,
                   const std::vector<FunctionDoc>& docs) {
    for (const LuaModuleFunction& function : functions) {
        registry.addFunction(module, function.name, function.function);
        for (const FunctionDoc& doc : docs)
            if (std::string(doc.name) == function.name)
                registry.setFunctionDoc(module, doc.name, doc.description, arguments(doc.params),
                                       arguments(doc.returns));
    }
}

// ---- benchmark, changemanager, common, util

constexpr ArgumentText kSuccess{"success", "boolean", "True when the upload is supported or succeeded."};

std::vector<FunctionDoc> benchmarkDocs() {
    return {
        {"uploadSupported", "Returns whether benchmark results can be uploaded.", {}, {kSuccess}},
        {"uploadResult", "Uploads a benchmark result.",
         {{"xml", "string", "The benchmark result as XML."}}, {kSuccess}},
    };
}

std::vector<FunctionDoc> changeManagerDocs() {
    return {
        {"update", "Propagates all pending changes in the node system to the observers.", {}, {}},
    };
}

std::vector<FunctionDoc> commonDocs() {
    return {
        {"print",
         "Prints its arguments, separated by a blank, to the script output or the log. Nodes and graphs print "
         "their name and type, GUI components their name and component type.",
         {{"...", "any", "The values to print."}}, {}},
    };
}

std::vector<FunctionDoc> utilDocs() {
    return {
        {"generateUid", "Generates a random (version 4) UUID.", {},
         {{"uid", "string", "The UUID as a string of 16 raw bytes."}}},
        {"getCurrentMillis", "Returns a high resolution millisecond counter (milliseconds since system start).",
         {}, {{"millis", "number", "Milliseconds, with a fractional part."}}},
        {"boxPointer",
         "Turns a pointer value (an FFI pointer converted to intptr_t, then to a number) into a light userdata. "
         "Not available to scripted graphs.",
         {{"pointer", "number", "The address as a number."}}, {{"pointer", "udata", "The light userdata."}}},
    };
}

// ---- file

constexpr ArgumentText kPath{"path", "path", "Absolute path."};
constexpr ArgumentText kPathText{"path", "path", "A path, absolute or relative."};
constexpr ArgumentText kSource{"source", "path", "Absolute path of the source."};
constexpr ArgumentText kDestination{"destination", "path", "Absolute path of the destination."};
constexpr ArgumentText kDone{"success", "boolean", "True when the operation succeeded."};
constexpr ArgumentText kError{"error", "string", "The reason of a failure, empty on success."};

std::vector<FunctionDoc> fileDocs() {
    return {
        {"getSpecialDirectories", "Returns the absolute paths of special directories on the user's system.", {},
         {{"directories", "PROPS_SPECIAL_DIRECTORIES", "The special directories."}}},
        {"isAbsolute", "Returns whether a path is absolute.", {kPathText},
         {{"absolute", "boolean", "True for an absolute path."}}},
        {"exists", "Returns whether a file or directory exists.", {kPath},
         {{"exists", "boolean", "True when it exists."}}},
        {"isDirectory", "Returns whether a path is an existing directory.", {kPath},
         {{"isDirectory", "boolean", "True for a directory."}}},
        {"getFileSize", "Returns the size of a file in bytes.", {kPath}, {{"size", "number", "Size in bytes."}}},
        {"hasWriteAccess", "Returns whether a file can be written or created.", {kPath},
         {{"writable", "boolean", "True when it can be written."}}},
        {"isHidden", "Returns whether a file is hidden.", {kPath}, {{"hidden", "boolean", "True when hidden."}}},
        {"getLinkTarget", "Returns the file a symbolic link points to, or the path itself for other files.",
         {kPath}, {{"target", "string", "Absolute path of the link target."}}},
        {"createFile", "Creates an empty file and its missing parent directories. An existing file is kept.",
         {kPath}, {kDone, kError}},
        {"createDirectory", "Creates a directory and its missing parents. An existing directory is kept.",
         {kPath}, {kDone, kError}},
        {"remove", "Deletes a file, or a directory with everything in it. Not available to scripted graphs.",
         {kPath}, {kDone}},
        {"move", "Moves a file, replacing an existing destination. Not available to scripted graphs.",
         {kSource, kDestination}, {kDone}},
        {"copy", "Copies a file.", {kSource, kDestination}, {kDone}},
        {"copyDirectory", "Copies a directory with its content; the destination names the copy itself.",
         {kSource, kDestination}, {kDone}},
        {"listDirectory", "Lists the files and/or directories in a directory.",
         {kPath,
          {"files", "boolean", "List files."},
          {"dirs", "boolean", "List directories."},
          {"noHidden", "boolean", "Leave out hidden files."},
          {"recursive", "boolean", "Search the subdirectories too."},
          {"pattern", "string", "Wildcard pattern for the names (optional, default \"*\")."}},
         {{"paths", "table", "Array with the absolute paths found."}}},
        {"getFileName", "Returns the last component of a path.", {kPathText},
         {{"name", "string", "The file name."}}},
        {"getFileNameWithoutExtension", "Returns the last component of a path without its extension.",
         {kPathText}, {{"name", "string", "The file name without extension."}}},
        {"getFileExtension", "Returns the extension of a path in lower case, with the dot.", {kPathText},
         {{"extension", "string", "The extension, or an empty string."}}},
        {"getParentDirectory", "Returns a path without its last component.", {kPathText},
         {{"parent", "string", "The parent directory."}}},
        {"join", "Joins paths: an absolute path replaces what is before it, \"..\" removes a component.",
         {{"...", "path", "The paths to join."}}, {{"path", "string", "The joined path."}}},
        {"resolveTemplate",
         "Replaces the %x placeholders of a template by the strings of the resolver table, keyed by the "
         "placeholder letter. %% gives %, and %t the current time unless the resolver gives it.",
         {{"template", "string", "The template."},
          {"resolver", "table", "Table with the strings of the placeholders."}},
         {{"text", "string", "The resolved template."}}},
        {"checksum", "Returns the CRC-32 checksum of the content of a file.", {kPath},
         {{"checksum", "number", "The checksum, 0 to 2^32 - 1."}}},
    };
}

// ---- vec and matrix

constexpr ArgumentText kV{"v", "vec", "1st vector (array of 3 numbers)."};
constexpr ArgumentText kW{"w", "vec", "2nd vector (array of 3 numbers)."};
constexpr ArgumentText kVector{"vector", "vec", "The resulting vector."};
constexpr ArgumentText kM{"m", "matrix", "1st matrix."};
constexpr ArgumentText kN{"n", "matrix", "2nd matrix."};
constexpr ArgumentText kMatrix{"matrix", "matrix", "The resulting matrix."};
constexpr ArgumentText kT{"t", "number", "Interpolation factor."};
constexpr ArgumentText kOrder{"order", "integer", "Rotation order, a value of veltra.matrix.rotationOrder."};
constexpr ArgumentText kAngle{"angle", "number", "Angle in radians."};

std::vector<FunctionDoc> vecDocs() {
    return {
        {"add", "Adds two vectors.", {kV, kW}, {kVector}},
        {"sub", "Subtracts the 2nd vector from the 1st.", {kV, kW}, {kVector}},
        {"scale", "Multiplies a vector with a scalar.", {kV, {"s", "number", "The scalar."}}, {kVector}},
        {"dot", "Returns the dot product of two vectors.", {kV, kW}, {{"dot", "number", "The dot product."}}},
        {"cross", "Returns the cross product of two vectors.", {kV, kW}, {kVector}},
        {"length", "Returns the length of a vector.", {kV}, {{"length", "number", "The length."}}},
        {"normalized", "Returns the vector scaled to length 1.", {kV}, {kVector}},
        {"rotate", "Rotates a vector around an axis of length 1.",
         {kV, {"axis", "vec", "The rotation axis, of length 1."}, {"radians", "number", "The angle in radians."}},
         {kVector}},
        {"lerp", "Interpolates linearly between two vectors: v + t * (w - v).", {kV, kW, kT}, {kVector}},
    };
}

std::vector<FunctionDoc> matrixDocs() {
    const ArgumentText translation{"translation", "vec", "The translation."};
    const ArgumentText scale{"scale", "vec", "The scale factors along x, y and z."};
    const ArgumentText rotation{"rotation", "vec", "Rotation angles around x, y and z in radians."};
    return {
        {"add", "Adds two matrices element by element.", {kM, kN}, {kMatrix}},
        {"sub", "Subtracts the 2nd matrix from the 1st element by element.", {kM, kN}, {kMatrix}},
        {"mul", "Returns the composition of two transformations: n is applied first, then m.", {kM, kN},
         {kMatrix}},
        {"mulP", "Transforms a point.", {kM, {"p", "vec", "The point."}}, {kVector}},
        {"mulV", "Transforms a direction (the translation is ignored).", {kM, {"v", "vec", "The direction."}},
         {kVector}},
        {"mulScalar", "Multiplies every element with a scalar.", {kM, {"s", "number", "The scalar."}}, {kMatrix}},
        {"divScalar", "Divides every element by a scalar.", {kM, {"s", "number", "The scalar."}}, {kMatrix}},
        {"lerp", "Interpolates linearly between two matrices: m + t * (n - m).", {kM, kN, kT}, {kMatrix}},
        {"getIdentity", "Returns the identity matrix.", {}, {kMatrix}},
        {"makeTranslation", "Returns a translation matrix.", {translation}, {kMatrix}},
        {"makeScale", "Returns a scale matrix.", {scale}, {kMatrix}},
        {"makeRotX", "Returns a rotation around the x axis.", {kAngle}, {kMatrix}},
        {"makeRotY", "Returns a rotation around the y axis.", {kAngle}, {kMatrix}},
        {"makeRotZ", "Returns a rotation around the z axis.", {kAngle}, {kMatrix}},
        {"makeRotation", "Returns the rotation around the three axes in the given order.",
         {{"angles", "vec", "Rotation angles around x, y and z in radians."}, kOrder}, {kMatrix}},
        {"make3dTransformation",
         "Returns the transformation that scales, then rotates in the given order, then translates.",
         {rotation, scale, translation, kOrder}, {kMatrix}},
        {"make2dTransformation",
         "Returns a transformation of the xy plane: scaling, rotation around z, translation. The z components "
         "of scale and translation are ignored.",
         {{"rotationZ", "number", "Rotation angle around z in radians."}, scale, translation}, {kMatrix}},
        {"split", "Splits a transformation into rotation angles, scale and translation.", {kM, kOrder},
         {rotation, scale, translation}},
        {"translate", "Applies a translation after the transformation.", {kM, translation}, {kMatrix}},
        {"scale", "Applies a scaling after the transformation.", {kM, scale}, {kMatrix}},
        {"transpose", "Returns the transposed 3x3 part; the translation becomes 0.", {kM}, {kMatrix}},
        {"inverse", "Returns the inverse transformation.", {kM}, {kMatrix}},
        {"isSingular", "Returns whether the matrix is (nearly) singular, relative to the lengths of its columns.",
         {kM}, {{"singular", "boolean", "True for a singular matrix."}}},
    };
}

std::vector<FunctionDoc> lunitDocs() {
    return {
        {"runTests", "Runs the unit tests loaded into lunit with the Veltra runner.", {}, {}},
    };
}

// ---- help (the descriptions are the module's documented texts)

constexpr ArgumentText kModule{"module", "string", "Name of the module."};

std::vector<FunctionDoc> helpDocs() {
    const ArgumentText names{"names", "table", "Array with the names."};
    const ArgumentText doc{"doc", "table", "The documentation."};
    return {
        {"modules",
         "Returns a table with the available modules. The key is the module name and the value is a descriptive "
         "string.",
         {}, {{"modules", "table", "Module names with their descriptions."}}},
        {"functions", "Returns a table with the names of all the functions defined in a module.", {kModule},
         {names}},
        {"constants", "Returns a table with the names of all the constants defined in a module.", {kModule},
         {names}},
        {"properties", "Returns a table with the names of all the properties defined in a module.", {kModule},
         {names}},
        {"variables",
         "Returns a table with the names of all the variables defined in a module. These are usually fields in "
         "the module, or fields in the objects created by the module.",
         {kModule}, {names}},
        {"functionDoc", "Returns a table with documentation about a function.",
         {{"moduleName", "string", "Name of the module."}, {"functionName", "string", "Name of the function."}},
         {doc}},
        {"constantDoc", "Returns a table with a description and the values defined for a constant.",
         {kModule, {"constant", "string", "Name of the constant."}}, {doc}},
        {"propertiesDoc", "Returns a table with a description of certain properties.",
         {kModule, {"properties", "string", "Name of the properties."}}, {doc}},
        {"variableDoc", "Returns a table with a description of certain variables.",
         {kModule, {"variable", "string", "Name of the variable."}}, {doc}},
        {"help", "Displays help about an Veltra Lua API function",
         {{"function", "function", "The API function."}}, {}},
        {"addFunctionDoc", "Adds documentation to a user-defined Lua function.",
         {kModule,
          {"functionName", "string", "Name of the function."},
          {"description", "string", "Description of the function."},
          {"args", "table", "Array of tables with name, type and description of each parameter."},
          {"returns", "table", "Array of tables with name, type and description of each result."}},
         {}},
        {"addFunction",
         "Adds a user-defined Lua function to the API registry. Call this function before adding function "
         "documentation.",
         {kModule, {"function", "string", "Name of the function."}}, {}},
        {"addModule",
         "Adds a user-defined Lua module to the API registry. Call this function before adding functions to the "
         "module.",
         {kModule, {"description", "string", "Description of the module."}}, {}},
    };
}

}  // namespace

void addUtilityModuleCatalogue(LuaApiRegistry& registry) {
    addDocumented(registry, "benchmark", benchmarkModuleFunctions(), benchmarkDocs());
    addDocumented(registry, "changemanager", changeManagerModuleFunctions(), changeManagerDocs());
    addDocumented(registry, "common", commonModuleFunctions(), commonDocs());
    addDocumented(registry, "file", fileModuleFunctions(), fileDocs());
    addDocumented(registry, "help", helpModuleFunctions(), helpDocs());
    addDocumented(registry, "lunit", lunitModuleFunctions(), lunitDocs());
    addDocumented(registry, "vec", vecModuleFunctions(), vecDocs());
    addDocumented(registry, "matrix", matrixModuleFunctions(), matrixDocs());
    registry.addProperties("util", "PROPS_C_ARRAY", "Table wrapping a C-Array.", new LuaCArray(nullptr, 0, 0));
    addDocumented(registry, "util", utilModuleFunctions(), utilDocs());
}

}  // namespace Veltra
