// Texture node classes: image textures, gradients, constant colours, the procedural generators and the mapping
// textures. Each class has one creator, `create`, with the arguments of a NodeCreator.
#pragma once

#include "foundation/FileData.h"
#include "nodes/Node.h"
#include "nodetypes/nodes/NodeCreator.h"

namespace Veltra {

// Serves NT_TEX_IMAGE, NT_TEX_ALPHAIMAGE, NT_TEX_FLOATIMAGE.
class ImageTextureNode : public Node, public FileDataObserver {
public:
    using Node::Node;
    ~ImageTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    void fileDataReplaced(const FileDataRef<>& oldData, const FileDataRef<>& newData) override;
};

// Serves NT_TEX_GRADIENT, NT_VOLUME_RAMP.
class GradientTextureNode : public Node {
public:
    using Node::Node;
    ~GradientTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_TEX_FLOAT.
class FloatTextureNode : public Node {
public:
    using Node::Node;
    ~FloatTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_TEX_RGB.
class RgbTextureNode : public Node {
public:
    using Node::Node;
    ~RgbTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_TEX_CHECKS.
class ChecksTextureNode : public Node {
public:
    using Node::Node;
    ~ChecksTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_TEX_COLORCORRECTION.
class ColorCorrectTextureNode : public Node {
public:
    using Node::Node;
    ~ColorCorrectTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_TEX_MARBLE.
class MarbleTextureNode : public Node {
public:
    using Node::Node;
    ~MarbleTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_TEX_NOISE.
class NoiseTextureNode : public Node {
public:
    using Node::Node;
    ~NoiseTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_TEX_RGFRACTAL.
class RidgedFractalTextureNode : public Node {
public:
    using Node::Node;
    ~RidgedFractalTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_TEX_SAWWAVE.
class SawWaveTextureNode : public Node {
public:
    using Node::Node;
    ~SawWaveTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_TEX_SINEWAVE.
class SineWaveTextureNode : public Node {
public:
    using Node::Node;
    ~SineWaveTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_TEX_TRIANGLEWAVE.
class TriangleWaveTextureNode : public Node {
public:
    using Node::Node;
    ~TriangleWaveTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_TEX_TURBULENCE.
class TurbulenceTextureNode : public Node {
public:
    using Node::Node;
    ~TurbulenceTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_TEX_CLAMP.
class ClampTextureNode : public Node {
public:
    using Node::Node;
    ~ClampTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_TEX_COSINEMIX.
class CosineMixTextureNode : public Node {
public:
    using Node::Node;
    ~CosineMixTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_TEX_DIRT.
class DirtTextureNode : public Node {
public:
    using Node::Node;
    ~DirtTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_TEX_FALLOFF.
class FallofTextureNode : public Node {
public:
    using Node::Node;
    ~FallofTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_TEX_GAUSSIANSPECTRUM.
class GaussianSpectrumTextureNode : public Node {
public:
    using Node::Node;
    ~GaussianSpectrumTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_TEX_INVERT.
class InvertTextureNode : public Node {
public:
    using Node::Node;
    ~InvertTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_TEX_MIX.
class MixTextureNode : public Node {
public:
    using Node::Node;
    ~MixTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_TEX_MULTIPLY.
class MultiplyTextureNode : public Node {
public:
    using Node::Node;
    ~MultiplyTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_TEX_RANDOMCOLOR.
class RandomColorTextureNode : public Node {
public:
    using Node::Node;
    ~RandomColorTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_TEX_SIDE.
class SideTextureNode : public Node {
public:
    using Node::Node;
    ~SideTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_TEX_W.
class WTextureNode : public Node {
public:
    using Node::Node;
    ~WTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

}  // namespace Veltra
