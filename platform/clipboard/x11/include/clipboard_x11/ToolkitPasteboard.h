// The pasteboard of a run with a window: the toolkit's system clipboard (on X11 the CLIPBOARD selection), so
// that copying text in any program takes the node-graph marker's place. Message thread only.
#pragma once

#include "clipboard/SystemPasteboard.h"

namespace Veltra {

class ToolkitPasteboard : public SystemPasteboard {
public:
    bool putMarker(const std::string& marker) override;
    // The clipboard's text; none when it holds no text.
    std::optional<std::string> readMarker() override;
};

}  // namespace Veltra
