// The toolkit's alerts behind the application's message boxes.
#include "uiapp/ToolkitMessagePresenter.h"

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

namespace {

// Runs the call on the message thread and waits for it; a call from the message thread runs at once.
template <typename Result>
Result onMessageThread(const std::function<Result()>& call) {
    // Posting the call and then waiting would block the message thread on work that only it can
    // run, so that case calls directly.
    if (juce::MessageManager::getInstance()->isThisTheMessageThread()) return call();
    Result result{};
    juce::WaitableEvent done;
    // The lambda refers to this function's locals, which stay valid because the function does not
    // return before done is signalled; the result is stored before the signal.
    juce::MessageManager::callAsync([&] {
        result = call();
        done.signal();
    });
    // There is no time limit: a worker thread stays blocked here until the user has answered the
    // box.
    done.wait();
    return result;
}

juce::String alertText(const std::string& value) { return juce::String::fromUTF8(value.c_str()); }

}  // namespace

void ToolkitMessagePresenter::show(const std::string& title, const std::string& message, juce::Component* parent,
                                   int kind) {
    // The helper stores a value of its result type, which therefore cannot be void; the 0 only
    // fills that place.
    onMessageThread<int>([&] {
        const auto icon = kind == MESSAGE_BOX_WARNING ? juce::MessageBoxIconType::WarningIcon
                                                      : juce::MessageBoxIconType::NoIcon;
        juce::AlertWindow::showMessageBox(icon, alertText(title), alertText(message), "OK", parent);
        return 0;
    });
}

bool ToolkitMessagePresenter::askOkCancel(const std::string& title, const std::string& message, bool,
                                          juce::Component* parent, const std::string& okLabel,
                                          const std::string& cancelLabel) {
    // Without a callback, the last argument, the toolkit runs the box modally and returns the
    // answer itself: true for the OK button.
    return onMessageThread<bool>([&] {
        return juce::AlertWindow::showOkCancelBox(juce::MessageBoxIconType::NoIcon, alertText(title), alertText(message),
                                                  alertText(okLabel), alertText(cancelLabel), parent, nullptr);
    });
}

int ToolkitMessagePresenter::askYesNoCancel(const std::string& title, const std::string& message, int,
                                            juce::Component* parent, const std::string& yesLabel,
                                            const std::string& noLabel, const std::string& cancelLabel) {
    // The toolkit's numbering is passed on unchanged: 1 for yes, 2 for no and 0 for cancel.
    return onMessageThread<int>([&] {
        return juce::AlertWindow::showYesNoCancelBox(juce::MessageBoxIconType::NoIcon, alertText(title), alertText(message),
                                                     alertText(yesLabel), alertText(noLabel), alertText(cancelLabel), parent,
                                                     nullptr);
    });
}

}  // namespace Veltra
