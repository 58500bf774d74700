// The open project of the application: the scene graph the user edits, the project settings graph beside it,
// the file the project came from, the modified flag, the listeners that follow the project, and the search
// index over the project's items and dynamic pins. It reads ".vls"/".vlm" scenes and ".tarq" packages,
// upgrading scenes of older versions.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/SearchIndex.h"
#include "files/VlsReader.h"
#include "foundation/FileName.h"
#include "nodes/NodeItem.h"
#include "nodes/Project.h"

namespace Veltra {

class NodeGraph;
class NodeItem;
class NodePin;
class ProjectSettingsGraph;
class RootNodeGraph;
class ApplicationProject;

class ProjectListener {
public:
    virtual void projectChanged(ApplicationProject& project) = 0;
    virtual void projectSaved(ApplicationProject& project) = 0;

protected:
    ~ProjectListener() = default;
};

class ApplicationProject : public Project {
public:
    static constexpr int32_t kNewProjectVersion = 3040000;
    // Scenes of this version or older gain animation settings on their render targets when loaded.
    static constexpr uint32_t kLastVersionWithoutAnimationSettings = 3000006;

    // The search entry of an item: its name, then its type's default name in brackets.
    class NodeItemSearchIndexEntry : public SearchIndexEntry {
    public:
        explicit NodeItemSearchIndexEntry(NodeItem& item);
        std::string displayText() const override { return displayText_; }
        void activate() override;
        NodeItem* item() const { return item_; }

    private:
        NodeItem* item_;
        std::string displayText_;
    };

    // The search entry of a dynamic pin: its name, then the name of its node.
    class NodePinSearchIndexEntry : public SearchIndexEntry {
    public:
        explicit NodePinSearchIndexEntry(NodePin& pin);
        std::string displayText() const override { return displayText_; }
        void activate() override;
        NodePin* pin() const { return pin_; }

    private:
        NodePin* pin_;
        std::string displayText_;
    };

    ApplicationProject();
    ~ApplicationProject() override;
    ApplicationProject(const ApplicationProject&) = delete;
    ApplicationProject& operator=(const ApplicationProject&) = delete;

    // ---- the node model's interface
    bool isModified() const override { return modified_.load(); }
    // Sets the modified flag for an item of the scene or settings graph and tells the listeners.
    void markModified(NodeItem* item) override { itemChanged(item); }
    Node* projectSettings() override;
    Node* previewRenderTarget() override;
    // The file the project was loaded from (empty for a new project); render metadata names it.
    FileName projectFile() const override { return fileName_; }
    RootNodeGraph* sceneGraph() override { return sceneGraph_.get(); }
    bool loadedFromPackage() const override { return packaged_; }

    void resetGraphs();
    bool reset();
    bool load(const FileName& fileName, const RelinkMap* relinkMap, AssetResolveCallback callback, void* userData);
    bool loadScene(const RelinkMap* relinkMap, AssetResolveCallback callback, void* userData);

    void addListener(ProjectListener* listener) { listeners_.push_back(listener); }
    void removeListener(ProjectListener* listener);
    void itemChanged(NodeItem* item);
    void notifyListeners();
    // For whatever saves the project: tells every listener.
    void notifySaved();
    // After a save: the project now lives in that file (a package or a scene), unmodified; an empty name makes
    // it an unsaved new project again.
    void setSavedFile(const FileName& file, bool packaged);

    ProjectSettingsGraph* settingsGraph() const { return settingsGraph_.get(); }
    RootNodeGraph* rootGraph() const { return sceneGraph_.get(); }
    const FileName& fileName() const { return fileName_; }
    bool packaged() const { return packaged_; }
    bool loaded() const { return loaded_; }
    uint32_t version() const { return version_; }
    std::string displayName() const;

    SearchIndex& searchIndex();
    void rebuildSearchIndex();

    Node* findScriptStorageNode(const std::string& name) const;
    Node* createScriptStorageNode(const std::string& name);

private:
    bool readScene(const char* text, size_t length, const FileName& ownName, const RefPtr<Package>& package,
                   const RelinkMap* relinkMap, AssetResolveCallback callback, void* userData);
    void addAnimationSettingsToOldRenderTargets();

    std::vector<ProjectListener*> listeners_;
    std::unique_ptr<ProjectSettingsGraph> settingsGraph_;
    std::unique_ptr<RootNodeGraph> sceneGraph_;
    FileName fileName_;
    bool packaged_ = false;
    uint32_t version_ = kNewProjectVersion;
    bool loaded_ = false;
    std::atomic<bool> modified_{false};
    SearchIndex* searchIndex_ = nullptr;
    // Keyed by address only: an entry may outlive its item until the next rebuild.
    std::map<NodeItem*, RefPtr<NodeItemSearchIndexEntry>> itemEntries_;
    std::map<NodePin*, RefPtr<NodePinSearchIndexEntry>> pinEntries_;
};

}  // namespace Veltra
