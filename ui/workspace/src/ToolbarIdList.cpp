// Toolbar id lists of the layout file: parsing with whole-list rejection and writing.
#include "workspace/ToolbarIdList.h"

#include <cctype>
#include <charconv>
#include <cstdint>

namespace Veltra {

std::vector<int> parseToolbarIdList(const std::string& text) {
    std::vector<int> ids;
    size_t i = 0;
    while (i < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[i])) != 0) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && std::isspace(static_cast<unsigned char>(text[end])) == 0) ++end;
        const char* first = text.data() + i;
        const char* last = text.data() + end;
        // from_chars takes a leading minus but no plus.
        if (*first == '+' && last - first > 1 && first[1] != '-') ++first;
        int32_t value = 0;
        const auto [stop, error] = std::from_chars(first, last, value);
        if (error != std::errc() || stop != last) return {};
        ids.push_back(value);
        i = end;
    }
    return ids;
}

std::string formatToolbarIdList(const std::vector<int>& ids) {
    std::string text;
    for (int id : ids) text += std::to_string(id) + ' ';
    return text;
}

}  // namespace Veltra
