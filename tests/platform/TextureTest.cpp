// Texture references keep their settings and one checked binding; kernels read them with the fetch helpers.
#include "DriverFixture.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace {

// Checks texture references in two ways. The fixture tests bind a reference through driver calls,
// then either read its stored state directly or launch a scripted one-thread kernel that samples
// the bound texture and hands its results back through a small float buffer. The later tests skip
// the driver: they wrap host arrays in hand-made views and call the fetch and sampling helpers on
// them. Every fixture test depends on the module and reference fetched during set-up, and a test
// that starts the driver again has to fetch both anew.
class TextureReferences : public DriverTest {
protected:
    // The base set-up comes first because the module is loaded through the driver. A failed
    // assertion here makes GoogleTest skip the test body, so no test runs with a null reference.
    void SetUp() override {
        DriverTest::SetUp();
        module = loadModule();
        ASSERT_EQ(drv().cuModuleGetTexRef(&texture, module, "image_texture_32RGBA_7"), 0);
    }

    // Returns a copy, so a snapshot taken before a later driver call keeps its old values. The
    // looked-up pointer is not checked, so texture must be a live reference.
    CpuTextureState stateOf() { return *cpuDriverTextureState(texture); }

    // Runs a one-thread kernel that stores what body computes from the launch into a 16-float buffer.
    std::vector<float> runKernel(const std::function<void(const CpuKernelLaunch&, float*)>& body) {
        // 64 bytes hold the 16 floats that the kernel fills and the host reads back.
        CUdeviceptr out = 0;
        EXPECT_EQ(drv().cuMemAlloc_v2(&out, 64), 0);
        // The script captures body by reference, so the kernel must have finished before runKernel
        // returns. The single parameter size, 8, is that of the device pointer.
        scriptCpuKernel("kTexPreview", {8}, [&](const CpuKernelLaunch& launch, const CpuBlockRange&) {
            float* values = launch.deviceSpan<float>(launch.parameterAs<CUdeviceptr>(0), 16);
            if (values) body(launch, values);
        });
        CUfunction f = nullptr;
        EXPECT_EQ(drv().cuModuleGetFunction(&f, module, "kTexPreview"), 0);
        // A launch takes pointers to the parameter values, not the values themselves, hence the
        // address of out.
        void* parameters[] = {&out};
        EXPECT_EQ(drv().cuLaunchKernel(f, 1, 1, 1, 1, 1, 1, 0, nullptr, parameters, nullptr), 0);
        // Launches may run asynchronously. Waiting here ensures that the buffer is filled before
        // it is copied and that body is no longer in use when this function ends.
        EXPECT_EQ(drv().cuCtxSynchronize(), 0);
        std::vector<float> values(16);
        EXPECT_EQ(drv().cuMemcpyDtoH_v2(values.data(), out, 64), 0);
        drv().cuMemFree_v2(out);
        return values;
    }

    CUmodule module = nullptr;
    CUtexref texture = nullptr;
};

