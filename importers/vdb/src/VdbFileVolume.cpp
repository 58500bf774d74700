// The OpenVDB volume file resource: choosing the source (a file on disk, checked once through RegularFile,
// or an entry of a packaged scene), reading it with OpenVDB's stream reader, the import entry and the save.
#include "vdb/VdbFileVolume.h"

#include <unistd.h>

#include <istream>
#include <memory>
#include <optional>
#include <string>

#include "foundation/Log.h"
#include "volume_layout/VdbFileLayout.h"
#include "foundation/RegularFile.h"
#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "package/TarqPackage.h"
#include "vdb/VdbExporter.h"
#include "vdb/VdbImporter.h"
#include "VdbGridWalk.h"
#include "ZeroPaddedInput.h"

namespace vdb {

using namespace Veltra;

namespace {

const AttributeInfoTable& volumeResourceTable() {
    static const AttributeInfoTable table =
        AttributeInfoTable::merged(volumeImportAttributeInfos(), volumeDataAttributeInfos());
    return table;
}

// OpenVDB reads the whole file into memory: a file larger than the machine's memory cannot load.
uint64_t physicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return UINT64_MAX;
    return uint64_t(pages) * uint64_t(pageSize);
}

// The size of a seekable stream, restoring its position; 0 when it cannot seek.
uint64_t streamSize(std::istream& stream) {
    const std::istream::pos_type start = stream.tellg();
    if (start < 0 || !stream.seekg(0, std::ios::end)) {
        stream.clear();
        return 0;
    }
    const std::istream::pos_type end = stream.tellg();
    stream.seekg(start);
    return end > start ? uint64_t(end - start) : 0;
}

FileDataRef<FileVolume> makeVdbFileVolume(const PackagedFileName& name, const std::string& kind) {
    return FileDataRef<FileVolume>(new VdbFileVolume(name, kind));
}

}  // namespace

VdbFileVolume::VdbFileVolume(const PackagedFileName& name, const std::string& kind)
    : VolumeFileResource(&volumeResourceTable(), name, kind) {}

VdbFileVolume::~VdbFileVolume() = default;

bool VdbFileVolume::isValid() const { return !loadFailed_ && VolumeFileResource::isValid(); }

void VdbFileVolume::load(FileDataProgressCallback callback, void* context) {
    loadFailed_ = true;
    if (settings() == nullptr) return;
    const PackagedFileName fileName = name();
    const std::string shownName = fileName.toString(false);

    // Declared before the stream: a stream over a package entry goes before the package reference.
    RefPtr<TarqPackage> package;
    std::unique_ptr<std::istream> input;
    uint64_t size = 0;
    if (fileName.isPackaged()) {
        package = TarqPackage::open(fileName.package, 0, true);
        if (package) input = package->openStream(fileName.file);
        if (input) size = streamSize(*input);
    } else {
        RegularFile file(fileName.file.getFullString(), UINT64_MAX);
        if (!file.isOpen() && !file.isMissing()) {
            logErrorLine(file.error());
            return;
        }
        size = file.size();
        input = file.takeStream();
    }
    if (!input || input->fail()) {
        logError("failed to load %s", shownName.c_str());
        return;
    }
    if (size > physicalMemoryBytes()) {
        logError("volume file '%s' is too large to load", shownName.c_str());
        return;
    }
    // OpenVDB trusts the lengths a file records: a cut-off file would make it allocate gigabytes first.
    if (const std::optional<std::string> problem = vdbStreamLayoutProblem(*input, size)) {
        logErrorFmt("OpenVDB failed to load: %s", problem->c_str());
        return;
    }
    openvdb::initialize();
    // Nor do the grids' own lengths reach beyond the end: OpenVDB allocates each before it reads.
    if (const std::optional<std::string> problem = vdbGridDataProblem(*input, size)) {
        logErrorFmt("OpenVDB failed to load: %s", problem->c_str());
        return;
    }
    if (callback != nullptr) callback(context, -1);

    // The reader reads every grid at once; the walk above stops at grids it does not know, and a stream that
    // ends inside them is refused whatever the reader made of the zeros after its end.
    ZeroPaddedInput padded(input->rdbuf(), size);
    std::istream paddedInput(&padded);
    constexpr const char* kEndsInsideGrids = "the file ends inside its grid data";
    try {
        openvdb::io::Stream stream(paddedInput, false);
        if (padded.readPastEnd()) {
            logErrorFmt("OpenVDB failed to load: %s", kEndsInsideGrids);
            return;
        }
        loadFailed_ = !importStream(stream);
    } catch (const openvdb::Exception& e) {
        logErrorFmt("OpenVDB failed to load: %s", padded.readPastEnd() ? kEndsInsideGrids : e.what());
    } catch (const std::exception& e) {
        logErrorFmt("OpenVDB failed to load: %s", padded.readPastEnd() ? kEndsInsideGrids : e.what());
    }
}

bool VdbFileVolume::importStream(openvdb::io::Stream& stream) {
    AttributeSet& resource = *settings();
    // The import works on a copy: the volume data change only when it completes.
    AttributeSet work(resource);
    bool imported = false;
    {
        VdbImporter importer(work, stream, name().toString(false));
        resource.assignFrom(importer.workingSettings());
        const int channels = importer.channelCount();
        switch (channels) {
            case 1: imported = importer.importVolume<1>(); break;
            case 2: imported = importer.importVolume<2>(); break;
            case 3: imported = importer.importVolume<3>(); break;
            case 4: imported = importer.importVolume<4>(); break;
            case 5: imported = importer.importVolume<5>(); break;
            case 6: imported = importer.importVolume<6>(); break;
            default: logErrorFmt("Invalid number of channels: %d.", channels); break;
        }
    }
    if (imported) resource.assignFrom(work);
    return imported;
}

bool VdbFileVolume::save(std::ostream& stream, FileDataProgressCallback, void*) {
    if (settings() == nullptr) return false;
    openvdb::initialize();
    try {
        VdbExporter exporter(*settings(), name().toString(false));
        return exporter.exportVolume(stream);
    } catch (const openvdb::Exception& e) {
        logErrorFmt("OpenVDB failed to save: %s", e.what());
    } catch (const std::exception& e) {
        logErrorFmt("OpenVDB failed to save: %s", e.what());
    }
    return false;
}

void installVdbVolumeImport() { setVdbFileVolumeFactory(&makeVdbFileVolume); }

}  // namespace vdb
