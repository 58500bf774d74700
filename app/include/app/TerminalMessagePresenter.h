// The presenter of messages in runs without a window: title and text go to standard error (an error
// message marked as one), and the text also becomes the log line that the log-only mode writes. Questions
// are answered with their default. Also the one writer of whole texts to standard error.
#pragma once

#include <string>

#include "foundation/MessageBox.h"

namespace Veltra {

// Writes the text to standard error in one write, so that the texts of two threads do not interleave.
void writeToStandardError(const std::string& text);

class TerminalMessagePresenter : public MessageBoxPresenter {
public:
    void show(const std::string& title, const std::string& text, juce::Component* parent, int kind) override;
};

}  // namespace Veltra
