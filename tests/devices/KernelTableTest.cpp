// Binding the kernel table to a loaded module: lookup order, required and optional kernels, the trace variants,
// the Sobol direction buffer and release.
#include "DeviceFixture.h"

#include <cstring>

#include "devices/CudaKernelTable.h"
#include "devices/GpuProgramContract.h"
#include "devices/KernelParamsLayout.h"
#include "render/kernel/SobolDirections.h"

using namespace Veltra;

namespace {

// Checks how CudaKernelTable attaches itself to a loaded module and lets go of it again. The tests
// load a module image with chosen symbols left out or resized, bind a table and then read its
// handles, the log and the recorded driver calls. The bind order they pin down is optional
// kernels, then the "cuParams" global, then required kernels, where the first one missing ends the
// bind. A table is released even after a bind that failed. The last tests compare the global sizes
// and info channel types with their tables.
class KernelTableTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        device = &boundDevice();
    }
    void TearDown() override {
        // The source is shared by the whole process, and a test may install one that refers to its
        // own local vector. It is reset here so that no later test reads from a vector that is
        // gone.
        setSobolDirectionTableSource(nullptr);
        DeviceTest::TearDown();
    }

    // Builds an image of the test kernel set without the named symbols, which may be kernels or
    // globals. Leaving out a name is how the tests make a lookup fail.
    bool loadModuleWithout(const std::vector<std::string>& omitted) {
        const std::string image = encodeCpuModuleImage(deviceTestKernelSet, omitted);
        return device->loadModule(image.data());
    }

    // The lookups of the last bind: "G" for a global, the kernel count otherwise, as driver entry points.
    static std::vector<std::string> lookups() {
        // The entries are the driver function names unchanged, in call order. The position of
        // "cuModuleGetGlobal_v2" therefore tells how many kernels were looked up before it. The
        // call log must be enabled before bind().
        std::vector<std::string> calls;
        for (const CpuDriverCall& call : cpuDriverCallLog())
            if (call.function == "cuModuleGetFunction" || call.function == "cuModuleGetGlobal_v2")
                calls.push_back(call.function);
        return calls;
    }

    // Labels of failed kernel lookups, in log order.
    std::vector<std::string> failedLabels() const {
        // Keeps the lines that start with the prefix and cuts off the closing bracket: "  ->
        // failed to find kernel(mprev)" gives "mprev".
        std::vector<std::string> labels;
        const std::string prefix = "  -> failed to find kernel(";
        for (const std::string& line : log.lines())
            if (line.rfind(prefix, 0) == 0) labels.push_back(line.substr(prefix.size(), line.size() - prefix.size() - 1));
        return labels;
    }

    CudaDevice* device = nullptr;
};

std::vector<std::string> optionalKernelNames() {
    std::vector<std::string> names;
    for (const KernelDescription& kernel : kernelDescriptions())
        if (!kernel.required) names.push_back(kernel.name);
    // The trace variants are not part of kernelDescriptions(), so their six names are added by
    // hand.
    for (const char* suffix : {"_mem", "_tex", "_simple"}) {
        names.push_back(std::string("kTraceGeometry") + suffix);
        names.push_back(std::string("kTraceLight") + suffix);
    }
    return names;
}

// A table can be built before any module is loaded: names, labels and cache preferences are set by
// the constructor, handles only by bind().
TEST_F(KernelTableTest, ConstructionCallsNoDriverFunction) {
    setCpuDriverCallLogEnabled(true);
    CudaKernelTable table(*device);
    EXPECT_TRUE(cpuDriverCallLog().empty());
    EXPECT_EQ(table.params.label, "kernel data");
    EXPECT_EQ(table.kernels[kCompactSamples].cachePreference, 1u);
    EXPECT_EQ(table.traceKernels(0).traceLight.name, "kTraceLight_simple");
    EXPECT_EQ(table.traceKernels(1).traceGeometry.label, "ptTrace1t");
    EXPECT_EQ(table.traceKernels(2).traceGeometry.name, "kTraceGeometry_mem");
    // Index 7 lies beyond the three variants and gets the "_mem" kernels, the same as index 2.
    EXPECT_EQ(table.traceKernels(7).traceLight.label, "ptTrace2m");
    EXPECT_EQ(CudaKernelTable::blockWidth(), 8u);
    EXPECT_EQ(CudaKernelTable::blockHeight(), 16u);
    EXPECT_EQ(CudaKernelTable::previewGranularity(), (Vec2<uint32_t>{1, 4}));
}

