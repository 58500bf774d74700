// Eight threads reading the same and different properties of sphere_large.abc at once, through one archive
// over a FileSource and one over a StreamSource, get what one thread reads alone; eight threads opening and
// reading two HDF5 archives at once (by name, from bytes in memory, and through archives they share) get what
// one thread does; and four threads walking the same fixtures through the schema layer, from one archive and
// one top object, read what one thread does.
#include <map>
#include <thread>

#include "AlembicTestSupport.h"
#include "ReadSchemas.h"

namespace {

using namespace abctest;

using Values = std::map<std::string, std::vector<uint8_t>>;

// Appends the raw bytes with no length or separator, so callers whose items vary in length must
// mark the ends themselves.
void appendSample(std::vector<uint8_t>& out, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

// The properties below compound (headers read here, possibly racing with other threads), with their paths.
void listProperties(const std::string& path, const std::shared_ptr<abc::CompoundPropertyReader>& compound,
                    std::vector<std::pair<std::string, std::shared_ptr<abc::CompoundPropertyReader>>>& out) {
    // Compounds are entered but not listed. A leaf is stored with the compound that holds it,
    // because readValues asks that compound for the property by name.
    for (size_t i = 0; i < compound->getNumProperties(); ++i) {
        const abc::PropertyHeader* header = compound->getPropertyHeader(i);
        if (header->isCompound())
            listProperties(path + "/" + header->name, compound->getCompoundProperty(i), out);
        else
            out.emplace_back(path + "/" + header->name, compound);
    }
}

// Depth first: an object's own properties come before those of its children. This fixed order
// gives the start index of readValues its meaning, and the object's full name in front keeps equal
// property names of different objects apart.
void listObjectProperties(const std::shared_ptr<abc::ObjectReader>& object,
                          std::vector<std::pair<std::string, std::shared_ptr<abc::CompoundPropertyReader>>>& out) {
    listProperties(object->getFullName(), object->getProperties(), out);
    for (size_t i = 0; i < object->getNumChildren(); ++i) listObjectProperties(object->getChild(i), out);
}

// Every sample of every property, the properties taken in turn from the one at start on.
Values readValues(const abc::ArchiveReader& archive, size_t start) {
    // The list is built anew in each call, so threads sharing an archive also race through its
    // headers and children, not just through the samples.
    std::vector<std::pair<std::string, std::shared_ptr<abc::CompoundPropertyReader>>> properties;
    listObjectProperties(archive.getTop(), properties);
    Values values;
    for (size_t k = 0; k < properties.size(); ++k) {
        // Wraps around the end: with five properties and start 3 the order is 3, 4, 0, 1, 2. A
        // start beyond the count wraps as well, and with an empty list the loop body, and so the
        // modulo by zero, is not reached.
        const auto& [path, compound] = properties[(start + k) % properties.size()];
        const std::string name = path.substr(path.rfind('/') + 1);
        // Creates the entry even for a property without samples, so that its absence would show in
        // a comparison. The map sorts by path, which makes results equal whatever start they were
        // read from.
        std::vector<uint8_t>& out = values[path];
        // Strings need their own branch: a sample is then an array of std::string objects, whose
        // raw bytes hold pointers that differ from run to run. A null scalar leads on to the array
        // branch.
        if (auto scalar = compound->getScalarProperty(name); scalar && scalar->getDataType().getPod() == abc::kStringPOD) {
            std::vector<std::string> strings(scalar->getDataType().getExtent());
            for (size_t s = 0; s < scalar->getNumSamples(); ++s) {
                scalar->getSample(s, strings.data());
                // The extra byte is the terminating zero. Without it "ab", "c" and "a", "bc" would
                // give the same bytes.
                for (const std::string& text : strings) appendSample(out, text.c_str(), text.size() + 1);
            }
        } else if (scalar) {
            // Sized for one whole sample, the extent included, and overwritten by each getSample.
            std::vector<uint8_t> bytes(scalar->getDataType().getNumBytes());
            for (size_t s = 0; s < scalar->getNumSamples(); ++s) {
                scalar->getSample(s, bytes.data());
                appendSample(out, bytes.data(), bytes.size());
            }
        } else if (auto array = compound->getArrayProperty(name)) {
            for (size_t s = 0; s < array->getNumSamples(); ++s) {
                const abc::ArraySamplePtr sample = array->getSample(s);
                if (array->getDataType().getPod() == abc::kStringPOD) {
                    const auto* strings = static_cast<const std::string*>(sample->getData());
                    // The sample counts elements, each of them extent strings long, hence the
                    // product.
                    for (size_t i = 0; i < sample->size() * array->getDataType().getExtent(); ++i)
                        appendSample(out, strings[i].c_str(), strings[i].size() + 1);
                } else {
                    appendSample(out, sample->getData(), sample->numBytes());
                }
                // The key's digest goes in after the values, so a wrong key is noticed even where
                // the values agree.
                const abc::ArraySampleKey key = array->getKey(s);
                appendSample(out, key.digest.data(), key.digest.size());
            }
        }
    }
    return values;
}

TEST(AlembicConcurrentReads, EightThreadsReadWhatOneThreadReads) {
    const std::string path = fixturePath("sphere_large.abc");
    // The archive lives only until the end of this statement; the values are copies. The archives
    // the threads share are separate ones, so this reading leaves nothing behind in them.
    const Values expected = readValues(*abc::ArchiveReader::openFile(path), 0);
    ASSERT_GE(expected.size(), 3u);
    size_t totalBytes = 0;
    for (const auto& [name, bytes] : expected) totalBytes += bytes.size();
    // 3 << 20 is 3145728 bytes. With much less to read, one thread could finish before the next
    // starts, and the reads would hardly overlap.
    EXPECT_GT(totalBytes, size_t(3) << 20);

    const auto fromFile = abc::ArchiveReader::open(std::make_shared<abc::FileSource>(path), path);
    // All odd threads read through this one ifstream, which has a single read position: a seek and
    // the read after it must not be split by another thread's seek.
    const auto fromStream = abc::ArchiveReader::open(
        std::make_shared<abc::StreamSource>(std::make_unique<std::ifstream>(path, std::ios::binary)), path);
    constexpr size_t kThreads = 8;
    // Sized before the threads start, so each can write its own element without a lock and without
    // the vector moving.
    std::vector<Values> results(kThreads);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Threads 0 to 3 read the properties in the same order, 4 to 7 each from another one on.
            results[t] = readValues(t % 2 ? *fromStream : *fromFile, t < 4 ? 0 : t);
        });
    // The threads hold references to the locals here and write the results, so they must end
    // before anything is compared or destroyed.
    for (std::thread& thread : threads) thread.join();
    // Compared inside EXPECT_TRUE so that a failure names the thread rather than printing
    // megabytes of bytes.
    for (size_t t = 0; t < kThreads; ++t) EXPECT_TRUE(results[t] == expected) << "thread " << t;
}

