// The application object's way of running commands by id through the module registry.
#include "app/Module.h"
#include "app/ModuleRegistry.h"
#include "app/VeltraApp.h"

namespace Veltra {

ModuleRegistry& VeltraApp::moduleRegistry() const { return ModuleRegistry::instance(); }

bool VeltraApp::executeCommand(int32_t commandId) {
    // These parameters last only for the call; callers that need to pass values in or read them
    // back use the other overload.
    CommandParameters parameters;
    return executeCommand(commandId, parameters);
}

bool VeltraApp::executeCommand(int32_t commandId, CommandParameters& parameters) {
    ModuleRegistry& registry = ModuleRegistry::instance();
    // An unknown id fails before any module is created.
    if (registry.findCommandInfo(commandId) == nullptr) return false;
    RefPtr<VeltraModule> module = registry.createModule(commandId);
    auto* command = dynamic_cast<VeltraCommand*>(module.get());
    // The registry also creates modules that are not commands; such an id returns false, just as
    // an unknown one does.
    if (command == nullptr) return false;
    RefPtr<VeltraCommand> held(command);
    return VeltraCommand::run(*command, parameters);
}

}  // namespace Veltra
