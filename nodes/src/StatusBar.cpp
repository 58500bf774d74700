// The progress item's state and the status bar without a window.
#include "nodes/StatusBar.h"

#include <algorithm>

#include "foundation/Log.h"

namespace Veltra {

// Stores the fraction as given, without clamping it.
void ProgressBarItem::setProgress(const std::string& text, double fraction) {
    text_ = text;
    progress_ = fraction;
}

// Items are told apart by address, and a second add of the same one is logged and dropped. The
// unnamed second argument has no effect here.
void HeadlessStatusBar::addItem(StatusBarItem* item, uint8_t) {
    if (std::find(items_.begin(), items_.end(), item) != items_.end()) {
        logErrorFmt("Adding duplicate item on status bar.");
        return;
    }
    items_.push_back(item);
}

// The remaining items keep their order.
void HeadlessStatusBar::removeItem(StatusBarItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) {
        logErrorFmt("Trying to remove non-existing item from status bar.");
        return;
    }
    items_.erase(it);
}

}  // namespace Veltra
