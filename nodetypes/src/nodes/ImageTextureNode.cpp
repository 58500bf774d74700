// The image texture node: loading and sharing its image file, following reloads, falling back to the last good
// file after a failed load, the spherical mapping of environment images and the conversion of the old UV scale.
#include <cmath>
#include <memory>
#include <set>

#include "foundation/ImageType.h"
#include "nodes/AssetLoadFailures.h"
#include "nodes/Attribute.h"
#include "services/FileChooser.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "nodes/Upgrade.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "NodeAccess.h"
#include "nodetypes/nodes/TextureNodes.h"
#include "nodetypes/services/FileLoaders.h"

namespace Veltra {

namespace {

// Used by the upgrade and by configureEmptyPins, so both agree on where the old UV scale ends.
constexpr uint32_t kFirstVersionWithUvTransform = 1210000;

// The ids of the image data attributes of the current scene version, gathered once.
const std::set<uint32_t>& imageDataIds() {
    // Filled on the first call and reused by all image nodes afterwards; isAttributeSaved looks
    // ids up here.
    static const std::set<uint32_t> ids = [] {
        std::set<uint32_t> result;
        const AttributeInfoSet& current = imageDataAttributeInfos().infoSetForVersion(kCurrentSceneVersion);
        for (uint32_t i = 0; i < current.count(); ++i) result.insert(current.info(i).id);
        return result;
    }();
    return ids;
}

using nodeaccess::fileNameAttribute;

using nodeaccess::setText;

// Decides whether the file is loaded as a single channel. The alpha image type is not included.
bool isMonoNode(NodeType type) {
    return type == NT_TEX_FLOATIMAGE;
}

const ImageTypeInfo& storedImageType(const AttributeSet& attributes) {
    return imageTypeInfo(static_cast<ImageType>(attributes.attribute(A_TYPE).getInt()));
}

bool isImageNodeType(NodeType type) {
    return type == NT_TEX_IMAGE || type == NT_TEX_ALPHAIMAGE || type == NT_TEX_FLOATIMAGE;
}

// Whether an image inside this pin is used as an environment or an emission distribution.
bool mapsSpherically(const NodePin& pin) {
    const Node& user = pin.node();
    if (user.type() == NT_ENV_TEXTURE || user.type() == NT_ENV_DAYLIGHT) return true;
    // A distribution pin counts only when its node outputs an emission; the same pin id on another
    // kind of node does not ask for spherical mapping.
    return pin.id() == P_DISTRIBUTION && user.outputType() == PT_EMISSION;
}

// Does nothing for a node without a projection pin.
void createSphericalProjection(Node& node) {
    if (NodePin* projection = nodeaccess::findPin(node, P_PROJECTION))
        projection->createNode(NT_PROJ_SPHERICAL, 0, "", false, true, {0, 0});
}

}  // namespace

// Filter of the file dialog. Alpha images get a shorter list than the other two types, and a type
// that is not an image node gets an empty string.
std::string imageFileWildcard(NodeType type) {
    switch (type) {
        case NT_TEX_IMAGE:
        case NT_TEX_FLOATIMAGE:
            return "*.jpg;*.bmp;*.ico;*.jpg;*.jpeg;*.jng;*.lbm;*.mng;*.pbm;*.pbm;*.pcd;*.pcx;*.pgm;*.png;*.ppm;*.ras;"
                   "*.tga;*.targa;*.tif;*.tiff;*.wbmp;*.psd;*.cut;*.xbm;*.xpm;*.dds;*.gif;*.hdr;*.sgi;*.exr;*.j2k;"
                   "*.jp2;*.pfm;*.pic;*.pict;*.raw;*.ies";
        case NT_TEX_ALPHAIMAGE:
            return "*.png;*.tif;*.tiff;*.exr";
        default:
            return "";
    }
}

ImageTextureNode::~ImageTextureNode() {
    // Counterpart of addOwner in attachFileImage: the file may be shared with other nodes and must
    // not keep this one in its list of owners.
    if (FileDataRef<> resource = fileData()) resource->removeOwner(this);
}

NodeItem* ImageTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                                   bool configurePins, Vec2<float> position) {
    if (!interactive) return constructNode<ImageTextureNode>(info, owner, name, configurePins, position);

    // The user picks a file; the node exists only once the file loaded.
    auto node = std::unique_ptr<ImageTextureNode>(
        static_cast<ImageTextureNode*>(constructNode<ImageTextureNode>(info, owner, name, configurePins, position)));
    // From here until the release at the end, an early return destroys the node. Cancelling the
    // dialog or failing to load therefore gives the caller null.
    const FileName chosen = node->chooseFile("");
    if (chosen.isEmpty()) return nullptr;
    AttributeSet& attributes = node->attributes();
    setText(attributes, A_FILENAME, chosen.getFullString());
    attributes.attribute(A_FILENAME).setChanged(true);
    attributes.markDirty(true);
    // The evaluation does the loading through onEvaluate; whether it worked shows in fileImage
    // being set afterwards.
    node->evaluate(false, false);
    const FileImage* resource = node->fileImage();
    if (resource == nullptr) return nullptr;

    const PackagedFileName loadedName = resource->name();
    // The last part of the path becomes the node's name.
    if (!loadedName.file.tokens().empty()) node->setName(loadedName.file.tokens().back());
    // High dynamic range images start with a gamma of 1.
    if (storedImageType(attributes).isHdr) orNull(node->pin(P_GAMMA)).setFloat(1.0f, 3, false);
    if (chosen.getSuffix(true) == ".ies") createSphericalProjection(*node);
    // Ownership passes to the caller.
    return node.release();
}

