// The open project and the project manager as the node model sees them. The application shell provides the
// real ones; the node model reaches the project manager through the application's service slot.
#pragma once

#include <string>

#include "foundation/FileName.h"

namespace Veltra {

class Node;
class NodeItem;
class RootNodeGraph;

class Project {
public:
    virtual ~Project() = default;

    virtual bool isModified() const = 0;
    // Sets the modified flag when the item belongs to the project's scene graph or its project settings graph
    // and tells the project's listeners on the message thread (unless the message loop is quitting); an item
    // of any other tree changes nothing.
    virtual void markModified(NodeItem* item) = 0;

    // The NT_PROJECT_SETTINGS node of the project settings graph (its A_FRAMES_PER_SECOND is the frame rate);
    // a project without one logs "Could not find project settings node!!!" and gives null.
    virtual Node* projectSettings();
    // The NT_RENDERTARGET node of the project settings graph; a project without one logs "Could not find preview
    // render target node!!!" and gives null.
    virtual Node* previewRenderTarget();
    // The project's file; empty while it has never been saved or opened.
    virtual FileName projectFile() const { return FileName(); }
    // The scene graph the user edits; null for a project without one.
    virtual RootNodeGraph* sceneGraph() { return nullptr; }
    // Whether the project was read from a packaged scene.
    virtual bool loadedFromPackage() const { return false; }
};

class ProjectManager {
public:
    virtual ~ProjectManager() = default;

    // The current project; a project manager holds one for as long as it exists.
    virtual Project* currentProject() = 0;
    // Whether the current project may be given up (for quitting, a new project, opening a file); the
    // dialog title names the occasion. No question is asked: the answer is always true.
    virtual bool confirmCloseProject(const std::string& dialogTitle) {
        (void)dialogTitle;
        return true;
    }
    // Opens the file as the new current project; false when it could not be read (the current project
    // stays). The base opens nothing.
    virtual bool openFile(const FileName& file) {
        (void)file;
        return false;
    }
    // Replaces the current project by a new unsaved one. The base keeps its project.
    virtual void newProject() {}
};

}  // namespace Veltra