TEST(AlembicConcurrentReads, Hdf5ArchivesReadTheSameByNameAndFromMemory) {
    for (const char* file : kHdf5FixtureFiles) {
        SCOPED_TRACE(file);
        const std::string path = fixturePath(file);
        const Values byName = readValues(*abc::ArchiveReader::openFile(path), 0);
        const Values fromMemory =
            readValues(*abc::ArchiveReader::open(std::make_shared<abc::MemorySource>(readBytes(path)), path), 0);
        EXPECT_TRUE(byName == fromMemory);
        // Starting at the fourth property shows that what is read does not depend on which
        // property is read first.
        EXPECT_TRUE(readValues(*abc::ArchiveReader::openFile(path), 3) == byName);
    }
}

TEST(AlembicConcurrentReads, EightThreadsOpenAndReadTwoHdf5ArchivesAsOneThreadDoes) {
    const std::string paths[2] = {fixturePath("hdf5/attributes.abc"), fixturePath("hdf5/mesh_animated.abc")};
    const std::vector<uint8_t> bytes[2] = {readBytes(paths[0]), readBytes(paths[1])};
    const Values expected[2] = {readValues(*abc::ArchiveReader::openFile(paths[0]), 0),
                                readValues(*abc::ArchiveReader::openFile(paths[1]), 0)};
    for (const Values& values : expected) ASSERT_GE(values.size(), 9u);
    // Opened here but first walked inside the threads, so the first reading of their properties is
    // itself concurrent.
    const std::shared_ptr<abc::ArchiveReader> shared[2] = {abc::ArchiveReader::openFile(paths[0]),
                                                           abc::ArchiveReader::openFile(paths[1])};
    constexpr size_t kThreads = 8;
    std::vector<Values> results(kThreads);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Threads 0 to 3 open archives of their own (by name, then from memory), 4 to 7 read the shared
            // ones, each from another property on.
            const size_t file = t % 2;
            if (t < 4) {
                // Even threads take the first file and odd ones the second: 0 and 1 open by name,
                // 2 and 3 from memory, 4 and 6 share the first archive, 5 and 7 the second.
                const auto own = t < 2 ? abc::ArchiveReader::openFile(paths[file])
                                       : abc::ArchiveReader::open(std::make_shared<abc::MemorySource>(bytes[file]),
                                                                  paths[file]);
                results[t] = readValues(*own, t);
            } else {
                results[t] = readValues(*shared[file], t);
            }
        });
    for (std::thread& thread : threads) thread.join();
    for (size_t t = 0; t < kThreads; ++t) EXPECT_TRUE(results[t] == expected[t % 2]) << "thread " << t;
}

TEST(AlembicConcurrentReads, FourThreadsWalkTheSchemasOfOneArchive) {
    for (const char* file : {"instance.abc", "attributes.abc", "xform_hierarchy.abc"}) {
        SCOPED_TRACE(file);
        const abc::IArchive archive(fixturePath(file));
        const abc::IObject top = archive.getTop();
        // Walked once by this thread, on the same archive the others then use. The result is a
        // single number, so the comparison below is between totals and not between values.
        const size_t expected = readAllSchemas(top);
        // A walk that found nothing would make the comparisons below hold without testing
        // anything.
        ASSERT_GT(expected, 0u);
        std::vector<size_t> results(4, 0);
        std::vector<std::thread> threads;
        for (size_t t = 0; t < results.size(); ++t)
            threads.emplace_back([&, t] { results[t] = readAllSchemas(t % 2 ? top : archive.getTop()); });
        for (std::thread& thread : threads) thread.join();
        for (size_t t = 0; t < results.size(); ++t) EXPECT_EQ(results[t], expected) << "thread " << t;
    }
}

}  // namespace
