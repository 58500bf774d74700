// The shader system's lifecycle: fallback nodes, full compile, rebuild, the change handler and update, entry
// reservation, and the material, medium and root lists the owner fills.
#include "shaders/ShaderSystem.h"

#include "foundation/HalfFloat.h"
#include "services/AppServices.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"

namespace Veltra {

namespace {

constexpr uint32_t kStructuralMask = ITEM_ADDED | ITEM_DELETE | CONNECTION_CHANGED;
// Entries also hear of value changes, which update handles in place; the structural ones lead to a
// full rebuild.
constexpr uint32_t kEntryMask = kStructuralMask | ITEM_VALUE_CHANGED;

bool isMediumType(NodeType type) {
    return type == NT_MED_VOLUME || type == NT_MED_SCATTERING || type == NT_MED_ABSORPTION;
}

}  // namespace

// The hidden graph supplies the nodes whose input values become the default indices. The compile
// at the end fills defaults_, which addMaterial and addMedium read, before a caller can reach
// them.
ShaderSystem::ShaderSystem()
    : fallbackGraph_(std::make_unique<RootNodeGraph>(standardGraphInfo(), "Shader fallbacks", kCurrentSceneVersion)) {
    auto make = [this](NodeType type) { return fallbackGraph_->createNode(type, 0, "", false, true, {0, 0}); };
    fallbackDiffuse_ = make(NT_MAT_DIFFUSE);
    fallbackGlossy_ = make(NT_MAT_GLOSSY);
    fallbackSpecular_ = make(NT_MAT_SPECULAR);
    fallbackScatteringMedium_ = make(NT_MED_SCATTERING);
    fallbackVolumeRamp_ = make(NT_VOLUME_RAMP);
    fallbackVolumeMedium_ = make(NT_MED_VOLUME);
    fallbackImageTexture_ = make(NT_TEX_IMAGE);
    fallbackBlackbody_ = make(NT_EMIS_BLACKBODY);
    fallbackFloatTexture_ = make(NT_TEX_FLOAT);
    if (fallbackFloatTexture_ != nullptr) {
        fallbackFloatTexture_->attributes().attribute(A_VALUE).setFloat(0.0f);
        fallbackFloatTexture_->evaluate(false, false);
    }
    // Texture previews get a diffuse node of their own because addMaterial overwrites its texture
    // word; doing that to fallbackDiffuse_ would alter the default material.
    fallbackPreviewDiffuse_ = make(NT_MAT_DIFFUSE);
    compile(0);
}

ShaderSystem::~ShaderSystem() {
    // Observation ends first, since the registrations hold pointers into infoMap_ and the observed
    // fallback nodes go with the graph.
    stopObservingAll();
    infoMap_.clear();
    fallbackGraph_.reset();
}

void ShaderSystem::stopObservingAll() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
}

void ShaderSystem::releaseTables() {
    nodes_.release(changeLevel_);
    materialInfos_.release(changeLevel_);
    colors_.release(changeLevel_);
    floats_.release(changeLevel_);
    matrices_.release(changeLevel_);
    gradients_.release(changeLevel_);
    images_.release(changeLevel_);
    imageLinks_.release(changeLevel_);
    volumeMedia_.release(changeLevel_);
}

bool ShaderSystem::needsRebuild() const {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    return needsRebuild_;
}

void ShaderSystem::setNeedsRebuild() {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    needsRebuild_ = true;
}

std::vector<NodeItem*> ShaderSystem::pendingItems() const {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    return {pendingItems_.begin(), pendingItems_.end()};
}

// ---- Helpers

NodeItem* ShaderSystem::pinInput(const NodePin& pin) {
    // A connected source takes precedence over the item the pin owns; the result is null when it
    // has neither.
    if (pin.source() != nullptr) return pin.source();
    return pin.ownedItem();
}

NodePin& ShaderSystem::pinOf(Node& node, PinId id) { return orNull(node.pin(id)); }

