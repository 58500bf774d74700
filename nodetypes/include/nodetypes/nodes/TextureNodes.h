// Texture node classes: image textures, gradients, constant colours, the procedural generators and the mapping
// textures. Each class has one creator, `create`, with the arguments of a NodeCreator.
#pragma once

#include "foundation/Color.h"
#include "foundation/FileData.h"
#include "foundation/FileDataKinds.h"
#include "nodes/Node.h"
#include "nodetypes/nodes/NodeCreator.h"

namespace Veltra {

// The file-name patterns the file chooser offers for an image node type; "" for other types.
std::string imageFileWildcard(NodeType type);

// Serves NT_TEX_IMAGE, NT_TEX_ALPHAIMAGE, NT_TEX_FLOATIMAGE. The pixels come from an image file shared through
// the file registry (the image data attributes are copies of the resource's) or from the node's own image data
// attributes while the file name is empty.
class ImageTextureNode : public Node, public FileDataObserver {
public:
    using Node::Node;
    ~ImageTextureNode() override;
    // Interactive creation asks for a file and loads it; a cancelled choice or a failed load gives null.
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    // The open-file chooser for image files; the empty name when cancelled.
    FileName chooseFile(const std::string& titleSuffix) override;
    // The reload flag and the image data are not written to scenes.
    bool isAttributeSaved(AttributeId id) const override;
    bool onEvaluate() override;
    bool hasData() const override;
    // An empty, unregistered image resource for the embedded pixels, named after the node.
    FileDataRef<> createFileData(std::string& fileName) override;
    // An image used as an environment or an emission distribution is mapped spherically.
    void configureEmptyPins(int level) override;
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;

    // Another load replaced the resource the node holds: the node follows it.
    void fileDataReplaced(const FileDataRef<>& oldData, const FileDataRef<>& newData) override;

    // The image resource the node holds; null for embedded data.
    FileImage* fileImage() const;

private:
    void attachFileImage(const FileDataRef<FileImage>& resource);
    // After a failed or unneeded load: back to the held resource's key and image.
    void resynchronise();
};

// Serves NT_TEX_GRADIENT, NT_VOLUME_RAMP. A_NUM_CONTROLPOINTS control points between start and end, each a
// position pin followed by a value pin among the dynamic pins.
class GradientTextureNode : public Node {
public:
    using Node::Node;
    ~GradientTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    // Makes the dynamic pins follow A_NUM_CONTROLPOINTS; false (and the count reset to 0) when it is negative.
    bool onEvaluate() override;
    // The position template on an even pin count, the value template on an odd one; a type that does not fit
    // gives null.
    NodePin* addDynamicPinForLoading(NodePinType type, const std::string& name) override;
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;

    // Adds a point 30 % of the way from the last point to the end.
    void addControlPoint(bool notify);
    // Removes the point whose position pin has the dynamic pin index; later points move down.
    void removeControlPoint(uint32_t pinIndex, bool notify);

    // Values for the shader system; start and end read the pin defaults when nothing feeds them.
    ColorF startValue() const;
    ColorF endValue() const;
    ColorF pointValue(uint32_t index) const;
    float pointPosition(uint32_t index) const;

private:
    const NodePinInfo& offsetTemplate() const;
    const NodePinInfo& valueTemplate() const;
};

// Serves NT_TEX_FLOAT. Keeps its value in [0, 100000].
class FloatTextureNode : public Node {
public:
    FloatTextureNode(const NodeInfo& info, NodeItemOwner* owner, const std::string& name, bool configurePins,
                     Vec2<float> position);
    ~FloatTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    // Replacing an RGB colour takes its grey value.
    void copyInputsFrom(const NodeItem* other) override;
    bool onEvaluate() override;
};

// Serves NT_TEX_RGB. Keeps each component in [0, 1].
class RgbTextureNode : public Node {
public:
    RgbTextureNode(const NodeInfo& info, NodeItemOwner* owner, const std::string& name, bool configurePins,
                   Vec2<float> position);
    ~RgbTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    // Replacing a greyscale colour x takes (x, x, x).
    void copyInputsFrom(const NodeItem* other) override;
    bool onEvaluate() override;
};

// The grey value of an RGB colour.
float greyValue(Vec3<float> rgb);

// Serves NT_TEX_CHECKS.
class ChecksTextureNode : public Node {
public:
    using Node::Node;
    ~ChecksTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
};

// Serves NT_TEX_COLORCORRECTION.
class ColorCorrectTextureNode : public Node {
public:
    using Node::Node;
    ~ColorCorrectTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
    // Folds the brightness scale of old scenes into the brightness value.
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
};

// Serves NT_TEX_MARBLE.
class MarbleTextureNode : public Node {
public:
    using Node::Node;
    ~MarbleTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
};

// Serves NT_TEX_NOISE.
class NoiseTextureNode : public Node {
public:
    using Node::Node;
    ~NoiseTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
};

// Serves NT_TEX_RGFRACTAL.
class RidgedFractalTextureNode : public Node {
public:
    using Node::Node;
    ~RidgedFractalTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
};

// Serves NT_TEX_SAWWAVE.
class SawWaveTextureNode : public Node {
public:
    using Node::Node;
    ~SawWaveTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
};

// Serves NT_TEX_SINEWAVE.
class SineWaveTextureNode : public Node {
public:
    using Node::Node;
    ~SineWaveTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
};

// Serves NT_TEX_TRIANGLEWAVE.
class TriangleWaveTextureNode : public Node {
public:
    using Node::Node;
    ~TriangleWaveTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
};

// Serves NT_TEX_TURBULENCE.
class TurbulenceTextureNode : public Node {
public:
    using Node::Node;
    ~TurbulenceTextureNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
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
