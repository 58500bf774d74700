// The camera import of the scene walk: an Alembic camera becomes a thin-lens camera node with an output
// linker named after it. Lens values come from every camera sample, the view from the world matrix that the
// camera's ancestor transforms give it at each transform sample; several values animate their pin on the
// archive's time sampling.
#include "importers/alembic/AlembicCameraImport.h"

#include <Imath/ImathMatrix.h>

#include <algorithm>
#include <cmath>

#include "foundation/Log.h"
#include "foundation/RefArrays.h"
#include "importers/alembic/AlembicSceneImporter.h"
#include "importers/alembic/archive/ICamera.h"
#include "importers/alembic/archive/IXform.h"
#include "nodes/AttributeAnimator.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodetypes/nodes/MeshAttributes.h"

namespace Veltra {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
// Linkers are typed by the pin they feed: input linkers are 20000 plus the pin type.
constexpr int kInputLinkerTypeBase = 20000;

struct ExtraCameraInput {
    PinId pin;
    const char* label;
};
// The labels become part of the linker names that importCamera looks up, so changing one changes
// which existing linker is found.
constexpr ExtraCameraInput kExtraCameraInputs[] = {
    {P_ORTHOGRAPHIC, "Orthographic"},
    {P_APERTURE_EDGE, "Aperture edge"},
    {P_AUTOFOCUS, "Autofocus"},
    {P_DISTORTION, "Distortion"},
};

// One vector per pin, each with its own length: a constant camera below a transform of 24 samples
// has one fov and 24 positions, so the fov is set as a plain value and the position is animated.
struct CameraValues {
    std::vector<float> fov, aperture, focalDepth, nearClip, farClip;
    std::vector<Vec2<float>> lensShift;
    std::vector<Vec3<float>> position, target, up;
};

// Focal length comes in millimetres and film aperture in centimetres, both turned into metres
// here; distances are in file units and take scale instead.
void appendLens(CameraValues& values, const abc::CameraSample& sample, float scale) {
    const double focalLength = sample.getFocalLength() * 0.001;
    // Full horizontal angle in degrees: an aperture of 3.6 cm at 50 mm gives 2 * atan(0.018 /
    // 0.05), about 39.6.
    values.fov.push_back(
        float(2.0 * std::atan(sample.getHorizontalAperture() * 0.01 * 0.5 / focalLength) * kDegreesPerRadian));
    // The lens radius in centimetres, half of focal length over f-number: 50 mm at f/2 gives 0.05
    // / 2 * 50 = 1.25.
    values.aperture.push_back(float(focalLength / sample.getFStop() * 50.0));
    values.focalDepth.push_back(float(sample.getFocusDistance()) * scale);
    // A fraction of the film size, so the units cancel and no scale applies: an offset of 0.36 cm
    // on 3.6 cm gives 0.1.
    values.lensShift.push_back({float(sample.getHorizontalFilmOffset() / sample.getHorizontalAperture()),
                                float(sample.getVerticalFilmOffset() / sample.getVerticalAperture())});
    values.nearClip.push_back(float(sample.getNearClippingPlane()) * scale);
    values.farClip.push_back(float(sample.getFarClippingPlane()) * scale);
}

// Imath matrices act on row vectors, so rows 0 to 2 are the images of the axes and row 3 is the
// translation.
Vec3<float> row(const Imath::M44d& m, int r) { return {float(m[r][0]), float(m[r][1]), float(m[r][2])}; }

// A zero vector is returned as it is, which avoids a division by zero for a degenerate matrix.
Vec3<float> normalised(Vec3<float> v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? Vec3<float>{v.x / length, v.y / length, v.z / length} : v;
}

void appendView(CameraValues& values, const Imath::M44d& world, float scale) {
    const Vec3<float> t = row(world, 3);
    const Vec3<float> position{t.x * scale, t.y * scale, t.z * scale};
    const float focalDepth = values.focalDepth.empty() ? 0.0f : values.focalDepth.back();
    const float d = std::max({0.01f * std::max({t.x, t.y, t.z}), 0.01f, focalDepth});
    const Vec3<float> z = normalised(row(world, 2));
    values.position.push_back(position);
    // An Alembic camera looks along its negative z axis, hence the subtraction. As d is at least
    // 0.01, the target stays off the position unless the z row is zero.
    values.target.push_back({position.x - d * z.x, position.y - d * z.y, position.z - d * z.z});
    values.up.push_back(normalised(row(world, 1)));
}

// Keeps a refused sampling apart from a read failure, which worldMatrix reports by throwing;
// loadAlembicCamera gives each its own status.
enum class WalkResult { kDone, kOtherSampling };

// The world matrix of the camera at transform sample k. An animated ancestor gives its sampling to a camera
// that has none (and its sample count to count); one of another sampling than the camera's is refused.
WalkResult worldMatrix(const abc::IObject& camera, int64_t k, abc::TimeSamplingPtr& sampling, size_t& count,
                       Imath::M44d& world) {
    world.makeIdentity();
    abc::XformSample sample;
    for (abc::IObject p = camera.getParent(); p.valid(); p = p.getParent()) {
        if (!abc::IXform::matches(p.getHeader())) continue;
        const abc::IXform xform(p);
        const abc::IXformSchema& schema = xform.getSchema();
        if (schema.isConstant() && schema.isConstantIdentity()) continue;
        // Only a transform that really changes takes part in the sampling check; a constant one
        // fits any camera.
        if (schema.getNumSamples() > 1 && !schema.isConstant()) {
            const abc::TimeSamplingPtr own = schema.getTimeSampling();
            if (sampling) {
                if (!own || !(*own == *sampling)) return WalkResult::kOtherSampling;
            } else {
                // Later ancestors, and later calls for the same camera, are compared with the
                // sampling adopted here.
                sampling = own;
                count = schema.getNumSamples();
            }
        }
        schema.get(sample, abc::ISampleSelector(k));
        // The walk goes from the camera upwards and vectors are rows, so each parent multiplies on
        // the right: camera point * nearest transform * next one up.
        world = world * sample.getMatrix();
        // A transform that does not inherit starts afresh from the world, so the ancestors above
        // it must not contribute.
        if (!sample.getInheritsXforms()) break;
    }
    return WalkResult::kDone;
}

// The value node of the pin: its input when that is a float node, else a new float node inside the pin.
Node* valueNode(NodePin& pin) {
    Node* input = pin.inputNode();
    if (input != nullptr && input->type() == NT_FLOAT) return input;
    return pin.createNode(NT_FLOAT, 0, "", false, true, {0.0f, 0.0f});
}

template <typename T, typename SetValue>
void setPinSamples(NodePin& pin, const std::vector<T>& values, const std::vector<float>& times, float period,
                   SetValue setValue) {
    // Without values the pin keeps what it has, and no value node is made for it.
    if (values.empty()) return;
    Node* node = valueNode(pin);
    if (node == nullptr) return;
    // A single value goes straight into the attribute, without an animator, and the node is
    // evaluated at once. This is the only use of setValue; several values reach the animator as an
    // array.
    if (values.size() == 1) {
        setValue(node->attributes().attribute(A_VALUE), values.front());
        node->attributes().markDirty(true);
        node->evaluate(false, false);
        return;
    }
    const RefPtr<RegularAnimator> animator = makeRef<RegularAnimator>(times, period, kEndTimeAuto);
    animator->setData(makeRef<ConstRefArray<T>>(values.data(), values.size()), ANIMATION_ONCE);
    node->setAnimator(A_VALUE, animator, 3);
}

}  // namespace

