// Fake devices and their queries, initialisation, and the per-thread context stacks.
#include "DriverFixture.h"

#include <cstring>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Checks what the driver answers about its configured devices, before and after initialisation,
// and how the context stack of each thread decides whether memory calls work. The device tests may
// start the driver again with their own configuration, while the context tests build on the
// context the fixture has made current. Expected results are CUDA result codes, such as 3 for not
// initialised, 201 for an invalid context and 400 for an invalid handle.
class Devices : public DriverTest {};

TEST_F(Devices, ZeroDevicesIsAWorkingConfiguration) {
    start({});
    // Starting at -1 shows that the zero below was really written by the call.
    int count = -1;
    EXPECT_EQ(drv().cuDeviceGetCount(&count), 0);
    EXPECT_EQ(count, 0);
    CUdevice device;
    EXPECT_EQ(drv().cuDeviceGet(&device, 0), 100);
    CUcontext c;
    EXPECT_EQ(drv().cuCtxCreate_v2(&c, 12, 0), 100);
    CUdeviceptr p;
    // Without a device no context can be made, so the allocation fails for want of a context, 201,
    // and not with the device error 100.
    EXPECT_EQ(drv().cuMemAlloc_v2(&p, 16), 201);
}

TEST_F(Devices, SeveralConfiguredDevicesAnswerTheirOwnValues) {
    CpuDeviceConfig first = testDevice(1 << 20), second = testDevice(3 << 20);
    first.name = "first";
    second.name = "second device";
    second.computeMajor = 5;
    second.computeMinor = 2;
    second.maxLinearTexture1DWidth = 4096;
    second.integrated = false;
    start({first, second});

    int count = 0;
    ASSERT_EQ(drv().cuDeviceGetCount(&count), 0);
    ASSERT_EQ(count, 2);
    CUdevice handle = -1;
    ASSERT_EQ(drv().cuDeviceGet(&handle, 1), 0);

    char name[1024];
    ASSERT_EQ(drv().cuDeviceGetName(name, sizeof name, handle), 0);
    EXPECT_STREQ(name, "second device");
    // Four bytes hold three characters and the terminator; a name that does not fit is cut and the
    // call still succeeds.
    char shortName[4];
    ASSERT_EQ(drv().cuDeviceGetName(shortName, sizeof shortName, handle), 0);
    EXPECT_STREQ(shortName, "sec");

    int major = 0, minor = 0;
    ASSERT_EQ(drv().cuDeviceComputeCapability(&major, &minor, handle), 0);
    // Major and minor are folded into one number, so 5 and 2 give 52.
    EXPECT_EQ(major * 10 + minor, 52);
    ASSERT_EQ(drv().cuDeviceComputeCapability(&major, &minor, 0), 0);
    EXPECT_EQ(major * 10 + minor, 61);  // the default

    size_t total = 0;
    ASSERT_EQ(drv().cuDeviceTotalMem_v2(&total, handle), 0);
    EXPECT_EQ(total, size_t(3) << 20);
    int width = 0;
    // Attribute 69 has to return the maxLinearTexture1DWidth configured above.
    ASSERT_EQ(drv().cuDeviceGetAttribute(&width, 69, handle), 0);
    EXPECT_EQ(width, 4096);
    EXPECT_EQ(drv().cuDeviceGetAttribute(&width, 0, 7), 100);
    // Integrated: the device's memory is the host's unless configured otherwise.
    int integrated = -1;
    ASSERT_EQ(drv().cuDeviceGetAttribute(&integrated, 18, handle), 0);
    EXPECT_EQ(integrated, 0);
    ASSERT_EQ(drv().cuDeviceGetAttribute(&integrated, 18, 0), 0);
    EXPECT_EQ(integrated, 1);
}

