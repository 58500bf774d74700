// Every fixture archive read by the project's reader against what the reference library read back from it
// (manifest.json): objects depth first, properties, every scalar value, first and last array samples, the
// time samplings and the archive metadata. Instance roots are compared as stored (their source path).
#include <array>
#include <cstdlib>

#include "AlembicTestSupport.h"

namespace {

using namespace abctest;


// One value of a POD from its manifest text, against the bytes read.
void expectPod(const ptree& node, abc::PlainOldDataType pod, const uint8_t* bytes) {
    // Integers are compared as this text and not as parsed numbers, so a 64-bit value beyond 2^53
    // loses no digits on the way through a double.
    const std::string& text = node.data();
    switch (pod) {
    case abc::kBooleanPOD: EXPECT_EQ(text == "true", *bytes != 0) << text; break;
// The value is copied out with memcpy because the bytes need not be aligned for T. std::to_string
// gives digits for the one-byte types as well: the byte 0xFF reads as "255" for uint8_t and as
// "-1" for int8_t.
#define VELTRA_EXPECT_INT(POD, T)                                        \
    case abc::POD: {                                                     \
        T value;                                                         \
        std::memcpy(&value, bytes, sizeof(T));                           \
        EXPECT_EQ(std::to_string(value), text);                          \
        break;                                                           \
    }
        VELTRA_EXPECT_INT(kUint8POD, uint8_t)
        VELTRA_EXPECT_INT(kInt8POD, int8_t)
        VELTRA_EXPECT_INT(kUint16POD, uint16_t)
        VELTRA_EXPECT_INT(kInt16POD, int16_t)
        VELTRA_EXPECT_INT(kUint32POD, uint32_t)
        VELTRA_EXPECT_INT(kInt32POD, int32_t)
        VELTRA_EXPECT_INT(kUint64POD, uint64_t)
        VELTRA_EXPECT_INT(kInt64POD, int64_t)
#undef VELTRA_EXPECT_INT
    case abc::kFloat32POD: {
        float value;
        std::memcpy(&value, bytes, 4);
        // The manifest number is narrowed to float before the comparison. Text such as 0.1 parsed
        // as a double differs from the stored 0.1f, but rounds to the same float. The match is
        // exact, with no tolerance.
        EXPECT_EQ(float(number(node)), value) << text;
        break;
    }
    case abc::kFloat64POD: {
        double value;
        std::memcpy(&value, bytes, 8);
        EXPECT_EQ(number(node), value) << text;
        break;
    }
    // A type without a case fails the test instead of passing unchecked.
    default: ADD_FAILURE() << "no manifest comparison for " << abc::podName(pod);
    }
}

// Element index of values (PODs as bytes, or strings) against its manifest node: a value for extent 1, a
// list of extent values otherwise.
void expectElement(const ptree& node, const abc::DataType& type, const void* values, size_t index) {
    const size_t extent = type.getExtent();
    // With extent 1 the node itself is the value; otherwise its children are, three of them for a
    // V3f.
    std::vector<const ptree*> parts = extent == 1 ? std::vector<const ptree*>{&node} : listOf(node);
    // Stops here on a wrong count, since parts is indexed up to the extent below.
    ASSERT_EQ(parts.size(), extent);
    for (size_t k = 0; k < extent; ++k) {
        // Values lie flat, element after element: element 2 of extent 3 covers positions 6, 7 and
        // 8. For PODs the position is multiplied by the unit size to get a byte offset.
        const size_t at = index * extent + k;
        if (type.getPod() == abc::kStringPOD) {
            // Strings arrive as an array of std::string objects, so they are indexed by object and
            // have no byte size per unit.
            EXPECT_EQ(parts[k]->data(), static_cast<const std::string*>(values)[at]);
        } else {
            const size_t unit = abc::podNumBytes(type.getPod());
            const uint8_t* bytes = static_cast<const uint8_t*>(values);
            // Booleans are read through a bool pointer, one bool per value, and compared with the
            // text "true"; anything else in the manifest counts as false.
            if (type.getPod() == abc::kBooleanPOD)
                EXPECT_EQ(parts[k]->data() == "true", static_cast<const bool*>(values)[at]);
            else
                expectPod(*parts[k], type.getPod(), bytes + at * unit);
        }
    }
}

// Compares the samples one at a time, reading each into a buffer that is used again for the next.
void expectScalarValues(const ptree& expected, const abc::ScalarPropertyReader& property) {
    const abc::DataType& type = property.getDataType();
    const std::vector<const ptree*> samples = listOf(expected.get_child("values"));
    // The manifest lists no more than the first 64 samples: a property with 100 samples is
    // expected to have 64 entries, one with 10 has 10.
    ASSERT_EQ(samples.size(), std::min<size_t>(property.getNumSamples(), 64));
    // getSample writes straight into the memory it is given, so the buffer has to hold a full
    // element. Strings need constructed std::string objects instead, one per unit of extent.
    std::vector<uint8_t> bytes(type.getNumBytes() + 8);
    std::vector<std::string> strings(type.getExtent());
    for (size_t s = 0; s < samples.size(); ++s) {
        SCOPED_TRACE("sample " + std::to_string(s));
        if (type.getPod() == abc::kStringPOD) {
            property.getSample(s, strings.data());
            // The index is 0 whatever the sample, because the buffer holds only the sample just
            // read.
            expectElement(*samples[s], type, strings.data(), 0);
        } else {
            property.getSample(s, bytes.data());
            expectElement(*samples[s], type, bytes.data(), 0);
        }
    }
}

// Checks just the samples the manifest has facts for. Each fact names its sample by index, so the
// list may skip samples.
void expectArraySamples(const ptree& expected, const abc::ArrayPropertyReader& property) {
    const abc::DataType& type = property.getDataType();
    for (const ptree* fact : listOf(expected.get_child("sample_facts"))) {
        const size_t index = fact->get<size_t>("index");
        SCOPED_TRACE("sample " + std::to_string(index));
        const abc::ArraySamplePtr sample = property.getSample(index);
        ASSERT_TRUE(sample);
        EXPECT_EQ(sample->size(), fact->get<size_t>("count"));
        abc::Dimensions dims;
        // The dimensions are checked by two routes, from the loaded sample and from the property
        // without going through that sample; both have to agree with the manifest.
        for (const ptree* d : listOf(fact->get_child("dims"))) dims.push_back(std::stoull(d->data()));
        EXPECT_EQ(sample->getDimensions(), dims);
        EXPECT_EQ(property.getDimensions(index), dims);
        // Where the manifest has the full list, all elements are compared; otherwise only the
        // first and the last.
        if (auto values = fact->get_child_optional("values")) {
            const std::vector<const ptree*> elements = listOf(*values);
            ASSERT_EQ(elements.size(), sample->size());
            for (size_t i = 0; i < elements.size(); ++i) expectElement(*elements[i], type, sample->getData(), i);
        } else {
            // size() - 1 would wrap around on an empty sample. An empty sample can therefore only
            // match through the branch above, with an empty list of values.
            ASSERT_GT(sample->size(), 0u);
            expectElement(fact->get_child("first"), type, sample->getData(), 0);
            expectElement(fact->get_child("last"), type, sample->getData(), sample->size() - 1);
        }
    }
}

// The properties of compound against the manifest's; ordered compares their positions too (the HDF5 layout
// lists them in another order than the reference library, so they are found by name there).
void expectProperties(const ptree& expected, const abc::CompoundPropertyReader& compound, bool ordered) {
    const std::vector<const ptree*> properties = listOf(expected);
    // The equal count is what rules out surplus properties when they are looked up by name, and it
    // keeps index p in range when they are compared in order.
    ASSERT_EQ(compound.getNumProperties(), properties.size()) << compound.getName();
    for (size_t p = 0; p < properties.size(); ++p) {
        const ptree& want = *properties[p];
        const std::string name = want.get<std::string>("name");
        // In ordered mode the header at position p is fetched and its name checked below, so a
        // swapped pair fails. By name, the position plays no part.
        const abc::PropertyHeader* header = ordered ? compound.getPropertyHeader(p) : compound.getPropertyHeader(name);
        ASSERT_TRUE(header) << name;
        SCOPED_TRACE("property " + header->name);
        EXPECT_EQ(header->name, name);
        const std::string kind = want.get<std::string>("kind");
        // Compounds are walked recursively and then skipped, since the checks below concern data
        // type, samples and time sampling, which belong to scalar and array properties.
        if (kind == "compound") {
            ASSERT_TRUE(header->isCompound());
            expectProperties(want.get_child("properties"), *compound.getCompoundProperty(name), ordered);
            continue;
        }
        EXPECT_EQ(header->isScalar() ? "scalar" : "array", kind);
        EXPECT_EQ(header->dataType.text(), want.get<std::string>("data_type"));
        // Where the manifest gives no scope or interpretation an empty string is expected, so
        // metadata that appears on the reader's side alone is a failure too.
        EXPECT_EQ(header->metaData.get("geoScope"), want.get<std::string>("geo_scope", ""));
        EXPECT_EQ(header->metaData.get("interpretation"), want.get<std::string>("interpretation", ""));
        EXPECT_EQ(header->numSamples, want.get<uint32_t>("samples"));
        EXPECT_EQ(header->isConstant(), want.get<bool>("constant"));
        // Only the index is compared here; the samplings it points to are checked once for the
        // archive in expectArchive.
        EXPECT_EQ(header->timeSamplingIndex, want.get<uint32_t>("time_sampling.index"));
        if (header->isScalar())
            expectScalarValues(want, *compound.getScalarProperty(name));
        else
            expectArraySamples(want, *compound.getArrayProperty(name));
    }
}

// Appends an object before its children, depth first. The table test depends on this order, as it
// walks this list and the manifest's side by side.
void collectObjects(const std::shared_ptr<abc::ObjectReader>& object, std::vector<std::shared_ptr<abc::ObjectReader>>& out) {
    out.push_back(object);
    for (size_t i = 0; i < object->getNumChildren(); ++i) collectObjects(object->getChild(i), out);
}

void expectArchive(const ptree& expected, const abc::ArchiveReader& archive) {
    EXPECT_EQ(archive.getApplication(), expected.get<std::string>("application"));
    EXPECT_EQ(archive.getDescription(), expected.get<std::string>("description"));
    // The literal pins the manifest as well: if reader and manifest agreed on another version,
    // this line would still fail.
    EXPECT_EQ(archive.getArchiveVersion(), 10812);
    EXPECT_EQ(archive.getArchiveVersion(), expected.get<int>("archive_version"));
    EXPECT_EQ(archive.getMetaData().get("_ai_AlembicVersion"), expected.get<std::string>("written_by_library"));
    const std::vector<const ptree*> samplings = listOf(expected.get_child("time_samplings"));
    // The loop below indexes both lists with i, so a different count ends the comparison here.
    ASSERT_EQ(archive.getNumTimeSamplings(), samplings.size());
    for (size_t i = 0; i < samplings.size(); ++i) {
        SCOPED_TRACE("time sampling " + std::to_string(i));
        const ptree& want = samplings[i]->get_child("sampling");
        const abc::TimeSamplingPtr sampling = archive.getTimeSampling(i);
        ASSERT_TRUE(sampling);
        EXPECT_EQ(archive.getMaxNumSamplesForTimeSamplingIndex(i), samplings[i]->get<int64_t>("max_samples"));
        const abc::TimeSamplingType& type = sampling->getTimeSamplingType();
        const std::string kind = want.get<std::string>("type");
        // Acyclic is what remains once uniform and cyclic are ruled out.
        EXPECT_EQ(type.isUniform() ? "uniform" : type.isCyclic() ? "cyclic" : "acyclic", kind);
        // Acyclic samplings have no cycle length that repeats, so the cycle's duration and sample
        // count are compared for the other two kinds only.
        if (kind != "acyclic") {
            EXPECT_EQ(type.getTimePerCycle(), want.get<double>("time_per_cycle"));
            EXPECT_EQ(type.getNumSamplesPerCycle(), want.get<uint32_t>("samples_per_cycle"));
        }
        std::vector<double> stored;
        for (const ptree* t : listOf(want.get_child("stored_times"))) stored.push_back(number(*t));
        // Stored times are read from the file and have to match exactly. The sample times below
        // may be computed from them, so those are compared with the few units in the last place
        // that EXPECT_DOUBLE_EQ allows.
        EXPECT_EQ(sampling->getStoredTimes(), stored);
        const std::vector<const ptree*> times = listOf(want.get_child("sample_times"));
        for (size_t s = 0; s < times.size(); ++s) EXPECT_DOUBLE_EQ(sampling->getSampleTime(int64_t(s)), number(*times[s]));
    }
}

// Takes a fixture's file name as its parameter, so that a failing file shows up as a test of its
// own.
class FixtureTable : public ::testing::TestWithParam<const char*> {};

TEST_P(FixtureTable, ReadsWhatTheManifestLists) {
    const std::string file = GetParam();
    const ptree* entry = manifestEntry(file);
    // Ends the test before entry is dereferenced.
    ASSERT_TRUE(entry) << file << " is not in manifest.json";
    const auto archive = abc::ArchiveReader::openFile(fixturePath(file));
    ASSERT_TRUE(archive->valid());
    expectArchive(entry->get_child("archive"), *archive);

    std::vector<std::shared_ptr<abc::ObjectReader>> objects;
    collectObjects(archive->getTop(), objects);
    // Paths of the instance roots met so far. This works because a root comes before its
    // descendants in depth-first order.
    std::vector<std::string> instanceRoots;
    // Position in the reader's list. It moves only for manifest entries that are compared, which
    // keeps the two lists in step across the skipped ones.
    size_t next = 0;
    for (const ptree* want : listOf(entry->get_child("objects"))) {
        const std::string path = want->get<std::string>("path");
        bool belowInstance = false;
        // A starts-with test. The added slash keeps siblings apart: below "/a/cube" lies
        // "/a/cube/x", but not "/a/cube2".
        for (const std::string& root : instanceRoots) belowInstance = belowInstance || path.rfind(root + "/", 0) == 0;
        if (belowInstance) continue;  // resolved from the source only
        SCOPED_TRACE("object " + path);
        ASSERT_LT(next, objects.size());
        // Advanced right away, so that the continue for instance roots further down cannot leave
        // the two lists out of step.
        const abc::ObjectReader& object = *objects[next++];
        EXPECT_EQ(object.getFullName(), path);
        EXPECT_EQ(object.getName(), want->get<std::string>("name"));
        if (auto source = want->get_optional<std::string>("instance_source")) {
            instanceRoots.push_back(path);
            // The plain reader does not follow instances, so a root has no children here. That is
            // why the manifest entries below it have no counterpart in objects.
            EXPECT_EQ(object.getNumChildren(), 0u);
            auto property = object.getProperties()->getScalarProperty(".instanceSource");
            ASSERT_TRUE(property);
            std::string stored;
            property->getSample(0, &stored);
            EXPECT_EQ(stored, *source);
            // The schema, child count and properties are not compared for a root; its source path
            // is what counts.
            continue;
        }
        EXPECT_EQ(object.getMetaData().get("schema"), want->get<std::string>("schema"));
        EXPECT_EQ(object.getNumChildren(), want->get<size_t>("child_count"));
        expectProperties(want->get_child("properties"), *object.getProperties(), !isHdf5Fixture(file));
    }
    // Catches objects the reader found beyond those in the manifest; the ASSERT_LT in the loop
    // catches the opposite case.
    EXPECT_EQ(next, objects.size());
}

// GoogleTest allows only letters, digits and underscores in these names, and file names contain
// dots and slashes, so the name is derived by a function.
INSTANTIATE_TEST_SUITE_P(AlembicFixtures, FixtureTable, ::testing::ValuesIn(kFixtureFiles),
                         [](const auto& info) { return fixtureTestName(info.param); });
INSTANTIATE_TEST_SUITE_P(Hdf5Fixtures, FixtureTable, ::testing::ValuesIn(kHdf5FixtureFiles),
                         [](const auto& info) { return fixtureTestName(info.param); });

// Compares whole lists, order included. A new fixture has to be added to the manifest and to the
// array at the same position, otherwise it would be tested by nobody or have nothing to be tested
// against.
TEST(AlembicFixtures, ManifestListsEveryFixture) {
    std::vector<std::string> listed;
    for (const auto& [key, entry] : manifest().get_child("files")) listed.push_back(entry.get<std::string>("file"));
    EXPECT_EQ(listed, std::vector<std::string>(std::begin(kFixtureFiles), std::end(kFixtureFiles)));
    std::vector<std::string> hdf5;
    // The HDF5 manifest names its files without their folder, so the folder is put in front before
    // comparing.
    for (const auto& [key, entry] : manifest(true).get_child("files"))
        hdf5.push_back(kHdf5Folder + entry.get<std::string>("file"));
    EXPECT_EQ(hdf5, std::vector<std::string>(std::begin(kHdf5FixtureFiles), std::end(kHdf5FixtureFiles)));
}

// Names and values are written as escaped bytes so that the source file's encoding has no
// influence. A hex escape runs on as long as hex digits follow: a letter from a to f straight
// after one would be swallowed, whereas the "r" and the spaces here end it.
TEST(AlembicFixtures, Utf8NamesReadByteForByte) {
    const auto archive = abc::ArchiveReader::openFile(fixturePath("names_utf8.abc"));
    const auto top = archive->getTop();
    ASSERT_EQ(top->getNumChildren(), 2u);
    EXPECT_EQ(top->getChild(1)->getName(), "emoji \xF0\x9F\x8E\xA5 cam");
    // Looked up by name this time, which also needs the byte-for-byte match that the indexed
    // access above does not.
    const auto cube = top->getChild("my group")->getChild("W\xC3\xBCrfel \xC3\xBC \xE7\xAB\x8B\xE6\x96\xB9\xE4\xBD\x93");
    ASSERT_TRUE(cube);
    const auto mesh = cube->getChild("mesh with spaces");
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->getFullName(),
              "/my group/W\xC3\xBCrfel \xC3\xBC \xE7\xAB\x8B\xE6\x96\xB9\xE4\xBD\x93/mesh with spaces");
    const auto user = mesh->getProperties()->getCompoundProperty(".geom")->getCompoundProperty(".userProperties");
    ASSERT_TRUE(user);
    const auto named = user->getScalarProperty("veltrarender_\xE5\x90\x8D\xE5\x89\x8D");
    ASSERT_TRUE(named);
    std::string value;
    named->getSample(0, &value);
    EXPECT_EQ(value, "\xE5\x80\xA4 \xE2\x9C\x93");
}

