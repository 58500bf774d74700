// The extension lists of dropped and chosen files.
#include "grapheditor/FileDropTypes.h"

#include "app/FileImport.h"

namespace Veltra {

// Decides whether a path can be imported from its ending alone and builds the matching file
// chooser pattern. Lists are joined by semicolons and each extension keeps its leading dot, which
// both the matching and the pattern rely on.
const char* const kSceneFileExtensions = ".tarq;.vls;.vlm";
const char* const kGeometryFileExtensions = ".abc;.obj;.vdb;.ies";

namespace {

bool endsInOneOf(const juce::String& path, const char* list) {
    juce::StringArray extensions;
    // A list such as ".abc;.obj" is split into ".abc" and ".obj", so "Rock.OBJ" matches the second
    // regardless of case. Empty tokens are skipped below because every path ends with an empty
    // string.
    extensions.addTokens(list, ";", "");
    for (const juce::String& extension : extensions)
        if (extension.isNotEmpty() && path.endsWithIgnoreCase(extension)) return true;
    return false;
}

}  // namespace

bool isImportableFile(const juce::String& path) {
    return endsInOneOf(path, kSceneFileExtensions) || endsInOneOf(path, kGeometryFileExtensions) ||
           endsInOneOf(path, kImageFileExtensions);
}

bool hasImportableFile(const juce::StringArray& paths) {
    for (const juce::String& path : paths)
        if (isImportableFile(path)) return true;
    return false;
}

juce::String importAssetsWildcards() {
    // The scene extensions are spelled out again here, so a new one must be added in both places.
    const juce::String pattern = juce::String(kImageFileExtensions) + ";" + kGeometryFileExtensions + ";.vls;.vlm;.tarq";
    // Turns ".vls;.vlm" into "*.vls;*.vlm".
    return pattern.replace(".", "*.");
}

}  // namespace Veltra
