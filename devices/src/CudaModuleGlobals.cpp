// The module global table of a CUDA device: the names and labels of its slots and their look-up and clearing
// orders.
#include "devices/CudaModuleGlobals.h"

#include "devices/CudaDevice.h"

namespace Veltra {
namespace {

// One row of globalNames. The constructor uses slot as the index into slots_, so rows may stand in
// any sequence.
struct GlobalName {
    CudaModuleGlobal slot;
    const char* name;
    const char* label;
};

// The length is fixed by cudaModuleGlobalCount: one row too many does not compile, while a missing
// row is zero-filled and would make the constructor store null texts in the slot with value 0.
// Labels may repeat, as "color table" does for the three transfer slots, so a label does not
// identify a slot.
constexpr GlobalName globalNames[cudaModuleGlobalCount] = {
    {GLOBAL_TRANSFER_X, "TRANSFER_X", "color table"},
    {GLOBAL_TRANSFER_Y, "TRANSFER_Y", "color table"},
    {GLOBAL_TRANSFER_Z, "TRANSFER_Z", "color table"},
    {GLOBAL_WHITE, "WHITE", "white"},
    {GLOBAL_CYAN, "CYAN", "cyan"},
    {GLOBAL_MAGENTA, "MAGENTA", "magenta"},
    {GLOBAL_YELLOW, "YELLOW", "yellow"},
    {GLOBAL_RED, "RED", "red"},
    {GLOBAL_GREEN, "GREEN", "green"},
    {GLOBAL_BLUE, "BLUE", "blue"},
    {GLOBAL_XYZ_TO_RGB, "cuXyzToRgbMatrix", "xyzrgb"},
    {GLOBAL_ENVIRONMENT, "cuEnvironment", "environment data"},
    {GLOBAL_SUN_SKY, "cuSunSky", "sun data"},
    {GLOBAL_VISIBLE_ENVIRONMENT, "cuVisibleEnvironment", "visible environment data"},
    {GLOBAL_VISIBLE_SUN_SKY, "cuVisibleSunSky", "visible environment sun data"},
    {GLOBAL_CAMERA, "cu_cam", "camera data"},
    {GLOBAL_FILM, "cuFilm", "film data"},
    {GLOBAL_GEOMETRY, "cuGeo", "geometry data"},
    {GLOBAL_IMAGER, "cuImager", "imager data"},
};

// Holds each slot once; a slot left out would be skipped by findAll without an error.
constexpr CudaModuleGlobal bindOrder[cudaModuleGlobalCount] = {
    GLOBAL_TRANSFER_X, GLOBAL_TRANSFER_Y, GLOBAL_TRANSFER_Z, GLOBAL_WHITE, GLOBAL_CYAN, GLOBAL_MAGENTA,
    GLOBAL_YELLOW, GLOBAL_RED, GLOBAL_GREEN, GLOBAL_BLUE, GLOBAL_XYZ_TO_RGB, GLOBAL_ENVIRONMENT,
    GLOBAL_VISIBLE_ENVIRONMENT, GLOBAL_VISIBLE_SUN_SKY, GLOBAL_SUN_SKY, GLOBAL_CAMERA, GLOBAL_FILM, GLOBAL_GEOMETRY,
    GLOBAL_IMAGER,
};

// Differs from bindOrder in the environment slots alone: here the visible sun and sky comes first,
// then the visible environment, then the environment.
constexpr CudaModuleGlobal unbindOrder[cudaModuleGlobalCount] = {
    GLOBAL_TRANSFER_X, GLOBAL_TRANSFER_Y, GLOBAL_TRANSFER_Z, GLOBAL_WHITE, GLOBAL_CYAN, GLOBAL_MAGENTA,
    GLOBAL_YELLOW, GLOBAL_RED, GLOBAL_GREEN, GLOBAL_BLUE, GLOBAL_XYZ_TO_RGB, GLOBAL_VISIBLE_SUN_SKY,
    GLOBAL_VISIBLE_ENVIRONMENT, GLOBAL_ENVIRONMENT, GLOBAL_SUN_SKY, GLOBAL_CAMERA, GLOBAL_FILM, GLOBAL_GEOMETRY,
    GLOBAL_IMAGER,
};

}  // namespace

CudaModuleGlobals::CudaModuleGlobals() {
    for (const GlobalName& global : globalNames) {
        slots_[global.slot].name = global.name;
        slots_[global.slot].label = global.label;
    }
}

// Stops at the first global that is not found, so after false the slots later in bindOrder have
// not been looked up.
bool CudaModuleGlobals::findAll(CudaDevice& device) {
    for (CudaModuleGlobal slot : bindOrder)
        if (!device.findGlobal(slots_[slot])) return false;
    return true;
}

// Has no early exit: every slot is reset, whatever happened to the ones before it.
void CudaModuleGlobals::resetAll(CudaDevice& device) {
    for (CudaModuleGlobal slot : unbindOrder) device.resetGlobal(slots_[slot]);
}

}  // namespace Veltra