// An HDF5 array sample keeps the key the library stored beside its dataset as its digest (h5dump of the
// positions of cube_static.abc), and an equal sample of a hard-linked dataset the same key.
TEST(AlembicFixtures, Hdf5ArraySamplesCarryTheKeysTheFileStores) {
    const auto archive = abc::ArchiveReader::openFile(fixturePath("hdf5/cube_static.abc"));
    const auto geom = archive->getTop()->getChild("cube_xf")->getChild("cube")->getProperties()->getCompoundProperty(".geom");
    ASSERT_TRUE(geom);
    const auto positions = geom->getArrayProperty("P");
    ASSERT_TRUE(positions);
    const abc::ArraySampleKey key = positions->getKey(0);
    const std::array<uint8_t, 16> stored = {87, 248, 247, 48, 179, 210, 25, 20, 17, 19, 25, 76, 150, 136, 98, 94};
    EXPECT_EQ(key.digest, stored);
    // Eight points of three floats make 24 values of 4 bytes, 96 bytes in all.
    EXPECT_EQ(key.numBytes, 24u * 4u);
    const auto animated = abc::ArchiveReader::openFile(fixturePath("hdf5/mesh_animated.abc"));
    const auto cube = animated->getTop()->getChild("breathing_cube")->getProperties()->getCompoundProperty(".geom");
    const auto points = cube->getArrayProperty("P");
    ASSERT_TRUE(points);
    // Sample 4 is a hard link to sample 2's dataset.
    EXPECT_EQ(points->getKey(4).digest, points->getKey(2).digest);
    // An unequal sample has to differ; without this line a reader that gave the same digest to all
    // samples would pass.
    EXPECT_NE(points->getKey(3).digest, points->getKey(2).digest);
}

