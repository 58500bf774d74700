// The running script's status item: its layout, its status updates and the Kill button.
#include "widgets/ScriptStatusItem.h"

#include <algorithm>
#include <cmath>

namespace Veltra {

// Shows a running script as a row with a Kill button, an optional progress bar and a text label.
// Status updates replace the text and create or drop the bar, then lay the row out again, because
// both change its width. A click on Kill is passed straight to the script manager, which must
// outlive this item.
ScriptStatusItem::ScriptStatusItem(const char* scriptName, ScriptManager& scriptManager) : manager(scriptManager) {
    killButton.setButtonText("Kill");
    killButton.addListener(this);
    addAndMakeVisible(killButton);
    runningLabel.setText("Running: " + juce::String::fromUTF8(scriptName != nullptr ? scriptName : ""),
                         juce::dontSendNotification);
    runningLabel.setJustificationType(juce::Justification::centredLeft);
    runningLabel.setEditable(false);
    addAndMakeVisible(runningLabel);
    layout();
}

ScriptStatusItem::~ScriptStatusItem() { killButton.removeListener(this); }

void ScriptStatusItem::updateStatus(const std::string& text, bool withProgress, float progress) {
    runningLabel.setText(juce::String::fromUTF8(text.c_str()), juce::dontSendNotification);
    if (withProgress) {
        if (progressBar == nullptr) {
            progressBar = std::make_unique<ProgressBarComponent>();
            addAndMakeVisible(*progressBar);
        }
        // Negative progress means the amount is unknown. The mode is set only when it differs, so
        // repeated updates do not restart the stripes' timer.
        if (progress < 0.0f) {
            if (progressBar->getMode() != ProgressBarComponent::kBusyMode)
                progressBar->setMode(ProgressBarComponent::kBusyMode);
        } else {
            // The mode must change before the percentage is set, because the bar ignores
            // percentages while busy.
            if (progressBar->getMode() == ProgressBarComponent::kBusyMode)
                progressBar->setMode(ProgressBarComponent::kPercentMode);
            progressBar->setPercent(int(std::clamp(std::trunc(progress * 100.0f), 0.0f, 100.0f)));
        }
        progressBar->repaint();
    } else {
        progressBar.reset();
    }
    layout();
}

void ScriptStatusItem::resized() { layout(); }

void ScriptStatusItem::layout() {
    killButton.setBounds(0, 2, 60, 16);
    int x = 60;
    if (progressBar != nullptr) {
        progressBar->setBounds(x, 4, 100, 12);
        x += 100;
    }
    const juce::BorderSize<int> border = runningLabel.getBorderSize();
    const int textWidth = runningLabel.getFont().getStringWidth(runningLabel.getText());
    // The label is as wide as its text, borders and one spare pixel, up to the maximum.
    const int width = std::min(textWidth + border.getLeftAndRight() + 1, kMaximumLabelWidth);
    runningLabel.setBounds(x, 2, width, 16);
    // A changed size calls resized() and so this method again; the second pass computes the same
    // size, which ends the recursion.
    setSize(x + width, 20);
}

void ScriptStatusItem::buttonClicked(juce::Button* button) {
    if (button == &killButton) manager.abortRunningScript();
}

}  // namespace Veltra