FileName ImageTextureNode::chooseFile(const std::string& titleSuffix) {
    const std::string title = titleSuffix.empty() ? "Choose new image file" : "Choose new image file: " + titleSuffix;
    return browseForFile(title, imageFileWildcard(type()), true, A_LAST_IMAGE_DIRECTORY,
                         fileNameAttribute(attributes(), A_FILENAME));
}

// The pixel data and its describing attributes are not saved with the node, nor is the reload
// request, which is meant to act once.
bool ImageTextureNode::isAttributeSaved(AttributeId id) const {
    return id != A_RELOAD && imageDataIds().count(id) == 0;
}

FileImage* ImageTextureNode::fileImage() const {
    return dynamic_cast<FileImage*>(fileData().get());
}

// Decides between detaching, keeping and loading the file. The result is true on all paths,
// including a failed load, which is reported separately.
bool ImageTextureNode::onEvaluate() {
    AttributeSet& attributes = this->attributes();
    const PackagedFileName name(fileNameAttribute(attributes, A_FILENAME), fileNameAttribute(attributes, A_PACKAGE));
    const bool reload = attributes.attribute(A_RELOAD).getBool();
    // The flag was read just before and is cleared ahead of all branches, so one request causes
    // one reload.
    attributes.attribute(A_RELOAD).resetToDefault();
    attributes.attribute(A_RELOAD).setChanged(true);

    if (name.file.isEmpty()) {
        // Embedded data: the pixels in the attributes stay.
        attachFileImage(nullptr);
        return true;
    }
    const bool mono = isMonoNode(type());
    const FileImage* held = fileImage();
    // File and package name both have to match for the held image to count as the requested one.
    const bool holdsKey = held != nullptr && held->name() == name;
    FileDataRef<FileImage> loaded;
    if (holdsKey && !reload) {
        // Nothing to load, but the attributes are set again from the held image, which undoes
        // edits that no longer match it.
        resynchronise();
        return true;
    }
    // Reloading the same file passes its current settings on; a different file starts without
    // them.
    loaded = holdsKey ? loadImageFile(name, mono, held->settings()) : loadImageFile(name, mono, nullptr);
    if (loaded) {
        attachFileImage(loaded);
    } else {
        reportAssetLoadFailure(*this, name.toString(false), "could not be loaded");
        resynchronise();
    }
    return true;
}

// Makes the attributes agree with the held image again. After a failed load this brings back the
// name of the previous file.
void ImageTextureNode::resynchronise() {
    AttributeSet& attributes = this->attributes();
    const FileImage* held = fileImage();
    if (held == nullptr) {
        // Nothing to go back to: only the file name goes, embedded pixels stay.
        attributes.attribute(A_FILENAME).resetToDefault();
        attributes.attribute(A_PACKAGE).resetToDefault();
        return;
    }
    // The reset has to come first: it clears the names as well, which are then written from the
    // held image, followed by its settings.
    attributes.resetAll();
    const PackagedFileName name = held->name();
    setText(attributes, A_PACKAGE, name.package.getFullString());
    setText(attributes, A_FILENAME, name.file.getFullString());
    if (const AttributeSet* settings = held->settings()) copyAttributesFrom(*settings, 0);
}

void ImageTextureNode::attachFileImage(const FileDataRef<FileImage>& resource) {
    const FileDataRef<> current = fileData();
    // Attaching the image already held does nothing, so the node is not registered as its owner
    // twice.
    if (current.get() == resource.get()) return;
    // The old image loses this node as an owner before the new one is set. With a null argument
    // the method stops after that, which is how onEvaluate detaches.
    if (current) current->removeOwner(this);
    setFileData(resource);
    if (!resource) return;
    if (const AttributeSet* settings = resource->settings()) copyAttributesFrom(*settings, 0);
    resource->addOwner(this);
}

