// The project: its two graphs, loading of scene files and packages with the upgrade of old scenes, change
// tracking with its listeners, the display name and the script storage nodes.
#include "app/ApplicationProject.h"


#include <juce_events/juce_events.h>

#include "app/ApplicationUndoHistory.h"
#include "app/ProjectActions.h"
#include "foundation/Log.h"
#include "foundation/MessageBox.h"
#include "foundation/RegularFile.h"
#include "services/AppServices.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodetypes/graphs/ProjectSettingsGraph.h"
#include "package/TarqPackage.h"

namespace Veltra {

namespace {

// A project is a scene graph and a settings graph, filled from a scene file or a package, with a
// search index kept in step with the scene. load() runs the sequence: loadScene() picks the
// source, readScene() parses it straight into the existing graphs, and a failure replaces both
// graphs by fresh ones. A change climbs from the item to its root graph and sets one atomic flag,
// and only the change that sets it tells the listeners. The index is compared with the scene and
// corrected whenever it is asked for.
constexpr const char* kLoadErrorTitle = "Error during loading of VeltraRender scene:";
constexpr const char* kParseErrorTitle = "Error parsing VeltraRender scene:";

void showLoadError(const std::string& title, const std::string& text) { showMessageBox(title, text, nullptr, 1); }

// The scene file through the regular-file rule: a FIFO, a device or an over-large file is refused with the
// reason in error (left empty for a missing file), before a byte of it is read.
bool readWholeFile(const FileName& name, std::string& bytes, std::string& error) {
    // A relative name would depend on the working folder, so it is refused. An empty name fails
    // without a log line.
    if (!name.isAbsolute()) {
        if (!name.isEmpty()) logErrorFmt("FileName::toJuceFile() can be called only on absolute file names");
        return false;
    }
    RegularFile file(name.getFullString(), FileLimits::kScene);
    if (file.isOpen() && file.readAll(bytes)) return true;
    // A missing file leaves the reason empty, and the caller's message then ends after its first
    // sentence.
    if (!file.isMissing()) error = file.error();
    return false;
}

}  // namespace

// ---- search entries

ApplicationProject::NodeItemSearchIndexEntry::NodeItemSearchIndexEntry(NodeItem& item)
    : SearchIndexEntry(item.name()), item_(&item) {
    // A node "Glass" of type "Specular" reads "Glass [Specular]" in the list, while the search
    // text is the name alone.
    displayText_ = item.name() + " [" + item.typeDefaultName() + "]\n";
}

void ApplicationProject::NodeItemSearchIndexEntry::activate() {
    // Of the item and the pin exactly one is given; the other argument stays null.
    showInGraphEditor(item_, nullptr);
    showInOutliner(item_, nullptr);
}

ApplicationProject::NodePinSearchIndexEntry::NodePinSearchIndexEntry(NodePin& pin)
    : SearchIndexEntry(pin.name() != nullptr ? pin.name() : ""), pin_(&pin) {
    // The base class is already constructed here, so searchText() holds the pin's name, or nothing
    // for a pin without one.
    displayText_ = searchText() + " [pin of " + pin.node().name() + "]\n";
}

void ApplicationProject::NodePinSearchIndexEntry::activate() {
    showInGraphEditor(nullptr, pin_);
    showInOutliner(nullptr, pin_);
}

// ---- life

ApplicationProject::ApplicationProject() : searchIndex_(createSearchIndex()) {
    resetGraphs();
    rebuildSearchIndex();
    // Cleared last, so that nothing done while setting up counts as a change by the user.
    modified_ = false;
}

ApplicationProject::~ApplicationProject() {
    destroySearchIndex(searchIndex_);
    // With the index null, rebuildSearchIndex() returns at once should anything reach it during
    // the teardown.
    searchIndex_ = nullptr;
    sceneGraph_.reset();
    settingsGraph_.reset();
    itemEntries_.clear();
    pinEntries_.clear();
}

// Pointers to nodes of the old graphs are invalid after this, and the search entries still refer
// to them; the constructor and load() therefore rebuild the index right afterwards. The scene goes
// before the settings, the reverse of the order of creation.
void ApplicationProject::resetGraphs() {
    sceneGraph_.reset();
    settingsGraph_.reset();
    settingsGraph_ = std::make_unique<ProjectSettingsGraph>(this);
    sceneGraph_ = std::make_unique<RootNodeGraph>(this);
    sceneGraph_->setName("Scene");
    fileName_ = FileName();
    version_ = kNewProjectVersion;
    loaded_ = false;
    modified_ = false;
}

// Leaves the graphs' contents alone, unlike resetGraphs(): newProject() calls it on a project just
// constructed, whose graphs are still fresh.
bool ApplicationProject::reset() {
    rebuildSearchIndex();
    modified_ = false;
    fileName_ = FileName();
    loaded_ = false;
    return true;
}

// Without a settings node in the graph the base class answers.
Node* ApplicationProject::projectSettings() {
    Node* node = settingsGraph_ != nullptr ? settingsGraph_->projectSettingsNode() : nullptr;
    return node != nullptr ? node : Project::projectSettings();
}

Node* ApplicationProject::previewRenderTarget() {
    Node* node = settingsGraph_ != nullptr ? settingsGraph_->previewRenderTarget() : nullptr;
    return node != nullptr ? node : Project::previewRenderTarget();
}

// ---- loading

bool ApplicationProject::load(const FileName& fileName, const RelinkMap* relinkMap, AssetResolveCallback callback,
                              void* userData) {
    // Set before the read because loadScene() takes the name from here; after a failure
    // resetGraphs() empties it again.
    fileName_ = fileName;
    const bool loaded = loadScene(relinkMap, callback, userData);
    if (!loaded) {
        logErrorFmt("Load of project \"%s\" failed", fileName.getFullString().c_str());
        // The reader fills the live graphs directly, so a failure halfway leaves part of a scene
        // behind, which is thrown away here.
        resetGraphs();
    }
    rebuildSearchIndex();
    // Needed once more after loadScene(): setting the time and upgrading an old scene come after
    // its own clearing and may mark the project modified.
    modified_ = false;
    return loaded;
}

bool ApplicationProject::readScene(const char* text, size_t length, const FileName& ownName,
                                   const RefPtr<Package>& package, const RelinkMap* relinkMap,
                                   AssetResolveCallback callback, void* userData) {
    VlsReader reader(text, length, ownName, *sceneGraph_, settingsGraph_.get(), version_, package, relinkMap,
                     callback, userData);
    // The reader has done its work when its constructor returns. A status below kSyntaxError is
    // accepted, so lesser problems do not stop the load.
    if (reader.status() >= VlsReader::kSyntaxError) {
        showLoadError(kParseErrorTitle, reader.errorText());
        return false;
    }
    return true;
}

bool ApplicationProject::loadScene(const RelinkMap* relinkMap, AssetResolveCallback callback, void* userData) {
    // Done before anything is read, so a load that fails clears the undo steps as well.
    if (ApplicationUndoHistory* history = ApplicationUndoHistory::current()) history->reset();
    const std::string path = fileName_.getFullString();
    // The suffix alone decides: whatever is not a package is read as scene text.
    if (fileName_.getSuffix(true) == ".tarq") {
        RefPtr<TarqPackage> package = TarqPackage::open(fileName_, 0, true);
        if (!package) {
            showLoadError(kLoadErrorTitle, "Could not open package '" + path + "'.");
            return false;
        }
        if (!package->hasProjectFile()) {
            showLoadError(kLoadErrorTitle, "Package '" + path + "' doesn't contain a valid project file.");
            return false;
        }
        std::string text;
        package->readProjectFile(text);
        // A packaged scene is read with an empty relink map and no file name of its own; the
        // caller's map applies to plain scene files only.
        const RelinkMap noRelinks;
        if (!readScene(text.data(), text.size(), FileName(), RefPtr<Package>(package.get()), &noRelinks, callback,
                       userData))
            return false;
        packaged_ = true;
    } else {
        std::string bytes;
        std::string error;
        if (!readWholeFile(fileName_, bytes, error)) {
            showLoadError(kLoadErrorTitle,
                          "Could not read VLS file '" + path + "'." + (error.empty() ? "" : "\n" + error + "."));
            return false;
        }
        if (!readScene(bytes.data(), bytes.size(), fileName_, nullptr, relinkMap, callback, userData)) return false;
    }

    loaded_ = true;
    modified_ = false;
    // Both graphs are brought to the time stored in the settings. A scene without a settings node
    // skips this.
    if (Node* settings = settingsGraph_->projectSettingsNode()) {
        const float time = settings->attributes().attribute(A_TIME).getFloat();
        settingsGraph_->updateTime(time, false);
        sceneGraph_->updateTime(time, false);
    }
    // Only now is the version known to belong to the scene that was read, and the upgrade needs
    // the settings node and the render targets in place.
    if (version_ <= kLastVersionWithoutAnimationSettings) addAnimationSettingsToOldRenderTargets();
    return true;
}

// Gives each render target of an old scene its own animation node and carries the scene's legacy
// shutter into it. The time is scaled by the frame rate: 25 frames per second and a shutter time
// of 0.02 give 0.5.
void ApplicationProject::addAnimationSettingsToOldRenderTargets() {
    Node* settings = settingsGraph_->projectSettingsNode();
    // Without a settings node the rate is 0, which makes the shutter time 0 as well.
    const float framesPerSecond = settings != nullptr ? settings->attributes().attribute(A_FRAMES_PER_SECOND).getFloat() : 0;
    const LegacyShutter shutter = legacyShutter();
    std::vector<Node*> targets;
    sceneGraph_->findNodes(NT_RENDERTARGET, targets, true);
    for (Node* target : targets) {
        NodePin* pin = target->pin(P_ANIMATION);
        // A target without the pin, or whose node cannot be created, is left as it is and the
        // others are still upgraded.
        if (pin == nullptr) continue;
        Node* animation = pin->createNode(NT_ANIMATION_SETTINGS, 0, "", false, true, {0, 0});
        if (animation == nullptr) continue;
        if (NodePin* time = animation->pin(P_SHUTTER_TIME)) time->setFloat(framesPerSecond * shutter.time, 0, false);
        if (NodePin* alignment = animation->pin(P_SHUTTER_ALIGNMENT)) alignment->setInt(shutter.alignment, 1, false);
    }
}

// ---- listeners and change tracking

void ApplicationProject::removeListener(ProjectListener* listener) {
    // Removes one registration per call and ignores a listener that is not in the list.
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
        if (*it == listener) {
            listeners_.erase(it);
            return;
        }
}

void ApplicationProject::notifyListeners() {
    // The loop runs over a copy, so a listener may add or remove listeners while it is called. One
    // removed during the pass can still be called in it and has to stay alive until the pass ends.
    const std::vector<ProjectListener*> listeners = listeners_;
    for (ProjectListener* listener : listeners) listener->projectChanged(*this);
}

void ApplicationProject::notifySaved() {
    const std::vector<ProjectListener*> listeners = listeners_;
    for (ProjectListener* listener : listeners) listener->projectSaved(*this);
}

// newProjectFromTemplate() passes an empty name, so that the project does not count as the
// template's file. Listeners are not told here; notifySaved() does that separately.
void ApplicationProject::setSavedFile(const FileName& file, bool packaged) {
    fileName_ = file;
    packaged_ = packaged;
    modified_ = false;
}

void ApplicationProject::itemChanged(NodeItem* item) {
    NodeItem* current = item;
    while (current != nullptr) {
        NodeItemOwner* owner = current->owner();
        if (owner == nullptr) break;
        // A pin leads to its node and a graph to itself. A node held by a pin of a mesh climbs to
        // the mesh, then to the scene graph, which has no owner and ends the loop.
        current = owner->isPin() ? static_cast<NodeItem*>(&owner->asPin()->node()) : owner->asGraph();
    }
    // Items whose chain ends elsewhere, such as detached ones, do not modify the project; a null
    // item ends here too.
    if (current == nullptr || (current != sceneGraph_.get() && current != settingsGraph_.get())) return;
    if (modified_.exchange(true)) return;  // another thread got there first

    // Asks for the message manager without creating one: a run without it notifies directly on the
    // calling thread.
    juce::MessageManager* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr || messages->isThisTheMessageThread()) {
        notifyListeners();
        return;
    }
    // Once the message loop has been told to stop, the call below might wait for an answer that
    // does not come.
    if (messages->hasStopMessageBeenSent()) return;
    // Blocks until the message thread has run the function, so the caller must not hold a lock
    // that thread is waiting for.
    messages->callFunctionOnMessageThread(
        [](void* project) -> void* {
            static_cast<ApplicationProject*>(project)->notifyListeners();
            return nullptr;
        },
        this);
}

