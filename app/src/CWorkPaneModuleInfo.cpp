// The plug-in work pane descriptor and the slot of the window code's pane factory.
#include "app/CWorkPaneModuleInfo.h"

namespace Veltra {
namespace {

// Describes a plug-in's work pane and leaves its creation to a factory that the window code
// installs, so the descriptor itself needs no window code.
CWorkPaneModuleInfo::PaneFactory gPaneFactory = nullptr;

VeltraModule* makePluginPane(const VeltraModuleInfo& info) {
    // A descriptor of another type or an empty slot gives no pane. The slot is read at creation,
    // so descriptors may be built before the factory is installed.
    const auto* pane = dynamic_cast<const CWorkPaneModuleInfo*>(&info);
    return pane != nullptr && gPaneFactory != nullptr ? gPaneFactory(*pane) : nullptr;
}

}  // namespace

CWorkPaneModuleInfo::CWorkPaneModuleInfo(int32_t id, FileName libraryFile, std::string name,
                                         std::string description, bool categoryFlag, PluginPaneInitFunction init,
                                         PluginPaneCleanupFunction cleanup, std::vector<int32_t> toolbarIds,
                                         std::vector<std::string> path)
    : WorkPaneModuleInfo(id, std::move(libraryFile), makePluginPane, 1, std::move(name), std::move(description),
                         false, categoryFlag),
      initFunction(init),
      cleanupFunction(cleanup),
      toolbarCommandIds(std::move(toolbarIds)),
      categoryPath(std::move(path)) {
    // Replaces the version 1 that was passed to the base constructor.
    version = kBuiltInModuleVersion;
}

CWorkPaneModuleInfo::PaneFactory CWorkPaneModuleInfo::setPaneFactory(PaneFactory factory) {
    // The previous factory is returned so that a caller can restore it; null empties the slot.
    PaneFactory previous = gPaneFactory;
    gPaneFactory = factory;
    return previous;
}

CWorkPaneModuleInfo::PaneFactory CWorkPaneModuleInfo::paneFactory() { return gPaneFactory; }

}  // namespace Veltra
