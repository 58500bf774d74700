#include "nodes/IconSet.h"

#include "foundation/Log.h"
#include "nodes/ModelServiceSlots.h"

namespace Veltra {

const juce::Image* iconImage(int32_t iconId) {
    const IconSet* icons = ModelServiceSlots::iconSet();
    if (icons == nullptr) return nullptr;
    if (iconId < 0 || iconId >= icons->imageCount()) {
        logError("Unknown icon ID %d", static_cast<int>(iconId));
        return &icons->fallbackImage();
    }
    return &icons->image(iconId);
}

}  // namespace Veltra
