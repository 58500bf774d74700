// Scene data uploads on a fake device: image placement on the device, in linear memory and out of core under a
// small memory budget, the image table written into shader nodes, the geometry and film blocks, the tonemap
// slices, the texture mode and the data texture rules.
#include "RenderOperationsFixture.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <optional>

#include "devices/OutOfCorePool.h"
#include "foundation/ImageType.h"
#include "foundation/RefArrays.h"
#include "render/device/RenderDevice.h"
#include "render/integration/RenderFilmData.h"
#include "render/integration/ShaderSystemData.h"

using namespace Veltra;

namespace {

// Fixture of the upload tests. Its helpers build images whose byte sizes are easy to add up and
// size the fake device around them, so a test can decide to the byte what still fits. Operations,
// texture tables and usage counters are inherited, and a restart sets the device up anew before
// the uploads of a test begin.
class SceneUploadsTest : public RenderOperationsTest {
protected:
    // Pixels take four bytes with no row padding: 4x4 is 64 bytes, 8x8 is 256 and 16x16 is 1024,
    // and the memory budgets below are sums of these. Each call creates its own pixel buffer, so
    // two images with equal content still count as different images.
    static ShaderImage ldrImage(int width, int height, uint8_t fill, bool wrapX = false, bool wrapY = false) {
        // The cast widens the width first, so the product is computed in size_t and not in int.
        std::vector<uint8_t> bytes(size_t(width) * height * 4, fill);
        ShaderImage image;
        image.pixels = RefPtr<PixelBytes>(new PixelBytes(bytes.data(), bytes.size()));
        image.size = {width, height};
        image.type = LDR_RGBA;
        image.canWrapX = wrapX;
        image.canWrapY = wrapY;
        return image;
    }
    // Entries are keyed by the address of the pixel buffer, so a copied ShaderImage finds the same
    // entry as its source. Null means the upload kept no entry. The result points into the map
    // itself, so look it up again after another upload.
    const ImageEntry* entryOf(const ShaderImage& image) {
        auto it = textures->images().find(image.pixels.get());
        return it == textures->images().end() ? nullptr : &it->second;
    }
    // Device bytes in use right now.
    uint64_t usedBytes() {
        // The available figure is a stored value and has to be refreshed before the subtraction.
        device->refreshMemoryInfo(false);
        return device->totalMemory - device->availableMemory;
    }
    // Restarts on a device whose memory leaves `room` bytes beyond what the set-up itself takes.
    void restartWithRoom(uint64_t room) {
        // Measured before the restart, because the new device is sized from what the set-up of the
        // current one takes. The assertion at the end confirms that the new set-up takes the same
        // amount, which makes `room` exact.
        const uint64_t used = usedBytes();
        CpuDeviceConfig config = fakeDevice(used + room);
        restart(config);
        ASSERT_EQ(usedBytes(), used);
    }
    // Link i connects node i with image i: the first member is the node, the second the position
    // in the image list.
    std::vector<ImageLink> linksFor(size_t count) {
        std::vector<ImageLink> links;
        for (size_t i = 0; i < count; ++i) links.push_back({uint16_t(i), uint16_t(i)});
        return links;
    }
};

// The budget is 832 bytes. The 64 and 256 byte images leave 512, too little for the 1024 of the
// 16x16 image. That image comes first in the list, yet the two smaller ones are placed, and a
// false result does not undo their placement.
TEST_F(SceneUploadsTest, WithoutOutOfCoreTheImagesThatFitStayAndTheUploadFails) {
    restartWithRoom(64 + 256 + 512);
    const std::vector<ShaderImage> images{ldrImage(16, 16, 3), ldrImage(4, 4, 1), ldrImage(8, 8, 2)};
    EXPECT_FALSE(ops->uploadImages(0, &images, 0));
    ASSERT_TRUE(entryOf(images[1]) && entryOf(images[2]));
    // Codes follow the size and not the list position: the 4x4 image at position 1 gets 0, the 8x8
    // image at position 2 gets 1.
    EXPECT_EQ(entryOf(images[1])->contextCode[0], 0);
    EXPECT_EQ(entryOf(images[2])->contextCode[0], 1);
    EXPECT_TRUE(entryOf(images[1])->array2D.handle);
    EXPECT_EQ(entryOf(images[0]), nullptr);  // the largest got no memory and no entry
    EXPECT_EQ(usage.ldrRgbTextureCount, 2u);

    // The image table can be built even after the failed upload. The node of the image without an
    // entry gets the unused code, so it names no image at all.
    std::vector<ShaderNode> nodes(3, ShaderNode::empty());
    ops->buildImageTable(0, images, linksFor(3), nodes);
    EXPECT_EQ(nodes[0].words[1], imageContextUnused);
    EXPECT_EQ(nodes[1].words[1], 0);
    EXPECT_EQ(nodes[2].words[1], 1);
}

// Same images and budget as the test before, but the 1024 bytes that do not fit now go to pinned
// host memory and the upload succeeds. The out-of-core image takes a pointer table code in place
// of a texture reference.
TEST_F(SceneUploadsTest, OutOfCoreTakesTheImageThatStillDoesNotFitAfterTheRetry) {
    restartWithRoom(64 + 256 + 512);
    outOfCore.enabled = true;
    // Pool use is compared as a difference, so bytes already in the pool do not matter.
    const uint64_t poolBefore = getOutOfCoreMemoryUsed();
    const std::vector<ShaderImage> images{ldrImage(16, 16, 3, true, false), ldrImage(4, 4, 1), ldrImage(8, 8, 2)};
    ASSERT_TRUE(ops->uploadImages(0, &images, 0));
    const ImageEntry* large = entryOf(images[0]);
    ASSERT_TRUE(large);
    // Codes from imagePointerTableBase upwards are positions in the pointer table; the first image
    // sent there has position 0. It owns neither an array nor linear device memory.
    EXPECT_EQ(large->contextCode[0], imagePointerTableBase + 0);
    EXPECT_TRUE(large->outOfCore[0]);
    EXPECT_FALSE(large->array2D.handle);
    EXPECT_FALSE(large->linear.address);
    EXPECT_EQ(getOutOfCoreMemoryUsed(), poolBefore + 1024);
    EXPECT_EQ(entryOf(images[1])->contextCode[0], 0);
    EXPECT_EQ(entryOf(images[2])->contextCode[0], 1);

    // The table entry: the pinned pixels' device view, the size and the wrap bytes.
    const DataTextureStorage& table = textures->slots[imagePointerTableSlot].storage[0];
    // One table entry is 16 bytes: an 8-byte address, width and height as 16-bit values at 8 and
    // 10, then one wrap byte each for x and y at 12 and 13. Only one image went to the table, so
    // its size is exactly one entry.
    ASSERT_EQ(table.memory.size, 16u);
    uint8_t entry[16];
    ASSERT_TRUE(device->copyMemory(entry, table.memory, false));
    EXPECT_EQ(at<uint64_t>(std::vector<uint8_t>(entry, entry + 16), 0), outOfCoreDevicePointer(large->outOfCoreData));
    EXPECT_EQ(at<uint16_t>(std::vector<uint8_t>(entry, entry + 16), 8), 16);
    EXPECT_EQ(at<uint16_t>(std::vector<uint8_t>(entry, entry + 16), 10), 16);
    // The image was made with wrapX true and wrapY false, so swapped wrap bytes would show here.
    EXPECT_EQ(entry[12], 1);
    EXPECT_EQ(entry[13], 0);
}

// The budget is 1444 bytes. The first upload places a, b and d (64 + 256 + 1024 = 1344) and leaves
// 100 bytes.
TEST_F(SceneUploadsTest, TheRetryFreesTheLaterImagesSoTheFirstMisfitStaysOnTheDevice) {
    restartWithRoom(64 + 256 + 1024 + 100);
    outOfCore.enabled = true;
    const ShaderImage a = ldrImage(4, 4, 1), b = ldrImage(8, 8, 2), d = ldrImage(16, 16, 4), c = ldrImage(6, 6, 3);
    const std::vector<ShaderImage> first{a, b, d};
    ASSERT_TRUE(ops->uploadImages(0, &first, 0));
    EXPECT_EQ(entryOf(d)->contextCode[0], 2);

    // c (144 bytes) no longer fits; the retry frees b and d, so c and b are placed and only d goes out of core.
    const std::vector<ShaderImage> second{a, c, b, d};
    // After the retry a, c and b take 64 + 144 + 256 = 464 bytes, which leaves 980 and so no room
    // for the 1024 of d. Without the retry c would have gone out of core, although it is much
    // smaller than d.
    ASSERT_TRUE(ops->uploadImages(0, &second, 0));
    // Codes are given anew on each upload: b had 1 after the first upload and has 2 now that c
    // comes before it.
    EXPECT_EQ(entryOf(a)->contextCode[0], 0);
    EXPECT_EQ(entryOf(c)->contextCode[0], 1);
    EXPECT_EQ(entryOf(b)->contextCode[0], 2);
    EXPECT_EQ(entryOf(d)->contextCode[0], imagePointerTableBase);
    EXPECT_TRUE(entryOf(d)->outOfCore[0]);
    EXPECT_FALSE(entryOf(c)->outOfCore[0]);
}

// Compute capability 2.1 offers 64 references for these images. The 65 images have equal size and
// keep their list order, so images 0 to 63 take the references and the one at 64 goes to linear
// memory, where kernels find it through the pointer table.
TEST_F(SceneUploadsTest, OlderDevicesPutImagesBeyondTheirReferencesInLinearMemory) {
    CpuDeviceConfig config = fakeDevice();
    // The capability has to be in the configuration before the restart; setting it later would not
    // reach the device in use.
    config.computeMajor = 2;
    config.computeMinor = 1;
    restart(config);
    std::vector<ShaderImage> images;
    for (int i = 0; i < 65; ++i) images.push_back(ldrImage(2, 2, uint8_t(i)));
    ASSERT_TRUE(ops->uploadImages(0, &images, 0));
    const ImageEntry* last = entryOf(images[64]);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->contextCode[0], imagePointerTableBase);
    EXPECT_TRUE(last->linear.address);
    EXPECT_FALSE(last->array2D.handle);
    EXPECT_EQ(entryOf(images[63])->contextCode[0], 63);
    // The count covers images in linear memory too: 64 in arrays plus one in the table.
    EXPECT_EQ(usage.ldrRgbTextureCount, 65u);
    EXPECT_EQ(textures->slots[imagePointerTableSlot].storage[0].memory.size, 16u);
}

