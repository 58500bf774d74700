// The 19 module globals the host writes into a CUDA device's GPU program (colour tables, basis spectra, the
// colour matrix, environments, camera, film, geometry and imager blocks): one table per device, named at
// construction, looked up when the device binds and cleared when it unbinds. The render operations write
// through the same table.
#pragma once

#include <array>
#include <cstdint>

#include "devices/CudaRecords.h"

namespace Veltra {

class CudaDevice;

// The slots, in construction order.
enum CudaModuleGlobal : uint32_t {
    GLOBAL_TRANSFER_X, GLOBAL_TRANSFER_Y, GLOBAL_TRANSFER_Z, GLOBAL_WHITE, GLOBAL_CYAN, GLOBAL_MAGENTA,
    GLOBAL_YELLOW, GLOBAL_RED, GLOBAL_GREEN, GLOBAL_BLUE, GLOBAL_XYZ_TO_RGB, GLOBAL_ENVIRONMENT, GLOBAL_SUN_SKY,
    GLOBAL_VISIBLE_ENVIRONMENT, GLOBAL_VISIBLE_SUN_SKY, GLOBAL_CAMERA, GLOBAL_FILM, GLOBAL_GEOMETRY, GLOBAL_IMAGER,
    cudaModuleGlobalCount
};

class CudaModuleGlobals {
public:
    // Every slot named and labelled; no address yet.
    CudaModuleGlobals();

    ModuleGlobal& operator[](CudaModuleGlobal slot) { return slots_[slot]; }
    const ModuleGlobal& operator[](CudaModuleGlobal slot) const { return slots_[slot]; }
    // The slot first + offset (the three colour tables, the seven basis spectra).
    ModuleGlobal& at(CudaModuleGlobal first, uint32_t offset) { return slots_[first + offset]; }

    // Looks every global up in the module of device, in the binding order (the colour tables and matrix, then
    // the environments, camera, film, geometry and imager); false at the first one that is missing.
    bool findAll(CudaDevice& device);
    // Clears every slot in the unbinding order.
    void resetAll(CudaDevice& device);

private:
    std::array<ModuleGlobal, cudaModuleGlobalCount> slots_;
};

}  // namespace Veltra
