// The text measure of item boxes: the main font (height 13, unscaled) registered with the node model, so that
// the model's layout and unfolding size boxes as the editor draws them.
#pragma once

namespace Veltra {

// Registers the measure (message thread); every panel does so when it is made.
void installNodeTextMeasure();

}  // namespace Veltra