// The settings are compared with plain numbers as well as constants, which pins the values of the
// constants: wrap is 0, border is 3, linear filtering is 1 and the normalised-coordinates flag is
// 2.
TEST_F(TextureReferences, KeepFormatModesAndFlags) {
    ASSERT_EQ(drv().cuTexRefSetFormat(texture, cudaFormat::uint8, 4), 0);
    ASSERT_EQ(drv().cuTexRefSetAddressMode(texture, 0, cudaTexture::addressWrap), 0);
    ASSERT_EQ(drv().cuTexRefSetAddressMode(texture, 1, cudaTexture::addressBorder), 0);
    ASSERT_EQ(drv().cuTexRefSetFilterMode(texture, cudaTexture::filterLinear), 0);
    ASSERT_EQ(drv().cuTexRefSetFlags(texture, cudaTexture::flagNormalizedCoordinates), 0);
    const CpuTextureState s = stateOf();
    EXPECT_EQ(s.format, cudaFormat::uint8);
    EXPECT_EQ(s.channels, 4);
    EXPECT_EQ(s.addressMode[0], 0);
    EXPECT_EQ(s.addressMode[1], 3);
    EXPECT_EQ(s.filterMode, 1);
    EXPECT_EQ(s.flags, 2u);

    // Each refused call goes just outside what is accepted: three channels, dimension 3 where
    // indices run from 0 to 2, address mode 4 after the last mode 3, and filter mode 2 after
    // linear. Result 1 is CUDA's invalid value and 400 its invalid handle.
    EXPECT_EQ(drv().cuTexRefSetFormat(texture, 5, 4), 1);
    EXPECT_EQ(drv().cuTexRefSetFormat(texture, cudaFormat::uint8, 3), 1);
    EXPECT_EQ(drv().cuTexRefSetAddressMode(texture, 3, 0), 1);
    EXPECT_EQ(drv().cuTexRefSetAddressMode(texture, 0, 4), 1);
    EXPECT_EQ(drv().cuTexRefSetFilterMode(texture, 2), 1);
    EXPECT_EQ(drv().cuTexRefSetFlags(texture, 4), 1);
    EXPECT_EQ(drv().cuTexRefSetFormat(nullptr, cudaFormat::uint8, 4), 400);
    // The refused calls must not have disturbed the format stored earlier.
    EXPECT_EQ(stateOf().format, cudaFormat::uint8);
}

TEST_F(TextureReferences, BindingsMustLieInsideTrackedMemory) {
    CUdeviceptr linear = 0, pitched = 0;
    size_t pitch = 0;
    ASSERT_EQ(drv().cuMemAlloc_v2(&linear, 1024), 0);
    // A row is 40 bytes, which is 10 texels of four 8-bit channels, and there are 4 rows. The
    // driver picks the pitch, so the test uses the returned value.
    ASSERT_EQ(drv().cuMemAllocPitch_v2(&pitched, &pitch, 40, 4, 4), 0);
    ASSERT_EQ(drv().cuTexRefSetFormat(texture, cudaFormat::uint8, 4), 0);

    // Starting from 99 shows that the call really writes the offset, since 0 is the expected
    // result.
    size_t offset = 99;
    // 24 + 1000 = 1024 ends exactly at the end of the allocation and is accepted. With 1001 bytes
    // the range passes the end by one and is refused.
    EXPECT_EQ(drv().cuTexRefSetAddress_v2(&offset, texture, linear + 24, 1000), 0);
    EXPECT_EQ(offset, 0u);
    CpuTextureState s = stateOf();
    EXPECT_EQ(s.binding, CpuTextureBinding::linear);
    EXPECT_EQ(s.address, linear + 24);
    EXPECT_EQ(s.bytes, 1000u);
    EXPECT_EQ(drv().cuTexRefSetAddress_v2(&offset, texture, linear + 24, 1001), 1);
    EXPECT_EQ(stateOf().bytes, 1000u);  // a refused binding keeps the old one

    CudaArrayDescriptor d{10, 4, cudaFormat::uint8, 4};
    EXPECT_EQ(drv().cuTexRefSetAddress2D_v3(texture, &d, pitched, pitch), 0);
    s = stateOf();
    EXPECT_EQ(s.binding, CpuTextureBinding::pitched2D);
    EXPECT_EQ(s.pitch, pitch);
    // The 2D binding replaces the linear one completely, so the old byte count of 1000 must be
    // gone.
    EXPECT_EQ(s.bytes, 0u);
    // A fifth row would start at 4 * pitch, beyond the four allocated rows.
    d.height = 5;
    EXPECT_EQ(drv().cuTexRefSetAddress2D_v3(texture, &d, pitched, pitch), 1);
    d.height = 4;
    EXPECT_EQ(drv().cuTexRefSetAddress2D_v3(texture, &d, pitched, 39), 1);  // pitch below a row

    CUarray array = nullptr;
    CudaArrayDescriptor ad{8, 8, cudaFormat::half, 1};
    ASSERT_EQ(drv().cuArrayCreate_v2(&array, &ad), 0);
    // The override flag makes the reference take over the array's format, so the earlier
    // four-channel uint8 setting becomes one-channel half. The address of the pitched binding is
    // cleared at the same time.
    EXPECT_EQ(drv().cuTexRefSetArray(texture, array, cudaTexture::arrayOverrideFormat), 0);
    s = stateOf();
    EXPECT_EQ(s.binding, CpuTextureBinding::array2D);
    EXPECT_EQ(s.array, array);
    EXPECT_EQ(s.address, 0u);
    EXPECT_EQ(s.format, cudaFormat::half);
    EXPECT_EQ(s.channels, 1);
    EXPECT_EQ(drv().cuTexRefSetArray(texture, nullptr, 1), 400);
}

