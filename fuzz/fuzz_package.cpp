// Fuzz target: a packaged scene opened from memory, which unpacks its entries into a scratch folder, then
// its project file and every entry read back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "foundation/FileName.h"
#include "package/TarqPackage.h"

namespace {

const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("veltra_fuzz_package_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& folder = scratchFolder();
    {
        RefPtr<TarqPackage> package = TarqPackage::openFromMemory(FileName(folder.string()), data, size, false);
        if (package) {
            std::string project;
            package->readProjectFile(project);
            juce::MemoryBlock thumbnail;
            package->readThumbnail(thumbnail);
            package->unpack(FileName(folder.string()), nullptr, false);
        }
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) std::filesystem::remove_all(entry, error);
    return 0;
}