NodePin& ShaderSystem::pinOf(const ShaderEntry& entry, PinId id) {
    if (entry.item == nullptr || !entry.item->isNode()) return nullPinFallback();
    return pinOf(entry.item->asNode(), id);
}

// Walks through linkers to the first item that is not one. With linker A fed by linker B and B by
// texture T, the result is T, and all three are watched for structural changes unless they already
// have an entry. An unconnected linker resolves to null.
NodeItem* ShaderSystem::resolveObserved(NodeItem* item) {
    NodeItem* current = item;
    int guard = 0;
    ChangeManager* changes = AppServices::changeManager();
    while (current != nullptr && current->isNode() && current->asNode().isLinker()) {
        Node& linker = current->asNode();
        // A linker reconnected on the way changes what the item resolves to: a structural change.
        if (changes != nullptr && infoMap_.find(current) == infoMap_.end())
            changes->observeItem(current, this, kStructuralMask, nullptr);
        current = linker.staticPinCount() > 0 ? pinInput(linker.staticPins()[0]) : nullptr;
        if (++guard > 4096) return nullptr;  // linker chains never loop; a broken one resolves to nothing
    }
    // A node that already has an entry keeps its entry registration (mask and user value).
    if (current != nullptr && changes != nullptr && infoMap_.find(current) == infoMap_.end())
        changes->observeItem(current, this, kStructuralMask, nullptr);
    return current;
}

// The entry's address is the user value handed back to onNodeItemChange. It stays valid because
// std::map does not move its elements, and registrations are dropped before the map is cleared.
void ShaderSystem::observeEntry(NodeItem* item, ShaderEntry& entry) {
    if (ChangeManager* changes = AppServices::changeManager()) changes->observeItem(item, this, kEntryMask, &entry);
}

uint16_t ShaderSystem::resultIndex(const ShaderEntry* entry, uint16_t defaultIndex) {
    if (entry == nullptr || entry->item == nullptr || entry->yieldsDefault || entry->index == kNoShaderIndex)
        return defaultIndex;
    return entry->index;
}

// The index is copied now, so the entry needs its final index beforehand, or the caller must
// replace the record's index as addFloatValue does.
ShaderUpdateRecord ShaderSystem::recordFor(ShaderUpdateCallback callback, ShaderEntry& target) const {
    ShaderUpdateRecord record;
    record.callback = callback;
    record.target = &target;
    record.index = target.index;
    return record;
}

const ShaderEntry* ShaderSystem::entryOf(const NodeItem* item) const {
    auto it = infoMap_.find(const_cast<NodeItem*>(item));
    return it == infoMap_.end() ? nullptr : &it->second;
}

void ShaderSystem::setNodeWord(uint16_t element, uint32_t word, uint16_t value) {
    // Elements have eight words, 0 to 7. Checking before writable avoids preparing the table for a
    // write that is then dropped.
    if (!nodes_.contains(element) || word > 7) return;
    nodes_.writable()[element].words[word] = value;
}

void ShaderSystem::orNodeWord(uint16_t element, uint32_t word, uint16_t bits) {
    if (!nodes_.contains(element) || word > 7) return;
    uint16_t& w = nodes_.writable()[element].words[word];
    w = static_cast<uint16_t>(w | bits);
}

uint16_t ShaderSystem::nodeWord(uint16_t element, uint32_t word) const {
    if (!nodes_.contains(element) || word > 7) return kNoShaderIndex;
    return nodes_[element].words[word];
}

bool ShaderSystem::runCompileOperation(ShaderEntry& entry, NodeType type) {
    CompileOperation operation = compileOperation(type);
    if (operation == nullptr) return false;
    (this->*operation)(entry);
    return true;
}

// ---- Entries

