// The choice of a GPU program by compute capability, over the seven program images, and what a device of each
// capability is made with.
#include "CudaRenderDeviceFixture.h"

using namespace Veltra;

namespace {

struct ChoiceCase {
    int major, minor;
    std::vector<CudaProgram> emptyImages;
    CudaProgram expected;
};

CudaProgramImages imagesWithout(const std::vector<CudaProgram>& empty) {
    static const char byte = 'x';
    CudaProgramImages images{};
    for (auto& image : images) image = {&byte, 1};
    for (CudaProgram program : empty) images[program] = {};
    return images;
}

}  // namespace

TEST(CudaProgramChoice, FollowsTheComputeGroupsAndTheirFallbacks) {
    const ChoiceCase cases[] = {
        {2, 0, {}, CUDA_PROGRAM_2_0},
        {2, 1, {}, CUDA_PROGRAM_2_1_UP},
        {2, 1, {CUDA_PROGRAM_2_1_UP}, CUDA_PROGRAM_2_0},
        {3, 0, {}, CUDA_PROGRAM_3_0},
        {3, 2, {}, CUDA_PROGRAM_3_0},
        {3, 7, {}, CUDA_PROGRAM_3_5_UP},
        {3, 5, {CUDA_PROGRAM_3_5_UP}, CUDA_PROGRAM_3_0},
        {5, 0, {}, CUDA_PROGRAM_5_0},
        {5, 1, {}, CUDA_PROGRAM_5_0},
        {5, 2, {}, CUDA_PROGRAM_5_2_UP},
        {5, 2, {CUDA_PROGRAM_5_2_UP}, CUDA_PROGRAM_5_0},
        {5, 3, {CUDA_PROGRAM_5_2_UP, CUDA_PROGRAM_5_0}, CUDA_PROGRAM_NONE},
        {6, 1, {}, CUDA_PROGRAM_6_1_UP},
        {6, 2, {}, CUDA_PROGRAM_6_1_UP},
        {6, 0, {}, CUDA_PROGRAM_NONE},
        {6, 1, {CUDA_PROGRAM_6_1_UP}, CUDA_PROGRAM_NONE},
        {7, 0, {}, CUDA_PROGRAM_NONE},
        {1, 3, {}, CUDA_PROGRAM_NONE},
    };
    for (const ChoiceCase& c : cases)
        EXPECT_EQ(chooseCudaProgram(c.major, c.minor, imagesWithout(c.emptyImages)), c.expected)
            << c.major << "." << c.minor << " with " << c.emptyImages.size() << " empty images";
}

TEST_F(CudaRenderDeviceTest, DeviceTakesTheImageOfItsProgram) {
    // Distinct images per program, so the device's program shows which one was chosen.
    configureGpus({{5, 1}, {3, 7}, {5, 2}});
    std::vector<std::string> images;
    CudaProgramImages table{};
    for (int program = 0; program < cudaProgramCount; ++program)
        images.push_back(encodeCpuModuleImage(deviceTestKernelSet, {"omit" + std::to_string(program)}));
    for (int program = 0; program < cudaProgramCount; ++program)
        table[program] = {images[program].data(), images[program].size()};
    table[CUDA_PROGRAM_5_2_UP] = {};
    setCudaProgramImages(table);

    devices = enumerateCudaRenderDevices();
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0]->program, images[CUDA_PROGRAM_5_0].data());
    EXPECT_EQ(devices[1]->program, images[CUDA_PROGRAM_3_5_UP].data());
    EXPECT_EQ(devices[2]->program, images[CUDA_PROGRAM_5_0].data());  // the 5.2 image is empty
    for (auto& device : devices) EXPECT_TRUE(device->isSupported());
    EXPECT_FALSE(log.contains("failed to find a CUDA binary"));
}

TEST_F(CudaRenderDeviceTest, DeviceWithoutProgramIsListedButUnsupported) {
    for (auto [major, message] : {std::pair{6, "device 0: failed to find a CUDA binary matching compute model 6.0"},
                                  std::pair{7, "device 0: failed to find a CUDA binary matching compute model 7.0"}}) {
        configureGpus({{major, 0}});
        log.clear();
        CudaRenderDevice& device = enumerateOne();
        EXPECT_EQ(log.count(message), 1) << major;
        EXPECT_FALSE(device.isSupported());
        EXPECT_EQ(device.program, nullptr);
        devices.clear();
    }
}

TEST_F(CudaRenderDeviceTest, ImageReferenceListsFollowTheComputeModel) {
    configureGpus({{2, 1}, {6, 1}});
    devices = enumerateCudaRenderDevices();
    ASSERT_EQ(devices.size(), 2u);
    const std::array<uint32_t, 4> below30{64, 32, 4, 4}, from30{144, 68, 10, 10};
    for (uint32_t kind = 0; kind < 4; ++kind) {
        EXPECT_EQ(devices[0]->textures.imageReferenceCount(kind), below30[kind]);
        EXPECT_EQ(devices[1]->textures.imageReferenceCount(kind), from30[kind]);
    }
}
