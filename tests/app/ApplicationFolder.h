// A temporary application folder for the tests that run a built program: the program (hard-linked when the
// file system allows it), optionally the resource data file beside it, and a home folder of its own.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace testsupport {

class ApplicationFolder {
public:
    // program and resourceFile are paths of the build; an empty resourceFile leaves the folder without one.
    ApplicationFolder(const std::string& program, const std::string& resourceFile);
    ~ApplicationFolder();
    ApplicationFolder(const ApplicationFolder&) = delete;
    ApplicationFolder& operator=(const ApplicationFolder&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    std::string program() const { return program_.string(); }
    // HOME points into the folder.
    std::map<std::string, std::string> environment() const;

private:
    std::filesystem::path folder_;
    std::filesystem::path program_;
};

}  // namespace testsupport
