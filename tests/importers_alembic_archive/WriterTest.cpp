// The archive writer: copies of every fixture read back as the fixture, identical samples are written once,
// repeats set at once write what they write set one by one, and the same content gives the same bytes, unfinished and failed writes never read as finished, names
// and types the reader would refuse are refused, metadata is indexed up to its limit, and archive files are
// replaced only by whole archives.
#include <streambuf>

#include "WriterTestSupport.h"
#include "importers/alembic/archive/Ogawa.h"
#include "testsupport/TempDir.h"

namespace {

using namespace abctest;

// These tests drive the writer through its public handles and judge the result mostly by reading
// it back, either with the archive reader or, where storage itself matters, through the raw
// container. Most build an archive in a string stream; the failure tests use a stream buffer with
// a byte limit, and the last one uses real files. A recurring rule is that finish() must succeed
// before the reader accepts the bytes. The support header supplies the copying and comparing
// helpers.
TEST(AlembicWriter, CopiesOfEveryFixtureReadBackAsTheFixture) {
    for (const char* file : kFixtureFiles) {
        SCOPED_TRACE(file);
        const auto original = abc::ArchiveReader::openFile(fixturePath(file));
        const std::vector<uint8_t> copy = copyArchive(*original);
        const auto reread = readBack(copy, file);
        expectSameArchive(*original, *reread);
        // This compares what readAllSamples gathers from the two archives, a second check besides
        // the member-by-member comparison above.
        EXPECT_EQ(readAllSamples(*original), readAllSamples(*reread));
        // Copying the copy gives the same bytes again.
        EXPECT_EQ(copyArchive(*reread), copy);
    }
}

TEST(AlembicWriter, EmptyArchiveHoldsTheDefaultSamplingAndTheVersion) {
    abc::MetaData metaData;
    metaData.set("_ai_Application", "writer test");
    // The writer must replace this value with its own version text, while the application name set
    // above must survive.
    metaData.set("_ai_AlembicVersion", "something else");
    const auto archive = readBack(writeArchiveBytes([](abc::OArchive&) {}, metaData));
    EXPECT_EQ(archive->getFileVersion(), 0);
    EXPECT_EQ(archive->getArchiveVersion(), abc::OArchive::kLibraryVersion);
    EXPECT_EQ(archive->getMetaData().get("_ai_AlembicVersion"), abc::OArchive::kVersionText);
    EXPECT_EQ(archive->getApplication(), "writer test");
    // The default sampling is present at index 0 although nothing added it.
    ASSERT_EQ(archive->getNumTimeSamplings(), 1u);
    EXPECT_TRUE(*archive->getTimeSampling(0) == abc::TimeSampling());
    EXPECT_EQ(archive->getTop()->getNumChildren(), 0u);
    EXPECT_EQ(archive->getTop()->getProperties()->getNumProperties(), 0u);
}

// Adding a sampling that equals a known one returns its existing index. The default gives 0, the
// uniform one 1, the acyclic one 2, and the uniform one again 1, so the count stays at 3.
TEST(AlembicWriter, AddsEachTimeSamplingOnce) {
    std::stringstream stream;
    abc::OArchive archive = abc::WriteArchive(stream, {});
    const abc::TimeSampling uniform(abc::TimeSamplingType(1.0 / 24), {1.0 / 24});
    EXPECT_EQ(archive.addTimeSampling(abc::TimeSampling()), 0u);
    EXPECT_EQ(archive.addTimeSampling(uniform), 1u);
    EXPECT_EQ(archive.addTimeSampling(abc::TimeSampling(abc::TimeSamplingType::acyclic(), {0, 1})), 2u);
    EXPECT_EQ(archive.addTimeSampling(uniform), 1u);
    EXPECT_EQ(archive.getNumTimeSamplings(), 3u);
}

TEST(AlembicWriter, FindsChildHeadersByName) {
    std::stringstream stream;
    abc::OArchive archive = abc::WriteArchive(stream, {});
    abc::MetaData metaData;
    metaData.set("schema", "Test");
    const abc::OObject a(archive.getTop(), "a", metaData);
    const abc::OObject b(a, "b");
    // This must hold before the next line, which dereferences the same pointer.
    ASSERT_TRUE(archive.getTop().getChildHeader("a"));
    EXPECT_EQ(archive.getTop().getChildHeader("a")->metaData.get("schema"), "Test");
    EXPECT_EQ(a.getChildHeader("b")->fullName, "/a/b");
    // The lookup covers direct children: "b" lies below "a", so the top object answers with a null
    // pointer.
    EXPECT_EQ(archive.getTop().getChildHeader("b"), nullptr);
}

TEST(AlembicWriter, WritesAnIdenticalArraySampleOnce) {
    // 2^18 floats of 4 bytes are 2^20 bytes, one mebibyte, so the sample outweighs everything else
    // in the file.
    const std::vector<float> mebibyte(size_t(1) << 18, 0.25f);
    auto write = [&](int properties) {
        return writeArchiveBytes([&](abc::OArchive& archive) {
            const abc::OCompoundProperty top = archive.getTop().getProperties();
            for (int i = 0; i < properties; ++i) {
                abc::OArrayProperty p(top, std::string("p").append(std::to_string(i)), abc::DataType(abc::kFloat32POD, 1));
                p.set(mebibyte.data(), mebibyte.size());
            }
        });
    };
    const std::vector<uint8_t> one = write(1), two = write(2);
    EXPECT_GT(one.size(), size_t(1) << 20);
    // A second stored copy would add a mebibyte; less than 1024 bytes leaves room just for the
    // second property's own records. The subtraction is unsigned, so a smaller second archive
    // would wrap to a huge number and fail as well.
    EXPECT_LT(two.size() - one.size(), 1024u);
    const auto archive = readBack(two);
    // The property whose data was shared must still read as a full sample.
    EXPECT_EQ(archive->getTop()->getProperties()->getArrayProperty("p1")->getSample(0)->numBytes(), size_t(1) << 20);
    EXPECT_EQ(write(2), two);
}

// Runs of equal samples written with one set() per sample, or with one set() per run and the rest of the run
// as repeats at once: the same bytes, for scalar and array properties, whether a run comes before the first
// change, after one, or before another.
TEST(AlembicWriter, RepeatsAtOnceWriteWhatRepeatedSamplesWrite) {
    struct Run {
        int32_t value;
        // The length of the run, counting its first sample; it is at least 1 in the sequences
        // below.
        size_t samples;
    };
    // The third sequence expands to 1 1 1 2 3 3 3 4. The repeats of 3 lie between two changes and
    // the repeats of 1 come before the first one, which are two separate cases for the writer.
    const std::vector<std::vector<Run>> sequences = {
        {{1, 5}},
        {{1, 1}, {2, 4}},
        {{1, 3}, {2, 1}, {3, 3}, {4, 1}},
    };
    for (const std::vector<Run>& runs : sequences) {
        for (const bool array : {false, true}) {
            SCOPED_TRACE(testing::Message() << runs.size() << " runs, " << (array ? "array" : "scalar"));
            const auto write = [&](bool atOnce) {
                return writeArchiveBytes([&](abc::OArchive& archive) {
                    const abc::OCompoundProperty top = archive.getTop().getProperties();
                    const abc::DataType type(abc::kInt32POD, 1);
                    // Both handles start empty, and just the one for the tested kind is attached
                    // to the archive.
                    abc::OScalarProperty scalar;
                    abc::OArrayProperty values;
                    if (array) {
                        values = abc::OArrayProperty(top, "a", type);
                    } else {
                        scalar = abc::OScalarProperty(top, "s", type);
                    }
                    for (const Run& run : runs) {
                        // At once, a run of 5 becomes one set() and setRepeats(4); otherwise it
                        // becomes five calls of set().
                        const size_t sets = atOnce ? 1 : run.samples;
                        for (size_t i = 0; i < sets; ++i) array ? values.set(&run.value, 1) : scalar.set(&run.value);
                        // A run of one sample has nothing left to repeat, so setRepeats() is not
                        // called with 0.
                        if (atOnce && run.samples > 1)
                            array ? values.setRepeats(run.samples - 1) : scalar.setRepeats(run.samples - 1);
                    }
                });
            };
            EXPECT_EQ(write(true), write(false));
        }
    }
    // Repeats need an earlier sample to repeat, so calling setRepeats() first is refused. The
    // exception is caught inside the callback, and the archive is then finished with an empty
    // property.
    writeArchiveBytes([](abc::OArchive& archive) {
        abc::OScalarProperty first(archive.getTop().getProperties(), "s", abc::DataType(abc::kInt32POD, 1));
        EXPECT_THROW(first.setRepeats(3), abc::Exception);
    });
}

TEST(AlembicWriter, AnArchiveNotFinishedReadsAsUnfinished) {
    std::stringstream stream;
    {
        // The inner scope destroys the property and then the archive without a call of finish().
        // Destruction alone must not mark the archive as finished, and the stream outlives both so
        // that its bytes can be examined.
        abc::OArchive archive = abc::WriteArchive(stream, {});
        abc::OScalarProperty p(archive.getTop().getProperties(), "x", abc::DataType(abc::kInt32POD, 1));
        const int32_t value = 3;
        p.set(&value);
    }
    EXPECT_NE(refusalText(toBytes(stream.str()), "early.abc").find("the file was not finished by its writer"),
              std::string::npos);
}

// A stream that takes limit bytes in all and then fails every write.
class LimitedBuffer : public std::stringbuf {
public:
    explicit LimitedBuffer(size_t limit) : std::stringbuf(std::ios::in | std::ios::out | std::ios::binary), mLimit(limit) {}

protected:
    // A block that would pass the limit is refused whole. Returning 0 instead of n makes the
    // stream set its bad state, which is how the caller learns of the failure.
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (mWritten + size_t(n) > mLimit) return 0;
        mWritten += size_t(n);
        return std::stringbuf::xsputn(s, n);
    }
    // Single characters that find no room in the buffer arrive here, so they need the same check
    // as blocks.
    int_type overflow(int_type c) override {
        if (mWritten + 1 > mLimit) return traits_type::eof();
        ++mWritten;
        return std::stringbuf::overflow(c);
    }

private:
    size_t mLimit;
    // This counts bytes accepted, not the size of the content, and it does not go down on a seek.
    // Overwriting earlier bytes uses up the limit too.
    size_t mWritten = 0;
};

