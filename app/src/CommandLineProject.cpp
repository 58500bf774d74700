// The start-up's project: new, or the command line's positional project.
#include "app/CommandLineProject.h"

#include "app/CommandLineOptions.h"
#include "app/ApplicationProjectManager.h"
#include "foundation/Log.h"

namespace Veltra {

namespace {

// Decides what the application starts with and returns its exit value: 0, or this one when the
// named project can't be opened.
constexpr int kOpenFailureReturnValue = 100;

// Another kind of ProjectManager is left untouched.
void makeNewProject(ProjectManager& projects) {
    if (auto* manager = dynamic_cast<ApplicationProjectManager*>(&projects)) manager->newProject();
}

}  // namespace

int openCommandLineProject(ProjectManager& projects, const CommandLineOptions& options, bool hasArguments,
                           std::string& error) {
    FileName file;
    if (!hasArguments || !CommandLineOptions::getFileName(options.project, file)) {
        makeNewProject(projects);
        return 0;
    }
    // A failed open does not fall back to a new project; the error goes to both caller and log.
    if (projects.openFile(file)) return 0;
    error = "Failed to open project " + file.getFullString();
    logErrorLine(error);
    return kOpenFailureReturnValue;
}

}  // namespace Veltra
