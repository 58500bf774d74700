// Behaviour of the camera node classes: the saved pose, the clip-depth order, the thin-lens lens consistency,
// the panoramic keep-upright constraint and the conversions of old scene files.
#include "nodetypes/nodes/CameraNodes.h"

#include <algorithm>
#include <cmath>

#include "NodeAccess.h"
#include "nodes/NullObjects.h"

namespace Veltra {

using nodeaccess::findOldPin;
using nodeaccess::findPin;

namespace {

using nodeaccess::kEvaluated;
using nodeaccess::kSilent;
constexpr float kMaxClipDepth = 1e10f;
using nodeaccess::kDegreesPerRadian;
using nodeaccess::kRad;

using nodeaccess::pinOf;

bool changed(const Node& node, PinId id) {
    const NodePin* pin = findPin(node, id);
    return pin != nullptr && pin->changed();
}

float distance(Vec3<float> a, Vec3<float> b) {
    const Vec3<float> d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// Supplies the f-stop for an aperture of 0. Only the first component's range is looked at, and a
// pin without float information gives 0.
float largestValue(const NodePin& pin) {
    const FloatPinInfo* info = pin.info().floatInfo;
    return info != nullptr ? info->components[0].maxValue : 0.0f;
}

}  // namespace

// ---- BaseCameraNode

BaseCameraNode::BaseCameraNode(const NodeInfo& info, NodeItemOwner* owner, const std::string& name,
                               bool createDefault, Vec2<float> position, Vec3<float> initialPosition,
                               Vec3<float> initialTarget, Vec3<float> initialUp)
    : Node(info, owner, name, createDefault, position),
      initialPosition_(initialPosition),
      initialTarget_(initialTarget),
      initialUp_(initialUp) {}

BaseCameraNode::~BaseCameraNode() = default;

// Both attributes are one-shot commands that loadInitialState and saveInitialState reset, so they
// are not part of the camera's lasting state.
bool BaseCameraNode::isAttributeSaved(AttributeId id) const {
    return id != A_LOAD_INITIAL_STATE && id != A_SAVE_INITIAL_STATE;
}

// A pin edit always counts as a change of the camera, so that the edit reaches what renders it; loading the
// saved pose, reordering the clip depths and the type's constraints count as well.
bool BaseCameraNode::onEvaluate() {
    bool changedCamera = pinsChanged();
    // Saving comes before loading. With both flags set the present pose is stored and then written
    // back, so the former saved pose is lost and the camera stays put.
    if (attributes().attribute(A_SAVE_INITIAL_STATE).getBool()) saveInitialState();
    if (attributes().attribute(A_LOAD_INITIAL_STATE).getBool()) {
        loadInitialState();
        changedCamera = true;
    }
    if (changed(*this, P_NEAR_CLIP_DEPTH) || changed(*this, P_FAR_CLIP_DEPTH)) {
        if (orderClipDepths()) changedCamera = true;
    }
    // The constraints come last so that they also see a pose loaded above. They run even when a
    // change is already known, since they may have pins to correct.
    if (enforceConstraints()) changedCamera = true;
    return changedCamera;
}

bool BaseCameraNode::orderClipDepths() {
    NodePin& nearPin = pinOf(*this, P_NEAR_CLIP_DEPTH);
    NodePin& farPin = pinOf(*this, P_FAR_CLIP_DEPTH);
    const float nearDepth = std::clamp(nearPin.getFloat(), 0.0f, kMaxClipDepth);
    const float farDepth = std::clamp(farPin.getFloat(), 0.0f, kMaxClipDepth);
    if (!(nearDepth > farDepth)) return false;
    // The depth just edited wins and the other one follows: near moved to 5 with far at 2 sets far
    // to 5. If both were edited, near wins.
    if (nearPin.changed())
        farPin.setFloat(nearDepth, kEvaluated, false);
    else
        nearPin.setFloat(farDepth, kEvaluated, false);
    return true;
}

void BaseCameraNode::copyInternalState(const NodeItem& source) {
    const auto& camera = dynamic_cast<const BaseCameraNode&>(source);
    initialPosition_ = camera.initialPosition_;
    initialTarget_ = camera.initialTarget_;
    initialUp_ = camera.initialUp_;
}

// An override returns true to have onEvaluate report a change that it has not counted yet.
bool BaseCameraNode::enforceConstraints() { return false; }

void BaseCameraNode::loadInitialState() {
    pinOf(*this, P_POSITION).setFloat3(initialPosition_, kEvaluated, true);
    pinOf(*this, P_TARGET).setFloat3(initialTarget_, kEvaluated, true);
    pinOf(*this, P_UP).setFloat3(initialUp_, kEvaluated, true);
    // Without the reset each later evaluation would load the pose again and discard any move made
    // since.
    attributes().attribute(A_LOAD_INITIAL_STATE).setBool(false);
}

void BaseCameraNode::saveInitialState() {
    initialPosition_ = pinOf(*this, P_POSITION).getFloat3();
    initialTarget_ = pinOf(*this, P_TARGET).getFloat3();
    initialUp_ = pinOf(*this, P_UP).getFloat3();
    attributes().attribute(A_SAVE_INITIAL_STATE).setBool(false);
}

// ---- ThinLensCameraNode

ThinLensCameraNode::ThinLensCameraNode(const NodeInfo& info, NodeItemOwner* owner, const std::string& name,
                                       bool createDefault, Vec2<float> position)
    : BaseCameraNode(info, owner, name, createDefault, position, {0, 0.5f, 1}, {0, 0, 0}, {0, 1, 0}) {}

ThinLensCameraNode::~ThinLensCameraNode() = default;

NodeItem* ThinLensCameraNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                     bool configurePins, Vec2<float> position) {
    return constructNode<ThinLensCameraNode>(info, owner, name, configurePins, position);
}

// Each test reads the changed flags at the moment of the test, so a write of an earlier step counts as an edit
// for the later ones.
bool ThinLensCameraNode::enforceConstraints() {
    NodePin& fovPin = pinOf(*this, P_FOV);
    NodePin& scalePin = pinOf(*this, P_SCALE);
    NodePin& aperturePin = pinOf(*this, P_APERTURE);
    NodePin& sensorPin = pinOf(*this, P_SENSOR_WIDTH);
    NodePin& focalPin = pinOf(*this, P_FOCAL_LENGTH);
    NodePin& fstopPin = pinOf(*this, P_FSTOP);

    float d = distance(pinOf(*this, P_POSITION).getFloat3(), pinOf(*this, P_TARGET).getFloat3());
    // When position and target coincide or the distance overflows, 1 is used instead, which keeps
    // the scale from becoming 0 or infinite.
    if (d == 0.0f || !std::isfinite(d)) d = 1.0f;
    const auto scaleFromFov = [&] {
        // The scale is the width seen at the target distance: a field of view of 90 degrees at
        // distance 2 gives 2 * tan(45) * 2 = 4.
        scalePin.setFloat(2.0f * std::tan(fovPin.getFloat() * kRad * 0.5f) * d, kEvaluated, false);
    };

    // Moving the camera or its target keeps the field of view and adapts the scale. The field of
    // view also wins when it is edited together with the scale.
    if (fovPin.changed() || changed(*this, P_POSITION) || changed(*this, P_TARGET)) {
        scaleFromFov();
    } else if (scalePin.changed()) {
        // The inverse of scaleFromFov: scale 4 at distance 2 gives 2 * atan(2 / 2) = 90 degrees.
        fovPin.setFloat(2.0f * std::atan2(scalePin.getFloat() * 0.5f, d) * kDegreesPerRadian, kEvaluated, false);
    }

    // Here the field of view and the aperture lead, and the focal length and f-stop follow. In the
    // other branch the f-stop, focal length or sensor width leads.
    if (fovPin.changed() || scalePin.changed() || aperturePin.changed()) {
        const float aperture = aperturePin.getFloat();
        // A sensor width of 36 and 90 degrees give 36 / (2 * 1) = 18.
        const float focalLength = sensorPin.getFloat() / (2.0f * std::tan(fovPin.getFloat() * kRad * 0.5f));
        focalPin.setFloat(focalLength, kEvaluated, false);
        // Read back, so that the f-stop rests on the value the pin holds after the write.
        const float newFocalLength = focalPin.getFloat();
        // Focal length 18 and aperture 0.5 give 18 / 0.5 * 0.05 = 1.8. An aperture of 0 would
        // divide by zero and takes the largest f-stop instead.
        fstopPin.setFloat(aperture != 0.0f ? newFocalLength / aperture * 0.05f : largestValue(fstopPin), kEvaluated,
                          false);
    } else {
        // The f-stop formula solved for the aperture: 18 * 0.05 / 1.8 = 0.5. A new focal length
        // alone leaves an aperture of 0 at 0, while a new f-stop replaces it.
        if (fstopPin.changed() || (focalPin.changed() && aperturePin.getFloat() != 0.0f))
            aperturePin.setFloat(focalPin.getFloat() * 0.05f / fstopPin.getFloat(), kEvaluated, false);
        // An edited sensor width keeps the focal length and changes the view: width 36 with focal
        // length 18 gives 2 * atan(18 / 18) = 90 degrees, and the scale is then brought in line.
        if (sensorPin.changed() || focalPin.changed()) {
            const double fov = 2.0 * std::atan2(static_cast<double>(sensorPin.getFloat()) * 0.5,
                                                static_cast<double>(focalPin.getFloat())) *
                               57.29577951308232;
            fovPin.setFloat(static_cast<float>(fov), kEvaluated, false);
            scaleFromFov();
        }
    }
    // False loses nothing: the writes above happen only after a pin edit or a loaded pose, and
    // onEvaluate has counted both.
    return false;
}

void ThinLensCameraNode::upgrade(uint32_t oldVersion, const AttributeSet& /*oldAttributes*/, StaticPinArray* oldPins,
                                 UpgradeContext& /*context*/) {
    constexpr int kOffAxis = 1;
    constexpr int kAnaglyphic = 4;
    constexpr int kDisabled = 0;
    const NodePin* anaglyph = findOldPin(oldPins, P_STEREO);
    // Has to precede the test of the mode below: where the mode's input node holds the off-axis
    // value set here, that test returns early and the anaglyphic output survives.
    if (anaglyph != nullptr && anaglyph->getBool()) {
        pinOf(*this, P_STEREO_MODE).setInt(kOffAxis, kSilent, false);
        pinOf(*this, P_STEREO_OUTPUT).setInt(kAnaglyphic, kSilent, false);
    }
    if (oldVersion > 2220000) return;
    const Node* mode = pinOf(*this, P_STEREO_MODE).inputNode();
    if (mode != nullptr) {
        const auto position = mode->attributes().infoSet().positionOf(A_VALUE);
        if (position && mode->attributes().attributeIx(*position).getInt() != 0) return;
    }
    // An old mode of 0 becomes off-axis with the output disabled, as does a mode with no readable
    // A_VALUE.
    pinOf(*this, P_STEREO_OUTPUT).setInt(kDisabled, kSilent, false);
    pinOf(*this, P_STEREO_MODE).setInt(kOffAxis, kSilent, false);
}

// ---- PanoramicCameraNode

PanoramicCameraNode::PanoramicCameraNode(const NodeInfo& info, NodeItemOwner* owner, const std::string& name,
                                         bool createDefault, Vec2<float> position)
    : BaseCameraNode(info, owner, name, createDefault, position, {0, 0, 0}, {0, 0, -1}, {0, 1, 0}) {}

PanoramicCameraNode::~PanoramicCameraNode() = default;

NodeItem* PanoramicCameraNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                      bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<PanoramicCameraNode>(info, owner, name, configurePins, position);
}

