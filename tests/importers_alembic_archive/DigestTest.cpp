// The sample digest: the published check values, and the 16 bytes stored in front of every sample of every
// fixture, recomputed from the stored values.
#include "AlembicTestSupport.h"
#include "importers/alembic/archive/Digest.h"
#include "importers/alembic/archive/Ogawa.h"

namespace {

using namespace abctest;

// Two digits per byte, high half first: 0x6c becomes "6c".
std::string hex(const abc::Digest& digest) {
    static const char* const kHex = "0123456789abcdef";
    std::string text;
    for (uint8_t b : digest) text += {kHex[b >> 4], kHex[b & 15]};
    return text;
}

TEST(AlembicDigest, GivesThePublishedCheckValues) {
    const std::string fox = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(hex(abc::computeDigest(fox.data(), fox.size())), "6c1b07bc7bbc4be347939ac4a93c437a");
    // Empty input is allowed with a null pointer and gives sixteen zero bytes.
    EXPECT_EQ(hex(abc::computeDigest(nullptr, 0)), "00000000000000000000000000000000");
}

// Every stored sample of a property: one data per sample of a scalar, the values of each pair of an array.
size_t checkCompound(const abc::CompoundPropertyReader& compound, const abc::ogawa::IGroup& group,
                     const std::string& where) {
    size_t checked = 0;
    // The compound and its container group are walked in step: property i is child i of the group.
    // A group that does not belong to the compound would give meaningless samples.
    for (size_t i = 0; i < compound.getNumProperties(); ++i) {
        const abc::PropertyHeader& header = *compound.getPropertyHeader(i);
        const abc::ogawa::IGroup child = group.getGroup(i);
        if (header.isCompound()) {
            checked += checkCompound(*compound.getCompoundProperty(i), child, where + "/" + header.name);
            continue;
        }
        // An array stores two data per sample, values then dimensions, so the values of stored
        // sample 3 are child 6. A scalar has one, at child 3.
        const size_t step = header.isArray() ? 2 : 1;
        for (size_t s = 0; s < header.numStoredSamples(); ++s) {
            const std::vector<uint8_t> bytes = child.getData(s * step).readAll();
            if (bytes.empty()) continue;  // an empty array
            EXPECT_GE(bytes.size(), 16u);
            // The expectation above records a failure but goes on. Without this, the copy would
            // read past the end and size() - 16 would wrap to a huge length.
            if (bytes.size() < 16) continue;
            abc::Digest stored;
            std::memcpy(stored.data(), bytes.data(), 16);
            // The digest covers just the bytes after the stored one. Both sides are compared as
            // hex so that a failure prints readable text.
            EXPECT_EQ(hex(abc::computeDigest(bytes.data() + 16, bytes.size() - 16)), hex(stored))
                << where << "/" << header.name << " stored sample " << s;
            ++checked;
        }
    }
    return checked;
}

// Child 0 of an object's group holds its properties, which is why child object i is found at i +
// 1.
size_t checkObject(const abc::ObjectReader& object, const abc::ogawa::IGroup& group) {
    size_t checked = checkCompound(*object.getProperties(), group.getGroup(0), object.getFullName());
    for (size_t i = 0; i < object.getNumChildren(); ++i)
        checked += checkObject(*object.getChild(i), group.getGroup(i + 1));
    return checked;
}

TEST(AlembicDigest, MatchesEveryStoredSampleOfTheFixtures) {
    size_t checked = 0;
    for (const char* file : kFixtureFiles) {
        SCOPED_TRACE(file);
        // One source serves both readers, so names and stored bytes come from the same file.
        auto source = std::make_shared<abc::FileSource>(fixturePath(file));
        auto archive = abc::ArchiveReader::open(source, file);
        auto container = abc::ogawa::IArchive::open(source, file);
        checked += checkObject(*archive->getTop(), container->getRoot().getGroup(2));
    }
    // Guards against a walk that passes because it found next to nothing to check.
    EXPECT_GT(checked, 100u);
}

}  // namespace