TEST_F(TextureReferences, LinearBindingsAreLimitedByTheDevicesLinearWidth) {
    CpuDeviceConfig device = testDevice();
    // The limit counts texels, not bytes. At 16 bytes per float4 texel, 1600 bytes are exactly 100
    // texels and pass, while 1616 bytes are 101 texels and fail although the allocation covers
    // them.
    device.maxLinearTexture1DWidth = 100;
    start({device});
    // The handles from SetUp were made before this start, so the module and its reference are
    // fetched again.
    module = loadModule();
    ASSERT_EQ(drv().cuModuleGetTexRef(&texture, module, "bvh_tex"), 0);
    ASSERT_EQ(drv().cuTexRefSetFormat(texture, cudaFormat::float32, 4), 0);
    CUdeviceptr p = 0;
    ASSERT_EQ(drv().cuMemAlloc_v2(&p, 16 * 101), 0);
    EXPECT_EQ(drv().cuTexRefSetAddress_v2(nullptr, texture, p, 16 * 100), 0);
    EXPECT_EQ(drv().cuTexRefSetAddress_v2(nullptr, texture, p, 16 * 101), 1);
}

TEST_F(TextureReferences, AKernelSamplesABoundArrayAndRowsOfPitchedMemory) {
    CUarray array = nullptr;
    CudaArrayDescriptor ad{2, 2, cudaFormat::uint8, 4};
    ASSERT_EQ(drv().cuArrayCreate_v2(&array, &ad), 0);
    // The rows are black, red and then green, white. Averaging all four gives red 510 / 4 / 255 =
    // 0.5, green 0.5, blue 255 / 4 / 255 = 0.25 and alpha 1.
    const uint8_t texels[16] = {0, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 255, 255, 255, 255};
    ASSERT_EQ(drv().cuMemcpyHtoA_v2(array, 0, texels, 16), 0);
    ASSERT_EQ(drv().cuTexRefSetArray(texture, array, cudaTexture::arrayOverrideFormat), 0);
    ASSERT_EQ(drv().cuTexRefSetFilterMode(texture, cudaTexture::filterLinear), 0);
    // With normalised coordinates, 0.5 on a width of 2 is position 1.0, the corner shared by all
    // four texels, so linear filtering weighs them equally.
    ASSERT_EQ(drv().cuTexRefSetFlags(texture, cudaTexture::flagNormalizedCoordinates), 0);

    // Linear data of 32,768 + 3 ints laid out as two rows.
    CUtexref rows = nullptr;
    ASSERT_EQ(drv().cuModuleGetTexRef(&rows, module, "volume_nodes_tex"), 0);
    CUdeviceptr pitched = 0;
    size_t pitch = 0;
    ASSERT_EQ(drv().cuMemAllocPitch_v2(&pitched, &pitch, 32768 * 4, 2, 4), 0);
    const int32_t tail[3] = {41, 42, 43};
    // Writing at pitched + pitch puts the three values at the start of the second row, whatever
    // padding follows the first.
    ASSERT_EQ(drv().cuMemcpyHtoD_v2(pitched + pitch, tail, sizeof tail), 0);
    ASSERT_EQ(drv().cuTexRefSetFormat(rows, cudaFormat::uint32, 1), 0);
    CudaArrayDescriptor rd{32768, 2, cudaFormat::uint32, 1};
    ASSERT_EQ(drv().cuTexRefSetAddress2D_v3(rows, &rd, pitched, pitch), 0);

    const auto values = runKernel([](const CpuKernelLaunch& launch, float* out) {
        const CpuTextureView& image = launch.texture("image_texture_32RGBA_7");
        const CpuFloat4 centre = cpuSample2D(image, 0.5f, 0.5f);
        out[0] = centre.x, out[1] = centre.y, out[2] = centre.z, out[3] = centre.w;
        out[4] = float(image.width), out[5] = float(image.height);
        const CpuTextureView& r = launch.texture("volume_nodes_tex");
        // Element 32769 splits into row 1, column 1, which holds 42. The texture's format is
        // uint32, and fetching it as int32_t works because the sizes match.
        out[6] = float(cpuFetchRowElement<int32_t>(r, 32768 + 1));
        // Element 65536 would be in row 2 of a two-row binding, so the fetch yields 0.
        out[7] = float(cpuFetchRowElement<int32_t>(r, 2 * 32768));  // past the last row
    });
    EXPECT_FLOAT_EQ(values[0], 0.5f);
    EXPECT_FLOAT_EQ(values[1], 0.5f);
    EXPECT_FLOAT_EQ(values[2], 0.25f);
    EXPECT_FLOAT_EQ(values[3], 1.0f);
    EXPECT_EQ(values[4], 2.0f);
    EXPECT_EQ(values[5], 2.0f);
    EXPECT_EQ(values[6], 42.0f);
    EXPECT_EQ(values[7], 0.0f);
}

