// The shader system: compiles the materials, textures, emissions and media a scene uses into nine flat tables
// that the kernels read, and keeps them current as the scene is edited. A value edit rewrites its table
// elements in place through update records; a structural edit makes the next update a rebuild that keeps the
// material and medium positions. Tables handed out are never written afterwards (copy-on-write).
//
// The system runs only on its owner's update path; the change handler may run on the editing thread and
// touches only the pending state, under a lock of its own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "foundation/VectorTypes.h"
#include "nodes/ChangeManager.h"
#include "nodes/ModelTypes.h"
#include "nodes/NodeItem.h"
#include "render/MaterialGeometryRecord.h"
#include "render/devicedata/ShaderLayout.h"
#include "render/integration/ShaderSystemData.h"
#include "shaders/ShaderEntry.h"
#include "shaders/VersionedTable.h"

namespace Veltra {

class Node;
class NodePin;
class RootNodeGraph;

// Told when the geometry record of a material changes, once per material position that uses it.
class ShaderSystemObserver {
public:
    virtual void onMaterialChanged(uint64_t position, const MaterialGeometryRecord& record) = 0;

protected:
    ~ShaderSystemObserver() = default;
};

// Orders items by their unique id, the empty item first, so that compiles repeat from run to run.
struct ShaderItemLess {
    bool operator()(const NodeItem* a, const NodeItem* b) const {
        if (a == nullptr || b == nullptr) return a == nullptr && b != nullptr;
        return ItemIdLess()(a, b);
    }
};

class ShaderSystem : public NodeItemObserver {
public:
    // A compile operation of a node type whose compiler lives in its own file (image, gradient, emission,
    // medium, displacement ...): it fills the entry that findOrAddEntry reserved.
    using CompileOperation = void (ShaderSystem::*)(ShaderEntry&);
    // The operation registered for a node type, or null when the type has none yet.
    static CompileOperation compileOperation(NodeType type);

    struct MaterialListElement {
        ShaderEntry* entry;
        NodePin* pin;
    };

    ShaderSystem();
    ~ShaderSystem();
    ShaderSystem(const ShaderSystem&) = delete;
    ShaderSystem& operator=(const ShaderSystem&) = delete;

    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;

    // Lifecycle.
    void compile(uint64_t changeLevel);
    void rebuild(uint64_t changeLevel);
    void update(uint64_t changeLevel);
    void invalidate();
    uint64_t changeLevel() const { return changeLevel_; }
    bool needsRebuild() const;
    // The owner sets this when it changed a root item.
    void setNeedsRebuild();
    void setObserver(ShaderSystemObserver* observer) { observer_ = observer; }

    // Reserves an entry (and one node element) for the item after linkers; true when the caller must compile
    // the item now.
    bool findOrAddEntry(NodeItem* item, ShaderEntry*& entry, bool asMaterial);
    uint16_t compileMedium(NodeItem* item, uint16_t defaultIndex);
    // The geometry record of material position; null for a position that does not exist.
    const MaterialGeometryRecord* materialInfo(uint32_t position) const;

    // What the owner adds after a full compile.
    uint32_t addMaterial(NodeItem* item, NodePin* pin);
    uint32_t addMedium(NodeItem* item, NodePin* pin);
    uint16_t compileRootItem(NodeItem* item, uint16_t& medium);
    // Stores the three roots; any change makes the next update a rebuild.
    void setRootItems(NodeItem* environment, NodeItem* visibleEnvironment, NodeItem* kernelTexture);
    // The environment root (visible false) or the visible environment root: a differing item is stored and,
    // when not null, compiled at once into that root's entry and medium.
    void setRootItem(NodeItem* item, bool visible);
    // A differing kernel texture item is stored and compiled at once.
    void setKernelTextureItem(NodeItem* item);
    // The same, compiling nothing: a differing item makes the next update a rebuild.
    void setRootItemDeferred(NodeItem* item, bool visible);
    void setKernelTextureItemDeferred(NodeItem* item);
    // A full compile at changeLevel with the item (a node, or a graph with one texture or material output
    // linker) as material position 0; the node index of that material, or kNoShaderIndex (logged, nothing
    // compiled) for a graph that cannot be previewed.
    uint16_t compilePreviewGraph(NodeItem* item, uint64_t changeLevel);

    // Points the snapshot at the current tables (shared, not copied) with their stamps; an image table is
    // created when there is none, so a filled snapshot always has one.
    void fillShaderSystemData(ShaderSystemData& data);

