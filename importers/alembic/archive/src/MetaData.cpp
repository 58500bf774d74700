// Parsing and writing of "key=value;key=value" metadata.
#include "importers/alembic/archive/MetaData.h"

#include "importers/alembic/archive/Exception.h"

namespace Veltra::abc {

// Turns metadata text into an ordered list of key/value pairs and back again. A key occurs once in
// the list: parsing keeps the first of several duplicates, while set() overwrites the value in
// place. Since set() refuses the characters that would split a pair wrongly, serialized text
// parses back to the same pairs.
MetaData MetaData::parse(std::string_view text) {
    MetaData result;
    while (!text.empty()) {
        const size_t end = text.find(';');
        const std::string_view pair = text.substr(0, end);
        // Without the npos case, end + 1 would wrap to 0 and the last pair would be parsed
        // forever.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const size_t equals = pair.find('=');
        if (equals == std::string_view::npos || equals == 0) continue;
        const std::string_view key = pair.substr(0, equals);
        // The first '=' splits the pair, so "a=b=c" gives a the value "b=c".
        if (!result.contains(key)) result.mPairs.emplace_back(std::string(key), std::string(pair.substr(equals + 1)));
    }
    return result;
}

// A missing key and an empty value both give an empty string; contains() tells them apart.
std::string MetaData::get(std::string_view key) const {
    for (const auto& [k, v] : mPairs)
        if (k == key) return v;
    return {};
}

bool MetaData::contains(std::string_view key) const {
    for (const auto& pair : mPairs)
        if (pair.first == key) return true;
    return false;
}

void MetaData::set(std::string_view key, std::string_view value) {
    if (key.empty() || key.find_first_of("=;") != std::string_view::npos)
        throw Exception("Alembic metadata key '" + std::string(key) + "' is empty or holds '=' or ';'");
    if (value.find(';') != std::string_view::npos)
        throw Exception("Alembic metadata value of '" + std::string(key) + "' holds ';'");
    for (auto& [k, v] : mPairs)
        if (k == key) {
            v = value;
            return;
        }
    mPairs.emplace_back(std::string(key), std::string(value));
}

std::string MetaData::serialize() const {
    std::string text;
    for (const auto& [k, v] : mPairs) {
        if (!text.empty()) text += ';';
        text += k;
        text += '=';
        text += v;
    }
    return text;
}

}  // namespace Veltra::abc
