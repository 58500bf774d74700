// Packages a scene file as the build does for the bundled samples: the scene is read with the project loader
// (so relative asset names resolve against its folder), every file it names on disk is copied into the
// package's "assets" folder, and the scene document written by the XML scene writer for the package becomes
// its "project.vls", naming those entries. The package replaces the target only when it was written whole.
//   package_scene <scene.vls> <package.tarq>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/ApplicationProject.h"
#include "app/ApplicationProjectManager.h"
#include "app/ApplicationUndoHistory.h"
#include "app/ProjectFileWriting.h"
#include "foundation/FileName.h"
#include "services/AppServices.h"
#include "nodes/ChangeManager.h"

using namespace Veltra;

namespace {

int packageScene(ApplicationProjectManager& projects, const std::string& scenePath, const std::string& packagePath) {
    const FileName scene{scenePath};
    if (!projects.checkSceneFile(scene) || !projects.loadProject(scene, nullptr, nullptr, nullptr)) {
        std::fprintf(stderr, "package_scene: could not read %s\n", scenePath.c_str());
        return 1;
    }
    if (!writeProjectPackage(*projects.applicationProject(), FileName(packagePath), std::string())) {
        std::fprintf(stderr, "package_scene: could not write %s\n", packagePath.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: package_scene <scene.vls> <package.tarq>\n");
        return 2;
    }
    ChangeManager changes;
    ApplicationUndoHistory history;
    int result = 1;
    {
        ApplicationProjectManager projects;
        AppServices::setChangeManager(&changes);
        AppServices::setProjectManager(&projects);
        AppServices::setUndoHistory(&history);
        result = packageScene(projects, std::filesystem::absolute(argv[1]).string(),
                              std::filesystem::absolute(argv[2]).string());
        projects.newProject();
        AppServices::setProjectManager(nullptr);
    }
    AppServices::setUndoHistory(nullptr);
    AppServices::setChangeManager(nullptr);
    return result;
}
