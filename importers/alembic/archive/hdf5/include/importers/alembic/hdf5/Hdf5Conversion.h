// The conversion of an archive of the HDF5 layout into the bytes of the archive core's own container, through
// the HDF5 library in the calling process. HDF5 is not safe on damaged files (it may crash, hang or allocate
// without bound), so only the HDF5 reader program calls this; the archive core reaches it through that program
// (Hdf5Archive.h). The layout: an object is a group (its properties in the subgroup ".prop", its children in
// the other subgroups), a property is described by the attributes "<name>.info" and "<name>.meta" of its
// compound's group, a scalar sample is an attribute and an array sample a dataset, the samples after the first
// in the group "<name>.smpi". Every count is checked against the bytes the file stores before anything is
// allocated; refusals are abc::Exceptions naming the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Veltra::abc {

// The archive in the HDF5 file at path, opened by name; fileName is what errors name.
std::vector<uint8_t> convertHdf5File(const std::string& path, const std::string& fileName);
// The same for the HDF5 file whose bytes are given, opened as a file image on HDF5's in-memory driver.
std::vector<uint8_t> convertHdf5Image(std::vector<uint8_t> bytes, const std::string& fileName);

}  // namespace Veltra::abc