// The binding was valid when it was made. The launch must notice that the memory has since gone
// and hand the kernel an unbound view, not a pointer into freed memory.
TEST_F(TextureReferences, ABindingWhoseMemoryWasFreedReadsAsUnbound) {
    CUdeviceptr p = 0;
    ASSERT_EQ(drv().cuMemAlloc_v2(&p, 64), 0);
    ASSERT_EQ(drv().cuTexRefSetFormat(texture, cudaFormat::uint8, 4), 0);
    ASSERT_EQ(drv().cuTexRefSetAddress_v2(nullptr, texture, p, 64), 0);
    ASSERT_EQ(drv().cuMemFree_v2(p), 0);
    const auto values = runKernel([](const CpuKernelLaunch& launch, float* out) {
        out[0] = launch.texture("image_texture_32RGBA_7").bound() ? 1.0f : 0.0f;
    });
    EXPECT_EQ(values[0], 0.0f);
}

TEST_F(TextureReferences, ContentStampChangesWithEveryDriverWriteIntoTheBoundMemoryOnly) {
    CUdeviceptr p = 0, other = 0;
    ASSERT_EQ(drv().cuMemAlloc_v2(&p, 256), 0);
    ASSERT_EQ(drv().cuMemAlloc_v2(&other, 256), 0);
    ASSERT_EQ(drv().cuTexRefSetFormat(texture, cudaFormat::uint8, 4), 0);
    ASSERT_EQ(drv().cuTexRefSetAddress_v2(nullptr, texture, p, 256), 0);
    // Each call runs a complete kernel launch, including the allocation and release of its output
    // buffer, so none of these may affect the stamp of p either.
    const auto stamp = [&] {
        const auto values = runKernel([](const CpuKernelLaunch& launch, float* out) {
            const uint64_t s = launch.texture("image_texture_32RGBA_7").contentStamp;
            // The 64-bit stamp travels as raw bytes in the first two floats. Converting it to
            // float would round it to 24 significant bits and could make different stamps look
            // equal.
            std::memcpy(out, &s, sizeof s);
        });
        uint64_t s;
        std::memcpy(&s, values.data(), sizeof s);
        return s;
    };
    std::vector<uint64_t> seen{stamp()};
    EXPECT_NE(seen[0], 0u);
    EXPECT_EQ(stamp(), seen[0]) << "a launch alone";

    const uint8_t bytes[64] = {1};
    // These calls write only to other and use p only as a source, so the stamp must stay as it
    // was.
    ASSERT_EQ(drv().cuMemcpyHtoD_v2(other, bytes, sizeof bytes), 0);
    ASSERT_EQ(drv().cuMemcpyDtoD_v2(other, p, 64), 0);
    uint8_t back[64];
    ASSERT_EQ(drv().cuMemcpyDtoH_v2(back, p, sizeof back), 0);
    EXPECT_EQ(stamp(), seen[0]) << "reads of the memory and writes elsewhere";

    // The lambdas capture p by reference, because the last one replaces it. They run in order, and
    // each stands for a different way of changing the bound memory.
    const std::function<void()> writes[] = {
        [&] { ASSERT_EQ(drv().cuMemcpyHtoD_v2(p + 64, bytes, sizeof bytes), 0); },
        [&] { ASSERT_EQ(drv().cuMemcpyDtoD_v2(p + 128, other, 64), 0); },
        [&] { ASSERT_EQ(drv().cuMemsetD8_v2(p + 8, 7, 8), 0); },
        [&] { ASSERT_EQ(drv().cuMemsetD2D8_v2(p, 64, 3, 16, 2), 0); },
        [&] {
            // Copies two rows of 16 bytes from tightly packed host data to p, with the rows 64
            // bytes apart in device memory.
            CudaMemcpy2D copy{};
            copy.srcMemoryType = cudaMemoryType::host;
            copy.srcHost = bytes;
            copy.srcPitch = 16;
            copy.dstMemoryType = cudaMemoryType::device;
            copy.dstDevice = p;
            copy.dstPitch = 64;
            copy.widthInBytes = 16;
            copy.height = 2;
            ASSERT_EQ(drv().cuMemcpy2D_v2(&copy), 0);
        },
        [&] {
            // A new allocation of the same size may land on the same address, so the stamp must
            // differ even if address and size do not. The reference is bound again because its old
            // memory was freed.
            ASSERT_EQ(drv().cuMemFree_v2(p), 0);
            ASSERT_EQ(drv().cuMemAlloc_v2(&p, 256), 0);
            ASSERT_EQ(drv().cuTexRefSetAddress_v2(nullptr, texture, p, 256), 0);
        },
    };
    for (const auto& write : writes) {
        write();
        const uint64_t now = stamp();
        // The new stamp is compared with all earlier ones, not just the last, so a value that
        // returns to an older state is caught too.
        for (uint64_t before : seen) EXPECT_NE(now, before) << "write " << seen.size();
        seen.push_back(now);
    }
    drv().cuMemFree_v2(p);
    drv().cuMemFree_v2(other);
}