bool ShaderSystem::findOrAddEntry(NodeItem* item, ShaderEntry*& entry, bool asMaterial) {
    // Returns true when a new element waits to be filled by the caller. False covers an item
    // already compiled, the null item and a full node table, so callers then go by resultIndex. An
    // entry that findOrAddValueEntry made earlier is completed here and keeps its update records.
    NodeItem* resolved = resolveObserved(item);
    auto it = infoMap_.find(resolved);
    if (it != infoMap_.end() && it->second.compiled) {
        entry = &it->second;
        if (asMaterial && !entry->geometryRecord) entry->geometryRecord = std::make_unique<MaterialGeometryRecord>();
        return false;
    }
    if (it == infoMap_.end()) it = infoMap_.emplace(resolved, ShaderEntry()).first;
    ShaderEntry& e = it->second;
    e.item = resolved;
    e.index = nodes_.append(ShaderNode::empty(), resolved);
    // Set before the caller fills the words, so that reaching the same item again in the meantime
    // reuses this element instead of appending a second one.
    e.compiled = true;
    if (asMaterial) e.geometryRecord = std::make_unique<MaterialGeometryRecord>();
    entry = &e;
    if (resolved == nullptr) return false;
    observeEntry(resolved, e);
    // A full node table leaves the item without element: its users get their default index.
    if (e.index == kNoShaderIndex) {
        e.yieldsDefault = true;
        return false;
    }
    return true;
}

// ---- Full compile and rebuild

void ShaderSystem::compile(uint64_t level) {
    // Registrations and the material list point at entries, so they are dropped along with
    // infoMap_, and observation ends before the entries vanish.
    stopObservingAll();
    materials_.clear();
    mediumPins_.clear();
    infoMap_.clear();
    materialIds_.clear();
    imageItems_.clear();
    singularTransforms_.clear();
    previewRoot_ = environmentRoot_ = visibleEnvironmentRoot_ = kernelTextureRoot_ = nullptr;
    environmentEntry_ = environmentMedium_ = visibleEnvironmentEntry_ = visibleEnvironmentMedium_ = kNoShaderIndex;
    // Set ahead of releaseTables, which passes this level to each table.
    changeLevel_ = level;
    releaseTables();
    usesDirt_ = false;
    kernelTextureEntry_ = kNoShaderIndex;
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        needsRebuild_ = false;
    }

    auto input = [](Node* node, PinId pin) -> NodeItem* { return pinOf(orNull(node), pin).inputNode(); };
    ShaderEntry* entry = nullptr;
    // The null item is entered before the fallbacks, with a geometry record, so later lookups of
    // null share this one empty element.
    findOrAddEntry(nullptr, entry, true);
    DefaultIndices& d = defaults_;
    // kNoShaderIndex is passed as the default throughout because the real defaults are still being
    // gathered here.
    d.material = compileMaterial(fallbackDiffuse_, kNoShaderIndex, entry);
    const ShaderEntry* diffuseInput = entryOf(input(fallbackDiffuse_, P_DIFFUSE));
    d.diffuseTexture = diffuseInput != nullptr ? diffuseInput->index : kNoShaderIndex;
    d.emissionPower = addFloatValue(input(fallbackBlackbody_, P_POWER), kNoShaderIndex);
    d.temperature = addFloatValue(input(fallbackBlackbody_, P_TEMPERATURE), kNoShaderIndex);
    d.texture = compileNode(nullptr, input(fallbackImageTexture_, P_POWER), kNoShaderIndex);
    d.gamma = addFloatValue(input(fallbackImageTexture_, P_GAMMA), kNoShaderIndex);
    d.zeroTexture = compileNode(nullptr, fallbackFloatTexture_, kNoShaderIndex);
    nodes_.sharedOrEmpty();
    d.zeroTextureValue = nodeWord(d.zeroTexture, 1);
    d.specularTexture = compileNode(nullptr, input(fallbackGlossy_, P_SPECULAR), kNoShaderIndex);
    d.glossyIndex = addFloatValue(input(fallbackGlossy_, P_INDEX), kNoShaderIndex);
    d.roughnessTexture = compileNode(nullptr, input(fallbackGlossy_, P_ROUGHNESS), kNoShaderIndex);
    d.reflectionTexture = compileNode(nullptr, input(fallbackSpecular_, P_REFLECTION), kNoShaderIndex);
    d.transmissionTexture = compileNode(nullptr, input(fallbackSpecular_, P_TRANSMISSION), kNoShaderIndex);
    d.specularIndex = addFloatValue(input(fallbackSpecular_, P_INDEX), kNoShaderIndex);
    d.scatteringMedium = compileMedium(fallbackScatteringMedium_, kNoShaderIndex);
    d.mediumScale = addFloatValue(input(fallbackScatteringMedium_, P_SCALE), kNoShaderIndex);
    d.absorptionTexture = compileNode(nullptr, input(fallbackScatteringMedium_, P_ABSORPTION), kNoShaderIndex);
    d.scatteringTexture = compileNode(nullptr, input(fallbackScatteringMedium_, P_SCATTERING), kNoShaderIndex);
    d.absorptionColor = addRgbValue(input(fallbackScatteringMedium_, P_ABSORPTION), kNoShaderIndex);
    d.scatteringColor = addRgbValue(input(fallbackScatteringMedium_, P_SCATTERING), kNoShaderIndex);
    d.diffuseColor = addRgbValue(input(fallbackDiffuse_, P_DIFFUSE), kNoShaderIndex);
    d.volumeMedium = compileMedium(fallbackVolumeMedium_, kNoShaderIndex);
    d.volumeRamp = kNoShaderIndex;
    // The ramp has no resultIndex step: its index counts only if the element is new and a compile
    // operation exists for the type.
    if (fallbackVolumeRamp_ != nullptr && fallbackVolumeRamp_->type() == NT_VOLUME_RAMP &&
        findOrAddEntry(fallbackVolumeRamp_, entry, false) && runCompileOperation(*entry, NT_VOLUME_RAMP))
        d.volumeRamp = entry->index;
    d.maxGridValue = addFloatValue(input(fallbackVolumeRamp_, P_MAX_GRID_VALUE), kNoShaderIndex);
    d.rayMarchStepLength = addFloatValue(input(fallbackVolumeMedium_, P_RAYMARCH_STEP_LENGTH), kNoShaderIndex);
}

