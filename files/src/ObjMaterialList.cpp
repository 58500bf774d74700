// Builds the material nodes of the MTL records of an OBJ mesh.
#include "files/ObjMaterialList.h"

#include <algorithm>
#include <cmath>

#include "ObjBuildLevel.h"
#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"

using namespace Veltra;

namespace {

// Turns the MTL records of an OBJ mesh into material nodes. setMaterials() or resetAfterSave()
// supplies the records and a pointer to the import settings; buildMaterial() then picks a node
// type for one record from its values and the enabled settings, and fills the pins from texture
// maps or from the record's constants. The settings are read at build time through that pointer,
// so the attributes must live as long as materials are built from them. The raised level is used
// only for the closing configureEmptyPins() call.
constexpr int kRaisedLevel = 4;
using objbuild::kBuildLevel;

bool isBlack(Vec3<float> colour) {
    return colour.x == 0.0f && colour.y == 0.0f && colour.z == 0.0f;
}

}  // namespace

// Null settings read as false, so buildMaterial() returns null before any settings have been
// supplied.
bool ObjMaterialList::setting(int id) const {
    return mSettings != nullptr && mSettings->attribute(static_cast<AttributeId>(id)).getBool();
}

void ObjMaterialList::setMaterials(const AttributeSet* importSettings, const FileName& meshFolder,
                                   const std::vector<ObjMaterial>& records) {
    mSettings = importSettings;
    mMeshFolder = meshFolder;
    mRecords = records;
}

void ObjMaterialList::resetAfterSave(const AttributeSet& meshAttributes) {
    const auto names = meshAttributes.attribute(A_MATERIAL_NAMES).getStringArray();
    const size_t count = names ? names->size() : 0;
    // One default record per material name keeps the mesh's material indices within range. A null
    // name array gives an empty list.
    mRecords.assign(count, defaultObjMaterial());
    mSettings = &meshAttributes;
    mMeshFolder = FileName();
    mMeshEntry = PackagedFileName();
}

Node* ObjMaterialList::setColorTexture(NodePin& pin, Vec3<float> colour) {
    Node* node = pin.createNode(NT_TEX_RGB, kBuildLevel, "", false, false, {0, 0});
    if (node == nullptr) return nullptr;
    if (mSettings != nullptr && mSettings->attribute(A_OBJIMP_COLOR_SPACE).getInt() == 1) {
        // Each channel is raised to 2.2, which keeps 0 and 1 and darkens what lies between: 0.5
        // becomes about 0.218.
        colour = {std::pow(colour.x, 2.2f), std::pow(colour.y, 2.2f), std::pow(colour.z, 2.2f)};
    }
    node->attributes().attribute(A_VALUE).setFloat3(colour);
    node->evaluate(false, false);
    return node;
}

Node* ObjMaterialList::setValueTexture(NodePin& pin, int type, float value) {
    Node* node = pin.createNode(static_cast<NodeType>(type), kBuildLevel, "", false, false, {0, 0});
    pin.setFloat(value, kBuildLevel, false);
    return node;
}

Node* ObjMaterialList::setEmission(NodePin& pin, Vec3<float> radiance) {
    // Splits the radiance into a colour whose largest channel is 1 and a power: (2, 1, 0) gives
    // power 2 and colour (1, 0.5, 0). At least one channel must be above zero, or this divides by
    // zero; buildMaterial() calls it only for such records.
    const float power = std::max(radiance.x, std::max(radiance.y, radiance.z));
    Node* emission = pin.createNode(NT_EMIS_TEXTURE, kBuildLevel, "", false, true, {0, 0});
    if (emission == nullptr) return nullptr;
    if (NodePin* texture = emission->pin(P_TEX_OR_EFF))
        setColorTexture(*texture, {radiance.x / power, radiance.y / power, radiance.z / power});
    if (NodePin* powerPin = emission->pin(P_POWER)) powerPin->setFloat(power, kBuildLevel, false);
    if (NodePin* brightness = emission->pin(P_SURFACE_BRIGHTNESS)) brightness->setBool(true, kBuildLevel, false);
    return emission;
}