// The fetch helpers on views made by hand.
CpuTextureView viewOf(const void* data, int format, uint32_t channels, uint64_t width, uint64_t height,
                      int addressMode = cudaTexture::addressClamp, int filter = cudaTexture::filterPoint,
                      unsigned flags = 0) {
    // The view only points at the caller's data, which must outlive it.
    CpuTextureView v;
    v.data = static_cast<const std::byte*>(data);
    // A height of 1 gives a 1D array view. A test that needs a linear binding overwrites this
    // field afterwards.
    v.binding = height > 1 ? CpuTextureBinding::array2D : CpuTextureBinding::array1D;
    v.format = format;
    v.channels = channels;
    v.texelSize = cudaFormatBytes(format) * channels;
    v.width = width;
    v.height = height;
    // Rows are packed without padding: 3 texels of uint32 give a pitch of 12 bytes.
    v.pitch = width * v.texelSize;
    v.addressMode[0] = v.addressMode[1] = addressMode;
    v.filterMode = filter;
    v.flags = flags;
    return v;
}

TEST(TextureFetch, HalfFloatsDecodeExactly) {
    // A half has 1 sign, 5 exponent and 10 fraction bits. The table covers its edges: 0x0001 is
    // the smallest subnormal, 0x0400 the smallest normal number and 0x7BFF the largest finite one.
    const std::pair<uint16_t, float> cases[] = {
        {0x3C00, 1.0f},     {0x4000, 2.0f},    {0x3800, 0.5f},  {0xC000, -2.0f},
        {0x0001, std::ldexp(1.0f, -24)},       {0x0400, std::ldexp(1.0f, -14)},
        {0x7BFF, 65504.0f}, {0xFBFF, -65504.0f}, {0x7C00, std::numeric_limits<float>::infinity()},
    };
    for (const auto& [bits, value] : cases) EXPECT_EQ(cpuHalfToFloat(bits), value) << std::hex << bits;
    // Negative zero compares equal to zero and NaN to nothing, so neither could be checked by the
    // equality loop above.
    EXPECT_TRUE(std::signbit(cpuHalfToFloat(0x8000)));
    EXPECT_TRUE(std::isnan(cpuHalfToFloat(0x7E00)));
}

