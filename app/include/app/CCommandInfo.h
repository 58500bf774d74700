// A plug-in command: the descriptor made when a plug-in registers a command (its run function, a copy of its
// icon image, its category path) and the command it makes, which calls the run function.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/Module.h"

namespace juce {
class Image;
}

namespace Veltra {

using PluginRunFunction = bool (*)();

class CCommandInfo : public VeltraCommandInfo {
public:
    // Registers nothing itself; icons 26 and 26, the name as menu label, the shortcut group as category.
    CCommandInfo(int32_t id, FileName libraryFile, uint32_t version, std::string name, std::string description,
                 std::string shortcutGroup, bool categoryFlag, int keyCode, int modifiers, PluginRunFunction run,
                 std::shared_ptr<const juce::Image> iconImage, std::vector<std::string> categoryPath);

    PluginRunFunction runFunction = nullptr;
    // The plug-in's image copied; null when it gave none.
    std::shared_ptr<const juce::Image> iconImage;
    std::vector<std::string> categoryPath;
};

class CCommand : public VeltraCommand {
public:
    CCommand(const VeltraModuleInfo& info, PluginRunFunction run) : VeltraCommand(info), run_(run) {}
    // The run function's result; false when it threw (caught and reported) or its module is disabled.
    bool execute(CommandParameters&) override;

private:
    PluginRunFunction run_;
};

}  // namespace Veltra
