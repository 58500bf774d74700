// The scatter node: its transforms set directly or read from a shared text file of numbers, and the way
// back to the previous file after a failed load.
#include "NodeAccess.h"
#include "services/FileChooser.h"
#include "nodetypes/nodes/GeometryNodes.h"
#include "nodetypes/services/FileLoaders.h"

namespace Veltra {

namespace {

using nodeaccess::fileNameAttribute;

}  // namespace

GeometryScatterNode::~GeometryScatterNode() {
    if (FileDataRef<> resource = fileData()) resource->removeOwner(this);
}

NodeItem* GeometryScatterNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                      bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<GeometryScatterNode>(info, owner, name, configurePins, position);
}

FileName GeometryScatterNode::chooseFile(const std::string& titleSuffix) {
    const std::string title = titleSuffix.empty() ? "Select data file" : "Select data file: " + titleSuffix;
    return browseForFile(title, "*.csv;*.txt", true, A_LAST_GEOMETRY_DIRECTORY,
                         fileNameAttribute(attributes(), A_FILENAME));
}

bool GeometryScatterNode::isAttributeSaved(AttributeId id) const {
    if (id == A_RELOAD) return false;
    // A file's transforms are read from the file again.
    if (id == A_TRANSFORMS) return !fileData();
    return true;
}

bool GeometryScatterNode::onEvaluate() {
    AttributeSet& attributes = this->attributes();
    const PackagedFileName name(fileNameAttribute(attributes, A_FILENAME), fileNameAttribute(attributes, A_PACKAGE));
    const FileDataRef<> held = fileData();

    if (name.file.isEmpty()) {
        // The transforms copied from the file stay and are the node's own from now on.
        if (held) {
            held->removeOwner(this);
            setFileData(nullptr);
        }
        return true;
    }

    const bool reload = attributes.attribute(A_RELOAD).getBool();
    if (held && !reload && held->name() == name) return true;

    attributes.attribute(A_RELOAD).resetToDefault();
    FileDataRef<ScatterFile> loaded = loadScatterFile(name, attributes, reload);
    if (loaded) {
        attachScatterFile(loaded);
        return true;
    }
    if (held) {
        // The node keeps showing and using its previous file.
        const PackagedFileName previous = held->name();
        attributes.attribute(A_FILENAME).setString(previous.file.getFullString().c_str());
        attributes.attribute(A_PACKAGE).setString(previous.package.getFullString().c_str());
    }
    return false;
}

void GeometryScatterNode::attachScatterFile(const FileDataRef<ScatterFile>& resource) {
    const FileDataRef<> current = fileData();
    if (current && current.get() != resource.get()) current->removeOwner(this);
    setFileData(resource);
    if (!resource) return;
    if (const AttributeSet* settings = resource->settings()) copyAttributesFrom(*settings, 0);
    resource->addOwner(this);
}

void GeometryScatterNode::fileDataReplaced(const FileDataRef<>& oldData, const FileDataRef<>& newData) {
    if (oldData.get() != fileData().get()) return;
    attachScatterFile(FileDataRef<ScatterFile>(dynamic_cast<ScatterFile*>(newData.get())));
    attributes().markDirty(true);
    evaluate(false, true);
}

}  // namespace Veltra
