// The XML scene writer: the document frame, the element writers and the file form through a replacing file.
#include "files/VlsWriter.h"

#include "VlsSavedResources.h"

#include <fstream>

#include "foundation/Log.h"
#include "foundation/ReplacingFile.h"
#include "foundation/XmlText.h"
#include "nodes/ArrayText.h"
#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "nodes/TypeRegistry.h"

namespace Veltra {

// Writes node graphs as an indented XML scene, either to a stream or, through writeSceneFile, to a
// file that is replaced only once the text is complete. Construction does the whole job: the
// constructor ends in writeDocument, which descends from graphs to nodes, pins and attributes and
// back into the items that pins own. One counter feeds both id maps, so an item and a shared
// animator or array cannot get the same id. The descent also shares the indentation string, which
// a writer lengthens before its children and must shorten again before its closing tag.
VlsWriter::VlsWriter(RootNodeGraph& graph, std::ostream& out, const FileName& folder, bool relative,
                     const RefPtr<Package>& targetPackage, RenameRecord* renameRecord)
    : VlsWriter(std::vector<RootNodeGraph*>{&graph}, out, folder, relative, targetPackage, renameRecord) {}

VlsWriter::VlsWriter(const std::vector<RootNodeGraph*>& graphs, std::ostream& out, const FileName& folder,
                     bool relative, const RefPtr<Package>& targetPackage, RenameRecord* renameRecord)
    : out_(out),
      folder_(folder),
      relative_(relative),
      targetPackage_(targetPackage),
      targetPackagePath_(targetPackage ? targetPackage->packagePath() : FileName()),
      savedResources_(std::make_unique<SavedResources>()),
      renameRecord_(renameRecord) {
    writeDocument(graphs);
}

// Defined here because deleting the unique_ptr's SavedResources needs its complete type, which
// VlsSavedResources.h supplies.
VlsWriter::~VlsWriter() = default;

// Gives an id on first request, whether that comes from the item's own element or from an earlier
// connect. With nextId_ at 7, the first call returns 7 and moves the counter to 8; later calls for
// the same item return 7 again. The key is the address, so items must stay alive until the
// document is finished.
uint32_t VlsWriter::itemId(const NodeItem* item) {
    const auto [it, inserted] = itemIds_.emplace(item, nextId_);
    if (inserted) ++nextId_;
    return it->second;
}

uint32_t VlsWriter::sharedId(const void* object, bool* givenNow) {
    const auto [it, inserted] = sharedIds_.emplace(object, nextId_);
    if (inserted) ++nextId_;
    if (givenNow != nullptr) *givenNow = inserted;
    return it->second;
}

void VlsWriter::writeDocument(const std::vector<RootNodeGraph*>& graphs) {
    // An empty list leaves the stream untouched, while a list of null graphs still gets the
    // document frame.
    if (graphs.empty()) return;
    out_ << "<?xml version='1.0' encoding='utf-8'?>\n";
    // The front graph supplies the version for the whole document. It may be null, as the loop
    // below allows, hence orNull.
    out_ << "<VLS2 version='" << orNull(static_cast<NodeItem*>(graphs.front())).version() << "'>\n";
    indentation_.assign(1, ' ');
    for (RootNodeGraph* graph : graphs)
        if (graph != nullptr) writeGraph(*graph);
    indentation_.clear();
    out_ << "</VLS2>\n";
}

void VlsWriter::writeEscaped(const std::string& text) { out_ << xmlEscape(text, false); }

void VlsWriter::writePosition(const NodeItem& item) {
    // Room for two numbers and the space between them. No terminator is needed, because the length
    // comes from the end pointer: 3 characters for x and 2 for y make 6 written.
    char buffer[2 * kNumberTextCapacity + 1];
    char* p = formatFloat(buffer, item.position().x);
    *p++ = ' ';
    p = formatFloat(p, item.position().y);
    out_ << " position='";
    out_.write(buffer, p - buffer);
    out_ << '\'';
}

void VlsWriter::writeGraph(NodeGraph& graph) {
    out_ << indentation_ << "<graph id='" << itemId(&graph) << "' type='" << static_cast<int32_t>(graph.type())
         << "' name='";
    writeEscaped(graph.name());
    out_ << '\'';
    if (!graph.info().isInspectable) out_ << " inspectable='0'";
    // A top-level graph or one owned by a pin gets no position, but its name is written
    // regardless.
    if (graph.owner() != nullptr && !graph.owner()->isPin()) writePosition(graph);
    if (graph.collapseState() != 0) out_ << " collapse='" << graph.collapseState() << '\'';
    out_ << ">\n";
    indentation_ += ' ';
    writeAttributes(graph);
    // Linkers are written from their own lists, inputs before and outputs after the other items,
    // so the loop between must skip them or they would appear twice.
    for (Node* linker : graph.inputLinkers())
        if (graph.isItemEditable(linker)) writeNode(*linker);
    for (const auto& [item, linkerIndex] : graph.items()) {
        if (!graph.isItemEditable(item)) continue;
        if (item->isNode()) {
            Node& node = item->asNode();
            if (!node.isLinker()) writeNode(node);
        } else {
            writeGraph(item->asGraph());
        }
    }
    for (Node* linker : graph.outputLinkers())
        if (graph.isItemEditable(linker)) writeNode(*linker);
    indentation_.pop_back();
    out_ << indentation_ << "</graph>\n";
}

void VlsWriter::writeNode(Node& node) {
    out_ << indentation_ << "<node id='" << itemId(&node) << "' type='" << static_cast<int32_t>(node.type())
         << '\'';
    // Unlike a graph, a node without an owner still gets a position; a node owned by a pin gets
    // neither name nor position.
    if (node.owner() == nullptr || !node.owner()->isPin()) {
        out_ << " name='";
        writeEscaped(node.name());
        out_ << '\'';
        writePosition(node);
    }
    if (node.collapseState() != 0) out_ << " collapse='" << node.collapseState() << '\'';
    out_ << ">\n";
    indentation_ += ' ';
    writeAttributes(node);
    writePins(node);
    indentation_.pop_back();
    out_ << indentation_ << "</node>\n";
}

void VlsWriter::writePins(Node& node) {
    for (uint32_t i = 0; i < node.pinCount(); ++i) {
        NodePin* pin = node.pinIx(i);
        if (pin == nullptr) continue;
        // A static pin with no owned item and no source has nothing to record. A dynamic pin is
        // written even when empty, since its element carries its name and type.
        if (pin->isDynamic() || pin->ownedItem() != nullptr || pin->source() != nullptr) writePin(*pin);
    }
}

void VlsWriter::writePin(NodePin& pin) {
    out_ << indentation_ << "<pin name='";
    writeEscaped(pin.name());
    out_ << '\'';
    if (pin.isDynamic()) out_ << " dynamicType='" << static_cast<int32_t>(pin.info().type) << '\'';
    if (NodeItem* owned = pin.ownedItem()) {
        // Only an owned graph is written together with a connect; for an owned node the source is
        // left out. The source may not have been written yet: if it takes id 12 here, its own
        // element later shows id='12' too.
        if (owned->isGraph() && pin.source() != nullptr)
            out_ << " connect='" << itemId(pin.source()) << "'>\n";
        else
            out_ << ">\n";
        indentation_ += ' ';
        if (owned->isNode())
            writeNode(owned->asNode());
        else
            writeGraph(owned->asGraph());
        indentation_.pop_back();
        out_ << indentation_ << "</pin>\n";
    } else if (pin.source() != nullptr) {
        out_ << " connect='" << itemId(pin.source()) << "'/>\n";
    } else {
        out_ << "/>\n";
    }
}

void VlsWriter::writeAttributes(NodeItem& item) {
    AttributeSet& attributes = item.attributes();
    for (uint32_t i = 0; i < attributes.count(); ++i) {
        const Attribute& attribute = attributes.attributeIx(i);
        if (item.isAttributeSaved(static_cast<AttributeId>(attribute.info().id))) writeAttribute(attribute, item);
    }
}

void VlsWriter::writeAttribute(const Attribute& original, NodeItem& item) {
    // Declared at function level because the reference below may point into it until the closing
    // tag is written. When it stays null, the original attribute is written.
    std::unique_ptr<Attribute> prepared;
    if (original.info().type == AT_FILENAME) prepared = prepareFileNameAttribute(original, item);
    const Attribute& attribute = prepared ? *prepared : original;

    const AttributeAnimator* animator = attribute.animator().get();
    uint32_t animatorId = 0;
    if (animator != nullptr) {
        bool givenNow = false;
        animatorId = sharedId(animator, &givenNow);
        // The animator is written before the attr tag is opened, otherwise it would land inside
        // that element. Later attributes sharing the animator only repeat its id.
        if (givenNow) animator->writeXml(out_, animatorId, indentation_.c_str());
    }
    out_ << indentation_ << "<attr name='"
         << TypeRegistry::instance().attributeName(static_cast<AttributeId>(attribute.info().id)) << "' type='"
         << static_cast<int32_t>(attribute.info().type) << '\'';
    // An animator takes precedence over the value: neither array nor plain value is printed for an
    // animated attribute.
    if (animator != nullptr) {
        out_ << " animatorId='" << animatorId << "'>";
    } else if (attribute.info().isArray) {
        bool givenNow = false;
        const uint32_t arrayId = sharedId(attribute.arrayObject(), &givenNow);
        out_ << " arrayId='" << arrayId << "'>";
        // Array contents appear only at the first use. If two attributes share array 20, the first
        // prints arrayId='20' and the values, the second the same id and an empty body.
        if (givenNow) attribute.print(out_);
    } else {
        out_ << '>';
        attribute.print(out_);
    }
    out_ << "</attr>\n";
}

bool writeSceneFile(const std::vector<RootNodeGraph*>& graphs, const std::string& path, bool relative,
                    const RefPtr<Package>& targetPackage, RenameRecord* renameRecord) {
    ReplacingFile file(path);
    if (!file.ok()) return false;
    {
        std::ofstream out(file.tempPath(), std::ios::binary | std::ios::trunc);
        if (!out) {
            logError("could not open '%s' for writing", file.tempPath().c_str());
            return false;
        }
        // Takes the folder from the final path, not from the temporary file being written.
        VlsWriter writer(graphs, out, FileName(path).getParent(), relative, targetPackage, renameRecord);
        // Pushes buffered text out so that a failed write shows in the stream state before commit;
        // an error met only in the stream's destructor would go unnoticed.
        out.flush();
        if (!out) {
            logError("could not write the scene file '%s'", path.c_str());
            return false;
        }
    }
    // Reached only after the inner block has closed the stream, so the complete file is what gets
    // committed.
    return file.commit();
}

}  // namespace Veltra
