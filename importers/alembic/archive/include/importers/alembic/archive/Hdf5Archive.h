// Archives of the HDF5 layout: the whole archive is read once into the archive core's own container held in
// memory, so that every reader above the core reads both layouts alike. The HDF5 library is not safe on
// damaged files, so it never runs in this process: the HDF5 reader program (hdf5/Hdf5ReaderMain.cpp) converts
// the file in a child process, under limits of memory, CPU and time, and hands back the container's bytes.
// Every failure, the child's crash or limit included, is one abc::Exception naming the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "importers/alembic/archive/Source.h"

namespace Veltra::abc {

inline constexpr const char* kHdf5ReaderProgramName = "veltra_hdf5_reader";

// The HDF5 reader program to run; the application sets the one beside its executable at start-up. Unset, it
// is the one in the folder of the running executable. A missing program is an error, never read around.
void setHdf5ReaderProgram(const std::string& path);
std::string hdf5ReaderProgram();

// Whether the first bytes of source are the HDF5 signature.
bool hasHdf5Signature(const Source& source);
bool hasHdf5Signature(const std::string& path);

// The archive in the HDF5 file at path as the bytes of the core's container; fileName is what errors name.
std::vector<uint8_t> readHdf5Archive(const std::string& path, const std::string& fileName);
// The same for the HDF5 file held by source (a package entry, bytes in memory), whose bytes go to the reader
// program's standard input.
std::vector<uint8_t> readHdf5Archive(const Source& source, const std::string& fileName);

}  // namespace Veltra::abc
