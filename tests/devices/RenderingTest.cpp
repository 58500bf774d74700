// Rendering, previews and picking on a fake device: the render dispatch by kernel type and info flag, the
// render scratch, the "cuParams" fill per kernel, the pick records and autofocus, and the preview buffer.
#include "RenderOperationsFixture.h"

#include <cmath>
#include <map>

#include "devices/KernelParamsLayout.h"
#include "render/film/RenderFilmResult.h"
#include "render/film/RenderFilmWork.h"
#include "render/settings/KernelSettings.h"
#include "render/settings/RenderLayerSettings.h"
#include "render/settings/RenderPassSettings.h"

using namespace Veltra;

namespace {

// Records what the dispatch asks of the render loops.
class RecordingSequences final : public RenderSequenceLaunches {
public:
    // One call of a loop. scratch is the address found in the parameter block at the time of the
    // call, copied because the block belongs to the launch.
    struct Call {
        std::string loop;
        bool wireframe = false;
        bool clear = false;
        uint64_t scratch = 0;
    };
    bool renderPmc(const RenderLaunch& launch) override { return record({"pmc"}, launch); }
    bool renderPaths(const RenderLaunch& launch) override { return record({"paths"}, launch); }
    bool renderInfoChannels(const RenderLaunch& launch, bool wireframe, bool clear) override {
        return record({"info", wireframe, clear}, launch);
    }
    std::vector<Call> calls;
    bool answer = true;

private:
    // The loops pass the leading fields in braces and the scratch address is added here. Returning
    // answer lets a test make a loop fail without any kernel.
    bool record(Call call, const RenderLaunch& launch) {
        std::memcpy(&call.scratch, launch.params->data() + KernelParamsLayout::scratchAddress, 8);
        calls.push_back(call);
        return answer;
    }
};

// Runs the real render operations with the loops replaced by the recorder above, so a render goes
// through dispatch, scratch and parameter fill and stops short of the kernels. Picks do not pass
// through the loops: they launch kPick, which scriptPick answers.
class RenderingTest : public RenderOperationsTest {
protected:
    void SetUp() override {
        RenderOperationsTest::SetUp();
        ops->sequences = &sequences;
    }
    static RenderFilmWork slice(uint32_t width, uint32_t height, uint32_t samplesPerPixel) {
        RenderFilmWork work;
        work.tile.size[0] = width;
        work.tile.size[1] = height;
        // The count is for the whole tile and not per pixel: slice(2, 2, 40) has 160 samples.
        work.sampleCount = width * height * samplesPerPixel;
        work.noRandomValues = true;
        return work;
    }
    // Keeps the long argument list in one place; tests vary the slice and the kernel type, and
    // reach the other settings through the members.
    bool render(const RenderFilmWork& work, int32_t kernelType) {
        KernelSettingsData kernel;
        kernel.payload.kernelType = kernelType;
        return ops->render(work, kernel, layer, beauty, info, 0, 0, 1, 0, 0, false, false, result);
    }
    // Scripts kPick to report `count` hits whose records are filled with their index.
    void scriptPick(uint32_t count) {
        // count is captured by value because the script runs at a later launch, when the argument
        // of scriptPick is gone.
        recorder.script("kPick", {8, 8}, [count](const CpuKernelLaunch& launch, const CpuBlockRange&) {
            const auto buffer = launch.parameterAs<CUdeviceptr>(0);
            // The buffer is a 4-byte count followed by 64 records of 104 bytes: 4 + 6656 = 6660.
            auto* bytes = launch.deviceSpan<uint8_t>(buffer, 6660);
            if (!bytes) return;
            // The full count is written even when it exceeds 64, while the loop below stops at the
            // last record that fits. A count of 70 thus leaves the reader to limit what it copies.
            std::memcpy(bytes, &count, 4);
            for (uint32_t i = 0; i < std::min(count, 64u); ++i) {
                uint8_t* record = bytes + 4 + i * 104;
                // Neighbouring records differ in the filled bytes, so a record copied from the
                // wrong place is noticed.
                for (uint32_t b = 0; b < 104; ++b) record[b] = uint8_t(i + b);
                record[0] = i % 2;
                // The distance sits at byte 12 and grows with the index, which makes record 0 the
                // nearest hit, at 2.0.
                const float distance = 2.0f + float(i);
                std::memcpy(record + 12, &distance, 4);
            }
        });
    }

