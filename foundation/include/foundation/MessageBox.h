// The messages and simple questions of the application. One process-wide message mode decides what a
// message does: 0 hands it to the registered presenter (a window in the user interface, the terminal in
// runs without one), 1 writes its text as a log line, any other value stays silent. Questions are asked
// only in mode 0; every other mode answers them with their default.
#pragma once

#include <string>

namespace juce {
class Component;
}

enum MessageBoxKind { MESSAGE_BOX_INFO = 0, MESSAGE_BOX_WARNING = 1 };

// Answers of showYesNoCancelBox.
enum YesNoCancelAnswer { ANSWER_CANCEL = 0, ANSWER_YES = 1, ANSWER_NO = 2 };

class MessageBoxPresenter {
public:
    virtual ~MessageBoxPresenter() = default;
    // Called on the thread that called showMessageBox(); a window presenter moves itself to the message thread.
    virtual void show(const std::string& title, const std::string& text, juce::Component* parent, int kind) = 0;
    // The questions; a presenter that cannot ask answers with the default.
    virtual bool askOkCancel(const std::string& /*title*/, const std::string& /*text*/, bool defaultAnswer,
                             juce::Component* /*parent*/, const std::string& /*okLabel*/,
                             const std::string& /*cancelLabel*/) {
        return defaultAnswer;
    }
    virtual int askYesNoCancel(const std::string& /*title*/, const std::string& /*text*/, int defaultAnswer,
                               juce::Component* /*parent*/, const std::string& /*yesLabel*/,
                               const std::string& /*noLabel*/, const std::string& /*cancelLabel*/) {
        return defaultAnswer;
    }
};

// Registers the presenter (nullptr: none; mode 0 then writes log lines as mode 1 does); returns the previous
// one or nullptr. The presenter must outlive every call that uses it.
MessageBoxPresenter* setMessageBoxPresenter(MessageBoxPresenter* presenter);

// The message mode: 1 from process start; the application's start-up sets 0.
void setMessageMode(int mode);
int messageMode();

// Shows title and text with an OK button; kind 1 is an error (warning icon). In mode 1 only the text is
// logged, unchanged: an error line for kind 1, a plain line otherwise.
void showMessageBox(const std::string& title, const std::string& text, juce::Component* parent, int kind);
// Formats into a buffer of 1024 bytes (longer results are cut to 1023 characters) and shows the result
// without a parent.
void showMessageBoxF(const std::string& title, int kind, const char* format, ...) __attribute__((format(printf, 3, 4)));
// True when the user chose OK; the default answer outside mode 0.
bool showOkCancelBox(const std::string& title, const std::string& text, bool defaultAnswer, juce::Component* parent,
                     const std::string& okLabel, const std::string& cancelLabel);
// ANSWER_YES, ANSWER_NO or ANSWER_CANCEL; the default answer outside mode 0.
int showYesNoCancelBox(const std::string& title, const std::string& text, int defaultAnswer, juce::Component* parent,
                       const std::string& yesLabel, const std::string& noLabel, const std::string& cancelLabel);