TEST_F(Devices, EveryAttributeTheDeviceLayerReadsIsAnswered) {
    // Attribute 11 is left out of the list because it must be refused, as checked at the end. The
    // initial -1 makes an answer that was never written fail the range check.
    for (int attribute : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 16, 17, 18, 33, 34, 36, 37, 38, 69}) {
        int value = -1;
        EXPECT_EQ(drv().cuDeviceGetAttribute(&value, attribute, 0), 0) << attribute;
        EXPECT_GE(value, 0) << attribute;
    }
    int value = 0;
    EXPECT_EQ(drv().cuDeviceGetAttribute(&value, 1, 0), 0);
    EXPECT_EQ(value, 1024);
    EXPECT_EQ(drv().cuDeviceGetAttribute(&value, 11, 0), 1);
}

TEST_F(Devices, CallsBeforeInitAnswerNotInitialised) {
    CpuDriverConfig config;
    config.driverVersion = 7050;
    // Configuring leaves the driver uninitialised: the version can be read, but the device count
    // answers 3 until cuInit succeeds.
    configureCpuDriver(config);
    int version = 0;
    EXPECT_EQ(drv().cuDriverGetVersion(&version), 0);
    EXPECT_EQ(version, 7050);
    int count = 0;
    EXPECT_EQ(drv().cuDeviceGetCount(&count), 3);
    // Flags other than 0 are refused, and a correct call afterwards still succeeds.
    EXPECT_EQ(drv().cuInit(1), 1);
    EXPECT_EQ(drv().cuInit(0), 0);
    EXPECT_EQ(drv().cuDeviceGetCount(&count), 0);
    // Only the version was changed in the configuration, so this is the default number of devices.
    EXPECT_EQ(count, 1);
}

TEST_F(Devices, ErrorStringsAreFixedForEveryCode) {
    for (CUresult code : {0, 1, 2, 3, 100, 200, 201, 400, 500, 712, 713, 719, 999}) {
        const char* text = nullptr;
        EXPECT_EQ(drv().cuGetErrorString(code, &text), 0) << code;
        ASSERT_NE(text, nullptr);
        EXPECT_GT(std::strlen(text), 0u);
    }
    const char* text = "untouched";
    // For an unknown code the pointer is set to null and not left as it was, which is why text
    // starts out non-null.
    EXPECT_EQ(drv().cuGetErrorString(4, &text), 1);
    EXPECT_EQ(text, nullptr);
    drv().cuGetErrorString(2, &text);
    EXPECT_STREQ(text, "out of memory");
}

class Contexts : public DriverTest {};

TEST_F(Contexts, AContextIsCurrentOnlyOnTheThreadThatMadeIt) {
    CUcontext current = nullptr;
    ASSERT_EQ(drv().cuCtxGetCurrent(&current), 0);
    EXPECT_EQ(current, context);

    // The starting values are the opposite of what is expected, so a call that does nothing cannot
    // pass. They are compared after the join, once the thread has finished writing them.
    CUcontext seenOnOtherThread = context;
    CUresult allocResult = 0, pushResult = -1;
    CUdeviceptr p = 0;
    std::thread([&] {
        drv().cuCtxGetCurrent(&seenOnOtherThread);
        allocResult = drv().cuMemAlloc_v2(&p, 64);
        // The same context may be current here while it is still on the first thread's stack.
        pushResult = drv().cuCtxPushCurrent_v2(context);
        CUdeviceptr q = 0;
        if (drv().cuMemAlloc_v2(&q, 64) == 0) drv().cuMemFree_v2(q);
        CUcontext popped = nullptr;
        drv().cuCtxPopCurrent_v2(&popped);
    }).join();
    EXPECT_EQ(seenOnOtherThread, nullptr);
    EXPECT_EQ(allocResult, 201);
    EXPECT_EQ(pushResult, 0);
}

