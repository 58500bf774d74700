// How the render target reaches the compiler that turns the scene graph into render data on its own thread:
// it offers the graph at a change level, cancels a running compile when rendering stops and has the published
// data copied into its snapshot. When a compile is published the compiler calls
// RenderTarget::onCompilePublished, which distributes the new data. NullRenderDataCompiler stands in while
// a target is built without one: it never takes inputs, so the target distributes at once.
#pragma once

#include <cstdint>

class IntegrationData;

namespace Veltra {

class SceneGraphSeam;

class RenderDataCompilerSeam {
public:
    virtual ~RenderDataCompilerSeam() = default;

    // True when the compiler took inputs of the graph at this level (a running compile is then cancelled and
    // the compiler thread woken); the target then waits for the publication before it distributes.
    virtual bool offerInputs(SceneGraphSeam& sceneGraph, uint64_t changeLevel) = 0;
    // Abandons the running compile; nothing is published for it.
    virtual void cancel() = 0;
    // Copies the published geometry, emitters, displacement maps and UV hierarchy into the snapshot.
    virtual void publishInto(IntegrationData& snapshot) const = 0;
};

class NullRenderDataCompiler : public RenderDataCompilerSeam {
public:
    bool offerInputs(SceneGraphSeam&, uint64_t) override { return false; }
    void cancel() override {}
    void publishInto(IntegrationData&) const override {}
};

}  // namespace Veltra
