// Inputs of the archive fuzz target that broke Debian's HDF5 itself (kept under tests/data/fuzz/): read in this
// process they crashed it, read past HDF5's buffers, asked for gigabytes, ran for minutes or leaked. Read
// through the HDF5 reader program, this process goes on and each is refused with one line naming the file, by
// name and from memory (a wild access of HDF5's only where the address sanitizer stops it), and under the quiet
// policy the archive turns invalid with that line. And a missing reader program is an error.
#include "AlembicTestSupport.h"
#include "importers/alembic/archive/Hdf5Archive.h"
#include "testsupport/TestData.h"

namespace {

using namespace abctest;

struct FindingRow {
    const char* name;
    const char* file;
    // What the refusal says after "Damaged Alembic archive '<file>': "; kStopped for a wild access of HDF5.
    const char* says;
};

// Under the address sanitizer a wild access of HDF5 ends the reader by a signal (or, without abort_on_error,
// by the sanitizer's exit status): "the HDF5 reader stopped on it (...)". Without it what the access reads is
// left to chance: HDF5 may crash, refuse the file or hand back an archive of what it read; this process goes
// on in every case and a refusal is still one line.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kWildAccessStops = true;
#else
constexpr bool kWildAccessStops = false;
#endif
constexpr const char* kStopped = nullptr;

const FindingRow kFindingRows[] = {
    // A damaged attribute message: H5A__close dereferences a null datatype.
    {"AttributeCloseCrash", "alembic_hdf5_attribute_close_crash.abc", kStopped},
    // A metadata entry larger than HDF5's accumulator buffer: H5F__accum_read copies past its end.
    {"MetadataReadPastBuffer", "alembic_hdf5_metadata_read_past_buffer.abc", kStopped},
    // H5MM_xfree on a pointer HDF5 never allocated.
    {"FreeOfWildPointer", "alembic_hdf5_free_of_wild_pointer.abc", kStopped},
    // An object header whose messages run past it: H5O__msg_iterate_real reads wild memory.
    {"ObjectHeaderWildRead", "alembic_hdf5_object_header_wild_read.abc", kStopped},
    // A metadata entry of 4 GB (H5C_protect's allocation, which ran the fuzz target out of memory).
    {"HugeMetadataEntry", "alembic_hdf5_huge_metadata_entry.abc", "(HDF5: addr overflow"},
    // A group address far past the file, which kept the fuzz target past its time limit and leaks HDF5's blocks.
    {"SlowMetadataEntry", "alembic_hdf5_slow_metadata_entry.abc", "is not a group (HDF5: addr overflow"},
    // HDF5 leaks the blocks of a superblock it fails to read.
    {"LeakOnFailedOpen", "alembic_hdf5_leak_on_failed_open.abc", "HDF5 cannot open it (HDF5: addr overflow"},
};

class Hdf5FindingsTable : public ::testing::TestWithParam<FindingRow> {
protected:
    std::string path() const { return testsupport::testDataPath(std::string("fuzz/") + GetParam().file).string(); }

    void expectRefusal(const std::string& text, const std::string& file) const {
        const bool wild = GetParam().says == kStopped;
        if (wild && !kWildAccessStops && text.empty()) return;  // HDF5 read on through what it should not
        const std::string start = "Damaged Alembic archive '" + file + "': ";
        EXPECT_EQ(text.rfind(start, 0), 0u) << text;
        if (!wild || kWildAccessStops) {
            const std::string says = wild ? "the HDF5 reader stopped on it (" : GetParam().says;
            EXPECT_NE(text.find(says), std::string::npos) << text;
        }
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    }
};

TEST_P(Hdf5FindingsTable, RefusedByNameWithOneLineAndQuietlyInvalid) {
    std::string text;
    try {
        readAllSamples(*abc::ArchiveReader::openFile(path()));
    } catch (const abc::Exception& e) {
        text = e.what();
    }
    expectRefusal(text, path());
    const auto quiet = abc::ArchiveReader::openFile(path(), abc::ErrorPolicy::Quiet);
    EXPECT_EQ(quiet->valid(), text.empty());
    EXPECT_EQ(quiet->errorText(), text);
}

TEST_P(Hdf5FindingsTable, RefusedFromMemoryWithOneLineAndQuietlyInvalid) {
    const auto source = std::make_shared<abc::MemorySource>(readBytes(path()));
    std::string text;
    try {
        readAllSamples(*abc::ArchiveReader::open(source, GetParam().file));
    } catch (const abc::Exception& e) {
        text = e.what();
    }
    expectRefusal(text, GetParam().file);
    const auto quiet = abc::ArchiveReader::open(source, GetParam().file, abc::ErrorPolicy::Quiet);
    EXPECT_EQ(quiet->valid(), text.empty());
    EXPECT_EQ(quiet->errorText(), text);
}

INSTANTIATE_TEST_SUITE_P(FuzzFindings, Hdf5FindingsTable, ::testing::ValuesIn(kFindingRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The reader program of this build is put back however the test ends.
class OtherReaderProgram {
public:
    explicit OtherReaderProgram(const std::string& path) : mSaved(abc::hdf5ReaderProgram()) {
        abc::setHdf5ReaderProgram(path);
    }
    ~OtherReaderProgram() { abc::setHdf5ReaderProgram(mSaved); }

private:
    std::string mSaved;
};

TEST(Hdf5ReaderProgram, AMissingProgramIsAnErrorNamingItAndNoArchiveIsReadWithoutIt) {
    const std::string missing = (std::filesystem::path(::testing::TempDir()) / "no_such_folder" /
                                 abc::kHdf5ReaderProgramName).string();
    const OtherReaderProgram other(missing);
    const std::string cube = fixturePath("hdf5/cube_static.abc");
    const std::string expected =
        "Alembic archive '" + cube + "' cannot be read: the HDF5 reader program '" + missing + "' is missing";
    try {
        abc::ArchiveReader::openFile(cube);
        ADD_FAILURE() << "read without the reader program";
    } catch (const abc::Exception& e) {
        EXPECT_EQ(std::string(e.what()), expected);
    }
    const auto quiet = abc::ArchiveReader::open(std::make_shared<abc::MemorySource>(readBytes(cube)), "cube_static.abc",
                                                abc::ErrorPolicy::Quiet);
    EXPECT_FALSE(quiet->valid());
    EXPECT_NE(quiet->errorText().find("the HDF5 reader program '" + missing + "' is missing"), std::string::npos)
        << quiet->errorText();
}

}  // namespace