TEST_F(KernelTableTest, OptionalKernelsAreLookedUpFirstInTableOrderThenTheGlobal) {
    ASSERT_TRUE(loadModuleWithout(optionalKernelNames()));
    CudaKernelTable table(*device);
    setCpuDriverCallLogEnabled(true);
    ASSERT_TRUE(table.bind());

    // A missing geometry kernel keeps its light kernel from being looked up.
    const std::vector<std::string> expected = {
        "mprev",   "tprev",  "init3",  "cqmc",   "report",     "init4",  "ptCam",     "ptBrdf1",
        "ptDirt",  "ptLight1", "ptLight3", "ptBrdf2", "orderQueue", "info", "compact", "wfCam",
        "wfExtend", "mltSum", "mltSel", "mltCopy", "ptTrace1m", "ptTrace1t", "ptTrace1s",
    };
    EXPECT_EQ(failedLabels(), expected);
    const std::vector<std::string> calls = lookups();
    // 20 optional kernels and 3 trace geometry kernels fail before the global, which puts it at
    // index 23. The 25 required kernels follow it.
    ASSERT_EQ(calls.size(), 23u + 1u + 25u);
    EXPECT_EQ(calls[23], "cuModuleGetGlobal_v2");
    EXPECT_EQ(table.params.size, 888u);
    EXPECT_EQ(table.kernels[kMatPreview].handle, nullptr);
    EXPECT_NE(table.kernels[kDeepCreateBins].handle, nullptr);
    EXPECT_NE(table.kernels[kRayMarch].maxThreadsPerBlock, 0);
}

TEST_F(KernelTableTest, RequiredKernelsAreLookedUpInTheirOrderAndTheFirstMissingFailsTheBind) {
    // The bind order after "cuParams"; each missing kernel stops the bind right after its own lookup.
    const std::vector<std::string> order = {
        "kRayMarch", "kInitSpectrum1", "kInitSpectrum2", "kPrefixSumScan", "kPrefixSumAdd", "kPick",
        "kPickWhitePoint", "kCameraTonemap", "kInfoTonemap", "kPreviewTonemap", "kPostProcBloomX",
        "kPostProcBloomY", "kPostProcGlareX", "kPostProcGlareY", "kPostProcToHalf", "kBakedTexturePadding",
        "kPaddingAccumulate", "kBakedTextureCleanEdges", "kPostProcHotPixel", "kPostProcAccumulate",
        "kSampleForEnvironmentCdf", "kFillMarginalEnvironmentCdf", "kNormalizeEnvironmentCdf", "kDeepTonemap",
        "kDeepCreateBins",
    };
    for (size_t position = 0; position < order.size(); ++position) {
        SCOPED_TRACE(order[position]);
        ASSERT_TRUE(loadModuleWithout({order[position]}));
        CudaKernelTable table(*device);
        setCpuDriverCallLogEnabled(true);
        // Drops the calls of the previous round and of loading the module, so the count covers
        // this bind alone.
        clearCpuDriverCallLog();
        EXPECT_FALSE(table.bind());
        const std::vector<std::string> calls = lookups();
        // With every optional kernel present there are 26 lookups, then the global, then the
        // required ones up to and including the missing one. For "kPick" at position 5 that makes
        // 26 + 1 + 6 = 33.
        ASSERT_EQ(calls.size(), 26u + 1u + position + 1u);
        EXPECT_EQ(calls[26], "cuModuleGetGlobal_v2");
        // The table lets go of its state before the module is unloaded, and the next round can
        // then load its own image.
        table.release();
        ASSERT_TRUE(device->unloadModule());
    }
}

