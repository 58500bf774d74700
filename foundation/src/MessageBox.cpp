// The message mode and the dispatch of messages and questions to the presenter, the log or nowhere.
#include "foundation/MessageBox.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "foundation/Log.h"

namespace {

std::atomic<MessageBoxPresenter*> registeredPresenter{nullptr};
// Constant-initialised: messages raised by static initialisers already see mode 1.
std::atomic<int> currentMode{1};

constexpr size_t kFormatBufferSize = 1024;

void logMessage(const std::string& text, int kind) {
    if (kind == MESSAGE_BOX_WARNING)
        logErrorLine(text);
    else
        logLine(text);
}

}  // namespace

MessageBoxPresenter* setMessageBoxPresenter(MessageBoxPresenter* presenter) {
    return registeredPresenter.exchange(presenter);
}

void setMessageMode(int mode) { currentMode.store(mode); }

int messageMode() { return currentMode.load(); }

void showMessageBox(const std::string& title, const std::string& text, juce::Component* parent, int kind) {
    const int mode = messageMode();
    if (mode == 0) {
        if (MessageBoxPresenter* presenter = registeredPresenter.load()) {
            presenter->show(title, text, parent, kind);
            return;
        }
        logMessage(text, kind);
    } else if (mode == 1) {
        logMessage(text, kind);
    }
}

void showMessageBoxF(const std::string& title, int kind, const char* format, ...) {
    char buffer[kFormatBufferSize];
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (written < 0) buffer[0] = '\0';
    showMessageBox(title, buffer, nullptr, kind);
}

bool showOkCancelBox(const std::string& title, const std::string& text, bool defaultAnswer, juce::Component* parent,
                     const std::string& okLabel, const std::string& cancelLabel) {
    MessageBoxPresenter* presenter = registeredPresenter.load();
    if (messageMode() != 0 || presenter == nullptr) return defaultAnswer;
    return presenter->askOkCancel(title, text, defaultAnswer, parent, okLabel, cancelLabel);
}

int showYesNoCancelBox(const std::string& title, const std::string& text, int defaultAnswer, juce::Component* parent,
                       const std::string& yesLabel, const std::string& noLabel, const std::string& cancelLabel) {
    MessageBoxPresenter* presenter = registeredPresenter.load();
    if (messageMode() != 0 || presenter == nullptr) return defaultAnswer;
    return presenter->askYesNoCancel(title, text, defaultAnswer, parent, yesLabel, noLabel, cancelLabel);
}
