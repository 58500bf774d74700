// A plug-in work pane's descriptor: type work pane, one instance at a time, the built-in version, not
// registered by itself; the plug-in's init and cleanup functions, its toolbar command ids and its category
// path. The panes themselves are window code: the user interface installs the factory that makes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/Module.h"

namespace Veltra {

class ApiGridLayout;

using PluginPaneInitFunction = bool (*)(ApiGridLayout* layout);
using PluginPaneCleanupFunction = bool (*)();

class CWorkPaneModuleInfo : public WorkPaneModuleInfo {
public:
    CWorkPaneModuleInfo(int32_t id, FileName libraryFile, std::string name, std::string description,
                        bool categoryFlag, PluginPaneInitFunction init, PluginPaneCleanupFunction cleanup,
                        std::vector<int32_t> toolbarCommandIds, std::vector<std::string> categoryPath);

    PluginPaneInitFunction initFunction = nullptr;
    PluginPaneCleanupFunction cleanupFunction = nullptr;
    std::vector<int32_t> toolbarCommandIds;
    std::vector<std::string> categoryPath;

    // The maker of plug-in panes; without one (a run without a window) the descriptor makes no module.
    using PaneFactory = VeltraModule* (*)(const CWorkPaneModuleInfo& info);
    // Installs the factory (null removes it) and returns the one installed before.
    static PaneFactory setPaneFactory(PaneFactory factory);
    static PaneFactory paneFactory();
};

}  // namespace Veltra