TEST(AlembicWriter, AStreamFailingMidWriteThrowsAndLeavesNoFinishedArchive) {
    const std::vector<double> values(64, 2.0);
    auto fill = [&](abc::OArchive& archive) {
        const abc::OObject child(archive.getTop(), "child");
        abc::OArrayProperty p(child.getProperties(), "values", abc::DataType(abc::kFloat64POD, 1));
        p.set(values.data(), values.size());
        abc::OScalarProperty s(child.getProperties(), "label", abc::DataType(abc::kStringPOD, 1));
        const std::string label = "text";
        s.set(&label);
    };
    // The size of a complete archive with the same content sets the limits below.
    const size_t full = writeArchiveBytes(fill).size();
    // The limits run from a few bytes after the start to one byte short of the whole. Even the
    // last must fail, because a finished archive needs at least full bytes to pass through the
    // buffer.
    for (size_t limit : {size_t(10), size_t(100), full / 2, full - 20, full - 1}) {
        SCOPED_TRACE(limit);
        LimitedBuffer buffer(limit);
        std::iostream stream(&buffer);
        // Opening the archive belongs inside the checked block, since the smallest limits can
        // already fail there.
        EXPECT_THROW(
            {
                abc::OArchive archive = abc::WriteArchive(stream, {});
                fill(archive);
                archive.finish();
            },
            abc::Exception);
        const std::string written = buffer.str();
        // Byte 5 of an Ogawa file, right after the five-letter signature, tells whether the file
        // was finished. It must still be zero; the size is checked first because a small limit may
        // stop the output before that byte.
        if (written.size() > 5) {
            EXPECT_EQ(written[5], '\0');
        }
        EXPECT_FALSE(refusalText(toBytes(written), "failed.abc").empty());
    }
}

