// Safe file replacement through a temporary file in the target's folder.
#include "foundation/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "foundation/FileFaults.h"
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
    const std::filesystem::path folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    mFolder = folder.string();
    std::string leaf = ".";
    leaf += target.filename().string();
    leaf += ".tmpXXXXXX";
    const std::string pattern = (folder / leaf).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = FileCalls::createTemporary(name.data());
    if (fd < 0) {
        logError("could not create a temporary file for '%s': %s", targetPath.c_str(), std::strerror(errno));
        return;
    }
    struct stat existing {};
    const mode_t mode = ::stat(targetPath.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : newFileMode();
    (void)::fchmod(fd, mode);
    mFd = fd;
    mTempPath = name.data();
}

ReplacingFile::~ReplacingFile() { discard(); }

void ReplacingFile::discard() {
    if (mFd >= 0) ::close(mFd);
    mFd = -1;
    if (!mTempPath.empty()) ::unlink(mTempPath.c_str());
    mTempPath.clear();
}

void ReplacingFile::noteWriteFailure() {
    if (!mFailed) logError("could not write '%s': %s", mTargetPath.c_str(), std::strerror(errno));
    mFailed = true;
}

bool ReplacingFile::write(const void* data, size_t count) {
    if (mFd < 0 || mFailed) return false;
    if (FileCalls::writeAll(mFd, data, count)) return true;
    noteWriteFailure();
    return false;
}

bool ReplacingFile::writeAt(uint64_t offset, const void* data, size_t count) {
    if (mFd < 0 || mFailed) return false;
    if (FileCalls::writeAllAt(mFd, data, count, offset)) return true;
    noteWriteFailure();
    return false;
}

bool ReplacingFile::commit() {
    if (mFd < 0) return false;
    if (mFailed) {
        discard();
        return false;
    }
    if (FileCalls::sync(mFd) != 0) {
        logError("could not flush '%s' to disk: %s", mTargetPath.c_str(), std::strerror(errno));
        discard();
        return false;
    }
    const int closed = ::close(mFd);
    mFd = -1;
    if (closed != 0) {
        logError("could not write '%s': %s", mTargetPath.c_str(), std::strerror(errno));
        discard();
        return false;
    }
    if (FileCalls::rename(mTempPath.c_str(), mTargetPath.c_str()) != 0) {
        logError("could not replace '%s': %s", mTargetPath.c_str(), std::strerror(errno));
        discard();
        return false;
    }
    mTempPath.clear();
    if (FileCalls::syncFolder(mFolder.c_str()) != 0) {
        // The new content is in place but may not survive a crash of the system.
        logError("could not flush the folder of '%s' to disk: %s", mTargetPath.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}
