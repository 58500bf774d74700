// The preferences that outlast a run: the attributes of the local preferences node and of the three import
// preferences nodes, kept in one XML file of the user's configuration folder. The file is read once at start-up,
// over the defaults, and written whole through a replacing file when the preferences dialog is confirmed and
// at quit. A missing file changes nothing; an unreadable or foreign one keeps the defaults and logs one line.
#pragma once

#include <vector>

#include "foundation/FileName.h"
#include "nodes/ModelTypes.h"

namespace Veltra {

class Node;

// The name of the file inside the preferences folder.
inline constexpr const char* kPreferencesFileName = "preferences.xml";
// The main window's workspace layout at the last quit, in the layout file format, beside the preferences.
inline constexpr const char* kWindowLayoutFileName = "windowLayout.vll";

// The user's preferences folder: "$XDG_CONFIG_HOME/VeltraRender" when that variable is an absolute path, else
// "~/.config/VeltraRender"; empty without a home folder.
FileName userPreferencesFolder();

// Writes every attribute of the nodes (null entries are skipped) into the file, creating its folder; false
// (logged) when the file could not be written whole, the old file then stays as it was.
bool writePreferencesFile(const std::vector<Node*>& nodes, const FileName& file);

// An attribute the file gave a node.
struct TakenPreference {
    const Node* node = nullptr;
    AttributeId id = AttributeId(0);
};

// Sets the attributes the file holds for each node's type, by their saved names, and evaluates the nodes it
// changed. Names the node does not have are skipped. False when the file exists but is not a preferences file
// (one log line; nothing is changed). When taken is given, it receives every attribute that was set.
bool readPreferencesFile(const std::vector<Node*>& nodes, const FileName& file,
                         std::vector<TakenPreference>* taken = nullptr);

}  // namespace Veltra
