// The render operations' own state: the module globals they write, looked up once the module is loaded, and the
// buffers they keep between calls, freed when the device unbinds.
#include "devices/CudaRenderOperations.h"

#include "foundation/Log.h"

namespace Veltra {

CudaRenderOperations::CudaRenderOperations(CudaDevice& owner, CudaKernelTable& table, CudaTextureContexts& contexts,
                                           CudaWorkQueue& queue, DeviceDeepImageData& deepData)
    : device(owner), kernels(table), textures(contexts), workQueue(queue), deep(deepData) {
    auto name = [](ModuleGlobal& global, const char* moduleName, const char* label) {
        global.name = moduleName;
        global.label = label;
    };
    const char* transfer[3] = {"TRANSFER_X", "TRANSFER_Y", "TRANSFER_Z"};
    for (size_t i = 0; i < 3; ++i) name(colorMatchingGlobals[i], transfer[i], transfer[i]);
    const char* basis[7] = {"WHITE", "CYAN", "MAGENTA", "YELLOW", "RED", "GREEN", "BLUE"};
    for (size_t i = 0; i < 7; ++i) name(basisSpectrumGlobals[i], basis[i], basis[i]);
    name(xyzToRgbGlobal, "cuXyzToRgbMatrix", "xyz to rgb matrix");
    name(cameraGlobal, "cu_cam", "camera data");
    name(geometryGlobal, "cuGeo", "geometry data");
    name(environmentGlobal, "cuEnvironment", "environment data");
    name(visibleEnvironmentGlobal, "cuVisibleEnvironment", "visible environment data");
    name(sunSkyGlobal, "cuSunSky", "sun sky data");
    name(visibleSunSkyGlobal, "cuVisibleSunSky", "visible sun sky data");
    name(filmGlobal, "cuFilm", "film data");
    name(imagerGlobal, "cuImager", "imager data");
}

CudaRenderOperations::~CudaRenderOperations() { release(); }

bool CudaRenderOperations::findGlobals() {
    bool found = true;
    for (ModuleGlobal& global : colorMatchingGlobals) found = device.findGlobal(global) && found;
    for (ModuleGlobal& global : basisSpectrumGlobals) found = device.findGlobal(global) && found;
    for (ModuleGlobal* global : {&xyzToRgbGlobal, &environmentGlobal, &visibleEnvironmentGlobal,
                                 &visibleSunSkyGlobal, &sunSkyGlobal, &cameraGlobal, &filmGlobal, &geometryGlobal,
                                 &imagerGlobal})
        found = device.findGlobal(*global) && found;
    return found;
}

void CudaRenderOperations::release() {
    releaseFilmPins();
    for (DeviceMemory* memory : {&filmBuffer, &pickBuffer, &renderScratch, &postProcBuffer, &postProcA, &postProcB,
                                 &padMask, &padBuffer, &filterPadBuffer, &whitePointBuffer})
        if (memory->address) device.freeMemory(*memory);
    for (PinnedMemory& buffer : tonemapBuffers)
        if (buffer.address || buffer.host) device.freePinnedMemory(buffer);
    tonemapRowsPerSlice = 0;
    freePreviewBuffer();
    releaseRegisteredMemory();
    for (ModuleGlobal& global : colorMatchingGlobals) device.resetGlobal(global);
    for (ModuleGlobal& global : basisSpectrumGlobals) device.resetGlobal(global);
    for (ModuleGlobal* global : {&xyzToRgbGlobal, &visibleSunSkyGlobal, &visibleEnvironmentGlobal, &environmentGlobal,
                                 &sunSkyGlobal, &cameraGlobal, &filmGlobal, &geometryGlobal, &imagerGlobal})
        device.resetGlobal(*global);
}

bool CudaRenderOperations::resizeMemory(DeviceMemory& memory, uint64_t size) {
    if (memory.address && memory.size == size) return true;
    if (memory.address) device.freeMemory(memory);
    if (size == 0) return true;
    memory = device.allocateMemory(size);
    return memory.address != 0;
}

}  // namespace Veltra
