// The slots of the log window's opener and closer.
#include "api/ApiLogWindowSeam.h"

#include <atomic>

#include "foundation/Log.h"

namespace Veltra {

namespace {

std::atomic<ApiLogWindowOpener> installedLogWindowOpener{nullptr};
std::atomic<ApiLogWindowCloser> installedLogWindowCloser{nullptr};

}  // namespace

ApiLogWindowOpener setApiLogWindowOpener(ApiLogWindowOpener opener) { return installedLogWindowOpener.exchange(opener); }

void openApiLogWindow() {
    if (ApiLogWindowOpener opener = installedLogWindowOpener.load()) {
        opener();
        return;
    }
    logError("the log window is not available in this build");
}

ApiLogWindowCloser setApiLogWindowCloser(ApiLogWindowCloser closer) { return installedLogWindowCloser.exchange(closer); }

void closeInstalledApiLogWindow() {
    if (ApiLogWindowCloser closer = installedLogWindowCloser.load()) closer();
}

}  // namespace Veltra
