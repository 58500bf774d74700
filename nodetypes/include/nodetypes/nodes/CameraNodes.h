// Camera node classes: the thin-lens, panoramic and baking cameras (the first two on a shared camera base) and the
// camera imager. The cameras keep their pins consistent, remember a saved pose and convert the settings of old
// scene files. Each class has one creator, `create`, with the arguments of a NodeCreator.
#pragma once

#include "nodes/Node.h"
#include "nodetypes/nodes/NodeCreator.h"

namespace Veltra {

// The common base of the thin-lens and panoramic cameras; it serves no node type of its own. It keeps a saved
// pose (in memory only), keeps the clip depths in order and runs the type's constraints after each evaluation.
class BaseCameraNode : public Node {
public:
    BaseCameraNode(const NodeInfo& info, NodeItemOwner* owner, const std::string& name, bool createDefault,
                   Vec2<float> position, Vec3<float> initialPosition, Vec3<float> initialTarget,
                   Vec3<float> initialUp);
    ~BaseCameraNode() override;

    // A_LOAD_INITIAL_STATE and A_SAVE_INITIAL_STATE are never saved.
    bool isAttributeSaved(AttributeId id) const override;
    bool onEvaluate() override;
    void copyInternalState(const NodeItem& source) override;

    // The type's consistency step at the end of every evaluation; true when it changed a pin.
    virtual bool enforceConstraints();
    // Writes the saved pose into the pins (recorded) and clears A_LOAD_INITIAL_STATE.
    virtual void loadInitialState();
    // Reads the pins into the saved pose and clears A_SAVE_INITIAL_STATE.
    virtual void saveInitialState();

    Vec3<float> initialPosition() const { return initialPosition_; }
    Vec3<float> initialTarget() const { return initialTarget_; }
    Vec3<float> initialUp() const { return initialUp_; }

private:
    // Clamps both clip depths to [0, 1e10] and moves the one not edited when near lies beyond far.
    bool orderClipDepths();

    Vec3<float> initialPosition_;
    Vec3<float> initialTarget_;
    Vec3<float> initialUp_;
};

// Serves NT_CAM_THINLENS: field of view, scale of view, focal length, sensor width, aperture and f-stop follow
// whichever of them was edited.
class ThinLensCameraNode : public BaseCameraNode {
public:
    ThinLensCameraNode(const NodeInfo& info, NodeItemOwner* owner, const std::string& name, bool createDefault,
                       Vec2<float> position);
    ~ThinLensCameraNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
    bool enforceConstraints() override;
};

// Serves NT_CAM_PANORAMIC: keeps the camera upright when asked, and its keep-upright flag is part of the saved
// pose.
class PanoramicCameraNode : public BaseCameraNode {
public:
    PanoramicCameraNode(const NodeInfo& info, NodeItemOwner* owner, const std::string& name, bool createDefault,
                        Vec2<float> position);
    ~PanoramicCameraNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    bool enforceConstraints() override;
    void loadInitialState() override;
    void saveInitialState() override;

    bool initialKeepUpright() const { return initialKeepUpright_; }

private:
    bool initialKeepUpright_ = false;
};

// Serves NT_CAM_BAKING: reports a change only when its baking group id changes; it has no saved pose.
class BakingCameraNode : public Node {
public:
    using Node::Node;
    ~BakingCameraNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    bool isAttributeSaved(AttributeId id) const override;
    bool onEvaluate() override;
};

// Serves NT_IMAGER_CAMERA: converts the exposure, gamma and response settings of old scene files.
class CameraImagerNode : public Node {
public:
    using Node::Node;
    ~CameraImagerNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
};

}  // namespace Veltra