void setFloatPinSamples(NodePin& pin, const std::vector<float>& values, const std::vector<float>& times,
                        float period) {
    setPinSamples(pin, values, times, period, [](Attribute& a, float v) { a.setFloat(v); });
}

void setVec2PinSamples(NodePin& pin, const std::vector<Vec2<float>>& values, const std::vector<float>& times,
                       float period) {
    setPinSamples(pin, values, times, period, [](Attribute& a, Vec2<float> v) { a.setFloat2(v); });
}

void setVec3PinSamples(NodePin& pin, const std::vector<Vec3<float>>& values, const std::vector<float>& times,
                       float period) {
    setPinSamples(pin, values, times, period, [](Attribute& a, Vec3<float> v) { a.setFloat3(v); });
}

// All reading is done before the first pin is written, so every failure status leaves the node
// untouched.
AlembicStatus loadAlembicCamera(const abc::IObject& object, Node& cameraNode, float scale) {
    if (!abc::ICamera::matches(object.getHeader())) {
        logError("Bad Alembic camera object path");
        return kAlembicWrongSchema;
    }
    abc::ICameraSchema schema;
    size_t count = 0;
    abc::TimeSamplingPtr sampling;
    try {
        schema = abc::ICamera(object).getSchema();
        count = schema.getNumSamples();
        if (count == 0) return kAlembicNoSamples;
        // A constant camera counts as one sample however many are stored. Its sampling stays null,
        // which lets an animated ancestor supply one in worldMatrix.
        if (schema.isConstant())
            count = 1;
        else if (count >= 2)
            sampling = schema.getTimeSampling();
    } catch (const abc::Exception& error) {
        logErrorFmt("%s", error.what());
        return kAlembicError;
    }

    CameraValues values;
    abc::CameraSample sample;
    for (size_t i = 0; i < count; ++i) {
        try {
            schema.get(sample, abc::ISampleSelector(i));
        } catch (const abc::Exception& error) {
            logErrorFmt("%s", error.what());
            if (i == 0) return kAlembicError;
            // Samples read before a failure are kept: if sample 5 fails, count becomes 5 and the
            // view loop below starts with the same limit. A failure of sample 0 leaves nothing to
            // use and fails the import.
            count = i;
            break;
        }
        appendLens(values, sample, scale);
    }

    Imath::M44d world;
    // The limit can change during the loop, because worldMatrix takes count by reference: for a
    // constant camera it starts at 1, and the call for k = 0 can raise it to the sample count of
    // an animated ancestor. The lens loop has to come first, since appendView reads the focal
    // depths.
    for (size_t k = 0; k < count; ++k) {
        try {
            if (worldMatrix(object, int64_t(k), sampling, count, world) == WalkResult::kOtherSampling) {
                logErrorFmt("%s", "Camera data has different time sampling for transforms and camera data. "
                                  "Veltra doesn't support this.");
                return kAlembicUnsupportedSampling;
            }
        } catch (const abc::Exception& error) {
            logErrorFmt("%s", error.what());
            if (k == 0) return kAlembicError;
            // The views so far are kept, so the view pins may end up with fewer values than the
            // lens pins.
            break;
        }
        appendView(values, world, scale);
    }

    std::vector<float> times;
    float period = 0.0f;
    if (sampling) {
        // Uniform sampling stores one time and repeats it by the period, about 0.0417 at 24
        // samples per second; acyclic sampling stores every time, and the period stays 0. Without
        // sampling both remain empty, which suffices for single values.
        for (double t : sampling->getStoredTimes()) times.push_back(float(t));
        if (!sampling->getTimeSamplingType().isAcyclic())
            period = float(sampling->getTimeSamplingType().getTimePerCycle());
    }
    const auto pin = [&](PinId id) -> NodePin* { return cameraNode.pin(id); };
    if (NodePin* p = pin(P_POSITION)) setVec3PinSamples(*p, values.position, times, period);
    if (NodePin* p = pin(P_TARGET)) setVec3PinSamples(*p, values.target, times, period);
    if (NodePin* p = pin(P_UP)) setVec3PinSamples(*p, values.up, times, period);
    if (NodePin* p = pin(P_FOV)) setFloatPinSamples(*p, values.fov, times, period);
    if (NodePin* p = pin(P_APERTURE)) setFloatPinSamples(*p, values.aperture, times, period);
    if (NodePin* p = pin(P_FOCAL_DEPTH)) setFloatPinSamples(*p, values.focalDepth, times, period);
    if (NodePin* p = pin(P_LENS_SHIFT)) setVec2PinSamples(*p, values.lensShift, times, period);
    if (NodePin* p = pin(P_NEAR_CLIP_DEPTH)) setFloatPinSamples(*p, values.nearClip, times, period);
    if (NodePin* p = pin(P_FAR_CLIP_DEPTH)) setFloatPinSamples(*p, values.farClip, times, period);
    if (NodePin* p = pin(P_AUTOFOCUS)) p->setBool(false, 0, false);
    cameraNode.attributes().attribute(A_SAVE_INITIAL_STATE).setBool(true);
    cameraNode.attributes().markDirty(true);
    return kAlembicOk;
}

