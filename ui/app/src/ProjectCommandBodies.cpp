// The bodies of the project saving commands: save (3) over the project's file, as a package when it came from
// one, or as "Save as" without a file; save as (4) a scene chosen in a save chooser; save as package (5) with
// the assets and, after a render, a thumbnail; unpack (6) a packaged project into a chosen folder, which the
// project then continues from; save as default (7), the template that a new project starts from. Every write
// replaces its target only when whole: a failure keeps the old file, says so in a box and fails the command.
#include <algorithm>
#include <cstdlib>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "workspace/CommandAccess.h"
#include "CommandBodyGroups.h"
#include "CurrentRender.h"
#include "app/ApplicationProject.h"
#include "app/ApplicationProjectManager.h"
#include "app/CommandBodyTable.h"
#include "app/FileChoosers.h"
#include "app/ProjectFileWriting.h"
#include "app/VeltraApp.h"
#include "foundation/Log.h"
#include "foundation/MessageBox.h"
#include "services/AppServices.h"
#include "nodetypes/graphs/ApplicationSettingsGraph.h"
#include "package/TarqPackage.h"
#include "uiapp/ProjectTemplate.h"

namespace Veltra {

const std::initializer_list<int32_t> kProjectCommandIds = {3, 4, 5, 6, 7};

namespace {

constexpr int kThumbnailSize = 256;
constexpr int kThumbnailQuality = 85;

ApplicationProjectManager* projectManager() {
    return dynamic_cast<ApplicationProjectManager*>(AppServices::projectManager());
}

ApplicationProject* currentProject() {
    ApplicationProjectManager* projects = projectManager();
    return projects != nullptr ? projects->applicationProject() : nullptr;
}

bool reportSaveFailure(const FileName& file) {
    showMessageBox("Save project", "Could not save the project to '" + file.getFullString() + "'.",
                   mainWindowComponent(), 1);
    return false;
}

// The latest render as a JPEG of at most 256 pixels a side; empty before the first image.
std::string thumbnailJpeg() {
    const RefPtr<TonemapResult> result = currentTonemapResult();
    if (!result) return {};
    juce::Image image = renderImage(*result);
    if (!image.isValid()) return {};
    const float scale = float(kThumbnailSize) / float(std::max(image.getWidth(), image.getHeight()));
    if (scale < 1.0f)
        image = image.rescaled(std::max(1, int(float(image.getWidth()) * scale)),
                               std::max(1, int(float(image.getHeight()) * scale)));
    juce::MemoryOutputStream bytes;
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality(kThumbnailQuality / 100.0f);
    if (!jpeg.writeImageToStream(image.convertedToFormat(juce::Image::RGB), bytes)) return {};
    return std::string(static_cast<const char*>(bytes.getData()), bytes.getDataSize());
}

// The preference "Use relative paths." (on when there are no preferences).
bool savesRelativePaths() {
    Node* preferences = veltraApp.localPreferences();
    return preferences == nullptr || preferences->getAttributeValue<bool>(A_USE_RELATIVE_PATHS);
}

void savedAs(ApplicationProject& project, const FileName& file, bool packaged) {
    project.setSavedFile(file, packaged);
    if (Node* preferences = veltraApp.localPreferences()) addRecentFile(*preferences, A_RECENT_PROJECT_FILES, file);
    project.notifySaved();
}

bool saveProjectAs(CommandParameters&) {
    ApplicationProject* project = currentProject();
    if (project == nullptr) return false;
    // A save chooser gives its name the suffix of the wildcard.
    const FileName file = browseForFile(veltraApp, "Save VeltraRender Scene", "*.vls", false,
                                        A_LAST_PROJECT_DIRECTORY, project->packaged() ? FileName() : project->fileName());
    if (file.isEmpty()) return true;
    if (!writeProjectScene(*project, file, savesRelativePaths())) return reportSaveFailure(file);
    savedAs(*project, file, false);
    return true;
}

// Writes the project over its own file, which it must have.
bool writeOwnFile(ApplicationProject& project) {
    const FileName file = project.fileName();
    const bool ok = project.packaged() ? writeProjectPackage(project, file, thumbnailJpeg())
                                       : writeProjectScene(project, file, savesRelativePaths());
    if (!ok) return reportSaveFailure(file);
    project.setSavedFile(file, project.packaged());
    project.notifySaved();
    return true;
}

bool saveProject(CommandParameters& parameters) {
    ApplicationProject* project = currentProject();
    if (project == nullptr) return false;
    if (project->fileName().isEmpty()) return saveProjectAs(parameters);
    return writeOwnFile(*project);
}

bool saveAsPackage(CommandParameters&) {
    ApplicationProject* project = currentProject();
    if (project == nullptr) return false;
    const FileName file =
        browseForFile(veltraApp, "Save VeltraRender Package", "*.tarq", false, A_LAST_PROJECT_DIRECTORY, FileName());
    if (file.isEmpty()) return true;
    if (!writeProjectPackage(*project, file, thumbnailJpeg())) return reportSaveFailure(file);
    project->notifySaved();
    return true;
}

// Unpacks the project's package, saved first when modified, and opens the scene it unpacked to.
bool unpackPackage(CommandParameters&) {
    ApplicationProject* project = currentProject();
    ApplicationProjectManager* projects = projectManager();
    if (project == nullptr || projects == nullptr) return false;
    if (!project->packaged()) {
        logError("The project was not loaded from a package.");
        return false;
    }
    const FileName folder =
        browseForDirectory(veltraApp, "Unpack VeltraRender Package", A_LAST_PROJECT_DIRECTORY, FileName());
    if (folder.isEmpty()) return true;
    if (project->isModified() && !writeOwnFile(*project)) return false;
    const FileName package = project->fileName();
    FileName scene(folder, package.getFileOnly());
    scene.setSuffix(".vls");
    RefPtr<TarqPackage> reader = TarqPackage::open(package, Package::READ, false);
    if (!reader || !reader->unpack(folder, nullptr, false)) return reportSaveFailure(scene);
    reader = nullptr;
    if (!projects->loadProject(scene, nullptr, nullptr, nullptr)) return false;
    if (ApplicationProject* unpacked = currentProject()) unpacked->notifySaved();
    return true;
}

bool saveAsTemplate(CommandParameters&) {
    ApplicationProject* project = currentProject();
    if (project == nullptr) return false;
    const FileName file = projectTemplateFile();
    if (!file.getParent().toJuceFile().createDirectory().wasOk() || !writeProjectScene(*project, file, false))
        return reportSaveFailure(file);
    project->notifySaved();
    return true;
}

}  // namespace

FileName projectTemplateFile() {
    const char* configured = std::getenv("XDG_CONFIG_HOME");
    juce::File folder = configured != nullptr && *configured == '/'
                            ? juce::File(juce::String::fromUTF8(configured))
                            : juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".config");
    return FileName(folder.getChildFile("veltra").getChildFile("default.vls").getFullPathName().toStdString());
}

void installProjectCommandBodies() {
    CommandBodyTable& table = CommandBodyTable::instance();
    table.install(3, saveProject);
    table.install(4, saveProjectAs);
    table.install(5, saveAsPackage);
    table.install(6, unpackPackage);
    table.install(7, saveAsTemplate);
}

}  // namespace Veltra