TEST(TextureFetch, ElementFetchesStayInsideTheBinding) {
    const uint32_t data[4] = {10, 11, 12, 13};
    CpuTextureView v = viewOf(data, cudaFormat::uint32, 1, 4, 1);
    v.binding = CpuTextureBinding::linear;
    EXPECT_EQ(cpuFetchElement<uint32_t>(v, 3), 13u);
    EXPECT_EQ(cpuFetchElement<uint32_t>(v, 4), 0u);
    EXPECT_EQ(cpuFetchElement<uint16_t>(v, 0), 0u);  // a type of another size reads nothing
    EXPECT_EQ(cpuFetchElement<uint32_t>(CpuTextureView{}, 0), 0u);

    const uint32_t grid[6] = {0, 1, 2, 3, 4, 5};  // 3 x 2
    CpuTextureView g = viewOf(grid, cudaFormat::uint32, 1, 3, 2, cudaTexture::addressClamp);
    // Clamping moves (5, -1) to (2, 0), which holds 2.
    EXPECT_EQ(cpuFetchElement2D<uint32_t>(g, 5, -1), 2u);
    g.addressMode[0] = g.addressMode[1] = cudaTexture::addressBorder;
    // Column 3 is one past the last, and border mode reads 0 there.
    EXPECT_EQ(cpuFetchElement2D<uint32_t>(g, 3, 0), 0u);
    g.addressMode[0] = g.addressMode[1] = cudaTexture::addressWrap;
    // Wrapping turns column -1 into 2 and row 3 into 1, so the element is 1 * 3 + 2 = 5.
    EXPECT_EQ(cpuFetchElement2D<uint32_t>(g, -1, 3), 5u);
}

TEST(TextureFetch, OneDimensionalArraysFilterLinearlyWithTheirAddressMode) {
    const float curve[4] = {8, 10, 20, 30};
    struct Case {
        int addressMode;
        bool normalized;
        float x, expected;
    };
    // Texel centres lie at i + 0.5, so 1.5 reads texel 1 alone and 2.0 gives (10 + 20) / 2 = 15.
    // At 0.0 the left neighbour is outside: clamp repeats 8, while border mixes in 0 and gives 4.
    // Normalised 1.0 is position 4.0, where wrap joins the last and first texels: (30 + 8) / 2 =
    // 19.
    const Case cases[] = {
        {cudaTexture::addressClamp, false, 1.5f, 10.0f},  {cudaTexture::addressClamp, false, 2.0f, 15.0f},
        {cudaTexture::addressClamp, false, 0.0f, 8.0f},   {cudaTexture::addressBorder, false, 0.0f, 4.0f},
        {cudaTexture::addressClamp, false, 9.0f, 30.0f},  {cudaTexture::addressClamp, true, 0.5f, 15.0f},
        {cudaTexture::addressWrap, true, 1.0f, 19.0f},    {cudaTexture::addressClamp, true, 0.875f, 30.0f},
    };
    for (const Case& c : cases) {
        const CpuTextureView v = viewOf(curve, cudaFormat::float32, 1, 4, 1, c.addressMode, cudaTexture::filterLinear,
                                        c.normalized ? cudaTexture::flagNormalizedCoordinates : 0);
        EXPECT_FLOAT_EQ(cpuSample1D(v, c.x).x, c.expected) << c.addressMode << " " << c.normalized << " " << c.x;
    }
    const CpuTextureView point = viewOf(curve, cudaFormat::float32, 1, 4, 1);
    // Point filtering rounds down, so 2.9 picks texel 2.
    EXPECT_EQ(cpuSample1D(point, 2.9f).x, 20.0f);
    // Converting NaN to an integer is undefined in C++, so the sampler has to settle it first; the
    // expected result is texel 0.
    EXPECT_EQ(cpuSample1D(point, std::numeric_limits<float>::quiet_NaN()).x, 8.0f);
}

