// Material and texture previews and the root setters: the one-call compile of a previewed item into material
// position 0, and the immediate and deferred ways of changing the environment, visible environment and
// kernel texture roots.
#include "foundation/Log.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NullObjects.h"
#include "shaders/ShaderSystem.h"

namespace Veltra {

uint16_t ShaderSystem::compilePreviewGraph(NodeItem* item, uint64_t level) {
    // Nothing to preview is reported and shows the default material.
    NodeItem* preview = item;
    if (preview == nullptr) nullItemFallback();
    if (preview != nullptr && preview->isGraph()) {
        const std::vector<Node*>& linkers = preview->asGraph().outputLinkers();
        if (linkers.size() != 1) {
            logError("tried to preview a node graph with not exactly 1 output linker");
            return kNoShaderIndex;
        }
        const NodePinType output = linkers[0]->outputType();
        if (output != PT_TEXTURE && output != PT_MATERIAL) {
            logError("tried to preview a node graph with no texture/material output linker");
            return kNoShaderIndex;
        }
        preview = linkers[0];
    }
    compile(level);
    previewRoot_ = preview;
    const uint32_t position = addMaterial(preview, nullptr);
    if (position != 0 || materialInfos_.size() == 0) return kNoShaderIndex;
    return materialInfos_[0].words[0];
}

void ShaderSystem::setRootItem(NodeItem* item, bool visible) {
    NodeItem*& root = visible ? visibleEnvironmentRoot_ : environmentRoot_;
    if (item == root) return;
    root = item;
    if (item == nullptr) {
        // No root: nothing stale stays behind for the render target to copy.
        (visible ? visibleEnvironmentEntry_ : environmentEntry_) = kNoShaderIndex;
        (visible ? visibleEnvironmentMedium_ : environmentMedium_) = kNoShaderIndex;
        return;
    }
    if (visible) {
        visibleEnvironmentEntry_ = compileRootItem(item, visibleEnvironmentMedium_);
    } else {
        environmentEntry_ = compileRootItem(item, environmentMedium_);
    }
}

void ShaderSystem::setKernelTextureItem(NodeItem* item) {
    if (item == kernelTextureRoot_) return;
    kernelTextureRoot_ = item;
    kernelTextureEntry_ = compileNode(nullptr, item, kNoShaderIndex);
}

void ShaderSystem::setRootItemDeferred(NodeItem* item, bool visible) {
    NodeItem*& root = visible ? visibleEnvironmentRoot_ : environmentRoot_;
    if (item == root) return;
    root = item;
    setNeedsRebuild();
}

void ShaderSystem::setKernelTextureItemDeferred(NodeItem* item) {
    if (item == kernelTextureRoot_) return;
    kernelTextureRoot_ = item;
    setNeedsRebuild();
}

}  // namespace Veltra
