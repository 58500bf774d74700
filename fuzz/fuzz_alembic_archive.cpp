// Fuzz target: the Alembic archive reader on arbitrary bytes from memory, reading every sample, under the
// throwing and the quiet error policy, through the archive core and through the schema layer. Bytes under the
// HDF5 signature go, as in the program, to the HDF5 reader program of this build in a child process (HDF5
// itself crashes on many damaged files, which the child turns into refusals); the converted container is read
// here. The conversion inside the child is outside this target's coverage.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "../tests/importers_alembic_archive/ReadEverything.h"
#include "../tests/importers_alembic_archive/ReadSchemas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace abc = Veltra::abc;
    const auto source = std::make_shared<abc::MemorySource>(data, size);
    try {
        abctest::readAllSamples(*abc::ArchiveReader::open(source, "fuzz.abc"));
    } catch (const abc::Exception&) {
    }
    const auto quiet = abc::ArchiveReader::open(source, "fuzz.abc", abc::ErrorPolicy::Quiet);
    abctest::readAllSamples(*quiet);
    try {
        abctest::readAllSchemas(abc::IArchive(source, "fuzz.abc").getTop());
    } catch (const abc::Exception&) {
    }
    abctest::readAllSchemas(abc::IArchive(source, "fuzz.abc", abc::ErrorPolicy::Quiet).getTop());
    return 0;
}
