// The countdown window's thread: wakes every 200 ms and shows the seconds left.
#include "widgets/WaitDialog.h"

namespace Veltra {

WaitDialog::WaitDialog(const juce::String& format, int seconds)
    : juce::ThreadWithProgressWindow({}, false, true, 10000, {}), format_(format), seconds_(seconds) {}

void WaitDialog::run() {
    const juce::uint32 start = juce::Time::getMillisecondCounter();
    while (!threadShouldExit()) {
        wait(200);
        const auto elapsed = static_cast<int>((juce::Time::getMillisecondCounter() - start) / 1000);
        if (elapsed > seconds_) break;
        setStatusMessage(juce::String::formatted(format_, seconds_ - elapsed));
    }
}

}  // namespace Veltra