TEST_F(Contexts, PushAndPopRestoreThePreviousContext) {
    CUcontext second = nullptr;
    ASSERT_EQ(drv().cuCtxCreate_v2(&second, 12, 0), 0);  // now current, above the first
    CUcontext current = nullptr;
    drv().cuCtxGetCurrent(&current);
    EXPECT_EQ(current, second);

    // The stack now holds context, second, context from bottom to top, so one context can be on it
    // twice. Each pop hands back the top entry and makes the one below current.
    ASSERT_EQ(drv().cuCtxPushCurrent_v2(context), 0);
    drv().cuCtxGetCurrent(&current);
    EXPECT_EQ(current, context);
    CUcontext popped = nullptr;
    ASSERT_EQ(drv().cuCtxPopCurrent_v2(&popped), 0);
    EXPECT_EQ(popped, context);
    drv().cuCtxGetCurrent(&current);
    EXPECT_EQ(current, second);

    // The value of this pop is overwritten by the next, which takes the bottom entry and leaves
    // the stack empty.
    ASSERT_EQ(drv().cuCtxPopCurrent_v2(&popped), 0);
    ASSERT_EQ(drv().cuCtxPopCurrent_v2(&popped), 0);
    EXPECT_EQ(popped, context);
    drv().cuCtxGetCurrent(&current);
    EXPECT_EQ(current, nullptr);
    EXPECT_EQ(drv().cuCtxPopCurrent_v2(&popped), 201);
    EXPECT_EQ(drv().cuCtxSynchronize(), 201);
    size_t freeBytes, total;
    EXPECT_EQ(drv().cuMemGetInfo_v2(&freeBytes, &total), 201);
}

TEST_F(Contexts, DestroyingAContextFreesWhatWasMadeInIt) {
    CUdeviceptr p = 0;
    ASSERT_EQ(drv().cuMemAlloc_v2(&p, 1000), 0);
    CudaArrayDescriptor d{16, 16, cudaFormat::uint8, 4};
    CUarray array = nullptr;
    ASSERT_EQ(drv().cuArrayCreate_v2(&array, &d), 0);
    const CUmodule module = loadModule();
    ASSERT_NE(module, nullptr);
    ASSERT_FALSE(cpuDriverAllocations().empty());

    // Destroying the current context also takes it off this thread's stack, so the depth below is
    // 0.
    ASSERT_EQ(drv().cuCtxDestroy_v2(context), 0);
    EXPECT_TRUE(cpuDriverAllocations().empty());
    EXPECT_TRUE(cpuDriverContexts().empty());
    EXPECT_EQ(cpuDriverContextStackDepth(), 0u);
    // The old handle stays invalid: neither destroying it again nor pushing it is accepted.
    EXPECT_EQ(drv().cuCtxDestroy_v2(context), 201);
    EXPECT_EQ(drv().cuCtxPushCurrent_v2(context), 201);

    // A new context on the device sees the whole budget again.
    CUcontext fresh = nullptr;
    ASSERT_EQ(drv().cuCtxCreate_v2(&fresh, 12, 0), 0);
    EXPECT_EQ(freeMemory(), size_t(64) << 20);
    CUfunction f = nullptr;
    // The module went with its context, so its handle is refused even though a new context is
    // current.
    EXPECT_EQ(drv().cuModuleGetFunction(&f, module, "kPick"), 400);
}

TEST_F(Contexts, ADestroyedContextLeftOnAnotherThreadsStackAnswers201) {
    CUresult before = -1, after = -1;
    std::thread worker;
    std::mutex m;
    std::condition_variable cv;
    // Guarded by m: the worker sets 1 after its first allocation, and the main thread sets 2 after
    // destroying the context. This forces the destruction to fall between the worker's two
    // allocations.
    int stage = 0;
    worker = std::thread([&] {
        drv().cuCtxPushCurrent_v2(context);
        CUdeviceptr p = 0;
        before = drv().cuMemAlloc_v2(&p, 8);
        {
            std::unique_lock lock(m);
            stage = 1;
            cv.notify_all();
            // The predicate is tested before waiting, so a notification sent earlier is not lost.
            cv.wait(lock, [&] { return stage == 2; });
        }
        after = drv().cuMemAlloc_v2(&p, 8);
    });
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return stage == 1; });
        EXPECT_EQ(drv().cuCtxDestroy_v2(context), 0);
        stage = 2;
        cv.notify_all();
    }
    worker.join();
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 201);
}

}  // namespace
