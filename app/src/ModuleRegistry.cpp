// The process-wide registry of module descriptors and live-instance counts.
#include "app/ModuleRegistry.h"

#include <algorithm>

#include "foundation/Log.h"

namespace Veltra {

// Maps module ids to descriptors that others own, and counts live modules by id in a separate map.
// An owner must unregister a descriptor before freeing it, since the registry holds bare pointers.
// createModule builds a module through its descriptor's factory without touching the count;
// addInstance and removeInstance change that, and findCommandState compares it with the
// descriptor's limit.
ModuleRegistry& ModuleRegistry::instance() {
    static ModuleRegistry registry;
    return registry;
}

void ModuleRegistry::registerInfo(VeltraModuleInfo& info) {
    // emplace leaves an existing entry alone, so on a duplicate id the first descriptor stays and
    // the new one is only logged.
    auto [it, added] = infos_.emplace(info.id, &info);
    if (!added)
        logError("duplicate module id %d for command '%s' already taken by command '%s'", info.id, info.name.c_str(),
                 it->second->name.c_str());
}

void ModuleRegistry::unregisterInfo(VeltraModuleInfo& info) {
    auto it = infos_.find(info.id);
    if (it == infos_.end()) {
        logError("module id %d not found", info.id);
        return;
    }
    // A descriptor that lost out to a duplicate must not remove the entry of the one that holds
    // the id.
    if (it->second == &info) infos_.erase(it);
}

VeltraModuleInfo* ModuleRegistry::findModuleInfo(int32_t id) const {
    auto it = infos_.find(id);
    return it == infos_.end() ? nullptr : it->second;
}

VeltraCommandInfo* ModuleRegistry::findCommandInfo(int32_t id) const {
    // Null comes back both for an unknown id and for a module that is not a command.
    return dynamic_cast<VeltraCommandInfo*>(findModuleInfo(id));
}

void ModuleRegistry::moduleIds(std::vector<int>& ids) const {
    // Appends to ids without clearing it.
    for (const auto& entry : infos_) ids.push_back(entry.first);
}

RefPtr<VeltraModule> ModuleRegistry::createModule(int32_t id) const {
    VeltraModuleInfo* info = findModuleInfo(id);
    if (info == nullptr || !info->factory) return nullptr;
    if (info->disabled) {
        logError("Module '%s' is disabled", info->name.c_str());
        return nullptr;
    }
    return RefPtr<VeltraModule>(info->factory(*info));
}

bool ModuleRegistry::findCommandState(int32_t id) const {
    auto it = instances_.find(id);
    // An id that was never counted is allowed without consulting the limit.
    if (it == instances_.end()) return true;
    VeltraModuleInfo* info = findModuleInfo(id);
    if (info == nullptr) return true;
    const auto outgoing = outgoing_.find(id);
    const int32_t live = it->second - (outgoing != outgoing_.end() ? outgoing->second : 0);
    // With 2 instances, 1 of them outgoing, and a limit of 2, live is 1 and the answer is true. A
    // limit of -1 becomes 4294967295 as unsigned and so acts as no limit; max keeps a negative
    // live count from turning huge in the same way.
    return static_cast<uint32_t>(std::max(live, 0)) < static_cast<uint32_t>(info->instanceLimit);
}

void ModuleRegistry::addInstance(const VeltraModule& module) { ++instances_[module.moduleInfo().id]; }

void ModuleRegistry::removeInstance(const VeltraModule& module) { --instances_[module.moduleInfo().id]; }

int32_t ModuleRegistry::instanceCount(int32_t id) const {
    auto it = instances_.find(id);
    return it == instances_.end() ? 0 : it->second;
}

}  // namespace Veltra
