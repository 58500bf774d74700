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

// An archive of one top object whose scalar int32 "s", on the default sampling (recording 1 sample), claims
// 4e9 samples: two stored, the rest repeating the second.
inline std::vector<uint8_t> hugeRepeatCountArchive(uint32_t count = 4000000000u) {
    abctest::OgawaBuilder out;
    std::vector<uint64_t> samples;
    for (uint8_t i = 0; i < 2; ++i) {
        std::vector<uint8_t> value(20, 0);  // the digest, then the value
        value[16] = uint8_t(i + 1);
        samples.push_back(out.data(value));
    }
    constexpr uint32_t kScalar = 1, kFourByteNumbers = 2u << 2, kChanged = 1u << 9, kExtentOne = 1u << 12;
    std::vector<uint8_t> header;
    abctest::OgawaBuilder::push(header, kScalar | kFourByteNumbers | (abc::kInt32POD << 4) | kChanged | kExtentOne);
    for (uint32_t field : {count, 1u, 1u, 1u}) abctest::OgawaBuilder::push(header, field);  // count, changed 1 to 1, name length
    abctest::OgawaBuilder::push(header, std::string("s"));
    std::vector<uint8_t> samplings;
    abctest::OgawaBuilder::push(samplings, uint32_t(1));
    abctest::OgawaBuilder::push(samplings, 1.0);
    abctest::OgawaBuilder::push(samplings, uint32_t(1));
    abctest::OgawaBuilder::push(samplings, 0.0);
    const uint64_t properties = out.group({out.group(samples), out.data(header)});
    const uint64_t top = out.group({properties, out.data(std::vector<uint8_t>(32, 0))});
    return out.finish(out.archiveRoot(top, "", samplings, {}));
}

}  // namespace importtest
