// Reading the bytes of image and scatter resources from packages and plain files.
#include "ResourceFileBytes.h"

#include "foundation/Log.h"
#include "foundation/RegularFile.h"
#include "package/TarqPackage.h"

bool readResourceFileBytes(const PackagedFileName& name, uint64_t maxBytes, juce::MemoryBlock& bytes) {
    if (name.isPackaged()) {
        const RefPtr<TarqPackage> package = TarqPackage::open(name.package, TarqPackage::READ, true);
        return package && package->readFile(name.file, bytes);
    }
    if (name.file.isEmpty()) return false;
    if (!name.file.isAbsolute()) {
        logError("FileName::toJuceFile() can be called only on absolute file names");
        return false;
    }
    RegularFile file(name.file.getFullString(), maxBytes);
    if (file.readAll(bytes)) return true;
    if (!file.isMissing()) logErrorLine(file.error());
    return false;
}