TEST(AlembicWriter, NothingIsAddedAfterAFailedWrite) {
    LimitedBuffer buffer(200);
    std::iostream stream(&buffer);
    abc::OArchive archive = abc::WriteArchive(stream, {});
    abc::OArrayProperty p(archive.getTop().getProperties(), "values", abc::DataType(abc::kFloat64POD, 1));
    const std::vector<double> values(64, 2.0);
    // The 64 doubles take 512 bytes, more than the 200 the buffer accepts.
    EXPECT_THROW(p.set(values.data(), values.size()), abc::Exception);
    // One value is just 8 bytes, yet it must throw as well: after a failed write the archive
    // refuses further samples and cannot be finished.
    EXPECT_THROW(p.set(values.data(), 1), abc::Exception);
    EXPECT_THROW(archive.finish(), abc::Exception);
}

TEST(AlembicWriter, RefusesWhatTheReaderWouldRefuse) {
    std::stringstream stream;
    abc::OArchive archive = abc::WriteArchive(stream, {});
    const abc::OObject top = archive.getTop();
    const abc::OCompoundProperty properties = top.getProperties();
    const abc::OObject taken(top, "taken");
    abc::OArrayProperty floats(properties, "floats", abc::DataType(abc::kFloat32POD, 1));
    abc::OScalarProperty text(properties, "text", abc::DataType(abc::kStringPOD, 1));
    abc::OArrayProperty strings(properties, "strings", abc::DataType(abc::kStringPOD, 1));
    // Each entry performs one forbidden call in isolation. Among them are names that are empty,
    // taken or contain a slash, a sampling index 1 when just index 0 exists, data of another type
    // than the property's, three strings announced but one given, and metadata containing the
    // separator ';'.
    const std::function<void()> refused[] = {
        [&] { abc::OObject(top, "a/b"); },
        [&] { abc::OObject(top, ""); },
        [&] { abc::OObject(top, "taken"); },
        [&] { abc::OCompoundProperty(properties, "floats"); },
        [&] { abc::OScalarProperty(properties, "zero", abc::DataType(abc::kInt32POD, 0)); },
        [&] { abc::OArrayProperty(properties, "unknown", abc::DataType(abc::kUnknownPOD, 1)); },
        [&] { abc::OArrayProperty(properties, "sampling", abc::DataType(abc::kInt32POD, 1), {}, 1); },
        [&] { floats.set(abc::ArraySample(abc::DataType(abc::kInt32POD, 1), {0}, nullptr, 0)); },
        [&] { floats.set(abc::ArraySample(abc::DataType(abc::kFloat32POD, 1), {2}, nullptr, 4)); },
        [&] { text.set(nullptr); },
        [&] { strings.set(abc::ArraySample(abc::DataType(abc::kStringPOD, 1), {3}, std::vector<std::string>{"a"})); },
        [&] { floats.set(nullptr, abc::Dimensions{}); },
        [&] { floats.set(nullptr, 3); },
        [&] {
            // The explicit length 3 keeps the zero character inside the string; built from the
            // literal alone it would end after "a".
            const std::string zero("a\0b", 3);
            text.set(&zero);
        },
        [&] { abc::MetaData().set("a;b", "c"); },
        [&] { abc::OArchive().getTop(); },
        [&] { abc::MetaData().set("a", "b;c"); },
    };
    for (size_t i = 0; i < std::size(refused); ++i) EXPECT_THROW(refused[i](), abc::Exception) << "case " << i;
    // Nothing refused was added.
    EXPECT_EQ(top.getNumChildren(), 1u);
    // Three are the properties created before the table: floats, text and strings.
    EXPECT_EQ(properties.getNumProperties(), 3u);
    // Refused samples must not count, even though several were offered to this property.
    EXPECT_EQ(floats.getNumSamples(), 0u);
    // Refused calls leave the archive usable, unlike a failed write, so finishing still works.
    // After it, adding an object is refused.
    archive.finish();
    EXPECT_THROW(abc::OObject(top, "late"), abc::Exception);
    EXPECT_TRUE(refusalText(toBytes(stream.str()), "refusals.abc").empty());
}