// The buffer holds 16 bytes while a 4x4 image needs 64. Such an image is passed over without
// failing the upload, and no code is spent on it: the valid image behind it still gets 0.
TEST_F(SceneUploadsTest, ShortPixelDataGetsNoMemoryAndItsNodesNoImage) {
    ShaderImage shortImage = ldrImage(2, 2, 1);
    shortImage.size = {4, 4};
    const std::vector<ShaderImage> images{shortImage, ldrImage(2, 2, 9)};
    ASSERT_TRUE(ops->uploadImages(0, &images, 0));
    EXPECT_EQ(entryOf(images[0]), nullptr);
    std::vector<ShaderNode> nodes(2, ShaderNode::empty());
    ops->buildImageTable(0, images, linksFor(2), nodes);
    EXPECT_EQ(nodes[0].words[1], imageContextUnused);
    EXPECT_EQ(nodes[1].words[1], 0);
    EXPECT_EQ(nodes[1].words[0], kNoShaderIndex);  // only the first operand is written
}

// The 65 images are there to overflow the 64 references, so that a pointer table exists and its
// release can be observed. The empty list must then free the table, drop every entry and return
// all the usage counters to zero.
TEST_F(SceneUploadsTest, AnEmptyListFreesTheTableAndZeroesTheCounts) {
    CpuDeviceConfig config = fakeDevice();
    config.computeMajor = 2;
    restart(config);
    std::vector<ShaderImage> images;
    for (int i = 0; i < 65; ++i) images.push_back(ldrImage(1, 1, uint8_t(i)));
    ASSERT_TRUE(ops->uploadImages(0, &images, 0));
    ASSERT_TRUE(textures->slots[imagePointerTableSlot].storage[0].memory.address);
    const std::vector<ShaderImage> none;
    ASSERT_TRUE(ops->uploadImages(0, &none, 0));
    EXPECT_FALSE(textures->slots[imagePointerTableSlot].storage[0].memory.address);
    EXPECT_TRUE(textures->images().empty());
    EXPECT_EQ(usage, (DeviceMemoryUsage{}));
}

