// The metadata of archives, objects and properties: "key=value" pairs separated by ";", in stored order.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Veltra::abc {

class MetaData {
public:
    MetaData() = default;
    // Pairs without "=" are dropped; a key given twice keeps its first value.
    static MetaData parse(std::string_view text);

    // The value of key, empty when there is none.
    std::string get(std::string_view key) const;
    bool contains(std::string_view key) const;
    // Sets key to value, in place when the key is there, else as a new last pair. Throws abc::Exception for
    // an empty key, a key holding "=" or ";" and a value holding ";", which would not read back.
    void set(std::string_view key, std::string_view value);
    size_t size() const { return mPairs.size(); }
    const std::vector<std::pair<std::string, std::string>>& pairs() const { return mPairs; }
    // The pairs again as "key=value;key=value".
    std::string serialize() const;

private:
    std::vector<std::pair<std::string, std::string>> mPairs;
};

}  // namespace Veltra::abc
