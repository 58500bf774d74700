// The plug-in command descriptor, whose factory makes commands that call the plug-in's run function.
#include "app/CCommandInfo.h"

#include "api/ApiPluginCalls.h"

namespace Veltra {

// Describes a plug-in command and creates its instances: the factory given to the base class
// captures the plug-in's run function, and each command made from it calls that function when
// executed.
CCommandInfo::CCommandInfo(int32_t id, FileName libraryFile, uint32_t version, std::string name,
                           std::string description, std::string shortcutGroup, bool categoryFlag, int keyCode,
                           int modifiers, PluginRunFunction run, std::shared_ptr<const juce::Image> image,
                           std::vector<std::string> path)
    : VeltraCommandInfo(
          id, std::move(libraryFile),
          [run](const VeltraModuleInfo& descriptor) -> VeltraModule* { return new CCommand(descriptor, run); },
          version, std::move(name), std::move(description), std::move(shortcutGroup), categoryFlag, keyCode,
          modifiers),
      runFunction(run),
      iconImage(std::move(image)),
      categoryPath(std::move(path)) {}

bool CCommand::execute(CommandParameters&) {
    // Starts as false, so a call that ends before the plug-in's answer is stored counts as not
    // executed. The command parameters are not passed on.
    bool result = false;
    callPluginCode(run_, [&] { result = run_(); });
    return result;
}

}  // namespace Veltra
