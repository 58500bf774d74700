// Small helpers of the scene file tests: a file name outside any package and the values of a source array.
#pragma once

#include <filesystem>
#include <vector>

#include "foundation/FileName.h"
#include "foundation/RefArrays.h"

namespace filetest {

inline PackagedFileName plainFile(const std::filesystem::path& path) {
    return PackagedFileName(FileName(path.string()), FileName());
}

template <typename T>
std::vector<T> toVector(const SourceArray<T>& a) {
    return std::vector<T>(a.begin(), a.end());
}

}  // namespace filetest
