// The system pasteboard as far as the node-graph clipboard needs it: it can replace the pasteboard's content
// by one marker text and read the current text back. The process has one installed pasteboard; without a
// window that is the in-process one, which keeps the last marker.
#pragma once

#include <optional>
#include <string>

namespace Veltra {

class SystemPasteboard {
public:
    virtual ~SystemPasteboard() = default;
    // Replaces whatever the pasteboard holds by the marker; false when the pasteboard could not be written.
    virtual bool putMarker(const std::string& marker) = 0;
    // The pasteboard's current text; none when it holds no text or cannot be read.
    virtual std::optional<std::string> readMarker() = 0;
};

// Keeps the last marker in the process: copy and paste work within one process that has no display.
class InProcessPasteboard : public SystemPasteboard {
public:
    bool putMarker(const std::string& marker) override;
    std::optional<std::string> readMarker() override;
    // Puts foreign text on the pasteboard, as another program copying would.
    void putForeignText(const std::string& text);

private:
    std::optional<std::string> text_;
};

// The installed pasteboard; the process's in-process one unless another was installed.
SystemPasteboard& systemPasteboard();
// Installs a pasteboard (null restores the in-process one) and returns the one installed before (null for the
// in-process one). Message thread only.
SystemPasteboard* setSystemPasteboard(SystemPasteboard* pasteboard);

}  // namespace Veltra
