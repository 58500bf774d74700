// Render metadata: the JSON text of a small scene byte for byte, the node sections and their enable pins,
// the pin keys, the pass list with its sample counts, the embedded scene and the preference that turns it
// all off.
#include <sys/utsname.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <boost/property_tree/json_parser.hpp>
#include <gtest/gtest.h>

#include "RenderExportFixture.h"
#include "foundation/FileData.h"
#include "imaging/RenderMetadata.h"
#include "nodes/ArrayText.h"
#include "nodes/AttributeAnimator.h"
#include "render/settings/AnimationSettings.h"
#include "render/settings/CameraSettings.h"
#include "testsupport/LogCapture.h"
#include "testsupport/RunTool.h"
#include "testsupport/TempDir.h"

using namespace Veltra;
using boost::property_tree::ptree;
using export_test::ExportSceneTest;

namespace {

// A scene with a named render target, a project file and metadata switched on. Each test adds the
// nodes it needs to the source and reads the result as text or as a parsed tree.
class RenderMetadataTest : public ExportSceneTest {
protected:
    RenderMetadataTest() {
        // The embedded scene stays off, as it would add its own entry to the golden text.
        setPreferences(true, false);
        target = add(NT_RENDERTARGET);
        target->setName("Main target");
        source.target = target;
        source.resolution = {640, 480};
        projectSettings = add(NT_PROJECT_SETTINGS);
        projects.project.projectSettingsNode = projectSettings;
        projects.project.projectFileName = FileName("/projects/scene one.vlprj");
        source.statistics.clear();
    }
    std::string text(const std::vector<RenderPassId>& passes) {
        // Built anew on every call, so a test can change nodes or attributes between two calls and
        // see the difference.
        const RenderMetadata metadata(source);
        // The index operator gives an empty string if the entry is missing, so a test sees a text
        // that does not match and not an exception.
        return writeRenderMetadata(metadata, passes, {}, "veltra")["veltra"];
    }
    ptree parsed(const std::vector<RenderPassId>& passes) {
        // Text that is not valid JSON makes the reader throw, which fails the test.
        std::istringstream in(text(passes));
        ptree tree;
        boost::property_tree::read_json(in, tree);
        return tree;
    }
    // Gives the root graph an animation from 0 to 1 second (two samples one second apart).
    void animateScene() {
        Node* value = add(NT_FLOAT);
        auto animator = makeRef<RegularAnimator>(std::vector<float>{0.0f}, 1.0f, kEndTimeAuto);
        // Two values one second apart put the last one at 1 second, which the golden text shows as
        // endTimeSeconds.
        animator->setData(makeRef<ConstRefArray<float>>(std::initializer_list<float>{0.f, 1.f}), ANIMATION_ONCE);
        value->setAnimator(A_VALUE, animator, 0);
    }