    RecordingSequences sequences;
    RenderLayerSettingsData layer;
    RenderPassBeautyData beauty;
    RenderPassInfoData info;
    RenderFilmResult result;
};

TEST_F(RenderingTest, InfoSlicesRunTheInfoPassAndTheWireframePassByTheirFlag) {
    struct Case {
        uint32_t flag;
        std::vector<std::pair<bool, bool>> passes;  // (wireframe, clear)
    };
    // Bit 0x8000 asks for the wireframe pass and the lower bits for the info pass. With both, info
    // comes first. clear is true for the first pass of a slice and false for a second one, so the
    // wireframe pass sets it when it runs alone.
    const Case cases[] = {
        {0x8003, {{false, true}, {true, false}}},
        {0x8000, {{true, true}}},
        {0x0003, {{false, true}}},
    };
    for (const Case& c : cases) {
        // The cases share one recorder, and the counts below are for one render.
        sequences.calls.clear();
        RenderFilmWork work = slice(4, 4, 1);
        work.infoWork = true;
        work.kernelChannelFlags = c.flag;
        ASSERT_TRUE(render(work, kernelTypePathTracing)) << c.flag;
        ASSERT_EQ(sequences.calls.size(), c.passes.size()) << c.flag;
        for (size_t i = 0; i < c.passes.size(); ++i) {
            EXPECT_EQ(sequences.calls[i].loop, "info");
            EXPECT_EQ(sequences.calls[i].wireframe, c.passes[i].first) << c.flag;
            EXPECT_EQ(sequences.calls[i].clear, c.passes[i].second) << c.flag;
        }
    }
}

TEST_F(RenderingTest, KernelTypesChooseTheirLoopAndUnknownTypesFail) {
    struct Case {
        int32_t type;
        const char* loop;
    };
    for (const Case& c : {Case{kernelTypePmc, "pmc"}, Case{kernelTypeDirectLighting, "paths"},
                          Case{kernelTypePathTracing, "paths"}}) {
        sequences.calls.clear();
        ASSERT_TRUE(render(slice(4, 4, 1), c.type));
        ASSERT_EQ(sequences.calls.size(), 1u);
        EXPECT_EQ(sequences.calls[0].loop, c.loop);
    }
    sequences.calls.clear();
    // Material preview has a parameter fill of its own but no loop behind render(), so it is
    // refused by number before a loop is called.
    EXPECT_FALSE(render(slice(4, 4, 1), kernelTypeMaterialPreview));
    EXPECT_EQ(log.count("invalid kernel node type (69)"), 1);
    EXPECT_TRUE(sequences.calls.empty());

    // From here the loop itself reports failure, which render() passes on as false with a message
    // naming the kernel.
    sequences.answer = false;
    EXPECT_FALSE(render(slice(4, 4, 1), kernelTypeDirectLighting));
    EXPECT_EQ(log.count("device 0: direct light kernel failed"), 1);
}

// The second slice needs less than the 16000 bytes already there, so size and address both stay.
// An unchanged address also means that no new buffer of the same size was made.
TEST_F(RenderingTest, ScratchGrowsWithTheSamplesPerPixelAndNeverShrinks) {
    ASSERT_TRUE(render(slice(2, 2, 40), kernelTypePathTracing));
    EXPECT_EQ(ops->renderScratch.size, 16000u);
    const uint64_t address = ops->renderScratch.address;
    // The address has to be in the parameter block by the time the loop is called, since that is
    // how kernels find the scratch.
    EXPECT_EQ(sequences.calls.back().scratch, address);
    ASSERT_TRUE(render(slice(2, 2, 8), kernelTypePathTracing));
    EXPECT_EQ(ops->renderScratch.size, 16000u);
    EXPECT_EQ(ops->renderScratch.address, address);
}

TEST_F(RenderingTest, SubsampledSlicesReportTheirFullSampleCount) {
    ASSERT_TRUE(result.resize(64));
    // A leftover count. The recording loop never touches the result, so the 32 expected below (4 x
    // 4 pixels times 2 samples) has to be set by render() itself.
    result.setSampleCount(5);
    RenderFilmWork work = slice(4, 4, 2);
    work.subsampleMode = 2;
    ASSERT_TRUE(render(work, kernelTypePathTracing));
    EXPECT_EQ(result.sampleCount(), 32u);
}

TEST_F(RenderingTest, PickCopiesAtMost64RecordsAsTheKernelWroteThem) {
    scriptPick(70);
    std::vector<PickIntersection> hits;
    // The kernel reports 70 hits, but the buffer has room for 64 records, so the copy is cut at 64
    // and the pick still succeeds.
    ASSERT_TRUE(ops->pick({3, 4}, hits, 0.5f));
    ASSERT_EQ(hits.size(), 64u);
    std::vector<uint8_t> buffer(6660);
    ASSERT_TRUE(device->copyMemory(buffer.data(), ops->pickBuffer, false));
    // The raw device bytes are compared, so all 104 bytes of a record count, not just the fields
    // with a name.
    for (size_t i = 0; i < hits.size(); ++i)
        EXPECT_EQ(std::memcmp(&hits[i], buffer.data() + 4 + i * 104, 104), 0) << i;
    // The size passed in is halved to pick at the centre: {100, 50} launches at {50, 25}, and the
    // answer is the distance of record 0.
    EXPECT_FLOAT_EQ(ops->pickFocusDistance({100, 50}), 2.0f);
    EXPECT_EQ(recorder.launchesOf("kPick").back().parameter<Vec2<uint32_t>>(1), (Vec2<uint32_t>{50, 25}));
}

TEST_F(RenderingTest, NoHitIsAnEmptyAnswerAndAFailedPickIsMinusOne) {
    scriptPick(0);
    // Three old entries, so an empty vector afterwards shows that a pick without hits clears its
    // output.
    std::vector<PickIntersection> hits(3);
    ASSERT_TRUE(ops->pick({1, 1}, hits, 0.5f));
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(ops->pickFocusDistance({10, 10}), 0.0f);
    // Makes the next kernel launch fail. The focus distance keeps the two outcomes apart: 0 is a
    // pick that hit nothing, -1 is a pick that failed, and the failure alone is logged.
    ASSERT_TRUE(failCpuDriverCall("cuLaunchKernel", 1, 1));
    EXPECT_EQ(ops->pickFocusDistance({10, 10}), -1.0f);
    EXPECT_EQ(log.count("device 0: picking failed"), 1);
}

TEST_F(RenderingTest, AutofocusWritesTheDepthOfTheCentreHitOnly) {
    std::array<uint8_t, cameraBlockBytes> camera;
    // Byte i holds i modulo 256, so the four bytes at 476 are 220 to 223. They form a finite
    // float, which matters because a NaN would never equal itself in the checks below.
    for (size_t i = 0; i < camera.size(); ++i) camera[i] = uint8_t(i);
    const float original = at<float>(camera, 476);
    struct Case {
        int hits;  // -1: the pick fails
        float depth;
    };
    // Without a hit or after a failed pick, the depth from the camera block is kept. With three
    // hits it becomes 2.0, the distance of record 0.
    for (const Case& c : {Case{0, original}, Case{-1, original}, Case{3, 2.0f}}) {
        if (c.hits >= 0) {
            scriptPick(uint32_t(c.hits));
        } else {
            ASSERT_TRUE(failCpuDriverCall("cuLaunchKernel", 1, 1));
        }
        // The upload succeeds in all three cases, so a failed autofocus pick does not hold back
        // the camera.
        ASSERT_TRUE(ops->uploadCamera(camera.data(), {64, 32}, true)) << c.hits;
        const std::vector<uint8_t> uploaded = global("cu_cam");
        EXPECT_EQ(at<float>(uploaded, 476), c.depth) << c.hits;
        // The bytes on both sides of the float are unchanged, so the depth is written as exactly
        // four bytes at 476 to 479.
        EXPECT_EQ(uploaded[475], camera[475]);
        EXPECT_EQ(uploaded[480], camera[480]);
    }
}

TEST_F(RenderingTest, PreparingASceneIsOnePickOnAnIntegratedDeviceWhoseTablesAreBound) {
    struct Case {
        const char* what;
        bool integrated;
        uint32_t textureMode;
        size_t picks;
    };
    // Two conditions must hold for the pick: an integrated device, and a texture mode other than
    // 2. The last two cases each break one of them.
    for (const Case& c : {Case{"integrated", true, 0, 1}, Case{"integrated, instances", true, 1, 1},
                          Case{"tables read by address", true, 2, 0}, Case{"memory of its own", false, 0, 0}}) {
        SCOPED_TRACE(c.what);
        CpuDeviceConfig config = fakeDevice();
        config.integrated = c.integrated;
        // The device is rebuilt for each configuration, so the pick script and the texture mode
        // are set after this and not before.
        restart(config);
        scriptPick(0);
        textures->textureMode = c.textureMode;
        // The launches are compared with the number before the call, so picks recorded for earlier
        // cases do not count.
        const size_t before = recorder.launchesOf("kPick").size();
        ops->prepareScene();
        EXPECT_EQ(recorder.launchesOf("kPick").size() - before, c.picks);
        EXPECT_EQ(device->errorMessage(), "");
    }
}

// Width 5 is kept while height 5 goes up to 8.
TEST_F(RenderingTest, PreviewBufferIsRoundedToItsGranularity) {
    ASSERT_TRUE(ops->allocatePreviewBuffer({5, 5}));
    EXPECT_EQ(ops->previewBuffer.width, 5u);
    EXPECT_EQ(ops->previewBuffer.height, 8u);
    EXPECT_EQ(ops->previewBuffer.elementSize, 16u);
    setCpuDriverCallLogEnabled(true);
    ASSERT_TRUE(ops->allocatePreviewBuffer({5, 5}));
    // A request for the size already held returns without a single driver call.
    EXPECT_TRUE(cpuDriverCallLog().empty());
    // A size with a zero in it is no error: the call succeeds and leaves no buffer.
    ASSERT_TRUE(ops->allocatePreviewBuffer({0, 10}));
    EXPECT_FALSE(ops->previewBuffer.address);
}

// ---- the "cuParams" fill ----

template <typename T>
T read(const std::array<uint8_t, 888>& block, size_t offset) {
    T value{};
    // Copied bytewise because a std::array of bytes promises no alignment for T.
    std::memcpy(&value, block.data() + offset, sizeof(T));
    return value;
}

// Checks fillKernelParams as a plain function, without a device. The constructor gives the
// settings distinct, non-default values; a test picks a kernel type, lists the bytes it expects
// and lets check() compare the block. A byte left out of the list is also checked, so a field
// written for the wrong kernel type fails.
class KernelParamsTest : public ::testing::Test {
protected:
    KernelParamsTest() {
        KernelSettingsPayload& k = kernel.payload;
        k.rayEpsilon = 0.001f;
        k.pathTermPower = 0.5f;
        k.filterSize = 1.2f;
        k.causticBlur = 0.2f;
        k.giClamp = 100.0f;
        k.maxDiffuseDepth = 8;
        k.maxGlossyDepth = 16;
        k.alphaChannel = true;
        k.alphaShadows = true;
        k.keepEnvironment = false;
        k.coherentRatio = 0.5f;
        k.staticNoise = true;
        k.specularDepth = 5;
        k.glossyDepth = 3;
        k.diffuseDepth = 6;
        k.aoDistance = 2.5f;
        k.explorationStrength = 0.75f;
        k.directLightImportance = 0.3f;
        k.maxRejects = 500;
        k.infoChannelType = 3;
        k.infoUvSet = 2;
        k.infoAoDistance = 4.0f;
        k.aoAlphaShadows = true;
        k.highlightBackfaces = true;
        k.bump = true;
        k.opacityThreshold = 0.6f;
        k.previewObjectType = 2;
        k.previewSize = 3.0f;
        k.previewRootEntry = 12;
        k.previewFlag = true;
        kernel.aoTextureEntry = 5;
        layer.enabled = true;
        layer.layerId = 7;
        layer.invert = true;
        layer.mode = 2;
        beauty.motionBlur = true;
        input.imageSize = {16, 8};
        input.sampleCount = 256;
        // The bytes differ from one another, so swapped halves or a shifted offset show up.
        input.sliceValue136 = 0x1122334455667788ull;
        input.sliceValue152 = 0x99;
        input.sliceValue156 = 0x77;
        input.sliceValue160 = 0xAABBull;
        input.sliceValue168 = 0xCCDDull;
        input.sliceCountSquared = 4.0f;
        input.sampleTable = samples;
        input.shutterTime = 0.25f;
        input.subframeStart = 0.125f;
        input.subframeEnd = 0.75f;
        input.clayMode = 1;
        input.shutterAlignment = 2;
        // input keeps pointers to these members, so a test can still change them before it calls
        // check().
        input.renderLayer = &layer;
        input.beautyPasses = &beauty;
        input.infoPasses = &info;
    }

