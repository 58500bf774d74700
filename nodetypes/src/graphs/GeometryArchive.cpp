// The geometry archive graph: creation from a chosen file, import on change with restore on failure,
// clearing of the generated content and the winding upgrade of old scenes.
#include "nodetypes/graphs/GeometryArchive.h"

#include <vector>

#include "WindingOrder.h"
#include "foundation/MessageBox.h"
#include "nodes/AssetLoadFailures.h"
#include "services/AppServices.h"
#include "services/FileChooser.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "nodes/UndoHistory.h"
#include "nodetypes/descriptions/GraphTypes.h"
#include "nodetypes/graphs/ApplicationSettingsGraph.h"

namespace Veltra {

namespace {

// The import settings whose change forces a new import, in the order they are tested.
constexpr AttributeId kImportShapingSettings[] = {
    A_GEOIMP_SCALE_UNIT,          A_GEOIMP_LOAD_VERTEX_NORMALS,        A_GEOIMP_MAX_SMOOTH_ANGLE,
    A_GEOIMP_DEFAULT_HAIR_THICKNESS, A_GEOIMP_DEFAULT_HAIR_INTERPOLATION, A_ABCIMP_SUBDIV_ALL_MESHES,
    A_WINDING_ORDER,              A_SUBD_BOUND_INTERP,                 A_SUBD_LEVEL,
    A_SUBD_SCHEME,                A_SUBD_SHARPNESS,                    A_ABCIMP_IMPORT_GEOMETRY,
    A_ABCIMP_IMPORT_CAMERAS,      A_ABCIMP_EXTRA_CAMERA_INPUTS,        A_ABCIMP_DETECT_INSTANCES,
    A_ABCIMP_MERGE_MATERIALS,     A_ABCIMP_LOAD_OBJECTS,               A_ABCIMP_MERGE_OBJECTS};

constexpr uint32_t kVersionWithWindingOrder = 2020000;
using winding::kClockwise;
using winding::kCounterClockwise;

void setTextAndMarkDirty(AttributeSet& attributes, AttributeId id, const std::string& text) {
    Attribute& attribute = attributes.attribute(id);
    attribute.setString(text.c_str());
    attributes.markDirty(attribute.changed());
}

// Undo recording stays off for as long as the guard lives.
class UndoSuspension {
public:
    UndoSuspension() : history_(AppServices::undoHistory()) {
        if (history_ != nullptr) history_->suspendRecording();
    }
    ~UndoSuspension() {
        if (history_ != nullptr) history_->resumeRecording();
    }
    UndoSuspension(const UndoSuspension&) = delete;
    UndoSuspension& operator=(const UndoSuspension&) = delete;

private:
    UndoHistory* history_;
};

}  // namespace

GeometryArchive::GeometryArchive(NodeItemOwner* owner, const std::string& name, Vec2<float> position)
    : NodeGraph(geometryArchiveGraphInfo(), owner, name, position) {
    if (Node* preferences = AppServices::alembicImportPreferences()) {
        const AttributeSet& source = preferences->attributes();
        for (uint32_t i = 0; i < source.count(); ++i) {
            const Attribute& attribute = source.attributeIx(i);
            const auto id = static_cast<AttributeId>(attribute.info().id);
            if (attributes().infoSet().positionOf(id)) attributes().copyAttributeFrom(id, attribute);
        }
    }
}

GeometryArchive::~GeometryArchive() = default;

NodeItem* GeometryArchive::create(const NodeGraphInfo& /*info*/, NodeItemOwner* owner, const char* name,
                                  bool interactive, Vec2<float> position) {
    auto graph = std::make_unique<GeometryArchive>(owner, name != nullptr ? name : "", position);
    if (!interactive) return graph.release();
    const FileName chosen = graph->chooseFile("");
    if (chosen.isEmpty()) return nullptr;
    setTextAndMarkDirty(graph->attributes(), A_FILENAME, chosen.getFullString());
    const bool editSettings =
        orNull(AppServices::localPreferences()).attributes().attribute(A_GEOIMP_EDIT_PREFS_FOR_NEW_GEOMETRY).getBool();
    if (editSettings && !showImportSettingsDialog(graph.get())) return nullptr;
    graph->evaluate(false, false);
    if (!graph->archive_) {
        showMessageBox("Scene import", "Can't load " + chosen.getFileString() + ".", nullptr, 0);
        return nullptr;
    }
    graph->setName(graph->archive_->fileName().file.getFileString());
    return graph.release();
}

FileName GeometryArchive::chooseFile(const std::string& titleSuffix) {
    std::string title = "Select archive file";
    if (!titleSuffix.empty()) title += ": " + titleSuffix;
    return browseForFile(title, "*.abc", true, A_LAST_GEOMETRY_DIRECTORY,
                         FileName(std::string(attributes().attribute(A_FILENAME).getString())));
}

void GeometryArchive::unloadData() {
    deleteGeneratedItems();
    Attribute& reload = attributes().attribute(A_RELOAD);
    reload.setBool(true);
    reload.setChanged(true);
    attributes().markDirty(true);
}

bool GeometryArchive::importNeeded(const PackagedFileName& previous, const PackagedFileName& wanted) const {
    if (!(previous.file == wanted.file) || !(previous.package == wanted.package)) return true;
    for (AttributeId id : kImportShapingSettings) {
        const auto position = attributes().infoSet().positionOf(id);
        if (position && attributes().attributeIx(*position).changed()) return true;
    }
    return false;
}

bool GeometryArchive::import(const PackagedFileName& previous, const PackagedFileName& wanted) {
    SceneArchiveImporter* importer = SceneArchiveImport::importer();
    std::shared_ptr<SceneArchive> opened = importer != nullptr ? importer->openArchive(wanted) : nullptr;
    if (opened && opened->isOpen() && importer->importScene(*opened, opened->fileName().file.getFileString(), *this)) {
        archive_ = std::move(opened);
        NodeItemOwner* itemOwner = owner();
        NodePin* pin = itemOwner != nullptr ? itemOwner->asPin() : nullptr;
        if (pin != nullptr && pin->ownedItem() == this)
            if (Node* output = findFirstOutputNode(pin->type())) pin->connectTo(output, 0);
        return true;
    }
    reportAssetLoadFailure(*this, wanted.toString(false), "could not be loaded");
    setTextAndMarkDirty(attributes(), A_PACKAGE, previous.package.getFullString());
    setTextAndMarkDirty(attributes(), A_FILENAME, previous.file.getFullString());
    return false;
}

bool GeometryArchive::onEvaluate() {
    const PackagedFileName previous = archive_ && archive_->isOpen() ? archive_->fileName() : PackagedFileName();
    const PackagedFileName wanted(FileName(std::string(attributes().attribute(A_FILENAME).getString())),
                                  FileName(std::string(attributes().attribute(A_PACKAGE).getString())));
    attributes().attribute(A_RELOAD).setBool(false);
    UndoSuspension suspension;
    if (!wanted.file.isEmpty()) {
        if (!importNeeded(previous, wanted)) return true;
        return import(previous, wanted);
    }
    if (!archive_) return false;
    deleteGeneratedItems();
    return true;
}

bool GeometryArchive::isItemEditable(const NodeItem* item) const {
    const NodeItem& target = orNull(item);
    return target.isNode() && static_cast<const Node&>(target).isLinker();
}

void GeometryArchive::deleteGeneratedItems() {
    std::vector<NodeItem*> generated;
    for (const auto& [item, index] : items())
        if (index == kNoLinkerIndex) generated.push_back(item);
    for (NodeItem* item : generated) {
        NodeItemOwner* itemOwner = item->owner();
        if (itemOwner != nullptr) itemOwner->deleteItem(item, false);
    }
    archive_.reset();
}

void GeometryArchive::upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes) {
    if (oldVersion >= kVersionWithWindingOrder) return;
    const auto position = oldAttributes.infoSet().positionOf(A_GEOIMP_INVERT_FACE_NORMALS);
    const bool inverted = position && oldAttributes.attributeIx(*position).getBool();
    attributes().attribute(A_WINDING_ORDER).setInt(inverted ? kClockwise : kCounterClockwise);
}

}  // namespace Veltra
