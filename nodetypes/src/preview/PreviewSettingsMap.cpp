// The shared state of the inline previews per item, its shader systems and the refresh after changes.
#include "nodetypes/preview/PreviewSettingsMap.h"

#include "foundation/Log.h"
#include "services/AppServices.h"
#include "nodes/NodeGraph.h"
#include "nodes/NullObjects.h"

namespace Veltra {

namespace {

// A graph is judged by its first output alone, and one without outputs is not a material.
bool isMaterial(const NodeItem& item) {
    if (item.isNode()) return static_cast<const Node&>(item).outputType() == PT_MATERIAL;
    const NodeGraph& graph = static_cast<const NodeGraph&>(item);
    return !graph.outputLinkers().empty() && graph.outputLinkers().front()->outputType() == PT_MATERIAL;
}

}  // namespace

// Only the shape differs between materials and textures; image size and sample count come from the
// same preferences for both. A null item or missing preferences are replaced by null objects, so
// there is always a result.
PreviewSettings defaultPreviewSettings(const NodeItem* item) {
    Node& preferences = orNull(AppServices::localPreferences());
    const AttributeSet& values = preferences.attributes();
    PreviewSettings settings;
    settings.shape = values.attribute(isMaterial(orNull(item)) ? A_MAT_PREVIEW_SHAPE : A_TEX_PREVIEW_SHAPE).getInt();
    settings.imageSize = values.attribute(A_MAT_PREVIEW_IMG_SIZE).getInt();
    settings.maxSamples = values.attribute(A_MAT_PREVIEW_SAMPLES_PER_PIXEL).getInt();
    settings.pixelDensity = 0;
    return settings;
}

PreviewSettingsMap::PreviewSettingsMap() : changes_(AppServices::changeManager()) {
    // Without a change manager the map still stores entries, but it receives neither item events
    // nor update calls.
    if (changes_ == nullptr) return;
    if (Node* preferences = AppServices::localPreferences())
        changes_->observeItem(preferences, this, ITEM_VALUE_CHANGED, nullptr);
    changes_->addUpdateObserver(this);
}

PreviewSettingsMap::~PreviewSettingsMap() {
    if (changes_ != nullptr) {
        changes_->stopObserving(this);
        changes_->removeUpdateObserver(this);
    }
}

void PreviewSettingsMap::onNodeItemChange(const ChangeEvent& event, void* /*userValue*/) {
    if (event.type == ITEM_DELETE) {
        auto entry = entries_.find(event.item);
        if (entry == entries_.end()) return;
        // The shader system is parked until the next update instead of being destroyed inside the
        // event. The entry must go now, as its key points to the item being deleted.
        retired_.push_back(entry->second.shaderSystem);
        entries_.erase(entry);
    } else if (event.type == ITEM_VALUE_CHANGED) {
        // Previewed items are observed only for deletion, so a value change comes from the
        // preferences and concerns the components of every entry.
        for (auto& [item, entry] : entries_)
            for (PreviewComponent* component : entry.components) component->pixelDensityChanged();
    }
}

// Runs once per round of changes: it frees the parked shader systems, raises the level and passes
// it to each system still in use.
void PreviewSettingsMap::update() {
    retired_.clear();
    ++changeLevel_;
    for (auto& [item, entry] : entries_) {
        if (!entry.shaderSystem) continue;
        entry.shaderSystem->applyChanges(changeLevel_);
        // Only systems that compiled in this round are redrawn. If the level rises from 4 to 5,
        // one last compiled at 3 is left alone and one now at 5 refreshes its components.
        if (entry.shaderSystem->lastCompiledLevel() >= changeLevel_)
            for (PreviewComponent* component : entry.components) component->refreshPreview();
    }
}

// The first component of an item creates its entry with default settings and observes the item for
// deletion; later ones share that entry and its shader system. A null item gets an entry too, but
// can't be observed.
void PreviewSettingsMap::addComponent(PreviewComponent* component) {
    NodeItem* item = component->previewedItem();
    auto found = entries_.find(item);
    if (found == entries_.end()) {
        found = entries_.emplace(item, Entry{}).first;
        found->second.settings = defaultPreviewSettings(item);
        if (changes_ != nullptr && item != nullptr) changes_->observeItem(item, this, ITEM_DELETE, nullptr);
    }
    Entry& entry = found->second;
    entry.components.insert(component);
    // Adding a component turns the preview on again, even if it was disabled before.
    entry.enabled = true;
    if (entry.shaderSystem) return;
    PreviewShaderSystemFactory* factory = PreviewServices::shaderSystemFactory();
    // The entry stays without a shader system, and the next component added for the item tries
    // again.
    if (factory == nullptr) return;
    entry.shaderSystem = factory->createShaderSystem();
    if (entry.shaderSystem) entry.rootNode = entry.shaderSystem->compilePreviewGraph(orNull(item), changeLevel_);
}

void PreviewSettingsMap::removeComponent(PreviewComponent* component) {
    auto found = entries_.find(component->previewedItem());
    if (found == entries_.end()) {
        logErrorFmt("can't remove component from preview settings map, because it's not there");
        return;
    }
    Entry& entry = found->second;
    entry.components.erase(component);
    // After the last component only the shader system goes. The entry keeps its settings, so a
    // preview opened again later starts with them.
    if (!entry.components.empty()) return;
    if (entry.shaderSystem) retired_.push_back(std::move(entry.shaderSystem));
    entry.shaderSystem.reset();
    entry.rootNode = 0;
}

// The shared pointer keeps the system alive for the caller even if the entry retires it. For an
// unknown item rootNode is not written.
std::shared_ptr<PreviewShaderSystem> PreviewSettingsMap::shaderSystem(const NodeItem* item, uint16_t& rootNode) const {
    auto found = entries_.find(item);
    if (found == entries_.end()) {
        logErrorFmt("tried to fetch shader system for item that is not acrtive");
        return nullptr;
    }
    rootNode = found->second.rootNode;
    return found->second.shaderSystem;
}

// Settings for an item without an entry are dropped; previewSettings then goes on answering with
// the defaults.
void PreviewSettingsMap::setPreviewSettings(const NodeItem* item, const PreviewSettings& settings) {
    auto found = entries_.find(item);
    if (found != entries_.end()) found->second.settings = settings;
}

PreviewSettings PreviewSettingsMap::previewSettings(const NodeItem* item) const {
    auto found = entries_.find(item);
    return found != entries_.end() ? found->second.settings : defaultPreviewSettings(item);
}

// An item without an entry counts as disabled, and setPreviewEnabled does not create one.
bool PreviewSettingsMap::previewEnabled(const NodeItem* item) const {
    auto found = entries_.find(item);
    return found != entries_.end() && found->second.enabled;
}

void PreviewSettingsMap::setPreviewEnabled(const NodeItem* item, bool enabled) {
    auto found = entries_.find(item);
    if (found != entries_.end()) found->second.enabled = enabled;
}

}  // namespace Veltra