bool PanoramicCameraNode::enforceConstraints() {
    constexpr int kCylindrical = 1;
    bool wrote = false;
    NodePin& fovyPin = pinOf(*this, P_FOVY);
    // Only a change of the mode triggers this, so 180 entered later in cylindrical mode stays.
    if (changed(*this, P_CAMERA_MODE) && pinOf(*this, P_CAMERA_MODE).getInt() == kCylindrical &&
        fovyPin.getFloat() == 180.0f) {
        fovyPin.setFloat(90.0f, kEvaluated, false);
        wrote = true;
    }
    NodePin& uprightPin = pinOf(*this, P_KEEP_UPRIGHT);
    if (uprightPin.getBool()) {
        // The history sees the flag switched off, the corrected vectors, then the flag on again, so that undoing
        // the correction does not re-apply it.
        if (nodeaccess::undoRecordsNormally()) uprightPin.setBool(false, kSilent, true);
        const Vec3<float> position = pinOf(*this, P_POSITION).getFloat3();
        const Vec3<float> up = pinOf(*this, P_UP).getFloat3();
        const Vec3<float> target = pinOf(*this, P_TARGET).getFloat3();
        if (!(up == Vec3<float>{0, 1, 0})) {
            pinOf(*this, P_UP).setFloat3({0, 1, 0}, kEvaluated, true);
            wrote = true;
        }
        // Levels the view by moving the target, not the position: position height 2 and target (1,
        // 5, 3) give target (1, 2, 3).
        if (position.y != target.y) {
            pinOf(*this, P_TARGET).setFloat3({target.x, position.y, target.z}, kEvaluated, true);
            wrote = true;
        }
        if (nodeaccess::undoRecordsNormally()) uprightPin.setBool(true, kSilent, true);
    }
    return wrote;
}

