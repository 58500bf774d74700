// New files for packages and unpacked entries, moved into place only when complete.
#include "PackageOutputFile.h"

#include <cerrno>
#include <cstdio>
#include <random>

#include <unistd.h>

#include "foundation/Log.h"
#include "package/base/mStream.h"

PackageOutputFile::~PackageOutputFile() { discard(); }

bool PackageOutputFile::create(const FileName& target, bool replace, bool read) {
    discard();
    mTargetPath = target.getFullString();
    mReplace = replace;
    mExisted = false;
    const int32_t flags = (read ? M_STREAM_READ : 0) | M_STREAM_WRITE | M_STREAM_CREATE | M_STREAM_EXCLUSIVE;
    if (!replace) {
        errno = 0;
        mStream = mOpenFileStream(mTargetPath.c_str(), flags);
        mExisted = mStream == nullptr && errno == EEXIST;
        if (mStream) mWrittenPath = mTargetPath;
        return mStream != nullptr;
    }
    if (target.getFileString().empty()) return false;
    std::random_device device;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const uint64_t number = (static_cast<uint64_t>(device()) << 32) | device();
        const std::string candidate = mTargetPath + "." + std::to_string(number);
        errno = 0;
        mStream = mOpenFileStream(candidate.c_str(), flags);
        if (mStream) {
            mWrittenPath = candidate;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

void PackageOutputFile::closeStream() {
    if (mStream == nullptr) return;
    mStream->close();
    mStream->Release();
    mStream = nullptr;
}

bool PackageOutputFile::commit() {
    if (mStream == nullptr) return false;
    mStream->flush();
    const bool written = mStream->close();
    mStream->Release();
    mStream = nullptr;
    if (!written) {
        logErrorFmt("failed to write \"%s\"", mTargetPath.c_str());
        discard();
        return false;
    }
    if (mReplace && std::rename(mWrittenPath.c_str(), mTargetPath.c_str()) != 0) {
        logErrorFmt("failed to move \"%s\" over \"%s\"", mWrittenPath.c_str(), mTargetPath.c_str());
        discard();
        return false;
    }
    mWrittenPath.clear();
    return true;
}

void PackageOutputFile::discard() {
    closeStream();
    if (!mWrittenPath.empty()) ::unlink(mWrittenPath.c_str());
    mWrittenPath.clear();
}
