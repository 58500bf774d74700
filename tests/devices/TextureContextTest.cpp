// Texture contexts: data texture slots and image entries released and bound per context, the switch of the
// bound context, and the half-float copies shared by every device.
#include "DeviceFixture.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "devices/CudaTextureContexts.h"

using namespace Veltra;

namespace {

// Fixture with one device and its texture contexts, driven directly and not through uploads. The
// helpers place storage and codes by hand, so each test controls what is bound in context 0, the
// render context, and context 1, the preview.
class TextureContextTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        device = &boundDevice();
        // The references are looked up in the loaded module, so the module has to come before
        // findReferences.
        ASSERT_TRUE(loadTestModule(*device));
        contexts = std::make_unique<CudaTextureContexts>(*device);
        ASSERT_TRUE(contexts->findReferences());
    }
    void TearDown() override {
        // Tests may leave slots filled or images bound in either context. Everything is released
        // while the device still exists, and the contexts, which refer to the device, go before
        // the base class takes it down.
        contexts->releaseEverything();
        for (int c = 0; c < 2; ++c) contexts->releaseAllDataTextures(c);
        contexts.reset();
        DeviceTest::TearDown();
    }

    // Gives a slot storage in a context, as an upload would.
    void fillSlot(uint32_t slot, int context) {
        DataTextureSlot& s = contexts->slots[slot];
        DataTextureStorage& storage = s.storage[context];
        if (s.texture.type.dimensions == 2)
            storage.pitched = device->allocatePitchedMemory(s.texture.type.texelSize, 4, 4);
        else if (s.arrayBacked)
            storage.array1D = device->allocateArray1D(16, s.texture.type.format, s.texture.type.channels);
        else
            storage.memory = device->allocateMemory(64);
    }

    // Uses the floats merely as raw bytes. Four of them give 16 bytes, the size of the 2x2 RGBA
    // image made below.
    static RefPtr<PixelBytes> pixelsOf(const std::vector<float>& values) {
        return RefPtr<PixelBytes>(
            new PixelBytes(reinterpret_cast<const uint8_t*>(values.data()), values.size() * sizeof(float)));
    }

    // An 8-bit RGBA image entry with a 2D array, shown by reference `code` in each context given.
    ImageEntry& arrayImage(const RefPtr<PixelBytes>& pixels, std::vector<std::pair<int, uint16_t>> uses) {
        ImageEntry& entry = contexts->imageEntry(pixels, 0);
        entry.array2D = device->allocateArray2D(2, 2, cudaFormat::uint8, 4);
        for (auto [context, code] : uses) entry.contextCode[context] = code;
        return entry;
    }

    CudaDevice* device = nullptr;
    std::unique_ptr<CudaTextureContexts> contexts;
};

// Slot numbers are positions in a fixed order that uploads and kernels rely on, so moving a slot
// breaks its users. Slots 31 to 33 are filtered lookup tables with linear filtering (mode 1) and
// normalized coordinates; slot 30 is read unfiltered.
TEST_F(TextureContextTest, SlotsFollowTheirOrderAndFlags) {
    EXPECT_STREQ(contexts->slots[5].texture.type.name, "tri_extra_data_tex");
    EXPECT_STREQ(contexts->slots[9].texture.type.name, "volume_leaves_tex");
    EXPECT_STREQ(contexts->slots[28].texture.type.name, "imageptr_tex");
    EXPECT_TRUE(contexts->slots[0].sharedAcrossContexts);
    for (uint32_t slot : {31u, 32u, 33u}) {
        EXPECT_TRUE(contexts->slots[slot].arrayBacked);
        EXPECT_EQ(contexts->slots[slot].filterMode, 1u);
        EXPECT_TRUE(contexts->slots[slot].normalizedCoordinates);
    }
    EXPECT_FALSE(contexts->slots[30].arrayBacked);
    EXPECT_EQ(contexts->slots[30].filterMode, 0u);
}

