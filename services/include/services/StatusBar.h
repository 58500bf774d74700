// The main window's status bar as the headless libraries call it: items shown in its row (a progress bar among
// them) and a timed message. The GUI implements the bar; without a window the status-bar slot is empty, and
// HeadlessStatusBar keeps the item bookkeeping for programs that want a bar that shows nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CancelableTask;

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

// A progress bar with a text ("Status Label") and, when cancellable, a "Cancel" action for its task. The
// status bar draws it; this is its state, the posting of progress from any thread and its modal loop.
class ProgressBarItem : public StatusBarItem {
public:
    // The one view that shows the item: told on the message thread after each change of text, value, Cancel
    // state or end, and when the item goes (the view then forgets it).
    class Observer {
    public:
        virtual void progressItemChanged(ProgressBarItem& item) = 0;
        virtual void progressItemDeleted(ProgressBarItem& item) = 0;

    protected:
        ~Observer() = default;
    };

    // An indeterminate item without a task or a Cancel action.
    ProgressBarItem();
    // A determinate item shows a percentage, an indeterminate one a busy bar; the task is not owned.
    ProgressBarItem(bool determinate, bool cancellable, CancelableTask* task);
    ~ProgressBarItem() override;

    // On the message thread. A negative fraction shows a busy bar without a fraction, else 0..1.
    virtual void setProgress(const std::string& text, double fraction);
    const std::string& text() const { return text_; }
    double progress() const { return progress_; }
    bool isDeterminate() const { return determinate_; }
    bool isCancellable() const { return cancellable_; }

    // Safe from any thread: on the message thread, in posting order, the text and the value (percent, clamped
    // to 0..100; negative: busy) reach setProgress as text and fraction. Posts that arrive after the item was
    // deleted are dropped.
    void postProgress(const std::string& text, float percent);
    // Safe from any thread: the task ended; ends runModalLoop once the message thread handles it.
    void postDone();
    bool isDone() const { return done_; }

    // The Cancel button: cancels the task once and disables itself.
    void cancel();
    bool isCancelEnabled() const { return cancelEnabled_; }

    // On the message thread: disables an enabled workspace, runs the message loop in 10 ms steps until the end
    // is posted and enables the workspace again. When the application is told to quit meanwhile, the task is
    // stopped (stop(5000) until it answers true) and the loop ends. True when the task ended normally.
    bool runModalLoop();

    // Replaces the item's observer (null: none).
    void setObserver(Observer* observer) { observer_ = observer; }
    Observer* observer() const { return observer_; }

private:
    struct Liveness;
    void notifyChanged();

    std::string text_;
    double progress_ = 0.0;
    bool determinate_ = false;
    bool cancellable_ = false;
    CancelableTask* task_ = nullptr;
    bool cancelEnabled_ = false;
    bool done_ = false;
    Observer* observer_ = nullptr;
    std::shared_ptr<Liveness> liveness_;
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
