// Temporary application folders beside the build's programs.
#include "ApplicationFolder.h"

#include <unistd.h>

#include <atomic>

namespace testsupport {

namespace {

std::atomic<int> folderCounter{0};

}  // namespace

ApplicationFolder::ApplicationFolder(const std::string& program, const std::string& resourceFile) {
    namespace fs = std::filesystem;
    // Beside the program, so that the hard link stays on one file system.
    folder_ = fs::path(program).parent_path() /
              ("appfolder_" + std::to_string(::getpid()) + "_" + std::to_string(folderCounter++));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "home");
    program_ = folder_ / fs::path(program).filename();
    std::error_code failure;
    fs::create_hard_link(program, program_, failure);
    if (failure) fs::copy_file(program, program_);
    if (!resourceFile.empty()) fs::copy_file(resourceFile, folder_ / "veltra.dat");
}

ApplicationFolder::~ApplicationFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::map<std::string, std::string> ApplicationFolder::environment() const {
    // No display: the program's runs stay on the terminal whatever display the tests have.
    return {{"HOME", (folder_ / "home").string()}, {"DISPLAY", ""}};
}

}  // namespace testsupport
