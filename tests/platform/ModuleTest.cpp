// Modules made from descriptors: the globals, kernels and texture references they expose, and the bytes and
// names they refuse.
#include "DriverFixture.h"

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Loads modules from text descriptors and checks which names they resolve and which descriptors
// are refused. The tables and expectedTextures() hold the complete contents of the test kernel
// set, and the first test looks up each entry and counts the distinct results. A change to the
// kernel set must therefore be repeated here, together with the counts 22, 51 and 266. The other
// tests leave names out, resize a global or damage the descriptor, and check that the answer
// changes only where it should.
const std::vector<std::pair<std::string, size_t>> expectedGlobals = {
    {"cuParams", 888},   {"cu_cam", 552},  {"cuGeo", 120},       {"cuEnvironment", 28}, {"cuVisibleEnvironment", 28},
    {"cuSunSky", 168},   {"cuVisibleSunSky", 168}, {"cuFilm", 88}, {"cuImager", 216},  {"cuXyzToRgbMatrix", 36},
    {"TRANSFER_X", 680}, {"TRANSFER_Y", 680}, {"TRANSFER_Z", 680}, {"WHITE", 128},    {"CYAN", 128},
    {"MAGENTA", 128},    {"YELLOW", 128},  {"RED", 128},         {"GREEN", 128},        {"BLUE", 128},
    {"cuQueues", 192},   {"cuDeep", 64},
};

// Each name must lead to its own handle, so a name entered twice here would make the count of
// distinct functions too small.
const std::vector<std::string> expectedKernels = {
    "kInitSpectrum1", "kInitSpectrum2", "kPrefixSumScan", "kPrefixSumAdd", "kPick", "kPickWhitePoint", "kMatPreview",
    "kTexPreview", "kCameraTonemap", "kInfoTonemap", "kPreviewTonemap", "kPostProcBloomX", "kPostProcBloomY",
    "kPostProcGlareX", "kPostProcGlareY", "kPostProcAccumulate", "kPostProcHotPixel", "kPostProcToHalf",
    "kBakedTextureCleanEdges", "kBakedTexturePadding", "kPaddingAccumulate", "kSampleForEnvironmentCdf",
    "kFillMarginalEnvironmentCdf", "kNormalizeEnvironmentCdf", "kPrepareIntegration", "kCalcQmc", "kReportQueueSize",
    "kResetQueueCounter", "kCamera", "kRayMarch", "kLoadBrdf", "kEvalDirt", "kSampleLight", "kLightExtend",
    "kSampleBrdf", "kSortBlocks", "kExtendInfo", "kCompactSamples", "kWireframeCamera", "kExtendWireframe",
    "kMltPrefixSum", "kMltSelectSeedingSamples", "kMltCopySeedingSamples", "kDeepTonemap", "kDeepCreateBins",
    "kTraceGeometry_mem", "kTraceGeometry_tex", "kTraceGeometry_simple", "kTraceLight_mem", "kTraceLight_tex",
    "kTraceLight_simple",
};

// Builds the names instead of listing them all: 34 are written out and the four numbered families
// add 144 + 68 + 10 + 10 = 232, which makes 266.
std::vector<std::string> expectedTextures() {
    std::vector<std::string> names = {
        "noiseperm_tex", "bvh_tex", "bvh_id_tex", "instance_mats", "tri_primitive_tex", "tri_displacement_index",
        "tri_displacement_tex", "tri_extra_data_tex", "obj_index_tex", "obj_layers_tex", "uv_bvh_tex",
        "uv_bvh_id_tex", "uv_primitive_tex", "emit_cdf_tex", "emit_items_tex", "emit_matinfo_tex", "volumes_tex",
        "volume_leaves_tex", "volume_bvh_tex", "volume_bvh_id_tex", "volume_instance_mats", "volume_nodes_tex",
        "nodes_tex", "matinfo_tex", "rgbdata_tex", "floatdata_tex", "matrixdata_tex", "gradient_tex", "imageptr_tex",
        "volume_media_tex", "sky_cdf_tex", "cam_response_R_tex", "cam_response_G_tex", "cam_response_B_tex",
    };
    // The number is how many textures a family has. Suffixes start at 0, so the 8Y family ends at
    // 67.
    const std::pair<const char*, int> families[] = {
        {"image_texture_32RGBA_", 144}, {"image_texture_8Y_", 68}, {"image_texture_64RGBA_", 10},
        {"image_texture_16Y_", 10}};
    for (const auto& [prefix, count] : families)
        for (int i = 0; i < count; ++i) names.push_back(prefix + std::to_string(i));
    return names;
}

