// The modal alert of the application. The user interface registers a presenter that shows a window; the
// headless default writes the text as one log line, an error line for the warning kind.
#pragma once

#include <string>

namespace juce {
class Component;
}

enum MessageBoxKind { MESSAGE_BOX_INFO = 0, MESSAGE_BOX_WARNING = 1 };

class MessageBoxPresenter {
public:
    virtual ~MessageBoxPresenter() = default;
    // Called on the thread that called showMessageBox(); a window presenter moves itself to the message thread.
    virtual void show(const std::string& title, const std::string& text, juce::Component* parent, int kind) = 0;
};

// Registers the presenter (nullptr restores the headless default); returns the previous one or nullptr.
// The presenter must outlive every call that uses it.
MessageBoxPresenter* setMessageBoxPresenter(MessageBoxPresenter* presenter);

// Shows title and text with an OK button; kind 1 adds a warning icon.
void showMessageBox(const std::string& title, const std::string& text, juce::Component* parent, int kind);