void ShaderSystem::rebuild(uint64_t level) {
    // The materials kept below point at entries of this map. Swapping leaves those entries at
    // their addresses, so the old geometry records can be compared after compile has emptied the
    // members.
    std::map<NodeItem*, ShaderEntry, ShaderItemLess> keptMap;
    keptMap.swap(infoMap_);
    std::vector<MaterialListElement> keptMaterials;
    keptMaterials.swap(materials_);
    std::vector<NodePin*> keptMedia;
    keptMedia.swap(mediumPins_);
    NodeItem* keptPreview = previewRoot_;
    NodeItem* keptEnvironment = environmentRoot_;
    NodeItem* keptVisibleEnvironment = visibleEnvironmentRoot_;
    NodeItem* keptKernelTexture = kernelTextureRoot_;

    compile(level);

    if (keptEnvironment != nullptr) {
        environmentRoot_ = keptEnvironment;
        environmentEntry_ = compileRootItem(keptEnvironment, environmentMedium_);
    }
    if (keptVisibleEnvironment != nullptr) {
        visibleEnvironmentRoot_ = keptVisibleEnvironment;
        visibleEnvironmentEntry_ = compileRootItem(keptVisibleEnvironment, visibleEnvironmentMedium_);
    }
    kernelTextureRoot_ = keptKernelTexture;
    kernelTextureEntry_ = compileNode(nullptr, kernelTextureRoot_, kNoShaderIndex);

    materialInfos_.writable().reserve(keptMaterials.size());
    for (size_t i = 0; i < keptMaterials.size(); ++i) {
        const MaterialListElement& kept = keptMaterials[i];
        uint32_t position;
        // Reading the pin again picks up whatever is connected to it now. An element without a pin
        // is the previewed item, which is taken from the kept preview root instead.
        if (kept.pin != nullptr) {
            position = addMaterial(pinInput(*kept.pin), kept.pin);
        } else {
            previewRoot_ = keptPreview;
            position = addMaterial(keptPreview, nullptr);
        }
        if (observer_ == nullptr || position >= materials_.size()) continue;
        const MaterialGeometryRecord* now = materials_[position].entry->geometryRecord.get();
        const MaterialGeometryRecord* before = kept.entry != nullptr ? kept.entry->geometryRecord.get() : nullptr;
        if (now != nullptr && (before == nullptr || *now != *before)) observer_->onMaterialChanged(position, *now);
    }

    volumeMedia_.writable().reserve(keptMedia.size());
    for (NodePin* pin : keptMedia) addMedium(pinInput(orNull(pin)), pin);
}