// Context 0 is bound from the start. The call log is enabled after the slot is filled, so the
// allocation does not appear in it.
TEST_F(TextureContextTest, SwitchingToTheBoundContextMakesNoDriverCall) {
    fillSlot(3, 0);
    setCpuDriverCallLogEnabled(true);
    EXPECT_TRUE(contexts->switchTextureContext(0));
    EXPECT_TRUE(cpuDriverCallLog().empty());
}

// Slots 1, 2, 4, 5 and 18 are read by address in mode 2 and stay unbound there; in mode 1 they are
// bound like the rest. Slot 0 is left out because both contexts share it.
TEST_F(TextureContextTest, SwitchBindsEverySlotOfTheContextButThePlainMemorySlotsInMode2) {
    struct Case {
        uint32_t mode;
        bool plainSlotsBound;
    };
    for (const Case& c : {Case{2, false}, Case{1, true}}) {
        SCOPED_TRACE(c.mode);
        // Has to be set before the switch, which decides by the mode what to bind.
        contexts->textureMode = c.mode;
        for (uint32_t slot = 1; slot < dataTextureCount; ++slot) fillSlot(slot, 1);
        ASSERT_TRUE(contexts->switchTextureContext(1));
        for (uint32_t slot = 1; slot < dataTextureCount; ++slot) {
            const bool plain = slot == 1 || slot == 2 || slot == 4 || slot == 5 || slot == 18;
            const bool expectBound = !plain || c.plainSlotsBound;
            EXPECT_EQ(contexts->slots[slot].texture.isBound(), expectBound) << slot;
            EXPECT_EQ(contexts->slots[slot].boundContext, expectBound ? 1 : -1) << slot;
            // Asks the driver as well, so the contexts' own bookkeeping and the real binding
            // cannot drift apart unnoticed.
            const auto state = cpuDriverTextureState(contexts->slots[slot].texture.handle);
            ASSERT_TRUE(state.has_value());
            EXPECT_EQ(state->binding != CpuTextureBinding::none, expectBound) << slot;
        }
        const auto response = cpuDriverTextureState(contexts->slots[31].texture.handle);
        EXPECT_EQ(response->filterMode, 1);
        // Prepares the next case: the slots are emptied before they are filled again, and context
        // 0 is bound again so that the next switch to 1 really does something.
        EXPECT_TRUE(contexts->releaseAllDataTextures(1));
        EXPECT_TRUE(contexts->switchTextureContext(0));
    }
}

// Slot 0 has a single storage, kept under context 0 for both contexts. A release through context 1
// therefore has to free that storage and unbind the texture.
TEST_F(TextureContextTest, ReleasingSlotZeroInThePreviewContextFreesItsSharedStorage) {
    const size_t before = cpuDriverAllocations().size();
    fillSlot(0, 0);
    ASSERT_TRUE(contexts->bindDataTexture(0, 0));
    EXPECT_TRUE(contexts->releaseDataTexture(1, 0));
    EXPECT_EQ(cpuDriverAllocations().size(), before);
    EXPECT_FALSE(contexts->slots[0].texture.isBound());
    EXPECT_EQ(contexts->slots[0].boundContext, -1);
}

TEST_F(TextureContextTest, ReleasingANeverUploadedSlotFreesNothing) {
    setCpuDriverCallLogEnabled(true);
    EXPECT_TRUE(contexts->releaseDataTexture(1, 7));
    EXPECT_TRUE(cpuDriverCallLog().empty());
}

// The texture is unbound only if the released context is the bound one. Otherwise clearing the
// preview would take the data away from a render in progress.
TEST_F(TextureContextTest, ReleasingAnotherContextKeepsTheBoundStorage) {
    fillSlot(3, 0);
    fillSlot(3, 1);
    ASSERT_TRUE(contexts->bindDataTexture(0, 3));
    EXPECT_TRUE(contexts->releaseDataTexture(1, 3));
    EXPECT_TRUE(contexts->slots[3].texture.isBound());
    EXPECT_NE(contexts->slots[3].storage[0].memory.address, 0u);
    EXPECT_EQ(contexts->slots[3].storage[1].memory.address, 0u);
}

