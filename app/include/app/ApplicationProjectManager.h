// The single owner of the open project: replaces it with a new one or one read from a scene file, checks
// file names before anything is loaded, and tells its listeners after every replacement. It also keeps the
// command-line render's state: the options and the batch render consumer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/ApplicationProject.h"
#include "nodes/Project.h"

namespace Veltra {

class BatchRenderConsumer;
class CommandLineAssetFailures;
class CommandLineOptions;

class ProjectManagerListener {
public:
    virtual void projectChanged() = 0;
    virtual ~ProjectManagerListener() = default;
};

class ApplicationProjectManager : public ProjectManager {
public:
    // Starts with a new empty project.
    ApplicationProjectManager();
    // Releases the project's render and selection, deletes the batch consumer, then the project; listeners
    // are not told.
    ~ApplicationProjectManager() override;
    ApplicationProjectManager(const ApplicationProjectManager&) = delete;
    ApplicationProjectManager& operator=(const ApplicationProjectManager&) = delete;

    Project* currentProject() override { return project_.get(); }
    ApplicationProject* applicationProject() const { return project_.get(); }

    // Appended without a duplicate check; removal takes out the first equal entry.
    void addListener(ProjectManagerListener* listener) { listeners_.push_back(listener); }
    void removeListener(ProjectManagerListener* listener);

    // Whether the current project may be given up. An unmodified project, and any project while there is no
    // window (command-line runs, scripts and the exported API without one), go at once. With a window a
    // modified project asks "Save changes to <name>?": Save runs the save command (Save as for a project
    // without a file) and goes on only when the project was saved, Discard goes on, Cancel stops.
    bool confirmCloseProject(const std::string& dialogTitle) override;
    // Replaces the current project by a new unsaved one.
    void newProject() override;
    // Replaces the current project by a new unsaved one read from the template scene, which is not named as
    // the project's file nor added to the recent projects; false (the current project stays) when it cannot
    // be read.
    bool newProjectFromTemplate(const FileName& templateFile);
    // True when the name has a scene suffix (".vls", ".vlm", ".tarq", any case) and the file exists; otherwise
    // a "File error" box names the file ("File not found (...)" or "Wrong file type (...)").
    bool checkSceneFile(const FileName& file);
    // Checks the file, then loads it with no relink map; the load's result (a failed load keeps the current
    // project).
    bool openFile(const FileName& file) override { return openFile(file, nullptr, nullptr); }
    bool openFile(const FileName& file, AssetResolveCallback callback, void* userData);
    // Replaces the current project by one read from the file and puts the file first in the recent projects;
    // false (the current project stays, no listener called) when it cannot be read.
    bool loadProject(const FileName& file, const RelinkMap* relinkMap, AssetResolveCallback callback,
                     void* userData);
    // Whether the current project was read from a packaged scene.
    bool loadedFromPackage() const { return project_->packaged(); }

    // ---- the command-line render's state, set at most once per run
    void setCommandLineOptions(CommandLineOptions* options) { options_ = options; }
    CommandLineOptions* commandLineOptions() const { return options_; }
    void setBatchConsumer(std::unique_ptr<BatchRenderConsumer> consumer);
    BatchRenderConsumer* batchConsumer() const { return batchConsumer_.get(); }
    // From then on every file that fails to load is shown on standard error and remembered.
    void watchAssetFailures();
    const CommandLineAssetFailures* assetFailures() const { return assetFailures_.get(); }

private:
    // The selection is emptied, a running script's render callbacks are detached and rendering stops.
    void releaseCurrentProject();
    // Makes the project current, tells every listener (also ones added meanwhile), then destroys the previous.
    void replaceProject(std::unique_ptr<ApplicationProject> project);

    std::unique_ptr<ApplicationProject> project_;
    std::vector<ProjectManagerListener*> listeners_;
    std::unique_ptr<BatchRenderConsumer> batchConsumer_;
    std::unique_ptr<CommandLineAssetFailures> assetFailures_;
    CommandLineOptions* options_ = nullptr;
};

}  // namespace Veltra
