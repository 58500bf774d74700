// The camera settings object: reading the three camera types into the block and the motion evaluation of
// animated cameras, which samples copies of the animated values and never moves the scene's time.
#include "render/settings/CameraSettings.h"

#include <cstring>
#include <optional>

#include "foundation/Log.h"
#include "services/AppServices.h"
#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "ChangeTests.h"

using namespace Veltra;

bool CameraSettingsData::operator==(const CameraSettingsData& other) const {
    return std::memcmp(block(), other.block(), kByteSize) == 0;
}

void CameraSettingsData::serialize(uint8_t*& cursor) const {
    std::memcpy(cursor, block(), kByteSize);
    cursor += kByteSize;
}

void CameraSettingsData::deserialize(const uint8_t*& cursor) {
    std::memcpy(static_cast<CameraSettingsPod*>(this), cursor, kByteSize);
    cursor += kByteSize;
}

namespace {

// The node's value attribute, or null when its type has none.
Attribute* valueAttribute(Node& node) {
    AttributeSet& attributes = node.attributes();
    std::optional<uint32_t> index = attributes.infoSet().positionOf(A_VALUE);
    return index ? &attributes.attributeIx(*index) : nullptr;
}

// The value attribute of the node feeding the pin when it carries an animator, else null.
const Attribute* animatedInput(NodePin* pin) {
    Node* input = pin != nullptr ? pin->inputNode() : nullptr;
    if (input == nullptr) return nullptr;
    const Attribute* value = valueAttribute(*input);
    return value != nullptr && value->animator() ? value : nullptr;
}

using Veltra::changetests::differs;
bool differs(Vec3<float> a, Vec3<float> b) { return differs(a.x, b.x) || differs(a.y, b.y) || differs(a.z, b.z); }

}  // namespace

CameraSettings::CameraSettings(Veltra::RenderTarget* renderTarget) : renderTarget_(renderTarget) {
    initDefaults(NT_CAM_THINLENS);
    // The default camera is a pinhole.
    CameraSettingsData pinhole = defaults();
    pinhole.aperture = 0;
    setDefaults(pinhole);
    if (ChangeManager* changes = AppServices::changeManager()) changes->addTimeObserver(this);
}

CameraSettings::~CameraSettings() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->removeTimeObserver(this);
}

void CameraSettings::setShutterInterval(float begin, float end) {
    if (!differs(begin, shutterInterval_.x) && !differs(end, shutterInterval_.y)) return;
    shutterInterval_ = {begin, end};
    dirty_ = true;
}

void CameraSettings::onTimeChanged(const TimeChangeEvent& event) {
    if (!animated_ || node_ == nullptr) return;
    if (event.kind == TimeChangeEvent::FRAME_RATE_CHANGED) {
        dirty_ = true;
    } else if (event.kind == TimeChangeEvent::TIME_CHANGED && event.rootGraph != nullptr &&
               event.rootGraph == node_->rootGraph()) {
        dirty_ = true;
    }
}

