// The built-in commands of the application: their descriptors register themselves before main (ids 1 to 114),
// each with a command class that runs the body installed for its id in the CommandBodyTable. Here are the
// lookups that menus, toolbars and the start-up's key map make of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/ShortcutRouter.h"

namespace Veltra {

// The three choice groups: rows that stand for a choice among other commands, offered as a toolbar combo box.
inline constexpr int32_t kClayModeGroupCommand = 73;
inline constexpr int32_t kSubsampleModeGroupCommand = 74;
inline constexpr int32_t kRenderPriorityGroupCommand = 75;

// The member commands of a choice group in the order its combo box offers them; empty for any other id.
const std::vector<int32_t>& commandChoiceGroup(int32_t groupId);

// The command's description, followed by " [ ", its default key's text description and " ]" when it has a
// default key. An unregistered id (or a pane's) gives "" and logs "Info for command id %d not found".
std::string commandTooltip(int32_t commandId);

// Every registered command with a default key, in ascending id order: what the start-up hands the shortcut
// router.
std::vector<CommandShortcut> defaultCommandShortcuts();

}  // namespace Veltra
