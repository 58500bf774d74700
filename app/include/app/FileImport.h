// Files dropped on a node graph, or chosen in an open dialog, become items of that graph: scenes, macros and
// packages are read into a scratch graph and copied in; meshes, volumes, light profiles, images and geometry
// archives become nodes that load the file. One import is one undo step. A single file dropped on the main
// window is opened as the project through a message.
#pragma once

#include <string>
#include <vector>

#include "foundation/FileLock.h"
#include "foundation/FileName.h"
#include "foundation/RefCounter.h"
#include "foundation/VectorTypes.h"

namespace Veltra {

class NodeGraph;
class VeltraWindow;

// The image menu of an import: "color" (34), "greyscale" (36) or "alpha channel" (35), 0 when dismissed.
class ImageImportMenu {
public:
    virtual ~ImageImportMenu() = default;
    virtual int chooseImageType() = 0;
};
// Installs the menu (null: none, every menu is dismissed); returns the previous one.
ImageImportMenu* setImageImportMenu(ImageImportMenu* menu);

// The extensions of image files, ";" separated.
extern const char* const kImageFileExtensions;
bool isImageFileExtension(const std::string& lowerCaseSuffix);

// Each file in turn into the graph, the first at the position, each created item 40 units below the last.
void importDroppedFiles(const std::vector<std::string>& paths, NodeGraph* graph, Vec2<float> position);
// Without a graph the target is the graph editor's active panel, which a headless run does not have.
void importVlmOrPackage(const FileName& file, NodeGraph* graph, Vec2<float> position);
void openFileWithDialog(Vec2<float> position);

// Posted by the main window when one file is dropped on it; holds a shared read lock on the file until it is
// delivered.
class VlmFileDropMessage : public RefCounter {
public:
    VlmFileDropMessage(VeltraWindow* window, const std::string& path);
    // Opens the file as the project when the window that posted the message is still the main window and the
    // current project may be closed.
    void deliver();
    bool holdsLock() const { return lock_.isLocked(); }

private:
    VeltraWindow* window_;
    std::string path_;
    FileReadLock lock_;
};

}  // namespace Veltra
