// The bodies of the application, help, project and script commands: quit (10), the manual (26), the splash
// screen (28), new (1, from the template project when there is one) and open (2) project, and the script folder rescan (19), repeat (107) and run (98).
#include <filesystem>

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include "workspace/CommandAccess.h"
#include "CommandBodyGroups.h"
#include "app/ApplicationProjectManager.h"
#include "app/CommandBodyTable.h"
#include "app/FileChoosers.h"
#include "app/ResourceRecordTable.h"
#include "app/ScriptManager.h"
#include "app/VeltraApp.h"
#include "app/VeltraWindow.h"
#include "foundation/Log.h"
#include "services/AppServices.h"
#include "nodes/Project.h"
#include "uiapp/ProjectTemplate.h"

namespace Veltra {

const std::initializer_list<int32_t> kApplicationCommandIds = {10, 26, 28, 1, 2, 19, 107, 98};

namespace {

constexpr int kScriptIndexParameter = 1;
constexpr int kSplashMilliseconds = 5000;

// The manual is the project's README: beside the executable, else in the source tree the program was built from.
juce::File manualFile() {
    const juce::File beside =
        juce::File(veltraApp.applicationFolder.getFullString()).getChildFile("README.md");
    if (veltraApp.applicationFolder.isAbsolute() && beside.existsAsFile()) return beside;
#ifdef VELTRA_SOURCE_FOLDER
    const juce::File source = juce::File(VELTRA_SOURCE_FOLDER).getChildFile("README.md");
    if (source.existsAsFile()) return source;
#endif
    return {};
}

bool showManual(CommandParameters&) {
    const juce::File manual = manualFile();
    if (manual == juce::File()) {
        logError("The manual (README.md) was not found.");
        return false;
    }
    return juce::URL(manual).launchInDefaultBrowser();
}

// The splash screen deletes itself once it was shown for 5 s, or earlier on a click; the command does not wait.
bool flashSplashScreen(CommandParameters&) {
    const ResourceRecordEntry& record = resourceRecordTable[ResourceRecordIndex::kSplashImage];
    const juce::Image image = record.data != nullptr
                                  ? juce::ImageFileFormat::loadFrom(record.data, static_cast<size_t>(record.size))
                                  : juce::Image();
    if (!image.isValid()) {
        logError("The splash image is missing from the resource data.");
        return true;
    }
    auto* splash = new juce::SplashScreen({}, image, true);
    splash->deleteAfterDelay(juce::RelativeTime::milliseconds(kSplashMilliseconds), true);
    return true;
}

// From the template project when there is one that loads, else empty.
bool newProject(CommandParameters&) {
    ProjectManager* projects = AppServices::projectManager();
    if (projects == nullptr || !projects->confirmCloseProject("New VeltraRender Scene")) return true;
    const FileName templateFile = projectTemplateFile();
    auto* application = dynamic_cast<ApplicationProjectManager*>(projects);
    if (application != nullptr && templateFile.existsAsFile() && application->newProjectFromTemplate(templateFile))
        return true;
    projects->newProject();
    return true;
}

bool openProject(CommandParameters&) {
    ProjectManager* projects = AppServices::projectManager();
    if (projects == nullptr || !projects->confirmCloseProject("Opening file")) return true;
    const FileName file =
        browseForFile(veltraApp, "Open VeltraRender Scene", "*.vls;*.tarq", true, A_LAST_PROJECT_DIRECTORY, FileName());
    if (!file.isEmpty()) projects->openFile(file);
    return true;
}

bool runScriptFromList(CommandParameters& parameters) {
    const auto found = parameters.values.find(kScriptIndexParameter);
    const uint64_t* index = found != parameters.values.end() ? std::any_cast<uint64_t>(&found->second) : nullptr;
    ScriptManager* scripts = veltraApp.scriptManager;
    if (index == nullptr || scripts == nullptr || *index >= scripts->scripts().size()) {
        logError("no script at index %llu", static_cast<unsigned long long>(index != nullptr ? *index : ~0ull));
        return false;
    }
    if (veltraApp.window != nullptr) veltraApp.window->runScript(*index);
    return true;
}

}  // namespace

void installApplicationCommandBodies() {
    CommandBodyTable& table = CommandBodyTable::instance();
    table.install(10, [](CommandParameters&) {
        if (veltraApp.window != nullptr) veltraApp.window->closeButtonPressed();
        return true;
    });
    table.install(26, showManual);
    table.install(28, flashSplashScreen);
    table.install(1, newProject);
    table.install(2, openProject);
    table.install(19, [](CommandParameters&) {
        if (veltraApp.scriptManager != nullptr) veltraApp.scriptManager->reloadUserScripts();
        return true;
    });
    table.install(107, [](CommandParameters&) {
        if (veltraApp.window != nullptr) veltraApp.window->runLastScript();
        return true;
    });
    table.install(98, runScriptFromList);
}

}  // namespace Veltra
