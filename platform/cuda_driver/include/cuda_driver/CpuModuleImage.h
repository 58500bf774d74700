// The module descriptor that stands where a GPU program image would: it names one of the kernel sets built
// into the program and, optionally, names the module leaves out. The driver never runs bytes of a record.
//
//   VELTRA_CPU_MODULE\n
//   version 1\n
//   kernels <kernel set>\n
//   omit <name>\n          (any number)
//   resize <global> <bytes>\n  (any number; a global of another size, for tests of size checks)
//   \0
//
// Names consist of letters, digits, '_', '-' and '.'. The driver is not given the descriptor's size: it reads
// until the terminating 0 byte and stops at the first byte that cannot continue a descriptor, so whoever holds
// a record keeps a 0 byte after its bytes (as a string does).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

constexpr int cpuModuleImageVersion = 1;

// The descriptor bytes, including the terminating 0 byte.
std::string encodeCpuModuleImage(std::string_view kernelSet, const std::vector<std::string>& omittedNames = {},
                                 const std::vector<std::pair<std::string, uint32_t>>& resizedGlobals = {});
