// A fault injector for tests: makes one file step fail (with ENOSPC by default) while it is installed,
// optionally only after that step has succeeded a number of times.
#pragma once

#include <atomic>
#include <cerrno>

#include "foundation/FileFaults.h"

namespace testsupport {

class ScopedFileFault : public FileFaultInjector {
public:
    explicit ScopedFileFault(FileStep step, int error = ENOSPC, int successesFirst = 0)
        : step_(step), error_(error), successesLeft_(successesFirst), previous_(setFileFaultInjector(this)) {}
    ~ScopedFileFault() override { setFileFaultInjector(previous_); }
    ScopedFileFault(const ScopedFileFault&) = delete;
    ScopedFileFault& operator=(const ScopedFileFault&) = delete;

    int failure(FileStep step) override {
        if (step != step_) return 0;
        if (successesLeft_.fetch_sub(1) > 0) return 0;
        ++failures_;
        return error_;
    }
    int failures() const { return failures_; }

private:
    FileStep step_;
    int error_;
    std::atomic<int> successesLeft_;
    std::atomic<int> failures_{0};
    FileFaultInjector* previous_;
};

// The steps before the rename, at which a failure must leave the old target untouched.
inline constexpr FileStep kStepsBeforeRename[] = {FileStep::CREATE_TEMPORARY, FileStep::WRITE, FileStep::SYNC,
                                                  FileStep::RENAME};

inline const char* fileStepName(FileStep step) {
    switch (step) {
        case FileStep::CREATE_TEMPORARY: return "temporary file";
        case FileStep::WRITE: return "write";
        case FileStep::SYNC: return "fsync";
        case FileStep::RENAME: return "rename";
        case FileStep::SYNC_FOLDER: return "folder fsync";
    }
    return "?";
}

}  // namespace testsupport
