// The presenter of messages in a run with a window: modal toolkit alerts on the message thread. A message has
// the title, the text and one "OK" button, with the warning icon for an error (kind 1) only; the questions
// answer with the button chosen (OK true, Cancel false; Yes 1, No 2, Cancel 0). A call from another thread
// waits until the message thread has shown the alert.
#pragma once

#include "foundation/MessageBox.h"

namespace Veltra {

class ToolkitMessagePresenter : public MessageBoxPresenter {
public:
    void show(const std::string& title, const std::string& text, juce::Component* parent, int kind) override;
    bool askOkCancel(const std::string& title, const std::string& text, bool defaultAnswer, juce::Component* parent,
                     const std::string& okLabel, const std::string& cancelLabel) override;
    int askYesNoCancel(const std::string& title, const std::string& text, int defaultAnswer, juce::Component* parent,
                       const std::string& yesLabel, const std::string& noLabel,
                       const std::string& cancelLabel) override;
};

}  // namespace Veltra
