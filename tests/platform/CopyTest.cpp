// Copies and clears: 2D copies between host, pitched memory and arrays match a reference loop byte for byte,
// and a region one byte outside its allocation is refused before anything is written.
#include "DriverFixture.h"

#include <cstring>
#include <vector>

namespace {

// A 2D block of bytes as the reference loop sees it.
struct Plane {
    std::vector<uint8_t> bytes;
    // Distance in bytes from one row to the next, so byte x of a row lies at row * pitch + x.
    size_t pitch = 0;
};

// Neighbouring bytes differ by 7 modulo 256, so data shifted by fewer than 256 bytes no longer
// matches. With seed 11 the bytes run 11, 18, 25 and wrap to 0 at index 35.
Plane pattern(size_t pitch, size_t rows, uint8_t seed) {
    Plane p{std::vector<uint8_t>(pitch * rows), pitch};
    for (size_t i = 0; i < p.bytes.size(); ++i) p.bytes[i] = uint8_t(i * 7 + seed);
    return p;
}

// Gives each test a pitched device block of 6 rows and an array of 5 rows with 30 texels of 4
// bytes, 120 bytes a row. The driver chooses devicePitch, so offsets and sizes in device memory
// must be worked out from it and not from deviceWidth.
class Copies : public DriverTest {
protected:
    static constexpr size_t deviceWidth = 100, deviceRows = 6;
    static constexpr size_t arrayTexels = 30, arrayRows = 5, arrayRowBytes = arrayTexels * 4;
    static constexpr size_t hostPitch = 200, hostRows = 8;

    void SetUp() override {
        // The base set-up has to come first: an allocation without a current context is refused
        // with 201.
        DriverTest::SetUp();
        ASSERT_EQ(drv().cuMemAllocPitch_v2(&device, &devicePitch, deviceWidth, deviceRows, 4), 0);
        CudaArrayDescriptor d{arrayTexels, arrayRows, cudaFormat::uint8, 4};
        ASSERT_EQ(drv().cuArrayCreate_v2(&array, &d), 0);
    }

    // Fills device memory and the array with patterns and returns the matching reference planes.
    void fill(Plane& deviceModel, Plane& arrayModel) {
        deviceModel = pattern(devicePitch, deviceRows, 11);
        arrayModel = pattern(arrayRowBytes, arrayRows, 23);
        // The whole pitch is filled, padding included, so a later copy that runs past its width
        // shows in the comparison.
        ASSERT_EQ(drv().cuMemcpyHtoD_v2(device, deviceModel.bytes.data(), deviceModel.bytes.size()), 0);
        ASSERT_EQ(drv().cuMemcpyHtoA_v2(array, 0, arrayModel.bytes.data(), arrayModel.bytes.size()), 0);
    }

    // Reads the padding as well as the rows. The check is EXPECT because ASSERT cannot be used in
    // a function that returns a value.
    Plane readDevice() {
        Plane p{std::vector<uint8_t>(devicePitch * deviceRows), devicePitch};
        EXPECT_EQ(drv().cuMemcpyDtoH_v2(p.bytes.data(), device, p.bytes.size()), 0);
        return p;
    }

    // Fetches the array by a 2D copy into rows packed at 120 bytes, leaving the offsets at the
    // defaults of CudaMemcpy2D.
    Plane readArray() {
        Plane p{std::vector<uint8_t>(arrayRowBytes * arrayRows), arrayRowBytes};
        CudaMemcpy2D c;
        c.srcMemoryType = cudaMemoryType::array;
        c.srcArray = array;
        c.dstMemoryType = cudaMemoryType::host;
        c.dstHost = p.bytes.data();
        c.dstPitch = arrayRowBytes;
        c.widthInBytes = arrayRowBytes;
        c.height = arrayRows;
        EXPECT_EQ(drv().cuMemcpy2D_v2(&c), 0);
        return p;
    }

