// The key table shared by the key descriptions and their parser, and key press equality.
#include "app/KeyPress.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <vector>

#include "TextCase.h"

namespace Veltra {

namespace {

struct NamedKey {
    const char* name;
    int code;
};

// One table for both directions; the first name of a code is the one written.
const NamedKey kKeyNames[] = {
    {"spacebar", KeyPress::kSpace},  {"space", KeyPress::kSpace},       {"return", KeyPress::kReturn},
    {"enter", KeyPress::kReturn},    {"escape", KeyPress::kEscape},     {"esc", KeyPress::kEscape},
    {"backspace", KeyPress::kBackspace}, {"cursor left", KeyPress::kLeft}, {"left", KeyPress::kLeft},
    {"cursor right", KeyPress::kRight}, {"right", KeyPress::kRight},    {"cursor up", KeyPress::kUp},
    {"up", KeyPress::kUp},           {"cursor down", KeyPress::kDown},  {"down", KeyPress::kDown},
    {"page up", KeyPress::kPageUp},  {"page down", KeyPress::kPageDown}, {"home", KeyPress::kHome},
    {"end", KeyPress::kEnd},         {"delete", KeyPress::kDelete},     {"insert", KeyPress::kInsert},
    {"numpad delete", KeyPress::kNumberPadDelete},
    {"numpad 0", KeyPress::kNumberPad0},     {"numpad 1", KeyPress::kNumberPad0 + 1}, {"numpad 2", KeyPress::kNumberPad0 + 2},
    {"numpad 3", KeyPress::kNumberPad0 + 3}, {"numpad 4", KeyPress::kNumberPad0 + 4}, {"numpad 5", KeyPress::kNumberPad0 + 5},
    {"numpad 6", KeyPress::kNumberPad0 + 6}, {"numpad 7", KeyPress::kNumberPad0 + 7}, {"numpad 8", KeyPress::kNumberPad0 + 8},
    {"numpad 9", KeyPress::kNumberPad0 + 9}, {"numpad +", KeyPress::kNumberPadAdd},  {"numpad -", KeyPress::kNumberPadSubtract},
    {"numpad *", KeyPress::kNumberPadMultiply}, {"numpad /", KeyPress::kNumberPadDivide},
    {"numpad separator", KeyPress::kNumberPadSeparator}, {"numpad .", KeyPress::kNumberPadDecimalPoint},
    {"numpad =", KeyPress::kNumberPadEquals},
    {"tab", KeyPress::kTab},
};

// Accepted spellings for reading. Their order doesn't matter, as textDescription() writes its own
// fixed words.
const NamedKey kModifierNames[] = {
    {"ctrl", KeyPress::kCtrl}, {"control", KeyPress::kCtrl}, {"ctl", KeyPress::kCtrl},  {"command", KeyPress::kCtrl},
    {"cmd", KeyPress::kCtrl},  {"shift", KeyPress::kShift},  {"shft", KeyPress::kShift}, {"alt", KeyPress::kAlt},
    {"option", KeyPress::kAlt},
};

// Bounds the function keys in all three places: names read, descriptions written and table keys
// converted.
constexpr int kFunctionKeyCount = 16;

using apptext::lowerCase;

using apptext::trimmed;

// Codes from 256 up are special keys and stay unchanged; std::toupper is not defined for them.
int foldCase(int code) { return code < 256 ? std::toupper(code) : code; }

// Tries the name table, then function keys, then a single character. Zero means that no key has
// this name.
int keyCodeOfName(const std::string& name) {
    const std::string lower = lowerCase(name);
    for (const NamedKey& key : kKeyNames)
        if (lower == key.name) return key.code;
    // Two or three characters are required, so a lone "f" falls through to the letter key. "f5"
    // gives kF1 + 4, while "f17" is over the limit and gives 0.
    if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f' &&
        std::all_of(lower.begin() + 1, lower.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        const int number = std::stoi(lower.substr(1));
        if (number >= 1 && number <= kFunctionKeyCount) return KeyPress::kF1 + number - 1;
        return 0;
    }
    if (name.size() == 1 && static_cast<unsigned char>(name[0]) > ' ') return foldCase(static_cast<unsigned char>(name[0]));
    return 0;
}

}  // namespace

// Modifiers must match exactly. Letter keys match in either case.
bool KeyPress::operator==(const KeyPress& other) const {
    if (modifiers_ != other.modifiers_) return false;
    // A text character of 0 means unspecified and matches any other, so a press read from a
    // description can equal one from the keyboard.
    if (textCharacter_ != other.textCharacter_ && textCharacter_ != 0 && other.textCharacter_ != 0) return false;
    if (keyCode_ == other.keyCode_) return true;
    return keyCode_ < 256 && other.keyCode_ < 256 && foldCase(keyCode_) == foldCase(other.keyCode_);
}

// Writes a form that createFromDescription() can read back, such as "ctrl + shift + A". The text
// character is not part of it.
std::string KeyPress::textDescription() const {
    if (keyCode_ == 0) return std::string();
    std::string text;
    if ((modifiers_ & kCtrl) != 0) text += "ctrl + ";
    if ((modifiers_ & kShift) != 0) text += "shift + ";
    if ((modifiers_ & kAlt) != 0) text += "alt + ";
    // Comes before the character case, so keys such as the space bar get their name instead of an
    // unreadable character.
    for (const NamedKey& key : kKeyNames)
        if (key.code == keyCode_) return text + key.name;
    if (keyCode_ >= kF1 && keyCode_ < kF1 + kFunctionKeyCount) return text + "F" + std::to_string(keyCode_ - kF1 + 1);
    if (keyCode_ > ' ' && keyCode_ < 256) return text + static_cast<char>(foldCase(keyCode_));
    // Codes without a name or printable character are written as a number, for example "#300".
    return text + "#" + std::to_string(keyCode_);
}

KeyPress KeyPress::createFromDescription(const std::string& text) {
    // Modifiers come first, each followed by "+"; the rest names the key (which may itself be "+").
    int modifiers = 0;
    std::string rest = trimmed(text);
    for (;;) {
        const size_t plus = rest.find('+');
        // A plus at the front is the key itself: "ctrl + +" leaves "+" after one round.
        if (plus == std::string::npos || plus == 0) break;
        const std::string word = lowerCase(trimmed(rest.substr(0, plus)));
        int flag = 0;
        for (const NamedKey& modifier : kModifierNames)
            if (word == modifier.name) flag = modifier.code;
        // The word before the plus is no modifier, so it belongs to the key name. This keeps
        // "numpad +" whole.
        if (flag == 0) break;
        modifiers |= flag;
        rest = trimmed(rest.substr(plus + 1));
    }
    // At most nine digits are accepted, so std::stoi stays within the range of a 32-bit int.
    if (rest.size() > 1 && rest.size() <= 10 && rest[0] == '#' &&
        std::all_of(rest.begin() + 1, rest.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
        return KeyPress(std::stoi(rest.substr(1)), modifiers);
    const int code = keyCodeOfName(rest);
    // An unknown key name discards the modifiers too and gives an empty key press.
    return code != 0 ? KeyPress(code, modifiers) : KeyPress();
}

KeyPress KeyPress::fromTableKey(int keyCode, int modifiers) {
    if (keyCode <= 0) return KeyPress();
    // The table's special keys (its function-key range), by the key each one is here.
    struct TableKey {
        int tableCode;
        int code;
    };
    static constexpr TableKey kTableKeys[] = {
        {63232, kUp},   {63233, kDown},   {63234, kLeft},     {63235, kRight},    {63272, kDelete},
        {63273, kHome}, {63275, kEnd},    {63276, kPageUp},   {63277, kPageDown}, {63302, kInsert},
        {127, kBackspace},       {196650, kNumberPadAdd}, {196651, kNumberPadSubtract}, {196652, kNumberPadMultiply},
        {196653, kNumberPadDivide}, {196654, kNumberPadSeparator}, {196655, kNumberPadDecimalPoint},
        {196656, kNumberPadEquals}, {196657, kNumberPadDelete},
    };
    // Codes not found in the table or the two ranges below pass through unchanged, as letters and
    // digits do.
    int code = keyCode;
    for (const TableKey& key : kTableKeys)
        if (key.tableCode == keyCode) code = key.code;
    // The function keys are consecutive on both sides: 63240 becomes kF1 + 4, which is F5.
    if (keyCode >= 63236 && keyCode < 63236 + kFunctionKeyCount) code = kF1 + keyCode - 63236;
    // The ten number pad digits are consecutive as well: 196645 becomes kNumberPad0 + 5.
    if (keyCode >= 196640 && keyCode <= 196649) code = kNumberPad0 + keyCode - 196640;
    int flags = 0;
    // Bit 1 is shift, bit 4 is alt, and bits 2 and 8 both become ctrl; a value of 9 gives shift
    // and ctrl.
    if ((modifiers & 1) != 0) flags |= kShift;
    if ((modifiers & (2 | 8)) != 0) flags |= kCtrl;
    if ((modifiers & 4) != 0) flags |= kAlt;
    return KeyPress(code, flags);
}

// Hashing the description keeps the hash in step with equality: it folds letter case and leaves
// out the text character, so presses that compare equal land in the same bucket.
size_t KeyPressHash::operator()(const KeyPress& key) const { return std::hash<std::string>()(key.textDescription()); }

}  // namespace Veltra