    Node* target = nullptr;
    Node* projectSettings = nullptr;
};

// A file resource that only has a name.
class NamedFile : public FileData {
public:
    // There is no data behind the name. Loading does nothing and the file still calls itself
    // valid, which is enough where only the name is written.
    explicit NamedFile(const PackagedFileName& name) : FileData(nullptr, name, "image") {}
    bool reportsProgress() const override { return false; }
    void load(FileDataProgressCallback, void*) override {}
    bool save(std::ostream&, FileDataProgressCallback, void*) override { return false; }
    bool isValid() const override { return true; }
};

std::string hostLines() {
    // The kernel release differs between machines, so the expected text takes it from the running
    // system and only the rest is fixed.
    struct utsname names {};
    ::uname(&names);
    return std::string("    \"host\": {\n        \"name\": \"VeltraRender 3.04\",\n        \"version\": \"3.04\",\n"
                       "        \"platform\": \"Linux ") +
           names.release + "\"\n    },\n";
}

TEST_F(RenderMetadataTest, GoldenTextOfASmallScene) {
    source.statistics.isLinear = true;
    // Written with 17 significant digits, so 0.1 appears as 0.10000000000000001 and reads back as
    // the same double.
    source.statistics.renderTime = 0.1;
    source.statistics.subsampleMode = 2;
    source.statistics.beautySamplesPerPixel = 16;
    // Set although it must not show up: both exported passes are of the beauty kind, so numSamples
    // has the beauty entry alone.
    source.statistics.infoSamplesPerPixel = 4;
    projectSettings->attributes().attribute(A_CLAY_MODE).setInt(1);
    projectSettings->attributes().attribute(A_FRAMES_PER_SECOND).setFloat(24.0f);
    projectSettings->attributes().attribute(A_USE_BACKGROUND_IMAGE).setBool(true);
    // The path is written in its normalised form: /img/.. cancels out and /back.png remains.
    projectSettings->attributes().attribute(A_BACKGROUND_IMAGE_PATH).setString("/img/../back.png");
    animateScene();
    auto animation = makeRef<AnimationSettings>();
    animation->shutterAlignment = 2;
    // The shutter time is a fraction of one frame. At 24 frames a second a frame lasts about
    // 0.0416667 s, half of it is 0.020833334 s, and the percentage is 50.
    animation->shutterTime = 0.5f;
    auto camera = makeRef<CameraSettingsData>();
    camera->hasMotion = true;
    camera->positionEnd = {1.5f, 0.f, -2.f};
    camera->targetEnd = {0.f, 0.f, 0.f};
    camera->upEnd = {0.f, 1.f, 0.f};
    source.integration.animation.record = RefPtr<const AnimationSettings>(animation.get());
    source.integration.camera.record = RefPtr<const CameraSettingsData>(camera.get());
    // The node is left at its defaults, where it is disabled, so its section holds the enabled
    // entry and nothing else.
    source.postProcessing = add(NT_POSTPROCESSING);

    const std::string json = text({RENDER_PASS_BEAUTY, RENDER_PASS_DIFFUSE});
    const std::string expected = std::string("{\n") +
        "    \"formatMajor\": \"1\",\n"
        "    \"formatMinor\": \"1\",\n" +
        hostLines() +
        "    \"projectPath\": \"\\/projects\\/scene one.vlprj\",\n"
        "    \"isLinear\": \"true\",\n"
        "    \"hasPremultipliedAlpha\": \"false\",\n"
        "    \"renderTimeSeconds\": \"0.10000000000000001\",\n"
        "    \"subsampleMode\": \"2x2\",\n"
        "    \"clayMode\": \"grey\",\n"
        "    \"backgroundImage\": {\n"
        "        \"enabled\": \"true\",\n"
        "        \"path\": \"\\/back.png\"\n"
        "    },\n"
        "    \"animation\": {\n"
        "        \"frameTimeSeconds\": \"0\",\n"
        "        \"framesPerSecond\": \"24\",\n"
        "        \"startTimeSeconds\": \"0\",\n"
        "        \"endTimeSeconds\": \"1\",\n"
        "        \"shutterAlignment\": \"symmetric\",\n"
        "        \"shutterTimeSeconds\": \"0.020833334\",\n"
        "        \"shutterTimePercent\": \"50\"\n"
        "    },\n"
        "    \"motionBlur\": {\n"
        "        \"enabled\": \"true\",\n"
        "        \"camera\": {\n"
        "            \"position\": \"1.5 0 -2\",\n"
        "            \"target\": \"0 0 0\",\n"
        "            \"up\": \"0 1 0\"\n"
        "        }\n"
        "    },\n"
        "    \"renderTarget\": {\n"
        "        \"name\": \"Main target\",\n"
        "        \"resolution\": {\n"
        "            \"dimensions\": \"640 480\",\n"
        "            \"lockAspectRatio\": \"false\"\n"
        "        },\n"
        "        \"postProcessing\": {\n"
        "            \"enabled\": \"false\"\n"
        "        }\n"
        "    },\n"
        "    \"renderPasses\": [\n"
        "        \"Beauty\",\n"
        "        \"Diffuse\"\n"
        "    ],\n"
        "    \"numSamples\": {\n"
        "        \"beauty\": \"16\"\n"
        "    }\n"
        "}\n";
    // The whole text is compared, so the order of the entries and the indentation count as well. A
    // new entry in the metadata has to be added here at its exact place.
    EXPECT_EQ(json, expected);
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "m.json").string();
    { std::ofstream(path) << json; }
    // A second JSON reader has to accept the text and turn each escaped slash back into a plain
    // one. This needs python3 on the path. The file is complete by now, as the temporary stream
    // was closed at the end of its statement.
    EXPECT_EQ(testsupport::runTool("python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); "
                                   "print(d['projectPath'])\" '" + path + "'"),
              "/projects/scene one.vlprj\n");
}

