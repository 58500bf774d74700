// The one exception of the Alembic archive reader, and the texts of its refusals of damaged files.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace Veltra::abc {

class Exception : public std::exception {
public:
    explicit Exception(std::string text) : mText(std::move(text)) {}
    const char* what() const noexcept override { return mText.c_str(); }

private:
    std::string mText;
};

// "Damaged Alembic archive '<file>': <what> at byte <offset>".
std::string damagedArchiveText(const std::string& file, const std::string& what, uint64_t offset);
[[noreturn]] void throwDamagedArchive(const std::string& file, const std::string& what, uint64_t offset);

}  // namespace Veltra::abc
