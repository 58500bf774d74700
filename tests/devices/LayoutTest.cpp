// Long linear data laid out in 2D: pitched rows of 32,768 texels and array rows of 65,536 texels, read back
// through the driver.
#include "DeviceFixture.h"

using namespace Veltra;

namespace {

// Copies one row of width texels, 4 bytes each, from row * pitch past the base address. The
// padding between width and pitch isn't read. The row number is widened to 64 bits first, so the
// byte offset can't wrap for large buffers.
std::vector<uint32_t> readPitchedRow(const PitchedMemory& memory, uint32_t row) {
    std::vector<uint32_t> texels(memory.width);
    EXPECT_EQ(cudaDriver().cuMemcpyDtoH_v2(texels.data(), memory.address + uint64_t{row} * memory.pitch,
                                           texels.size() * 4),
              0);
    return texels;
}

// An array is named by a handle, not by a linear address, so a row has to be fetched with a 2D
// copy whose srcY picks it. Widths and pitches of that copy are in bytes, hence the factor 4.
std::vector<uint32_t> readArrayRow(const DeviceArray2D& array, uint32_t row) {
    std::vector<uint32_t> texels(array.width);
    CudaMemcpy2D copy;
    copy.srcMemoryType = cudaMemoryType::array;
    copy.srcArray = array.handle;
    copy.srcY = row;
    copy.dstMemoryType = cudaMemoryType::host;
    copy.dstHost = texels.data();
    copy.dstPitch = texels.size() * 4;
    copy.widthInBytes = texels.size() * 4;
    copy.height = 1;
    EXPECT_EQ(cudaDriver().cuMemcpy2D_v2(&copy), 0);
    return texels;
}

// Accepts a row with the given first texel and zeros up to its end. An empty row fails, so a
// readback without texels can't pass; a row of one texel passes on that texel alone.
bool holdsTexelThenZeros(const std::vector<uint32_t>& row, uint32_t texel) {
    if (row.empty() || row[0] != texel) return false;
    for (size_t i = 1; i < row.size(); ++i) {
        if (row[i] != 0) return false;
    }
    return true;
}

// Uploads twice into one record. 65,536 texels fill two rows of 32,768; then 32,769 texels need
// the same two rows but use a single texel of the second, so 32,767 old 0xFFFFFFFF texels must
// turn to zero.
TEST_F(DeviceTest, PitchedLayoutZeroesTheRestOfTheLastRow) {
    CudaDevice& device = boundDevice();
    PitchedMemory memory;
    // Fill both rows first, so that the clear of the tail is visible.
    const std::vector<uint32_t> full(65536, 0xFFFFFFFFu);
    ASSERT_TRUE(device.uploadLinearAs2D(memory, full.data(), 4, full.size() * 4));
    const CUdeviceptr firstAddress = memory.address;

    // One texel more than a full row. The values are the index plus one, so none of them is zero
    // and a zero read back can't come from this data.
    std::vector<uint32_t> data(32769);
    for (uint32_t i = 0; i < data.size(); ++i) data[i] = i + 1;
    ASSERT_TRUE(device.uploadLinearAs2D(memory, data.data(), 4, data.size() * 4));
    EXPECT_EQ(memory.address, firstAddress);  // same layout: no reallocation
    EXPECT_EQ(memory.width, 32768u);
    EXPECT_EQ(memory.height, 2u);
    // Index 32767 holds 32768 and ends row 0; index 32768 holds 32769 and starts row 1. Checking
    // both sides of the break shows that no texel is lost or repeated there.
    EXPECT_EQ(readPitchedRow(memory, 0)[32767], 32768u);
    EXPECT_TRUE(holdsTexelThenZeros(readPitchedRow(memory, 1), 32769u));
    device.freePitchedMemory(memory);
}

// 65,536 texels are exactly 2 * 32,768, so there is no tail. The test looks for the absence of the
// clearing call in the driver log rather than at the memory, where a needless clear followed by
// the copy would leave no trace.
TEST_F(DeviceTest, PitchedLayoutOfWholeRowsClearsNothing) {
    CudaDevice& device = boundDevice();
    PitchedMemory memory;
    const std::vector<uint32_t> data(65536, 5);
    // The log is emptied before it's switched on and switched off right after the upload, so the
    // loop sees the calls of this upload alone.
    clearCpuDriverCallLog();
    setCpuDriverCallLogEnabled(true);
    ASSERT_TRUE(device.uploadLinearAs2D(memory, data.data(), 4, data.size() * 4));
    setCpuDriverCallLogEnabled(false);
    for (const CpuDriverCall& call : cpuDriverCallLog()) EXPECT_NE(call.function, "cuMemsetD2D8_v2");
    EXPECT_EQ(memory.height, 2u);
    EXPECT_EQ(readPitchedRow(memory, 1)[32767], 5u);
    device.freePitchedMemory(memory);
}

TEST_F(DeviceTest, PitchedLayoutRefusesTooManyTexelsAndOddSizes) {
    CudaDevice& device = boundDevice();
    PitchedMemory memory;
    // 2,129,920,001 is 32,768 * 65,000 + 1, one texel more than 65,000 full rows hold. The product
    // with 4 doesn't fit in 32 bits, so the count is made 64 bits wide before multiplying.
    EXPECT_FALSE(device.uploadLinearAs2D(memory, nullptr, 4, uint64_t{2129920001} * 4));
    EXPECT_EQ(log.count("device 0: can't upload that many elements to 2D GPU memory."), 1);
    // 6 bytes aren't a whole number of 4-byte texels. Both refusals must leave the record without
    // an allocation, which the address 0 below confirms.
    EXPECT_FALSE(device.uploadLinearAs2D(memory, nullptr, 4, 6));
    EXPECT_EQ(log.count("device 0: host data size doesn't match texel size."), 1);
    EXPECT_EQ(memory.address, 0u);
    // Without data only the allocation is made; size 0 frees it.
    EXPECT_TRUE(device.uploadLinearAs2D(memory, nullptr, 4, 4 * 32768));
    EXPECT_TRUE(device.uploadLinearAs2D(memory, nullptr, 4, 0));
    EXPECT_EQ(memory.address, 0u);
}

// 65,537 texels are one full array row and one texel. The last one is 42 and the others are 9, so
// the second row has to read 42 followed by 65,535 zeros.
TEST_F(DeviceTest, ArrayLayoutPutsTheTailInAZeroedSecondRow) {
    CudaDevice& device = boundDevice();
    DeviceArray2D array;
    std::vector<uint32_t> data(65537, 9);
    data.back() = 42;
    ASSERT_TRUE(device.uploadLinearAsArray2D(array, data.data(), cudaFormat::uint8, 4, data.size() * 4));
    EXPECT_EQ(array.width, 65536u);
    EXPECT_EQ(array.height, 2u);
    EXPECT_EQ(readArrayRow(array, 0)[65535], 9u);
    EXPECT_TRUE(holdsTexelThenZeros(readArrayRow(array, 1), 42u));

    // Four channels of uint8 make a texel of 4 bytes, and 6 is no multiple of that. The upload of
    // size 0 after it succeeds and leaves the handle null.
    EXPECT_FALSE(device.uploadLinearAsArray2D(array, data.data(), cudaFormat::uint8, 4, 6));
    EXPECT_EQ(log.count("device 0: element size doesn't match data size."), 1);
    EXPECT_TRUE(device.uploadLinearAsArray2D(array, nullptr, cudaFormat::uint8, 4, 0));
    EXPECT_EQ(array.handle, nullptr);
}

}  // namespace

