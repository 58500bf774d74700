// Lower-casing and trimming of ASCII text, for matching names typed by the user.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

namespace apptext {

inline std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The text without leading and trailing blanks, tabs and line ends.
inline std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace apptext
