// A status bar for tests: records every call in order and otherwise behaves as the bar without a window
// (duplicates and unknown items are logged and change nothing).
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "services/StatusBar.h"

namespace testsupport {

struct StatusBarCall {
    std::string operation;  // "addItem", "removeItem" or "showMessage"
    Veltra::StatusBarItem* item = nullptr;
    uint8_t placement = 0;
    std::string text;
    int milliseconds = 0;
};

class RecordingStatusBar : public Veltra::HeadlessStatusBar {
public:
    void addItem(Veltra::StatusBarItem* item, uint8_t placement) override {
        record({"addItem", item, placement, {}, 0});
        Veltra::HeadlessStatusBar::addItem(item, placement);
    }
    void removeItem(Veltra::StatusBarItem* item) override {
        record({"removeItem", item, 0, {}, 0});
        Veltra::HeadlessStatusBar::removeItem(item);
    }
    void showMessage(const std::string& text, int milliseconds) override {
        record({"showMessage", nullptr, 0, text, milliseconds});
        Veltra::HeadlessStatusBar::showMessage(text, milliseconds);
    }

    std::vector<StatusBarCall> calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

private:
    void record(StatusBarCall call) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(std::move(call));
    }

    mutable std::mutex mutex_;
    std::vector<StatusBarCall> calls_;
};

}  // namespace testsupport
