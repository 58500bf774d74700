// Advisory whole-file locks, and the hooks the application calls at fixed points on each platform.
//
// The locks are open-file-description locks: each FileReadLock holds its own open description, so closing
// another descriptor of the same file (in this process too) does not drop it, and they conflict with the
// locks of other open descriptions, whether taken by this process or another one.
#pragma once

#include <string>

#include "foundation/FileName.h"

// A shared read lock over a whole file, held while its owner works on the file. Not shared between threads.
class FileReadLock {
public:
    FileReadLock() = default;
    ~FileReadLock() { unlock(); }
    FileReadLock(const FileReadLock&) = delete;
    FileReadLock& operator=(const FileReadLock&) = delete;

    // Opens the file read-only and locks it without waiting; false when the name is relative (logged as
    // "File name must be absolute."), the file cannot be opened or a write lock is held on it.
    bool lock(const FileName& name);
    // Closes the descriptor, which releases the lock; nothing when no lock is held.
    void unlock();
    bool isLocked() const { return mDescriptor != -1; }

private:
    int mDescriptor = -1;
};

// True when no read or write lock is held on any part of the file through another open description, or
// when the file does not exist; false for a relative name (logged as above) or a failed query.
bool isFileUnlocked(const FileName& name);

// Whether standard input (0), output (1) or error (2) is a terminal; false for any other number.
bool isTerminal(int stream);

// Platform hooks; on this platform they do nothing (and the startup check passes).
bool platformStartupCheck();
void onFatalSignal();
void platformShutdown();
void setTaskbarProgress(int value, int maximum);
void clearTaskbarProgress();
void noteRecentDocument(const std::string& path);
