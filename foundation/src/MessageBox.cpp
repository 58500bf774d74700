#include "foundation/MessageBox.h"

#include <atomic>

#include "foundation/Log.h"

namespace {

std::atomic<MessageBoxPresenter*> registeredPresenter{nullptr};

}  // namespace

MessageBoxPresenter* setMessageBoxPresenter(MessageBoxPresenter* presenter) {
    return registeredPresenter.exchange(presenter);
}

void showMessageBox(const std::string& title, const std::string& text, juce::Component* parent, int kind) {
    if (MessageBoxPresenter* presenter = registeredPresenter.load()) {
        presenter->show(title, text, parent, kind);
        return;
    }
    if (kind == MESSAGE_BOX_WARNING)
        logErrorLine(text);
    else
        logLine(text);
}
