// Creators and destructors of the texture node classes.
#include "nodetypes/nodes/TextureNodes.h"

namespace Veltra {

ImageTextureNode::~ImageTextureNode() = default;

NodeItem* ImageTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                   bool configurePins, Vec2<float> position) {
    return constructNode<ImageTextureNode>(info, owner, name, configurePins, position);
}

// The node holds no file resource until it loads one, so there is nothing to follow yet.
void ImageTextureNode::fileDataReplaced(const FileDataRef<>& /*oldData*/, const FileDataRef<>& /*newData*/) {}

GradientTextureNode::~GradientTextureNode() = default;

NodeItem* GradientTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                      bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<GradientTextureNode>(info, owner, name, configurePins, position);
}

FloatTextureNode::~FloatTextureNode() = default;

NodeItem* FloatTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                   bool configurePins, Vec2<float> position) {
    return constructNode<FloatTextureNode>(info, owner, name, configurePins, position);
}

RgbTextureNode::~RgbTextureNode() = default;

NodeItem* RgbTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                 bool configurePins, Vec2<float> position) {
    return constructNode<RgbTextureNode>(info, owner, name, configurePins, position);
}

ChecksTextureNode::~ChecksTextureNode() = default;

NodeItem* ChecksTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                    bool configurePins, Vec2<float> position) {
    return constructNode<ChecksTextureNode>(info, owner, name, configurePins, position);
}

ColorCorrectTextureNode::~ColorCorrectTextureNode() = default;

NodeItem* ColorCorrectTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                          bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<ColorCorrectTextureNode>(info, owner, name, configurePins, position);
}

MarbleTextureNode::~MarbleTextureNode() = default;

NodeItem* MarbleTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                    bool configurePins, Vec2<float> position) {
    return constructNode<MarbleTextureNode>(info, owner, name, configurePins, position);
}

NoiseTextureNode::~NoiseTextureNode() = default;

NodeItem* NoiseTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                   bool configurePins, Vec2<float> position) {
    return constructNode<NoiseTextureNode>(info, owner, name, configurePins, position);
}

RidgedFractalTextureNode::~RidgedFractalTextureNode() = default;

NodeItem* RidgedFractalTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                           bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<RidgedFractalTextureNode>(info, owner, name, configurePins, position);
}

SawWaveTextureNode::~SawWaveTextureNode() = default;

NodeItem* SawWaveTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                     bool configurePins, Vec2<float> position) {
    return constructNode<SawWaveTextureNode>(info, owner, name, configurePins, position);
}

SineWaveTextureNode::~SineWaveTextureNode() = default;

NodeItem* SineWaveTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                      bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<SineWaveTextureNode>(info, owner, name, configurePins, position);
}

TriangleWaveTextureNode::~TriangleWaveTextureNode() = default;

NodeItem* TriangleWaveTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                          bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<TriangleWaveTextureNode>(info, owner, name, configurePins, position);
}

TurbulenceTextureNode::~TurbulenceTextureNode() = default;

NodeItem* TurbulenceTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                        bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<TurbulenceTextureNode>(info, owner, name, configurePins, position);
}

ClampTextureNode::~ClampTextureNode() = default;

NodeItem* ClampTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                   bool configurePins, Vec2<float> position) {
    return constructNode<ClampTextureNode>(info, owner, name, configurePins, position);
}

CosineMixTextureNode::~CosineMixTextureNode() = default;

NodeItem* CosineMixTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                       bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<CosineMixTextureNode>(info, owner, name, configurePins, position);
}

DirtTextureNode::~DirtTextureNode() = default;

NodeItem* DirtTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                  bool configurePins, Vec2<float> position) {
    return constructNode<DirtTextureNode>(info, owner, name, configurePins, position);
}

FallofTextureNode::~FallofTextureNode() = default;

NodeItem* FallofTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                    bool configurePins, Vec2<float> position) {
    return constructNode<FallofTextureNode>(info, owner, name, configurePins, position);
}

GaussianSpectrumTextureNode::~GaussianSpectrumTextureNode() = default;

NodeItem* GaussianSpectrumTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                              bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<GaussianSpectrumTextureNode>(info, owner, name, configurePins, position);
}

InvertTextureNode::~InvertTextureNode() = default;

NodeItem* InvertTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                    bool configurePins, Vec2<float> position) {
    return constructNode<InvertTextureNode>(info, owner, name, configurePins, position);
}

MixTextureNode::~MixTextureNode() = default;

NodeItem* MixTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                 bool configurePins, Vec2<float> position) {
    return constructNode<MixTextureNode>(info, owner, name, configurePins, position);
}

MultiplyTextureNode::~MultiplyTextureNode() = default;

NodeItem* MultiplyTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                      bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<MultiplyTextureNode>(info, owner, name, configurePins, position);
}

RandomColorTextureNode::~RandomColorTextureNode() = default;

NodeItem* RandomColorTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                         bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<RandomColorTextureNode>(info, owner, name, configurePins, position);
}

SideTextureNode::~SideTextureNode() = default;

NodeItem* SideTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                  bool configurePins, Vec2<float> position) {
    return constructNode<SideTextureNode>(info, owner, name, configurePins, position);
}

WTextureNode::~WTextureNode() = default;

NodeItem* WTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                               bool configurePins, Vec2<float> position) {
    return constructNode<WTextureNode>(info, owner, name, configurePins, position);
}

}  // namespace Veltra
