// The writer of XML scene documents: streams one or more root graphs, with everything they own, as the text
// of a "VLS2" document. Ids for items, shared arrays and animators come from one counter starting at 1 and
// are given on first use. File name attributes are saved and mapped on their way out (VlsFileNames.cpp);
// after a package has been written, DelayedUpdateTask re-points the open scene into it.
//
// The writer does all of its work in its constructor; the stream's state is the caller's to check.
// writeSceneFile puts a document on disk through a temporary file that replaces the target only when whole.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/FileName.h"
#include "foundation/Package.h"
#include "foundation/RefArrays.h"
#include "foundation/RefCounter.h"
#include "nodes/AttributeAnimator.h"
#include "nodes/NodeItem.h"
#include "nodes/NodeSystemVisitor.h"

namespace Veltra {

class Attribute;
class Node;
class NodeGraph;
class NodePin;
class RootNodeGraph;

struct PackagedFileNameLess {
    bool operator()(const PackagedFileName& a, const PackagedFileName& b) const {
        if (a.package != b.package) return a.package < b.package;
        return a.file < b.file;
    }
};

// From a file's name before a package write to its path inside the written package.
using RenameRecord = std::map<PackagedFileName, FileName, PackagedFileNameLess>;

class VlsWriter {
public:
    VlsWriter(RootNodeGraph& graph, std::ostream& out, const FileName& folder, bool relative,
              const RefPtr<Package>& targetPackage, RenameRecord* renameRecord);
    // An empty list writes nothing at all.
    VlsWriter(const std::vector<RootNodeGraph*>& graphs, std::ostream& out, const FileName& folder, bool relative,
              const RefPtr<Package>& targetPackage, RenameRecord* renameRecord);
    ~VlsWriter();
    VlsWriter(const VlsWriter&) = delete;
    VlsWriter& operator=(const VlsWriter&) = delete;

    // The document id of an item, array object or animator, given now when it has none yet.
    uint32_t itemId(const NodeItem* item);
    uint32_t sharedId(const void* object, bool* givenNow);

    // Re-points the open scene at the files of a package just written: the rename record's old names become
    // the new names inside the package at packagePath.
    class DelayedUpdateTask {
    public:
        DelayedUpdateTask(RenameRecord record, const FileName& packagePath)
            : record_(std::move(record)), packagePath_(packagePath) {}
        void run();
        // The new name recorded for the old one; null when there is none.
        const FileName* findRecord(const PackagedFileName& name) const;

        class AttributeUpdateVisitor : public NodeSystemVisitor {
        public:
            AttributeUpdateVisitor(DelayedUpdateTask& task, const FileName& packagePath)
                : task_(task), packagePath_(packagePath) {}
            bool visitItem(NodeItem* item) override;

        private:
            bool repoint(NodeItem& item, uint32_t attributeIndex);
            DelayedUpdateTask& task_;
            FileName packagePath_;
        };

    private:
        RenameRecord record_;
        FileName packagePath_;
    };

private:
    class SavedResources;

    void writeDocument(const std::vector<RootNodeGraph*>& graphs);
    void writeGraph(NodeGraph& graph);
    void writeNode(Node& node);
    void writePins(Node& node);
    void writePin(NodePin& pin);
    void writeAttributes(NodeItem& item);
    void writeAttribute(const Attribute& attribute, NodeItem& item);
    void writePosition(const NodeItem& item);
    void writeEscaped(const std::string& text);

    std::unique_ptr<Attribute> prepareFileNameAttribute(const Attribute& attribute, NodeItem& item);
    FileName mapFileNameForWriting(const PackagedFileName& name);

    std::ostream& out_;
    FileName folder_;
    bool relative_;
    RefPtr<Package> targetPackage_;
    FileName targetPackagePath_;
    std::map<const NodeItem*, uint32_t> itemIds_;
    std::map<const void*, uint32_t> sharedIds_;
    std::string indentation_;
    std::unique_ptr<SavedResources> savedResources_;
    std::map<const RefCounter*, RefPtr<ConstRefArray<char const*>>> convertedArrays_;
    std::map<const AttributeAnimator*, RefPtr<RegularAnimator>> convertedAnimators_;
    // Keys of the converted maps stay alive while the maps use their addresses.
    std::vector<RefPtr<RefCounter>> keptAlive_;
    uint32_t nextId_ = 1;
    RenameRecord* renameRecord_;
};

// Writes the graphs as a scene document to the path: through a temporary file in the same folder that
// replaces the target only when the whole text was written. False (the old file untouched, an error logged)
// otherwise.
bool writeSceneFile(const std::vector<RootNodeGraph*>& graphs, const std::string& path, bool relative,
                    const RefPtr<Package>& targetPackage = nullptr, RenameRecord* renameRecord = nullptr);

}  // namespace Veltra
