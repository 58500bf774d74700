// Archives assembled byte by byte whose structure is refused: objects or compounds nested deeper than 1024,
// an object whose child is one of its ancestors, and property headers that disagree with what is stored.
#include "AlembicTestSupport.h"

namespace {

using namespace abctest;

// The default sampling, recording maxSamples.
std::vector<uint8_t> oneSampling(uint32_t maxSamples = 1) {
    std::vector<uint8_t> samplings;
    OgawaBuilder::push(samplings, maxSamples);
    OgawaBuilder::push(samplings, 1.0);
    OgawaBuilder::push(samplings, uint32_t(1));
    OgawaBuilder::push(samplings, 0.0);
    return samplings;
}

// Headers of one child object named "c" (indexed metadata 0), then the digests.
std::vector<uint8_t> oneChildHeaders() {
    std::vector<uint8_t> headers;
    OgawaBuilder::push(headers, uint32_t(1));
    OgawaBuilder::push(headers, std::string("c"));
    OgawaBuilder::push(headers, uint8_t(0));
    headers.resize(headers.size() + 32, 0);
    return headers;
}

std::string refusal(const std::vector<uint8_t>& bytes) { return refusalText(bytes, "built.abc"); }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A chain of objects, each the only child of the one before.
std::vector<uint8_t> objectChain(size_t length) {
    OgawaBuilder out;
    const uint64_t noChildren = out.data(std::vector<uint8_t>(32, 0));
    const uint64_t childHeaders = out.data(oneChildHeaders());
    uint64_t object = out.group({0, noChildren});
    for (size_t i = 0; i < length; ++i) object = out.group({0, object, childHeaders});
    return out.finish(out.archiveRoot(object, "", oneSampling(), {}));
}

// A top object whose properties nest compounds "c" length deep.
std::vector<uint8_t> compoundChain(size_t length) {
    OgawaBuilder out;
    std::vector<uint8_t> header;
    OgawaBuilder::push(header, uint32_t(0));  // a compound, u8 numbers, metadata index 0
    OgawaBuilder::push(header, uint8_t(1));
    OgawaBuilder::push(header, std::string("c"));
    const uint64_t headers = out.data(header);
    uint64_t compound = 0;
    for (size_t i = 0; i < length; ++i) compound = out.group({compound, headers});
    const uint64_t top = out.group({compound, out.data(std::vector<uint8_t>(32, 0))});
    return out.finish(out.archiveRoot(top, "", oneSampling(), {}));
}

TEST(AlembicStructure, NestingUpTo1024IsReadAndDeeperIsRefused) {
    EXPECT_EQ(refusal(objectChain(1024)), "");
    EXPECT_TRUE(contains(refusal(objectChain(1025)), "objects are nested deeper than 1024")) << refusal(objectChain(1025));
    EXPECT_EQ(refusal(compoundChain(1023)), "");  // the object's own compound is the first
    EXPECT_TRUE(contains(refusal(compoundChain(1025)), "compound properties are nested deeper than 1024"));
}

TEST(AlembicStructure, ObjectWhoseChildIsItsGrandparentIsRefused) {
    OgawaBuilder out;
    const uint64_t childHeaders = out.data(oneChildHeaders());
    // Placeholder groups written first so that the later ones can point back at them.
    const uint64_t grandparent = out.group({0, 0, childHeaders});
    const uint64_t parent = out.group({0, grandparent, childHeaders});
    std::vector<uint8_t> bytes = out.finish(out.archiveRoot(out.group({0, parent, childHeaders}), "", oneSampling(), {}));
    // The grandparent's child becomes the parent: /c/c/c is /c again.
    std::memcpy(bytes.data() + grandparent + 16, &parent, 8);
    const std::string text = refusal(bytes);
    EXPECT_TRUE(contains(text, "a group contains itself at byte " + std::to_string(grandparent + 16))) << text;
}

// One scalar int32 "s" whose group stores `stored` samples, with the header's sample fields given.
std::vector<uint8_t> scalarArchive(uint32_t info, const std::vector<uint8_t>& fields, size_t stored,
                                   size_t valueBytes = 20, const std::vector<uint8_t>& samplings = oneSampling()) {
    OgawaBuilder out;
    std::vector<uint64_t> samples;
    for (size_t i = 0; i < stored; ++i) {
        std::vector<uint8_t> value(valueBytes, 0);
        if (valueBytes >= 20) value[16] = uint8_t(i + 1);
        samples.push_back(out.data(value));
    }
    std::vector<uint8_t> header;
    OgawaBuilder::push(header, info | 1 | (abc::kInt32POD << 4) | (1u << 12));
    header.insert(header.end(), fields.begin(), fields.end());
    // The name's length in the numbers' size the header gives.
    switch ((info >> 2) & 3) {
        case 1: OgawaBuilder::push(header, uint16_t(1)); break;
        case 2: OgawaBuilder::push(header, uint32_t(1)); break;
        default: OgawaBuilder::push(header, uint8_t(1)); break;
    }
    OgawaBuilder::push(header, std::string("s"));
    const uint64_t properties = out.group({out.group(samples), out.data(header)});
    const uint64_t top = out.group({properties, out.data(std::vector<uint8_t>(32, 0))});
    return out.finish(out.archiveRoot(top, "", samplings, {}));
}

struct HeaderRow {
    const char* name;
    uint32_t info;
    std::vector<uint8_t> fields;  // sample count, [first, last], [sampling index]
    size_t stored;
    size_t valueBytes;
    const char* refusal;  // empty: read
};

void PrintTo(const HeaderRow& row, std::ostream* out) { *out << row.name; }

const HeaderRow kHeaderRows[] = {
    {"ThreeSamplesStored", 0, {3}, 3, 20, ""},
    {"ChangedOneToOne", 1u << 9, {3, 1, 1}, 2, 20, ""},
    {"TooFewStored", 0, {3}, 2, 20, "stores 2 children where its header needs 3"},
    {"LastChangedPastTheSamples", 1u << 9, {3, 1, 3}, 4, 20, "changed samples 1 to 3 of a property of 3 samples"},
    {"FirstAfterLast", 1u << 9, {4, 3, 1}, 4, 20, "changed samples 3 to 1 of a property of 4 samples"},
    {"SamplingIndexOutOfRange", 1u << 8, {1, 1}, 1, 20, "time sampling index 1 is not among the 1 samplings"},
    {"ValueOfTheWrongSize", 0, {1}, 1, 19, "a scalar sample of 19 bytes where 20 are needed"},
    {"NumberSizeThree", 3u << 2, {1}, 1, 20, "a property header with numbers of an unknown size"},
};

class PropertyHeaderChecks : public ::testing::TestWithParam<HeaderRow> {};

TEST_P(PropertyHeaderChecks, RefusesWhatDisagreesWithTheStoredSamples) {
    const HeaderRow& row = GetParam();
    const std::string text = refusal(scalarArchive(row.info, row.fields, row.stored, row.valueBytes));
    if (*row.refusal == 0)
        EXPECT_EQ(text, "");
    else
        EXPECT_TRUE(contains(text, row.refusal)) << text;
}

INSTANTIATE_TEST_SUITE_P(AlembicStructure, PropertyHeaderChecks, ::testing::ValuesIn(kHeaderRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Samples 0, 1 | 2 (changed 1 to 1) read stored samples 0, 1, 1 again after the last change.
TEST(AlembicStructure, SamplesAfterTheLastChangeReadTheLastStored) {
    const auto archive = abc::ArchiveReader::open(
        std::make_shared<abc::MemorySource>(scalarArchive(1u << 9, {3, 1, 1}, 2)), "built.abc");
    const auto scalar = archive->getTop()->getProperties()->getScalarProperty("s");
    ASSERT_TRUE(scalar);
    int32_t values[3] = {};
    for (size_t i = 0; i < 3; ++i) scalar->getSample(i, &values[i]);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(values[2], 2);
}

}  // namespace

namespace {

// Readers are shared while held and let go when nobody holds them, so a walk holds no more than its path.
TEST(AlembicStructure, ChildReadersLiveWhileHeld) {
    const auto archive = abc::ArchiveReader::openFile(abctest::fixturePath("cube_static.abc"));
    const auto top = archive->getTop();
    std::shared_ptr<abc::ObjectReader> held = top->getChild(0);
    EXPECT_EQ(top->getChild("cube_xf"), held);
    const auto properties = held->getChild(0)->getProperties();
    std::shared_ptr<abc::CompoundPropertyReader> geom = properties->getCompoundProperty(".geom");
    EXPECT_EQ(properties->getCompoundProperty(".geom"), geom);
    EXPECT_FALSE(properties->getScalarProperty(".geom"));  // of another kind
    const std::weak_ptr<abc::ObjectReader> object = held;
    const std::weak_ptr<abc::CompoundPropertyReader> compound = geom;
    held.reset();
    geom.reset();
    EXPECT_TRUE(object.expired());
    EXPECT_TRUE(compound.expired());
    EXPECT_EQ(top->getChild(0)->getFullName(), "/cube_xf");
}

}  // namespace

namespace {

// A property on a sampling of its own claims no more samples than that sampling records; 4e9 samples, all
// but two repeating the last stored one, would have every reader and copy walk four billion samples.
TEST(AlembicStructure, ASampleCountBeyondItsSamplingsRecordIsRefused) {
    std::vector<uint8_t> samplings = oneSampling();
    OgawaBuilder::push(samplings, uint32_t(3));  // the most samples of sampling 1
    OgawaBuilder::push(samplings, 1.0 / 24.0);
    OgawaBuilder::push(samplings, uint32_t(1));
    OgawaBuilder::push(samplings, 0.0);
    const auto fields = [](uint32_t count) {
        std::vector<uint8_t> bytes;
        for (uint32_t field : {count, 1u, 1u, 1u}) OgawaBuilder::push(bytes, field);  // count, changed 1 to 1, sampling 1
        return bytes;
    };
    constexpr uint32_t kFourByteNumbers = 2u << 2, kSamplingIndex = 1u << 8, kChanged = 1u << 9;
    const uint32_t info = kFourByteNumbers | kSamplingIndex | kChanged;
    EXPECT_EQ(refusal(scalarArchive(info, fields(3), 2, 20, samplings)), "");
    const std::string text = refusal(scalarArchive(info, fields(4000000000u), 2, 20, samplings));
    EXPECT_TRUE(contains(text, "a property of 4000000000 samples where its time sampling 1 holds at most 3")) << text;
}

}  // namespace

namespace {

// A property on the default sampling, whose record says nothing of its properties, claims no more samples
// than it stores, the archive's samplings record or 2^20: 4e9 samples, all but two repeating the last stored
// one, would have every reader and copy walk four billion samples. The archives the library writes repeat a
// constant property's one stored sample as often as its animated neighbours are sampled.
TEST(AlembicStructure, ASampleCountOnTheDefaultSamplingBeyondWhatTheArchiveBacksIsRefused) {
    constexpr uint32_t kFourByteNumbers = 2u << 2, kChanged = 1u << 9, kConstant = 1u << 11;
    const auto fields = [](std::initializer_list<uint32_t> values) {
        std::vector<uint8_t> bytes;
        for (uint32_t field : values) OgawaBuilder::push(bytes, field);
        return bytes;
    };
    struct Case {
        const char* name;
        uint32_t info;
        std::vector<uint8_t> fields;  // count, [first and last changed]
        size_t stored;
        std::vector<uint8_t> samplings;
        const char* refusal;  // empty: read
    };
    std::vector<uint8_t> twoSamplings = oneSampling(1);
    const std::vector<uint8_t> second = oneSampling(3u << 20);
    twoSamplings.insert(twoSamplings.end(), second.begin(), second.end());
    const Case cases[] = {
        {"constant, repeated", kFourByteNumbers | kConstant, fields({24}), 1, oneSampling(), ""},
        {"four billion repeats", kFourByteNumbers | kChanged, fields({4000000000u, 1, 1}), 2, oneSampling(),
         "a property of 4000000000 samples on time sampling 0 where the archive backs at most 1048576"},
        {"constant, one beyond the repeats", kFourByteNumbers | kConstant, fields({(1u << 20) + 1}), 1, oneSampling(),
         "a property of 1048577 samples on time sampling 0 where the archive backs at most 1048576"},
        {"constant, beyond what another sampling records", kFourByteNumbers | kConstant, fields({(3u << 20) + 1}), 1,
         twoSamplings, "a property of 3145729 samples on time sampling 0 where the archive backs at most 3145728"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = refusal(scalarArchive(c.info, c.fields, c.stored, 20, c.samplings));
        if (*c.refusal == 0)
            EXPECT_EQ(text, "");
        else
            EXPECT_TRUE(contains(text, c.refusal)) << text;
    }
}

}  // namespace
