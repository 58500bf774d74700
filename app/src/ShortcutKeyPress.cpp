// Key presses from the "shortcut" header value of a script.
#include "app/ShortcutKeyPress.h"

#include <cctype>
#include <vector>

namespace Veltra {

namespace {

// Parses shortcut text such as "Ctrl+Shift+K" into modifier flags and a key code. The text is
// split at the plus signs: the last part is the key, and the parts before it must be modifier
// names, in any order or case, with spaces and tabs around them ignored. Text that does not fit
// yields a default-constructed press.
std::string trimmedLower(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    std::string word = text.substr(first, last - first + 1);
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

int modifierFlag(const std::string& name) {
    if (name == "shift") return ShortcutKeyPress::kShift;
    if (name == "ctrl" || name == "control") return ShortcutKeyPress::kCtrl;
    if (name == "alt" || name == "option") return ShortcutKeyPress::kAlt;
    if (name == "cmd" || name == "command") return ShortcutKeyPress::kCommand;
    return 0;
}

}  // namespace

ShortcutKeyPress ShortcutKeyPress::fromHeaderValue(const std::string& value) {
    // A key without a modifier is not accepted.
    if (value.find('+') == std::string::npos) return {};
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t plus = value.find('+'); plus != std::string::npos; plus = value.find('+', start)) {
        parts.push_back(value.substr(start, plus - start));
        start = plus + 1;
    }
    const std::string key = trimmedLower(value.substr(start));
    ShortcutKeyPress press;
    for (const std::string& part : parts) {
        const int flag = modifierFlag(trimmedLower(part));
        // An empty part is no modifier either, so "ctrl++" is rejected and plus cannot be the key.
        if (flag == 0) return {};
        press.modifiers |= flag;
    }
    // The key is a single visible character, so "ctrl+f1" is rejected.
    if (key.size() != 1 || !std::isgraph(static_cast<unsigned char>(key[0]))) return {};
    press.keyCode = std::toupper(static_cast<unsigned char>(key[0]));
    return press;
}

}  // namespace Veltra
