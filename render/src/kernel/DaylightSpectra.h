// The process-wide spectral tables of the daylight model: ozone, mixed-gas and water-vapour absorption and
// the extraterrestrial solar spectrum, built once on first use.
#pragma once

#include "foundation/Spectrum.h"

namespace Veltra {

struct DaylightSpectra {
    IrregularSPD ozone;      // 300..790 nm
    IrregularSPD mixedGas;   // 759..771 nm
    IrregularSPD water;      // 689..800 nm
    RegularSPD solar;        // 380..750 nm

    // Builds the tables under their mutex the first time; afterwards only reads.
    static const DaylightSpectra& get();
};

}  // namespace Veltra
