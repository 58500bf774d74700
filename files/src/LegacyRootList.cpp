// Installs the older scene format's root list of this library as the one packages consult when they look for
// the scene of a package.
#include "files/LegacySceneReader.h"
#include "package/LegacySceneReader.h"

namespace {

class LegacyRootList : public ::LegacySceneReader {
public:
    LegacyRootList() { setLegacySceneReader(this); }
    ~LegacyRootList() override {
        if (&legacySceneReader() == this) setLegacySceneReader(nullptr);
    }
    bool isLegacyRoot(const std::string& rootName) const override {
        return Veltra::legacyFormatOfRoot(rootName.c_str()) != 0;
    }
};

const LegacyRootList installedRootList;

}  // namespace
