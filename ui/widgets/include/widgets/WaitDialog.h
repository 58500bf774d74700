// A countdown window: a progress window without title or bar whose status line counts down the whole seconds
// left, and that ends once more whole seconds have passed than it was given (or when cancelled).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class WaitDialog : public juce::ThreadWithProgressWindow {
public:
    // The format holds one integer conversion, filled with the remaining whole seconds.
    WaitDialog(const juce::String& format, int seconds);

    void run() override;

private:
    juce::String format_;
    int seconds_;
};

}  // namespace Veltra
