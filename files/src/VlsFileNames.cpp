// File name attributes of XML scene documents: resolving packaged, relative and missing files as items are
// read; saving file resources and mapping names as they are written; re-pointing the open scene at the
// files of a package just written.
#include <limits>
#include <string>
#include <vector>

#include "VlsSavedResources.h"
#include "files/VlsReader.h"
#include "files/VlsWriter.h"
#include "foundation/FileData.h"
#include "foundation/Log.h"
#include "foundation/RegularFile.h"
#include "nodes/AssetLoadFailures.h"
#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NullObjects.h"
#include "services/ProjectWorkspace.h"
#include "nodes/TypeRegistry.h"

namespace Veltra {

namespace {

// Scene versions below this one stored package names that are not used.
constexpr uint32_t kFirstVersionWithPackageNames = 2220000;
// A single name with this prefix lies in the scene file itself. The reader cuts the prefix off by
// its length of 4 and uses the scene file as the package, so the two places must change together.
constexpr const char* kEmbeddedFilePrefix = "vls:";

// The paired package attribute of a file name attribute of the item, or null.
Attribute* packageAttributeOf(NodeItem& item, const AttributeInfo& info, uint32_t* index = nullptr) {
    // An id of 0 means the attribute has no package partner.
    if (info.packageAttributeId == 0) return nullptr;
    const auto position = item.attributes().infoSet().positionOf(static_cast<AttributeId>(info.packageAttributeId));
    if (!position) return nullptr;
    if (index != nullptr) *index = *position;
    return &item.attributes().attributeIx(*position);
}

// A null string and an empty one are treated alike by the callers.
std::string textOf(const Attribute& attribute) {
    const char* text = attribute.getString();
    return text != nullptr ? std::string(text) : std::string();
}

// The pointers refer to the caller's strings, and callers pass local vectors. The array therefore
// has to take its own copy of the characters while it is built.
RefPtr<ConstRefArray<char const*>> makeStringArray(const std::vector<std::string>& strings) {
    std::vector<const char*> pointers;
    pointers.reserve(strings.size());
    for (const std::string& s : strings) pointers.push_back(s.c_str());
    return makeRef<ConstRefArray<char const*>>(pointers.data(), pointers.size());
}

// Null when the animator holds values of another type or none.
const ConstRefArray<char const*>* stringValues(const RegularAnimator& animator) {
    return dynamic_cast<const ConstRefArray<char const*>*>(animator.values().get());
}

// A regular animator with the timing of the old one, holding the strings.
RefPtr<RegularAnimator> animatorLike(const RegularAnimator& old, const std::vector<std::string>& strings,
                                     bool forArray) {
    // For an array attribute the old number of times is passed along, because the count of strings
    // alone does not tell how they divide among the times.
    auto animator = makeRef<RegularAnimator>(old.pattern(), old.period(), old.endTime());
    const auto values = makeStringArray(strings);
    if (forArray)
        animator->setArrayValues(values, old.numTimes(), old.animationType(), old.dataType());
    else
        animator->setValues(values, old.animationType(), old.dataType());
    return animator;
}

// A name that is not valid UTF-8 is refused before anything turns it into a path: reported as the node's load
// failure and logged, with its bytes escaped.
bool refusedAsFileName(const NodeItem& item, const std::string& text) {
    // True means the refusal has already been logged and reported, so a caller only has to drop
    // the name.
    if (isFileNameText(text)) return false;
    const std::string escaped = escapedFileNameText(text);
    logError("Node '%s': the file name \"%s\" is not valid UTF-8", item.name().c_str(), escaped.c_str());
    reportAssetLoadFailure(item, escaped, "the name is not valid UTF-8");
    return true;
}

// Why a plain name that did not resolve is not loaded: what lies under it when that is no regular file (a
// directory, a device), else "not found".
std::string unresolvedReason(const FileName& basePath, const std::string& text) {
    FileName candidate(text);
    // This follows the lookup in resolvePackagedFileName: a base path that is a folder is used
    // directly, while a scene file stands for the folder it lies in.
    if (!candidate.isAbsolute() && !basePath.isEmpty())
        candidate = FileName(basePath.existsAsDirectory() ? basePath : basePath.getParent(), candidate);
    if (!candidate.isAbsolute() || !isFileNameText(candidate.getFullString())) return "not found";
    // The largest possible limit keeps the file's size from becoming the reason.
    const RegularFile probe(candidate.getFullString(), std::numeric_limits<uint64_t>::max());
    return probe.isOpen() || probe.isMissing() ? "not found" : probe.reason();
}

// The candidate lies below the folder: the name relative to it, without steps up.
bool relativeBelow(FileName name, const FileName& folder, FileName& relative) {
    // The name is taken by value because makeRelativeTo changes it in place. With the folder
    // /scenes, /scenes/tex/a.png gives tex/a.png, while a result such as ../b.png is refused.
    if (folder.isEmpty() || !name.makeRelativeTo(folder)) return false;
    for (const std::string& token : name.tokens())
        if (token == "..") return false;
    relative = name;
    return !relative.isEmpty();
}

}  // namespace

// ---- reading ----

void VlsReader::resolveItemFileNames(NodeItem& item) {
    // Nodes of type NT_LOCAL_APP_PREFS keep their file names as they were stored. The null node is
    // singled out before its type is asked for.
    if (item.isNode() && &item != &NullNode::instance() && item.asNode().type() == NT_LOCAL_APP_PREFS) return;
    AttributeSet& attributes = item.attributes();
    for (uint32_t i = 0; i < attributes.count(); ++i)
        if (attributes.attributeIx(i).info().type == AT_FILENAME) resolveFileNameAttribute(item, i);
}

// Returns true when the attribute ends up with a usable value. An animator or array met before
// gets its earlier result; otherwise the package is settled first, since it decides where the
// names are looked up, and then the value is resolved according to its form. Most failures end by
// clearing the attribute, so that no unresolved name stays in the scene.
bool VlsReader::resolveFileNameAttribute(NodeItem& item, uint32_t index) {
    Attribute& attribute = item.attributes().attributeIx(index);
    const AttributeInfo& info = attribute.info();
    uint32_t packageIndex = 0;
    Attribute* package = packageAttributeOf(item, info, &packageIndex);
    // The package attribute is copied along with the file attribute, as the resolved names only
    // make sense together with it. The record is an item pointer and an attribute index, so the
    // source item must still exist.
    const auto copyResolved = [&](const std::pair<NodeItem*, uint32_t>& record) {
        NodeItem& source = *record.first;
        item.copyAttributeFromIx(source.attributes().attributeIx(record.second), index, 0);
        if (package != nullptr) {
            const AttributeId packageId = static_cast<AttributeId>(info.packageAttributeId);
            item.copyAttributeFrom(source.attributes().attribute(packageId), packageId, 0);
        }
        return true;
    };

    // 1, 2: an animator or shared array resolved for an earlier attribute.
    if (attribute.animator()) {
        const auto it = resolvedAnimators_.find(attribute.animator().get());
        if (it != resolvedAnimators_.end()) return copyResolved(it->second);
    } else if (info.isArray && attribute.arrayObject() != nullptr) {
        const auto it = resolvedArrays_.find(attribute.arrayObject());
        if (it != resolvedArrays_.end()) return copyResolved(it->second);
    }

    // 3: the package the file lies in.
    FileName packageName;
    // A file name without its package would be looked up in the wrong place, so both attributes
    // are cleared.
    if (package != nullptr && refusedAsFileName(item, textOf(*package))) {
        item.setAnimatorIx(index, nullptr, 0);
        attribute.resetToDefault();
        package->resetToDefault();
        return false;
    }
    if (package != nullptr) {
        // For an array, having an array object counts as a value even if it is empty. An attribute
        // with neither value nor animator needs no package, and a leftover package name is
        // removed.
        const bool hasValue = info.isArray ? attribute.arrayObject() != nullptr : !textOf(attribute).empty();
        if (!attribute.animator() && !hasValue) {
            package->resetToDefault();
        } else if (!textOf(*package).empty()) {
            // Version 2219999 drops the stored package name and the file is then looked up without
            // it; from 2220000 on the package name is resolved.
            if (item.version() < kFirstVersionWithPackageNames) {
                package->resetToDefault();
            } else if (!resolveFileNameAttribute(item, packageIndex)) {
                // The package name was itself resolved as a file name by the recursive call. When
                // that fails, nothing inside the package can be found, so the file attribute is
                // cleared as well.
                item.setAnimatorIx(index, nullptr, 0);
                attribute.resetToDefault();
                return false;
            }
        }
        // The text is read again because the steps above may have reset or resolved it.
        packageName = FileName(textOf(*package));
        // In a scene read from a package, a file without a package name is taken to lie in that
        // same package. If the file attribute turns out empty, the end of the method resets the
        // name set here.
        if (packageName.isEmpty() && package_) {
            const FileName path = package_->packagePath();
            package->setString(path.getFullString().c_str());
            packageName = path;
        }
    }

    bool resolved = false;
    if (attribute.animator()) {
        // 4: every value of the animator.
        const auto* regular = dynamic_cast<const RegularAnimator*>(attribute.animator().get());
        if (regular == nullptr) {
            logLine("unsupported file name animator found");
            return false;
        }
        std::vector<std::string> names;
        // An animator resolves as a whole or not at all: one refused, empty or missing name makes
        // it fail. Its values belong to times by their position, so leaving one out would shift
        // the rest.
        resolved = true;
        if (const auto* values = stringValues(*regular)) {
            for (const char* value : *values) {
                if (refusedAsFileName(item, value != nullptr ? value : "")) {
                    resolved = false;
                    break;
                }
                const FileName name = resolvePackagedFileName(*this, item, attribute, packageName,
                                                              FileName(value != nullptr ? value : ""));
                if (name.isEmpty()) {
                    resolved = false;
                    break;
                }
                names.push_back(name.getFullString());
            }
        }
        if (resolved) {
            // The map is keyed by the address of the old animator. Keeping that animator alive
            // stops a later one from getting the same address and being taken for it; it also
            // keeps regular valid while the replacement is built.
            keptAlive_.push_back(attribute.animator());
            // The entry must be made before the next line replaces the animator, since the key is
            // read from the attribute.
            resolvedAnimators_[attribute.animator().get()] = {&item, index};
            item.setAnimatorIx(index, animatorLike(*regular, names, info.isArray), 0);
        }
    } else if (info.isArray) {
        // 5: every string of the array; the ones not found are dropped.
        const auto strings = attribute.getStringArray();
        std::vector<std::string> names;
        if (strings) {
            for (const char* value : *strings) {
                // Unlike an animator, an array keeps the names that did resolve: three names with
                // the second missing become an array of two. Empty entries are dropped without a
                // failure report.
                if (refusedAsFileName(item, value != nullptr ? value : "")) continue;
                const FileName name = resolvePackagedFileName(*this, item, attribute, packageName,
                                                              FileName(value != nullptr ? value : ""));
                if (!name.isEmpty()) names.push_back(name.getFullString());
                else if (value != nullptr && *value != 0 && packageName.isEmpty())
                    reportAssetLoadFailure(item, value, unresolvedReason(basePath_, value));
                else if (value != nullptr && *value != 0)
                    reportAssetLoadFailure(item, value, "not found");
            }
        }
        // With no name left, resolved stays false and the array is cleared at the end of the
        // method.
        if (!names.empty()) {
            // The old array is kept for the same reason as an old animator: its address is the key
            // under which later attributes find this result.
            keptAlive_.push_back(strings);
            resolvedArrays_[strings.get()] = {&item, index};
            attribute.setStringArray(makeStringArray(names));
            resolved = true;
        }
    } else {
        // 6: a single name, relinked, embedded in the scene file or plain.
        std::string text = textOf(attribute);
        // Relinking goes by the item's name. Attributes with a fileNameAttributeId are left out,
        // so the replacement goes to the file name and not to the package name paired with it.
        const auto relinked = info.fileNameAttributeId == 0 ? relinkMap_.find(item.name()) : relinkMap_.end();
        if (relinked != relinkMap_.end()) {
            text = relinked->second.getFullString();
            // The replacement is a plain file, so the old package must no longer take part in the
            // lookup.
            if (!packageName.isEmpty() && package != nullptr) {
                package->resetToDefault();
                packageName.clear();
            }
        } else if (text.rfind(kEmbeddedFilePrefix, 0) == 0) {
            // "vls:tex/a.png" becomes "tex/a.png", looked up in the scene file at basePath_.
            text.erase(0, 4);
            if (package != nullptr) package->setString(basePath_.getFullString().c_str());
            packageName = basePath_;
        }
        // The refusal has been reported already. Emptying the text makes the lookup fail and keeps
        // the check below from reporting it a second time.
        if (refusedAsFileName(item, text)) text.clear();
        const FileName name = resolvePackagedFileName(*this, item, attribute, packageName, FileName(text));
        // A failed lookup stores an empty string here, so the old unresolved name is not kept.
        attribute.setString(name.getFullString().c_str());
        resolved = !name.isEmpty();
        // A packaged name is reported as package::file. For a plain one the reason also tells when
        // something other than a regular file lies at that path.
        if (!resolved && !text.empty())
            reportAssetLoadFailure(item, packageName.isEmpty() ? text : packageName.getFullString() + "::" + text,
                                   packageName.isEmpty() ? unresolvedReason(basePath_, text) : "not found");
    }

    // 7
    const bool holdsValue = attribute.animator() ||
                            (info.isArray ? attribute.arrayObject() != nullptr : !textOf(attribute).empty());
    // Success needs both a found name and a value left in the attribute; in all other cases the
    // file attribute is cleared, along with its package name if one was used.
    if (resolved && holdsValue) return true;
    item.setAnimatorIx(index, nullptr, 0);
    attribute.resetToDefault();
    if (!packageName.isEmpty() && package != nullptr) package->resetToDefault();
    return false;
}

// Returns the usable file name, or an empty one when nothing was found. The order is: an earlier
// answer, the package, the place relative to the scene, the folder that replaced a missing one,
// and last the callback or the file chooser. Failures are remembered like successes, so the user
// is not asked again for the same name.
FileName resolvePackagedFileName(VlsReader& reader, NodeItem& item, const Attribute&, const FileName& package,
                                 FileName file) {
    if (file.isEmpty()) return FileName();
    // Only plain names are turned into valid file names. An entry name must stay exactly as stored
    // to match the package's contents.
    if (package.isEmpty()) file = FileName(file.getParent(), FileName(makeValidFileName(file.getFileString())));

    // The package is part of the key because two packages can hold entries of the same name. The
    // key is built after the clean-up, so spellings that end up equal share one answer.
    const std::pair<FileName, FileName> key{package, file};
    if (const auto it = reader.resolvedNames_.find(key); it != reader.resolvedNames_.end()) return it->second;
    const auto remember = [&](const FileName& result) {
        reader.resolvedNames_[key] = result;
        return result;
    };

    if (!package.isEmpty()) {
        auto opened = reader.openedPackages_.find(package);
        // A package is opened once per reader. A failed open is stored as null, so later files of
        // that package fail without another attempt.
        if (opened == reader.openedPackages_.end())
            opened = reader.openedPackages_
                         .emplace(package, Package::open(PackagedFileName(file, package), Package::READ, true))
                         .first;
        if (opened->second && opened->second->contains(file)) return remember(file);
        logFmt("couldn't find packaged file '%s'", PackagedFileName(file, package).toString().c_str());
        return remember(FileName());
    }

    if (reader.basePath_.isEmpty()) {
        // Without a base path there is nothing to resolve a relative name against, so only an
        // existing absolute file is accepted.
        if (file.isAbsolute() && file.existsAsFile()) return remember(file);
        logFmt("could not find file '%s'", file.getFullString().c_str());
        return remember(FileName());
    }

    FileName candidate;
    // The base path is either the scene file or a folder. With /scenes/room.vls, tex/a.png becomes
    // /scenes/tex/a.png.
    if (reader.basePath_.existsAsFile()) {
        candidate = FileName(reader.basePath_.getParent(), file);
    } else if (reader.basePath_.existsAsDirectory()) {
        candidate = FileName(reader.basePath_, file);
    } else {
        logLine("bogus scene path");
        return remember(FileName());
    }
    if (candidate.existsAsFile()) return remember(candidate);

    FileName relative;
    // One answer from the user can serve a whole moved folder. If /old/a.png was located as
    // /new/a.png, a missing /old/tex/b.png is next tried as /new/tex/b.png, without a question.
    if (!reader.replacementFolder_.isEmpty() && relativeBelow(candidate, reader.missingFolder_, relative)) {
        const FileName alternative(reader.replacementFolder_, relative);
        if (alternative.existsAsFile()) return remember(alternative);
    }

    FileName answer;
    // A callback takes the place of the file chooser entirely: when it returns null, the file
    // counts as not found and no dialog opens.
    if (reader.resolveCallback_ != nullptr) {
        const char* text = reader.resolveCallback_(file.getFullString().c_str(), reader.userData_);
        if (text != nullptr) answer = FileName(text);
    } else {
        answer = item.chooseFile(file.getFileString());
    }
    // The folders of the missing file and of the answer become the pair used for later misses,
    // replacing the previous pair. A relative answer is logged and dropped, and leaves that pair
    // unchanged.
    if (answer.isAbsolute()) {
        reader.missingFolder_ = candidate.getParent();
        reader.replacementFolder_ = answer.getParent();
        return remember(answer);
    }
    if (!answer.isEmpty())
        logFmt("file returned by asset resolve callback is not absolute (%s)", answer.getFullString().c_str());
    return remember(FileName());
}

// ---- writing ----

std::unique_ptr<Attribute> VlsWriter::prepareFileNameAttribute(const Attribute& attribute, NodeItem& item) {
    const AttributeInfo& info = attribute.info();
    FileName packageName;
    Attribute* package = packageAttributeOf(item, info);
    if (package != nullptr) {
        // Embedded data is saved before any name is read, because saving may give the attributes
        // their names. It goes into the target package or, for a scene in a folder, into the
        // assets folder below it; with neither, nothing is saved.
        if (targetPackage_) {
            item.saveEmbeddedData(nullptr, targetPackage_, savedResources_.get());
        } else if (!folder_.isEmpty()) {
            const FileName assets(folder_, assetsFolder);
            item.saveEmbeddedData(&assets, nullptr, savedResources_.get());
        }
        // An animated package name is only reported; the work goes on with the attribute's plain
        // string.
        if (package->animator())
            logError("Package file name attribute '%s' of node item '%s' is animated, which isn't currently "
                     "supported.",
                     TypeRegistry::instance().attributeName(static_cast<AttributeId>(package->info().id)),
                     item.name().c_str());
        packageName = FileName(textOf(*package));
    }

    // The mapping is done on a copy, so the item in the open scene keeps its own names.
    auto copy = std::make_unique<Attribute>(attribute);
    // Inside the package's own document, files are named by their paths inside it, with no package.
    if (targetPackage_ && info.fileNameAttributeId != 0) {
        // The package name is written empty. When the scene is read back from its package, the
        // reader fills it in with the path of the package it reads from.
        copy->setAnimator(nullptr, item.attributes().time());
        copy->setString("");
        return copy;
    }

    bool mapped = false;
    if (copy->animator()) {
        const auto* regular = dynamic_cast<const RegularAnimator*>(copy->animator().get());
        // Another kind of animator goes out as it is, and its package attribute is not written
        // here.
        if (regular == nullptr) return copy;
        // A shared animator is converted once, and later attributes get the same new object, so
        // they still share one in the written document.
        auto converted = convertedAnimators_.find(regular);
        if (converted == convertedAnimators_.end()) {
            std::vector<std::string> names;
            // Empty names are kept in the list, unlike in the array branch, so that the values
            // stay at their positions in time.
            if (const auto* values = stringValues(*regular))
                for (const char* value : *values)
                    names.push_back(
                        mapFileNameForWriting(PackagedFileName(FileName(value != nullptr ? value : ""), packageName))
                            .getFullString());
            // The map is keyed by the old animator's address, which must not be reused while the
            // writer still looks it up.
            keptAlive_.push_back(copy->animator());
            converted = convertedAnimators_.emplace(regular, animatorLike(*regular, names, info.isArray)).first;
        }
        copy->setAnimator(converted->second, item.attributes().time());
        mapped = true;
    } else if (info.isArray) {
        const auto strings = copy->getStringArray();
        // A missing array is looked up under the null key and converts to an empty array, which
        // counts as not mapped.
        auto converted = convertedArrays_.find(strings.get());
        if (converted == convertedArrays_.end()) {
            std::vector<std::string> names;
            if (strings)
                for (const char* value : *strings) {
                    const FileName name =
                        mapFileNameForWriting(PackagedFileName(FileName(value != nullptr ? value : ""), packageName));
                    // Empty names are dropped, so the written array can be shorter than the one in
                    // the scene.
                    if (!name.isEmpty()) names.push_back(name.getFullString());
                }
            if (strings) keptAlive_.push_back(strings);
            converted = convertedArrays_.emplace(strings.get(), makeStringArray(names)).first;
        }
        copy->setStringArray(converted->second);
        mapped = !converted->second->empty();
    } else {
        const std::string text =
            mapFileNameForWriting(PackagedFileName(FileName(textOf(*copy)), packageName)).getFullString();
        copy->setString(text.c_str());
        mapped = !text.empty();
    }

    // The package name is needed only when a mapped name lies in a package and the document itself
    // is not going into one. It is written here, before the caller receives the copy. A non-empty
    // packageName implies that package is not null.
    if (!packageName.isEmpty() && !targetPackage_ && mapped) writeAttribute(*package, item);
    return copy;
}

FileName VlsWriter::mapFileNameForWriting(const PackagedFileName& name) {
    if (name.file.isEmpty()) return FileName();
    FileName result = name.file;
    // Names written into a package are not changed. Those already in the target package are
    // recorded, with the full old name as the key and the file inside the package as the value.
    if (targetPackage_) {
        if (name.package == targetPackagePath_ && renameRecord_ != nullptr) (*renameRecord_)[name] = result;
        return result;
    }
    // Only a plain file can be made relative to the scene folder: with /scenes, /scenes/tex/a.png
    // is written as tex/a.png. A packaged name is a path inside its package and stays as it is.
    if (!folder_.isEmpty() && name.package.isEmpty() && relative_) result.makeRelativeTo(folder_);
    return result;
}

// ---- re-pointing after a package write ----

const FileName* VlsWriter::DelayedUpdateTask::findRecord(const PackagedFileName& name) const {
    // The pointer refers into record_, so it is valid only while that entry exists.
    const auto it = record_.find(name);
    return it != record_.end() ? &it->second : nullptr;
}

void VlsWriter::DelayedUpdateTask::run() {
    // If the package is not on disk, nothing is changed and the open scenes keep their old names.
    if (!packagePath_.existsAsFile()) return;
    // The file data gets its new keys before the attributes change, so that it is already known
    // under the names the nodes are about to use. The modules are updated last, once all root
    // graphs have been visited.
    for (const auto& [oldName, newFile] : record_) FileData::updateKey(oldName, PackagedFileName(newFile, packagePath_));
    std::vector<RootNodeGraph*> roots;
    RootNodeGraph::allRootGraphs(roots);
    AttributeUpdateVisitor visitor(*this, packagePath_);
    for (RootNodeGraph* root : roots) visitor.traverseRoot(root, true);
    projectWorkspace().updateAllModules();
}

bool VlsWriter::DelayedUpdateTask::AttributeUpdateVisitor::visitItem(NodeItem* item) {
    if (item == nullptr) return true;
    // The state is taken before the loop, because afterwards a change made by re-pointing could
    // not be told from an earlier one.
    const bool changedBefore = item->attributes().dirty() || (item->isNode() && item->asNode().pinsChanged());
    bool repointed = false;
    AttributeSet& attributes = item->attributes();
    for (uint32_t i = 0; i < attributes.count(); ++i) {
        const AttributeInfo& info = attributes.attributeIx(i).info();
        // The call stands to the left of the ||, so it runs for all matching attributes and not
        // just until the first success.
        if (info.type == AT_FILENAME && info.packageAttributeId != 0) repointed = repoint(*item, i) || repointed;
    }
    // Naming the same file by its new path is no edit of the scene, so the flags it raised are
    // cleared. An item that had changes before keeps its flags, or those changes would go
    // unnoticed.
    if (repointed && !changedBefore) attributes.clearChangedFlags();
    return true;
}

// Returns true only when the names and the package were replaced; the false returns leave the
// attribute and its package untouched.
bool VlsWriter::DelayedUpdateTask::AttributeUpdateVisitor::repoint(NodeItem& item, uint32_t index) {
    Attribute& attribute = item.attributes().attributeIx(index);
    Attribute* package = packageAttributeOf(item, attribute.info());
    if (package == nullptr) return false;
    // The old package name is half of the lookup key, so it is read before the final step
    // overwrites it with the new path.
    const FileName packageName(textOf(*package));
    // Key of a string of an array or animator: an absolute string stands alone.
    const auto newNames = [&](const ConstRefArray<char const*>* strings, std::vector<std::string>& names) {
        bool any = false;
        if (strings == nullptr) return false;
        for (const char* value : *strings) {
            const FileName file(value != nullptr ? value : "");
            const FileName* found =
                task_.findRecord(PackagedFileName(file, file.isAbsolute() ? FileName() : packageName));
            if (found != nullptr) {
                names.push_back(found->getFullString());
                any = true;
            }
        }
        // False means that none of the strings was recorded, which tells the caller to leave the
        // attribute alone.
        return any;
    };

    if (attribute.animator()) {
        const auto* regular = dynamic_cast<const RegularAnimator*>(attribute.animator().get());
        // The strings of another kind of animator cannot be read here, so it is logged and keeps
        // its old names.
        if (regular == nullptr) {
            logLine("Can mangle only regular file name animators");
            return false;
        }
        std::vector<std::string> names;
        // An animator none of whose files moved is left as it is.
        if (!newNames(stringValues(*regular), names)) return false;
        item.setAnimatorIx(index, animatorLike(*regular, names, attribute.info().isArray), 0);
    } else if (attribute.info().isArray) {
        std::vector<std::string> names;
        const auto strings = attribute.getStringArray();
        // An array without any recorded file keeps both its strings and its old package name.
        if (!newNames(strings.get(), names)) return false;
        attribute.setStringArray(makeStringArray(names));
    } else {
        const FileName file(textOf(attribute));
        // With both names empty there is no file to look up.
        if (file.isEmpty() && packageName.isEmpty()) return false;
        const FileName* found = task_.findRecord(PackagedFileName(file, packageName));
        if (found == nullptr) return false;
        attribute.setString(found->getFullString().c_str());
    }
    package->setString(packagePath_.getFullString().c_str());
    return true;
}

}  // namespace Veltra
