// The small image buttons and the information labels of the file-backed editors: the buttons' image records and
// one way to make each.
#pragma once

#include <memory>

#include "widgets/MiniIconButton.h"

namespace Veltra {

inline constexpr int kSettingsButtonImage = 18;
inline constexpr int kLoadButtonImage = 31;
inline constexpr int kEditScriptButtonImage = 51;
inline constexpr int kRunButtonImage = 61;
inline constexpr int kReloadButtonImage = 97;
inline constexpr int kAnimationButtonImage = 133;

// A push button with the record's image and the tooltip, heard by the listener (not yet added to a parent).
std::unique_ptr<MiniIconButton> makeIconButton(int record, const char* tooltip, juce::Button::Listener* listener);

// An empty label, justified centred-left, that takes no clicks.
std::unique_ptr<juce::Label> makeInfoLabel(const juce::String& text = {});

}  // namespace Veltra