TEST_F(KernelTableTest, KernelParamsOfAnotherSizeBindButRefuseEveryUpload) {
    // The global is 8 bytes smaller than the 888-byte block. bind() accepts the size it finds, and
    // the mismatch only shows on upload.
    const std::string image = encodeCpuModuleImage(deviceTestKernelSet, {}, {{"cuParams", 880}});
    ASSERT_TRUE(device->loadModule(image.data()));
    CudaKernelTable table(*device);
    ASSERT_TRUE(table.bind());
    EXPECT_EQ(table.params.size, 880u);
    std::array<uint8_t, 888> block{};
    for (int attempt = 0; attempt < 2; ++attempt) {
        table.parametersChanged = true;
        EXPECT_FALSE(table.uploadParameters(block));
        // A refused upload leaves the flag set, so the change is not lost, and a second attempt
        // fails and logs again.
        EXPECT_TRUE(table.parametersChanged);
    }
    EXPECT_EQ(log.count("device 0: mismatching symbol data passed"), 2);
}

TEST_F(KernelTableTest, ParametersAreUploadedOnlyWhileChanged) {
    ASSERT_TRUE(loadTestModule(*device));
    CudaKernelTable table(*device);
    ASSERT_TRUE(table.bind());
    std::array<uint8_t, 888> block;
    block.fill(0xCE);
    table.parametersChanged = true;
    ASSERT_TRUE(table.uploadParameters(block));
    EXPECT_FALSE(table.parametersChanged);
    EXPECT_EQ(cpuDriverGlobalBytes(device->module, "cuParams"), std::vector<uint8_t>(block.begin(), block.end()));
    setCpuDriverCallLogEnabled(true);
    // The new content is ignored because the flag is clear: the call returns true without reaching
    // the driver. Whoever changes the block has to set parametersChanged.
    block.fill(0);
    EXPECT_TRUE(table.uploadParameters(block));
    EXPECT_TRUE(cpuDriverCallLog().empty());
}

// Unlike a missing optional kernel, a missing "cuParams" is fatal, and kRayMarch, the first
// required kernel, is left without a handle.
TEST_F(KernelTableTest, MissingKernelParamsFailsTheBindBeforeAnyRequiredKernel) {
    ASSERT_TRUE(loadModuleWithout({"cuParams"}));
    CudaKernelTable table(*device);
    EXPECT_FALSE(table.bind());
    EXPECT_EQ(log.count("  -> failed to find CUDA symbol(kernel data)"), 1);
    EXPECT_EQ(table.kernels[kRayMarch].handle, nullptr);
    table.release();
}

TEST_F(KernelTableTest, MissingTraceGeometryKernelSkipsOnlyItsLightKernel) {
    ASSERT_TRUE(loadModuleWithout({"kTraceGeometry_tex", "kMatPreview", "kCamera"}));
    CudaKernelTable table(*device);
    ASSERT_TRUE(table.bind());
    EXPECT_EQ(table.traceKernels(1).traceGeometry.handle, nullptr);
    EXPECT_EQ(table.traceKernels(1).traceLight.handle, nullptr);
    // The light kernel is in the module, but it is not even looked up, so no failure is logged for
    // it. The other two variants keep theirs.
    EXPECT_FALSE(log.contains("ptTrace2t"));
    EXPECT_NE(table.traceKernels(0).traceLight.handle, nullptr);
    EXPECT_NE(table.traceKernels(2).traceLight.handle, nullptr);
    EXPECT_EQ(failedLabels(), (std::vector<std::string>{"mprev", "ptCam", "ptTrace1t"}));
}