    // Texture compilation.
    uint16_t compileNode(ShaderEntry* parent, NodeItem* item, uint16_t defaultIndex);
    uint16_t compileInputPin(ShaderEntry& entry, PinId pin, uint16_t defaultIndex, uint32_t word, uint16_t mask,
                             float compareValue);
    // A colour value as a Vec4 entry of the owner's own (a fallback colour is copied, never shared), kept
    // equal to the pin's value; the flag bits follow it as compileInputPin's do.
    uint16_t compileColorPin(ShaderEntry& entry, PinId pin, uint16_t defaultIndex, uint32_t word, uint16_t mask,
                             float compareValue);
    void compileFloatTexture(ShaderEntry& entry);
    void compileRgbTexture(ShaderEntry& entry);
    // The projection record of a texture's projection pin and own transform: word 0 the coordinate source
    // (defaultSource when nothing is connected), 1 the projection kind, 2 and 3 the matrix indices of the
    // projection's and the texture's transform.
    uint16_t compileProjection(ShaderEntry& entry, PinId pin, uint16_t defaultSource);
    // The opcode-900 entry of the transform on the pin (its matrix-table element holds the inverse), or
    // kNoShaderIndex when the pin carries nothing.
    uint16_t compileTransform(ShaderEntry& entry, PinId pin);
    // Writes the matrix index of the transform on the pin (kNoShaderIndex without one) into the word.
    void setTransformWord(ShaderEntry& entry, uint32_t word, PinId pin);
    void compileImageTexture(ShaderEntry& entry);
    // The image table element the image texture item shows (false without a usable image); the index and the
    // opcode are kNoShaderIndex unless it returns true.
    bool addShaderImage(NodeItem& item, uint16_t& imageIndex, uint16_t& opcode);
    void compileEmission(ShaderEntry& entry);
    void compileDisplacement(ShaderEntry& entry);
    // Gradient and falloff textures: a node entry and a block of the gradient table, rebaked in place by an
    // update record whenever the node's entry is updated.
    void compileGradientTexture(ShaderEntry& entry);
    void compileFalloffTexture(ShaderEntry& entry);
    // The ramp on the owner's pin (compiled when new), or kNoShaderIndex when the pin carries no volume ramp.
    uint16_t compileVolumeRampPin(ShaderEntry& entry, PinId pin);
    void addVolumeRamp(ShaderEntry& entry);
    // Media: the medium node the owner stores and an extension node it points to.
    void compileAbsorptionMedium(ShaderEntry& entry);
    void compileScatteringMedium(ShaderEntry& entry);
    void compileVolumeMedium(ShaderEntry& entry);
    // Appends whole 256-float units of zeros to the gradient table; the float offset of the block, or
    // kNoGradientBlock when the unit index would not fit a node word (logged).
    uint32_t appendGradientBlock(uint32_t floats, const NodeItem* item);
    static constexpr uint32_t kNoGradientBlock = 0xFFFFFFFFu;

    // Values and update records.
    ShaderEntry* findOrAddValueEntry(NodeItem* item, const ShaderUpdateRecord* record);
    ShaderEntry* addPinDependency(ShaderEntry& entry, PinId pin, const ShaderUpdateRecord& record);
    ShaderEntry* addDependentUpdate(NodeItem* item, const ShaderUpdateRecord& record);
    uint16_t addFloatValue(NodeItem* item, uint16_t defaultIndex, const ShaderUpdateRecord* record1 = nullptr,
                           const ShaderUpdateRecord* record2 = nullptr);
    uint16_t addRgbValue(NodeItem* item, uint16_t defaultIndex);
    void bindPinBits(ShaderEntry& entry, uint32_t word, PinId pin, uint16_t mask);
    void updateItem(NodeItem* item);

    // Update callbacks.
    void updateBoolBits(const ShaderUpdateRecord& record);
    void updateIntBits(const ShaderUpdateRecord& record);
    void refreshFloatTextureValue(const ShaderUpdateRecord& record);
    void refreshRgbTextureValue(const ShaderUpdateRecord& record);
    void refreshFloatValue(const ShaderUpdateRecord& record);
    void syncFloatFlags(const ShaderUpdateRecord& record);
    void syncColorFlags(const ShaderUpdateRecord& record);
    void updateColorPinValue(const ShaderUpdateRecord& record);
    void updateTransformMatrix(const ShaderUpdateRecord& record);
    void updateUvSetCoordinate(const ShaderUpdateRecord& record);
    void rebuildImageTables(const ShaderUpdateRecord& record);
    void updateMaterialFlags(const ShaderUpdateRecord& record);
    void updateEmitterData(const ShaderUpdateRecord& record);
    void updateEdgeRounding(const ShaderUpdateRecord& record);
    void updateDisplacementData(const ShaderUpdateRecord& record);
    void updateMixData(const ShaderUpdateRecord& record);
    void fillGradientTable(const ShaderUpdateRecord& record);
    void fillFalloffTable(const ShaderUpdateRecord& record);
    void compileVolumeRamp(const ShaderUpdateRecord& record);
    void updateMediumFlags(const ShaderUpdateRecord& record);

