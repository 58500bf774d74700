// The project's scene and package writers. For a package, the file name attributes that name files on disk
// are pointed at their entries while the document is written and given back their names afterwards, without
// the node seeing a change. An OBJ takes the material libraries and textures it names along.
#include "app/ProjectFileWriting.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "app/ApplicationProject.h"
#include "files/ObjCompanionFiles.h"
#include "files/VlsWriter.h"
#include "foundation/Log.h"
#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodeItem.h"
#include "nodes/NodeSystemVisitor.h"
#include "nodetypes/graphs/ProjectSettingsGraph.h"
#include "package/TarqPackage.h"

namespace Veltra {

namespace {

const FileName kProjectEntry("project.vls");
const FileName kThumbnailEntry("thumbnail.jpg");

bool readFileBytes(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
    return !in.bad();
}

// Copies the files that plain file name attributes name on disk into the package and points the attributes at
// the copies; restore() gives every attribute its name back. Names inside a package, arrays and animated names
// are left as they are.
class AssetCopier : public NodeSystemVisitor {
public:
    explicit AssetCopier(TarqPackage& package) : package_(package) {}
    ~AssetCopier() override { restore(); }
    AssetCopier(const AssetCopier&) = delete;
    AssetCopier& operator=(const AssetCopier&) = delete;

    bool failed = false;

    bool visitItem(NodeItem* item) override {
        if (item == nullptr) return true;
        AttributeSet& attributes = item->attributes();
        const bool changedBefore = attributes.dirty();
        bool pointed = false;
        for (uint32_t i = 0; i < attributes.count(); ++i) {
            Attribute& attribute = attributes.attributeIx(i);
            const AttributeInfo& info = attribute.info();
            if (info.type != AT_FILENAME || info.isArray || info.packageAttributeId == 0 || attribute.animator())
                continue;
            const Attribute& packageName = attributes.attribute(static_cast<AttributeId>(info.packageAttributeId));
            const char* inPackage = packageName.getString();
            const char* text = attribute.getString();
            if (text == nullptr || *text == 0 || (inPackage != nullptr && *inPackage != 0)) continue;
            const FileName file{std::string(text)};
            if (!file.isAbsolute() || !file.existsAsFile()) continue;
            const FileName entry = copy(file);
            if (entry.isEmpty()) {
                failed = true;
                continue;
            }
            changed_.push_back({item, i, std::string(text), changedBefore});
            attribute.setString(entry.getFullString().c_str());
            pointed = true;
        }
        if (pointed && !changedBefore) attributes.clearChangedFlags();
        return true;
    }

    void restore() {
        for (const Change& change : changed_) {
            AttributeSet& attributes = change.item->attributes();
            attributes.attributeIx(change.index).setString(change.text.c_str());
            if (!change.changedBefore) attributes.clearChangedFlags();
        }
        changed_.clear();
    }

private:
    struct Change {
        NodeItem* item;
        uint32_t index;
        std::string text;
        bool changedBefore;
    };

    FileName copy(const FileName& file) {
        const std::string path = file.getFullString();
        if (const auto it = copied_.find(path); it != copied_.end()) return it->second;
        std::string bytes;
        if (!readFileBytes(path, bytes)) {
            logError("could not copy '%s' into the package", path.c_str());
            return FileName();
        }
        const FileName entry = file.getSuffix(true) == ".obj" ? copyObj(file, bytes) : copyAsset(file, bytes);
        if (!entry.isEmpty()) copied_.emplace(path, entry);
        return entry;
    }

    FileName copyAsset(const FileName& file, const std::string& bytes) {
        const FileName entry = package_.uniqueName(file);
        if (entry.isEmpty() || !write(entry, file, bytes)) {
            logError("could not copy '%s' into the package", file.getFullString().c_str());
            return FileName();
        }
        return entry;
    }