void CameraSettings::extract() {
    CameraSettingsData scratch;
    const NodeType type = node_->type();
    scratch.cameraType = static_cast<int32_t>(type);
    if (type == NT_CAM_THINLENS) {
        scratch.fov = readFloat(P_FOV);
        scratch.pixelAspectRatio = readFloat(P_PIXEL_ASPECT_RATIO);
        scratch.aperture = readFloat(P_APERTURE) * 0.01f;
        scratch.apertureAspectRatio = readFloat(P_APERTURE_ASPECT_RATIO);
        scratch.apertureEdge = readFloat(P_APERTURE_EDGE);
        scratch.focalDepth = readFloat(P_FOCAL_DEPTH);
        scratch.autofocus = readBool(P_AUTOFOCUS);
        scratch.lensShift = readFloat2(P_LENS_SHIFT);
        scratch.nearClipDepth = readFloat(P_NEAR_CLIP_DEPTH);
        scratch.farClipDepth = readFloat(P_FAR_CLIP_DEPTH);
        scratch.distortion = readFloat(P_DISTORTION);
        scratch.perspectiveCorrection = readBool(P_PERSPECTIVE_CORRECTION);
        scratch.stereoMode = readInt(P_STEREO_MODE);
        scratch.stereoOutput = readInt(P_STEREO_OUTPUT);
        scratch.stereoDistance = readFloat(P_STEREO_DIST);
        if (scratch.stereoOutput == STEREO_OUTPUT_ANAGLYPHIC && readBool(P_STEREO_SWAP_EYES))
            scratch.stereoDistance = -scratch.stereoDistance;
        scratch.leftFilter = readFloat3(P_LEFT_FILTER);
        scratch.rightFilter = readFloat3(P_RIGHT_FILTER);
        scratch.orthographic = readBool(P_ORTHOGRAPHIC);
        if (scratch.orthographic) scratch.scale = readFloat(P_SCALE);
        scratch.position = readFloat3(P_POSITION);
        scratch.target = readFloat3(P_TARGET);
        scratch.up = readFloat3(P_UP);
        evaluateMotion(scratch, true);
    } else if (type == NT_CAM_PANORAMIC) {
        scratch.cameraMode = readInt(P_CAMERA_MODE);
        scratch.fov = readFloat(P_FOVX);
        scratch.fovY = readFloat(P_FOVY);
        scratch.nearClipDepth = readFloat(P_NEAR_CLIP_DEPTH);
        scratch.farClipDepth = readFloat(P_FAR_CLIP_DEPTH);
        scratch.position = readFloat3(P_POSITION);
        scratch.target = readFloat3(P_TARGET);
        scratch.up = readFloat3(P_UP);
        scratch.stereoOutput = readInt(P_STEREO_OUTPUT);
        scratch.stereoDistance = readFloat(P_STEREO_DIST);
        if (scratch.stereoOutput == STEREO_OUTPUT_ANAGLYPHIC && readBool(P_STEREO_SWAP_EYES))
            scratch.stereoDistance = -scratch.stereoDistance;
        scratch.stereoDistFalloff = readFloat(P_STEREO_DIST_FALLOFF);
        scratch.stereoCutoffLatitude = readFloat(P_STEREO_CUTOFF_LATITUDE);
        scratch.leftFilter = readFloat3(P_LEFT_FILTER);
        scratch.rightFilter = readFloat3(P_RIGHT_FILTER);
        scratch.autofocus = false;
        evaluateMotion(scratch, false);
    } else if (type == NT_CAM_BAKING) {
        scratch.bakingGroupId = readInt(P_BAKING_GROUP_ID);
        scratch.uvSet = readInt(P_UV_SET);
        scratch.bakeFromPosition = readBool(P_BAKE_FROM_POSITION);
        scratch.position = readFloat3(P_POSITION);
        scratch.bakeBackfaceCulling = readBool(P_BAKE_BACKFACE_CULLING);
        scratch.bakeOutwards = readBool(P_BAKE_OUTWARDS);
        scratch.bakingUvBoxMin = readFloat2(P_BAKING_UVBOX_MIN);
        scratch.bakingUvBoxSize = readFloat2(P_BAKING_UVBOX_SIZE);
        scratch.autofocus = false;
        scratch.noBakingPadding = readInt(P_PADDING) == 0;
    } else {
        logError("Invalid camera node type: %d", static_cast<int>(type));
        static_cast<CameraSettingsPod&>(scratch) = defaults();
    }
    storeIfChanged(scratch);
}

void CameraSettings::evaluateMotion(CameraSettingsData& scratch, bool thinLens) {
    writableData();
    animated_ = false;
    bool evaluate = true;
    const PinId pins[] = {P_POSITION, P_TARGET, P_UP, P_FOV};
    const int pinCount = thinLens ? 4 : 3;
    for (int i = 0; i < pinCount; ++i) {
        const Attribute* value = animatedInput(node_->pin(pins[i]));
        if (value == nullptr) continue;
        animated_ = true;
        if (!value->animated()) evaluate = false;
    }
    scratch.hasMotion = false;
    if (!animated_ || !evaluate) return;

    const RootNodeGraph* root = node_->rootGraph();
    const float now = root != nullptr ? root->attributes().time() : 0.0f;
    const float begin = now + shutterInterval_.x;
    const float end = now + shutterInterval_.y;
    scratch.position = valueAt(P_POSITION, begin);
    scratch.target = valueAt(P_TARGET, begin);
    scratch.up = valueAt(P_UP, begin);
    scratch.positionEnd = valueAt(P_POSITION, end);
    scratch.targetEnd = valueAt(P_TARGET, end);
    scratch.upEnd = valueAt(P_UP, end);
    bool moves = differs(scratch.position, scratch.positionEnd) || differs(scratch.target, scratch.targetEnd) ||
                 differs(scratch.up, scratch.upEnd);
    if (thinLens) {
        scratch.fov = valueAt(P_FOV, begin).x;
        scratch.fovEnd = valueAt(P_FOV, end).x;
        moves = moves || differs(scratch.fov, scratch.fovEnd);
    }
    scratch.hasMotion = moves;
}

Vec3<float> CameraSettings::valueAt(PinId id, float time) {
    NodePin* pin = node_->pin(id);
    Node* input = pin != nullptr ? pin->inputNode() : nullptr;
    if (input == nullptr) return orNull(pin).getFloat3();
    const Attribute* value = valueAttribute(*input);
    if (value == nullptr) return orNull(pin).getFloat3();
    if (!value->animator()) return value->getFloat3();
    Attribute copy(*value);
    RefPtr<AttributeAnimator> animator = value->animator();
    animator->apply(time, false, copy);
    return copy.getFloat3();
}