TEST_F(RenderMetadataTest, EnablePinsLeaveOutOnlyTheirGroup) {
    source.camera = add(NT_CAM_THINLENS);
    source.kernel = add(NT_KERN_PATHTRACING);
    // Switches the stereo group off by its own pin. That pin is still written, so a reader can see
    // why the rest of the group is absent.
    source.camera->pin(P_STEREO_OUTPUT)->setInt(0, 0, false);
    source.kernel->pin(P_DEEP_ENABLE)->setBool(false, 0, false);
    const ptree tree = parsed({RENDER_PASS_BEAUTY});
    const ptree& camera = tree.get_child("renderTarget.camera");
    // The type must be the first entry of the section, before any pin.
    EXPECT_EQ(camera.front().first, "type");
    EXPECT_EQ(camera.get<std::string>("type"), "thinLens");
    EXPECT_EQ(camera.get<std::string>("stereoOutput"), "Disabled");
    size_t cameraPins = 0;
    for (uint32_t i = 0; i < source.camera->pinCount(); ++i) {
        const NodePin* pin = source.camera->pinIx(i);
        const bool stereo = std::string_view(pin->info().groupName) == "Stereo" && pin->id() != P_STEREO_OUTPUT;
        // Checks both directions with one comparison: a stereo pin other than the switch must be
        // absent, and every other pin of the camera must be present.
        EXPECT_EQ(camera.count(metadataPinKey(pin->name())) == 0, stereo) << pin->name();
        cameraPins += camera.count(metadataPinKey(pin->name()));
    }
    // Makes sure the loop above saw written pins and did not pass on a camera with hardly any.
    EXPECT_GT(cameraPins, 5u);
    const ptree& kernel = tree.get_child("renderTarget.kernel");
    EXPECT_EQ(kernel.get<std::string>("type"), "pathtracing");
    EXPECT_EQ(kernel.get<std::string>("deepEnable"), "false");
    for (uint32_t i = 0; i < source.kernel->pinCount(); ++i) {
        const NodePin* pin = source.kernel->pinIx(i);
        // Only absence is checked here: the pins of the group are left out, except for the switch
        // itself.
        if (std::string_view(pin->info().groupName) == "Deep image" && pin->id() != P_DEEP_ENABLE) {
            EXPECT_EQ(kernel.count(metadataPinKey(pin->name())), 0u) << pin->name();
        }
    }
    // The source has no environment node, and then the section is missing altogether and not
    // written empty.
    EXPECT_EQ(tree.get_child("renderTarget").count("environment"), 0u);
}

TEST_F(RenderMetadataTest, TexturePinsWriteTheirFileOrTheirColour) {
    source.environment = add(NT_ENV_TEXTURE);
    // With no image connected the pin holds a plain value, which is written as a colour of three
    // numbers.
    EXPECT_EQ(parsed({}).get<std::string>("renderTarget.environment.texture"), "1 1 1");
    Node* image = add(NT_TEX_IMAGE);
    image->setFileData(FileDataRef<>(new NamedFile(PackagedFileName(FileName("/maps/sky.hdr"), FileName()))));
    // Once an image node feeds the pin, the name of its file takes the place of the colour under
    // the same key.
    source.environment->pin(P_TEXTURE)->connectTo(image, 0);
    const ptree tree = parsed({});
    EXPECT_EQ(tree.get<std::string>("renderTarget.environment.type"), "texture");
    EXPECT_EQ(tree.get<std::string>("renderTarget.environment.texture"), "/maps/sky.hdr");
}

