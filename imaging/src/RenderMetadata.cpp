// Building the render metadata tree and writing it as the indented JSON text of the property tree.
#include "imaging/RenderMetadata.h"

#include <cctype>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <utility>

#include <boost/property_tree/json_parser.hpp>
#include <sys/utsname.h>

#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "foundation/Version.h"
#include "services/AppServices.h"
#include "nodes/ArrayText.h"
#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/NodePinInfo.h"
#include "nodes/NullObjects.h"
#include "nodes/Project.h"
#include "render/passes/RenderPassTable.h"
#include "render/settings/AnimationSettings.h"
#include "render/settings/CameraSettings.h"

using namespace Veltra;
using boost::property_tree::ptree;

// Collects the state of a render into a property tree once, then turns it into JSON for each
// written file. The constructor gathers project, timing, camera motion and node settings from the
// export source; writeRenderMetadata copies that tree, adds the passes and sample counts of one
// file and stores the text under a key in the image metadata. When embedding is switched off the
// tree stays empty, which the writing step takes as nothing to add. The scene itself is embedded
// through a replaceable callback, guarded by a mutex because it is shared by the whole process.
const std::string kRenderMetadataKey = "veltra";

namespace {

std::mutex sceneWriterMutex;
// The slot is created on first use, so a writer can be installed even from another file's static
// initialisation.
EmbeddedSceneWriter& sceneWriterSlot() {
    static EmbeddedSceneWriter writer;
    return writer;
}

std::string formatted(const char* format, double value) {
    char text[64];
    // snprintf is given the array size, so a longer text would be cut off and still end in a null
    // character.
    std::snprintf(text, sizeof text, format, value);
    return text;
}
// Eight digits hide the noise of widening to double: 0.1f is written as 0.1, where 17 digits would
// give 0.10000000149011612.
std::string floatText(float value) { return formatted("%.8g", static_cast<double>(value)); }
// Seventeen significant digits are enough to read back exactly the same double.
std::string doubleText(double value) { return formatted("%.17g", value); }
std::string boolText(bool value) { return value ? "true" : "false"; }
// Plain %g keeps six significant digits, so 1234567 is written as 1.23457e+06.
std::string vec2Text(Vec2<float> v) {
    return formatted("%g", static_cast<double>(v.x)) + " " + formatted("%g", static_cast<double>(v.y));
}
std::string intVecText(std::initializer_list<int> values) {
    std::string text;
    for (int value : values) {
        if (!text.empty()) text += ' ';
        text += std::to_string(value);
    }
    return text;
}

std::string hostPlatform() {
    struct utsname names {};
    // If the system call fails, the text is the bare prefix with its trailing blank and no
    // release.
    if (::uname(&names) != 0) return "Linux ";
    return std::string("Linux ") + names.release;
}

// The accepted values are 1, 2 and 4, so 3 is unknown. As in the other text functions here, an
// unknown value is logged and gives an empty string, and the member is still written with that
// empty text.
const char* subsampleModeText(uint32_t mode) {
    switch (mode) {
    case 1: return "none";
    case 2: return "2x2";
    case 4: return "4x4";
    default: logError("Unknown subsample mode type"); return "";
    }
}
const char* clayModeText(int32_t mode) {
    switch (mode) {
    case 0: return "none";
    case 1: return "grey";
    case 2: return "color";
    default: logError("Unknown clay mode type"); return "";
    }
}
const char* shutterAlignmentText(int32_t alignment) {
    switch (alignment) {
    case 1: return "before";
    case 2: return "symmetric";
    case 3: return "after";
    default: logError("Unknown shutter align node type"); return "";
    }
}
const char* cameraTypeText(NodeType type) {
    switch (type) {
    case NT_CAM_THINLENS: return "thinLens";
    case NT_CAM_PANORAMIC: return "panoramic";
    case NT_CAM_BAKING: return "baking";
    case NT_CAM_CUSTOM: return "custom";
    default: logError("Unknown camera node type"); return "";
    }
}
const char* kernelTypeText(NodeType type) {
    switch (type) {
    case NT_KERN_PMC: return "pmc";
    case NT_KERN_DIRECTLIGHTING: return "directLighting";
    case NT_KERN_PATHTRACING: return "pathtracing";
    case NT_KERN_INFO: return "info";
    case NT_KERN_MATPREVIEW: return "materialPreview";
    default: logError("Unknown kernel node type"); return "";
    }
}
const char* environmentTypeText(NodeType type) {
    switch (type) {
    case NT_ENV_TEXTURE: return "texture";
    case NT_ENV_DAYLIGHT: return "daylight";
    default: logError("Unknown environment node type"); return "";
    }
}

// How one node section is written: its optional type text, enable pin and group of pins the enable pin
// switches (empty: every other pin).
struct SectionRule {
    const char* (*typeText)(NodeType) = nullptr;
    // P_UNKNOWN means that the section has no enable pin and its pins are not filtered.
    PinId enablePin = P_UNKNOWN;
    const char* group = "";
};

// The member of one pin, or false when its type is not written.
bool pinValue(const NodePin& pin, std::string& value) {
    const NodePinInfo& info = pin.info();
    switch (pin.type()) {
    case PT_BOOL: value = boolText(pin.getBool()); return true;
    case PT_FLOAT: {
        // A pin without type information is treated as having one dimension. More than three
        // dimensions give false, and the pin is left out.
        const int dims = info.floatInfo != nullptr ? info.floatInfo->dimCount : 1;
        if (dims == 1) value = floatText(pin.getFloat());
        else if (dims == 2) value = vec2Text(pin.getFloat2());
        else if (dims == 3) {
            const Vec3<float> v = pin.getFloat3();
            value = formatVec3(v.x, v.y, v.z);
        } else return false;
        return true;
    }
    case PT_INT: {
        const int dims = info.intInfo != nullptr ? info.intInfo->dimCount : 1;
        if (dims == 1) value = std::to_string(pin.getInt());
        else if (dims == 2) {
            const Vec2<int> v = pin.getInt2();
            value = intVecText({v.x, v.y});
        } else if (dims == 3) {
            const Vec3<int> v = pin.getInt3();
            value = intVecText({v.x, v.y, v.z});
        } else return false;
        return true;
    }
    case PT_ENUM:
        // Enums are written by label, not number. Without enum information the member is still
        // written, with an empty value.
        value = info.enumInfo != nullptr ? std::string(info.enumInfo->valueLabel(pin.getInt())) : std::string();
        return true;
    case PT_STRING: {
        const char* text = pin.getString();
        value = text != nullptr ? text : "";
        return true;
    }
    case PT_TEXTURE: {
        // A linked source takes precedence over an item the pin owns. If the chosen item carries
        // file data its name is written; otherwise the pin's own three-part value is.
        NodeItem* feeding = pin.source() != nullptr ? static_cast<NodeItem*>(pin.source()) : pin.ownedItem();
        if (feeding != nullptr && feeding->fileData()) {
            value = feeding->fileData()->name().toString();
        } else {
            const Vec3<float> v = pin.getFloat3();
            value = formatVec3(v.x, v.y, v.z);
        }
        return true;
    }
    default: return false;
    }
}

// Walks the pins twice, because the enable pin may come after the pins it switches and its state
// must be known before the first is written.
ptree nodeSection(const Node& node, const SectionRule& rule) {
    ptree section;
    if (rule.typeText != nullptr) section.add("type", rule.typeText(node.type()));
    const uint32_t count = node.pinCount();
    bool disabled = false;
    if (rule.enablePin != P_UNKNOWN) {
        for (uint32_t i = 0; i < count && !disabled; ++i) {
            const NodePin* pin = node.pinIx(i);
            // An enable pin that the node does not have leaves the section enabled.
            disabled = pin != nullptr && pin->id() == rule.enablePin && pin->getInt() == 0;
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        const NodePin* pin = node.pinIx(i);
        if (pin == nullptr) continue;
        // The enable pin is written even when it is off, so a reader can tell why others are
        // absent. With deep output off, the kernel section loses only the pins of its "Deep image"
        // group; render layers, whose group is empty, lose every other pin.
        if (disabled && pin->id() != rule.enablePin) {
            const char* group = pin->info().groupName != nullptr ? pin->info().groupName : "";
            if (rule.group[0] == '\0' || std::string_view(group) == rule.group) continue;
        }
        std::string value;
        if (!pinValue(*pin, value)) continue;
        const std::string key = pin->id() == P_ON_OFF ? std::string("enabled") : metadataPinKey(pin->name());
        // A property tree path is split at dots by default. The null character as separator keeps
        // a key containing a dot as one member instead of nesting it.
        section.add(ptree::path_type(key, '\0'), value);
    }
    return section;
}

// The aspect-ratio lock of the node that feeds the film settings' resolution; false when any link is missing.
bool lockAspectRatio(const RenderExportSource& source) {
    const Node* film = source.filmSettingsNode();
    const NodePin* resolution = film != nullptr ? film->pin(P_RESOLUTION) : nullptr;
    const Node* feeding = resolution != nullptr ? resolution->inputNode() : nullptr;
    // The attribute's presence is tested before it is read, since not every node that can feed the
    // resolution needs to have it.
    if (feeding == nullptr || !feeding->attributes().infoSet().positionOf(A_ASPECT_RATIO)) return false;
    // The resolution node keeps the locked ratio itself, 0 while unlocked.
    const Attribute& ratio = feeding->attributes().attribute(A_ASPECT_RATIO);
    // The lock can be stored in two ways: a boolean is taken as it is, and a float counts as
    // locked when it is not zero, so 1.5 gives true and 0 gives false.
    return ratio.info().type == AT_BOOL ? ratio.getBool() : ratio.getFloat() != 0.0f;
}

}  // namespace

// After the swap the parameter holds the former writer, which is returned so that the caller can
// put it back.
EmbeddedSceneWriter setEmbeddedSceneWriter(EmbeddedSceneWriter writer) {
    std::lock_guard<std::mutex> lock(sceneWriterMutex);
    std::swap(sceneWriterSlot(), writer);
    return writer;
}

std::string formatVec3(float x, float y, float z) {
    return formatted("%g", static_cast<double>(x)) + " " + formatted("%g", static_cast<double>(y)) + " " +
           formatted("%g", static_cast<double>(z));
}

// Turns underscore names into camel case: "max_samples" becomes "maxSamples". A double underscore
// is dropped and the character after it is copied unchanged, so "a__b" becomes "ab" and "a___b"
// becomes "a_b". An underscore at the end disappears.
std::string metadataPinKey(const std::string& pinName) {
    std::string key;
    const size_t n = pinName.size();
    size_t i = 0;
    while (i < n) {
        if (pinName[i] != '_') {
            key += pinName[i++];
        } else if (i + 1 < n && pinName[i + 1] == '_') {
            i += 2;
            if (i < n) key += pinName[i++];
        } else {
            ++i;
            // toupper is undefined for negative values, which a plain char can hold for non-ASCII
            // bytes, hence the unsigned cast.
            if (i < n) key += static_cast<char>(std::toupper(static_cast<unsigned char>(pinName[i++])));
        }
    }
    return key;
}

RenderMetadata::RenderMetadata(const RenderExportSource& source) {
    mStatistics.clear();
    Node* preferences = AppServices::localPreferences();
    // Returning here leaves the tree empty and the statistics cleared, and writeRenderMetadata
    // then passes the exporter's metadata through unchanged.
    if (preferences == nullptr || !preferences->attributes().attribute(A_RENDER_PASSES_EXPORT_EMBED_METATADATA).getBool())
        return;
    const bool embedScene = preferences->attributes().attribute(A_RENDER_PASSES_EXPORT_EMBED_VLS).getBool();
    Node* targetNode = source.renderTargetNode();

    mTree.add("formatMajor", 1u);
    mTree.add("formatMinor", 1u);
    ptree host;
    host.add("name", std::string(kProductName) + " " + kVersionText);
    host.add("version", kVersionText);
    host.add("platform", hostPlatform());
    mTree.add_child("host", host);

    ProjectManager* projects = AppServices::projectManager();
    Project* project = projects != nullptr ? projects->currentProject() : nullptr;
    mTree.add("projectPath", project != nullptr ? project->projectFile().getFullString() : std::string());
    mStatistics = source.renderStatistics();
    // orNull gives a reference even when there is no project or it has no settings, so the
    // attribute reads below need no null checks.
    Node& settings = orNull(project != nullptr ? project->projectSettings() : nullptr);

    mTree.add("isLinear", boolText(mStatistics.isLinear));
    mTree.add("hasPremultipliedAlpha", boolText(mStatistics.premultipliedAlpha));
    mTree.add("renderTimeSeconds", doubleText(mStatistics.renderTime));
    mTree.add("subsampleMode", subsampleModeText(mStatistics.subsampleMode));
    mTree.add("clayMode", clayModeText(settings.attributes().attribute(A_CLAY_MODE).getInt()));
    ptree background;
    const bool useBackground = settings.attributes().attribute(A_USE_BACKGROUND_IMAGE).getBool();
    background.add("enabled", boolText(useBackground));
    // The path is written only while the background image is in use, so its absence goes with
    // enabled being false.
    if (useBackground) {
        const char* path = settings.attributes().attribute(A_BACKGROUND_IMAGE_PATH).getString();
        background.add("path", FileName(path != nullptr ? path : "").getFullString());
    }
    mTree.add_child("backgroundImage", background);

    IntegrationData integration;
    const bool haveIntegration = source.integrationData(integration);
    // Both pointers refer to records held by the local integration data, so they are valid only
    // inside this constructor. Without integration data they stay null and the code below falls
    // back to defaults.
    const AnimationSettings* animation = haveIntegration ? integration.animation.record.get() : nullptr;
    const CameraSettingsData* camera = haveIntegration ? integration.camera.record.get() : nullptr;

    const RootNodeGraph* root = targetNode != nullptr ? targetNode->rootGraph() : nullptr;
    const Vec2<float> span = root != nullptr ? root->animationTimeSpan() : Vec2<float>{0.f, 0.f};
    // A section is written only for a span of positive length: 0 to 2 seconds qualifies, while the
    // fallback of 0 to 0 does not.
    if (!(span.x >= span.y)) {
        const float fps = settings.attributes().attribute(A_FRAMES_PER_SECOND).getFloat();
        const float shutter = animation != nullptr ? animation->shutterTime : 0.f;
        ptree anim;
        anim.add("frameTimeSeconds", floatText(settings.attributes().time()));
        anim.add("framesPerSecond", floatText(fps));
        anim.add("startTimeSeconds", floatText(span.x));
        anim.add("endTimeSeconds", floatText(span.y));
        anim.add("shutterAlignment", shutterAlignmentText(animation != nullptr ? animation->shutterAlignment : 0));
        anim.add("shutterTimeSeconds", floatText(animation != nullptr ? animation->shutterLength(fps) : 0.f));
        // The shutter time is a fraction, so 0.5 is written as 50. The entry before it gives the
        // same shutter as a length that depends on the frame rate.
        anim.add("shutterTimePercent", floatText(shutter * 100.f));
        mTree.add_child("animation", anim);
    }

    ptree motion;
    const bool cameraMotion = camera != nullptr && camera->hasMotion;
    motion.add("enabled", boolText(cameraMotion));
    // The camera entries hold the end values of the motion. Without motion only the enabled flag
    // is written.
    if (cameraMotion) {
        ptree cam;
        cam.add("position", formatVec3(camera->positionEnd.x, camera->positionEnd.y, camera->positionEnd.z));
        cam.add("target", formatVec3(camera->targetEnd.x, camera->targetEnd.y, camera->targetEnd.z));
        cam.add("up", formatVec3(camera->upEnd.x, camera->upEnd.y, camera->upEnd.z));
        motion.add_child("camera", cam);
    }
    mTree.add_child("motionBlur", motion);

    ptree target;
    addNodeSections(target, source, embedScene);
    mTree.add_child("renderTarget", target);
}

// Adds to the caller's tree in the order in which the members appear in the JSON text. A failure
// to embed the scene is logged and leaves out that one member; the rest of the metadata is kept.
void RenderMetadata::addNodeSections(ptree& target, const RenderExportSource& source, bool embedScene) {
    Node* targetNode = source.renderTargetNode();
    target.add("name", targetNode != nullptr ? targetNode->name() : std::string());
    ptree resolution;
    const Vec2<unsigned int> size = source.filmResolution();
    resolution.add("dimensions", std::to_string(size.x) + " " + std::to_string(size.y));
    resolution.add("lockAspectRatio", boolText(lockAspectRatio(source)));
    target.add_child("resolution", resolution);

    // Each row gives a member name, its node and the rule for nodeSection: type text, enable pin
    // and the group that pin switches. Rows are written in this order, and a row whose node is
    // null is skipped.
    const std::pair<const char*, std::pair<Node*, SectionRule>> sections[] = {
        {"renderLayers", {source.renderLayerNode(), {nullptr, P_ENABLED, ""}}},
        {"camera", {source.cameraNode(), {cameraTypeText, P_STEREO_OUTPUT, "Stereo"}}},
        {"imager", {source.imagerNode(), {}}},
        {"postProcessing", {source.postProcessingNode(), {nullptr, P_ON_OFF, ""}}},
        {"kernel", {source.kernelNode(), {kernelTypeText, P_DEEP_ENABLE, "Deep image"}}},
        {"environment", {source.environmentNode(), {environmentTypeText, P_UNKNOWN, ""}}},
        {"visibleEnvironment", {source.visibleEnvironmentNode(), {environmentTypeText, P_UNKNOWN, ""}}},
    };
    for (const auto& [key, entry] : sections)
        if (entry.first != nullptr) target.add_child(key, nodeSection(*entry.first, entry.second));

    if (!embedScene) return;
    std::string xml;
    EmbeddedSceneWriter writer;
    {
        // The writer is copied under the lock and called after its release. A slow writer then
        // blocks nobody, and one that installs another writer does not deadlock on the
        // non-recursive mutex.
        std::lock_guard<std::mutex> lock(sceneWriterMutex);
        writer = sceneWriterSlot();
    }
    if (targetNode == nullptr || !writer || !writer(*targetNode, xml)) {
        logError("failed to embed the scene into the render metadata");
        return;
    }
    // The limit applies to the XML before encoding. Base64 turns every 3 bytes into 4 characters,
    // so the stored text is about a third longer than the size tested here.
    if (xml.size() > kMaxEmbeddedSceneBytes) {
        logError("scene of %zu bytes is too large to embed into the render metadata", xml.size());
        return;
    }
    std::string encoded;
    base64Encode(xml, encoded, false);
    target.add("vls", "data:text/xml;base64," + encoded);
}

// Works on copies of the tree and of the exporter's metadata, so one RenderMetadata can serve
// several files with different passes.
ImageMetadata writeRenderMetadata(const RenderMetadata& metadata, const std::vector<RenderPassId>& passes,
                                  const ImageMetadata& exporterMetadata, const std::string& key) {
    if (metadata.tree().empty()) return exporterMetadata;
    ptree tree = metadata.tree();
    ptree passList;
    // Each pass sets one of these flags, so a sample count is written only for a kind of pass that
    // this file contains.
    bool anyInfo = false, anyBeauty = false;
    for (RenderPassId id : passes) {
        const RenderPassDefinition& row = getRenderPassDefinition(id);
        // Children with empty keys are written by Boost as a JSON array. With no passes the node
        // has no children and comes out as an empty string, not as an empty array.
        passList.push_back({"", ptree(row.name != nullptr ? row.name : "")});
        (row.isInfo ? anyInfo : anyBeauty) = true;
    }
    tree.add_child("renderPasses", passList);
    ptree samples;
    if (anyBeauty) samples.add("beauty", metadata.statistics().beautySamplesPerPixel);
    if (anyInfo) samples.add("info", metadata.statistics().infoSamplesPerPixel);
    tree.add_child("numSamples", samples);

    std::ostringstream text;
    // Boost's writer puts every value in quotes, so numbers and booleans in the tree appear as
    // JSON strings, such as "1" and "true".
    boost::property_tree::write_json(text, tree, true);
    ImageMetadata result = exporterMetadata;
    // An entry that the exporter already stored under the same key is replaced in the returned
    // copy.
    result[key] = text.str();
    return result;
}
