// The render operations' own state: the module globals they write, looked up once the module is loaded, and the
// buffers they keep between calls, freed when the device unbinds.
#include "devices/CudaRenderOperations.h"

#include "foundation/Log.h"

namespace Veltra {

// All arguments are kept by reference, so they must outlive this object: the destructor still
// frees memory through the device.
CudaRenderOperations::CudaRenderOperations(CudaDevice& owner, CudaKernelTable& table, CudaTextureContexts& contexts,
                                           CudaWorkQueue& queue, DeviceDeepImageData& deepData,
                                           CudaModuleGlobals& moduleGlobals)
    : device(owner), kernels(table), textures(contexts), workQueue(queue), deep(deepData), globals(moduleGlobals) {}

CudaRenderOperations::CudaRenderOperations(CudaDevice& owner, CudaKernelTable& table, CudaTextureContexts& contexts,
                                           CudaWorkQueue& queue, DeviceDeepImageData& deepData)
    : CudaRenderOperations(owner, table, contexts, queue, deepData, *new CudaModuleGlobals) {
    // Takes ownership of the globals just made for the delegated constructor. A set ownGlobals_ is
    // also what tells release() to reset them; borrowed globals are left alone.
    ownGlobals_.reset(&globals);
}

CudaRenderOperations::~CudaRenderOperations() { release(); }

bool CudaRenderOperations::findGlobals() { return globals.findAll(device); }

// Runs from the destructor as well, so a repeated call must find nothing left. The address checks
// skip buffers that were never allocated.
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
    if (ownGlobals_) ownGlobals_->resetAll(device);
}

// Keeps the buffer only on an exact size match; otherwise the old contents are lost. With 1024
// bytes held, asking for 512 frees and allocates again, and asking for 0 just frees and succeeds.
bool CudaRenderOperations::resizeMemory(DeviceMemory& memory, uint64_t size) {
    if (memory.address && memory.size == size) return true;
    if (memory.address) device.freeMemory(memory);
    if (size == 0) return true;
    memory = device.allocateMemory(size);
    return memory.address != 0;
}

}  // namespace Veltra
