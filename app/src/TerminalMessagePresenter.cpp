// Messages on standard error for runs without a window.
#include "app/TerminalMessagePresenter.h"

#include <unistd.h>

#include <cerrno>

#include "foundation/Log.h"

namespace Veltra {

// Shows messages on standard error and repeats their text in the log, as an error when the kind is
// MESSAGE_BOX_WARNING.
void writeToStandardError(const std::string& text) {
    const char* bytes = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, bytes, left);
        // An interrupted write is repeated and a partial one continues at the first unwritten
        // byte; on other failures the rest is dropped.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        left -= static_cast<size_t>(written);
    }
}

void TerminalMessagePresenter::show(const std::string& title, const std::string& text, juce::Component*, int kind) {
    const bool error = kind == MESSAGE_BOX_WARNING;
    writeToStandardError((error ? "ERROR: " : "") + title + "\n" + text + "\n");
    if (error)
        logErrorLine(text);
    else
        logLine(text);
}

}  // namespace Veltra