// "visible" of /attr_xf: 10 samples, changed 5 to 8, five stored.
TEST(AlembicFixtures, ChangedIndicesMapSamplesToStoredOnes) {
    // Stored are sample 0 and the changed range, 8 - 5 + 1 + 1 = 5 in all. Samples 0 to 4 read
    // stored sample 0, samples 5 to 8 read stored 1 to 4, and sample 9, past the last change,
    // reads stored 4 again.
    const auto archive = abc::ArchiveReader::openFile(fixturePath("attributes.abc"));
    const auto visible = archive->getTop()->getChild("attr_xf")->getProperties()->getScalarProperty("visible");
    ASSERT_TRUE(visible);
    const abc::PropertyHeader& header = visible->getHeader();
    EXPECT_EQ(header.numSamples, 10u);
    EXPECT_EQ(header.firstChangedIndex, 5u);
    EXPECT_EQ(header.lastChangedIndex, 8u);
    EXPECT_EQ(header.numStoredSamples(), 5u);
    EXPECT_FALSE(visible->isConstant());
    const int8_t expected[10] = {1, 1, 1, 1, 1, 0, 0, 0, -1, -1};
    for (size_t i = 0; i < 10; ++i) {
        // 99 occurs nowhere in the expected values, so a read that wrote nothing would be noticed.
        int8_t value = 99;
        visible->getSample(i, &value);
        EXPECT_EQ(value, expected[i]) << "sample " << i;
    }
    int8_t value = 99;
    // Index 10 is one past the end. The read has to throw and, as the next line checks, leave the
    // caller's buffer untouched.
    EXPECT_THROW(visible->getSample(10, &value), abc::Exception);
    EXPECT_EQ(value, 99);
}

}  // namespace