void PanoramicCameraNode::loadInitialState() {
    // Restored with the pose, so that the constraints run after the load follow the saved flag,
    // not the present one.
    pinOf(*this, P_KEEP_UPRIGHT).setBool(initialKeepUpright_, kEvaluated, true);
    BaseCameraNode::loadInitialState();
}

void PanoramicCameraNode::saveInitialState() {
    initialKeepUpright_ = pinOf(*this, P_KEEP_UPRIGHT).getBool();
    BaseCameraNode::saveInitialState();
}

// ---- BakingCameraNode

BakingCameraNode::~BakingCameraNode() = default;

NodeItem* BakingCameraNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                   bool configurePins, Vec2<float> position) {
    return constructNode<BakingCameraNode>(info, owner, name, configurePins, position);
}

bool BakingCameraNode::isAttributeSaved(AttributeId id) const {
    return id != A_LOAD_INITIAL_STATE && id != A_SAVE_INITIAL_STATE;
}

// Edits of other pins do not count as a change here.
bool BakingCameraNode::onEvaluate() { return changed(*this, P_BAKING_GROUP_ID); }

// ---- CameraImagerNode

CameraImagerNode::~CameraImagerNode() = default;

NodeItem* CameraImagerNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                   bool configurePins, Vec2<float> position) {
    return constructNode<CameraImagerNode>(info, owner, name, configurePins, position);
}

