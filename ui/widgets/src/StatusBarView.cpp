// The status bar's bookkeeping of its items, its layout and painting, and the timed message.
#include "widgets/StatusBarView.h"

#include <algorithm>
#include <cmath>

#include "foundation/Log.h"
#include "services/AppServices.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

constexpr juce::uint32 kDefaultBackground = 0xff252525;
constexpr int kSeparatorOffset = 7;

}  // namespace

StatusBarView::StatusBarView() {
    addAndMakeVisible(message);
    AppServices::setStatusBar(this);
}

StatusBarView::~StatusBarView() {
    stopTimer();
    if (AppServices::statusBar() == this) AppServices::setStatusBar(nullptr);
    if (!items.empty()) logErrorFmt("Not all items are removed from the status bar.");
    // The items stay their owners'; only the views made here go.
    for (Entry& entry : items)
        if (entry.component != nullptr && entry.ownedView == nullptr) removeChildComponent(entry.component);
}

juce::Component* StatusBarView::componentFor(const StatusBarItem* item) const {
    for (const Entry& entry : items)
        if (entry.item == item) return entry.component;
    return nullptr;
}

bool StatusBarView::containsItem(const StatusBarItem* item) const {
    return std::any_of(items.begin(), items.end(), [item](const Entry& entry) { return entry.item == item; });
}

void StatusBarView::addItem(StatusBarItem* item, uint8_t placement) {
    if (item == nullptr) return;
    if (containsItem(item)) {
        logErrorFmt("Adding duplicate item on status bar.");
        return;
    }
    Entry entry{item, dynamic_cast<juce::Component*>(item), nullptr, placement};
    if (entry.component == nullptr)
        if (auto* progress = dynamic_cast<ProgressBarItem*>(item)) {
            entry.ownedView = std::make_unique<ProgressBarItemView>(
                *progress, [this](ProgressBarItem& gone) { progressItemGone(gone); });
            entry.component = entry.ownedView.get();
        }
    if (entry.component != nullptr) addAndMakeVisible(entry.component);
    items.push_back(std::move(entry));
    resized();
    repaint();
}

void StatusBarView::removeItem(StatusBarItem* item) {
    auto it = std::find_if(items.begin(), items.end(), [item](const Entry& entry) { return entry.item == item; });
    if (it == items.end()) {
        logErrorFmt("Trying to remove non-existing item from status bar.");
        if (auto* component = dynamic_cast<juce::Component*>(item)) removeChildComponent(component);
    } else {
        if (it->component != nullptr) removeChildComponent(it->component);
        items.erase(it);
    }
    resized();
    repaint();
}

// The item went while shown: its view goes with it, quietly.
void StatusBarView::progressItemGone(ProgressBarItem& item) {
    auto it = std::find_if(items.begin(), items.end(), [&item](const Entry& entry) { return entry.item == &item; });
    if (it == items.end()) return;
    removeChildComponent(it->component);
    items.erase(it);
    resized();
    repaint();
}

void StatusBarView::showMessage(const std::string& text, int milliseconds) {
    stopTimer();
    message.setText(juce::String::fromUTF8(text.c_str()), juce::dontSendNotification);
    if (text.empty()) return;
    messageDeadlineMs = juce::Time::getMillisecondCounterHiRes() + double(milliseconds);
    startTimer(milliseconds);
}

void StatusBarView::timerCallback() {
    const double remainingMs = messageDeadlineMs - juce::Time::getMillisecondCounterHiRes();
    if (remainingMs > 0.0) {
        startTimer(std::max(1, int(std::ceil(remainingMs))));
        return;
    }
    stopTimer();
    message.setText({}, juce::dontSendNotification);
}

void StatusBarView::resized() {
    if (layingOut) return;
    layingOut = true;
    int left = 0, right = getWidth();
    for (const Entry& entry : items) {
        if (entry.component == nullptr) continue;
        const int w = entry.component->getWidth();
        if (w == 0) continue;
        if (entry.placement == 1) {
            entry.component->setTopLeftPosition(left, 0);
            left += w + kItemGap;
        } else {
            entry.component->setTopLeftPosition(right - w, 0);
            right -= w + kItemGap;
        }
    }
    message.setBounds(left, 0, right - left, kHeight);
    setSize(getWidth(), kHeight);
    layingOut = false;
}

void StatusBarView::childBoundsChanged(juce::Component*) {
    if (layingOut) return;
    resized();
    repaint();
}

void StatusBarView::paint(juce::Graphics& g) {
    auto* lookAndFeel = dynamic_cast<AppLookAndFeel*>(&getLookAndFeel());
    const juce::Colour background =
        lookAndFeel != nullptr ? lookAndFeel->getBackgroundColour() : juce::Colour(kDefaultBackground);
    g.fillAll(background);
    g.setColour(background.brighter(0.1f));
    for (const Entry& entry : items) {
        if (entry.component == nullptr || entry.component->getWidth() == 0) continue;
        const int x = entry.placement == 1 ? entry.component->getRight() + kSeparatorOffset
                                           : entry.component->getX() - kSeparatorOffset;
        g.drawVerticalLine(x, 0.0f, float(getHeight()));
    }
}

}  // namespace Veltra
