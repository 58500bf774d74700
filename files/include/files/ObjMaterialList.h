// The material list of an OBJ mesh: the MTL records read with the mesh, turned one at a time into a diffuse,
// glossy or specular material node (with colour and value textures) in a material pin of the mesh node, as the
// OBJ import settings of the mesh resource steer it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/ObjMaterial.h"
#include "foundation/FileName.h"
#include "foundation/VectorTypes.h"
#include "nodetypes/services/MeshResources.h"

namespace Veltra {
class AttributeSet;
class Node;
class NodePin;
}  // namespace Veltra

class ObjMaterialList : public Veltra::MaterialList {
public:
    ObjMaterialList() = default;

    // Builds the material of record index into pin; raiseLevel configures the empty pins at level 4 instead
    // of 3. Null (pin untouched) when materials are not imported or the chosen type is switched off.
    Veltra::Node* buildMaterial(uint32_t index, Veltra::NodePin& pin, bool raiseLevel);
    void buildMaterials(uint32_t index, Veltra::NodePin& pin, bool raiseLevel) override {
        buildMaterial(index, pin, raiseLevel);
    }
    uint32_t materialCount() const override { return static_cast<uint32_t>(mRecords.size()); }

    // An RGB texture of colour in pin, raised to the power 2.2 when the import colour space is sRGB.
    Veltra::Node* setColorTexture(Veltra::NodePin& pin, Veltra::Vec3<float> colour);
    // Replaces the import settings, the mesh folder and the records; the last texture folder stays.
    void setMaterials(const Veltra::AttributeSet* importSettings, const FileName& meshFolder,
                      const std::vector<ObjMaterial>& records);
    // The mesh's entry when it lies in a package (empty otherwise): its textures are then looked up beside the
    // entry inside that package only.
    void setMeshEntry(const PackagedFileName& meshEntry) { mMeshEntry = meshEntry; }
    const PackagedFileName& meshEntry() const { return mMeshEntry; }
    // After a save: one default record per material name of mesh, the mesh's own settings and no mesh folder.
    void resetAfterSave(const Veltra::AttributeSet& meshAttributes);

    // Finds a texture the MTL library names: as an absolute path, below the mesh folder, by its last token in
    // the folder the previous texture was found in, and last through the file chooser. out receives the file.
    bool findTextureFile(const std::string& name, FileName& out);
    // For a mesh in a package: the entry beside the mesh's entry (see ObjCompanionFiles.h) when the package
    // holds it, else the file chooser's answer (a file on disk). Nothing else outside the package is looked at.
    bool findPackagedTextureFile(const std::string& name, PackagedFileName& out);

    // An image texture of the texture file name in pin with its power; name receives the path found. Null
    // when the file is not found ("File format error" shown when it does not load as an image).
    Veltra::Node* createImageTexture(Veltra::NodePin& pin, std::string& name, float power);
    // The same with a float image texture (greyscale), or with autoAlpha an alpha image texture when the
    // colour image loaded is an LDR_RGBA one.
    Veltra::Node* createFloatImageTexture(Veltra::NodePin& pin, std::string& name, bool autoAlpha, float power);

    const std::vector<ObjMaterial>& records() const { return mRecords; }
    const FileName& meshFolder() const { return mMeshFolder; }

private:
    bool setting(int id) const;
    Veltra::Node* setValueTexture(Veltra::NodePin& pin, int type, float value);
    // A texture emission of radiance Ke in pin: power = the largest component, the texture Ke / power, the
    // power read as surface brightness.
    Veltra::Node* setEmission(Veltra::NodePin& pin, Veltra::Vec3<float> radiance);
    Veltra::Node* createTexture(Veltra::NodePin& pin, std::string& name, bool mono, bool autoAlpha, float power);
    // The image texture of one map kind when the settings ask for it; null when none is made.
    Veltra::Node* mapTexture(Veltra::NodePin& pin, std::string& map, int enable, int asFloat, float power,
                             bool autoAlpha);

    const Veltra::AttributeSet* mSettings = nullptr;
    // The file chooser's part of the search; false when cancelled or the chosen file does not exist.
    bool chooseTextureFile(const std::string& name, const FileName& start, FileName& out);

    FileName mMeshFolder;
    FileName mLastTextureFolder;
    PackagedFileName mMeshEntry;
    std::vector<ObjMaterial> mRecords;
};
