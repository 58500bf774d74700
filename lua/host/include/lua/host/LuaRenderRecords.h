// The property records through which the render module exchanges render settings, results, statistics,
// render pass descriptions and the render region with scripts, with their typed getters, and the filling of
// a result record from one render image of the engine.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/RefCounter.h"
#include "lua/host/LuaProperties.h"
#include "veltra/ApiRenderEngine.h"

class ImageBuffer;

namespace Veltra {

class ApiNode;

// The settings of a script's render: target node, maximum render time and the two callbacks.
class LuaRenderProperties : public LuaProperties {
public:
    LuaRenderProperties();
    ApiNode* renderTargetNode() const;
    float maxRenderTime() const;
    LuaFunctionRef callback() const;
    LuaFunctionRef statisticsCallback() const;
};

// The settings of a material preview.
class LuaPreviewRenderProperties : public LuaProperties {
public:
    LuaPreviewRenderProperties();
    // The node of "materialNode" when its output pin type is PT_TEXTURE or PT_MATERIAL; null otherwise.
    ApiNode* materialNode() const;
    // The first two elements of "size", missing ones 0 (negative ones too).
    Vec2<unsigned int> size() const;
    int32_t maxSamples() const;
    float objectSize() const;
    int32_t objectType() const;
};

// One render result: pass, change level, samples, timing and a copy of the image.
class LuaRenderResult : public LuaProperties {
public:
    LuaRenderResult();
    float samples() const;
    float renderTime() const;
    int32_t maxSamples() const;
    RefPtr<ImageBuffer> image() const;
};

// The description of one render pass (read-only).
class LuaRenderPassInfo : public LuaProperties {
public:
    explicit LuaRenderPassInfo(int32_t renderPassId);
};

// A render pass with the name its result is exported under.
class LuaRenderPassResultExportInfo : public LuaProperties {
public:
    LuaRenderPassResultExportInfo(int32_t renderPassId, const std::string& exportName);
    int32_t renderPassId() const;
    std::string exportName() const;
};

// The statistics of a render; null statistics give the cleared record.
class LuaRenderResultStatistics : public LuaProperties {
public:
    explicit LuaRenderResultStatistics(const RenderResultStatistics* statistics);
};

class LuaRenderRegion : public LuaProperties {
public:
    LuaRenderRegion(bool active, Vec2<unsigned int> regionMin, Vec2<unsigned int> regionMax, unsigned featherWidth);
    bool active() const;
    // The first two elements, missing ones 0; elements beyond the second are ignored.
    Vec2<unsigned int> regionMin() const;
    Vec2<unsigned int> regionMax() const;
    unsigned featherWidth() const;
};

// Stores the render image's fields into the result, with a new copy of its pixels (no image without pixels).
void fillRenderResult(LuaRenderResult& result, const ApiRenderImage& image);

}  // namespace Veltra
