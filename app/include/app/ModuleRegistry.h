// The process-wide registry of module descriptors by id, with the live-instance count of each id; menus,
// shortcuts and panes find descriptors here and ask it for new modules.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "app/Module.h"

namespace Veltra {

class ModuleRegistry {
public:
    // Created on first use, destroyed at exit.
    static ModuleRegistry& instance();

    // An id already present logs "duplicate module id ..." and keeps the registered descriptor.
    void registerInfo(VeltraModuleInfo& info);
    // An absent id logs "module id %d not found".
    void unregisterInfo(VeltraModuleInfo& info);
    VeltraModuleInfo* findModuleInfo(int32_t id) const;
    // Null for an unregistered id and for a pane.
    VeltraCommandInfo* findCommandInfo(int32_t id) const;
    bool isRegistered(int32_t id) const { return infos_.count(id) != 0; }
    // Appends every registered id in ascending order.
    void moduleIds(std::vector<int>& ids) const;
    // A new module of the id from its descriptor's factory; null for an unregistered id.
    RefPtr<VeltraModule> createModule(int32_t id) const;
    // Whether another instance of the id may be made (an instance limit of -1 never limits).
    bool findCommandState(int32_t id) const;
    void addInstance(const VeltraModule& module);
    void removeInstance(const VeltraModule& module);
    // The live-instance count of the id (0 when none was ever counted).
    int32_t instanceCount(int32_t id) const;
    // Instances that are about to be released, per id (a layout that replaces the open panes is read while they
    // still live): findCommandState does not count them. Empty: every live instance counts.
    void setOutgoingInstances(std::map<int32_t, int32_t> outgoing) { outgoing_ = std::move(outgoing); }

private:
    std::map<int32_t, VeltraModuleInfo*> infos_;
    std::map<int32_t, int32_t> instances_;
    std::map<int32_t, int32_t> outgoing_;
};

}  // namespace Veltra