namespace {

TEST_F(DeviceTest, ArrayUploadsCheckSizesAndPitches) {
    CudaDevice& device = boundDevice();
    DeviceArray1D line;
    const std::vector<float> values(10, 1.5f);
    // Four float channels take 16 bytes per texel, and 40 bytes would be two and a half texels.
    // With one channel the same 40 bytes are 10 texels, the width expected further down.
    EXPECT_FALSE(device.uploadArray1D(line, values.data(), cudaFormat::float32, 4, 10 * 4));
    EXPECT_EQ(log.count("device 0: data size doesn't match texel size."), 1);
    // The unknown format is reported with the same message as the mismatch before, so the count in
    // the log goes up to 2.
    EXPECT_FALSE(device.uploadArray1D(line, values.data(), 7, 1, 10 * 4));  // a format without a texel size
    EXPECT_EQ(log.count("device 0: data size doesn't match texel size."), 2);
    ASSERT_TRUE(device.uploadArray1D(line, values.data(), cudaFormat::float32, 1, 10 * 4));
    EXPECT_EQ(line.width, 10u);
    EXPECT_TRUE(device.uploadArray1D(line, nullptr, cudaFormat::float32, 1, 0));
    EXPECT_EQ(line.handle, nullptr);

    DeviceArray2D image;
    // Two ways for a host pitch to be wrong: 6 isn't a multiple of the 4-byte texel, and 4 is one
    // but is shorter than a row of two texels, which takes 8 bytes.
    EXPECT_FALSE(device.uploadArray2D(image, values.data(), 6, cudaFormat::float32, 1, 2, 2));
    EXPECT_EQ(log.count("device 0: host pitch doesn't match texel size."), 1);
    EXPECT_FALSE(device.uploadArray2D(image, values.data(), 4, cudaFormat::float32, 1, 2, 2));
    EXPECT_EQ(log.count("device 0: host pitch too small."), 1);
    // Five rows of 8 bytes read exactly the 10 floats of the vector; a sixth row would run past
    // its end.
    ASSERT_TRUE(device.uploadArray2D(image, values.data(), 8, cudaFormat::float32, 1, 2, 5));
    EXPECT_EQ(image.height, 5u);
    // Starting at column 1, two texels would end at column 3 of an array that is 2 wide. The row
    // is in range, so the width alone causes the refusal.
    EXPECT_FALSE(device.copyToArray2D(values.data(), 8, image, 1, 0, 2, 1));
    EXPECT_EQ(log.count("device 0: data width or height don't match array width or height"), 1);
    EXPECT_TRUE(device.uploadArray2D(image, nullptr, 0, cudaFormat::float32, 1, 0, 0));
    EXPECT_EQ(image.handle, nullptr);
}

// Fills a 4 by 3 buffer with ones, clears the corners (1, 1) to (2, 2) and reads all of it back.
// Both corners belong to the rectangle, so four texels change: 5, 6, 9 and 10 in row order.
TEST_F(DeviceTest, ClearRegionZeroesTheInclusiveRectangle) {
    CudaDevice& device = boundDevice();
    PitchedMemory memory = device.allocatePitchedMemory(4, 4, 3);
    const std::vector<uint32_t> ones(12, 1);
    // Host pitch 0 stands for tightly packed rows, and width and height 0 for the whole buffer.
    // One function copies in both directions through a non-const host pointer, so uploading const
    // data needs the cast.
    ASSERT_TRUE(device.copy2D(const_cast<uint32_t*>(ones.data()), 0, memory, true, 0, 0, 0, 0));
    ASSERT_TRUE(device.clearRegion2D(memory, {1, 1}, {2, 2}));
    std::vector<uint32_t> back(12);
    ASSERT_TRUE(device.copy2D(back.data(), 0, memory, false, 0, 0, 0, 0));
    EXPECT_EQ(back, (std::vector<uint32_t>{1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1}));
    // Column 3 plus a width of 2 ends at 5, beyond the 4 columns.
    EXPECT_FALSE(device.copy2D(back.data(), 0, memory, false, 3, 0, 2, 1));
    EXPECT_EQ(log.count("device 0: data width or height don't match memory width or height"), 1);
    // Two texels need 8 bytes per row, so a host pitch of 4 is refused. Pitch 0 stays valid
    // because it is handled as packed rows.
    EXPECT_FALSE(device.copy2D(back.data(), 4, memory, false, 0, 0, 2, 1));
    EXPECT_EQ(log.count("device 0: invalid host pitch specified"), 1);
    device.freePitchedMemory(memory);
}

}  // namespace
