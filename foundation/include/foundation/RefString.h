// A std::string that is also a RefCounter, for texts shared between holders.
#pragma once

#include <string>

#include "foundation/RefCounter.h"

class RefString : public RefCounter, public std::string {
public:
    using std::string::string;
    RefString() = default;
    explicit RefString(const std::string& text) : std::string(text) {}
    explicit RefString(std::string&& text) : std::string(std::move(text)) {}
};