void ImageTextureNode::fileDataReplaced(const FileDataRef<>& oldData, const FileDataRef<>& newData) {
    // A notice about an image this node no longer holds is ignored.
    if (oldData.get() != fileData().get()) return;
    // If the new data is null or not an image, the cast gives null and the node is left without a
    // file; the evaluation below then tries to load by name again.
    attachFileImage(FileDataRef<FileImage>(dynamic_cast<FileImage*>(newData.get())));
    attributes().markDirty(true);
    evaluate(false, true);
}

// A missing buffer and an empty one both count as no data.
bool ImageTextureNode::hasData() const {
    const RefPtr<ConstRefArray<unsigned char>> buffer = attributes().attribute(A_BUFFER).getByteArray();
    return buffer && !buffer->empty();
}

// Chooses the file for embedded pixels: ".exr" for high dynamic range, otherwise ".png". The name
// is returned through the parameter, and the result has colour or mono layout as the stored type
// says.
FileDataRef<> ImageTextureNode::createFileData(std::string& fileName) {
    const ImageTypeInfo& imageType = storedImageType(attributes());
    fileName = makeValidFileName(name()) + (imageType.isHdr ? ".exr" : ".png");
    return createEmbeddedImageFile(imageType.isColor ? "rgba" : "mono");
}

// Three cases by version: before the UV transform nothing is filled in, at exactly that version
// the base class runs alone, and later a node used as an environment or distribution first gets
// its spherical projection. The projection is made before the base class call, so the pin is
// already filled by then.
void ImageTextureNode::configureEmptyPins(int level) {
    if (version() < kFirstVersionWithUvTransform) return;
    NodeItemOwner* home = owner();
    if (home != nullptr && home->isPin() && version() > kFirstVersionWithUvTransform && mapsSpherically(*home->asPin()))
        createSphericalProjection(*this);
    Node::configureEmptyPins(level);
}

// Turns the old scale input into a transform on the new pin. The scale is read before the input is
// moved, since the matrix at the end still needs it.
void ImageTextureNode::upgrade(uint32_t oldVersion, const AttributeSet& /*oldAttributes*/, StaticPinArray* oldPins,
                               UpgradeContext& context) {
    if (oldVersion >= kFirstVersionWithUvTransform) return;
    NodePin* scalePin = nodeaccess::findOldPin(oldPins, P_SCALE);
    NodePin* transformPin = nodeaccess::findPin(*this, P_TRANSFORM);
    if (scalePin == nullptr || transformPin == nullptr) return;

    const Node* scaleNode = scalePin->inputNode();
    Vec2<float> scale{1, 1};
    if (scaleNode != nullptr) {
        scale = scaleNode->attributes().attribute(A_VALUE).getFloat2();
        // A scale whose inverse is not a usable finite number counts as the default 0.
        const auto usable = [](float value) { return std::isfinite(value) && std::fabs(value) >= 1e-6f; };
        // A stored (0.5, 0) ends as 0.5 in both directions, while (0, 4) ends as 1 and 4.
        if (!usable(scale.x)) scale.x = 0;
        if (!usable(scale.y)) scale.y = 0;
        if (scale.y == 0) scale.y = scale.x;  // the old pin stored (1, 0) for "uniform"
        // A zero scale has no inverse; it is read as no scale at all.
        if (scale.x == 0) scale.x = 1;
        if (scale.y == 0) scale.y = 1;
    }
    moveOldPinInput(
        *scalePin, *transformPin, PT_TRANSFORM, NT_TRANSFORM_VALUE,
        [](const NodePin& pin) { return pin.id() == P_SCALE && isImageNodeType(pin.node().type()); }, context);
    // Without a scale node there was no scale to convert, so the transform keeps its value.
    if (scaleNode == nullptr) return;
    const float ix = 1.0f / scale.x;
    const float iy = 1.0f / scale.y;
    // The old scale divides, so its inverse is stored. The offset keeps the coordinate -0.5 in
    // place: scale 0.5 gives factor 2 and offset 0.5, which maps -0.5 to -0.5 and 0 to 0.5.
    transformPin->setMatrix({{{ix, 0, 0, (ix - 1) / 2}, {0, iy, 0, (iy - 1) / 2}, {0, 0, 1, 0}}}, 3, false);
}

}  // namespace Veltra
