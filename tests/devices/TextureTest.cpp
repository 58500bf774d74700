// Texture type descriptions from texel type names, the image texture lists and the texture binding rules.
#include "DeviceFixture.h"

#include "devices/TextureTypeInfo.h"

using namespace Veltra;

namespace {

// One row of the table in DescribesEachCase: the arguments that vary between calls, then the
// fields the description should end up with. An unknown type name is expected to leave format 1
// with 0 channels and size 0.
struct TexelCase {
    const char* texelType;
    bool half;
    int readMode;
    uint32_t format, channels, texelSize;
    bool normalizedRead;
    const char* message;  // the one error line, or empty
};

TEST(TextureTypeName, DescribesEachCase) {
    // The texel size is the channel count times the bytes of a channel: float4 gives 4 * 4 = 16
    // bytes, and with the half flag 4 * 2 = 8. A read mode that does not apply still leaves
    // format, channels and size filled in; the normalised flag stays false and one line is logged.
    const TexelCase cases[] = {
        {"float4", true, 0, 16, 4, 8, false, ""},
        {"float4", false, 0, 32, 4, 16, false, ""},
        {"float", true, 0, 16, 1, 2, false, ""},
        {"uchar4", false, 1, 1, 4, 4, true, ""},
        {"short2", true, 1, 9, 2, 4, true, ""},  // the half flag only changes float types
        {"uint4", false, 0, 3, 4, 16, false, ""},
        {"char1", false, 0, 8, 1, 1, false, ""},
        {"x", false, 0, 1, 0, 0, false, "Unknown texel type 'x' specified for texture 'l'!"},
        {"Float", false, 0, 1, 0, 0, false, "Unknown texel type 'Float' specified for texture 'l'!"},
        {"float", false, 1, 32, 1, 4, false, "Not applicable read mode 1 for texture 'l'"},
        {"int", false, 1, 10, 1, 4, false, "Not applicable read mode 1 for texture 'l'"},
        {"uchar", false, 2, 1, 1, 1, false, "Unknown texture read mode 2 specified for texture 'l'!"},
    };
    for (const TexelCase& c : cases) {
        testsupport::LogCapture log;
        TextureTypeInfo info;
        registerTextureTypeName(info, "n", "l", c.texelType, c.half, 2, c.readMode);
        SCOPED_TRACE(c.texelType);
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.texelSize, c.texelSize);
        EXPECT_EQ(info.normalizedRead, c.normalizedRead);
        EXPECT_EQ(info.dimensions, 2u);
        EXPECT_EQ(log.lines(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
}

TEST(TextureTypeName, RefusesOtherDimensions) {
    testsupport::LogCapture log;
    TextureTypeInfo info;
    registerTextureTypeName(info, "n", "l", "float", false, 4, 0);
    EXPECT_EQ(info.dimensions, 0u);
    EXPECT_EQ(log.count("Unknown texture type 4 specified for texture 'l'!"), 1);
}

TEST(ImageTextureTypes, FourListsOfTwoDimensionalTypes) {
    const struct {
        uint32_t count;
        const char* first;
        uint32_t format, channels;
        bool normalizedRead;
    } lists[] = {{144, "image_texture_32RGBA_0", 1, 4, true},
                 {68, "image_texture_8Y_0", 1, 1, true},
                 {10, "image_texture_64RGBA_0", 16, 4, false},
                 {10, "image_texture_16Y_0", 16, 1, false}};
    // Name and format are read from the first entry, channels, read flag and dimensions from the
    // last, so both ends of a list are covered. The null and size checks stop the test before
    // front() and back() could touch a missing or empty list.
    for (uint32_t i = 0; i < 4; ++i) {
        const auto* types = imageTextureTypes(i);
        ASSERT_NE(types, nullptr);
        ASSERT_EQ(types->size(), lists[i].count);
        EXPECT_STREQ(types->front().name, lists[i].first);
        EXPECT_EQ(types->front().format, lists[i].format);
        EXPECT_EQ(types->back().channels, lists[i].channels);
        EXPECT_EQ(types->back().normalizedRead, lists[i].normalizedRead);
        EXPECT_EQ(types->back().dimensions, 2u);
    }
    // Names count from 0, so the list of 144 types ends at 143; index 4 is one past the last list
    // and gives null.
    EXPECT_STREQ(imageTextureTypes(0)->back().name, "image_texture_32RGBA_143");
    EXPECT_EQ(imageTextureTypes(4), nullptr);
}

class TextureBindingTest : public DeviceTest {
protected:
    // The global name is the same whatever the texel type, because findTexture looks it up in the
    // loaded module; the label 'l' is what the messages show. The check is an EXPECT since the
    // fatal ASSERT macros need a function returning void.
    KernelTexture textureOf(const char* texelType, int readMode) {
        KernelTexture texture;
        registerTextureTypeName(texture.type, "image_texture_32RGBA_0", "l", texelType, false, 2, readMode);
        EXPECT_TRUE(device().findTexture(texture));
        return texture;
    }
    CudaDevice& device() { return *devices.front(); }
    // The module has to be loaded after the device is bound and before textureOf is called:
    // without a module findTexture returns false, as LookupsNeedAModule shows.
    void SetUp() override {
        DeviceTest::SetUp();
        boundDevice();
        ASSERT_TRUE(loadTestModule(device()));
    }
};

TEST_F(TextureBindingTest, LinearFilteringNeedsAFloatFormatForIntegerReads) {
    KernelTexture bytes = textureOf("uchar4", 0);
    PitchedMemory memory = device().allocatePitchedMemory(4, 16, 16);
    EXPECT_FALSE(device().bindTexture2D(bytes, memory, cudaTexture::addressClamp, cudaTexture::addressClamp, false,
                                        cudaTexture::filterLinear));
    EXPECT_EQ(log.count("device 0: invalid filter mode specified for texture 'l'"), 1);
    EXPECT_FALSE(bytes.isBound());

    KernelTexture floats = textureOf("float4", 0);
    PitchedMemory floatMemory = device().allocatePitchedMemory(16, 16, 16);
    ASSERT_TRUE(device().bindTexture2D(floats, floatMemory, cudaTexture::addressClamp, cudaTexture::addressBorder,
                                       false, cudaTexture::filterLinear));
    EXPECT_EQ(floats.pitched.address, floatMemory.address);
    const auto state = cpuDriverTextureState(floats.handle);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->format, 32);
    EXPECT_EQ(state->channels, 4);
    // Read mode 0 with unnormalised coordinates leaves the read-as-integer flag by itself; the
    // normalised read further down, bound with normalised coordinates, has the coordinate flag by
    // itself.
    EXPECT_EQ(state->flags, cudaTexture::flagReadAsInteger);
    // The pitch is compared with the allocation's own value because an allocator may pad rows
    // beyond 16 * 16 = 256 bytes.
    EXPECT_EQ(state->pitch, floatMemory.pitch);

    // A normalised read may filter linearly.
    KernelTexture normalized = textureOf("uchar4", 1);
    EXPECT_TRUE(device().bindTexture2D(normalized, memory, cudaTexture::addressClamp, cudaTexture::addressClamp, true,
                                       cudaTexture::filterLinear));
    EXPECT_EQ(cpuDriverTextureState(normalized.handle)->flags, cudaTexture::flagNormalizedCoordinates);

    EXPECT_TRUE(device().unbindTexture(floats, true));
    EXPECT_FALSE(floats.isBound());
    device().freePitchedMemory(memory);
}

TEST_F(TextureBindingTest, BindingReplacesTheOtherSlotsAndChecksAddressModes) {
    KernelTexture texture = textureOf("float4", 0);
    DeviceMemory linear = device().allocateMemory(256);
    // Wrapping is refused for linear memory but accepted further down for an array with normalised
    // coordinates. The refusal leaves the texture usable: the next bind with clamping succeeds.
    EXPECT_FALSE(device().bindTexture(texture, linear, cudaTexture::addressWrap));
    EXPECT_EQ(log.count("device 0: invalid address mode specified for texture 'l'"), 1);
    ASSERT_TRUE(device().bindTexture(texture, linear, cudaTexture::addressClamp));
    EXPECT_EQ(texture.memory.address, linear.address);

    DeviceArray2D array = device().allocateArray2D(8, 8, cudaFormat::float32, 4);
    ASSERT_TRUE(device().bindTextureArray2D(texture, array, cudaTexture::addressWrap, cudaTexture::addressWrap, true,
                                            cudaTexture::filterPoint));
    // A texture has one binding at a time: taking the array has to zero the linear slot, or the
    // texture would seem bound to both.
    EXPECT_EQ(texture.memory.address, 0u);
    EXPECT_EQ(texture.array2D.handle, array.handle);

    // A driver step that fails after the checks makes a bound texture forget its binding.
    ASSERT_TRUE(failCpuDriverCall("cuTexRefSetArray", 1, cudaResult::invalidHandle));
    EXPECT_FALSE(device().bindTextureArray2D(texture, array, cudaTexture::addressClamp, cudaTexture::addressClamp,
                                             false, cudaTexture::filterPoint));
    EXPECT_FALSE(texture.isBound());
    device().freeMemory(linear);
    device().freeArray2D(array);
}

// Uses the plain fixture, which binds a device without loading a module. The three lookups log the
// same line, hence the count of 3.
TEST_F(DeviceTest, LookupsNeedAModule) {
    CudaDevice& device = boundDevice();
    KernelTexture texture;
    ModuleGlobal global{"g", "g", 0, 0};
    KernelFunction kernel;
    EXPECT_FALSE(device.findTexture(texture));
    EXPECT_FALSE(device.findGlobal(global));
    EXPECT_FALSE(device.findKernel(kernel));
    EXPECT_EQ(log.count("device 0: CUDA module not initialized"), 3);
}

}  // namespace
