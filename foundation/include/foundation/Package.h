// The packaged-scene interface that file names and file resources use. The package library implements
// it and registers its opener at start-up; until then no package can be opened.
#pragma once

#include "foundation/FileName.h"
#include "foundation/RefCounter.h"

class Package : public RefCounter {
public:
    enum Mode { READ = 0, WRITE = 1 };


    // Whether the package holds the file (a relative name inside the package).
    virtual bool contains(const FileName& file) const = 0;
    // The path of the package file; empty for a package that lives only in memory.
    virtual FileName packagePath() const { return FileName(); }

    // Opens the package named by name.package; null when it cannot be opened or no opener is registered.
    // In read mode with useCache the opener may hand out an already open package of the same file.
    static RefPtr<Package> open(const PackagedFileName& name, Mode mode, bool useCache);
};

using PackageOpener = RefPtr<Package> (*)(const PackagedFileName& name, Package::Mode mode,
                                                   bool useCache);

// Registers the opener of the package library (nullptr removes it); returns the previous one.
PackageOpener setPackageOpener(PackageOpener opener);
