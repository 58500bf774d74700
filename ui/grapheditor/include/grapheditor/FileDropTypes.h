// The files a node graph editor takes: scenes, geometry (with volumes and light profiles) and images, by
// extension, matched case-insensitively against the end of each path; and the wildcard list of the
// "Import assets" chooser.
#pragma once

#include <string>

#include <juce_core/juce_core.h>

namespace Veltra {

extern const char* const kSceneFileExtensions;     // ".tarq;.vls;.vlm"
extern const char* const kGeometryFileExtensions;  // ".abc;.obj;.vdb;.ies"

// True when the path ends in an extension of one of the three lists.
bool isImportableFile(const juce::String& path);
// True when at least one path is importable.
bool hasImportableFile(const juce::StringArray& paths);
// The image list, the geometry list and the scene extensions, each "." replaced by "*.".
juce::String importAssetsWildcards();

}  // namespace Veltra
