// Reading the whole file of a resource into memory: an entry of a package, or a plain file named by an
// absolute path.
#pragma once

#include <juce_core/juce_core.h>

#include "foundation/FileName.h"

// False when nothing was read: no package, no entry, an unreadable file, or a relative or empty path (a
// relative one logs the error of the conversion to a file).
bool readResourceFileBytes(const PackagedFileName& name, juce::MemoryBlock& bytes);
