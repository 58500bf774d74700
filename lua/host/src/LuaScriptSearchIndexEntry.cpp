// The "Run script" search entries.
#include "lua/host/LuaScriptSearchIndexEntry.h"

#include "app/Module.h"
#include "app/ModuleRegistry.h"

namespace Veltra {

namespace {
// Offers a script as a search result and, when activated, runs the registered command with the
// script's position as its parameter. The position must match the manager's current list, which is
// why the entries are rebuilt with it.
std::string runScriptText(const std::string& name) { return "Run script: " + name + "\n"; }
}  // namespace

LuaScriptSearchIndexEntry::LuaScriptSearchIndexEntry(const std::string& name, uint64_t index)
    : SearchIndexEntry(runScriptText(name)), name_(name), index_(index), text_(runScriptText(name)) {}

void LuaScriptSearchIndexEntry::activate() {
    ModuleRegistry& registry = ModuleRegistry::instance();
    // Activation quietly does nothing when the command is not registered.
    if (registry.findCommandInfo(kRunScriptCommand) == nullptr) return;
    RefPtr<VeltraModule> module = registry.createModule(kRunScriptCommand);
    auto* command = dynamic_cast<VeltraCommand*>(module.get());
    if (command == nullptr) return;
    RefPtr<VeltraCommand> held(command);
    CommandParameters parameters;
    parameters.values[kIndexParameter] = index_;
    VeltraCommand::run(*command, parameters);
}

}  // namespace Veltra
