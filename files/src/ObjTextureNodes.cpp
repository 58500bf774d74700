// The image texture nodes the OBJ material list builds from the texture files an MTL library names.
#include <string>

#include "files/ObjMaterialList.h"
#include "ObjBuildLevel.h"
#include "foundation/FileData.h"
#include "foundation/ImageType.h"
#include "foundation/MessageBox.h"
#include "nodes/AssetLoadFailures.h"
#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "nodetypes/services/FileLoaders.h"

using namespace Veltra;

namespace {

using objbuild::kBuildLevel;

}  // namespace

// The image is found and loaded before the node is made, so a missing or unreadable file gives
// nullptr and leaves the pin without a new node. name is both input and output: for a file outside
// a package it comes back as the full path.
Node* ObjMaterialList::createTexture(NodePin& pin, std::string& name, bool mono, bool autoAlpha, float power) {
    PackagedFileName file;
    if (mMeshEntry.isPackaged()) {
        if (!findPackagedTextureFile(name, file)) {
            reportAssetLoadFailure(pin.node(), PackagedFileName(FileName(name), mMeshEntry.package).toString(false),
                                   "not found");
            return nullptr;
        }
    } else if (!findTextureFile(name, file.file)) {
        reportAssetLoadFailure(pin.node(), name, "not found");
        return nullptr;
    }
    FileDataRef<FileImage> image = loadImageFile(file, mono, nullptr);
    if (!image) {
        showMessageBox("File format error", "Didn't succeed to load image", nullptr, MESSAGE_BOX_WARNING);
        reportAssetLoadFailure(pin.node(), file.toString(false), "could not be loaded");
        return nullptr;
    }
    NodeType type = NT_TEX_IMAGE;
    // A plain colour request keeps NT_TEX_IMAGE. With autoAlpha, an LDR_RGBA image gives
    // NT_TEX_ALPHAIMAGE; other images, and those without settings, give NT_TEX_FLOATIMAGE, as does
    // mono without autoAlpha.
    if (mono || autoAlpha) {
        const AttributeSet* settings = image->settings();
        const bool rgba = settings != nullptr && settings->attribute(A_TYPE).getInt() == LDR_RGBA;
        type = autoAlpha && rgba ? NT_TEX_ALPHAIMAGE : NT_TEX_FLOATIMAGE;
    }
    // Configured pins, so that the power pin has its value node.
    Node* node = pin.createNode(type, kBuildLevel, "", false, true, {0, 0});
    if (node == nullptr) return nullptr;
    const std::string path = file.file.getFullString();
    AttributeSet& attributes = node->attributes();
    Attribute& package = attributes.attribute(A_PACKAGE);
    package.setString(file.package.getFullString().c_str());
    Attribute& fileName = attributes.attribute(A_FILENAME);
    fileName.setString(path.c_str());
    // Both attributes are set before the node is marked and evaluated, so it's evaluated once with
    // package and file name belonging together. A change in either one is enough to mark it.
    attributes.markDirty(fileName.changed() || package.changed());
    node->evaluate(false, false);
    if (NodePin* powerPin = node->pin(P_POWER)) powerPin->setFloat(power, kBuildLevel, false);
    // A packaged texture keeps its name, which finds it beside the mesh's entry again.
    if (!file.isPackaged()) name = path;
    return node;
}

Node* ObjMaterialList::createImageTexture(NodePin& pin, std::string& name, float power) {
    return createTexture(pin, name, false, false, power);
}

// mono and autoAlpha are passed as opposites, so exactly one is set and createTexture never
// settles on NT_TEX_IMAGE here.
Node* ObjMaterialList::createFloatImageTexture(NodePin& pin, std::string& name, bool autoAlpha, float power) {
    // With autoAlpha the image is loaded in colour so that its alpha can be used.
    return createTexture(pin, name, !autoAlpha, autoAlpha, power);
}

Node* ObjMaterialList::mapTexture(NodePin& pin, std::string& map, int enable, int asFloat, float power,
                                  bool autoAlpha) {
    // enable and asFloat are ids of settings to look up, not flags. nullptr means either that no
    // texture is wanted or that making it failed. autoAlpha has an effect only when the asFloat
    // setting is on.
    if (map.empty() || !setting(A_OBJIMP_IMPORT_IMAGE_TEXTURES) || !setting(enable)) return nullptr;
    return setting(asFloat) ? createFloatImageTexture(pin, map, autoAlpha, power)
                            : createImageTexture(pin, map, power);
}