// The limit is inclusive. Up to it the mode is 0 without instances and 1 with them; one element
// more gives 2 in both cases. The chosen mode is returned and also stored in the texture contexts,
// where later uploads and bindings read it.
TEST_F(SceneUploadsTest, TextureModeFollowsTheLinearTextureLimit) {
    // Taken from the device and not written as a number, so the cases sit exactly on the boundary
    // whatever the fake device reports.
    const uint64_t limit = device->maxLinearTexture1DWidth;
    struct Case {
        bool noInstances;
        uint64_t count;
        uint32_t mode;
    };
    for (const Case& c : {Case{true, limit, 0}, Case{false, limit, 1}, Case{true, limit + 1, 2},
                          Case{false, limit + 1, 2}}) {
        EXPECT_EQ(ops->selectTextureMode(c.noInstances, c.count), c.mode) << c.count;
        EXPECT_EQ(textures->textureMode, c.mode);
    }
}

// In mode 2 slot 4 has storage but no bound texture, since kernels read it by address, while slot
// 3 is still bound. The addresses of both kinds go into cuGeo.
TEST_F(SceneUploadsTest, DataTexturesInModeTwoAreReadByAddressAndGeometryBlockCarriesThem) {
    ASSERT_EQ(textures->textureMode, 2u);
    std::vector<float> values(64, 1.0f);
    // The slots have to be filled before the geometry block is uploaded, because the block takes
    // the storage addresses as they are at that moment.
    for (uint32_t slot : {1u, 2u, 3u, 4u, 5u, 13u, 18u})
        ASSERT_TRUE(ops->uploadDataTexture(0, slot, values.data(), values.size() * sizeof(float))) << slot;
    EXPECT_FALSE(textures->slots[4].texture.isBound());
    EXPECT_TRUE(textures->slots[3].texture.isBound());

    ASSERT_TRUE(ops->uploadGeometryParams({-1, -2, -3, 4, 5, 6}, 7, 9));
    const std::vector<uint8_t> geo = global("cuGeo");
    // Layout checked below: six floats at 0, zeros from 24 to 47, two counts at 48 and 52, seven
    // 8-byte addresses from 56 to 111 and the value 2, equal to the texture mode, at 112.
    ASSERT_EQ(geo.size(), 120u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(at<float>(geo, 4 * i), (std::array<float, 6>{-1, -2, -3, 4, 5, 6}[i]));
    EXPECT_EQ(at<uint32_t>(geo, 48), 7u);
    EXPECT_EQ(at<uint32_t>(geo, 52), 9u);
    // Pairs of slot and byte offset. The addresses do not follow the slot order: slot 3 comes
    // first at 56 and slots 1 and 2 last at 96 and 104.
    const std::pair<uint32_t, uint32_t> slotOffsets[] = {{3, 56}, {13, 64}, {4, 72}, {5, 80}, {18, 88}, {1, 96}, {2, 104}};
    for (auto [slot, offset] : slotOffsets) {
        const DataTextureStorage& storage = textures->slots[slot].storage[0];
        // A slot keeps its data in linear or in pitched memory, so the address is taken from
        // whichever of the two is set.
        const uint64_t address = storage.memory.address ? storage.memory.address : storage.pitched.address;
        EXPECT_NE(address, 0u) << slot;
        EXPECT_EQ(at<uint64_t>(geo, offset), address) << slot;
    }
    EXPECT_EQ(at<uint32_t>(geo, 112), 2u);
    for (size_t i = 24; i < 48; ++i) EXPECT_EQ(geo[i], 0) << i;
}

// Host registrations of the driver that hold the address.
size_t registrationsAt(const void* host) {
    size_t n = 0;
    // Compares start addresses exactly, so a registration that only covers the address from an
    // earlier start is not counted.
    for (const CpuAllocationInfo& a : cpuDriverAllocations())
        n += a.kind == CpuAllocationKind::hostRegistration && a.address == reinterpret_cast<uintptr_t>(host);
    return n;
}

// Filled with first, first + 1 and so on, so a shifted or wrong copy cannot compare equal. The
// caller holds the single reference, which lets the tests read the reference count as a sign of
// who else keeps the table.
RefPtr<RefVector<float>> floatTable(size_t count, float first) {
    auto table = makeRef<RefVector<float>>(count);
    std::iota(table->begin(), table->end(), first);
    return table;
}

// Follows one slot through its states: mapped, mapped to another table, copied, mapped again and
// released. After each step the registration and the reference count show that the previous owner
// was let go.
TEST_F(SceneUploadsTest, AnIntegratedDeviceReadsASharedTableInPlaceUntilItIsReplaced) {
    // Mode 0 is needed because mode 2 leaves slot 1 unbound, and the bound address could not be
    // checked then.
    ASSERT_EQ(ops->selectTextureMode(true, 1), 0u);
    const uint32_t slot = 1;  // "bvh_tex", one-dimensional linear memory
    ASSERT_EQ(textures->slots[slot].texture.type.dimensions, 1u);
    ASSERT_FALSE(textures->slots[slot].arrayBacked);
    const RefPtr<RefVector<float>> first = floatTable(64, 1.0f), second = floatTable(32, 100.0f);
    const uint64_t usedBefore = usedBytes();

    // The last argument hands over the table that owns the bytes. With it the device can keep the
    // bytes alive and read them where they are.
    ASSERT_TRUE(ops->uploadDataTexture(0, slot, first->data(), first->size() * sizeof(float), first));
    // A reference into the slot, so it shows the state after each later upload as well.
    const DataTextureStorage& storage = textures->slots[slot].storage[0];
    EXPECT_EQ(storage.memory.address, reinterpret_cast<uintptr_t>(first->data()));
    EXPECT_EQ(registrationsAt(first->data()), 1u);
    // One reference is the test's, the other is held by the slot's storage.
    EXPECT_EQ(first->refCount(), 2) << "the device keeps the table while it reads it";
    EXPECT_EQ(usedBytes(), usedBefore) << "no device memory for a mapped table";
    const std::optional<CpuTextureState> bound = cpuDriverTextureState(textures->slots[slot].texture.handle);
    ASSERT_TRUE(bound.has_value());
    // The driver's own view of the texture must also name the host bytes: 64 floats, 256 bytes.
    EXPECT_EQ(bound->address, reinterpret_cast<uintptr_t>(first->data()));
    EXPECT_EQ(bound->bytes, 64 * sizeof(float));

    // A new table replaces the mapping; bytes without a table are copied into device memory.
    ASSERT_TRUE(ops->uploadDataTexture(0, slot, second->data(), second->size() * sizeof(float), second));
    // The old mapping has to be unregistered and its table released, otherwise the first table
    // would stay pinned and alive for as long as the slot is in use.
    EXPECT_EQ(registrationsAt(first->data()), 0u);
    EXPECT_EQ(first->refCount(), 1);
    EXPECT_EQ(storage.memory.address, reinterpret_cast<uintptr_t>(second->data()));
    // Same bytes as the first upload but without their owner. Nothing guarantees how long they
    // live, so they are copied and the device keeps no claim on them.
    ASSERT_TRUE(ops->uploadDataTexture(0, slot, first->data(), first->size() * sizeof(float)));
    EXPECT_EQ(registrationsAt(second->data()), 0u);
    EXPECT_EQ(second->refCount(), 1);
    EXPECT_NE(storage.memory.address, reinterpret_cast<uintptr_t>(first->data()));
    EXPECT_EQ(storage.mapped.address, 0u);
    std::vector<float> copied(64);
    ASSERT_TRUE(device->copyMemory(copied.data(), storage.memory, false, 0, 64 * sizeof(float)));
    EXPECT_TRUE(std::equal(copied.begin(), copied.end(), first->begin()));

    // Released with the slot, leaving no registration behind.
    ASSERT_TRUE(ops->uploadDataTexture(0, slot, second->data(), second->size() * sizeof(float), second));
    ASSERT_TRUE(ops->uploadDataTexture(0, slot, nullptr, 0));
    EXPECT_EQ(registrationsAt(second->data()), 0u);
    EXPECT_EQ(second->refCount(), 1);
    EXPECT_EQ(storage.memory.address, 0u);
}

// Each case misses one condition for reading in place. The upload must then fall back to a copy,
// still succeed, and leave neither a device error nor a log line. The one table serves all three
// cases, so every case ends by checking that no slot still holds it.
TEST_F(SceneUploadsTest, TablesTheDeviceCannotReadInPlaceAreCopiedWithoutAnError) {
    const RefPtr<RefVector<float>> table = floatTable(64, 1.0f);
    struct Case {
        const char* what;
        bool integrated;
        uint32_t slot;
        size_t offsetFloats;  // 1: the data lies off the 16-byte alignment kernels load with
        bool alreadyMapped;   // the same bytes mapped into another slot first
    };
    for (const Case& c : {Case{"a device with memory of its own", false, 1, 0, false},
                          Case{"misaligned bytes", true, 1, 1, false},
                          Case{"bytes another slot maps", true, 2, 0, true}}) {
        SCOPED_TRACE(c.what);
        CpuDeviceConfig config = fakeDevice();
        config.integrated = c.integrated;
        restart(config);
        // Slot 1 takes the mapping first. The driver does not register the same host range twice,
        // so slot 2 has to copy the bytes.
        if (c.alreadyMapped) {
            ASSERT_TRUE(ops->uploadDataTexture(0, 1, table->data(), table->size() * sizeof(float), table));
            ASSERT_EQ(registrationsAt(table->data()), 1u);
        }
        // An offset of one float moves the data by 4 bytes and leaves 63 floats, 252 bytes. The
        // table passed along is still the owner of the whole range.
        const float* data = table->data() + c.offsetFloats;
        const uint64_t bytes = (table->size() - c.offsetFloats) * sizeof(float);
        ASSERT_TRUE(ops->uploadDataTexture(0, c.slot, data, bytes, table));
        const DataTextureStorage& storage = textures->slots[c.slot].storage[0];
        EXPECT_NE(storage.memory.address, reinterpret_cast<uintptr_t>(data));
        EXPECT_EQ(storage.mapped.address, 0u);
        // After a copy the table is no longer needed, so the storage must not hold a reference to
        // it.
        EXPECT_EQ(storage.table, nullptr);
        std::vector<float> copied(bytes / sizeof(float));
        ASSERT_TRUE(device->copyMemory(copied.data(), storage.memory, false, 0, bytes));
        EXPECT_TRUE(std::equal(copied.begin(), copied.end(), data));
        EXPECT_EQ(device->errorMessage(), "");
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        // Both slots are released in each case, including one that was never filled; releasing an
        // empty slot succeeds.
        for (uint32_t slot : {1u, 2u}) ASSERT_TRUE(ops->uploadDataTexture(0, slot, nullptr, 0));
        EXPECT_EQ(table->refCount(), 1);
    }
}

TEST_F(SceneUploadsTest, DataTextureErrors) {
    // Stands for a slot whose texture reference was never found. The upload reports it by slot
    // number and returns false.
    textures->slots[7].texture.handle = nullptr;
    EXPECT_FALSE(ops->uploadDataTexture(0, 7, nullptr, 64));
    EXPECT_EQ(log.count("device 0: data texture 7 was not initialized"), 1);
    // A preview-context upload of a slot is not bound while the render context is.
    float data[4] = {1, 2, 3, 4};
    // Context 1 is the preview context while context 0 stays bound. The data is stored for the
    // preview, but binding it now would replace what the render context reads.
    ASSERT_TRUE(ops->uploadDataTexture(1, 24, data, sizeof(data)));
    EXPECT_FALSE(textures->slots[24].texture.isBound());
    EXPECT_TRUE(textures->slots[24].storage[1].memory.address || textures->slots[24].storage[1].pitched.address);
    ASSERT_TRUE(ops->uploadDataTexture(1, 24, nullptr, 0));
    EXPECT_FALSE(textures->slots[24].storage[1].memory.address || textures->slots[24].storage[1].pitched.address);
}

// The memory for the image is available here; only the binding is made to fail, and that alone
// must turn the result to false.
TEST_F(SceneUploadsTest, AFailedTextureBindingFailsTheUpload) {
    const std::vector<ShaderImage> images{ldrImage(2, 2, 1)};
    ASSERT_TRUE(failCpuDriverCall("cuTexRefSetArray", 1, 1));
    EXPECT_FALSE(ops->uploadImages(0, &images, 0));
}

TEST_F(SceneUploadsTest, ColourTablesAreCopiedIntoTheirGlobalsAndTheBuffersFreed) {
    // The scripted kernel stands in for the real computation. Parameters 2, 3 and 4 are the output
    // buffers and get the constants 1, 2 and 3, so a table copied into the wrong global is
    // noticed.
    recorder.script("kInitSpectrum1", {8, 4, 8, 8, 8}, [](const CpuKernelLaunch& launch, const CpuBlockRange&) {
        for (size_t i = 0; i < 3; ++i) {
            auto* out = launch.deviceSpan<float>(launch.parameterAs<CUdeviceptr>(2 + i), 170);
            if (out) std::fill(out, out + 170, float(i + 1));
        }
    });
    std::vector<float> source(RenderDevice::kColorMatchingRows * 4, 0.5f);
    const auto rows = reinterpret_cast<const float (*)[4]>(source.data());
    // The buffers are temporary: the number of driver allocations must be the same after the call,
    // both on success and after the forced failure.
    const size_t allocations = cpuDriverAllocations().size();
    ASSERT_TRUE(ops->uploadColorMatchingTables(rows));
    // Offset 676 is the last of 170 floats (169 * 4), which shows that the table was copied to its
    // end.
    EXPECT_EQ(at<float>(global("TRANSFER_X"), 676), 1.0f);
    EXPECT_EQ(at<float>(global("TRANSFER_Z"), 0), 3.0f);
    EXPECT_EQ(cpuDriverAllocations().size(), allocations);

    ASSERT_TRUE(failCpuDriverCall("cuMemAlloc_v2", 2, 2));
    EXPECT_FALSE(ops->uploadColorMatchingTables(rows));
    EXPECT_EQ(log.count("device 0: could not allocate initial color memory"), 1);
    EXPECT_EQ(cpuDriverAllocations().size(), allocations);
}

TEST_F(SceneUploadsTest, AnEnvironmentOfZeroWeightIsUploadedWithoutDistribution) {
    // The distribution of a daylight environment is built from its sun-and-sky block: it is up by then.
    float powerSeen = 0.0f;
    // Reads cuSunSky at the moment the kernel is launched. A value of 5 proves that the block was
    // uploaded before the launch, which a look at the global afterwards could not show.
    recorder.script("kSampleForEnvironmentCdf", {8}, [&](const CpuKernelLaunch& launch, const CpuBlockRange&) {
        const std::span<std::byte> sunSky = launch.global("cuSunSky");
        if (sunSky.size() >= 8) std::memcpy(&powerSeen, sunSky.data() + 4, sizeof powerSeen);
    });
    recorder.script("kPrefixSumScan", {8, 8});
    EnvironmentSamplingParams block;
    block.textureReference = 3;
    block.daylight = 1;
    block.distributionWidth = 4;
    block.distributionHeight = 2;
    DaylightModelData sunSky;
    sunSky.power = 5.0f;
    ASSERT_TRUE(ops->uploadEnvironment(block, sunSky, false, true));
    const std::vector<uint8_t> environment = global("cuEnvironment");
    EXPECT_EQ(at<uint16_t>(environment, 0), 3);
    // The block asks for a 4 by 2 distribution, but with zero weight its width and height are
    // written as 0. The slot 30 storage and the kernel launch below show that the distribution is
    // built all the same.
    EXPECT_EQ(at<uint32_t>(environment, 4), 0u);
    EXPECT_EQ(at<uint32_t>(environment, 8), 0u);
    // 2050 floats of 4 bytes, 8200 bytes.
    EXPECT_EQ(textures->slots[30].storage[0].memory.size, (2u + 2048u) * 4u);
    EXPECT_EQ(at<float>(global("cuSunSky"), 4), 5.0f);
    EXPECT_FALSE(recorder.launchesOf("kSampleForEnvironmentCdf").empty());
    EXPECT_EQ(powerSeen, 5.0f);

    // The visible environment takes its own globals and builds no distribution.
    recorder.clear();
    ASSERT_TRUE(ops->uploadEnvironment(block, sunSky, true, false));
    // Here the width of 4 is written as given, unlike in cuEnvironment.
    EXPECT_EQ(at<uint32_t>(global("cuVisibleEnvironment"), 4), 4u);
    EXPECT_EQ(at<float>(global("cuVisibleSunSky"), 4), 5.0f);
    EXPECT_TRUE(recorder.launches().empty());
}

TEST_F(SceneUploadsTest, PreviewDataGoesToThePreviewContextWithItsImageCodes) {
    auto shader = std::make_unique<ShaderSystemData>();
    shader->nodes.table = RefPtr<RefVector<ShaderNode>>(new RefVector<ShaderNode>(3, ShaderNode::empty()));
    shader->colors.table = RefPtr<RefVector<Vec4<float>>>(new RefVector<Vec4<float>>(2));
    shader->images.table = RefPtr<RefVector<ShaderImage>>(new RefVector<ShaderImage>{ldrImage(2, 2, 5)});
    // Links node 2 with image 0, so just one of the three nodes should receive an image code.
    shader->imageLinks.table = RefPtr<RefVector<ImageLink>>(new RefVector<ImageLink>{ImageLink{2, 0}});
    ASSERT_EQ(ops->uploadPreviewData(shader.get()), RENDER_ERROR_NONE);
    const DataTextureStorage& nodes = textures->slots[22].storage[1];
    ASSERT_EQ(nodes.memory.size, 3u * sizeof(ShaderNode));
    std::vector<ShaderNode> uploaded(3);
    ASSERT_TRUE(device->copyMemory(uploaded.data(), nodes.memory, false));
    EXPECT_EQ(uploaded[2].words[1], 0);
    EXPECT_EQ(uploaded[1].words[1], kNoShaderIndex);
    // The codes are written into a copy of the node table. The snapshot belongs to the caller and
    // must not pick up codes that hold for one device only.
    EXPECT_EQ((*shader->nodes.table)[2].words[1], kNoShaderIndex);  // the snapshot's table stays as it was
    EXPECT_TRUE(textures->slots[24].storage[1].memory.address);
    // Context 0 of the same slot stays empty: preview data never takes the place of the render
    // data.
    EXPECT_FALSE(textures->slots[22].storage[0].memory.address);

    // A null snapshot clears the preview context: its slot storage is freed and its images are
    // dropped.
    ASSERT_EQ(ops->uploadPreviewData(static_cast<const ShaderSystemData*>(nullptr)), RENDER_ERROR_NONE);
    EXPECT_FALSE(textures->slots[22].storage[1].memory.address);
    EXPECT_TRUE(textures->images().empty());
}

// Adds a film description with a recognisable byte pattern to the upload fixture, so the film
// tests can follow single bytes into the cuFilm block.
class FilmBlockTest : public SceneUploadsTest {
protected:
    // Byte i gets the value i + 1, so bytes 8 to 91 all differ and a byte moved to the wrong place
    // shows up. The named fields are set after the pattern, which would otherwise overwrite them.
    static RenderFilmData film(uint32_t width, uint32_t height) {
        RenderFilmData data;
        auto* pod = reinterpret_cast<uint8_t*>(static_cast<RenderFilmDataPod*>(&data));
        for (size_t i = 8; i < 92; ++i) pod[i] = uint8_t(i + 1);
        std::memset(pod + 92, 0, sizeof(RenderFilmDataPod) - 92);  // no deep data
        data.beautyResolution[0] = width;
        data.beautyResolution[1] = height;
        data.maxTileBufferSize = 4096;
        // Replaces the pattern value 54 of this byte with 1.
        pod[53] = 1;
        return data;
    }
};

// Most of the block is copied from the film data in runs that shift position: source bytes 64 to
// 88, for example, land at 54 to 78. Between the runs lie computed values and bytes that must be
// zero.
TEST_F(FilmBlockTest, FilmBlockMapsThePodBytes) {
    const RenderFilmData data = film(64, 32);
    const auto* pod = reinterpret_cast<const uint8_t*>(static_cast<const RenderFilmDataPod*>(&data));
    // 2049 is one more than 2048, so a second chain block is needed.
    ASSERT_TRUE(ops->setupFilm(data, 2048, 2049));
    const std::vector<uint8_t> block = global("cuFilm");
    ASSERT_EQ(block.size(), 88u);
    auto expectSame = [&](size_t to, size_t from, size_t count) {
        for (size_t i = 0; i < count; ++i) EXPECT_EQ(block[to + i], pod[from + i]) << "cuFilm byte " << to + i;
    };
    expectSame(0, 0, 12);
    EXPECT_EQ(at<uint32_t>(block, 12), 2u * 6144u);  // two chain blocks
    expectSame(16, 12, 1);
    for (size_t i : {17, 18, 19, 79}) EXPECT_EQ(block[i], 0) << i;
    expectSame(20, 20, 28);
    expectSame(48, 48, 4);
    expectSame(52, 52, 2);
    expectSame(54, 64, 25);
    EXPECT_EQ(at<uint64_t>(block, 80), ops->filmBuffer.address);
    // Two chain blocks of two planes need more than the tile.
    EXPECT_EQ(ops->filmBuffer.size, 2u * 2u * 24576u);
}

// Larger films are cut into more slices: 1080 rows go into 4 slices of 270 and 4096 rows into 16
// of 256. A film of 3 rows still gets one row per slice, never zero. A pixel takes 16 bytes, so
// the 10x3 film needs buffers of 160 bytes.
TEST_F(FilmBlockTest, TonemapSlicesFollowTheMegapixels) {
    struct Case {
        uint32_t width, height, rows;
    };
    for (const Case& c : {Case{1920, 1080, 270}, Case{4096, 4096, 256}, Case{10, 3, 1}}) {
        ASSERT_TRUE(ops->setupFilm(film(c.width, c.height), 2048, 0)) << c.width;
        EXPECT_EQ(ops->tonemapRowsPerSlice, c.rows) << c.width;
        for (const PinnedMemory& buffer : ops->tonemapBuffers) EXPECT_EQ(buffer.size, uint64_t(c.width) * c.rows * 16);
    }
}

TEST_F(FilmBlockTest, AFailedFilmBufferFreesTheTonemapBuffers) {
    // A first successful set-up puts the tonemap buffers in place, so the checks at the end see
    // them being freed and not merely absent.
    ASSERT_TRUE(ops->setupFilm(film(64, 32), 2048, 0));
    ASSERT_TRUE(ops->tonemapBuffers[0].host);
    RenderFilmData larger = film(64, 32);
    // A tile buffer this large is more than the fake device can allocate. The failed set-up leaves
    // neither the old film buffer nor the tonemap buffers behind.
    larger.maxTileBufferSize = 1u << 30;
    EXPECT_FALSE(ops->setupFilm(larger, 2048, 0));
    EXPECT_EQ(log.count("device 0: failed to allocate film buffer"), 1);
    EXPECT_FALSE(ops->filmBuffer.address);
    EXPECT_FALSE(ops->tonemapBuffers[0].host);
    EXPECT_FALSE(ops->tonemapBuffers[1].host);
}

}  // namespace
