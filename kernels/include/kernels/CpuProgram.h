// The CPU program: registers every kernel of the module descriptor with the CPU driver under one kernel set,
// so that a module naming that set binds all its kernels. Kernels that are not written yet fail their launch
// (the context answers 719).
#pragma once

#include <string_view>

namespace Veltra {

// The kernel set the program's module records name.
inline constexpr std::string_view cpuProgramKernelSet = "render";

// Registers the program once per process (later calls do nothing); the library's static initialiser calls it,
// so linking the library is enough. True when every kernel name of the module is registered under the set.
bool registerCpuProgram();

}  // namespace Veltra
