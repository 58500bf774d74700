/*
 * Replaces '%' and a letter in a pattern by the text stored for that letter, so "a_%n" with "7"
 * for n gives "a_7". The constructor fills the table, value changes entries, and expand reads it
 * without changing it, leaving unknown placeholders as they are.
 */
#include "foundation/FileNameTemplate.h"

#include <juce_core/juce_core.h>

std::string timeStampString() { return juce::Time::getCurrentTime().formatted("%H_%M_%S").toStdString(); }

FileNameTemplate::FileNameTemplate(std::string pattern, std::map<char, std::string> values)
    : pattern_(std::move(pattern)), values_(std::move(values)) {
    // Overrides a caller's entry for '%', so that "%%" yields one percent sign.
    values_.insert_or_assign('%', std::string(1, '%'));
    // A caller's own 't' wins. Otherwise the time is fixed here, so repeated expansions agree.
    values_.try_emplace('t', timeStampString());
}

// Asking for an unknown letter adds an empty entry, after which its placeholder expands to
// nothing.
std::string& FileNameTemplate::value(char letter) { return values_[letter]; }

std::string FileNameTemplate::expand() const {
    std::string result;
    result.reserve(pattern_.size());
    for (size_t i = 0; i < pattern_.size(); ++i) {
        if (pattern_[i] != '%') {
            result += pattern_[i];
            continue;
        }
        if (i + 1 == pattern_.size()) break;  // a trailing '%' is dropped
        const char letter = pattern_[++i];
        auto it = values_.find(letter);
        if (it != values_.end()) {
            result += it->second;
        } else {
            result += '%';
            result += letter;
        }
    }
    return result;
}
