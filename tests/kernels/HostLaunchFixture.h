// A fixture that runs the CPU program through the host's own launches: a bound CUDA device with the program's
// module loaded and a bound kernel table, plus helpers for device buffers, module globals and the imager block.
#pragma once

#include "cuda_driver/CpuDriverTesting.h"
#include "cuda_driver/CpuModuleImage.h"
#include "devices/CudaDevice.h"
#include "devices/CudaKernelTable.h"
#include "kernels/CpuProgram.h"
#include "render/devicedata/ImagerLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Each test gets a fresh driver configuration, device, module and kernel table from start(), and
// stop() takes them down in reverse. The helpers work on that one device and record what they
// allocate, so a test never frees a buffer itself. Handles from allocate(), upload() and pinned()
// end with stop(), which restart() also calls, so buffers and globals must be set up again
// afterwards.
class HostLaunchTest : public ::testing::Test {
protected:
    void SetUp() override { start(4); }
    void TearDown() override { stop(); }

    void start(unsigned workers) {
        ASSERT_TRUE(Veltra::registerCpuProgram());
        CpuDriverConfig config;
        CpuDeviceConfig fake;
        fake.totalMemory = uint64_t(1) << 30;
        config.devices = {fake};
        config.workerCount = workers;
        // The fake device list has to be in place before cuInit and before device 0 is created
        // from it.
        configureCpuDriver(config);
        ASSERT_EQ(cudaDriver().cuInit(0), 0);
        device = std::make_unique<Veltra::CudaDevice>(0, 0u);
        ASSERT_TRUE(device->bindToCurrentThread());
        const std::string image = encodeCpuModuleImage(Veltra::cpuProgramKernelSet);
        ASSERT_TRUE(device->loadModule(image.data()));
        // The table is bound only once the module is loaded, and stop() releases it before
        // unloading that module.
        table = std::make_unique<Veltra::CudaKernelTable>(*device);
        ASSERT_TRUE(table->bind());
    }
    void stop() {
        // Makes a second call harmless, for instance TearDown() after a test has already stopped
        // the device.
        if (!device) return;
        // Buffers go first, while the device still exists and is bound to this thread.
        for (Veltra::DeviceMemory& memory : memories_) device->freeMemory(memory);
        memories_.clear();
        for (Veltra::PinnedMemory& pinned : pinned_) device->freePinnedMemory(pinned);
        pinned_.clear();
        table->release();
        table.reset();
        device->unloadModule();
        device->unbindFromCurrentThread();
        device.reset();
        configureCpuDriver(CpuDriverConfig{});
    }
    // Restarts with another worker count (for the checks that results do not depend on it).
    void restart(unsigned workers) {
        stop();
        start(workers);
    }

    Veltra::DeviceMemory allocate(uint64_t bytes) {
        Veltra::DeviceMemory memory = device->allocateMemory(bytes);
        EXPECT_NE(memory.address, 0u);
        EXPECT_TRUE(device->clearMemory(memory));
        memories_.push_back(memory);
        return memory;
    }
    // The extra bytes follow the values and stay zero from allocate(): three floats with
    // extraBytes 4 give 16 bytes, the last four zero.
    template <typename T>
    Veltra::DeviceMemory upload(const std::vector<T>& values, uint64_t extraBytes = 0) {
        Veltra::DeviceMemory memory = allocate(values.size() * sizeof(T) + extraBytes);
        if (!values.empty()) {
            // copyMemory serves both directions through one non-const host pointer; true copies to
            // the device, and download() passes false to read back.
            EXPECT_TRUE(device->copyMemory(const_cast<T*>(values.data()), memory, true, 0, values.size() * sizeof(T)));
        }
        return memory;
    }
    // The count is in elements but the offset is in bytes: two floats at offsetBytes 8 read bytes
    // 8 to 15.
    template <typename T>
    std::vector<T> download(const Veltra::DeviceMemory& memory, uint64_t count, uint64_t offsetBytes = 0) {
        std::vector<T> values(count);
        if (count) {
            EXPECT_TRUE(device->copyMemory(values.data(), memory, false, offsetBytes, count * sizeof(T)));
        }
        return values;
    }
    // Unlike allocate(), this does not clear the memory, so a test should write it before relying
    // on its contents.
    Veltra::PinnedMemory pinned(uint64_t bytes) {
        Veltra::PinnedMemory memory = device->allocatePinnedMemory(bytes);
        EXPECT_NE(memory.host, nullptr);
        pinned_.push_back(memory);
        return memory;
    }

    bool setGlobal(const char* name, const void* bytes, uint64_t size) {
        Veltra::ModuleGlobal global;
        global.name = name;
        global.label = name;
        // A failed lookup short-circuits, so nothing is loaded and the caller gets false.
        return device->findGlobal(global) && device->loadGlobal(global, bytes, size);
    }
    // Uploads the object's own bytes, so T must be a flat block such as std::array; a std::vector
    // would send its header instead of its elements.
    template <typename T>
    bool setGlobal(const char* name, const T& value) {
        return setGlobal(name, &value, sizeof value);
    }

    // The film block with the film's size.
    bool setFilmSize(uint32_t width, uint32_t height) {
        // The whole block is replaced, so every field other than width and height becomes zero.
        std::array<uint8_t, 88> film{};
        std::memcpy(film.data() + Veltra::FilmBlockLayout::width, &width, 4);
        std::memcpy(film.data() + Veltra::FilmBlockLayout::height, &height, 4);
        return setGlobal("cuFilm", film);
    }

    std::unique_ptr<Veltra::CudaDevice> device;
    std::unique_ptr<Veltra::CudaKernelTable> table;

private:
    std::vector<Veltra::DeviceMemory> memories_;
    std::vector<Veltra::PinnedMemory> pinned_;
};

// The 216-byte imager block with typed setters.
struct ImagerBytes {
    std::array<uint8_t, 216> bytes{};
    // T decides how many bytes are written: a plain 1 writes four, set<uint8_t> one. The offset
    // plus that size must stay within 216, so a float fits at 212 at the latest.
    template <typename T>
    ImagerBytes& set(uint32_t offset, T value) {
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        return *this;
    }
};

// Binds a float curve as a 1D array with linear filtering and normalised coordinates to a texture reference.
inline void bindCurve(Veltra::CudaDevice& device, const char* name, const std::vector<float>& values,
                      std::vector<Veltra::KernelTexture>& keep) {
    Veltra::KernelTexture texture;
    texture.type.name = name;
    texture.type.label = name;
    texture.type.dimensions = 1;
    texture.type.channels = 1;
    texture.type.format = cudaFormat::float32;
    texture.type.texelSize = 4;
    ASSERT_TRUE(device.findTexture(texture));
    Veltra::DeviceArray1D array = device.allocateArray1D(uint32_t(values.size()), cudaFormat::float32, 1);
    // The last argument is in bytes: 256 values make 1024.
    ASSERT_TRUE(device.uploadArray1D(array, values.data(), cudaFormat::float32, 1, values.size() * 4));
    ASSERT_TRUE(device.bindTextureArray1D(texture, array, cudaTexture::addressClamp, true, cudaTexture::filterLinear));
    keep.push_back(texture);
}
