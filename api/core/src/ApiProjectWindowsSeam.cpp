// The slot of the closer that a project reset runs on the API's windows.
#include "api/ApiProjectWindowsSeam.h"

#include <atomic>

namespace Veltra {

namespace {

std::atomic<ApiProjectWindowsCloser> installedCloser{nullptr};

}  // namespace

ApiProjectWindowsCloser setApiProjectWindowsCloser(ApiProjectWindowsCloser closer) {
    return installedCloser.exchange(closer);
}

void closeInstalledApiProjectWindows() {
    if (ApiProjectWindowsCloser closer = installedCloser.load()) closer();
}

}  // namespace Veltra
