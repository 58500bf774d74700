// Test programs, benchmarks and fuzz targets read archives of the HDF5 layout through the HDF5 reader program of
// their own build (the application finds it beside its executable, which a test program is not). Set before
// main, so every test reads through it.
#include "importers/alembic/archive/Hdf5Archive.h"

namespace {

const bool kReaderSet = [] {
    Veltra::abc::setHdf5ReaderProgram(VELTRA_HDF5_READER);
    return true;
}();

}  // namespace
