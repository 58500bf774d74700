// The slot of the log window's opener.
#include "api/ApiLogWindowSeam.h"

#include <atomic>

#include "foundation/Log.h"

namespace Veltra {

namespace {

// Holds one process-wide opener: installing one returns the one it replaces, and opening without
// one logs an error.
std::atomic<ApiLogWindowOpener> installedLogWindowOpener{nullptr};

}  // namespace

ApiLogWindowOpener setApiLogWindowOpener(ApiLogWindowOpener opener) { return installedLogWindowOpener.exchange(opener); }

void openApiLogWindow() {
    // Loaded once, so the pointer tested is the pointer called.
    if (ApiLogWindowOpener opener = installedLogWindowOpener.load()) {
        opener();
        return;
    }
    logError("the log window is not available in this build");
}

}  // namespace Veltra
