// The command key of mouse gestures.
#include "widgets/CommandKey.h"

namespace Veltra {

bool isCommandKeyDown(const juce::ModifierKeys& modifiers) { return modifiers.isCommandDown(); }

}  // namespace Veltra
