// The project's scene and package writers. For a package, the file name attributes that name files on disk
// or inside other packages are pointed at their copies' entries while the document is written and given back
// their names afterwards, without the node seeing a change. An OBJ takes the material libraries and textures
// it names along.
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
#include "nodes/AttributeAnimator.h"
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

// Copies the files that file name attributes name, on disk or inside a package, into the package and points
// the attributes at the copies; restore() gives every attribute its name back. Single names, arrays of names
// (a graph's required Lua files) and animated names (every sample) follow the same rules. The entries of the
// package the new one starts as a copy of (carried) keep their names. A packaged file that is not found is
// logged and named by nothing in the new document.
class AssetCopier : public NodeSystemVisitor {
public:
    AssetCopier(TarqPackage& package, const FileName& carried) : package_(package), carried_(carried) {}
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
            if (info.type != AT_FILENAME || info.packageAttributeId == 0) continue;
            const char* inPackage =
                attributes.attribute(static_cast<AttributeId>(info.packageAttributeId)).getString();
            const FileName package(std::string(inPackage != nullptr ? inPackage : ""));
            Change change{item, i, {}, attribute.animator(), info.isArray ? attribute.getStringArray() : nullptr,
                          changedBefore};
            if (change.animator) {
                const auto* regular = dynamic_cast<const RegularAnimator*>(change.animator.get());
                const auto* values =
                    regular != nullptr ? dynamic_cast<const ConstRefArray<char const*>*>(regular->values().get())
                                       : nullptr;
                if (values == nullptr) continue;
                std::vector<std::string> names;
                if (!pointAll(*values, package, !info.isArray, names)) continue;
                attribute.setAnimator(animatorLike(*regular, names, info.isArray), attributes.time());
            } else if (info.isArray) {
                if (!change.array) continue;
                std::vector<std::string> names;
                if (!pointAll(*change.array, package, false, names)) continue;
                attribute.setStringArray(stringArray(names));
            } else {
                const char* text = attribute.getString();
                if (text == nullptr || *text == 0) continue;
                change.text = text;
                std::string name;
                if (!point(change.text, package, name)) continue;
                attribute.setString(name.c_str());
            }
            changed_.push_back(std::move(change));
            pointed = true;
        }
        if (pointed && !changedBefore) attributes.clearChangedFlags();
        return true;
    }

    void restore() {
        for (const Change& change : changed_) {
            AttributeSet& attributes = change.item->attributes();
            Attribute& attribute = attributes.attributeIx(change.index);
            if (change.animator)
                attribute.setAnimator(change.animator, attributes.time());
            else if (attribute.info().isArray)
                attribute.setStringArray(change.array);
            else
                attribute.setString(change.text.c_str());
            if (!change.changedBefore) attributes.clearChangedFlags();
        }
        changed_.clear();
    }

