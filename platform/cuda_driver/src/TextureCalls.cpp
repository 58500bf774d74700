// The settings and bindings of texture references; every binding must lie inside tracked memory or an array.
#include "DriverState.h"
#include "EntryPoints.h"

#include <mutex>

namespace cpudriver::entry {
namespace {

using Lock = std::unique_lock<std::shared_mutex>;

// Every setter here holds the state's mutex exclusively for its whole run, resolves the handle
// through lookUp, checks its arguments and only then writes, so a refused call leaves the texture
// reference as it was. The three binding calls also need a current context and run clearBinding
// first, so nothing of the previous binding survives. Format and channel count are separate from
// the binding: the linear call reads them for its width limit, the 2D call replaces them, and the
// array call replaces them only on request.
bool validChannels(int channels) { return channels == 1 || channels == 2 || channels == 4; }

// The caller must already hold the state's lock. Callers return on any nonzero code, which relies
// on success being zero. Before initialization the result pointer is not written, so it may be
// used only after success.
CUresult lookUp(State& s, CUtexref texture, TextureRef** result) {
    if (!s.initialized) return cudaResult::notInitialized;
    *result = findTexture(s, texture);
    return *result ? cudaResult::success : cudaResult::invalidHandle;
}

// Format, channels, address modes, filter mode and flags are deliberately left alone, since they
// outlast a binding.
void clearBinding(TextureRef& t) {
    CpuTextureState& state = t.state;
    state.binding = CpuTextureBinding::none;
    state.address = 0;
    state.bytes = 0;
    state.descriptor = {};
    state.pitch = 0;
    state.array = nullptr;
    state.arrayFlags = 0;
    t.rangeId = 0;
}

}  // namespace

CUresult texRefSetFormat(CUtexref texture, int format, int channels) {
    State& s = state();
    Lock lock(s.mutex);
    TextureRef* t;
    if (CUresult r = lookUp(s, texture, &t)) return r;
    // A format with a byte size of zero counts as unknown.
    if (cudaFormatBytes(format) == 0 || !validChannels(channels)) return cudaResult::invalidValue;
    t->state.format = format;
    t->state.channels = channels;
    return cudaResult::success;
}

CUresult texRefSetAddressMode(CUtexref texture, int dimension, int mode) {
    State& s = state();
    Lock lock(s.mutex);
    TextureRef* t;
    if (CUresult r = lookUp(s, texture, &t)) return r;
    if (dimension < 0 || dimension > 2 || mode < 0 || mode > 3) return cudaResult::invalidValue;
    t->state.addressMode[dimension] = mode;
    return cudaResult::success;
}

CUresult texRefSetFilterMode(CUtexref texture, int mode) {
    State& s = state();
    Lock lock(s.mutex);
    TextureRef* t;
    if (CUresult r = lookUp(s, texture, &t)) return r;
    if (mode != cudaTexture::filterPoint && mode != cudaTexture::filterLinear) return cudaResult::invalidValue;
    t->state.filterMode = mode;
    return cudaResult::success;
}

CUresult texRefSetFlags(CUtexref texture, unsigned flags) {
    State& s = state();
    Lock lock(s.mutex);
    TextureRef* t;
    if (CUresult r = lookUp(s, texture, &t)) return r;
    // The flags replace the stored set as a whole, so leaving out a bit that was set earlier
    // clears it.
    if (flags & ~(cudaTexture::flagReadAsInteger | cudaTexture::flagNormalizedCoordinates))
        return cudaResult::invalidValue;
    t->state.flags = flags;
    return cudaResult::success;
}

CUresult texRefSetAddress(size_t* byteOffset, CUtexref texture, CUdeviceptr address, size_t bytes) {
    State& s = state();
    Lock lock(s.mutex);
    TextureRef* t;
    if (CUresult r = lookUp(s, texture, &t)) return r;
    if (!currentContext(s)) return cudaResult::invalidContext;
    const Range* range = address ? findRange(s, uintptr_t(address), bytes, true) : nullptr;
    if (!range) return cudaResult::invalidValue;
    const uint64_t texel = uint64_t(cudaFormatBytes(t->state.format)) * uint64_t(t->state.channels);
    // The width limit comes from the device that holds the memory, which need not be the current
    // context's.
    const Device& device = s.devices[size_t(range->device)];
    // With 4-byte components and 4 channels a texel is 16 bytes, so 1600 bytes count as 100 texels
    // against the limit.
    if (texel && bytes / texel > uint64_t(device.config.maxLinearTexture1DWidth)) return cudaResult::invalidValue;
    clearBinding(*t);
    t->state.binding = CpuTextureBinding::linear;
    t->state.address = address;
    t->rangeId = range->id;
    t->state.bytes = bytes;
    // The address is bound exactly as given, so there is no offset for the caller to add.
    if (byteOffset) *byteOffset = 0;
    return cudaResult::success;
}

CUresult texRefSetAddress2D(CUtexref texture, const CudaArrayDescriptor* descriptor, CUdeviceptr address,
                            size_t pitch) {
    State& s = state();
    Lock lock(s.mutex);
    TextureRef* t;
    if (CUresult r = lookUp(s, texture, &t)) return r;
    if (!currentContext(s)) return cudaResult::invalidContext;
    if (!descriptor || address == 0) return cudaResult::invalidValue;
    const CudaArrayDescriptor& d = *descriptor;
    const uint64_t texel = uint64_t(cudaFormatBytes(d.format)) * d.channels;
    if (texel == 0 || !validChannels(int(d.channels)) || d.width == 0 || d.height == 0) return cudaResult::invalidValue;
    // The last row needs only its texels, not a full pitch: width 100 with 4-byte texels, height 3
    // and pitch 512 span 2 * 512 + 400 = 1424 bytes. Height is nonzero by now, so subtracting one
    // cannot wrap, and an overflowing size is refused instead of passing as a small one.
    uint64_t rowBytes, span;
    if (__builtin_mul_overflow(uint64_t(d.width), texel, &rowBytes) || pitch < rowBytes ||
        __builtin_mul_overflow(uint64_t(d.height) - 1, uint64_t(pitch), &span) ||
        __builtin_add_overflow(span, rowBytes, &span))
        return cudaResult::invalidValue;
    const Range* range = findRange(s, uintptr_t(address), span, true);
    if (!range) return cudaResult::invalidValue;
    clearBinding(*t);
    t->rangeId = range->id;
    t->state.binding = CpuTextureBinding::pitched2D;
    t->state.address = address;
    t->state.descriptor = d;
    t->state.pitch = pitch;
    t->state.format = d.format;
    t->state.channels = int(d.channels);
    return cudaResult::success;
}

CUresult texRefSetArray(CUtexref texture, CUarray array, unsigned flags) {
    State& s = state();
    Lock lock(s.mutex);
    TextureRef* t;
    if (CUresult r = lookUp(s, texture, &t)) return r;
    if (!currentContext(s)) return cudaResult::invalidContext;
    const Array* a = findArray(s, array);
    if (!a) return cudaResult::invalidHandle;
    if (flags & ~cudaTexture::arrayOverrideFormat) return cudaResult::invalidValue;
    clearBinding(*t);
    // An array descriptor with height 0 means a one-dimensional array.
    t->state.binding = a->descriptor.height ? CpuTextureBinding::array2D : CpuTextureBinding::array1D;
    t->state.array = array;
    t->state.arrayFlags = flags;
    // Without this flag the format and channels set earlier stay in force.
    if (flags & cudaTexture::arrayOverrideFormat) {
        t->state.format = a->descriptor.format;
        t->state.channels = int(a->descriptor.channels);
    }
    return cudaResult::success;
}

}  // namespace cpudriver::entry
