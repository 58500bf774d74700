// Reading the whole file of a resource into memory: an entry of a package, or a plain file named by an
// absolute path, which must be a regular file of at most maxBytes.
#pragma once

#include <string>

#include <juce_core/juce_core.h>

#include "foundation/FileName.h"

// False when nothing was read: no package, no entry, a missing, refused or unreadable file, or a relative or
// empty path. A refused or unreadable file logs its reason; a relative one logs the error of the conversion
// to a file; a missing one logs nothing (the load error reports it).
bool readResourceFileBytes(const PackagedFileName& name, uint64_t maxBytes, juce::MemoryBlock& bytes);
// The same for a text: the bytes as read, and a package entry read as text.
bool readResourceFileText(const PackagedFileName& name, uint64_t maxBytes, std::string& text);