class Modules : public DriverTest {};

TEST_F(Modules, ADescriptorYieldsEveryGlobalKernelAndTexture) {
    const CUmodule module = loadModule();
    ASSERT_NE(module, nullptr);
    std::vector<CUdeviceptr> addresses;
    for (const auto& [name, size] : expectedGlobals) {
        CUdeviceptr address = 0;
        size_t bytes = 0;
        ASSERT_EQ(drv().cuModuleGetGlobal_v2(&address, &bytes, module, name.c_str()), 0) << name;
        EXPECT_EQ(bytes, size) << name;
        const auto contents = cpuDriverGlobalBytes(module, name);
        ASSERT_TRUE(contents) << name;
        // A newly loaded module has its globals filled with zeros, so the number of zero bytes
        // equals the size.
        EXPECT_EQ(std::count(contents->begin(), contents->end(), 0), ptrdiff_t(size)) << name;
        addresses.push_back(address);
    }
    // Compares addresses through a set, so two globals that share one address would reduce the
    // count.
    EXPECT_EQ(std::set<CUdeviceptr>(addresses.begin(), addresses.end()).size(), 22u);

    std::set<CUfunction> functions;
    for (const std::string& name : expectedKernels) {
        CUfunction f = nullptr;
        ASSERT_EQ(drv().cuModuleGetFunction(&f, module, name.c_str()), 0) << name;
        functions.insert(f);
    }
    EXPECT_EQ(functions.size(), 51u);

    const auto textures = expectedTextures();
    ASSERT_EQ(textures.size(), 266u);
    std::set<CUtexref> refs;
    for (const std::string& name : textures) {
        CUtexref t = nullptr;
        ASSERT_EQ(drv().cuModuleGetTexRef(&t, module, name.c_str()), 0) << name;
        refs.insert(t);
    }
    EXPECT_EQ(refs.size(), 266u);

    CUfunction f;
    CUtexref t;
    CUdeviceptr address;
    EXPECT_EQ(drv().cuModuleGetFunction(&f, module, "kNoSuchKernel"), 500);
    // 68 is the first suffix past the end of its family.
    EXPECT_EQ(drv().cuModuleGetTexRef(&t, module, "image_texture_8Y_68"), 500);
    // Differs from cuParams only in case, so names are matched case-sensitively. The size pointer
    // may be null in this call.
    EXPECT_EQ(drv().cuModuleGetGlobal_v2(&address, nullptr, module, "cuparams"), 500);
}

TEST_F(Modules, GlobalsAreDeviceMemoryThatCopiesReachWithinTheirSize) {
    const CUmodule module = loadModule();
    CUdeviceptr address = 0;
    size_t bytes = 0;
    ASSERT_EQ(drv().cuModuleGetGlobal_v2(&address, &bytes, module, "cuDeep"), 0);
    std::vector<uint8_t> data(64);
    // The values 1 to 64 contain no zero, so a byte that was not copied differs from the global's
    // initial contents.
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i + 1);
    ASSERT_EQ(drv().cuMemcpyHtoD_v2(address, data.data(), 64), 0);
    EXPECT_EQ(*cpuDriverGlobalBytes(module, "cuDeep"), data);
    // One byte more than the global's 64 is refused, so a copy cannot run over into whatever lies
    // behind it.
    EXPECT_EQ(drv().cuMemcpyHtoD_v2(address, data.data(), 65), 1);
    EXPECT_EQ(freeMemory(), size_t(64) << 20);  // globals are not counted against the budget

    ASSERT_EQ(drv().cuModuleUnload(module), 0);
    // Unloading ends the global's memory, so even a single byte at the old address is refused.
    EXPECT_EQ(drv().cuMemcpyHtoD_v2(address, data.data(), 1), 1);
    // The old module handle is recognised as stale and answered with 400, both for lookups and for
    // a second unload.
    EXPECT_EQ(drv().cuModuleGetGlobal_v2(&address, &bytes, module, "cuDeep"), 400);
    EXPECT_EQ(drv().cuModuleUnload(module), 400);
    EXPECT_TRUE(cpuDriverAllocations().empty());
}

