// The plug-in libraries of a modules folder: the ".so" files of the folder and its subfolders, sorted by
// path, taken only from folders that the user owns and that no one else may write; symbolic links are never
// followed. Every refused folder or file is logged with its path and the reason.
#pragma once

#include <vector>

#include "foundation/FileName.h"

namespace Veltra {

inline constexpr const char* kModuleLibrarySuffix = ".so";

// Empty (logged) for a relative folder name or a refused folder; a missing folder gives nothing.
std::vector<FileName> findModuleLibraries(const FileName& folder);

}  // namespace Veltra