TEST_F(KernelTableTest, BindCopiesTheInstalledSobolTableAndReleaseFreesIt) {
    std::vector<uint32_t> custom(sobolDirectionTableBytes / 4);
    // The odd multiplier makes all 3200 words distinct, so a shifted or shortened copy would not
    // compare equal.
    for (size_t i = 0; i < custom.size(); ++i) custom[i] = static_cast<uint32_t>(i * 2654435761u);
    // The source hands out a view of the vector, not a copy, so the vector has to live until
    // bind() has uploaded it.
    setSobolDirectionTableSource([&] { return std::span<const uint32_t>(custom); });
    ASSERT_TRUE(loadTestModule(*device));
    // Counted after the module is loaded, so the comparison at the end covers only what the table
    // itself allocated.
    const size_t allocationsBefore = cpuDriverAllocations().size();

    CudaKernelTable table(*device);
    ASSERT_TRUE(table.bind());
    ASSERT_EQ(table.sobolDirections.size, 12800u);
    std::vector<uint32_t> back(custom.size());
    ASSERT_TRUE(device->copyMemory(back.data(), table.sobolDirections, false));
    EXPECT_EQ(back, custom);

    EXPECT_TRUE(table.release());
    EXPECT_EQ(table.sobolDirections.address, 0u);
    EXPECT_EQ(table.params.address, 0u);
    EXPECT_EQ(table.kernels[kPick].handle, nullptr);
    EXPECT_EQ(table.traceKernels(2).traceGeometry.handle, nullptr);
    EXPECT_EQ(cpuDriverAllocations().size(), allocationsBefore);
}

TEST_F(KernelTableTest, DefaultSobolTableIsTheRenderCoreDirections) {
    ASSERT_EQ(sobolDirectionTable().size_bytes(), 12800u);
    // Compares addresses, not contents: the default source passes on the existing table without
    // copying it.
    EXPECT_EQ(sobolDirectionTable().data(), Veltra::sobolDirections().data());
}

TEST_F(KernelTableTest, FailedSobolUploadFailsTheBind) {
    ASSERT_TRUE(loadTestModule(*device));
    // Fails first the allocation of the direction buffer, then the copy into it. In the second
    // case the buffer already exists when bind() gives up, and release() follows.
    for (const char* call : {"cuMemAlloc_v2", "cuMemcpyHtoD_v2"}) {
        SCOPED_TRACE(call);
        CudaKernelTable table(*device);
        ASSERT_TRUE(failCpuDriverCall(call, 1, 2));
        EXPECT_FALSE(table.bind());
        EXPECT_EQ(table.kernels[kRayMarch].handle, nullptr);
        table.release();
        // Faults are cleared so that the next round meets only the one it sets itself.
        clearCpuDriverFaults();
    }
}

TEST_F(KernelTableTest, EveryContractGlobalHasTheSizeTheModuleReports) {
    ASSERT_TRUE(loadTestModule(*device));
    for (const ModuleGlobalLayout& layout : moduleGlobalLayouts()) {
        SCOPED_TRACE(layout.name);
        // The size starts at 0 and is filled in by findGlobal, so the comparison is against what
        // the module reports.
        ModuleGlobal global{layout.name, layout.label, 0, 0};
        ASSERT_TRUE(device->findGlobal(global));
        EXPECT_EQ(global.size, layout.bytes);
    }
}

TEST(InfoPassChannelType, FollowsThePassTable) {
    struct Case {
        uint32_t passId;
        uint32_t type;
    };
    // Ids below 1000 give 0, as 0 and 999 show, while 5000, far above the other ids, gives 1.
    for (const Case& c : {Case{1000, 5}, Case{1002, 6}, Case{1003, 4}, Case{1004, 1}, Case{1005, 2},
                          Case{1007, 3}, Case{1016, 4}, Case{1019, 4}, Case{1023, 1}, Case{1024, 2},
                          Case{1025, 1}, Case{5000, 1}, Case{0, 0}, Case{999, 0}}) {
        EXPECT_EQ(infoPassChannelType(c.passId), c.type) << c.passId;
    }
    // Takes the channel number without the offset of 1000: channel 2 has the type of pass 1002.
    EXPECT_EQ(infoChannelType(2), 6u);
}

}  // namespace