TEST_F(Modules, AnythingButADescriptorOfAKnownKernelSetIsAnInvalidImage) {
    // The fixed seed gives the same random images in each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<std::string> images;
    for (int n = 0; n < 20; ++n) {
        std::string bytes(256, '\0');
        for (char& c : bytes) c = char(random());
        images.push_back(bytes);
    }
    // The text has 17 characters; length 18 includes the literal's terminating 0.
    images.push_back(std::string("VELTRA_CPU_MODULE", 18));                                  // magic only
    images.push_back(std::string("VELTRA_CPU_MODULE\nversion 2\nkernels platform-tests\n") + '\0');
    images.push_back(encodeCpuModuleImage("no-such-kernel-set"));
    // Leaving out a name that the kernel set does not have makes the whole descriptor invalid
    // instead of being ignored.
    images.push_back(encodeCpuModuleImage(testKernelSet, {"kNoSuchKernel"}));
    images.push_back(std::string("VELTRA_CPU_MODULE\nkernels platform-tests\n") + '\0');     // no version
    images.push_back(std::string("VELTRA_CPU_MODULE\nversion 1\nkernels platform-tests") + '\0');  // no newline
    images.push_back(std::string("VELTRA_CPU_MODULE\nversion 1\nkernels platform-tests\nrun /bin/sh\n") + '\0');
    // Each line breaks one rule: an unknown global, no size, a size of 0, a letter after the
    // digits, and a size of 1234567.
    for (const char* resize : {"resize cuNoSuch 8", "resize cuParams", "resize cuParams 0", "resize cuParams 8x",
                               "resize cuParams 1234567"})
        images.push_back(std::string("VELTRA_CPU_MODULE\nversion 1\nkernels platform-tests\n") + resize + "\n" + '\0');
    for (const std::string& image : images) {
        CUmodule module = nullptr;
        EXPECT_EQ(drv().cuModuleLoadData(&module, image.data()), 200) << image.substr(0, 60);
        // A refused load must leave the output null, so a caller cannot mistake it for a usable
        // module.
        EXPECT_EQ(module, nullptr);
    }
    EXPECT_TRUE(cpuDriverAllocations().empty());
}

TEST_F(Modules, ReadingStopsAtTheFirstByteThatCannotContinueADescriptor) {
    // Each image fills a buffer of exactly its size, without a terminating 0: the reader must stop at the last
    // byte (the address checker catches any byte read past it).
    const std::string valid = encodeCpuModuleImage(testKernelSet);
    // The cases stop at different stages: at the first byte, right after the magic, at the very
    // end of a valid descriptor, inside the kernel set's name and after the version number.
    const std::string prefixes[] = {
        "X", "VELTRA_CPU_MODULE\xff", valid.substr(0, valid.size() - 1) + "\xff",
        valid.substr(0, valid.size() - 2) + '\0', "VELTRA_CPU_MODULE\nversion 1\nkernels a/b",
        "VELTRA_CPU_MODULE\nversion 1\t"};
    for (const std::string& text : prefixes) {
        // A std::string keeps a 0 behind its last character, which would hide a read past the end.
        // The vector holds the bytes and nothing more.
        std::vector<char> exact(text.begin(), text.end());
        CUmodule module = nullptr;
        EXPECT_EQ(drv().cuModuleLoadData(&module, exact.data()), 200) << text;
    }
}