// Both contexts share one array, shown by reference 2 in context 0 and by reference 5 in context
// 1. Each release unbinds its own reference; the array goes only with the second, when no context
// names the image any more.
TEST_F(TextureContextTest, AnImageInBothContextsKeepsItsArrayUntilNeitherNamesAReference) {
    const std::vector<float> values(4, 0.5f);
    ImageEntry& entry = arrayImage(pixelsOf(values), {{0, 2}, {1, 5}});
    ASSERT_TRUE(contexts->bindImageTexture(0, entry));
    ASSERT_TRUE(contexts->bindImageTexture(1, entry));
    EXPECT_TRUE(contexts->imageReference(0, 2).isBound());

    EXPECT_TRUE(contexts->releaseImageTexture(0, entry));
    EXPECT_FALSE(contexts->imageReference(0, 2).isBound());
    EXPECT_NE(entry.array2D.handle, nullptr);
    EXPECT_TRUE(contexts->imageReference(0, 5).isBound());

    EXPECT_TRUE(contexts->releaseImageTexture(1, entry));
    EXPECT_EQ(entry.array2D.handle, nullptr);
    EXPECT_FALSE(contexts->imageReference(0, 5).isBound());

    DeviceMemoryUsage usage;
    // Any nonzero counts will do. They must survive the release of the preview images and be
    // zeroed with those of the render context, because the statistics describe the render context
    // alone.
    usage.ldrRgbTextureCount = usage.hdrGreyTextureCount = 3;
    contexts->memoryUsage = &usage;
    EXPECT_TRUE(contexts->releaseAllImages(1));
    EXPECT_EQ(usage.ldrRgbTextureCount, 3u);
    EXPECT_TRUE(contexts->releaseAllImages(0));
    EXPECT_TRUE(contexts->images().empty());
    EXPECT_EQ(usage, (DeviceMemoryUsage{}));
}

TEST_F(TextureContextTest, SwitchBindsTheImagesOfTheNewContext) {
    const std::vector<float> values(4, 0.5f);
    // The same image has a pointer table code in context 0 and reference 7 in context 1, so the
    // binding can only come from the switch to context 1.
    ImageEntry& entry = arrayImage(pixelsOf(values), {{1, 7}, {0, imagePointerTableBase + 3}});
    entry.repeatX = true;
    ASSERT_TRUE(contexts->switchTextureContext(1));
    const auto state = cpuDriverTextureState(contexts->imageReference(0, 7).handle);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->binding, CpuTextureBinding::array2D);
    // Address mode 0 wraps and 1 clamps: x repeats as set on the entry, y does not.
    EXPECT_EQ(state->addressMode[0], 0);
    EXPECT_EQ(state->addressMode[1], 1);
    EXPECT_EQ(state->filterMode, 1);
}

TEST_F(TextureContextTest, BindingAnImageWithoutArrayFailsAndLeavesTheReferenceUnbound) {
    const std::vector<float> first(4, 0.5f), second(4, 0.25f);
    // Reference 4 is bound to a valid image first, so that the unbound state at the end is a
    // change made by the failed call. Leaving the old image bound would show it in place of the
    // new one.
    ImageEntry& holder = arrayImage(pixelsOf(first), {{0, 4}});
    ASSERT_TRUE(contexts->bindImageTexture(0, holder));
    ASSERT_TRUE(contexts->imageReference(0, 4).isBound());

    ImageEntry& empty = contexts->imageEntry(pixelsOf(second), 0);
    empty.contextCode[0] = 4;
    EXPECT_FALSE(contexts->bindImageTexture(0, empty));
    EXPECT_EQ(log.count("An image bound to a texture must have an 2D array allocated."), 1);
    EXPECT_FALSE(contexts->imageReference(0, 4).isBound());
}

