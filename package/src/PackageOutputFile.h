// A new file written through the container library's file stream. With replace, the bytes go to the
// temporary file of a ReplacingFile (foundation's safe writer), which commit flushes and moves over the
// target; without, the target itself is created exclusively, so no existing file is ever touched. An
// uncommitted file is removed.
#pragma once

#include <memory>
#include <string>

#include "foundation/FileName.h"

class mFileStream;
class ReplacingFile;

class PackageOutputFile {
public:
    PackageOutputFile();
    ~PackageOutputFile();
    PackageOutputFile(const PackageOutputFile&) = delete;
    PackageOutputFile& operator=(const PackageOutputFile&) = delete;

    // False when the file cannot be created; with replace false also when the target exists (exists() then
    // tells). read adds read access.
    bool create(const FileName& target, bool replace, bool read);
    bool existed() const { return mExisted; }
    // The open stream (the object keeps its reference), null before create.
    mFileStream* stream() const { return mStream; }
    // Flushes and closes the stream, then moves the file into place; false (and the file removed) when a
    // write, the flush, the close or the move failed.
    bool commit();
    // Closes and removes the file.
    void discard();

private:
    void closeStream();

    std::string mTargetPath;
    std::string mWrittenPath;  // the target itself while written without replace
    std::unique_ptr<ReplacingFile> mReplacing;
    mFileStream* mStream = nullptr;
    bool mReplace = false;
    bool mExisted = false;
};
