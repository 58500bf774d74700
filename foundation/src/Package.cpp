// The registered package opener.
#include "foundation/Package.h"

#include <atomic>

#include "foundation/Log.h"

namespace {

std::atomic<PackageOpener> registeredOpener{nullptr};

}  // namespace

PackageOpener setPackageOpener(PackageOpener opener) { return registeredOpener.exchange(opener); }

RefPtr<Package> Package::open(const PackagedFileName& name, Mode mode, bool useCache) {
    const PackageOpener opener = registeredOpener.load();
    if (opener == nullptr) {
        logErrorFmt("Cannot open package '%s': no package support is registered",
                    name.package.getFullString().c_str());
        return nullptr;
    }
    return opener(name, mode, useCache);
}
