// The hook through which a test module asks whether its modules are registered; the modules folder is a
// private temporary folder.
#include "ModuleHooks.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/ModuleRegistry.h"

namespace fs = std::filesystem;

// Lets loaded test libraries query the host's registry, and gives each test a temporary modules
// folder with an event record. C linkage and default visibility keep the function's name plain and
// exportable, so a library can resolve it at run time. The record's path travels to the plug-ins
// through the environment.
extern "C" __attribute__((visibility("default"))) bool veltraTestIsRegistered(int32_t id) {
    return Veltra::ModuleRegistry::instance().isRegistered(id);
}

namespace testsupport {

ModuleFolder::ModuleFolder() {
    std::string pattern = (fs::temp_directory_path() / "veltra-modules-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X characters, so it needs the string's writable
    // buffer.
    root_ = ::mkdtemp(pattern.data());
    folder_ = root_ + "/modules";
    fs::create_directory(folder_);
    fs::permissions(folder_, fs::perms::owner_all);
    // Kept beside the modules folder, so a loader given that folder does not find it among the
    // libraries.
    record_ = root_ + "/record.txt";
    ::setenv("VELTRA_TEST_MODULE_RECORD", record_.c_str(), 1);
}

ModuleFolder::~ModuleFolder() {
    ::unsetenv("VELTRA_TEST_MODULE_RECORD");
    std::error_code error;
    // Access is restored first, as a test may have restricted the folder; the error_code overloads
    // keep the destructor from throwing.
    fs::permissions(folder_, fs::perms::owner_all, error);
    fs::remove_all(root_, error);
}

std::string ModuleFolder::add(const std::string& source, const std::string& relativePath) const {
    const fs::path target = fs::path(folder_) / relativePath;
    fs::create_directories(target.parent_path());
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    fs::permissions(target, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    return target.string();
}

std::string ModuleFolder::addText(const std::string& relativePath, const std::string& text) const {
    const fs::path target = fs::path(folder_) / relativePath;
    fs::create_directories(target.parent_path());
    std::ofstream(target) << text;
    return target.string();
}

std::vector<std::string> ModuleFolder::events() const {
    std::vector<std::string> lines;
    // A record not yet written fails to open, which gives an empty list.
    std::ifstream in(record_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The temporary stream closes at the end of the statement, so the line is in the file before the
// next event or read.
void ModuleFolder::appendEvent(const std::string& event) const { std::ofstream(record_, std::ios::app) << event << "\n"; }

}  // namespace testsupport