    // An OBJ goes with the material libraries it names and their textures, at the same paths relative to its
    // entry as on disk, since the packaged mesh looks them up there. A name that steps out of the OBJ's folder
    // ("../textures/a.png") places the OBJ as deep below its own folder in the package as the name steps up.
    // Companions that are missing or that no entry can be given are logged, and the OBJ is packaged without.
    FileName copyObj(const FileName& file, const std::string& bytes) {
        const std::vector<ObjCompanionFile> found = findObjCompanionFiles(file, bytes);
        if (found.empty()) return copyAsset(file, bytes);
        const FileName folder = file.getParent();
        const std::vector<std::string>& folderTokens = folder.tokens();
        std::vector<std::pair<FileName, const ObjCompanionFile*>> companions;  // relative path, companion
        std::map<FileName, FileName> sourceAt;                                  // relative path, file on disk
        size_t depth = 0;
        for (const ObjCompanionFile& companion : found) {
            const FileName path = objCompanionPath(companion.name, companion.texture);
            size_t up = 0;
            while (up < path.tokens().size() && path.tokens()[up] == "..") ++up;
            if (path.isEmpty() || up == path.tokens().size() || up > folderTokens.size()) {
                logError("'%s', which '%s' names, lies outside any folder the package can hold; it is not packaged",
                         companion.name.c_str(), file.getFullString().c_str());
                continue;
            }
            // Two names of one place for two files (an absolute name and a relative one): the first one wins.
            const auto [at, added] = sourceAt.emplace(path, companion.source);
            if (!added) {
                if (at->second != companion.source)
                    logError("'%s', which '%s' names, would take the place of '%s' in the package; it is not packaged",
                             companion.name.c_str(), file.getFullString().c_str(), at->second.getFullString().c_str());
                continue;
            }
            depth = std::max(depth, up);
            companions.emplace_back(path, &companion);
        }
        FileName below;  // the last folders of the OBJ's own path that the names step up out of
        for (size_t i = folderTokens.size() - depth; i < folderTokens.size(); ++i)
            below.concat(FileName(folderTokens[i]));
        const FileName objName = file.getFileOnly();
        for (unsigned counter = 1; counter <= 999; ++counter) {
            FileName root = assetsFolder;
            if (counter > 1) {
                FileName numbered(objName);
                numbered.setSuffix("_" + std::to_string(counter));
                root.concat(numbered);
            }
            const FileName objEntry(FileName(root, below), objName);
            if (!isFree(objEntry, file)) continue;
            bool free = true;
            for (const auto& [path, companion] : companions)
                free = free && isFree(FileName(objEntry.getParent(), path), companion->source);
            if (!free) continue;
            if (!write(objEntry, file, bytes)) break;
            for (const auto& [path, companion] : companions) {
                const FileName entry(objEntry.getParent(), path);
                std::string companionBytes;
                if (!readFileBytes(companion->source.getFullString(), companionBytes)) {
                    // Gone since it was found: the packaged OBJ misses it as it would on disk.
                    logError("could not read '%s'; it is not packaged", companion->source.getFullString().c_str());
                } else if (!write(entry, companion->source, companionBytes)) {
                    logError("could not copy '%s' into the package", companion->source.getFullString().c_str());
                    failed = true;
                }
            }
            return objEntry;
        }
        logError("could not copy '%s' into the package", file.getFullString().c_str());
        return FileName();
    }

    // Whether entry can hold source: the package has no such entry yet, or this copier wrote source there.
    bool isFree(const FileName& entry, const FileName& source) const {
        const auto it = sources_.find(entry);
        if (it != sources_.end()) return it->second == source;
        return !package_.contains(entry);
    }

    bool write(const FileName& entry, const FileName& source, const std::string& bytes) {
        const auto it = sources_.find(entry);
        if (it != sources_.end()) return it->second == source;
        if (!package_.writeFile(entry, bytes.data(), bytes.size())) return false;
        sources_.emplace(entry, source);
        return true;
    }

    TarqPackage& package_;
    std::map<std::string, FileName> copied_;
    std::map<FileName, FileName> sources_;  // entry written to the file on disk it holds
    std::vector<Change> changed_;
};

}  // namespace

bool writeProjectScene(ApplicationProject& project, const FileName& file, bool relative) {
    if (project.settingsGraph() == nullptr || project.rootGraph() == nullptr) return false;
    return writeSceneFile({project.settingsGraph(), project.rootGraph()}, file.getFullString(), relative);
}

bool writeProjectPackage(ApplicationProject& project, const FileName& file, const std::string& jpegThumbnail) {
    if (project.settingsGraph() == nullptr || project.rootGraph() == nullptr) return false;
    // Rewriting the project's own package starts from a copy of its entries, less the document and thumbnail.
    const bool ownPackage = project.packaged() && project.fileName() == file;
    const std::set<FileName> leaveOut = {kProjectEntry, kThumbnailEntry};
    RefPtr<TarqPackage> package = ownPackage ? makeRef<TarqPackage>(file, &leaveOut)
                                             : TarqPackage::open(file, TarqPackage::WRITE, false);
    if (!package || !package->isValid()) {
        logError("could not open the package '%s' for writing", file.getFullString().c_str());
        return false;
    }
    std::string text;
    bool copiedAll = false;
    {
        AssetCopier copier(*package);
        copier.traverseRoot(project.settingsGraph(), true);
        copier.traverseRoot(project.rootGraph(), true);
        copiedAll = !copier.failed;
        std::ostringstream document(std::ios::out | std::ios::binary);
        VlsWriter writer({project.settingsGraph(), project.rootGraph()}, document, FileName(), false,
                         RefPtr<Package>(package.get()), nullptr);
        text = document.str();
        copiedAll = copiedAll && document.good();
    }
    bool ok = copiedAll && package->writeFile(kProjectEntry, text.data(), text.size());
    if (ok && !jpegThumbnail.empty())
        ok = package->writeFile(kThumbnailEntry, jpegThumbnail.data(), jpegThumbnail.size());
    // A failed write gives the package up: the old file stays.
    if (!ok) package->abandon();
    const bool closed = package->close();
    if (!ok || !closed) {
        logError("could not write the package '%s'", file.getFullString().c_str());
        return false;
    }
    return true;
}

}  // namespace Veltra
