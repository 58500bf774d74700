// Archives of the HDF5 layout: an object is a group (its properties in the subgroup ".prop", its children in
// the other subgroups), a property is described by the attributes "<name>.info" and "<name>.meta" of its
// compound's group, a scalar sample is an attribute and an array sample a dataset, the samples after the first
// in the group "<name>.smpi". The whole archive is read once, through the HDF5 library, into the archive
// core's own container held in memory, so that every reader above the core reads both layouts alike. Every
// count is checked against the bytes the file stores before anything is allocated; refusals are
// abc::Exceptions naming the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "importers/alembic/archive/Source.h"

namespace Veltra::abc {

// Whether the first bytes of source are the HDF5 signature.
bool hasHdf5Signature(const Source& source);
bool hasHdf5Signature(const std::string& path);

// The archive in the HDF5 file at path as the bytes of the core's container; fileName is what errors name.
std::vector<uint8_t> readHdf5Archive(const std::string& path, const std::string& fileName);
// The same for the HDF5 file held by source (a package entry, bytes in memory), read through HDF5's file
// images.
std::vector<uint8_t> readHdf5Archive(const Source& source, const std::string& fileName);

}  // namespace Veltra::abc
