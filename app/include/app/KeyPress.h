// A key press as the shortcut router sees it: key code, modifier flags and text character, compared by the
// toolkit's rule, with its text description and the parser of that text, both from one key table.
#pragma once

#include <cstdint>
#include <string>

namespace Veltra {

class KeyPress {
public:
    // Modifier flags.
    static constexpr int kShift = 1;
    static constexpr int kCtrl = 2;
    static constexpr int kAlt = 4;
    // Key codes of the keys without a character of their own.
    static constexpr int kExtended = 0x10000000;
    static constexpr int kSpace = ' ';
    static constexpr int kEscape = 0x1b;
    static constexpr int kReturn = 0x0d;
    static constexpr int kTab = 9;
    static constexpr int kBackspace = 8;
    static constexpr int kDelete = kExtended | 0xff;
    static constexpr int kNumberPadDelete = kExtended | 0x9f;
    static constexpr int kInsert = kExtended | 0x63;
    static constexpr int kHome = kExtended | 0x50;
    static constexpr int kEnd = kExtended | 0x57;
    static constexpr int kPageUp = kExtended | 0x55;
    static constexpr int kPageDown = kExtended | 0x56;
    static constexpr int kLeft = kExtended | 0x51;
    static constexpr int kUp = kExtended | 0x52;
    static constexpr int kRight = kExtended | 0x53;
    static constexpr int kDown = kExtended | 0x54;
    static constexpr int kF1 = kExtended | 0xbe;  // F1 to F16 follow one by one
    static constexpr int kNumberPad0 = kExtended | 0xb0;  // 0 to 9 follow one by one
    static constexpr int kNumberPadMultiply = kExtended | 0xaa;
    static constexpr int kNumberPadAdd = kExtended | 0xab;
    static constexpr int kNumberPadSeparator = kExtended | 0xac;
    static constexpr int kNumberPadSubtract = kExtended | 0xad;
    static constexpr int kNumberPadDecimalPoint = kExtended | 0xae;
    static constexpr int kNumberPadDivide = kExtended | 0xaf;
    static constexpr int kNumberPadEquals = kExtended | 0xbd;

    KeyPress() = default;
    KeyPress(int keyCode, int modifiers = 0, char32_t textCharacter = 0)
        : keyCode_(keyCode), modifiers_(modifiers), textCharacter_(textCharacter) {}

    int keyCode() const { return keyCode_; }
    int modifiers() const { return modifiers_; }
    char32_t textCharacter() const { return textCharacter_; }
    bool isValid() const { return keyCode_ != 0; }

    // Equal modifiers, equal text characters (or one of them 0), and equal key codes (letters below 256 in
    // either case).
    bool operator==(const KeyPress& other) const;
    bool operator!=(const KeyPress& other) const { return !(*this == other); }

    // "ctrl + shift + A", "escape", "F5"; the text names the key in menus and keys the shortcut tables.
    std::string textDescription() const;
    // The parser of textDescription's texts (case-insensitive); key code 0 when the text names no key.
    static KeyPress createFromDescription(const std::string& text);
    // A default key of the command table, given as the desktop toolkit of the original platform numbers it
    // (modifier bits 1 shift, 2 control, 4 option, 8 command; special keys from 63232 on): the command key
    // becomes ctrl, the forward-delete key 63272 becomes kDelete, the number-pad keys 196640 to 196657 the number-pad keys here; key code -1 gives the invalid key press.
    static KeyPress fromTableKey(int keyCode, int modifiers);

private:
    int keyCode_ = 0;
    int modifiers_ = 0;
    char32_t textCharacter_ = 0;
};

struct KeyPressHash {
    size_t operator()(const KeyPress& key) const;
};

}  // namespace Veltra