TEST_F(RenderMetadataTest, AspectRatioLockIsReadFromTheNodeFeedingTheFilmResolution) {
    // Without a film settings node there is nothing to read the lock from, and the entry is still
    // written as false.
    EXPECT_EQ(parsed({}).get<std::string>("renderTarget.resolution.lockAspectRatio"), "false");
    source.film = add(NT_FILM_SETTINGS);
    // The lock is an attribute of the node behind the resolution pin, not of the film settings
    // node itself.
    Node* resolution = source.film->pin(P_RESOLUTION)->inputNode();
    ASSERT_NE(resolution, nullptr);
    EXPECT_EQ(parsed({}).get<std::string>("renderTarget.resolution.lockAspectRatio"), "false");
    // A ratio that is set, here 1.5, counts as locked. The untouched default read as unlocked just
    // above.
    resolution->attributes().attribute(A_ASPECT_RATIO).setFloat(1.5f);
    EXPECT_EQ(parsed({}).get<std::string>("renderTarget.resolution.lockAspectRatio"), "true");
}

TEST(RenderMetadataPinKey, UnderscoresAreFoldedIntoCamelCase) {
    // One underscore is dropped and raises the letter after it, also at the start of the name. Two
    // in a row leave the next letter as it is, and one at the end simply disappears.
    const std::pair<const char*, const char*> cases[] = {
        {"black_level", "blackLevel"}, {"glare_ray_amount", "glareRayAmount"}, {"stereoOutput", "stereoOutput"},
        {"a__b", "ab"},                {"trailing_", "trailing"},              {"_lead", "Lead"},
    };
    for (const auto& [name, key] : cases) EXPECT_EQ(metadataPinKey(name), key) << name;
    // Vectors are written with six significant digits, so 0.041666668 is shortened to 0.0416667,
    // and small values use an exponent.
    EXPECT_EQ(formatVec3(0.041666668f, 24.f, -1e-7f), "0.0416667 24 -1e-07");
}

TEST_F(RenderMetadataTest, SampleCountsFollowTheKindsOfTheExportedPasses) {
    source.statistics.beautySamplesPerPixel = 16;
    source.statistics.infoSamplesPerPixel = 4;
    const ptree info = parsed({RENDER_PASS_GEOMETRIC_NORMAL});
    // A beauty count is set too, but no exported pass is of that kind, so it is left out.
    EXPECT_EQ(info.get_child("numSamples").size(), 1u);
    EXPECT_EQ(info.get<std::string>("numSamples.info"), "4");
    EXPECT_EQ(info.get_child("renderPasses").front().second.data(), "Geometric normal");
    // With both kinds among the passes, each count is written once.
    const ptree both = parsed({RENDER_PASS_GEOMETRIC_NORMAL, RENDER_PASS_DIFFUSE});
    EXPECT_EQ(both.get<std::string>("numSamples.beauty"), "16");
    EXPECT_EQ(both.get<std::string>("numSamples.info"), "4");
    // An empty list comes out as an empty string, because the property tree writer has no separate
    // form for an empty array.
    EXPECT_NE(text({}).find("\"renderPasses\": \"\",\n    \"numSamples\": \"\"\n"), std::string::npos);
}

TEST_F(RenderMetadataTest, MetadataOffLeavesTheEntriesUnchangedAndOnReplacesTheKey) {
    const ImageMetadata own{{"veltra", "old"}, {"other", "kept"}};
    {
        // The scene is asked for as well, but the metadata switch rules over it: the entries come
        // back as they were, with the old text under the key.
        setPreferences(false, true);
        const RenderMetadata metadata(source);
        EXPECT_EQ(writeRenderMetadata(metadata, {RENDER_PASS_BEAUTY}, own, "veltra"), own);
    }
    setPreferences(true, false);
    // A new object after the change of preferences, so that it is built with the new setting.
    const RenderMetadata metadata(source);
    const ImageMetadata written = writeRenderMetadata(metadata, {RENDER_PASS_BEAUTY}, own, "veltra");
    EXPECT_EQ(written.at("other"), "kept");
    // Searching backwards from position 0 can match only at the start, so this checks how the text
    // begins.
    EXPECT_EQ(written.at("veltra").rfind("{\n    \"formatMajor\": \"1\"", 0), 0u);
    EXPECT_EQ(written.at("veltra").find("\"vls\""), std::string::npos);
}

}  // namespace
