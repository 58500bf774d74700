// The render viewport's modifier codes on Linux.
#include "widgets/ViewportModifier.h"

#include "widgets/CommandKey.h"

namespace Veltra {

bool viewportModifier(const juce::ModifierKeys& modifiers, int32_t code) {
    switch (code) {
    case 2: return modifiers.isShiftDown();
    case 3: return isCommandKeyDown(modifiers);
    case 4:
    case 5: return modifiers.isAltDown();
    default: return false;
    }
}

}  // namespace Veltra
