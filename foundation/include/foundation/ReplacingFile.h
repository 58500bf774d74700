// The one safe way to write a file: the content goes to an exclusively created temporary file in the
// target's folder, which is flushed to the disk and renamed over the target, after which the folder is
// flushed too. On any failure the temporary file is removed and the target stays byte for byte as it was.
// Every step runs through FileCalls (foundation/FileFaults.h), where tests inject failures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ReplacingFile {
public:
    // Creates the temporary file (with the target's permissions, or the default ones for a new file);
    // ok() is false (and an error logged) when it cannot be created.
    explicit ReplacingFile(const std::string& targetPath);
    // Removes the temporary file unless it was committed.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool ok() const { return mFd >= 0; }
    // The temporary file, for libraries that write by path; commit() flushes what they wrote.
    const std::string& tempPath() const { return mTempPath; }
    const std::string& targetPath() const { return mTargetPath; }
    // The open temporary file, for streams that write through it (closed by commit or the destructor).
    int descriptor() const { return mFd; }

    // Appends bytes at the file position / writes them at an offset. A failure is logged once and makes
    // commit() fail.
    bool write(const void* data, size_t count);
    bool writeAt(uint64_t offset, const void* data, size_t count);
    // Marks the content as incomplete (a writer that failed on its own): commit() will fail.
    void fail() { mFailed = true; }
    bool failed() const { return mFailed; }

    // Flushes the temporary file, renames it over the target and flushes the folder; logs and returns false
    // on failure. Before the rename every failure leaves the target untouched and the temporary file gone.
    bool commit();

private:
    void noteWriteFailure();
    void discard();

    std::string mTargetPath;
    std::string mTempPath;
    std::string mFolder;
    int mFd = -1;
    bool mFailed = false;
};