Node* ObjMaterialList::buildMaterial(uint32_t index, NodePin& pin, bool raiseLevel) {
    if (!setting(A_OBJIMP_IMPORT_MATERIALS) || index >= mRecords.size()) return nullptr;
    // The texture builders write the paths they find back into the record.
    ObjMaterial& record = mRecords[index];

    NodeType type = NT_MAT_DIFFUSE;
    bool chosen = false;
    // Only the diffuse material emits: a record with an emitted radiance is made diffuse.
    const bool emits = record.Ke.x > 0.0f || record.Ke.y > 0.0f || record.Ke.z > 0.0f;
    // With a non-black Ks and Ns of 50, Ni 1.5 asks for specular and Ni 1.0 for glossy. If the
    // wanted type is switched off, the record falls back to diffuse, never to the other of the
    // two.
    if (!emits && !isBlack(record.Ks) && record.Ns >= 1.0f) {
        if (record.Ni > 1.0f && setting(A_OBJIMP_SPECULAR)) {
            type = NT_MAT_SPECULAR;
            chosen = true;
        } else if (record.Ni <= 1.0f && setting(A_OBJIMP_GLOSSY)) {
            type = NT_MAT_GLOSSY;
            chosen = true;
        }
    }
    if (!chosen) {
        // The fallback needs its own switch as well; with it off, no node is created.
        if (!setting(A_OBJIMP_DIFFUSE)) return nullptr;
        type = NT_MAT_DIFFUSE;
    }

    Node* material = pin.createNode(type, kBuildLevel, record.name, false, false, {0, 0});
    if (material == nullptr) return nullptr;
    // No null check is needed: with null settings, setting() has already ended the method at its
    // first line.
    const float specularScale = mSettings->attribute(A_OBJIMP_GLOSSY_SPECULAR_SCALE).getFloat();

    if (type == NT_MAT_SPECULAR) {
        if (NodePin* reflection = material->pin(P_REFLECTION)) setColorTexture(*reflection, record.Ks);
        if (NodePin* transmission = material->pin(P_TRANSMISSION)) setColorTexture(*transmission, record.Kd);
        if (NodePin* indexPin = material->pin(P_INDEX)) setValueTexture(*indexPin, NT_FLOAT, record.Ni);
    } else {
        if (NodePin* diffuse = material->pin(P_DIFFUSE)) {
            if (!mapTexture(*diffuse, record.diffuseMap, A_OBJIMP_TEX_DIFFUSE, A_OBJIMP_TEX_DIFFUSE_AS_FLOAT, 1.0f,
                            false)) {
                setColorTexture(*diffuse, record.Kd);
            }
        }
        if (type == NT_MAT_GLOSSY) {
            if (NodePin* specular = material->pin(P_SPECULAR)) {
                if (!mapTexture(*specular, record.specularMap, A_OBJIMP_TEX_SPECULAR, A_OBJIMP_TEX_SPECULAR_AS_FLOAT,
                                specularScale, false)) {
                    // The constant gets the same scale that is passed for the map. It is applied
                    // before the colour space power in setColorTexture(), so with that option on,
                    // Ks 0.8 and scale 0.5 give 0.4 to the power of 2.2.
                    setColorTexture(*specular, {record.Ks.x * specularScale, record.Ks.y * specularScale,
                                                record.Ks.z * specularScale});
                }
            }
            if (NodePin* roughness = material->pin(P_ROUGHNESS)) {
                if (!mapTexture(*roughness, record.roughnessMap, A_OBJIMP_TEX_ROUGHNESS,
                                A_OBJIMP_TEX_ROUGHNESS_AS_FLOAT, 1.0f, false)) {
                    setValueTexture(*roughness, NT_TEX_FLOAT, roughnessFromSpecularExponent(record.Ns));
                }
            }
        }
    }
    if (emits && type == NT_MAT_DIFFUSE) {
        if (NodePin* emission = material->pin(P_EMISSION)) setEmission(*emission, record.Ke);
    }
    if (NodePin* bump = material->pin(P_BUMP)) {
        mapTexture(*bump, record.bumpMap, A_OBJIMP_TEX_BUMP, A_OBJIMP_TEX_BUMP_AS_FLOAT, 1.0f, false);
    }
    if (NodePin* opacity = material->pin(P_OPACITY)) {
        Node* texture = mapTexture(*opacity, record.opacityMap, A_OBJIMP_TEX_OPACITY, A_OBJIMP_TEX_OPACITY_AS_FLOAT,
                                   1.0f, setting(A_OBJIMP_TEX_AUTO_ALPHA_IMAGE));
        if (texture != nullptr) {
            // Map and constant have separate invert switches: a map is inverted through its own
            // pin, if it has one, a constant by subtraction, so 0.25 becomes 0.75.
            if (setting(A_OBJIMP_INVERT_OPACITY_TEX)) {
                if (NodePin* invert = texture->pin(P_INVERT)) invert->setBool(true, kBuildLevel, false);
            }
        } else {
            const float value = setting(A_OBJIMP_INVERT_OPACITY_VALUE) ? 1.0f - record.opacity : record.opacity;
            setValueTexture(*opacity, NT_TEX_FLOAT, value);
        }
    }
    // Runs last, since pins filled after it would still count as empty here.
    material->configureEmptyPins(raiseLevel ? kRaisedLevel : kBuildLevel);
    return material;
}