private:
    struct Change {
        NodeItem* item;
        uint32_t index;
        std::string text;                              // a single name
        RefPtr<AttributeAnimator> animator;            // an animated name
        RefPtr<ConstRefArray<char const*>> array;      // an array of names
        bool changedBefore;
    };

    static RefPtr<ConstRefArray<char const*>> stringArray(const std::vector<std::string>& strings) {
        std::vector<const char*> pointers;
        pointers.reserve(strings.size());
        for (const std::string& text : strings) pointers.push_back(text.c_str());
        return makeRef<ConstRefArray<char const*>>(pointers.data(), pointers.size());
    }

    // A regular animator with the timing of the old one, holding the names.
    static RefPtr<RegularAnimator> animatorLike(const RegularAnimator& old, const std::vector<std::string>& names,
                                                bool forArray) {
        auto animator = makeRef<RegularAnimator>(old.pattern(), old.period(), old.endTime());
        if (forArray)
            animator->setArrayValues(stringArray(names), old.numTimes(), old.animationType(), old.dataType());
        else
            animator->setValues(stringArray(names), old.animationType(), old.dataType());
        return animator;
    }

    // The name the package's document gives the file: its entry once copied, nothing for a packaged file that
    // is gone; false when the name stays as it is (empty, a name that names nothing on disk, an entry carried
    // over).
    bool point(const std::string& text, const FileName& package, std::string& name) {
        if (text.empty()) return false;
        const PackagedFileName source(FileName(text), package);
        FileName entry;
        if (!source.isPackaged()) {
            if (!source.file.isAbsolute() || !source.file.existsAsFile()) return false;
            entry = copy(source);
            if (entry.isEmpty()) {
                failed = true;
                return false;
            }
        } else {
            if (!carried_.isEmpty() && source.package == carried_) return false;
            if (!exists(source)) {
                logError("the packaged file '%s' was not found; it is not packaged", source.toString(false).c_str());
            } else {
                entry = copy(source);
                if (entry.isEmpty()) failed = true;
            }
        }
        name = entry.getFullString();
        return true;
    }

    // Every name pointed; false when none changed. The samples of an animation keep their places (an empty
    // name for a file that is gone); an array leaves such a name out.
    bool pointAll(const ConstRefArray<char const*>& values, const FileName& package, bool keepPlaces,
                  std::vector<std::string>& names) {
        bool any = false;
        for (const char* value : values) {
            const std::string text = value != nullptr ? value : "";
            std::string name;
            if (!point(text, package, name)) {
                names.push_back(text);
                continue;
            }
            any = true;
            if (keepPlaces || !name.empty()) names.push_back(name);
        }
        return any;
    }

    // A source package opened once (null, logged by the package, when it cannot be opened).
    TarqPackage* sourcePackage(const FileName& path) {
        auto it = sourcePackages_.find(path);
        if (it == sourcePackages_.end())
            it = sourcePackages_.emplace(path, TarqPackage::open(path, TarqPackage::READ, true)).first;
        return it->second.get();
    }

    bool exists(const PackagedFileName& source) {
        TarqPackage* package = sourcePackage(source.package);
        return package != nullptr && package->contains(source.file);
    }

    // The whole file; for a file on disk false when it cannot be read.
    bool read(const PackagedFileName& source, std::string& bytes) {
        if (!source.isPackaged()) return readFileBytes(source.file.getFullString(), bytes);
        TarqPackage* package = sourcePackage(source.package);
        return package != nullptr && package->readTextFile(source.file, bytes);
    }

    FileName copy(const PackagedFileName& source) {
        if (const auto it = copied_.find(source); it != copied_.end()) return it->second;
        FileName entry;
        if (source.file.getSuffix(true) == ".obj") {
            std::string bytes;
            if (read(source, bytes)) entry = copyObj(source, bytes);
        } else {
            entry = package_.uniqueName(source.file);
            if (!entry.isEmpty() && !write(entry, source, nullptr)) entry = FileName();
        }
        if (entry.isEmpty()) {
            logError("could not copy '%s' into the package", source.toString(false).c_str());
            return FileName();
        }
        copied_.emplace(source, entry);
        return entry;
    }

    // An OBJ goes with the material libraries it names and their textures, at the same paths relative to its
    // entry as beside it on disk or in its package, since the packaged mesh looks them up there. A name that
    // steps out of the OBJ's folder ("../textures/a.png") places the OBJ as deep below its own folder in the
    // package as the name steps up. Companions that are missing or that no entry can be given are logged, and
    // the OBJ is packaged without.
    FileName copyObj(const PackagedFileName& obj, const std::string& bytes) {
        const std::string objName = obj.toString(false);
        const std::vector<ObjCompanionFile> found =
            obj.isPackaged() ? findPackagedObjCompanionFiles(*sourcePackage(obj.package), obj.file, bytes)
                             : findObjCompanionFiles(obj.file, bytes);
        const FileName folder = obj.file.getParent();
        const std::vector<std::string>& folderTokens = folder.tokens();
        std::vector<std::pair<FileName, PackagedFileName>> companions;  // relative path, source
        std::map<FileName, PackagedFileName> sourceAt;                  // relative path, source
        size_t depth = 0;
        for (const ObjCompanionFile& companion : found) {
            const PackagedFileName source(companion.source, obj.package);
            const FileName path = objCompanionPath(companion.name, companion.texture);
            size_t up = 0;
            while (up < path.tokens().size() && path.tokens()[up] == "..") ++up;
            if (path.isEmpty() || up == path.tokens().size() || up > folderTokens.size()) {
                logError("'%s', which '%s' names, lies outside any folder the package can hold; it is not packaged",
                         companion.name.c_str(), objName.c_str());
                continue;
            }
            // Two names of one place for two files (an absolute name and a relative one): the first one wins.
            const auto [at, added] = sourceAt.emplace(path, source);
            if (!added) {
                if (at->second != source)
                    logError("'%s', which '%s' names, would take the place of '%s' in the package; it is not packaged",
                             companion.name.c_str(), objName.c_str(), at->second.toString(false).c_str());
                continue;
            }
            depth = std::max(depth, up);
            companions.emplace_back(path, source);
        }
        if (companions.empty()) {
            const FileName entry = package_.uniqueName(obj.file);
            return !entry.isEmpty() && write(entry, obj, &bytes) ? entry : FileName();
        }
        FileName below;  // the last folders of the OBJ's own path that the names step up out of
        for (size_t i = folderTokens.size() - depth; i < folderTokens.size(); ++i)
            below.concat(FileName(folderTokens[i]));
        const FileName objFile = obj.file.getFileOnly();
        for (unsigned counter = 1; counter <= 999; ++counter) {
            FileName root = assetsFolder;
            if (counter > 1) {
                FileName numbered(objFile);
                numbered.setSuffix("_" + std::to_string(counter));
                root.concat(numbered);
            }
            const FileName objEntry(FileName(root, below), objFile);
            if (!isFree(objEntry, obj)) continue;
            bool free = true;
            for (const auto& [path, source] : companions)
                free = free && isFree(FileName(objEntry.getParent(), path), source);
            if (!free) continue;
            if (!write(objEntry, obj, &bytes)) break;
            for (const auto& [path, source] : companions) {
                const FileName entry(objEntry.getParent(), path);
                if (!source.isPackaged()) {
                    std::string companionBytes;
                    if (!readFileBytes(source.file.getFullString(), companionBytes)) {
                        // Gone since it was found: the packaged OBJ misses it as it would on disk.
                        logError("could not read '%s'; it is not packaged", source.file.getFullString().c_str());
                        continue;
                    }
                    if (!write(entry, source, &companionBytes)) {
                        logError("could not copy '%s' into the package", source.toString(false).c_str());
                        failed = true;
                        continue;
                    }
                } else if (!write(entry, source, nullptr)) {
                    logError("could not copy '%s' into the package", source.toString(false).c_str());
                    failed = true;
                    continue;
                }
                // A texture node built from the OBJ's materials names the same file: it shares the entry.
                copied_.emplace(source, entry);
            }
            return objEntry;
        }
        return FileName();
    }

    // Whether entry can hold source: the package has no such entry yet, or this copier wrote source there.
    bool isFree(const FileName& entry, const PackagedFileName& source) const {
        const auto it = sources_.find(entry);
        if (it != sources_.end()) return it->second == source;
        return !package_.contains(entry);
    }

    // Writes bytes, or when null the source itself: a file on disk read whole, a packaged entry streamed.
    bool write(const FileName& entry, const PackagedFileName& source, const std::string* bytes) {
        const auto it = sources_.find(entry);
        if (it != sources_.end()) return it->second == source;
        std::string read;
        if (bytes == nullptr && !source.isPackaged()) {
            if (!readFileBytes(source.file.getFullString(), read)) return false;
            bytes = &read;
        }
        TarqPackage* from = bytes == nullptr ? sourcePackage(source.package) : nullptr;
        const bool written = bytes != nullptr ? package_.writeFile(entry, bytes->data(), bytes->size())
                                              : from != nullptr && package_.copyFileFrom(*from, source.file, entry);
        if (!written) return false;
        sources_.emplace(entry, source);
        return true;
    }

    TarqPackage& package_;
    const FileName carried_;
    std::map<FileName, RefPtr<TarqPackage>> sourcePackages_;
    std::map<PackagedFileName, FileName, PackagedFileNameLess> copied_;
    std::map<FileName, PackagedFileName> sources_;  // entry written to the file it holds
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
        AssetCopier copier(*package, ownPackage ? file : FileName());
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
