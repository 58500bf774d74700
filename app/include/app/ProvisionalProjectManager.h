// The project manager of the start-up until the full one exists: it holds one current project, makes a new
// one and opens a project file into it. It asks no questions.
#pragma once

#include <memory>

#include "app/ApplicationProject.h"
#include "nodes/Project.h"

namespace Veltra {

class ProvisionalProjectManager : public ProjectManager {
public:
    ProvisionalProjectManager();
    ~ProvisionalProjectManager() override;

    Project* currentProject() override { return project_.get(); }
    // Replaces the current project by an empty one.
    void newProject();
    // Loads the file into a new project, which becomes the current one; false (logged, the current project
    // stays) when it cannot be read.
    bool openFile(const FileName& file) override;

    ApplicationProject* applicationProject() const { return project_.get(); }

private:
    std::unique_ptr<ApplicationProject> project_;
};

}  // namespace Veltra
