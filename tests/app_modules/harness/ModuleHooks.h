// The host side of the test modules: the hook they call (exported by the test program through hooks.list)
// and a modules folder made for one test from the built test modules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

extern "C" bool veltraTestIsRegistered(int32_t id);

namespace testsupport {

// A fresh private folder (removed with its content at destruction) with the record file beside it, named in
// VELTRA_TEST_MODULE_RECORD while the folder lives.
class ModuleFolder {
public:
    ModuleFolder();
    ~ModuleFolder();
    ModuleFolder(const ModuleFolder&) = delete;
    ModuleFolder& operator=(const ModuleFolder&) = delete;

    const std::string& path() const { return folder_; }
    // Copies the file to the relative path inside the folder (subfolders made as needed); returns the path.
    std::string add(const std::string& source, const std::string& relativePath) const;
    // Writes a text file into the folder; returns its path.
    std::string addText(const std::string& relativePath, const std::string& text) const;
    // The recorded events, one a line, in order.
    std::vector<std::string> events() const;
    void appendEvent(const std::string& event) const;

private:
    std::string root_;
    std::string folder_;
    std::string record_;
};

}  // namespace testsupport