// A project file "/scenes/room.vls" is shown as "room".
std::string ApplicationProject::displayName() const {
    if (fileName_.isEmpty()) return "Unnamed Project";
    FileName name = fileName_.getFileOnly();
    name.setSuffix("");
    return name.getFullString();
}

// ---- search index

SearchIndex& ApplicationProject::searchIndex() {
    rebuildSearchIndex();
    return *searchIndex_;
}

// Compares the scene with the entries of the last pass, so unchanged items keep theirs. With
// entries for A and B, B renamed to C and D added, A's entry stays, B's old one is removed, and C
// and D get new ones.
void ApplicationProject::rebuildSearchIndex() {
    if (searchIndex_ == nullptr || sceneGraph_ == nullptr) return;
    std::vector<RefPtr<NodeItemSearchIndexEntry>> keptItems;
    std::vector<RefPtr<NodePinSearchIndexEntry>> keptPins;
    std::vector<NodeItem*> newItems;
    std::vector<NodePin*> newPins;

    std::vector<NodeGraph*> stack{sceneGraph_.get()};
    while (!stack.empty()) {
        NodeGraph* graph = stack.back();
        stack.pop_back();
        for (const auto& [item, index] : graph->items()) {
            if (auto it = itemEntries_.find(item); it != itemEntries_.end() && it->second->searchText() == item->name()) {
                keptItems.push_back(it->second);
                // Kept entries leave the map, so what remains after the walk belongs to items that
                // are gone or renamed.
                itemEntries_.erase(it);
            } else {
                newItems.push_back(item);
            }
            if (item->isNode()) {
                // Only dynamic pins become searchable.
                for (DynamicNodePin* pin : item->asNode().dynamicPins()) {
                    const std::string name = pin->name() != nullptr ? pin->name() : "";
                    if (auto it = pinEntries_.find(pin); it != pinEntries_.end() && it->second->searchText() == name) {
                        keptPins.push_back(it->second);
                        pinEntries_.erase(it);
                    } else {
                        newPins.push_back(pin);
                    }
                }
            } else if (item->asGraph().isInspectable()) {
                // A graph that is not inspectable has an entry itself, but its contents stay out
                // of the index.
                stack.push_back(&item->asGraph());
            }
        }
    }

    // A key may point to an item already destroyed, so it is not followed here; only the entry is
    // handed on.
    for (const auto& [item, entry] : itemEntries_) searchIndex_->remove(entry);
    itemEntries_.clear();
    for (const RefPtr<NodeItemSearchIndexEntry>& entry : keptItems) itemEntries_.emplace(entry->item(), entry);
    for (NodeItem* item : newItems) {
        RefPtr<NodeItemSearchIndexEntry> entry = makeRef<NodeItemSearchIndexEntry>(*item);
        itemEntries_[item] = entry;
        searchIndex_->add(entry);
    }

    // The pins go through the same steps as the items: leftovers out, kept entries back, new ones
    // added.
    for (const auto& [pin, entry] : pinEntries_) searchIndex_->remove(entry);
    pinEntries_.clear();
    for (const RefPtr<NodePinSearchIndexEntry>& entry : keptPins) pinEntries_.emplace(entry->pin(), entry);
    for (NodePin* pin : newPins) {
        RefPtr<NodePinSearchIndexEntry> entry = makeRef<NodePinSearchIndexEntry>(*pin);
        pinEntries_[pin] = entry;
        searchIndex_->add(entry);
    }
}

// ---- script storage

Node* ApplicationProject::findScriptStorageNode(const std::string& name) const {
    NodeGraph* storage = settingsGraph_ != nullptr ? settingsGraph_->scriptStorageGraph() : nullptr;
    if (storage == nullptr) return nullptr;
    std::vector<NodeItem*> items;
    storage->findItemsByName(name, items, false);
    // Of several items with the name the first one found decides; if that is a graph, the answer
    // is null.
    return !items.empty() && items.front()->isNode() ? &items.front()->asNode() : nullptr;
}

Node* ApplicationProject::createScriptStorageNode(const std::string& name) {
    NodeGraph* storage = settingsGraph_ != nullptr ? settingsGraph_->scriptStorageGraph() : nullptr;
    if (storage == nullptr) return nullptr;
    // Does not look for an existing node of that name, so a caller that wants to reuse one asks
    // findScriptStorageNode() first.
    return storage->createNode(NT_STRING, 0, name, false, true, {0, 0});
}

}  // namespace Veltra
