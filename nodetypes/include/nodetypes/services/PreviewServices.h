// What the material previews need from the shader system and the render side, as interfaces: the node
// types cannot see either. The shader system library registers a factory; the render side hands results
// through PreviewResult, an adapter of its tonemapped result record.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/RefCounter.h"

namespace Veltra {

class NodeItem;

// The compiled shader entry of an item that cannot be previewed.
inline constexpr uint16_t kInvalidPreviewRoot = 0xFFFE;

// A shader system as the previews use it.
class PreviewShaderSystem {
public:
    virtual ~PreviewShaderSystem() = default;
    // Compiles the item's preview graph; kInvalidPreviewRoot (logged) when it cannot be previewed.
    virtual uint16_t compilePreviewGraph(NodeItem& item, uint64_t changeLevel) = 0;
    // A snapshot of the compiled tables, shared by reference with the system.
    virtual RefPtr<RefCounter> shaderData() const = 0;
    // The flag byte of the first compiled material.
    virtual uint8_t firstMaterialFlags() const = 0;
    // Applies the item changes recorded since the last call at the change level (a rebuild when a root
    // changed, else an incremental update).
    virtual void applyChanges(uint64_t changeLevel) = 0;
    // The change level of the last compilation.
    virtual uint64_t lastCompiledLevel() const = 0;
};

class PreviewShaderSystemFactory {
public:
    virtual ~PreviewShaderSystemFactory() = default;
    virtual std::unique_ptr<PreviewShaderSystem> createShaderSystem() = 0;
};

// A tonemapped preview image as the render side delivers it.
class PreviewResult : public RefCounter {
public:
    virtual uint32_t width() const = 0;
    virtual uint32_t height() const = 0;
    virtual uint32_t beautySamplesPerPixel() const = 0;
    virtual bool isHdr() const = 0;
    virtual uint32_t bufferCount() const = 0;
    // The buffer's first row and the distance between rows, in bytes.
    virtual const uint8_t* bufferAt(uint32_t index) const = 0;
    virtual uint64_t bufferPitch(uint32_t index) const = 0;
};

namespace PreviewServices {
// The installed factory, null while none is installed; the setter returns the one before.
PreviewShaderSystemFactory* shaderSystemFactory();
PreviewShaderSystemFactory* setShaderSystemFactory(PreviewShaderSystemFactory* factory);
}  // namespace PreviewServices

}  // namespace Veltra
