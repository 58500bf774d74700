// Loading modules from their descriptors, and the names a module answers: globals, kernels and texture
// references, with the kernels' attributes and cache preference.
#include "DriverState.h"
#include "EntryPoints.h"
#include "KernelRegistry.h"
#include "ModuleLayout.h"

#include <mutex>

namespace cpudriver::entry {
namespace {

using Lock = std::unique_lock<std::shared_mutex>;
using SharedLock = std::shared_lock<std::shared_mutex>;

// The module and the index of a named item after the common checks; 500 for a missing or left-out name.
CUresult lookUpName(State& s, CUmodule module, const char* name, int (*indexOf)(std::string_view),
                    std::vector<bool> Module::*omitted, Module** result, int* index) {
    // Takes no lock itself; callers hold s.mutex and keep it while they use the returned module.
    // indexOf and omitted must describe the same kind of item, since the index from one is used in
    // the other.
    if (!s.initialized) return cudaResult::notInitialized;
    Module* m = findModule(s, module);
    if (!m) return cudaResult::invalidHandle;
    // This has to precede the indexOf call, because building a string_view from a null pointer is
    // undefined.
    if (!name) return cudaResult::invalidValue;
    const int i = indexOf(name);
    // The sign is tested first, so -1 is never converted into a huge vector index.
    if (i < 0 || (m->*omitted)[size_t(i)]) return cudaResult::notFound;
    *result = m;
    *index = i;
    return cudaResult::success;
}

// The module and kernel index of a function handle, or null.
Module* lookUpFunction(State& s, CUfunction function, uint32_t* index) {
    // A function has no record of its own: its handle carries the module's id and the kernel's
    // index, and both are checked again on each use.
    const DecodedHandle h = decodeHandle(function);
    if (h.kind != HandleKind::function) return nullptr;
    const auto it = s.modules.find(h.id);
    // The index comes from the caller's handle, so its bound is checked before it is used to read
    // kernelOmitted.
    if (it == s.modules.end() || h.index >= it->second.kernelOmitted.size() || it->second.kernelOmitted[h.index])
        return nullptr;
    *index = h.index;
    return &it->second;
}

}  // namespace

CUresult moduleLoadData(CUmodule* module, const void* image) {
    State& s = state();
    {
        // The shared lock covers just these early checks, so the descriptor is parsed without
        // blocking other calls.
        SharedLock lock(s.mutex);
        if (!s.initialized) return cudaResult::notInitialized;
        if (!currentContext(s)) return cudaResult::invalidContext;
    }
    if (!module || !image) return cudaResult::invalidValue;
    ModuleImage parsed;
    if (!readModuleImage(image, parsed) || !kernelSetExists(parsed.kernelSet)) return cudaResult::invalidImage;

    Lock lock(s.mutex);
    uint64_t contextId;
    // The context is looked up again because the lock was released during parsing and the current
    // context may have gone in the meantime.
    if (!currentContext(s, &contextId)) return cudaResult::invalidContext;
    Module m;
    m.contextId = contextId;
    m.kernelSet = parsed.kernelSet;
    m.globalOmitted.assign(moduleGlobals().size(), false);
    m.kernelOmitted.assign(moduleKernelNames().size(), false);
    m.textureOmitted.assign(moduleTextureNames().size(), false);
    for (const std::string& name : parsed.omittedNames) {
        // The name is tried in all three tables, since the descriptor does not say which kind of
        // item it leaves out.
        if (int i = moduleGlobalIndex(name); i >= 0) m.globalOmitted[size_t(i)] = true;
        if (int i = moduleKernelIndex(name); i >= 0) m.kernelOmitted[size_t(i)] = true;
        if (int i = moduleTextureIndex(name); i >= 0) m.textureOmitted[size_t(i)] = true;
    }
    m.cacheConfigs.assign(moduleKernelNames().size(), 0);
    m.textures.resize(moduleTextureNames().size());
    m.globalAddresses.assign(moduleGlobals().size(), 0);
    m.globalBytes.resize(moduleGlobals().size());
    for (size_t i = 0; i < moduleGlobals().size(); ++i) m.globalBytes[i] = moduleGlobals()[i].bytes;
    // Overrides the default sizes just filled in, so "resize cuDeep 48" turns 64 into 48; if a
    // global is named twice, the last entry wins. The index cannot be -1 here because
    // readModuleImage refuses unknown global names.
    for (const auto& [name, bytes] : parsed.resizedGlobals) m.globalBytes[size_t(moduleGlobalIndex(name))] = bytes;
    for (size_t i = 0; i < moduleGlobals().size(); ++i) {
        // A left-out global gets no storage and keeps address 0. lookUpName answers notFound for
        // it, so that 0 is never handed out.
        if (m.globalOmitted[i]) continue;
        Range range;
        range.kind = CpuAllocationKind::global;
        range.bytes = m.globalBytes[i];
        range.device = s.contexts[contextId].device;
        range.contextId = contextId;
        range.storage = allocateStorage(range.bytes);
        if (!range.storage) {
            // Undoes a partial load: the globals placed so far are already in s.ranges, but no
            // module owns them yet. Address 0 marks those left out or not reached.
            for (uintptr_t address : m.globalAddresses)
                if (address) s.ranges.erase(address);
            return cudaResult::outOfMemory;
        }
        // The address must be read before the range is moved into the map, which takes the storage
        // with it.
        m.globalAddresses[i] = reinterpret_cast<uintptr_t>(range.storage.get());
        s.ranges.emplace(m.globalAddresses[i], std::move(range));
    }
    const uint64_t id = newId();
    // The module is published only once its globals all have storage, so a failed load leaves no
    // module and no handle behind.
    s.modules.emplace(id, std::move(m));
    *module = makeHandle<CUmodule>(HandleKind::module, id);
    return cudaResult::success;
}

CUresult moduleUnload(CUmodule module) {
    State& s = state();
    Lock lock(s.mutex);
    if (!s.initialized) return cudaResult::notInitialized;
    if (!currentContext(s)) return cudaResult::invalidContext;
    if (!findModule(s, module)) return cudaResult::invalidHandle;
    // findModule has just accepted the handle, so the id decoded from it names a loaded module.
    releaseModule(s, decodeHandle(module).id);
    return cudaResult::success;
}

CUresult moduleGetGlobal(CUdeviceptr* address, size_t* bytes, CUmodule module, const char* name) {
    State& s = state();
    SharedLock lock(s.mutex);
    Module* m;
    int i;
    if (CUresult r = lookUpName(s, module, name, moduleGlobalIndex, &Module::globalOmitted, &m, &i)) return r;
    // Either output may be null when the caller wants just the other one.
    if (address) *address = CUdeviceptr(m->globalAddresses[size_t(i)]);
    if (bytes) *bytes = m->globalBytes[size_t(i)];
    return cudaResult::success;
}

CUresult moduleGetFunction(CUfunction* function, CUmodule module, const char* name) {
    // Tested before the driver's state, so a null output answers invalidValue even when the driver
    // is not initialised.
    if (!function) return cudaResult::invalidValue;
    State& s = state();
    SharedLock lock(s.mutex);
    Module* m;
    int i;
    // The index found here goes into the handle beside the module's id, which is what
    // lookUpFunction later decodes.
    if (CUresult r = lookUpName(s, module, name, moduleKernelIndex, &Module::kernelOmitted, &m, &i)) return r;
    *function = makeHandle<CUfunction>(HandleKind::function, decodeHandle(module).id, uint32_t(i));
    return cudaResult::success;
}

CUresult moduleGetTexRef(CUtexref* texture, CUmodule module, const char* name) {
    if (!texture) return cudaResult::invalidValue;
    State& s = state();
    SharedLock lock(s.mutex);
    Module* m;
    int i;
    if (CUresult r = lookUpName(s, module, name, moduleTextureIndex, &Module::textureOmitted, &m, &i)) return r;
    *texture = makeHandle<CUtexref>(HandleKind::texture, decodeHandle(module).id, uint32_t(i));
    return cudaResult::success;
}

CUresult funcSetCacheConfig(CUfunction function, int config) {
    State& s = state();
    Lock lock(s.mutex);
    if (!s.initialized) return cudaResult::notInitialized;
    uint32_t index;
    Module* m = lookUpFunction(s, function, &index);
    if (!m) return cudaResult::invalidHandle;
    // The handle is checked before the value, so a bad handle with a bad config answers
    // invalidHandle. A refused value leaves the stored preference as it was.
    if (config < 0 || config > 3) return cudaResult::invalidValue;
    m->cacheConfigs[index] = config;
    return cudaResult::success;
}

CUresult funcGetAttribute(int* value, int attribute, CUfunction function) {
    State& s = state();
    SharedLock lock(s.mutex);
    if (!s.initialized) return cudaResult::notInitialized;
    uint32_t index;
    // The handle only has to be valid: the answers below are constants shared by all kernels, so
    // the index is not used further.
    if (!lookUpFunction(s, function, &index)) return cudaResult::invalidHandle;
    if (!value) return cudaResult::invalidValue;
    switch (attribute) {
        case 0: *value = 256; return cudaResult::success;  // max threads per block: a power of two dividing 2048
        case 1: case 2: case 3: *value = 0; return cudaResult::success;  // shared, constant, local bytes
        case 4: *value = 32; return cudaResult::success;   // registers
        default: return cudaResult::invalidValue;
    }
}

}  // namespace cpudriver::entry
