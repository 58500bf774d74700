// Fuzz target: the compositing project reader (".vlprj" JSON beside exported render passes) on arbitrary bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "imaging/CompositingProject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader takes a path: one file per fuzzing process, in the working folder.
    static const std::string path = "fuzz_compositing_" + std::to_string(getpid()) + ".vlprj";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    std::vector<CompositingLayer> layers;
    readCompositingProject(path, layers);
    std::remove(path.c_str());
    return 0;
}