    CUdeviceptr device = 0;
    size_t devicePitch = 0;
    CUarray array = nullptr;
};

// Does each copy twice, once by the driver and once by a plain loop on the models, and then
// compares whole planes. Bytes outside the copied region are therefore checked too.
TEST_F(Copies, TwoDimensionalCopiesMatchAReferenceLoop) {
    struct Case {
        int srcType, dstType;
        // The x offsets and the width count bytes, also for arrays; the y offsets and the height
        // count rows.
        size_t srcX, srcY, dstX, dstY, width, height;
    };
    const int host = cudaMemoryType::host, dev = cudaMemoryType::device, arr = cudaMemoryType::array;
    // Copies within one memory use regions that do not overlap, except the last, which copies the
    // device block onto itself. Its width of 256 needs a device pitch of at least that, although
    // only 100 bytes a row were asked for.
    const Case cases[] = {
        {host, dev, 0, 0, 0, 0, 100, 6},  {host, dev, 3, 2, 17, 1, 50, 4},  {dev, host, 5, 1, 9, 3, 90, 5},
        {host, arr, 0, 0, 0, 0, 120, 5},  {host, arr, 7, 1, 8, 2, 40, 3},   {arr, host, 4, 3, 0, 0, 116, 2},
        {dev, arr, 12, 0, 0, 4, 80, 1},   {arr, dev, 0, 1, 20, 2, 120, 4},  {dev, dev, 0, 0, 40, 3, 30, 3},
        {arr, arr, 0, 0, 60, 1, 60, 4},   {host, host, 1, 1, 2, 2, 150, 6}, {dev, dev, 0, 0, 0, 0, 256, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.srcType << "->" << c.dstType << " at " << c.srcX << "," << c.srcY
                                        << " -> " << c.dstX << "," << c.dstY << " " << c.width << "x" << c.height);
        Plane deviceModel, arrayModel;
        // Refilling for every case keeps the result of one copy out of the next comparison.
        fill(deviceModel, arrayModel);
        Plane hostSource = pattern(hostPitch, hostRows, 5), hostTarget = pattern(hostPitch, hostRows, 99);
        // The driver writes hostTarget and the loop writes this copy, so both start from the same
        // bytes.
        Plane hostTargetModel = hostTarget;

        // Host memory has separate source and target planes, while the device and the array each
        // have one model that serves as both.
        auto planeOf = [&](int type, bool source) -> Plane& {
            if (type == dev) return deviceModel;
            if (type == arr) return arrayModel;
            return source ? hostSource : hostTargetModel;
        };
        CudaMemcpy2D copy;
        copy.srcMemoryType = c.srcType;
        copy.srcXInBytes = c.srcX;
        copy.srcY = c.srcY;
        // All three locations are set on each side, and the memory type selects the one that
        // counts.
        copy.srcHost = hostSource.bytes.data();
        copy.srcDevice = device;
        copy.srcArray = array;
        // An array side is given hostPitch, 200, although the loop steps through the array by 120.
        // The planes agree only if the driver goes by the array's own row length.
        copy.srcPitch = c.srcType == dev ? devicePitch : hostPitch;
        copy.dstMemoryType = c.dstType;
        copy.dstXInBytes = c.dstX;
        copy.dstY = c.dstY;
        copy.dstHost = hostTarget.bytes.data();
        copy.dstDevice = device;
        copy.dstArray = array;
        copy.dstPitch = c.dstType == dev ? devicePitch : hostPitch;
        copy.widthInBytes = c.width;
        copy.height = c.height;
        ASSERT_EQ(drv().cuMemcpy2D_v2(&copy), 0);

        // The reference works on copies of the planes as they were before the copy.
        const Plane from = planeOf(c.srcType, true);
        Plane& to = planeOf(c.dstType, false);
        // In the second case the first byte comes from 2 * 200 + 3 = 403, which holds 403 * 7 + 5
        // = 10 modulo 256, and goes to devicePitch + 17.
        for (size_t row = 0; row < c.height; ++row)
            for (size_t x = 0; x < c.width; ++x)
                to.bytes[(c.dstY + row) * to.pitch + c.dstX + x] = from.bytes[(c.srcY + row) * from.pitch + c.srcX + x];

        EXPECT_EQ(readDevice().bytes, deviceModel.bytes);
        EXPECT_EQ(readArray().bytes, arrayModel.bytes);
        EXPECT_EQ(hostTarget.bytes, hostTargetModel.bytes);
    }
}

// The models are left as filled, so comparing them after all the refused calls shows that none of
// these wrote even the part that would have fitted.
TEST_F(Copies, ARegionOneByteOutsideIsRefusedAndWritesNothing) {
    Plane deviceModel, arrayModel;
    fill(deviceModel, arrayModel);
    std::vector<uint8_t> source(4096, 0xAB);
    const size_t deviceBytes = devicePitch * deviceRows;

    struct Case {
        int dstType;
        size_t x, y, width, height;
    };
    const Case cases[] = {
        {cudaMemoryType::device, devicePitch - 10, deviceRows - 1, 11, 1},  // last row, one byte past the end
        {cudaMemoryType::device, 0, 1, 1, deviceRows},                       // one row too many
        {cudaMemoryType::array, arrayRowBytes - 4, 0, 5, 1},                 // one byte past the row
        {cudaMemoryType::array, 0, 1, 4, arrayRows},                         // one row too many
    };
    for (const Case& c : cases) {
        CudaMemcpy2D copy;
        copy.srcMemoryType = cudaMemoryType::host;
        copy.srcHost = source.data();
        copy.srcPitch = 1024;
        copy.dstMemoryType = c.dstType;
        copy.dstDevice = device;
        copy.dstArray = array;
        copy.dstPitch = devicePitch;
        copy.dstXInBytes = c.x;
        copy.dstY = c.y;
        copy.widthInBytes = c.width;
        copy.height = c.height;
        EXPECT_EQ(drv().cuMemcpy2D_v2(&copy), 1) << c.dstType << " " << c.x << "," << c.y;
    }
    // This range and the next both end one byte past the block, one by its length and the other by
    // its start.
    EXPECT_EQ(drv().cuMemcpyHtoD_v2(device, source.data(), deviceBytes + 1), 1);
    EXPECT_EQ(drv().cuMemcpyHtoD_v2(device + 1, source.data(), deviceBytes), 1);
    EXPECT_EQ(drv().cuMemcpyHtoA_v2(array, 1, source.data(), arrayRowBytes * arrayRows), 1);
    EXPECT_EQ(drv().cuMemsetD8_v2(device + deviceBytes - 4, 0xCD, 5), 1);
    // Shifted by one byte, the full-pitch rows stay inside until the last, which ends one byte
    // past the block.
    EXPECT_EQ(drv().cuMemsetD2D8_v2(device + 1, devicePitch, 0xCD, devicePitch, deviceRows), 1);
    // Only the source is out of range: 8 + deviceBytes - 7 ends at deviceBytes + 1, while the
    // destination fits.
    EXPECT_EQ(drv().cuMemcpyDtoD_v2(device, device + 8, deviceBytes - 7), 1);
    // This address is expected to lie in no allocation, so even a single byte is refused.
    EXPECT_EQ(drv().cuMemcpyHtoD_v2(12345678, source.data(), 1), 1);

    EXPECT_EQ(readDevice().bytes, deviceModel.bytes);
    EXPECT_EQ(readArray().bytes, arrayModel.bytes);

    // A refused read must leave the host buffer alone as well, so every byte has to keep its 0x11.
    std::vector<uint8_t> target(deviceBytes + 1, 0x11);
    EXPECT_EQ(drv().cuMemcpyDtoH_v2(target.data(), device, deviceBytes + 1), 1);
    EXPECT_EQ(std::count(target.begin(), target.end(), 0x11), ptrdiff_t(target.size()));
}

TEST_F(Copies, ClearsAndLinearCopiesReachExactlyTheirBytes) {
    Plane deviceModel, arrayModel;
    fill(deviceModel, arrayModel);
    // Starts at byte 3 of row 1 and clears bytes 3 to 22 of rows 1 to 4; the loop below does the
    // same to the model.
    ASSERT_EQ(drv().cuMemsetD2D8_v2(device + devicePitch + 3, devicePitch, 0xEE, 20, 4), 0);
    for (size_t row = 1; row < 5; ++row) std::memset(&deviceModel.bytes[row * devicePitch + 3], 0xEE, 20);
    ASSERT_EQ(drv().cuMemsetD8_v2(device + 7, 0x42, 5), 0);
    std::memset(&deviceModel.bytes[7], 0x42, 5);
    // Bytes 1 to 10 move to 2 to 11. A simple forward byte loop would spread byte 1 over the whole
    // range, so the model uses memmove.
    ASSERT_EQ(drv().cuMemcpyDtoD_v2(device + 2, device + 1, 10), 0);  // overlapping ranges
    std::memmove(&deviceModel.bytes[2], &deviceModel.bytes[1], 10);
    EXPECT_EQ(readDevice().bytes, deviceModel.bytes);

    const uint8_t texel[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The linear offset counts packed rows: 120 * 2 + 4 = 244 is the second texel of row 2, and
    // the 8 bytes cover two texels.
    ASSERT_EQ(drv().cuMemcpyHtoA_v2(array, arrayRowBytes * 2 + 4, texel, 8), 0);
    std::memcpy(&arrayModel.bytes[arrayRowBytes * 2 + 4], texel, 8);
    EXPECT_EQ(readArray().bytes, arrayModel.bytes);
}

// One descriptor is reused: each step repairs the previous fault before it brings in the next, so
// every refusal has a single cause.
TEST_F(Copies, BadCopyArgumentsAreRefused) {
    std::vector<uint8_t> host(1024);
    CudaMemcpy2D copy;
    copy.srcMemoryType = cudaMemoryType::host;
    copy.srcHost = host.data();
    copy.srcPitch = 10;  // below the width
    copy.dstMemoryType = cudaMemoryType::device;
    copy.dstDevice = device;
    copy.dstPitch = devicePitch;
    copy.widthInBytes = 20;
    copy.height = 2;
    EXPECT_EQ(drv().cuMemcpy2D_v2(&copy), 1);
    copy.srcPitch = 20;
    copy.dstMemoryType = 4;
    EXPECT_EQ(drv().cuMemcpy2D_v2(&copy), 1);
    copy.dstMemoryType = cudaMemoryType::array;
    copy.dstArray = nullptr;
    // A null array is answered as an invalid handle, 400, and not as an invalid value, 1.
    EXPECT_EQ(drv().cuMemcpy2D_v2(&copy), 400);
    copy.dstMemoryType = cudaMemoryType::device;
    copy.srcHost = nullptr;
    EXPECT_EQ(drv().cuMemcpy2D_v2(&copy), 1);
}

}  // namespace
