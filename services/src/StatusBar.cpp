// The progress item's state, its posted updates and modal loop, and the status bar without a window.
#include "services/StatusBar.h"

#include <algorithm>
#include <utility>

#include <juce_events/juce_events.h>

#include "foundation/CancelableTask.h"
#include "foundation/Log.h"
#include "services/ProjectWorkspace.h"

namespace Veltra {

namespace {

constexpr int kModalLoopStepMs = 10;
constexpr int kQuitStopTimeoutMs = 5000;

}  // namespace

// The posted messages hold this; the item clears it when it goes (both on the message thread).
struct ProgressBarItem::Liveness {
    ProgressBarItem* item;
};

ProgressBarItem::ProgressBarItem() : liveness_(std::make_shared<Liveness>(Liveness{this})) {}

ProgressBarItem::ProgressBarItem(bool determinate, bool cancellable, CancelableTask* task)
    : determinate_(determinate),
      cancellable_(cancellable),
      task_(task),
      cancelEnabled_(cancellable),
      liveness_(std::make_shared<Liveness>(Liveness{this})) {}

ProgressBarItem::~ProgressBarItem() {
    liveness_->item = nullptr;
    if (Observer* observer = std::exchange(observer_, nullptr)) observer->progressItemDeleted(*this);
}

void ProgressBarItem::notifyChanged() {
    if (observer_ != nullptr) observer_->progressItemChanged(*this);
}

void ProgressBarItem::setProgress(const std::string& text, double fraction) {
    text_ = text;
    progress_ = fraction;
    notifyChanged();
}

void ProgressBarItem::postProgress(const std::string& text, float percent) {
    const double fraction = percent < 0.0f ? -1.0 : std::clamp(double(percent), 0.0, 100.0) / 100.0;
    juce::MessageManager::callAsync([liveness = liveness_, text, fraction] {
        if (liveness->item != nullptr) liveness->item->setProgress(text, fraction);
    });
}

void ProgressBarItem::postDone() {
    juce::MessageManager::callAsync([liveness = liveness_] {
        if (ProgressBarItem* item = liveness->item) {
            item->done_ = true;
            item->notifyChanged();
        }
    });
}

void ProgressBarItem::cancel() {
    if (!cancelEnabled_) return;
    cancelEnabled_ = false;
    if (task_ != nullptr) task_->cancel();
    notifyChanged();
}

bool ProgressBarItem::runModalLoop() {
    juce::MessageManager* messages = juce::MessageManager::getInstance();
    ProjectWorkspace& workspace = projectWorkspace();
    const bool disabled = workspace.isWorkspaceEnabled();
    if (disabled) workspace.setWorkspaceEnabled(false);
    bool quit = false;
    while (!done_) {
        if (messages->hasStopMessageBeenSent()) {
            if (task_ != nullptr)
                while (!task_->stop(kQuitStopTimeoutMs)) {
                }
            quit = true;
            break;
        }
        messages->runDispatchLoopUntil(kModalLoopStepMs);
    }
    if (disabled) workspace.setWorkspaceEnabled(true);
    return done_ && !quit;
}

void HeadlessStatusBar::addItem(StatusBarItem* item, uint8_t) {
    if (std::find(items_.begin(), items_.end(), item) != items_.end()) {
        logErrorFmt("Adding duplicate item on status bar.");
        return;
    }
    items_.push_back(item);
}

void HeadlessStatusBar::removeItem(StatusBarItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) {
        logErrorFmt("Trying to remove non-existing item from status bar.");
        return;
    }
    items_.erase(it);
}

}  // namespace Veltra
