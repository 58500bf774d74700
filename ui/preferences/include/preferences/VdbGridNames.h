// The grid names of an OpenVDB file that the volume import settings offer: its float grids and its
// three-float vector grids, each in file order. A plain file is read from its grid descriptors and metadata
// only; an entry of a package through OpenVDB's stream reader with delayed loading off. A file that is missing,
// not a regular file, damaged, truncated or of another format gives empty lists, with one logged error for
// the last three. Message thread only.
#pragma once

#include <string>
#include <vector>

#include "foundation/FileName.h"

namespace Veltra {

struct VdbGridNames {
    std::vector<std::string> scalar;
    std::vector<std::string> vector;
};

VdbGridNames listVdbGridNames(const PackagedFileName& file);

}  // namespace Veltra
