// New files for packages and unpacked entries, moved into place only when complete.
#include "PackageOutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "foundation/Log.h"
#include "foundation/ReplacingFile.h"
#include "package/base/mFileStreamPosix.h"
#include "package/base/mStream.h"

// Writes one output file at a time: create opens a stream, commit closes it and keeps the file,
// discard drops it. With replace the bytes sit in a temporary file until commit; otherwise
// mWrittenPath marks the target for deletion until commit clears it. The destructor discards, so
// commit must run for the file to stay.
PackageOutputFile::PackageOutputFile() = default;

PackageOutputFile::~PackageOutputFile() { discard(); }

bool PackageOutputFile::create(const FileName& target, bool replace, bool read) {
    discard();
    mTargetPath = target.getFullString();
    mReplace = replace;
    mExisted = false;
    if (!replace) {
        const int32_t flags = (read ? M_STREAM_READ : 0) | M_STREAM_WRITE | M_STREAM_CREATE | M_STREAM_EXCLUSIVE;
        // Cleared so that an EEXIST left by an earlier call cannot pass for this one's result.
        errno = 0;
        mStream = mOpenFileStream(mTargetPath.c_str(), flags);
        mExisted = mStream == nullptr && errno == EEXIST;
        // Set only after a successful exclusive create, so discard never unlinks a file that was
        // there before.
        if (mStream) mWrittenPath = mTargetPath;
        return mStream != nullptr;
    }
    if (target.getFileString().empty()) return false;
    mReplacing = std::make_unique<ReplacingFile>(mTargetPath);
    if (!mReplacing->ok()) {
        mReplacing.reset();
        return false;
    }
    // The stream writes through its own descriptor of the temporary file (opened for reading and writing).
    const int fd = ::fcntl(mReplacing->descriptor(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        logErrorFmt("failed to write \"%s\"", mTargetPath.c_str());
        mReplacing.reset();
        return false;
    }
    mStream = new mFileStream_Posix(fd);
    return true;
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
    // The result of close decides here, so closeStream, which drops it, cannot be used.
    const bool written = mStream->close();
    mStream->Release();
    mStream = nullptr;
    if (!written) {
        logErrorFmt("failed to write \"%s\"", mTargetPath.c_str());
        discard();
        return false;
    }
    if (mReplacing) {
        const bool replaced = mReplacing->commit();
        mReplacing.reset();
        if (!replaced) logErrorFmt("failed to move \"%s\" into place", mTargetPath.c_str());
        return replaced;
    }
    // Forgetting the path is what keeps the file; the destructor would unlink it otherwise.
    mWrittenPath.clear();
    return true;
}

void PackageOutputFile::discard() {
    closeStream();
    mReplacing.reset();  // removes its temporary file
    if (!mWrittenPath.empty()) ::unlink(mWrittenPath.c_str());
    mWrittenPath.clear();
}
