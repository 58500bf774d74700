// A fixture that gives each test a CPU driver with a context and a loaded module of the CPU program, with
// helpers to place buffers in device memory, launch a kernel by name and read globals and buffers back.
#pragma once

#include "cuda_driver/CpuDriverTesting.h"
#include "cuda_driver/CpuModuleImage.h"
#include "cuda_driver/DriverApi.h"
#include "kernels/CpuProgram.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

// Sets up the CPU driver for one test and takes it down again afterwards. start() configures the
// driver, creates the context and loads the module; the helpers then work on that module through
// the driver's function table. Buffers from allocate() and upload() belong to the fixture, so
// tests must not free them. Helpers that return a value report driver errors as non-fatal failures
// and carry on.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { start(4); }
    // GoogleTest calls this even when SetUp failed, hence the null checks. Buffers and module go
    // before the context that holds them, and the default configuration is put back so the next
    // test does not inherit this one's device.
    void TearDown() override {
        for (CUdeviceptr p : allocations_) drv().cuMemFree_v2(p);
        allocations_.clear();
        if (module) drv().cuModuleUnload(module);
        if (context) drv().cuCtxDestroy_v2(context);
        configureCpuDriver(CpuDriverConfig{});
    }

    static const CudaDriverTable& drv() { return cudaDriver(); }

    // The order matters: the driver is configured before cuInit, and the context exists before the
    // module is loaded into it. An ASSERT here ends only start().
    void start(unsigned workers) {
        ASSERT_TRUE(Veltra::registerCpuProgram());
        CpuDriverConfig config;
        CpuDeviceConfig device;
        device.totalMemory = uint64_t(512) << 20;
        config.devices = {device};
        config.workerCount = workers;
        configureCpuDriver(config);
        ASSERT_EQ(drv().cuInit(0), 0);
        ASSERT_EQ(drv().cuCtxCreate_v2(&context, 0, 0), 0);
        const std::string image = encodeCpuModuleImage(Veltra::cpuProgramKernelSet);
        ASSERT_EQ(drv().cuModuleLoadData(&module, image.data()), 0);
    }

    CUdeviceptr allocate(size_t bytes) {
        CUdeviceptr p = 0;
        EXPECT_EQ(drv().cuMemAlloc_v2(&p, bytes), 0);
        allocations_.push_back(p);
        return p;
    }
    template <typename T>
    CUdeviceptr upload(const std::vector<T>& values) {
        const CUdeviceptr p = allocate(values.size() * sizeof(T));
        EXPECT_EQ(drv().cuMemcpyHtoD_v2(p, values.data(), values.size() * sizeof(T)), 0);
        return p;
    }
    template <typename T>
    std::vector<T> download(CUdeviceptr p, size_t count) {
        std::vector<T> values(count);
        EXPECT_EQ(drv().cuMemcpyDtoH_v2(values.data(), p, count * sizeof(T)), 0);
        return values;
    }
    template <typename T>
    void setGlobal(const char* name, const T& value) {
        CUdeviceptr p = 0;
        size_t bytes = 0;
        ASSERT_EQ(drv().cuModuleGetGlobal_v2(&p, &bytes, module, name), 0);
        // A value smaller than the global is allowed and overwrites its first bytes only; a larger
        // one is refused before anything is written.
        ASSERT_LE(sizeof(T), bytes);
        ASSERT_EQ(drv().cuMemcpyHtoD_v2(p, &value, sizeof(T)), 0);
    }
    std::vector<uint8_t> global(const char* name) { return *cpuDriverGlobalBytes(module, name); }
    CUdeviceptr globalAddress(const char* name) {
        CUdeviceptr p = 0;
        size_t bytes = 0;
        EXPECT_EQ(drv().cuModuleGetGlobal_v2(&p, &bytes, module, name), 0);
        return p;
    }

    struct Shape {
        // The defaults describe one block of one thread without shared memory.
        unsigned gx = 1, gy = 1, gz = 1, bx = 1, by = 1, bz = 1, shared = 0;
    };
    // Launches name with the parameters (each passed by address, in order) and waits; answers the wait's result.
    template <typename... Args>
    CUresult launch(const char* name, Shape shape, Args... args) {
        CUfunction function = nullptr;
        EXPECT_EQ(drv().cuModuleGetFunction(&function, module, name), 0);
        // The arguments are taken by value, so these pointers refer to copies that live until
        // launch returns, after the wait. Each type must match the kernel's parameter in size: a
        // plain int literal supplies four bytes, too few for an address. The extra element keeps
        // the array from being empty when there are no arguments, and stays null.
        std::array<void*, sizeof...(Args) + 1> parameters{static_cast<void*>(&args)...};
        const CUresult launched = drv().cuLaunchKernel(function, shape.gx, shape.gy, shape.gz, shape.bx, shape.by,
                                                       shape.bz, shape.shared, nullptr, parameters.data(), nullptr);
        // A refused launch is answered at once; otherwise an error while the kernel runs shows in
        // the result of the wait.
        if (launched != 0) return launched;
        return drv().cuCtxSynchronize();
    }

    CUcontext context = nullptr;
    CUmodule module = nullptr;

private:
    std::vector<CUdeviceptr> allocations_;
};
