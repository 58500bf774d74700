// The file system calls through which files are written and replaced, behind one seam: tests install a
// fault injector that makes a chosen step fail with an errno, so that failures at every step can be tried
// without root or a full disk.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

enum class FileStep {
    CREATE_TEMPORARY,  // creating the temporary file beside the target
    WRITE,             // writing bytes
    SYNC,              // flushing a file to the disk
    RENAME,            // moving the temporary file over the target
    SYNC_FOLDER,       // flushing the folder entry of the renamed file
};

class FileFaultInjector {
public:
    virtual ~FileFaultInjector() = default;
    // The errno the step fails with, or 0 to let it run.
    virtual int failure(FileStep step) = 0;
};

// Installs an injector (null for none) for the whole process and returns the previous one.
FileFaultInjector* setFileFaultInjector(FileFaultInjector* injector);

namespace FileCalls {

// mkstemp on the pattern; -1 with errno on failure.
int createTemporary(char* pattern);
// Writes all bytes (retrying short writes and EINTR); false with errno on failure.
bool writeAll(int fd, const void* data, size_t count);
// Writes all bytes at the offset; false with errno on failure.
bool writeAllAt(int fd, const void* data, size_t count, uint64_t offset);
// fsync; -1 with errno on failure.
int sync(int fd);
int rename(const char* from, const char* to);
// Opens the folder and fsyncs it; -1 with errno on failure.
int syncFolder(const char* folder);

}  // namespace FileCalls
