// Camera navigators: short-lived helpers that turn interactive camera gestures (orbit, pan, zoom, turn, move,
// view and look presets) into recorded pin edits of one thin-lens or panoramic camera node.
#pragma once

#include "foundation/RefCounter.h"
#include "foundation/VectorTypes.h"
#include "nodes/Node.h"
#include "nodetypes/cameras/RenderTargetView.h"

namespace Veltra {

class CameraNavigator : public RefCounter {
public:
    // A navigator holding one reference for a thin-lens (or custom) or panoramic camera; null for a null node
    // and for every other node type.
    static RefPtr<CameraNavigator> create(Node* camera);

    // Moves the camera on a sphere around its target: yaw about the up pin, pitch about the right axis, the
    // pitch stopping short of the up pin's direction.
    virtual void orbit(float yaw, float pitch);
    virtual void pan(float x, float y) = 0;
    virtual void zoom(float amount) = 0;
    // Frames the scene bounds the render target reports from one of six axis directions (0 to 5).
    virtual void setViewPreset(unsigned preset, const RenderTargetView& renderTarget) = 0;
    // Looks along one of six axis directions (0 to 5) from where the camera is.
    virtual void setLookPreset(unsigned preset);

    // Turns the view about the camera; the target follows at the same distance.
    void turn(bool notify, float pitch, float yaw, float roll);
    // Moves position and target together: x and y in units of the target distance, z along the view vector.
    void move(float x, float y, float z);

    Node& node() const;
    Vec3<float> upVector() const { return upVector_; }

protected:
    explicit CameraNavigator(Node& camera);

    // The camera's position, target and raw up pin, read at the moment of the call.
    struct Pose {
        Vec3<float> position;
        Vec3<float> target;
        Vec3<float> up;
    };
    Pose readPose() const;
    // Pins written evaluated and recorded.
    void writePosition(Vec3<float> value) const;
    void writeTarget(Vec3<float> value) const;
    void writeUp(Vec3<float> value) const;

    Vec3<float> upVector_;

private:
    Node* camera_;
};

// Serves NT_CAM_THINLENS and NT_CAM_CUSTOM.
class ThinLensCameraNavigator : public CameraNavigator {
public:
    explicit ThinLensCameraNavigator(Node& camera) : CameraNavigator(camera) {}
    void pan(float x, float y) override;
    void zoom(float amount) override;
    void setViewPreset(unsigned preset, const RenderTargetView& renderTarget) override;
};

// Serves NT_CAM_PANORAMIC.
class PanoramicCameraNavigator : public CameraNavigator {
public:
    explicit PanoramicCameraNavigator(Node& camera) : CameraNavigator(camera) {}
    void orbit(float yaw, float pitch) override;
    void pan(float x, float y) override;
    void zoom(float amount) override;
    void setViewPreset(unsigned preset, const RenderTargetView& renderTarget) override;
    void setLookPreset(unsigned preset) override;
};

}  // namespace Veltra