    // Materials.
    uint16_t compileMaterial(NodeItem* item, uint16_t defaultIndex, ShaderEntry*& entry,
                             const ShaderUpdateRecord* extra = nullptr);
    void compileDiffuseMaterial(ShaderEntry& entry);
    void compileGlossyMaterial(ShaderEntry& entry);
    void compileSpecularMaterial(ShaderEntry& entry);
    void compileMixMaterial(ShaderEntry& entry);
    void compilePortalMaterial(ShaderEntry& entry);
    uint16_t compileBump(ShaderEntry& entry);
    uint16_t compileNormalMap(ShaderEntry& entry);
    uint16_t compileMaterialMedium(ShaderEntry& entry, PinId pin);
    // The emission or displacement on the pin, compiled when new; the owner's record is appended to it. An
    // emission sets MATERIAL_FLAG_EMISSION in the owner's word 0.
    uint16_t compileEmissionPin(ShaderEntry& entry, PinId pin, const ShaderUpdateRecord& record);
    uint16_t compileDisplacementPin(ShaderEntry& entry, PinId pin, const ShaderUpdateRecord& record);
    uint16_t compileMixInput(ShaderEntry& entry, PinId pin, uint16_t defaultIndex, const ShaderUpdateRecord& record);
    static bool isPinValueZero(const Node& node, PinId pin);

    // State read by the owner, the snapshot and tests.
    const std::map<NodeItem*, ShaderEntry, ShaderItemLess>& infoMap() const { return infoMap_; }
    const ShaderEntry* entryOf(const NodeItem* item) const;
    const std::vector<MaterialListElement>& materials() const { return materials_; }
    const std::vector<NodePin*>& mediumPins() const { return mediumPins_; }
    const std::vector<NodeItem*>& imageItems() const { return imageItems_; }
    bool usesDirt() const { return usesDirt_; }
    uint16_t environmentEntry() const { return environmentEntry_; }
    uint16_t environmentMedium() const { return environmentMedium_; }
    uint16_t visibleEnvironmentEntry() const { return visibleEnvironmentEntry_; }
    uint16_t visibleEnvironmentMedium() const { return visibleEnvironmentMedium_; }
    uint16_t kernelTextureEntry() const { return kernelTextureEntry_; }
    std::vector<NodeItem*> pendingItems() const;

    const VersionedTable<ShaderNode>& nodes() const { return nodes_; }
    const VersionedTable<MaterialInfo>& materialInfos() const { return materialInfos_; }
    const VersionedTable<Vec4<float>>& colors() const { return colors_; }
    const VersionedTable<float>& floats() const { return floats_; }
    const VersionedTable<Matrix<float>>& matrices() const { return matrices_; }
    const VersionedTable<float>& gradients() const { return gradients_; }
    const VersionedTable<ShaderImage>& images() const { return images_; }
    const VersionedTable<ImageLink>& imageLinks() const { return imageLinks_; }
    const VersionedTable<uint16_t>& volumeMedia() const { return volumeMedia_; }

    // The default indices of the compiled fallback nodes.
    struct DefaultIndices {
        uint16_t material = kNoShaderIndex;
        uint16_t diffuseTexture = kNoShaderIndex;
        uint16_t specularTexture = kNoShaderIndex;
        uint16_t roughnessTexture = kNoShaderIndex;
        uint16_t reflectionTexture = kNoShaderIndex;
        uint16_t transmissionTexture = kNoShaderIndex;
        uint16_t specularIndex = kNoShaderIndex;
        uint16_t glossyIndex = kNoShaderIndex;
        uint16_t scatteringMedium = kNoShaderIndex;
        uint16_t mediumScale = kNoShaderIndex;
        uint16_t volumeMedium = kNoShaderIndex;
        uint16_t rayMarchStepLength = kNoShaderIndex;
        uint16_t absorptionTexture = kNoShaderIndex;
        uint16_t scatteringTexture = kNoShaderIndex;
        uint16_t emissionPower = kNoShaderIndex;
        uint16_t temperature = kNoShaderIndex;
        uint16_t texture = kNoShaderIndex;
        uint16_t gamma = kNoShaderIndex;
        uint16_t volumeRamp = kNoShaderIndex;
        uint16_t maxGridValue = kNoShaderIndex;
        uint16_t zeroTextureValue = kNoShaderIndex;
        uint16_t zeroTexture = kNoShaderIndex;
        uint16_t absorptionColor = kNoShaderIndex;
        uint16_t scatteringColor = kNoShaderIndex;
        uint16_t diffuseColor = kNoShaderIndex;
    };
    const DefaultIndices& defaults() const { return defaults_; }

