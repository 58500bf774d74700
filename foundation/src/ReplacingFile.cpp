#include "foundation/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "foundation/Log.h"

namespace {

mode_t newFileMode() {
    mode_t mask = 022;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            mask = static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
            break;
        }
    }
    return 0666 & ~mask;
}

}  // namespace

ReplacingFile::ReplacingFile(const std::string& targetPath) : mTargetPath(targetPath) {
    const std::filesystem::path target(targetPath);
    const std::filesystem::path folder = target.parent_path();
    std::string leaf = ".";
    leaf += target.filename().string();
    leaf += ".tmpXXXXXX";
    std::string pattern = ((folder.empty() ? std::filesystem::path(".") : folder) / leaf).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        logError("could not create a temporary file for '%s': %s", targetPath.c_str(), std::strerror(errno));
        return;
    }
    struct stat existing {};
    const mode_t mode = ::stat(targetPath.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : newFileMode();
    (void)fchmod(fd, mode);
    ::close(fd);
    mTempPath = name.data();
}

ReplacingFile::~ReplacingFile() {
    if (!mTempPath.empty()) ::unlink(mTempPath.c_str());
}

bool ReplacingFile::commit() {
    if (mTempPath.empty()) return false;
    const int fd = ::open(mTempPath.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!synced || ::rename(mTempPath.c_str(), mTargetPath.c_str()) != 0) {
        logError("could not replace '%s': %s", mTargetPath.c_str(), std::strerror(errno));
        return false;
    }
    mTempPath.clear();
    return true;
}
