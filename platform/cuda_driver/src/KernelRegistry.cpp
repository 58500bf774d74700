// Registry of the CPU kernel bodies: a map per kernel set, and the scripted bodies of tests in front of them.
#include "KernelRegistry.h"

#include "ModuleLayout.h"

#include <map>
#include <mutex>
#include <string>

namespace cpudriver {
namespace {

using KernelMap = std::map<std::string, std::shared_ptr<const RegisteredKernel>, std::less<>>;

// Holds kernel bodies in two layers under one mutex: a map per kernel set, filled by
// registerCpuKernel, and scripted bodies, which findKernelBody tries first whatever the set.
// Bodies are shared and const, so a launch keeps its own hold on one and can run it after the lock
// is dropped, even if the entry is replaced or cleared meanwhile.
struct Registry {
    std::mutex mutex;
    std::map<std::string, KernelMap, std::less<>> sets;
    KernelMap scripted;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

bool kernelSetExists(std::string_view kernelSet) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.sets.find(kernelSet) != r.sets.end();
}

std::shared_ptr<const RegisteredKernel> findKernelBody(std::string_view kernelSet, std::string_view kernelName) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (const auto it = r.scripted.find(kernelName); it != r.scripted.end()) return it->second;
    const auto set = r.sets.find(kernelSet);
    if (set == r.sets.end()) return nullptr;
    const auto it = set->second.find(kernelName);
    return it == set->second.end() ? nullptr : it->second;
}

void clearScriptedKernels() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.scripted.clear();
}

}  // namespace cpudriver

std::span<const char* const> cpuModuleKernelNames() { return cpudriver::moduleKernelNames(); }

bool registerCpuKernel(std::string_view kernelSet, std::string_view kernelName, std::vector<uint32_t> parameterSizes,
                       CpuKernelBody body) {
    using namespace cpudriver;
    // moduleKernelIndex is negative for a name the module layout does not know, so such a name is
    // refused before anything is stored.
    if (kernelSet.empty() || moduleKernelIndex(kernelName) < 0 || !body) return false;
    for (char c : kernelSet)
        if (!isModuleNameChar(c)) return false;
    auto kernel =
        std::make_shared<const RegisteredKernel>(RegisteredKernel{std::move(parameterSizes), std::move(body)});
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto set = r.sets.find(kernelSet);
    if (set == r.sets.end()) set = r.sets.emplace(std::string(kernelSet), KernelMap{}).first;
    // emplace keeps the first body: registering the same name in a set twice returns false and
    // changes nothing.
    return set->second.emplace(std::string(kernelName), std::move(kernel)).second;
}

// Replaces an earlier script of the same name, so the last one wins until clearScriptedKernels;
// registered bodies are hidden meanwhile, not lost.
void scriptCpuKernel(std::string_view kernelName, std::vector<uint32_t> parameterSizes, CpuKernelBody body) {
    using namespace cpudriver;
    auto kernel =
        std::make_shared<const RegisteredKernel>(RegisteredKernel{std::move(parameterSizes), std::move(body)});
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.scripted.insert_or_assign(std::string(kernelName), std::move(kernel));
}
