// The reader of XML scene documents (root element "VLS2"): walks the parsed element tree and creates the
// graphs, nodes, pins, connections, attribute values, shared arrays and animators it describes in one or two
// target root graphs. File name attributes are resolved against the scene's folder, its package, the missing
// and replacement folder pair and the asset resolve callback as each item ends (VlsFileNames.cpp).
//
// The reader does all of its work in its constructor; the caller then checks status() and errorText().
#pragma once

#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "foundation/FileName.h"
#include "foundation/Package.h"
#include "foundation/RefCounter.h"
#include "nodes/AttributeAnimator.h"
#include "nodes/ModelTypes.h"

namespace Veltra {

class Attribute;
class ItemRegistry;
class NodeItem;
class NodeItemOwner;
class NodePin;
class RootNodeGraph;

// Asked for a file the scene names but that cannot be found: the answer is an absolute file name text, or
// null when the file is not known.
using AssetResolveCallback = const char* (*)(const char* fileName, void* userData);
// Item name to the file its file name attribute is pointed at instead of the stored one.
using RelinkMap = std::map<std::string, FileName>;

class VlsReader : public tinyxml2::XMLVisitor {
public:
    enum Status : int32_t {
        kSuccess = 0,
        kWarning = 1,      // read; something optional was missing or not supported
        kSyntaxError = 2,  // nothing was read
        kError = 3,        // a required attribute or graph was missing or malformed
    };

    // Reads a document of one root graph into the target graph. A trailing zero byte may be counted in length.
    VlsReader(const char* text, size_t length, const FileName& basePath, RootNodeGraph& target, uint32_t& version,
              const RefPtr<Package>& package, AssetResolveCallback resolveCallback, void* userData);
    // Reads a project document: the optional graph (the project settings, may be null) first, then the
    // required graph (the scene).
    VlsReader(const char* text, size_t length, const FileName& basePath, RootNodeGraph& required,
              RootNodeGraph* optional, uint32_t& version, const RefPtr<Package>& package,
              const RelinkMap* relinkMap, AssetResolveCallback resolveCallback, void* userData);
    ~VlsReader() override;
    VlsReader(const VlsReader&) = delete;
    VlsReader& operator=(const VlsReader&) = delete;

    int32_t status() const { return status_; }
    const std::string& errorText() const { return errorText_; }

    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute) override;
    bool VisitExit(const tinyxml2::XMLElement& element) override;

    // Resolves every file name attribute of the item (nothing for the local preferences node).
    void resolveItemFileNames(NodeItem& item);
    // Resolves one file name attribute; true when it holds a resolved value afterwards.
    bool resolveFileNameAttribute(NodeItem& item, uint32_t attributeIndex);

private:
    friend FileName resolvePackagedFileName(VlsReader& reader, NodeItem& item, const Attribute& attribute,
                                            const FileName& package, FileName file);

    void read(const char* text, size_t length, RootNodeGraph* required, RootNodeGraph* optional,
              uint32_t& version);
    bool parseDocument(tinyxml2::XMLDocument& document, const char* text, size_t length);
    // Documents of the older formats (any root element other than "VLS2").
    void readLegacy(const tinyxml2::XMLDocument& document, RootNodeGraph* required, RootNodeGraph* optional,
                    uint32_t& version);
    void visitGraph(const tinyxml2::XMLElement& root, RootNodeGraph& graph, bool optional);

    void readGraphElement(const tinyxml2::XMLElement& element);
    void readNodeElement(const tinyxml2::XMLElement& element);
    void readPinElement(const tinyxml2::XMLElement& element);
    void readAttrElement(const tinyxml2::XMLElement& element);
    void readAnimElement(const tinyxml2::XMLElement& element);

    Vec2<float> readPosition(const tinyxml2::XMLElement& element) const;
    // False when the array id was not read before.
    bool copySharedArray(NodeItem& item, uint32_t attributeIndex, uint32_t arrayId);
    void reportQueryError(tinyxml2::XMLError result);
    void addItem(uint32_t id, NodeItem* item);
    void skipElement() { skipDepth_ = static_cast<int32_t>(depth_); }
    std::string indentation() const { return std::string(depth_, ' '); }
    NodeItemOwner& topOwner();
    NodeItem& topItem();
    // False (with a log line) when the owner of the next item is a pin that already took an item from this
    // file: a second one would delete the first while the reader still refers to it.
    bool ownerTakesItem(const tinyxml2::XMLElement& element);

    FileName basePath_;
    const ItemRegistry& registry_;
    uint32_t depth_ = 0;
    int32_t skipDepth_ = -1;
    FileName missingFolder_;
    FileName replacementFolder_;
    RefPtr<Package> package_;
    RelinkMap relinkMap_;
    RootNodeGraph* currentRoot_ = nullptr;
    uint32_t rootElementId_ = 0;
    int32_t status_ = kSuccess;
    std::string errorText_;

    std::map<int32_t, NodeItem*> items_;
    std::multimap<int32_t, NodePin*> pendingConnections_;
    std::deque<NodeItemOwner*> owners_;
    std::deque<NodeItem*> itemStack_;
    // Pins read from a pin element, and pins that took an item: each only once, so that no item the reader
    // made is ever deleted while it reads.
    std::set<const NodePin*> pinsRead_;
    std::set<const NodePin*> pinsFilled_;
    std::map<uint32_t, std::pair<NodeItem*, uint32_t>> arrays_;
    std::map<uint32_t, RefPtr<RegularAnimator>> animators_;

    // The caches of file name resolution, all for the lifetime of the reader.
    std::map<std::pair<FileName, FileName>, FileName> resolvedNames_;  // (package, file) to the result
    std::map<const RefCounter*, std::pair<NodeItem*, uint32_t>> resolvedArrays_;
    std::map<const AttributeAnimator*, std::pair<NodeItem*, uint32_t>> resolvedAnimators_;
    std::map<FileName, RefPtr<Package>> openedPackages_;
    // Old arrays and animators stay alive while their addresses are cache keys.
    std::vector<RefPtr<RefCounter>> keptAlive_;

    AssetResolveCallback resolveCallback_ = nullptr;
    void* userData_ = nullptr;
};

// Resolves one file name of the attribute of the item: the path inside the package when the package is given
// and holds it, else a file that exists on disk (searched beside the scene, below the replacement folder, then
// asked for); empty when it cannot be found.
FileName resolvePackagedFileName(VlsReader& reader, NodeItem& item, const Attribute& attribute,
                                 const FileName& package, FileName file);

}  // namespace Veltra
