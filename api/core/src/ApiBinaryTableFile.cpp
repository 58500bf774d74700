// ApiBinaryTable's files: the binary container file with the API's magic string and content version.
#include <string>

#include "ApiBinarySupport.h"
#include "binary/BinaryTableFile.h"
#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "veltra/ApiBinaryTable.h"

namespace Veltra {

bool ApiBinaryTable::write(const char* path) const {
    const std::string text = path != nullptr ? path : "";
    const FileName name(text);
    if (!name.isAbsolute()) {
        logErrorFmt("failed to write binary table, invalid path '%s'", text.c_str());
        return false;
    }
    return writeBinaryTableFile(kApiBinaryFileMagic, kBinaryFileContentVersion, RefPtr<BinaryTable>(tableOf(*this)),
                                name.getFullString());
}

ApiBinaryTable* ApiBinaryTable::read(const char* path, unsigned& contentVersion) {
    const std::string text = path != nullptr ? path : "";
    const FileName name(text);
    if (!name.isAbsolute() || !name.existsAsFile()) {
        logErrorFmt("failed to read binary table, invalid path '%s'", text.c_str());
        return nullptr;
    }
    std::string magic;
    uint32_t version = contentVersion;
    RefPtr<BinaryTable> table = readBinaryTableFile(name.getFullString(), magic, version);
    contentVersion = version;
    if (magic != kApiBinaryFileMagic) {
        logErrorFmt("failed to read binary table, corrupt file '%s'", text.c_str());
        return nullptr;
    }
    if (!table) return nullptr;
    return newTableHandle(table.get());
}

}  // namespace Veltra
