// The status bar's view of a progress item: the mode rules of its bar, its layout and its Cancel button.
#include "widgets/ProgressBarItemView.h"

#include <algorithm>
#include <cmath>

namespace Veltra {

ProgressBarItemView::ProgressBarItemView(ProgressBarItem& shownItem, std::function<void(ProgressBarItem&)> gone)
    : item(&shownItem), itemGone(std::move(gone)), showsPercent(shownItem.isDeterminate()) {
    bar.setMode(showsPercent ? ProgressBarComponent::kPercentMode : ProgressBarComponent::kBusyMode);
    addAndMakeVisible(bar);
    label.setJustificationType(juce::Justification::centredLeft);
    label.setEditable(false);
    label.setMinimumHorizontalScale(1.0f);
    addAndMakeVisible(label);
    if (shownItem.isCancellable()) {
        cancel = std::make_unique<juce::TextButton>("Cancel", "Cancel");
        cancel->setButtonText("Cancel");
        cancel->addListener(this);
        addAndMakeVisible(*cancel);
    }
    // An item may have its first text before it is shown (the scene compiler's busy item).
    if (!shownItem.text().empty() || shownItem.progress() != 0.0) followItem();
    if (cancel != nullptr) cancel->setEnabled(shownItem.isCancelEnabled());
    shownItem.setObserver(this);
    layout();
}

ProgressBarItemView::~ProgressBarItemView() {
    if (item != nullptr && item->observer() == this) item->setObserver(nullptr);
    if (cancel != nullptr) cancel->removeListener(this);
}

void ProgressBarItemView::setProgress(const juce::String& text, float percent) {
    if (percent >= 0.0f && !showsPercent) {
        showsPercent = true;
        bar.setMode(ProgressBarComponent::kPercentMode);
    } else if (percent < 0.0f && showsPercent) {
        showsPercent = false;
        bar.setMode(ProgressBarComponent::kBusyMode);
    }
    // setPercent clamps and only acts in percentage mode.
    if (bar.getMode() == ProgressBarComponent::kPercentMode)
        bar.setPercent(int(std::clamp(std::trunc(percent), -1.0f, 101.0f)));
    bar.repaint();
    label.setText(text, juce::dontSendNotification);
    repaint();
}

void ProgressBarItemView::followItem() {
    const double fraction = item->progress();
    setProgress(juce::String::fromUTF8(item->text().c_str()), fraction < 0.0 ? -1.0f : float(fraction * 100.0));
}

void ProgressBarItemView::progressItemChanged(ProgressBarItem& changed) {
    if (&changed != item) return;
    followItem();
    if (cancel != nullptr) cancel->setEnabled(changed.isCancelEnabled());
}

void ProgressBarItemView::progressItemDeleted(ProgressBarItem& deleted) {
    if (&deleted != item) return;
    item = nullptr;
    // The owner may delete this view: nothing of it is touched afterwards.
    if (auto gone = itemGone) gone(deleted);
}

void ProgressBarItemView::buttonClicked(juce::Button* button) {
    if (button != cancel.get() || item == nullptr) return;
    item->cancel();
    cancel->setEnabled(false);
}

void ProgressBarItemView::resized() { layout(); }

void ProgressBarItemView::layout() {
    int x = 4;
    if (cancel != nullptr) {
        cancel->setBounds(4, 2, 60, 16);
        x = 68;
    }
    bar.setBounds(x, 4, 100, 12);
    label.setBounds(x + 100, 2, 250, 16);
    setSize(x + 350, 20);
}

}  // namespace Veltra
