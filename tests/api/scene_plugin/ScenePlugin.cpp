// The scene test plug-in: it imports a scene text into a root graph the host passes in, animates the float
// texture's value by name and reads the animation back by index. Built against the public headers alone.
#include <cstring>
#include <string>

#include "PluginChecks.h"
#include "veltra/ApiNode.h"
#include "veltra/ApiRootNodeGraph.h"

using namespace Veltra;

namespace {

// A failed import, a missing texture or a missing attribute ends the run, because the steps after
// it use what it delivers. The other checks record their failure and let the run go on.
void importAndAnimate(ApiRootNodeGraph* root, const char* text, PluginChecks& checks) {
    uint32_t version = 0;
    if (!PLUGIN_EXPECT(checks, root->import(text, std::strlen(text), nullptr, version, nullptr, nullptr),
                       "the scene text is not imported"))
        return;
    PLUGIN_EXPECT(checks, version == 3040000, "the declared version: " + std::to_string(version));
    ApiNode* texture = root->findFirstNode(NT_TEX_FLOAT);
    if (!PLUGIN_EXPECT(checks, texture != nullptr, "no float texture in the imported scene")) return;

    const float values[] = {0.25f, 0.5f, 0.75f};
    // The end time is left to be derived: three values spaced 0.5 apart lie at 0, 0.5 and 1, which
    // is why 1 is expected for both the end time and the scene's span.
    texture->setAnim("value", ApiTimeSampling(0.5f, ApiTimeSampling::endTimeAuto(), ANIMATION_ONCE), values, 3,
                     true);
    uint32_t index = 0;
    if (!PLUGIN_EXPECT(checks, texture->findAttr("value", index), "no attribute \"value\"")) return;
    // Starts with a period, end time and type that differ from the expected ones, so the checks
    // pass only if getAnimIx fills them in.
    ApiTimeSampling read(0, 0, ANIMATION_LOOP);
    ApiArray<float> animated;
    texture->getAnimIx(index, read, animated);
    // A pointer equal to the local array would mean that the animator kept the caller's memory,
    // which ends with this function.
    PLUGIN_EXPECT(checks, animated.size == 3 && animated.data != nullptr && animated.data != values,
                  "the animated values are not the animator's own");
    if (animated.size == 3)
        PLUGIN_EXPECT(checks, animated.data[0] == 0.25f && animated.data[2] == 0.75f, "the animated values");
    PLUGIN_EXPECT(checks, read.period == 0.5f && read.endTime == 1.0f && read.animationType == ANIMATION_ONCE &&
                              read.patternSize == 1 && read.pattern != nullptr && read.pattern[0] == 0.0f,
                  "the time sampling read back");
    const Vec2<float> span = root->animationTimeSpan();
    PLUGIN_EXPECT(checks, span.x == 0.0f && span.y == 1.0f, "the scene's time span");
}

}  // namespace

VELTRA_PLUGIN_EXPORT int veltraSceneTestImportAndAnimate(ApiRootNodeGraph* root, const char* text, char* report,
                                                         size_t capacity) {
    PluginChecks checks;
    importAndAnimate(root, text, checks);
    // Cuts a long report to the capacity, terminator included.
    std::snprintf(report, capacity, "%s", checks.text.c_str());
    return checks.failures;
}
