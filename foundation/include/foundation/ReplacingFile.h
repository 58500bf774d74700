// Writes a file through a temporary file in the target's folder: the target is replaced by rename only
// when the whole write succeeded, otherwise the temporary file is removed and the target stays as it was.
#pragma once

#include <string>

class ReplacingFile {
public:
    // Creates the temporary file; ok() is false (and an error logged) when it cannot be created.
    explicit ReplacingFile(const std::string& targetPath);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool ok() const { return !mTempPath.empty(); }
    // The path to write the content to.
    const std::string& tempPath() const { return mTempPath; }
    // Flushes the temporary file to disk and renames it over the target; logs and returns false on failure.
    bool commit();

private:
    std::string mTargetPath;
    std::string mTempPath;
};
