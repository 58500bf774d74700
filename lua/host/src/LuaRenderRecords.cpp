// The render records: their properties in the order scripts see them documented, and their typed getters.
#include "lua/host/LuaRenderRecords.h"

#include "imaging/ImageBuffer.h"
#include "lua/host/LuaRenderImage.h"
#include "veltra/ApiInfo.h"
#include "veltra/ApiNode.h"

namespace Veltra {

namespace {

using Property = LuaProperties::Property;

// Builds the records that pass between scripts and the renderer: settings come in, while results,
// statistics and pass descriptions go out. The constructors add entries by name with a starting
// value, which also decides whether the entry is a single value or an array. The getters look the
// same names up again, so a name changed in one place has to change in the other.
// fillRenderResult() refreshes an existing LuaRenderResult from an engine image and adds no
// entries.
void addWritableRenderProperty(LuaProperties& record, const char* name, const char* description, const LuaValue& value) {
    record.addProperty(name, Property(true, description, value));
}
// The array overload makes an ARRAY_VALUE entry, which has to be read with arrayValue(); value()
// on it logs a mismatch and gives the empty value.
void addWritableRenderProperty(LuaProperties& record, const char* name, const char* description, const LuaValueArray& value) {
    record.addProperty(name, Property(true, description, value));
}
// For entries that only describe something: a later setValue() leaves them as they are, without a
// message.
void addReadOnlyRenderProperty(LuaProperties& record, const char* name, const char* description, const LuaValue& value) {
    record.addProperty(name, Property(false, description, value));
}

// Unsigned 32-bit figures keep their bit pattern.
LuaValue bits(uint32_t value) { return LuaValue(static_cast<int32_t>(value)); }

// Keeps the bit pattern of both numbers: 3000000000 is held as -1294967296, and firstTwo() turns
// it back into 3000000000.
LuaValueArray uintPair(Vec2<unsigned int> pair) {
    const int32_t values[2] = {static_cast<int32_t>(pair.x), static_cast<int32_t>(pair.y)};
    return LuaValueArray(values, 2);
}

// The first two elements of an integer array, missing ones 0.
Vec2<unsigned int> firstTwo(const LuaValueArray& values) {
    Vec2<unsigned int> pair{0, 0};
    // The lengths are tested because a setter accepts an array of another length, so the pair a
    // constructor stored may have been replaced by a shorter one.
    if (values.size() > 0) pair.x = static_cast<unsigned int>(values.at(0).toInt());
    if (values.size() > 1) pair.y = static_cast<unsigned int>(values.at(1).toInt());
    return pair;
}

LuaValueArray passList(const RenderPassId* passes, uint32_t count) {
    // Caps the count at kMaxPasses, so a larger one cannot lead to a read past the end of the pass
    // array.
    const uint32_t used = count < RenderResultStatistics::kMaxPasses ? count : RenderResultStatistics::kMaxPasses;
    // The ids are read in place as int32_t, so RenderPassId has to keep the size of a 32-bit
    // integer.
    return LuaValueArray(reinterpret_cast<const int32_t*>(passes), used);
}

// Carries the IMAGE type without an image, so an entry without a picture still tells scripts what
// it is meant to hold.
LuaValue noImage() { return LuaValue(LuaValue::IMAGE); }

}  // namespace

LuaRenderProperties::LuaRenderProperties() {
    // The cast picks the node form of LuaValue; a bare nullptr would not tell it from the raw
    // pointer form that LuaCArray uses.
    addWritableRenderProperty(*this, "renderTargetNode", "The render target node to render.",
                LuaValue(static_cast<ApiNode*>(nullptr)));
    // 86400 seconds are 24 hours. The render stops at the first image whose time has reached the
    // limit: with 60 set, an image at 59.5 goes to the callback and one at 60.0 ends the render.
    addWritableRenderProperty(*this, "maxRenderTime", "Max render time (s) until we stop rendering.", LuaValue(86400.0f));
    addWritableRenderProperty(*this, "callback",
                "Callback to get intermediate render results. The current result is passed in as first parameter "
                "of type PROPS_RENDER_RESULT.",
                LuaValue(LuaFunctionRef{}));
    // Independent of the image callback: handleNewStatistics() passes this reference on, and the
    // two limits that end a render are not tested there.
    addWritableRenderProperty(*this, "statisticsCallback",
                "Callback to get intermediate render statistics. The current statistics are passed in as first "
                "parameter of type PROPS_RENDER_RESULT_STATISTICS.",
                LuaValue(LuaFunctionRef{}));
}

ApiNode* LuaRenderProperties::renderTargetNode() const { return property("renderTargetNode").value().toNode(); }
float LuaRenderProperties::maxRenderTime() const { return property("maxRenderTime").value().toFloat(); }
LuaFunctionRef LuaRenderProperties::callback() const { return property("callback").value().toFunction(); }
LuaFunctionRef LuaRenderProperties::statisticsCallback() const {
    return property("statisticsCallback").value().toFunction();
}

LuaPreviewRenderProperties::LuaPreviewRenderProperties() {
    addWritableRenderProperty(*this, "materialNode", "The material node to preview", LuaValue(static_cast<ApiNode*>(nullptr)));
    addWritableRenderProperty(*this, "size", "The size of the preview.", uintPair({100, 100}));
    addWritableRenderProperty(*this, "maxSamples", "Samples per pixel to render", LuaValue(int32_t{64}));
    addWritableRenderProperty(*this, "objectSize", "The size (in meters) of the rendered object", LuaValue(0.1f));
    addWritableRenderProperty(*this, "objectType", "The type of the object to render, see the veltra.previewType enum",
                LuaValue(int32_t{2}));
}

// Gives null in three cases: no node is set, the node has no info, or its output is neither a
// texture nor a material. The caller needs a single test for a node that can't be previewed.
ApiNode* LuaPreviewRenderProperties::materialNode() const {
    ApiNode* node = property("materialNode").value().toNode();
    if (node == nullptr) return nullptr;
    const ApiNodeInfo* info = node->info();
    if (info == nullptr) return nullptr;
    return info->outputType == PT_TEXTURE || info->outputType == PT_MATERIAL ? node : nullptr;
}

// Unlike firstTwo(), this turns negative numbers into 0 instead of reading their bits as unsigned:
// {-5, 200} gives 0 by 200, where firstTwo() would give 4294967291 for the first. A missing
// element is 0 as well.
Vec2<unsigned int> LuaPreviewRenderProperties::size() const {
    const LuaValueArray& values = property("size").arrayValue();
    Vec2<unsigned int> size{0, 0};
    if (values.size() > 0 && values.at(0).toInt() > 0) size.x = static_cast<unsigned int>(values.at(0).toInt());
    if (values.size() > 1 && values.at(1).toInt() > 0) size.y = static_cast<unsigned int>(values.at(1).toInt());
    return size;
}
int32_t LuaPreviewRenderProperties::maxSamples() const { return property("maxSamples").value().toInt(); }
float LuaPreviewRenderProperties::objectSize() const { return property("objectSize").value().toFloat(); }
int32_t LuaPreviewRenderProperties::objectType() const { return property("objectType").value().toInt(); }

LuaRenderResult::LuaRenderResult() {
    // Id 0 is taken, as LuaRenderPassInfo names it Beauty, so -1 marks a result that no image has
    // filled yet.
    addWritableRenderProperty(*this, "renderPassId", "Id of the render pass this result represents.", LuaValue(int32_t{-1}));
    addWritableRenderProperty(*this, "changeLevel", "Change level of this result.", LuaValue(int32_t{0}));
    addWritableRenderProperty(*this, "samples", "Samples calculated for the current result.", LuaValue(0.0f));
    addWritableRenderProperty(*this, "blendedSamples", "Samples blended for the current result.", LuaValue(0.0f));
    // An integer, while samples is a float; handleNewImage() casts this one before it compares the
    // two.
    addWritableRenderProperty(*this, "maxSamples", "Max samples until we stop rendering.", LuaValue(int32_t{0}));
    addWritableRenderProperty(*this, "renderTime", "Time in seconds we have rendered until this result was blended.",
                LuaValue(0.0f));
    addWritableRenderProperty(*this, "samplesSec", "Samples per second rendered.", LuaValue(0.0f));
    addWritableRenderProperty(*this, "image", "Rendered image (this can be an intermediate result).", noImage());
}

float LuaRenderResult::samples() const { return property("samples").value().toFloat(); }
float LuaRenderResult::renderTime() const { return property("renderTime").value().toFloat(); }
int32_t LuaRenderResult::maxSamples() const { return property("maxSamples").value().toInt(); }
RefPtr<ImageBuffer> LuaRenderResult::image() const { return property("image").value().toImage(); }

LuaRenderPassInfo::LuaRenderPassInfo(int32_t renderPassId) {
    std::string name = "Beauty", shortName = "Main";
    bool greyscale = false, info = false;
    int32_t pinId = 0;
    // Id 0 is answered from the presets above without asking ApiInfo, and its pinId stays 0. Other
    // ids take their names and flags from the pass definition.
    if (renderPassId != 0) {
        const ApiRenderPassDefinition* definition = ApiInfo::renderPassInfo(static_cast<RenderPassId>(renderPassId));
        // A std::string can't be built from a null pointer, so a missing name becomes empty text;
        // the short name is treated the same way.
        name = definition->name != nullptr ? definition->name : "";
        shortName = definition->shortName != nullptr ? definition->shortName : "";
        greyscale = definition->isGreyscale;
        info = definition->isInfo;
        PinId pin = P_UNKNOWN;
        // pin is used only when the search succeeds, so a pass for which no pin is found keeps
        // pinId 0 and not P_UNKNOWN.
        if (ApiInfo::findPinIdForRenderPassId(static_cast<RenderPassId>(renderPassId), pin))
            pinId = static_cast<int32_t>(pin);
    }
    addReadOnlyRenderProperty(*this, "renderPassId", "The id of the render pass.", LuaValue(renderPassId));
    addReadOnlyRenderProperty(*this, "name", "The name of the render pass.", LuaValue(name));
    addReadOnlyRenderProperty(*this, "shortName", "The abbreviated name for the render pass.", LuaValue(shortName));
    addReadOnlyRenderProperty(*this, "isGreyscale", "True if the render pass is rendered as greyscale.", LuaValue(greyscale));
    addReadOnlyRenderProperty(*this, "isInfo", "True if the render pass is an info channel pass.", LuaValue(info));
    addReadOnlyRenderProperty(*this, "pinId",
                "The id of the pin on the render passes node (NT_RENDER_PASS) that enables/disables this render "
                "pass.",
                LuaValue(pinId));
}

// Unlike the entries of LuaRenderPassInfo these are writable, so a script can change the pass or
// the name after the record is made.
LuaRenderPassResultExportInfo::LuaRenderPassResultExportInfo(int32_t renderPassId, const std::string& exportName) {
    addWritableRenderProperty(*this, "renderPassId", "Id of the render pass to export.", LuaValue(renderPassId));
    addWritableRenderProperty(*this, "exportName",
                "The export name of the render pass. If not set the default name for this pass is used.",
                LuaValue(exportName));
}

int32_t LuaRenderPassResultExportInfo::renderPassId() const { return property("renderPassId").value().toInt(); }
std::string LuaRenderPassResultExportInfo::exportName() const { return property("exportName").value().toString(); }

LuaRenderResultStatistics::LuaRenderResultStatistics(const RenderResultStatistics* statistics) {
    RenderResultStatistics cleared;
    cleared.clear();
    // A null pointer gives a record with the full set of entries, filled from cleared statistics.
    // cleared is declared in the constructor's own scope because s may refer to it until the last
    // entry is added.
    const RenderResultStatistics& s = statistics != nullptr ? *statistics : cleared;
    addWritableRenderProperty(*this, "size", "The resolution of the render result.", uintPair({s.size.x, s.size.y}));
    addWritableRenderProperty(*this, "subsampleMode", "The subsample mode in the render target (veltra.subsampleMode)",
                bits(s.subsampleMode));
    addWritableRenderProperty(*this, "isHdr", "True if the render result is HDR.", LuaValue(s.isHdr));
    addWritableRenderProperty(*this, "isLinear", "True if the render result is in linear color space (HDR only).",
                LuaValue(s.isLinear));
    addWritableRenderProperty(*this, "hasAlpha", "True if the render result has an alpha channel.", LuaValue(s.hasAlpha));
    addWritableRenderProperty(*this, "premultipliedAlpha", "True if the render result has premultiplied alpha.",
                LuaValue(s.premultipliedAlpha));
    addWritableRenderProperty(*this, "keepEnvironment",
                "True if the render result has an alpha channel but also the environment in the pixels where alpha "
                "is 0.",
                LuaValue(s.keepEnvironment));
    // Holds the low 32 bits of the level, so 4294967298 shows as 2. The render handler compares
    // the level in the engine's statistics and not this entry, so its test isn't affected.
    addWritableRenderProperty(*this, "changeLevel", "The change level of the render engine.",
                bits(static_cast<uint32_t>(s.changeLevel)));
    // The list is as long as the count given with it, up to kMaxPasses, and not as long as the
    // array it comes from; each of the two lists has to be paired with its own count.
    addWritableRenderProperty(*this, "tonemapPasses", "The list of render pass ids for which results are tonemapped.",
                passList(s.tonemapPasses, s.tonemapPassCount));
    addWritableRenderProperty(*this, "renderPasses", "The list of render passes for which results are rendered.",
                passList(s.renderPasses, s.renderPassCount));
    addWritableRenderProperty(*this, "beautySamplesPerPixel", "The samples per pixels rendered for the beauty passes.",
                bits(s.beautySamplesPerPixel));
    addWritableRenderProperty(*this, "beautyMaxSamplesPerPixel", "The maximum samples per pixels rendered for the beauty passes.",
                bits(s.beautyMaxSamplesPerPixel));
    // The cast names the float form of LuaValue, so the choice does not hang on the type of the
    // statistics field.
    addWritableRenderProperty(*this, "beautySamplesPerSecond", "The samples per second rendered for the beauty passes.",
                LuaValue(static_cast<float>(s.beautySamplesPerSecond)));
    addWritableRenderProperty(*this, "regionSamplesPerPixel", "The samples per pixel for the render region.",
                LuaValue(static_cast<float>(s.regionSamplesPerPixel)));
    addWritableRenderProperty(*this, "infoSamplesPerPixel", "The samples per pixels rendered for the info passes.",
                bits(s.infoSamplesPerPixel));
    addWritableRenderProperty(*this, "infoMaxSamplesPerPixel", "The max samples per pixels rendered for the info passes.",
                bits(s.infoMaxSamplesPerPixel));
    addWritableRenderProperty(*this, "infoSamplesPerSecond", "The samples per second rendered for the info passes.",
                LuaValue(static_cast<float>(s.infoSamplesPerSecond)));
    addWritableRenderProperty(*this, "renderState",
                "The state the render target was in when the statistics where created (veltra.renderState)",
                bits(s.renderState));
    addWritableRenderProperty(*this, "renderTime", "The time spent rendering the result so far (seconds).",
                LuaValue(static_cast<float>(s.renderTime)));
    addWritableRenderProperty(*this, "estimatedRenderTime", "Estimate of the total time to finish the render result (seconds).",
                LuaValue(static_cast<float>(s.estimatedRenderTime)));
}

// The corners are stored as given, neither ordered nor clamped to an image size.
LuaRenderRegion::LuaRenderRegion(bool active, Vec2<unsigned int> regionMin, Vec2<unsigned int> regionMax,
                                 unsigned featherWidth) {
    addWritableRenderProperty(*this, "active",
                "true to activate the specified render region, false to de-active the region and render the full "
                "image.",
                LuaValue(active));
    addWritableRenderProperty(*this, "regionMin", "x and y pixel coordinate values of the render region minimum.",
                uintPair(regionMin));
    addWritableRenderProperty(*this, "regionMax", "x and y pixel coordinate values of the render region maximum.",
                uintPair(regionMax));
    // Stored through bits() and read back by featherWidth() with the opposite cast, so the full
    // unsigned range survives the round trip.
    addWritableRenderProperty(*this, "featherWidth", "horizontal and vertical width of the additional feather border.",
                bits(featherWidth));
}

bool LuaRenderRegion::active() const { return property("active").value().toBool(); }
// Reads the array as it is now: if a script has stored a single number in it, y comes back as 0.
Vec2<unsigned int> LuaRenderRegion::regionMin() const { return firstTwo(property("regionMin").arrayValue()); }
Vec2<unsigned int> LuaRenderRegion::regionMax() const { return firstTwo(property("regionMax").arrayValue()); }
unsigned LuaRenderRegion::featherWidth() const {
    return static_cast<unsigned>(property("featherWidth").value().toInt());
}

// Sets each entry the constructor added, so nothing of the previous image is left over. It relies
// on those entries being there and writable: a missing name would be logged and its value lost.
// The entries count as modified afterwards.
void fillRenderResult(LuaRenderResult& result, const ApiRenderImage& image) {
    result.property("renderPassId").setValue(LuaValue(static_cast<int32_t>(image.renderPassId)));
    result.property("changeLevel").setValue(bits(static_cast<uint32_t>(image.changeLevel)));
    // The test for the sample limit in handleNewImage() reads this figure and not blendedSamples.
    result.property("samples").setValue(LuaValue(image.currentSamplesPerPixel));
    result.property("blendedSamples").setValue(LuaValue(image.imageSamplesPerPixel));
    result.property("maxSamples").setValue(LuaValue(static_cast<int32_t>(image.maxSamplesPerPixel)));
    result.property("samplesSec").setValue(LuaValue(image.samplesPerSecond));
    result.property("renderTime").setValue(LuaValue(image.renderTime));
    // The pixels are copied here because fetchResult() frees the engine's images right after this
    // call.
    const RefPtr<ImageBuffer> copy = imageFromRenderImage(image);
    // If the copy fails, the image entry is emptied instead of keeping the last picture, which
    // would not belong to the new figures.
    result.property("image").setValue(copy ? LuaValue(copy) : noImage());
}

}  // namespace Veltra
