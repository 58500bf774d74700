// The scatter file resource: a text file of 3 x 4 transform matrices for a geometry scatter node, with the
// translations scaled from the file's length unit to metres. Scatter files are read, never written.
#pragma once

#include "foundation/FileData.h"
#include "foundation/FileDataKinds.h"

namespace Veltra {
class AttributeInfoTable;
}

class ScatterFileResource : public ScatterFile {
public:
    explicit ScatterFileResource(const PackagedFileName& name);

    // A_GEOIMP_SCALE_UNIT (metres), A_TRANSFORMS (empty) and A_INHERIT (true).
    static const Veltra::AttributeInfoTable& settingsTable();

    void load(FileDataProgressCallback callback, void* context) override;
    // True when A_TRANSFORMS holds a matrix.
    bool isValid() const override;
};
