// The in-process pasteboard and the process's installed pasteboard.
#include "clipboard/SystemPasteboard.h"

#include <atomic>

namespace Veltra {

// Keeps the marker and foreign text in one string, so the last write is what readMarker gives.
// Callers reach the installed pasteboard or, while none is set, the in-process one.
bool InProcessPasteboard::putMarker(const std::string& marker) {
    text_ = marker;
    return true;
}

std::optional<std::string> InProcessPasteboard::readMarker() { return text_; }

void InProcessPasteboard::putForeignText(const std::string& text) { text_ = text; }

namespace {

InProcessPasteboard& inProcessPasteboard() {
    static InProcessPasteboard pasteboard;
    return pasteboard;
}

std::atomic<SystemPasteboard*> installedPasteboard{nullptr};

}  // namespace

SystemPasteboard& systemPasteboard() {
    SystemPasteboard* installed = installedPasteboard.load();
    return installed != nullptr ? *installed : inProcessPasteboard();
}

// Swaps atomically and returns the replaced pointer, so a caller can put it back; null brings the
// in-process pasteboard back.
SystemPasteboard* setSystemPasteboard(SystemPasteboard* pasteboard) { return installedPasteboard.exchange(pasteboard); }

}  // namespace Veltra