    // Expected bytes by offset; every other byte of the first 880 must keep the fill.
    struct Expected {
        // Kept per byte, so a later set() may replace part of what an earlier one wrote.
        std::map<uint32_t, uint8_t> bytes;
        template <typename T>
        void set(uint32_t offset, T value) {
            uint8_t raw[sizeof(T)];
            std::memcpy(raw, &value, sizeof(T));
            for (uint32_t i = 0; i < sizeof(T); ++i) bytes[offset + i] = raw[i];
        }
    };
    // The fields that all kernel types share; the mode at offset 0 is the one that varies and
    // comes from the caller.
    void common(Expected& e, uint32_t mode) {
        e.set<uint32_t>(0, mode);
        e.set<uint64_t>(136, input.sliceValue136);
        e.set<uint32_t>(144, 16);
        e.set<uint32_t>(148, 8);
        e.set<uint32_t>(152, 0x99);
        e.set<uint32_t>(156, 0x77);
        e.set<uint64_t>(160, 0xAABB);
        e.set<uint64_t>(168, 0xCCDD);
        e.set<float>(176, 4.0f);
        e.set<float>(180, 4.0f);
        e.set<uint32_t>(184, 256);
        e.set<uint32_t>(188, 1);
        e.set<int32_t>(192, 1);
        e.set<float>(196, 0.25f);
        e.set<int32_t>(200, 2);
        e.set<float>(204, 0.125f);
        e.set<float>(208, 0.75f);
        e.set<uint16_t>(212, 7);
        e.set<uint8_t>(214, 1);
        e.set<uint8_t>(215, 1);
        e.set<uint32_t>(216, 2);
        // The 400 bytes from 476 on are the render table, zero while no table is given.
        for (uint32_t i = 0; i < 400; ++i) e.bytes[476 + i] = 0;
    }
    // The fields common to the render kernels. The parameters are those whose value depends on the
    // kernel type, and the constants come straight from the settings in the constructor.
    void renderFields(Expected& e, float halfFilter, float caustic, int32_t diffuse, int32_t glossy, float coherence,
                      uint8_t staticNoise) {
        e.set<float>(4, 0.001f);
        e.set<float>(8, 0.5f);
        e.set<float>(12, halfFilter);
        e.set<float>(16, caustic);
        e.set<float>(20, 100.0f);
        e.set<int32_t>(24, diffuse);
        e.set<int32_t>(28, glossy);
        e.set<uint8_t>(32, 1);
        e.set<uint8_t>(33, 1);
        e.set<uint8_t>(34, 0);
        e.set<uint8_t>(35, staticNoise);
        e.set<float>(36, coherence);
    }
    void sampleTable(Expected& e, size_t count) {
        // Four consecutive uint32_t at offsets 220, 224, 228 and 232.
        for (size_t i = 0; i < count; ++i) e.set<uint32_t>(uint32_t(220 + 4 * i), samples[i]);
    }
    void check(const Expected& e) {
        std::array<uint8_t, 888> block;
        // Two patterns tell three cases apart: fillKernelParams first sets 880 bytes to 0xCE, so a
        // byte it never assigns reads 0xCE, and the last 8 bytes must keep the 0x11 from here
        // because the fill stops before them.
        block.fill(0x11);
        fillKernelParams(kernel, input, block);
        for (uint32_t i = 0; i < 880; ++i) {
            auto it = e.bytes.find(i);
            // The casts to int make a failure print numbers instead of characters.
            EXPECT_EQ(int(block[i]), it == e.bytes.end() ? 0xCE : int(it->second)) << "offset " << i;
        }
        for (uint32_t i = 880; i < 888; ++i) EXPECT_EQ(block[i], 0x11) << "offset " << i;
    }

