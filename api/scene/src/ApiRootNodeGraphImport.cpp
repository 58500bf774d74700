// ApiRootNodeGraph: the imports of scene files, scene text and packaged scenes. Every import reads into a
// private root graph; only a read of status 0 or 1 replaces the target's content, so that a failed import
// leaves the target, its items, version and time as they were.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "ApiItemSupport.h"
#include "ApiRootGraphSupport.h"
#include "files/VlsReader.h"
#include "foundation/FileName.h"
#include "package/ImportFolder.h"
#include "package/TarqPackage.h"
#include "veltra/ApiRootNodeGraph.h"

namespace Veltra {

namespace rootgraphimport {
namespace {

struct ReadResult {
    bool succeeded;
    std::string message;
};

// Reads the text into a private root graph of the target's kind and time and, when the read succeeded,
// moves what it made into the target.
ReadResult readScene(RootNodeGraph& target, const char* text, size_t length, const FileName& sceneFile,
                     uint32_t& version, const RefPtr<Package>& package, ApiRootNodeGraph::AssetCallback callback,
                     void* userData) {
    RootNodeGraph scratch(target.info(), target.name(), target.version());
    scratch.attributes().setTime(target.attributes().time());
    const VlsReader reader(text, length, sceneFile, scratch, version, package, callback, userData);
    const bool succeeded = reader.status() < VlsReader::kSyntaxError;
    if (succeeded) target.takeContentOf(scratch, false);
    return {succeeded, reader.errorText()};
}

// The whole file with one zero byte after it; just the zero byte when it cannot be read.
std::string fileText(const FileName& file) {
    std::ifstream in(file.getFullString(), std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    text.push_back('\0');
    return text;
}

bool importPackageFile(RootNodeGraph& target, const FileName& file, uint32_t& version,
                       ApiRootNodeGraph::AssetCallback callback, void* userData) {
    const std::string path = file.getFullString();
    const RefPtr<TarqPackage> package = TarqPackage::open(file, 0, true);
    if (!package) {
        logErrorFmt("invalid package file \"%s\"", path.c_str());
        return false;
    }
    if (!package->hasProjectFile()) {
        logErrorFmt("package \"%s\" doesn't contain a project file", path.c_str());
        return false;
    }
    std::string text;
    package->readProjectFile(text);
    const ReadResult read = readScene(target, text.data(), text.size(), FileName(), version,
                                      RefPtr<Package>(package.get()), callback, userData);
    if (!read.succeeded) logErrorFmt("failed to parse .vls file in package: \"%s\"", read.message.c_str());
    return read.succeeded;
}

// A package from a callback or memory, opened by open into a new private folder. Its files are unpacked
// there and the scene's relative file names resolve against that folder, never the working folder. The
// folder goes again when the import fails.
template <typename Open>
bool importPackageData(RootNodeGraph& target, uint32_t& version, ApiRootNodeGraph::AssetCallback callback,
                       void* userData, const Open& open) {
    const FileName folder = makePrivateImportFolder();
    if (folder.isEmpty()) return false;
    bool succeeded = false;
    {
        const RefPtr<TarqPackage> package = open(folder);
        if (!package) {
            logError("invalid package data");
        } else if (!package->hasProjectFile()) {
            logError("package data doesn't contain a project file");
        } else {
            std::string text;
            package->readProjectFile(text);
            const ReadResult read = readScene(target, text.data(), text.size(), folder, version,
                                              RefPtr<Package>(package.get()), callback, userData);
            if (!read.succeeded) logErrorFmt("failed to read .vls: \"%s\"", read.message.c_str());
            succeeded = read.succeeded;
        }
    }
    if (!succeeded) removePrivateImportFolder(folder);
    return succeeded;
}

}  // namespace
}  // namespace rootgraphimport

bool ApiRootNodeGraph::import(const char* path, uint32_t& version, AssetCallback assetCallback, void* userData) {
    RootNodeGraph* root = rootgraphsupport::rootOrNull(this);
    if (root == nullptr) return false;
    const FileName file(logText(path));
    if (!file.isAbsolute()) {
        file.existsAsFile();  // names the rule that the file name broke
        logErrorFmt("file \"%s\" doesn't exist", logText(path));
        return false;
    }
    if (!file.existsAsFile()) {
        logErrorFmt("file \"%s\" doesn't exist", logText(path));
        return false;
    }
    if (file.getSuffix(true) == ".tarq")
        return rootgraphimport::importPackageFile(*root, file, version, assetCallback, userData);

    const std::string text = rootgraphimport::fileText(file);
    const rootgraphimport::ReadResult read =
        rootgraphimport::readScene(*root, text.data(), text.size(), file, version, nullptr, assetCallback, userData);
    if (!read.succeeded) logErrorFmt("failed to load vls file: \"%s\"", read.message.c_str());
    return read.succeeded;
}

bool ApiRootNodeGraph::import(const char* text, size_t length, const char* sceneFileName, uint32_t& version,
                              AssetCallback assetCallback, void* userData) {
    RootNodeGraph* root = rootgraphsupport::rootOrNull(this);
    if (root == nullptr) return false;
    const rootgraphimport::ReadResult read = rootgraphimport::readScene(
        *root, text, text != nullptr ? length : 0, FileName(logText(sceneFileName)), version, nullptr,
        assetCallback, userData);
    if (!read.succeeded) logErrorFmt("failed to read .vls: \"%s\"", read.message.c_str());
    return read.succeeded;
}

// The name of a package from a callback or memory names nothing on disk: the scene resolves its files in the
// package's private folder.
bool ApiRootNodeGraph::import(const char* /*name*/, uint32_t& version, ReadCallback readCallback,
                              void* readUserData, AssetCallback assetCallback, void* assetUserData) {
    RootNodeGraph* root = rootgraphsupport::rootOrNull(this);
    if (root == nullptr || readCallback == nullptr) return false;
    const auto open = [&](const FileName& folder) {
        return TarqPackage::openFromCallback(folder, readCallback, readUserData, true);
    };
    return rootgraphimport::importPackageData(*root, version, assetCallback, assetUserData, open);
}

bool ApiRootNodeGraph::import(const char* /*name*/, uint32_t& version, const void* data, size_t size,
                              AssetCallback assetCallback, void* assetUserData) {
    RootNodeGraph* root = rootgraphsupport::rootOrNull(this);
    if (root == nullptr || data == nullptr || size == 0) return false;
    const auto open = [&](const FileName& folder) { return TarqPackage::openFromMemory(folder, data, size, true); };
    return rootgraphimport::importPackageData(*root, version, assetCallback, assetUserData, open);
}

}  // namespace Veltra
