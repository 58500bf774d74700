// The key press bound to a script by the "shortcut" key of its header, in the toolkit's terms: a key
// code (the upper-case character for a letter) and the toolkit's modifier flags.
#pragma once

#include <string>

namespace Veltra {

struct ShortcutKeyPress {
    // The toolkit's modifier flags.
    static constexpr int kShift = 1;
    static constexpr int kCtrl = 2;
    static constexpr int kAlt = 4;
    // The command key of the documents is the control key here.
    static constexpr int kCommand = kCtrl;

    int keyCode = 0;  // 0: no key
    int modifiers = 0;

    bool isValid() const { return keyCode != 0; }
    bool operator==(const ShortcutKeyPress&) const = default;

    // A header value: modifier names ("shift", "ctrl", "control", "alt", "option", "cmd", "command", any
    // case), each followed by '+', then one key character. A value without '+', an unknown modifier or a
    // key of more than one character gives no key.
    static ShortcutKeyPress fromHeaderValue(const std::string& value);
};

}  // namespace Veltra
