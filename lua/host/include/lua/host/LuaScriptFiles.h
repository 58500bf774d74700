// Script files and their headers: the folder of the user's scripts, the header comments that give a script
// its author, description, version, id and shortcut, and the reading of one script file into a list entry.
#pragma once

#include <string>
#include <string_view>

#include "app/ScriptManager.h"
#include "foundation/FileName.h"

namespace Veltra {

// How many non-empty lines from the top of a script are looked at for header lines.
inline constexpr int kScriptHeaderLineLimit = 1000;

// The user script folder setting of the local application preferences (empty without one).
FileName userScriptDirectory();

// Reads "-- @key value" lines among the first kScriptHeaderLineLimit non-empty lines into the entry: the keys
// "author", "description", "version", "script-id" and "shortcut". The shortcut is cleared first; the other
// fields keep their values unless a line sets them, and a later line with the same key wins.
void parseScriptHeader(std::string_view source, ScriptEntry& entry);

// The whole file as text; false when it cannot be read.
bool readWholeFile(const FileName& file, std::string& text);

// Fills the entry from a script file: the name without extension, the path and the header fields (left
// empty when the file cannot be read).
void readScriptFile(const FileName& file, ScriptEntry& entry);

}  // namespace Veltra