// ---- Changes

void ShaderSystem::onNodeItemChange(const ChangeEvent& event, void* userValue) {
    // A plain value change on an item with an entry is queued for updateItem. Structural changes,
    // and events from registrations without an entry such as linkers, request a rebuild.
    const bool structural = (event.type & kStructuralMask) != 0;
    std::unique_lock<std::mutex> lock(pendingMutex_);
    if (userValue != nullptr && !structural) {
        if (needsRebuild_ || event.type != ITEM_VALUE_CHANGED) return;
        if (event.item != nullptr && event.item->isNode()) pendingItems_.insert(event.item);
        return;
    }
    if (needsRebuild_) return;
    needsRebuild_ = true;
    // Queued items are pointless once everything is compiled again, and the first such event also
    // ends observation. The mutex is released before the change manager is called, so its handlers
    // are not held up by this lock.
    pendingItems_.clear();
    lock.unlock();
    stopObservingAll();
}

// Unlike setNeedsRebuild, this also empties the queue and ends observation at once.
void ShaderSystem::invalidate() {
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        if (needsRebuild_) return;
        needsRebuild_ = true;
        pendingItems_.clear();
    }
    stopObservingAll();
}

void ShaderSystem::update(uint64_t level) {
    bool rebuildNow;
    std::vector<NodeItem*> items;
    {
        // Flag and queue are taken in one step and the lock is given up again, because rebuild
        // reaches compile, which locks the same non-recursive mutex.
        std::lock_guard<std::mutex> lock(pendingMutex_);
        rebuildNow = needsRebuild_;
        needsRebuild_ = false;
        if (!rebuildNow) items.assign(pendingItems_.begin(), pendingItems_.end());
        pendingItems_.clear();
    }
    if (rebuildNow) {
        rebuild(level);
    } else if (!items.empty()) {
        changeLevel_ = level;
        for (NodeItem* item : items) updateItem(item);
    }
    std::lock_guard<std::mutex> lock(pendingMutex_);
    pendingItems_.clear();
}

// ---- Media, materials and roots

uint16_t ShaderSystem::compileMedium(NodeItem* item, uint16_t defaultIndex) {
    ShaderEntry* entry = nullptr;
    if (findOrAddEntry(item, entry, false)) {
        const NodeType type = entry->item->isNode() ? entry->item->asNode().type() : NT_UNKNOWN;
        if (!isMediumType(type)) {
            // Remembered in the entry, so a later lookup of the same unsuitable item also gives
            // its caller the default, though the item no longer counts as new.
            entry->yieldsDefault = true;
            return defaultIndex;
        }
        runCompileOperation(*entry, type);
    }
    return resultIndex(entry, defaultIndex);
}

// The returned record belongs to an entry and is gone after the next compile or rebuild, so
// callers should copy what they keep.
const MaterialGeometryRecord* ShaderSystem::materialInfo(uint32_t position) const {
    if (position >= materials_.size() || materials_[position].entry == nullptr) return nullptr;
    return materials_[position].entry->geometryRecord.get();
}

