// Texture references, module globals and kernels of CudaDevice: lookup in the loaded module, the binding rules,
// symbol uploads and launches.
#include "devices/CudaDevice.h"
#include "foundation/Log.h"
#include "DriverTable.h"

namespace Veltra {
namespace {

using driveraccess::driver;

// These modes are valid with unnormalized coordinates; the driver's wrap and mirror modes need
// normalized ones, so the 2D and array binds skip this test when coordinates are normalized.
bool isSupportedAddressMode(int mode) { return mode == cudaTexture::addressClamp || mode == cudaTexture::addressBorder; }

// Linear filtering blends texels, so the fetch has to return floating-point values. An integer
// format passes with normalizedRead set and fails without it; half and float32 pass either way,
// and any other filter mode is accepted for every type.
bool isFilterModeAllowed(const TextureTypeInfo& type, int filterMode) {
    if (filterMode != cudaTexture::filterLinear || type.normalizedRead) return true;
    return type.format == cudaFormat::half || type.format == cudaFormat::float32;
}

// Without the read-as-integer flag the driver turns 8-bit and 16-bit integer texels into
// normalized floats. A type with normalizedRead false and normalized coordinates therefore gets
// both flags, and one with normalizedRead true and unnormalized coordinates gets 0.
unsigned textureFlags(const TextureTypeInfo& type, bool normalizedCoordinates) {
    unsigned flags = normalizedCoordinates ? cudaTexture::flagNormalizedCoordinates : 0;
    if (!type.normalizedRead) flags |= cudaTexture::flagReadAsInteger;
    return flags;
}

// Forgets what is recorded as bound; it frees nothing and makes no driver call, so the memory
// stays with its owner.
void clearBindings(KernelTexture& texture) {
    texture.memory = {};
    texture.pitched = {};
    texture.array1D = {};
    texture.array2D = {};
}

}  // namespace

// Common exit of the bind methods once a driver step has failed. The reference may by then be
// partly reconfigured, so the earlier record no longer describes it and is dropped. The result is
// false in each case, which lets callers return it directly. Arguments refused before the first
// driver step do not come here and leave the earlier binding recorded.
bool CudaDevice::textureDriverStepsFailed(KernelTexture& texture) {
    if (texture.isBound()) clearBindings(texture);
    return false;
}

// Bindings are cleared first because a reference looked up anew has nothing bound through this
// object yet. The handle belongs to the loaded module, so the lookup has to be repeated after
// another module is loaded.
bool CudaDevice::findTexture(KernelTexture& texture) {
    clearBindings(texture);
    if (!requireModule()) return false;
    CUtexref reference = nullptr;
    if (!check(driver().cuModuleGetTexRef(&reference, module, texture.type.name),
               "failed to find reference for CUDA texture", texture.type.label)) {
        texture.handle = nullptr;
        return false;
    }
    texture.handle = reference;
    return true;
}

void CudaDevice::resetTexture(KernelTexture& texture) {
    texture.handle = nullptr;
    clearBindings(texture);
}

// Binds linear memory, which is addressed by texel index: one address mode, no filter and no
// coordinate mode. The read-as-integer flag is set whatever normalizedRead says, so integer texels
// reach the kernel unconverted.
bool CudaDevice::bindTexture(KernelTexture& texture, const DeviceMemory& memory, int addressMode) {
    const char* label = texture.type.label;
    if (!memory.address) {
        logError("device %u: invalid device memory for texture '%s'", index, label);
        return false;
    }
    if (!isSupportedAddressMode(addressMode)) {
        logError("device %u: invalid address mode specified for texture '%s'", index, label);
        return false;
    }
    const TextureTypeInfo& type = texture.type;
    size_t offset = 0;
    // The chain stops at the first failing step, with the address set last, after format and modes
    // are in place.
    if (!check(driver().cuTexRefSetFormat(texture.handle, type.format, type.channels), "failed to set texture format") ||
        !check(driver().cuTexRefSetAddressMode(texture.handle, 0, addressMode), "failed to set texture address mode") ||
        !check(driver().cuTexRefSetFlags(texture.handle, cudaTexture::flagReadAsInteger),
               "failed to set integer read mode for texture") ||
        !check(driver().cuTexRefSetAddress_v2(&offset, texture.handle, memory.address, memory.size),
               "failed to bind texture to device memory"))
        return textureDriverStepsFailed(texture);
    // The record changes only after every driver step has succeeded. Clearing first keeps at most
    // one of the four members set, so memory replaced by an array does not linger in the record
    // and get freed by a later unbindTexture.
    clearBindings(texture);
    texture.memory = memory;
    return true;
}

bool CudaDevice::bindTexture2D(KernelTexture& texture, const PitchedMemory& pitched, int addressModeX,
                               int addressModeY, bool normalizedCoordinates, int filterMode) {
    const TextureTypeInfo& type = texture.type;
    if (!pitched.address) {
        logError("device %u: invalid device memory for texture '%s'", index, type.label);
        return false;
    }
    if (!normalizedCoordinates && (!isSupportedAddressMode(addressModeX) || !isSupportedAddressMode(addressModeY))) {
        logError("device %u: invalid address mode specified for texture '%s'", index, type.label);
        return false;
    }
    if (!isFilterModeAllowed(type, filterMode)) {
        logError("device %u: invalid filter mode specified for texture '%s'", index, type.label);
        return false;
    }
    // The driver takes width and height in texels but the pitch in bytes. Format and channels
    // repeat what cuTexRefSetFormat receives, since the two descriptions of the texels have to
    // agree.
    CudaArrayDescriptor descriptor{pitched.width, pitched.height, static_cast<int>(type.format), type.channels};
    if (!check(driver().cuTexRefSetFormat(texture.handle, type.format, type.channels), "failed to set texture format") ||
        !check(driver().cuTexRefSetAddressMode(texture.handle, 0, addressModeX), "failed to set texture address mode") ||
        !check(driver().cuTexRefSetAddressMode(texture.handle, 1, addressModeY), "failed to set texture address mode") ||
        !check(driver().cuTexRefSetFlags(texture.handle, textureFlags(type, normalizedCoordinates)),
               "failed to set coordinate mode in texture") ||
        !check(driver().cuTexRefSetFilterMode(texture.handle, filterMode), "failed to set texture filter mode") ||
        !check(driver().cuTexRefSetAddress2D_v3(texture.handle, &descriptor, pitched.address, pitched.pitch),
               "failed to bind texture to device memory"))
        return textureDriverStepsFailed(texture);
    clearBindings(texture);
    texture.pitched = pitched;
    return true;
}

// There is no format step here, because arrayOverrideFormat makes the driver take the texel format
// from the array itself. The filter test still goes by the format in texture.type, so that has to
// match how the array was created.
bool CudaDevice::bindTextureArray1D(KernelTexture& texture, const DeviceArray1D& array, int addressMode,
                                    bool normalizedCoordinates, int filterMode) {
    const TextureTypeInfo& type = texture.type;
    if (!array.handle) {
        logError("device %u: invalid CUDA array for texture '%s'", index, type.label);
        return false;
    }
    if (!normalizedCoordinates && !isSupportedAddressMode(addressMode)) {
        logError("device %u: invalid address mode specified for texture '%s'", index, type.label);
        return false;
    }
    if (!isFilterModeAllowed(type, filterMode)) {
        logError("device %u: invalid filter mode specified for texture '%s'", index, type.label);
        return false;
    }
    const unsigned flags = normalizedCoordinates ? cudaTexture::flagNormalizedCoordinates : 0;
    if (!check(driver().cuTexRefSetAddressMode(texture.handle, 0, addressMode), "failed to set texture address mode") ||
        !check(driver().cuTexRefSetFlags(texture.handle, flags), "failed to set coordinate mode in texture") ||
        !check(driver().cuTexRefSetFilterMode(texture.handle, filterMode), "failed to set texture filter mode") ||
        !check(driver().cuTexRefSetArray(texture.handle, array.handle, cudaTexture::arrayOverrideFormat),
               "failed to bind texture to CUDA array"))
        return textureDriverStepsFailed(texture);
    clearBindings(texture);
    texture.array1D = array;
    return true;
}

// The format set in the first step is replaced by the array's own when the array is attached with
// arrayOverrideFormat. Read mode, filter and the two address modes do come from the arguments and
// the type. As in the other binds, the array is recorded and not taken over.
bool CudaDevice::bindTextureArray2D(KernelTexture& texture, const DeviceArray2D& array, int addressModeX,
                                    int addressModeY, bool normalizedCoordinates, int filterMode) {
    const TextureTypeInfo& type = texture.type;
    if (!array.handle) {
        logError("device %u: invalid device memory for texture", index);
        return false;
    }
    if (!normalizedCoordinates && (!isSupportedAddressMode(addressModeX) || !isSupportedAddressMode(addressModeY))) {
        logError("device %u: invalid address mode specified for texture '%s'", index, type.label);
        return false;
    }
    if (!isFilterModeAllowed(type, filterMode)) {
        logError("device %u: invalid filter mode specified for texture '%s'", index, type.label);
        return false;
    }
    if (!check(driver().cuTexRefSetFormat(texture.handle, type.format, type.channels), "failed to set texture format") ||
        !check(driver().cuTexRefSetAddressMode(texture.handle, 0, addressModeX), "failed to set texture address mode") ||
        !check(driver().cuTexRefSetAddressMode(texture.handle, 1, addressModeY), "failed to set texture address mode") ||
        !check(driver().cuTexRefSetFlags(texture.handle, textureFlags(type, normalizedCoordinates)),
               "failed to set coordinate mode in texture") ||
        !check(driver().cuTexRefSetFilterMode(texture.handle, filterMode), "failed to set texture filter mode") ||
        !check(driver().cuTexRefSetArray(texture.handle, array.handle, cudaTexture::arrayOverrideFormat),
               "failed to bind texture to CUDA array"))
        return textureDriverStepsFailed(texture);
    clearBindings(texture);
    texture.array2D = array;
    return true;
}

// Works on the record alone and makes no driver call to detach the reference. An unbound texture
// counts as success, so callers may unbind without checking. With freeBoundMemory the storage goes
// too, which is right only when nobody else owns it; CudaTextureContexts passes false because its
// slots and entries own theirs.
bool CudaDevice::unbindTexture(KernelTexture& texture, bool freeBoundMemory) {
    if (!texture.isBound()) return true;
    if (freeBoundMemory) {
        // At most one of these records is set, so each free method has to accept an empty one.
        freeMemory(texture.memory);
        freePitchedMemory(texture.pitched);
        freeArray1D(texture.array1D);
        freeArray2D(texture.array2D);
    }
    clearBindings(texture);
    return true;
}

// Address and size are stored together, and a failed lookup zeroes both. The size reported by the
// module is what later uploads must match exactly.
bool CudaDevice::findGlobal(ModuleGlobal& global) {
    if (!requireModule()) return false;
    CUdeviceptr address = 0;
    size_t bytes = 0;
    if (!check(driver().cuModuleGetGlobal_v2(&address, &bytes, module, global.name.c_str()),
               "failed to find CUDA symbol", global.label.c_str())) {
        resetGlobal(global);
        return false;
    }
    global.address = address;
    global.size = bytes;
    return true;
}

// The zero address makes loadGlobal and copyToGlobal refuse the symbol until findGlobal succeeds
// again.
void CudaDevice::resetGlobal(ModuleGlobal& global) {
    global.address = 0;
    global.size = 0;
}

// The size has to be equal, not merely small enough: for a 64-byte symbol both 60 and 68 bytes are
// refused. This catches a host structure whose layout differs in size from the one the kernels
// were built with.
bool CudaDevice::loadGlobal(const ModuleGlobal& global, const void* data, uint64_t size) {
    if (!global.address || !data || size != global.size) {
        logError("device %u: mismatching symbol data passed", index);
        return false;
    }
    return check(driver().cuMemcpyHtoD_v2(global.address, data, size), "failed to load symbol data to the device",
                 global.label.c_str());
}

// Follows the same exact-size rule as loadGlobal, but the source is already on the device, so the
// data does not pass through the host.
bool CudaDevice::copyToGlobal(const ModuleGlobal& global, const DeviceMemory& memory) {
    if (!global.address || !memory.address || memory.size != global.size) {
        logError("device %u: mismatching symbol memory passed", index);
        return false;
    }
    return check(driver().cuMemcpyDtoD_v2(global.address, memory.address, memory.size),
                 "failed to copy symbol memory on the device");
}

bool CudaDevice::findKernel(KernelFunction& kernel) {
    if (!requireModule()) return false;
    CUfunction function = nullptr;
    // A kernel whose cache preference cannot be set is treated like one that was not found: the
    // handle becomes null and the caller gets false.
    if (!check(driver().cuModuleGetFunction(&function, module, kernel.name.c_str()), "failed to find kernel",
               kernel.label.c_str()) ||
        !check(driver().cuFuncSetCacheConfig(function, static_cast<int>(kernel.cachePreference)),
               "failed to configure kernel", kernel.label.c_str())) {
        kernel.handle = nullptr;
        return false;
    }
    // The handle must be stored before the attribute queries, which read it from the kernel. The
    // numbers passed are the driver's own attribute codes, which is why registers use 4 although
    // they are fetched second.
    kernel.handle = function;
    kernel.maxThreadsPerBlock = kernelAttribute(kernel, 0);
    kernel.registerCount = kernelAttribute(kernel, 4);
    kernel.sharedBytes = kernelAttribute(kernel, 1);
    kernel.constantBytes = kernelAttribute(kernel, 2);
    kernel.localBytes = kernelAttribute(kernel, 3);
    return true;
}

// A failed query yields 0, which looks the same as a true zero, and findKernel still reports
// success. A maxThreadsPerBlock of 0 thus means the limit is unknown.
int32_t CudaDevice::kernelAttribute(const KernelFunction& kernel, int attributeNumber) {
    int value = 0;
    if (!check(driver().cuFuncGetAttribute(&value, attributeNumber, kernel.handle), "failed to fetch kernel attribute",
               kernel.label.c_str()))
        return 0;
    return value;
}

// Just the handle is dropped; the attribute values keep their last contents until findKernel fills
// them again.
void CudaDevice::resetKernel(KernelFunction& kernel) { kernel.handle = nullptr; }

// The grid is counted in blocks, not threads: gridX 10 with blockX 64 runs 640 threads.
bool CudaDevice::launchKernel(const KernelFunction& kernel, uint32_t gridX, uint32_t blockX, uint32_t sharedBytes,
                              void** parameters, bool wait) {
    return launchKernel2D(kernel, gridX, 1, blockX, 1, sharedBytes, parameters, wait);
}

bool CudaDevice::launchKernel2D(const KernelFunction& kernel, uint32_t gridX, uint32_t gridY, uint32_t blockX,
                                uint32_t blockY, uint32_t sharedBytes, void** parameters, bool wait) {
    // The launch is queued on the default stream, and success means that it was accepted, not that
    // the kernel ran. The driver copies the argument values during this call, so the parameter
    // array need not outlive it. The last argument is an alternative way to pass parameters and
    // has to be null when the array is used.
    if (!check(driver().cuLaunchKernel(kernel.handle, gridX, gridY, 1, blockX, blockY, 1, sharedBytes, nullptr,
                                       parameters, nullptr),
               "failed to launch kernel", kernel.label.c_str()))
        return false;
    // Without waiting, an error during execution surfaces in some later driver call.
    if (!wait) return true;
    // This waits for all work in the current context, so a failure reported under this kernel's
    // label can stem from an earlier launch that was not waited for.
    return check(driver().cuCtxSynchronize(), "kernel execution failed", kernel.label.c_str());
}

}  // namespace Veltra
