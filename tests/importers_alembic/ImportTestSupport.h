// Helpers of the Alembic import's tests: packaged file names of fixtures and of archives the tests write,
// and packages the tests write around archive bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "AlembicTestSupport.h"
#include "foundation/FileName.h"
#include "package/TarqPackage.h"
#include "testsupport/TempDir.h"

namespace importtest {

namespace abc = Veltra::abc;

inline PackagedFileName plainName(const std::string& path) { return PackagedFileName(FileName(path), FileName()); }
inline PackagedFileName fixtureName(const std::string& file) { return plainName(abctest::fixturePath(file)); }

// Writes bytes to path.
inline void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    testsupport::writeFileBytes(path, std::string(bytes.begin(), bytes.end()));
}

// Writes a package at path holding bytes as entry.
inline void writePackage(const std::filesystem::path& path, const std::string& entry,
                         const std::vector<uint8_t>& bytes) {
    RefPtr<TarqPackage> package = TarqPackage::open(FileName(path.string()), TarqPackage::WRITE, false);
    ASSERT_TRUE(package);
    ASSERT_TRUE(package->writeFile(FileName(entry), bytes.data(), bytes.size()));
    ASSERT_TRUE(package->close());
}

}  // namespace importtest
