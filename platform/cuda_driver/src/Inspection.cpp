// The tests' look inside the driver: tracked ranges, contexts, global bytes, texture states and fault texts.
#include "DriverState.h"
#include "ModuleLayout.h"

#include <mutex>

using cpudriver::HandleKind;
using cpudriver::makeHandle;

// Copies parts of the driver's state out for inspection, so a result stays valid after the objects
// are gone. The functions that read the shared State hold its lock in shared mode for the whole
// copy; only the stack depth is read without it, being the calling thread's own. Unknown handles
// give an empty result rather than an error.
std::vector<CpuAllocationInfo> cpuDriverAllocations() {
    cpudriver::State& s = cpudriver::state();
    std::shared_lock lock(s.mutex);
    std::vector<CpuAllocationInfo> list;
    for (const auto& [address, range] : s.ranges)
        list.push_back({range.kind, address, range.bytes, range.countedBytes, range.device,
                        makeHandle<CUcontext>(HandleKind::context, range.contextId), range.flags});
    for (const auto& [id, array] : s.arrays) {
        const uint64_t bytes = array.rowBytes * array.rows;
        // An array is listed with its handle in the address field, and its full size counts
        // against the budget.
        list.push_back({CpuAllocationKind::array, uint64_t(uintptr_t(makeHandle<CUarray>(HandleKind::array, id))),
                        bytes, bytes, array.device, makeHandle<CUcontext>(HandleKind::context, array.contextId), 0});
    }
    return list;
}

std::vector<CpuContextInfo> cpuDriverContexts() {
    cpudriver::State& s = cpudriver::state();
    std::shared_lock lock(s.mutex);
    std::vector<CpuContextInfo> list;
    for (const auto& [id, context] : s.contexts)
        list.push_back(
            {makeHandle<CUcontext>(HandleKind::context, id), context.device, context.flags, context.faulted});
    return list;
}

// Ids of destroyed contexts that are still on the stack count too.
size_t cpuDriverContextStackDepth() { return cpudriver::contextStack().size(); }

std::optional<std::vector<uint8_t>> cpuDriverGlobalBytes(CUmodule module, std::string_view name) {
    cpudriver::State& s = cpudriver::state();
    std::shared_lock lock(s.mutex);
    const cpudriver::Module* m = cpudriver::findModule(s, module);
    const int i = cpudriver::moduleGlobalIndex(name);
    if (!m || i < 0 || !m->globalAddresses[size_t(i)]) return std::nullopt;
    // A global's address is ordinary host memory, so its bytes are read directly.
    const auto* bytes = reinterpret_cast<const uint8_t*>(m->globalAddresses[size_t(i)]);
    return std::vector<uint8_t>(bytes, bytes + m->globalBytes[size_t(i)]);
}

std::optional<CpuTextureState> cpuDriverTextureState(CUtexref texture) {
    cpudriver::State& s = cpudriver::state();
    std::shared_lock lock(s.mutex);
    const cpudriver::TextureRef* t = cpudriver::findTexture(s, texture);
    if (!t) return std::nullopt;
    return t->state;
}

std::string cpuDriverFaultText(CUcontext context) {
    cpudriver::State& s = cpudriver::state();
    std::shared_lock lock(s.mutex);
    // An empty text means either an unknown context or one without a fault.
    const auto it = s.contexts.find(cpudriver::decodeHandle(context).id);
    return it == s.contexts.end() ? std::string() : it->second.faultText;
}
