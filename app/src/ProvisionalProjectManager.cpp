// The start-up's project manager: one current project.
#include "app/ProvisionalProjectManager.h"

#include "foundation/Log.h"

namespace Veltra {

// Holds one project that starts default-constructed and is replaced as a whole, either by a fresh
// one or by one loaded from a file.
ProvisionalProjectManager::ProvisionalProjectManager() : project_(std::make_unique<ApplicationProject>()) {}

ProvisionalProjectManager::~ProvisionalProjectManager() = default;

void ProvisionalProjectManager::newProject() { project_ = std::make_unique<ApplicationProject>(); }

bool ProvisionalProjectManager::openFile(const FileName& file) {
    // The file is loaded into a separate object, so a failed load leaves the current project in
    // place.
    auto project = std::make_unique<ApplicationProject>();
    if (!project->load(file, nullptr, nullptr, nullptr)) {
        logError("Failed to open project file %s", file.getFullString().c_str());
        return false;
    }
    project_ = std::move(project);
    return true;
}

}  // namespace Veltra