TEST(TextureFetch, TwoDimensionalArraysReadNormalisedBytesAndHalfFloats) {
    // 8-bit greyscale 2 x 2, read normalised or as integers.
    const uint8_t grey[4] = {0, 255, 51, 102};
    const CpuTextureView g = viewOf(grey, cudaFormat::uint8, 1, 2, 2, cudaTexture::addressClamp,
                                    cudaTexture::filterLinear, cudaTexture::flagNormalizedCoordinates);
    EXPECT_FLOAT_EQ(cpuSample2D(g, 0.5f, 0.5f).x, (0 + 255 + 51 + 102) / 4.0f / 255.0f);
    // (0.75, 0.25) is position (1.5, 0.5), the exact centre of the texel holding 255, so no
    // neighbour contributes.
    EXPECT_FLOAT_EQ(cpuSample2D(g, 0.75f, 0.25f).x, 1.0f);
    EXPECT_FLOAT_EQ(cpuSample2D(g, 2.0f, -1.0f).x, 1.0f);  // clamped to the corner
    CpuTextureView raw = g;
    // Reading as integer skips the division by 255, so the same texel gives 255 instead of 1.
    raw.flags |= cudaTexture::flagReadAsInteger;
    raw.filterMode = cudaTexture::filterPoint;
    EXPECT_EQ(cpuSample2D(raw, 0.75f, 0.25f).x, 255.0f);

    // Half-float RGBA 2 x 1 with wrap: between the last and the first texel.
    const uint16_t half4[8] = {0x3C00, 0x4000, 0x3800, 0x3C00, 0x4000, 0x3C00, 0x0000, 0x3C00};
    CpuTextureView h = viewOf(half4, cudaFormat::half, 4, 2, 1, cudaTexture::addressWrap, cudaTexture::filterLinear,
                              cudaTexture::flagNormalizedCoordinates);
    // Position 2.0 lies between texel 1, (2, 1, 0, 1), and the wrapped texel 0, (1, 2, 0.5, 1), so
    // each channel is their average.
    const CpuFloat4 seam = cpuSample2D(h, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(seam.x, 1.5f);
    EXPECT_FLOAT_EQ(seam.y, 1.5f);
    EXPECT_FLOAT_EQ(seam.z, 0.25f);
    EXPECT_FLOAT_EQ(seam.w, 1.0f);
    // With clamp both neighbours are texel 1, so x is 2 with no blending.
    h.addressMode[0] = cudaTexture::addressClamp;
    EXPECT_FLOAT_EQ(cpuSample2D(h, 1.0f, 0.5f).x, 2.0f);

    // Half-float greyscale, point filtering picks the texel under the coordinate.
    const uint16_t half1[4] = {0x3C00, 0x4000, 0x3800, 0xC000};
    const CpuTextureView p = viewOf(half1, cudaFormat::half, 1, 2, 2, cudaTexture::addressClamp,
                                    cudaTexture::filterPoint, cudaTexture::flagNormalizedCoordinates);
    // 0.9 * 2 = 1.8 falls in column 1 and row 1, which holds -2; 0.1 * 2 = 0.2 falls in column 0,
    // which holds 0.5 in that row.
    EXPECT_EQ(cpuSample2D(p, 0.9f, 0.9f).x, -2.0f);
    EXPECT_EQ(cpuSample2D(p, 0.1f, 0.9f).x, 0.5f);
}

}  // namespace
