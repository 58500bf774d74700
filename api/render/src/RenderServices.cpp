// The render engine facade's way to the application's render services and the settings nodes.
#include "RenderServices.h"

#include "app/VeltraApp.h"
#include "devices/CudaRenderDeviceManager.h"
#include "nodes/Node.h"
#include "nodes/NullObjects.h"
#include "nodes/Project.h"

namespace Veltra::renderservices {

// Looks the render objects up in veltraApp on every call, so nothing here outlives a change of
// them. Settings are reached by attribute id: the typed reads and writes both go through
// findAttribute, which turns the id into a position in the node's own set. A write stores and
// marks dirty but does not evaluate, so a caller can make several writes and then call evaluate
// once.
RenderTarget* renderTarget() { return veltraApp.renderTarget; }

RenderDeviceManager* renderDevices() { return veltraApp.renderDeviceManager; }

// Null when the application has no device manager and also when the one it has is of another type.
CudaRenderDeviceManager* deviceManager() {
    return dynamic_cast<CudaRenderDeviceManager*>(veltraApp.renderDeviceManager);
}

MaterialPreviewManager* previewManager() { return veltraApp.materialPreviewManager; }

// A missing manager, project or settings node all end at orNull, so callers get a reference in
// every case.
Node& projectSettings() {
    ProjectManager* projects = veltraApp.projectManager;
    Project* project = projects != nullptr ? projects->currentProject() : nullptr;
    return orNull(project != nullptr ? project->projectSettings() : nullptr);
}

Node& localPreferences() { return orNull(veltraApp.localPreferences()); }

Attribute* findAttribute(Node& node, AttributeId id) {
    AttributeSet& attributes = node.attributes();
    const auto position = attributes.infoSet().positionOf(id);
    // The position must also lie below the set's count: with 5 attributes, position 5 is reported
    // as invalid.
    if (!position || *position >= attributes.count()) {
        reportInvalidAttributeId(id);
        return nullptr;
    }
    return &attributes.attributeIx(*position);
}

namespace {

template <typename Write>
void write(Node& node, AttributeId id, Write&& store) {
    Attribute* attribute = findAttribute(node, id);
    if (attribute == nullptr) return;
    store(*attribute);
    // Asked after the store, since changed() has to take this write into account.
    node.attributes().markDirty(attribute->changed());
}

}  // namespace

void writeInt(Node& node, AttributeId id, int32_t value) {
    write(node, id, [value](Attribute& a) { a.setInt(value); });
}

void writeFloat(Node& node, AttributeId id, float value) {
    write(node, id, [value](Attribute& a) { a.setFloat(value); });
}

void writeBool(Node& node, AttributeId id, bool value) {
    write(node, id, [value](Attribute& a) { a.setBool(value); });
}

int32_t readInt(Node& node, AttributeId id) {
    Attribute* attribute = findAttribute(node, id);
    // The result alone does not tell a missing attribute from a stored value equal to the null
    // attribute's.
    return (attribute != nullptr ? *attribute : nullAttribute).getInt();
}

float readFloat(Node& node, AttributeId id) {
    Attribute* attribute = findAttribute(node, id);
    return (attribute != nullptr ? *attribute : nullAttribute).getFloat();
}

bool readBool(Node& node, AttributeId id) {
    Attribute* attribute = findAttribute(node, id);
    return (attribute != nullptr ? *attribute : nullAttribute).getBool();
}

void evaluate(Node& node) { node.evaluate(false, true); }

}  // namespace Veltra::renderservices
