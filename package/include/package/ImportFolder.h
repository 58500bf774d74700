// The private folders into which packages opened from memory unpack their files: one new folder per
// package, readable by its user alone, below the user's cache folder.
#pragma once

#include "foundation/FileName.h"

// A new folder of mode 0700 under $XDG_CACHE_HOME/veltra/imports (~/.cache/veltra/imports when the variable
// is unset or not absolute). Empty, with a logged error, when it cannot be made.
FileName makePrivateImportFolder();

// Removes a folder made by makePrivateImportFolder with everything in it; nothing for an empty name.
void removePrivateImportFolder(const FileName& folder);
