// What every loaded module exposes (its kernel names, globals with their sizes, texture references) and the
// reader of the module descriptor that a module is loaded from.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cpudriver {

struct GlobalLayout {
    const char* name;
    uint32_t bytes;
};

std::span<const GlobalLayout> moduleGlobals();
std::span<const char* const> moduleKernelNames();
const std::vector<std::string>& moduleTextureNames();

// Index in the lists above, -1 for a name the module does not have.
int moduleGlobalIndex(std::string_view name);
int moduleKernelIndex(std::string_view name);
int moduleTextureIndex(std::string_view name);

struct ModuleImage {
    std::string kernelSet;
    std::vector<std::string> omittedNames;
    std::vector<std::pair<std::string, uint32_t>> resizedGlobals;
};

// Characters of the names in a descriptor (kernel set and left-out names).
bool isModuleNameChar(char c);

// Reads a descriptor that ends with a 0 byte; false for anything that is not one (wrong magic, unknown version
// or line, a left-out name the module does not have, no end within 64 KiB).
bool readModuleImage(const void* image, ModuleImage& result);

}  // namespace cpudriver