// Images read through the pointer table have no reference to unbind, but the same rule holds for
// their memory: it stays until the second context gives up its code.
TEST_F(TextureContextTest, PointerTableUsesKeepTheirLinearBuffer) {
    const std::vector<float> values(4, 1.0f);
    ImageEntry& entry = contexts->imageEntry(pixelsOf(values), 0);
    entry.linear = device->allocateMemory(16);
    entry.contextCode = {uint16_t(imagePointerTableBase + 1), uint16_t(imagePointerTableBase + 2)};
    EXPECT_TRUE(contexts->releaseImageTexture(0, entry));
    EXPECT_NE(entry.linear.address, 0u);
    EXPECT_TRUE(contexts->releaseImageTexture(1, entry));
    EXPECT_EQ(entry.linear.address, 0u);
}

// Tests of the cache of half-float copies, which lies outside the texture contexts. They create
// their own contexts because one of them needs two.
class HalfImageCacheTest : public DeviceTest {};

TEST_F(HalfImageCacheTest, TwoDevicesShareOneHalfFloatCopyUntilTheLastRemovesIt) {
    configure({fakeDevice(), fakeDevice()});
    CudaDevice& first = boundDevice(0);
    CudaTextureContexts firstContexts(first);
    CudaDevice& second = boundDevice(1);
    CudaTextureContexts secondContexts(second);

    const std::vector<float> values = {1.0f, 65504.0f, std::ldexp(1.0f, -24), std::numeric_limits<float>::infinity(),
                                       -2.0f, 65520.0f, 0.0f, 0.333333343f};
    const RefPtr<PixelBytes> pixels(
        new PixelBytes(reinterpret_cast<const uint8_t*>(values.data()), values.size() * sizeof(float)));
    // Both entries are made from the same pixel buffer, and that makes them share the copy. Eight
    // floats of 32 bytes shrink to 16 bytes.
    ImageEntry& a = firstContexts.imageEntry(pixels, 2);
    ImageEntry& b = secondContexts.imageEntry(pixels, 2);
    ASSERT_TRUE(a.halfCopy);
    EXPECT_EQ(a.halfCopy.get(), b.halfCopy.get());
    ASSERT_EQ(a.halfCopy->size(), values.size() * 2);

    // IEEE binary16, rounded to nearest even.
    const uint16_t expected[] = {0x3C00, 0x7BFF, 0x0001, 0x7C00, 0xC000, 0x7C00, 0x0000, 0x3555};
    std::vector<uint16_t> halves(values.size());
    std::memcpy(halves.data(), a.halfCopy->data(), halves.size() * 2);
    EXPECT_EQ(halves, std::vector<uint16_t>(std::begin(expected), std::end(expected)));

    // The cache is common to all devices, so the count is compared with its earlier value.
    // Removing the first entry leaves the copy in use by the second; only the last removal drops
    // it.
    const uint64_t cachedBefore = cachedHalfImageCount();
    firstContexts.removeImageEntry(a);
    EXPECT_EQ(cachedHalfImageCount(), cachedBefore);
    secondContexts.removeImageEntry(b);
    EXPECT_EQ(cachedHalfImageCount(), cachedBefore - 1);
    EXPECT_TRUE(firstContexts.images().empty());
}

// Half-float copies are made for HDR pixels. An image with 8-bit components has nothing to
// convert, so the entry holds no copy and the cache does not grow.
TEST_F(HalfImageCacheTest, LdrImagesTakeNoHalfCopy) {
    CudaDevice& device = boundDevice();
    CudaTextureContexts contexts(device);
    const std::vector<float> values(4, 1.0f);
    const RefPtr<PixelBytes> pixels(new PixelBytes(reinterpret_cast<const uint8_t*>(values.data()), 16));
    const uint64_t cachedBefore = cachedHalfImageCount();
    ImageEntry& entry = contexts.imageEntry(pixels, 1);
    EXPECT_FALSE(entry.halfCopy);
    EXPECT_EQ(cachedHalfImageCount(), cachedBefore);
    contexts.removeImageEntry(entry);
}

}  // namespace
