// The program's registration: every group of the chosen build (kernels/KernelBuild.h), then a failing stand-in
// for each module kernel no group wrote.
#include "kernels/CpuProgram.h"

#include "kernels/KernelBuild.h"
#include "program/KernelBuilds.h"
#include "program/KernelGroups.h"

#include <mutex>

namespace Veltra {
namespace {

void failUnwrittenKernel(const CpuKernelLaunch& launch, const CpuBlockRange&) {
    launch.reportFault("the CPU program has no body for this kernel yet");
}

bool registerOnce() {
    kernels::KernelRegistrar registrar(cpuProgramKernelSet);
    // Only one build may register, as the registrar refuses a name that already has a body.
    if (kernels::chosenKernelBuild() == kernels::KernelBuild::avx2) {
        kernels::avx2::registerUtilityKernels(registrar);
        kernels::avx2::registerRenderKernels(registrar);
        kernels::avx2::registerPickAndPreviewKernels(registrar);
        kernels::avx2::registerDeepKernels(registrar);
    } else {
        kernels::sse2::registerUtilityKernels(registrar);
        kernels::sse2::registerRenderKernels(registrar);
        kernels::sse2::registerPickAndPreviewKernels(registrar);
        kernels::sse2::registerDeepKernels(registrar);
    }
    bool complete = true;
    for (const char* name : cpuModuleKernelNames())
        if (!registrar.has(name)) complete = registrar.add(name, {}, failUnwrittenKernel) && complete;
    return complete;
}

// Registers during static initialisation; later calls just return the stored result.
const bool registeredAtStartUp = registerCpuProgram();

}  // namespace

bool registerCpuProgram() {
    static std::once_flag once;
    static bool complete = false;
    std::call_once(once, [] { complete = registerOnce(); });
    (void)registeredAtStartUp;
    return complete;
}

}  // namespace Veltra