uint32_t ShaderSystem::addMaterial(NodeItem* item, NodePin* pin) {
    ShaderEntry* entry = nullptr;
    uint16_t n;
    // A texture is shown on the preview diffuse node, whose word 2 is pointed at the compiled
    // texture.
    if (item != nullptr && item->isNode() && item->asNode().outputType() == PT_TEXTURE) {
        n = compileMaterial(fallbackPreviewDiffuse_, defaults_.material, entry);
        const uint16_t t = compileNode(entry, item, defaults_.diffuseTexture);
        setNodeWord(n, 2, t);
    } else {
        n = compileMaterial(item, defaults_.material, entry);
    }
    const MaterialGeometryRecord& record = *entry->geometryRecord;
    // Materials that share a node index share an id. For indices 12, 30, 12 the map gives 0, 1, 0,
    // and word 1 holds 1, 2, 1. emplace leaves an existing id alone.
    auto id = materialIds_.emplace(n, static_cast<uint16_t>(materialIds_.size())).first;
    MaterialInfo info{};
    info.words[0] = n;
    info.words[1] = static_cast<uint16_t>(1 + id->second);
    // Bit 1 is specularOnly and bit 0 is smooth: specular only without smooth gives 2, both give
    // 3. rewriteMaterialInfoFlags must pack the words the same way.
    info.words[2] = static_cast<uint16_t>((record.specularOnly << 1) | (record.smooth & 1));
    info.words[3] = floatToHalf(record.edgeRounding);
    for (int i = 0; i < 4; ++i) info.words[4 + i] = entry->dirtList[i];
    const uint16_t position = materialInfos_.append(info, item);
    if (position == kNoShaderIndex) return kNoShaderIndex;
    // The position lets updateItem find the infos to rewrite when this record changes. materials_
    // grows only after a successful append, so its indices match those of materialInfos_.
    entry->geometryRecord->users.push_back(position);
    materials_.push_back({entry, pin});
    return position;
}

uint32_t ShaderSystem::addMedium(NodeItem* item, NodePin* pin) {
    volumeMedia_.writable();
    const uint16_t m = compileMedium(item, defaults_.volumeMedium);
    const uint16_t position = volumeMedia_.append(m, item);
    // Without a table slot the pin is not stored, which keeps mediumPins_ parallel to
    // volumeMedia_.
    if (position == kNoShaderIndex) return kNoShaderIndex;
    mediumPins_.push_back(pin);
    return position;
}

uint16_t ShaderSystem::compileRootItem(NodeItem* item, uint16_t& medium) {
    Node& node = orNull(item).asNode();
    const uint16_t t = compileNode(nullptr, pinInput(pinOf(node, P_TEXTURE)), kNoShaderIndex);
    // The medium is set even when no environment element results.
    medium = compileMedium(pinOf(node, P_MEDIUM).inputNode(), kNoShaderIndex);
    if (item != nullptr && item->isNode() && node.type() == NT_ENV_DAYLIGHT && t == kNoShaderIndex) {
        // No entry is made for a daylight item without a texture, but it stays watched, so that
        // connecting one later triggers a rebuild.
        if (ChangeManager* changes = AppServices::changeManager())
            changes->observeItem(item, this, kStructuralMask, nullptr);
        return kNoShaderIndex;
    }
    ShaderEntry* entry = nullptr;
    // An item serving as both environments finds its entry the second time, and both roots share
    // the element.
    if (findOrAddEntry(item, entry, false)) {
        const uint16_t i = entry->index;
        setNodeWord(i, 0, OP_ENVIRONMENT);
        setNodeWord(i, 2, t);
        setNodeWord(i, 3, addFloatValue(pinInput(pinOf(node, P_POWER)), kNoShaderIndex));
    }
    return resultIndex(entry, kNoShaderIndex);
}

void ShaderSystem::setRootItems(NodeItem* environment, NodeItem* visibleEnvironment, NodeItem* kernelTexture) {
    // Nothing is compiled here; the entries stay as they are until update rebuilds from the stored
    // roots.
    if (environment != environmentRoot_ || visibleEnvironment != visibleEnvironmentRoot_ ||
        kernelTexture != kernelTextureRoot_)
        setNeedsRebuild();
    environmentRoot_ = environment;
    visibleEnvironmentRoot_ = visibleEnvironment;
    kernelTextureRoot_ = kernelTexture;
}

}  // namespace Veltra