void CameraImagerNode::upgrade(uint32_t oldVersion, const AttributeSet& /*oldAttributes*/, StaticPinArray* oldPins,
                               UpgradeContext& /*context*/) {
    constexpr int kLinearResponse = 400;
    NodePin& gammaPin = pinOf(*this, P_GAMMA);
    NodePin& exposurePin = pinOf(*this, P_EXPOSURE);
    // The conversions build on each other: an old file passes each step whose version limit it
    // meets, and the f-stop step reads the exposure already converted here.
    if (oldVersion <= 2049999) {
        // Gamma 1 leaves the exposure alone; gamma 2 scales it by 118 / 255, about 0.46.
        const double exposure = std::pow(118.0 / 255.0, static_cast<double>(gammaPin.getFloat()) - 1.0) *
                                static_cast<double>(exposurePin.getFloat());
        exposurePin.setFloat(static_cast<float>(exposure), kSilent, false);
    } else if (oldVersion == 2050000) {
        // Applies to exactly this one version: gamma 2.2 becomes 1, unless the response is the
        // linear one.
        if (pinOf(*this, P_RESPONSE).getInt() != kLinearResponse)
            gammaPin.setFloat(gammaPin.getFloat() / 2.2f, kSilent, false);
    }
    if (oldVersion <= 2149999 && oldPins != nullptr) {
        const float fstop = orNull(findOldPin(oldPins, P_FSTOP)).getFloat();
        const float iso = orNull(findOldPin(oldPins, P_ISO)).getFloat();
        const float exposure = exposurePin.getFloat();
        const float ratio = exposure / (fstop * fstop);
        // Exposure 1, f-stop 2 and ISO 100 give 100 * 0.25 * 0.1 * 118 / 255, about 1.16.
        const double value = static_cast<double>(iso * ratio) * 0.1 * 118.0 / 255.0;
        exposurePin.setFloat(static_cast<float>(value), kSilent, false);
    }
    if (oldVersion <= 3000004) pinOf(*this, P_GAMMA_BEFORE_RESPONSE).setBool(true, kSilent, false);
}

}  // namespace Veltra