TEST_F(Modules, ANameLeftOutAnswersNotFoundForThatNameOnly) {
    // The image is still valid and loads. Only the lookup of the omitted kernel reports that it is
    // missing.
    const CUmodule module = loadModule({"kDeepCreateBins"});
    ASSERT_NE(module, nullptr);
    CUfunction f = nullptr;
    EXPECT_EQ(drv().cuModuleGetFunction(&f, module, "kDeepCreateBins"), 500);
    for (const std::string& name : expectedKernels)
        if (name != "kDeepCreateBins") {
            EXPECT_EQ(drv().cuModuleGetFunction(&f, module, name.c_str()), 0) << name;
        }

    // Globals and textures can be left out in the same way as kernels. This second module lives
    // beside the first, and its omissions are its own.
    const CUmodule partial = loadModule({"cuImager", "bvh_tex"});
    CUdeviceptr address;
    size_t bytes;
    CUtexref t;
    EXPECT_EQ(drv().cuModuleGetGlobal_v2(&address, &bytes, partial, "cuImager"), 500);
    EXPECT_EQ(drv().cuModuleGetGlobal_v2(&address, &bytes, partial, "cuParams"), 0);
    EXPECT_EQ(drv().cuModuleGetTexRef(&t, partial, "bvh_tex"), 500);
    EXPECT_EQ(drv().cuModuleGetTexRef(&t, partial, "bvh_id_tex"), 0);
}

TEST_F(Modules, AResizedGlobalHasItsNewSizeEverywhere) {
    // Shrinks the global from its usual 888 bytes to 880.
    const std::string image = encodeCpuModuleImage(testKernelSet, {}, {{"cuParams", 880}});
    CUmodule module = nullptr;
    ASSERT_EQ(drv().cuModuleLoadData(&module, image.data()), 0);
    CUdeviceptr address = 0;
    size_t bytes = 0;
    ASSERT_EQ(drv().cuModuleGetGlobal_v2(&address, &bytes, module, "cuParams"), 0);
    EXPECT_EQ(bytes, 880u);
    EXPECT_EQ(cpuDriverGlobalBytes(module, "cuParams")->size(), 880u);
    // The block has the usual size and is now 8 bytes too long, so the copy must be checked
    // against the new size.
    std::vector<uint8_t> block(888, 1);
    EXPECT_NE(drv().cuMemcpyHtoD_v2(address, block.data(), block.size()), 0);
    // Resizing one global leaves the sizes of the others as they were.
    EXPECT_EQ(drv().cuModuleGetGlobal_v2(&address, &bytes, module, "cuImager"), 0);
    EXPECT_EQ(bytes, 216u);
    EXPECT_EQ(drv().cuModuleUnload(module), 0);
}

TEST_F(Modules, LoadingNeedsACurrentContext) {
    CUcontext popped;
    // Removes the fixture's only context. The image below is valid, so the 201 can only come from
    // the missing context.
    ASSERT_EQ(drv().cuCtxPopCurrent_v2(&popped), 0);
    const std::string image = encodeCpuModuleImage(testKernelSet);
    CUmodule module = nullptr;
    EXPECT_EQ(drv().cuModuleLoadData(&module, image.data()), 201);
}

TEST_F(Modules, KernelsAnswerTheirAttributesAndCachePreference) {
    const CUmodule module = loadModule();
    CUfunction f = nullptr;
    ASSERT_EQ(drv().cuModuleGetFunction(&f, module, "kCamera"), 0);
    int value = 0;
    ASSERT_EQ(drv().cuFuncGetAttribute(&value, 0, f), 0);
    EXPECT_EQ(value, 256);
    // Blocks of this many threads must divide a total of 2048 evenly: 2048 / 256 = 8.
    EXPECT_EQ(2048 % value, 0);
    for (int attribute : {1, 2, 3, 4}) EXPECT_EQ(drv().cuFuncGetAttribute(&value, attribute, f), 0) << attribute;
    EXPECT_EQ(drv().cuFuncGetAttribute(&value, 9, f), 1);
    EXPECT_EQ(drv().cuFuncSetCacheConfig(f, 2), 0);
    EXPECT_EQ(drv().cuFuncSetCacheConfig(f, 4), 1);
    // A live handle of the wrong kind is refused too, so the driver must check that a handle is a
    // function before using it.
    EXPECT_EQ(drv().cuFuncGetAttribute(&value, 0, reinterpret_cast<CUfunction>(module)), 400);
}

}  // namespace