TEST(AlembicWriter, RefusesNestingDeeperThanTheReaderReads) {
    std::stringstream stream;
    abc::OArchive archive = abc::WriteArchive(stream, {});
    abc::OObject object = archive.getTop();
    // The top object has depth 0, so this loop creates kMaxDepth nested objects, and one more must
    // be refused.
    for (uint32_t depth = 1; depth <= abc::OObject::kMaxDepth; ++depth) object = abc::OObject(object, "o");
    EXPECT_THROW(abc::OObject(object, "o"), abc::Exception);
    abc::OCompoundProperty compound = archive.getTop().getProperties();
    // Counting starts at 2 because an object's top compound already has depth 1. The loop
    // therefore adds kMaxDepth - 1 compounds.
    for (uint32_t depth = 2; depth <= abc::OCompoundProperty::kMaxDepth; ++depth)
        compound = abc::OCompoundProperty(compound, "c");
    EXPECT_THROW(abc::OCompoundProperty(compound, "c"), abc::Exception);
    archive.finish();
    const auto reader = readBack(toBytes(stream.str()));
    // Nesting exactly at both limits must be readable, which ties the writer's limits to the
    // reader's.
    EXPECT_NO_THROW(readAllSamples(*reader));
}

// Texts of at most 255 bytes take an entry of the indexed metadata while there is room for one (254 in all);
// after that, and for longer texts, the metadata is stored inline. Every one reads back.
TEST(AlembicWriter, IndexesMetaDataUpToItsLimitAndStoresTheRestInline) {
    auto metaData = [](int i) {
        abc::MetaData m;
        m.set("entry", std::to_string(i));
        // Ids 0, 50, 100, 150, 200 and 250 get a text longer than 255 bytes. The other 294 have
        // distinct short texts, more than the 254 entries available, so both ways of storing are
        // used.
        if (i % 50 == 0) m.set("long", std::string(300, 'x'));
        return m;
    };
    const std::vector<uint8_t> bytes = writeArchiveBytes([&](abc::OArchive& archive) {
        for (int i = 0; i < 300; ++i) {
            const abc::OObject object(archive.getTop(), std::string("o").append(std::to_string(i)), metaData(i));
            abc::OScalarProperty(object.getProperties(), "p", abc::DataType(abc::kInt8POD, 1), metaData(i));
        }
    });
    const auto archive = readBack(bytes);
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        const auto object = archive->getTop()->getChild(i);
        EXPECT_EQ(object->getMetaData().pairs(), metaData(i).pairs());
        EXPECT_EQ(object->getProperties()->getPropertyHeader("p")->metaData.pairs(), metaData(i).pairs());
    }
    const auto container = abc::ogawa::IArchive::open(std::make_shared<abc::MemorySource>(bytes), "indexed.abc");
    // Child 5 of the root holds the table of indexed metadata.
    const std::vector<uint8_t> table = container->getRoot().getData(5).readAll();
    size_t entries = 0;
    // An entry is one length byte followed by its text, so a text of 7 bytes moves the position by
    // 8. The single length byte is also why an entry cannot exceed 255 bytes.
    for (size_t at = 0; at < table.size(); at += 1 + table[at]) ++entries;
    EXPECT_EQ(entries, 254u);
}

TEST(AlembicWriter, ReplacesAFileOnlyWithAWholeArchive) {
    testsupport::TempDir folder;
    const std::string path = (folder / "out.abc").string();
    abc::writeArchiveFile(path, {}, [](abc::OArchive& archive) { abc::OObject(archive.getTop(), "first"); });
    const std::vector<uint8_t> good = readBytes(path);
    EXPECT_TRUE(refusalText(good, path).empty());
    EXPECT_THROW(abc::writeArchiveFile(path, {},
                                       [](abc::OArchive& archive) {
                                           // Something is added before the exception, so the write
                                           // is interrupted with content under way.
                                           abc::OObject(archive.getTop(), "second");
                                           throw abc::Exception("stopped");
                                       }),
                 abc::Exception);
    // The exception must reach the caller and leave the earlier file byte for byte as it was.
    EXPECT_EQ(readBytes(path), good);
    // One directory entry means that the interrupted write left no partial file beside the
    // archive.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

}  // namespace
