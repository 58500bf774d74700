// The main window's status bar as the headless libraries call it: items shown in its row (a progress bar among
// them) and a timed message. The GUI implements the bar; without a window the status-bar slot is empty, and
// HeadlessStatusBar keeps the item bookkeeping for programs that want a bar that shows nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Veltra {

// Base of every item shown in the status bar.
class StatusBarItem {
public:
    virtual ~StatusBarItem() = default;

protected:
    StatusBarItem() = default;
    StatusBarItem(const StatusBarItem&) = delete;
    StatusBarItem& operator=(const StatusBarItem&) = delete;
};

// A progress bar with a text; built without a cancelable task.
class ProgressBarItem : public StatusBarItem {
public:
    ProgressBarItem() = default;

    // A negative fraction shows a busy bar without a fraction.
    virtual void setProgress(const std::string& text, double fraction);
    const std::string& text() const { return text_; }
    double progress() const { return progress_; }

private:
    std::string text_;
    double progress_ = 0.0;
};

class StatusBarComponent {
public:
    virtual ~StatusBarComponent() = default;

    // Appends the item and lays the bar out again; an item already there logs "Adding duplicate item on status
    // bar." and changes nothing.
    virtual void addItem(StatusBarItem* item, uint8_t placement) = 0;
    // Removes the item (not deleting it); an item not there logs "Trying to remove non-existing item from status
    // bar.".
    virtual void removeItem(StatusBarItem* item) = 0;
    // Shows the text for the given time; a later message replaces it; an empty text only clears.
    virtual void showMessage(const std::string& text, int milliseconds) = 0;

protected:
    StatusBarComponent() = default;
    StatusBarComponent(const StatusBarComponent&) = delete;
    StatusBarComponent& operator=(const StatusBarComponent&) = delete;
};

// A status bar with no window: it keeps the items and the last message and shows nothing.
class HeadlessStatusBar : public StatusBarComponent {
public:
    void addItem(StatusBarItem* item, uint8_t placement) override;
    void removeItem(StatusBarItem* item) override;
    void showMessage(const std::string& text, int) override { message_ = text; }

    const std::vector<StatusBarItem*>& items() const { return items_; }
    const std::string& message() const { return message_; }

private:
    std::vector<StatusBarItem*> items_;
    std::string message_;
};

}  // namespace Veltra
