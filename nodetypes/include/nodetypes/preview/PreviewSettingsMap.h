// What the inline previews of one item share: their settings, whether the preview is shown, the components
// that show it and the shader system the item's preview graph is compiled in. Tells the components to render
// again after a batch of changes that touched their item, and when the preferences change.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "nodes/ChangeManager.h"
#include "nodetypes/services/PreviewServices.h"

namespace Veltra {

struct PreviewSettings {
    int32_t shape = 2;  // a PreviewType value
    int32_t imageSize = 0;
    float pixelDensity = 0;  // 0: the A_MAT_PREVIEW_DPI preference
    int32_t maxSamples = 0;
    bool operator==(const PreviewSettings&) const = default;
};

// An inline preview as the map sees it.
class PreviewComponent {
public:
    virtual NodeItem* previewedItem() const = 0;
    // The pixel density preference may have changed.
    virtual void pixelDensityChanged() = 0;
    // The item's shader system changed: render again.
    virtual void refreshPreview() = 0;

protected:
    ~PreviewComponent() = default;
};

// The settings for an item without stored ones, from the local preferences.
PreviewSettings defaultPreviewSettings(const NodeItem* item);

class PreviewSettingsMap : public NodeItemObserver, public UpdateObserver {
public:
    PreviewSettingsMap();
    ~PreviewSettingsMap();
    PreviewSettingsMap(const PreviewSettingsMap&) = delete;
    PreviewSettingsMap& operator=(const PreviewSettingsMap&) = delete;

    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;
    void update() override;

    void addComponent(PreviewComponent* component);
    void removeComponent(PreviewComponent* component);
    // The item's shared shader system and its root; empty (logged) for an item without an entry.
    std::shared_ptr<PreviewShaderSystem> shaderSystem(const NodeItem* item, uint16_t& rootNode) const;
    // Ignored for an item without an entry: an entry is never keyed by an item nobody observes.
    void setPreviewSettings(const NodeItem* item, const PreviewSettings& settings);
    PreviewSettings previewSettings(const NodeItem* item) const;
    bool previewEnabled(const NodeItem* item) const;
    void setPreviewEnabled(const NodeItem* item, bool enabled);

    uint64_t changeLevel() const { return changeLevel_; }
    size_t retiredCount() const { return retired_.size(); }

private:
    struct Entry {
        PreviewSettings settings;
        bool enabled = false;
        std::set<PreviewComponent*> components;
        std::shared_ptr<PreviewShaderSystem> shaderSystem;
        uint16_t rootNode = 0;
    };

    ChangeManager* changes_;
    std::map<const NodeItem*, Entry> entries_;
    uint64_t changeLevel_ = 1;
    std::vector<std::shared_ptr<PreviewShaderSystem>> retired_;
};

}  // namespace Veltra