    // Writes word w of node element i (the table made writable first); an index out of range writes nothing.
    void setNodeWord(uint16_t element, uint32_t word, uint16_t value);
    void orNodeWord(uint16_t element, uint32_t word, uint16_t bits);
    uint16_t nodeWord(uint16_t element, uint32_t word) const;

private:
    friend class ShaderSystemTestAccess;

    // The item behind a pin: its owned item or its source.
    static NodeItem* pinInput(const NodePin& pin);
    // The pin of the entry's node (the null pin, logged, when the type lacks the id).
    static NodePin& pinOf(const ShaderEntry& entry, PinId pin);
    static NodePin& pinOf(Node& node, PinId pin);
    // Linkers resolved, observed with the structural mask; the node reached or null.
    NodeItem* resolveObserved(NodeItem* item);
    void observeEntry(NodeItem* item, ShaderEntry& entry);
    void run(const ShaderUpdateRecord& record) { (this->*record.callback)(record); }
    ShaderUpdateRecord recordFor(ShaderUpdateCallback callback, ShaderEntry& target) const;
    // The entry's index, or the default when the entry stands for nothing.
    static uint16_t resultIndex(const ShaderEntry* entry, uint16_t defaultIndex);
    // Writes the encoded operands of one of the texture types this system encodes itself; false for others.
    bool encodeTexture(ShaderEntry& entry, NodeType type);
    // Runs the registered compile operation of the type when there is one; false when there is none.
    bool runCompileOperation(ShaderEntry& entry, NodeType type);
    void rewriteMaterialInfoFlags(uint64_t position, const MaterialGeometryRecord& record);
    void stopObservingAll();
    void releaseTables();

    std::unique_ptr<RootNodeGraph> fallbackGraph_;
    Node* fallbackDiffuse_ = nullptr;
    Node* fallbackGlossy_ = nullptr;
    Node* fallbackSpecular_ = nullptr;
    Node* fallbackScatteringMedium_ = nullptr;
    Node* fallbackVolumeMedium_ = nullptr;
    Node* fallbackVolumeRamp_ = nullptr;
    Node* fallbackImageTexture_ = nullptr;
    Node* fallbackBlackbody_ = nullptr;
    Node* fallbackFloatTexture_ = nullptr;
    Node* fallbackPreviewDiffuse_ = nullptr;

    DefaultIndices defaults_;

    std::vector<MaterialListElement> materials_;
    std::vector<NodePin*> mediumPins_;
    NodeItem* previewRoot_ = nullptr;
    NodeItem* environmentRoot_ = nullptr;
    uint16_t environmentEntry_ = kNoShaderIndex;
    uint16_t environmentMedium_ = kNoShaderIndex;
    NodeItem* visibleEnvironmentRoot_ = nullptr;
    uint16_t visibleEnvironmentEntry_ = kNoShaderIndex;
    uint16_t visibleEnvironmentMedium_ = kNoShaderIndex;
    NodeItem* kernelTextureRoot_ = nullptr;
    std::map<NodeItem*, ShaderEntry, ShaderItemLess> infoMap_;
    std::map<uint16_t, uint16_t> materialIds_;
    // The image texture items in compile order, one element per compilation.
    std::vector<NodeItem*> imageItems_;
    // Items whose singular transform was reported since the last full compile.
    std::set<const NodeItem*> singularTransforms_;
    ShaderSystemObserver* observer_ = nullptr;
    uint64_t changeLevel_ = 0;

    VersionedTable<ShaderNode> nodes_{"nodes", &changeLevel_};
    VersionedTable<MaterialInfo> materialInfos_{"material infos", &changeLevel_};
    VersionedTable<Vec4<float>> colors_{"colours", &changeLevel_};
    VersionedTable<float> floats_{"floats", &changeLevel_};
    VersionedTable<Matrix<float>> matrices_{"matrices", &changeLevel_};
    VersionedTable<float> gradients_{"gradients", &changeLevel_};
    VersionedTable<ShaderImage> images_{"images", &changeLevel_};
    VersionedTable<ImageLink> imageLinks_{"image links", &changeLevel_};
    VersionedTable<uint16_t> volumeMedia_{"volume media", &changeLevel_};

    bool usesDirt_ = false;
    uint16_t kernelTextureEntry_ = kNoShaderIndex;

    // Written by the change handler.
    mutable std::mutex pendingMutex_;
    bool needsRebuild_ = false;
    std::set<NodeItem*, ItemIdLess> pendingItems_;
};

}  // namespace Veltra
