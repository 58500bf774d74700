// The inline preview flag through the application's material preview manager.
#include "PreviewFlags.h"

#include "app/VeltraApp.h"
#include "inspector/NodePreviewComponent.h"
#include "nodetypes/preview/MaterialPreviewManager.h"

namespace Veltra {

// Reads and writes an item's inline preview flag in the settings map of the application's material
// preview manager, which is looked up again on each call, and builds the component that shows the
// preview.
bool inlinePreviewEnabled(const NodeItem* item) {
    MaterialPreviewManager* previews = veltraApp.materialPreviewManager;
    return item != nullptr && previews != nullptr && previews->previewSettingsMap().previewEnabled(item);
}

void setInlinePreviewEnabled(const NodeItem* item, bool enabled) {
    MaterialPreviewManager* previews = veltraApp.materialPreviewManager;
    // Without an item or a manager the request is dropped silently, so callers need no check.
    if (item != nullptr && previews != nullptr) previews->previewSettingsMap().setPreviewEnabled(item, enabled);
}

std::unique_ptr<juce::Component> createInlinePreview(NodeItem* item) {
    return std::make_unique<NodePreviewComponent>(item, true);
}

}  // namespace Veltra