// The node is created before the camera is read and deleted again when that fails, so it enters
// createdItems only once it is complete.
bool AlembicSceneImporter::importCamera(const abc::IObject& camera) {
    const std::string& name = camera.getName();
    Node* node = targetGraph->createNode(NT_CAM_THINLENS, 0, name, false, true, {0.0f, 0.0f});
    const float scale = geometryImportScaleFactor(targetGraph->attributes().attribute(A_GEOIMP_SCALE_UNIT).getInt());
    if (node == nullptr || loadAlembicCamera(camera, *node, scale) != kAlembicOk) {
        if (node != nullptr)
            targetGraph->deleteItem(node, false);
        else
            logError("Can't destroy null handle");
        return false;
    }
    createdItems.push_back(node);

    if (NodeItem* output = findOrCreateItem(name, NT_OUT_CAMERA, oldOutputLinkers)) {
        outputLinkersToPlace.push_back(output);
        if (NodePin* input = output->asNode().pin(P_INPUT)) input->connectTo(node, 0);
    }
    // The linkers for the extra inputs are optional; without them the import is already a success
    // here.
    if (!graphBool(A_ABCIMP_EXTRA_CAMERA_INPUTS)) return true;
    for (const ExtraCameraInput& extra : kExtraCameraInputs) {
        NodePin* pin = node->pin(extra.pin);
        if (pin == nullptr) continue;
        // A pin of type 3 would need a linker of type 20003.
        const auto type = static_cast<NodeType>(kInputLinkerTypeBase + static_cast<int>(pin->type()));
        // A camera node named "cam" gets linkers such as "cam-Aperture edge".
        if (NodeItem* input = findOrCreateItem(node->name() + "-" + extra.label, type, oldInputLinkers)) {
            inputLinkersToPlace.push_back(input);
            pin->connectTo(input, 0);
        }
    }
    return true;
}

}  // namespace Veltra
