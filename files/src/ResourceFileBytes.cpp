// Reading the bytes of image, scatter and text resources from packages and plain files.
#include "ResourceFileBytes.h"

#include "foundation/Log.h"
#include "foundation/RegularFile.h"
#include "package/TarqPackage.h"

namespace {

// Fetches a whole resource as a package entry when the name is packaged, else from a plain file.
// The two public readers differ in the type they fill and in the package call they use, while
// plain files share this template.
template <typename Bytes>
bool readPlainResourceFile(const FileName& file, uint64_t maxBytes, Bytes& bytes) {
    if (file.isEmpty()) return false;
    if (!file.isAbsolute()) {
        logError("FileName::toJuceFile() can be called only on absolute file names");
        return false;
    }
    RegularFile regular(file.getFullString(), maxBytes);
    if (regular.readAll(bytes)) return true;
    // A missing file is an ordinary outcome here, so only the other failures put their reason in
    // the log.
    if (!regular.isMissing()) logErrorLine(regular.error());
    return false;
}

}  // namespace

bool readResourceFileBytes(const PackagedFileName& name, uint64_t maxBytes, juce::MemoryBlock& bytes) {
    if (name.isPackaged()) {
        const RefPtr<TarqPackage> package = TarqPackage::open(name.package, TarqPackage::READ, true);
        // The package is tested before use, so one that did not open gives false instead of a call
        // through a null pointer.
        return package && package->readFile(name.file, bytes);
    }
    return readPlainResourceFile(name.file, maxBytes, bytes);
}

bool readResourceFileText(const PackagedFileName& name, uint64_t maxBytes, std::string& text) {
    if (name.isPackaged()) {
        const RefPtr<TarqPackage> package = TarqPackage::open(name.package, TarqPackage::READ, true);
        return package && package->readTextFile(name.file, text);
    }
    return readPlainResourceFile(name.file, maxBytes, text);
}