    KernelSettingsData kernel;
    RenderLayerSettingsData layer;
    RenderPassBeautyData beauty;
    RenderPassInfoData info;
    std::array<uint32_t, 4> samples{3, 5, 7, 9};
    KernelParamsInput input;
    // The coherent ratio 0.5 is not stored as it is: 1 - 0.5^0.1 is about 0.067. PMC and the info
    // channels use 1.0 instead.
    const float coherence = 1.0f - std::pow(0.5f, 0.1f);
};

TEST_F(KernelParamsTest, Pmc) {
    kernel.payload.kernelType = kernelTypePmc;
    Expected e;
    common(e, 0);
    // Half the filter size 1.2 gives 0.6. Coherence is 1 and static noise 0, whatever the settings
    // hold.
    renderFields(e, 0.6f, 0.2f, 8, 16, 1.0f, 0);
    e.set<float>(64, 0.3f);
    e.set<int32_t>(68, 500);
    e.set<float>(72, 0.0f);
    e.set<uint8_t>(76, 1);
    // One minus the exploration strength of 0.75.
    e.set<float>(80, 0.25f);
    // PMC takes the first sample table entry and a zero after it; the other two places keep the
    // fill.
    e.set<uint32_t>(220, 3);
    e.set<uint32_t>(224, 0);
    check(e);
}

TEST_F(KernelParamsTest, DirectLightingByGiMode) {
    kernel.payload.kernelType = kernelTypeDirectLighting;
    struct Case {
        int32_t giMode;
        uint32_t mode;
        int32_t depth;
    };
    // GI modes 0, 3 and 4 become kernel modes 2, 3 and 4. Both depth fields take 5, or 6 for GI
    // mode 4, in place of the 8 and 16 from the settings.
    for (const Case& c : {Case{0, 2, 5}, Case{3, 3, 5}, Case{4, 4, 6}}) {
        SCOPED_TRACE(c.giMode);
        kernel.payload.giMode = c.giMode;
        Expected e;
        common(e, c.mode);
        // The caustic blur is 1.0 here and not the 0.2 from the settings, and the static noise
        // setting is passed on.
        renderFields(e, 0.6f, 1.0f, c.depth, c.depth, coherence, 1);
        e.set<int32_t>(40, 5);
        e.set<int32_t>(44, 3);
        e.set<int32_t>(48, 6);
        e.set<int32_t>(52, c.giMode);
        e.set<float>(56, 2.5f);
        e.set<uint16_t>(60, 5);
        sampleTable(e, 4);
        check(e);
    }
}

TEST_F(KernelParamsTest, PathTracingWithARenderTable) {
    kernel.payload.kernelType = kernelTypePathTracing;
    std::array<uint8_t, 400> table;
    // Multiples of 7 modulo 256 repeat only after 256 entries, so a shifted copy does not match.
    for (size_t i = 0; i < table.size(); ++i) table[i] = uint8_t(i * 7);
    input.renderTable = table.data();
    Expected e;
    common(e, 1);
    renderFields(e, 0.6f, 0.2f, 8, 16, coherence, 0);
    sampleTable(e, 4);
    // Replaces the zeros that common() put at the same offsets.
    for (uint32_t i = 0; i < 400; ++i) e.bytes[476 + i] = table[i];
    check(e);
}

TEST_F(KernelParamsTest, InfoChannels) {
    kernel.payload.kernelType = kernelTypePathTracing;
    // A non-zero info flag adds the info fields while the kernel type stays path tracing, so the
    // mode at offset 0 is still 1.
    input.infoFlag = 0x8003;
    Expected e;
    common(e, 1);
    // The half filter is 0.5 whatever the filter size, and static noise is on.
    renderFields(e, 0.5f, 0.2f, 8, 16, 1.0f, 1);
    e.set<uint32_t>(84, 0x8003);
    e.set<uint8_t>(88, 0);
    // UV set 2 of the settings is stored as 1, an index from zero.
    e.set<int32_t>(92, 1);
    e.set<float>(96, 4.0f);
    e.set<uint8_t>(100, 1);
    e.set<uint8_t>(101, 1);
    e.set<uint8_t>(102, 0);
    e.set<uint8_t>(103, 1);
    e.set<float>(104, 0.6f);
    sampleTable(e, 4);
    check(e);
}

TEST_F(KernelParamsTest, MaterialPreview) {
    kernel.payload.kernelType = kernelTypeMaterialPreview;
    Expected e;
    common(e, 1);
    // renderFields() does not fit here, because several of these values are fixed and ignore the
    // settings. The ray epsilon grows with the preview size: 0.0001 times 3 and not the 0.001 that
    // was set.
    e.set<float>(4, 0.0001f * 3.0f);
    e.set<float>(8, 0.3f);
    e.set<float>(12, 0.5f);
    e.set<float>(16, 1.0f);
    // The clamp is so high that it has no practical effect; the 100 from the settings is not used.
    e.set<float>(20, 1e30f);
    e.set<int32_t>(24, 8);
    e.set<int32_t>(28, 16);
    e.set<uint8_t>(32, 1);
    e.set<uint8_t>(33, 0);
    e.set<uint8_t>(34, 1);
    e.set<uint8_t>(35, 1);
    e.set<float>(36, 0.0f);
    e.set<int32_t>(108, 2);
    e.set<float>(112, 3.0f);
    e.set<uint16_t>(116, 12);
    e.set<uint8_t>(118, 1);
    // Half the preview size of 3.
    e.set<float>(120, 1.5f);
    e.set<float>(124, 64.0f);
    e.set<float>(128, 16.0f);
    sampleTable(e, 4);
    check(e);
}

TEST_F(KernelParamsTest, SubsamplingReducesTheImageAndScalesTheSamples) {
    kernel.payload.kernelType = kernelTypePathTracing;
    input.imageSize = {1000, 500};
    input.subsampling = 3;
    input.sampleCount = 1000000;
    std::array<uint8_t, 888> block;
    fillKernelParams(kernel, input, block);
    // Both sides are divided by 3 and rounded up: 1000 / 3 gives 334 and 500 / 3 gives 167, so a
    // partly covered pixel at the edge is kept.
    EXPECT_EQ(read<uint32_t>(block, 144), 334u);
    EXPECT_EQ(read<uint32_t>(block, 148), 167u);
    // The samples shrink with the pixel count: 1000000 * 55778 / 500000 = 111556. The product is
    // above 2^32, so it has to be formed in 64 bits before the division.
    EXPECT_EQ(read<uint32_t>(block, 184), uint32_t(1000000ull * 334 * 167 / 500000));
    EXPECT_EQ(read<uint32_t>(block, 188), 3u);
}

}  // namespace
