// The texts of the reader's refusals.
#include "importers/alembic/archive/Exception.h"

namespace Veltra::abc {

// File "a.abc", what "bad size" and offset 16 give "Damaged Alembic archive 'a.abc': bad size at
// byte 16"; the offset is decimal.
std::string damagedArchiveText(const std::string& file, const std::string& what, uint64_t offset) {
    return "Damaged Alembic archive '" + file + "': " + what + " at byte " + std::to_string(offset);
}

void throwDamagedArchive(const std::string& file, const std::string& what, uint64_t offset) {
    throw Exception(damagedArchiveText(file, what, offset));
}

}  // namespace Veltra::abc
