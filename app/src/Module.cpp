// Module descriptors, modules and commands: registration of built-in descriptors, live-instance counting and
// the message-thread rule of running commands.
#include "app/Module.h"

#include <juce_events/juce_events.h>

#include "app/ModuleRegistry.h"
#include "foundation/Log.h"

namespace Veltra {

// Each known type returns from the switch, so the log line is reached just by values outside the
// enumeration's list, such as a bad cast.
std::string moduleTypeName(ModuleType type) {
    switch (type) {
        case ModuleType::Invalid: return "invalid module type";
        case ModuleType::Command: return "command module";
        case ModuleType::WorkPane: return "work pane module";
    }
    logError("no string for module type %d", static_cast<int>(type));
    return "unknown module type";
}

// For built-in commands: the descriptor registers itself. The shared base fields are assigned in
// the body because a derived class can't name them in its initialiser list.
VeltraCommandInfo::VeltraCommandInfo(int32_t id_, ModuleFactory factory_, std::string name_,
                                     std::string description_, std::string category_, std::string menuLabel_,
                                     int keyCode_, int modifiers_, int32_t normalIconId_, int32_t toggledIconId_)
    : category(std::move(category_)),
      menuLabel(std::move(menuLabel_)),
      normalIconId(normalIconId_),
      toggledIconId(toggledIconId_),
      keyCode(keyCode_),
      modifiers(modifiers_) {
    id = id_;
    type = ModuleType::Command;
    instanceLimit = -1;
    factory = std::move(factory_);
    version = kBuiltInModuleVersion;
    name = std::move(name_);
    description = std::move(description_);
    categoryFlag = true;
    // Registration comes last, so the registry is handed a descriptor with all its fields filled
    // in.
    ModuleRegistry::instance().registerInfo(*this);
    registered = true;
}

// Takes its library file and version from the caller and, unlike the constructor above, doesn't
// register itself.
VeltraCommandInfo::VeltraCommandInfo(int32_t id_, FileName libraryFile_, ModuleFactory factory_, uint32_t version_,
                                     std::string name_, std::string description_, std::string shortcutGroup,
                                     bool categoryFlag_, int keyCode_, int modifiers_)
    : category(std::move(shortcutGroup)), normalIconId(26), toggledIconId(26), keyCode(keyCode_),
      modifiers(modifiers_) {
    id = id_;
    type = ModuleType::Command;
    libraryFile = std::move(libraryFile_);
    instanceLimit = -1;
    factory = std::move(factory_);
    version = version_;
    name = std::move(name_);
    // Copied from the member, because the parameter name_ has already been moved from. This line
    // must stay below that move.
    menuLabel = name;
    description = std::move(description_);
    categoryFlag = categoryFlag_;
}

VeltraCommandInfo::~VeltraCommandInfo() {
    // Undoes the registration only where it took place, so an unregistered descriptor doesn't
    // touch the registry.
    if (registered) ModuleRegistry::instance().unregisterInfo(*this);
}

WorkPaneModuleInfo::WorkPaneModuleInfo(int32_t id_, FileName libraryFile_, ModuleFactory factory_,
                                       int32_t instanceLimit_, std::string name_, std::string description_,
                                       bool registerIt, bool categoryFlag_) {
    id = id_;
    type = ModuleType::WorkPane;
    libraryFile = std::move(libraryFile_);
    factory = std::move(factory_);
    instanceLimit = instanceLimit_;
    version = kBuiltInModuleVersion;
    name = std::move(name_);
    description = std::move(description_);
    categoryFlag = categoryFlag_;
    // Here the caller decides about registration; the flag tells the destructor whether there is
    // something to undo.
    if (registerIt) {
        ModuleRegistry::instance().registerInfo(*this);
        registered = true;
    }
}

WorkPaneModuleInfo::~WorkPaneModuleInfo() {
    if (registered) ModuleRegistry::instance().unregisterInfo(*this);
}

// Keeps a pointer to the descriptor, which must therefore outlive the module. The derived part
// doesn't exist yet when the registry is called, so addInstance() must not depend on it.
VeltraModule::VeltraModule(const VeltraModuleInfo& info) : info_(&info) { ModuleRegistry::instance().addInstance(*this); }

// Pairs with the constructor to keep the live count right. The derived part is already destroyed
// at this point.
VeltraModule::~VeltraModule() { ModuleRegistry::instance().removeInstance(*this); }

const VeltraCommandInfo* VeltraCommand::commandInfo() const {
    // Gives null when the module was created with a descriptor that is not a command's, so callers
    // need to test the result.
    return dynamic_cast<const VeltraCommandInfo*>(&moduleInfo());
}

bool VeltraCommand::run(VeltraCommand& command, CommandParameters& parameters) {
    // Also false when no message manager exists, so commands are refused before the toolkit starts
    // and after it ends. A false result can thus mean refused as well as failed in execute().
    if (!juce::MessageManager::existsAndIsCurrentThread()) {
        logError("Commands should be executed in the main thread!");
        return false;
    }
    return command.execute(parameters);
}

}  // namespace Veltra
