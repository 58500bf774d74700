// The device, memory and out-of-core operations of the render engine facade on two CPU driver devices, and
// picking and material previews on a real render.
#include <cmath>
#include <cstring>

#include "RenderEngineFixture.h"
#include "app/VeltraApp.h"
#include "nodes/NodePin.h"
#include "testsupport/MessageLoop.h"

namespace Veltra::renderenginetest {
namespace {

using Lines = std::vector<std::string>;

// Checks the static ApiRenderEngine calls against the render core, scene and devices that the
// fixture sets up; this class asks for two devices, while the tests on the base fixture get one.
// Some tests just set and read state. Others start a render and keep the message loop running
// until a state or an image arrives, because progress reaches the facade through that loop. Log
// captures are mostly kept in inner scopes, so that each sees the lines of its own calls.
class TwoDeviceTest : public RenderEngineTest {
protected:
    TwoDeviceTest() : RenderEngineTest(2) {}
};

TEST_F(TwoDeviceTest, DevicesByIndexAndTheirState) {
    EXPECT_EQ(ApiRenderEngine::getDeviceCount(), 2u);
    EXPECT_STREQ(ApiRenderEngine::getDeviceName(0), "Veltra CPU device");
    // The fixture configures compute version 6 and 1, which the facade reports as the single
    // number 61.
    EXPECT_EQ(ApiRenderEngine::getDeviceComputeModel(0), 61);
    EXPECT_TRUE(ApiRenderEngine::isSupportedDevice(1));
    EXPECT_TRUE(ApiRenderEngine::getRenderDeviceActivity(1));
    {
        testsupport::LogCapture log;
        // With two devices the valid indices are 0 and 1, so 2 is the first one past the end. The
        // getters from here to the PCI ids answer with false, zero or an empty string and log
        // nothing.
        EXPECT_FALSE(ApiRenderEngine::isSupportedDevice(2));
        EXPECT_FALSE(ApiRenderEngine::getRenderDeviceActivity(2));
        EXPECT_FALSE(ApiRenderEngine::deviceUsesPriority(2));
        EXPECT_FALSE(ApiRenderEngine::isDeviceUsedForTonemapping(2));
        EXPECT_EQ(ApiRenderEngine::getDeviceComputeModel(2), 0);
        EXPECT_STREQ(ApiRenderEngine::getDeviceName(2), "");
        // Starts at 1 so that the zeros checked below must have been written by the call.
        uint64_t figures[7] = {1, 1, 1, 1, 1, 1, 1};
        ApiRenderEngine::getDeviceMemUsageStatistics(2, figures[0], figures[1], figures[2], figures[3], figures[4],
                                                     figures[5], figures[6]);
        for (uint64_t figure : figures) EXPECT_EQ(figure, 0u);
        uint64_t bus = 1, id = 1;
        ApiRenderEngine::getDevicePciIds(2, bus, id);
        EXPECT_EQ(bus + id, 0u);
        EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
        ApiRenderEngine::setRenderDeviceActivity(2, false);
        EXPECT_EQ(ApiRenderEngine::renderDeviceState(2), RENDER_DEVICE_STATE_UNKNOWN);
        EXPECT_EQ(ApiRenderEngine::renderDeviceErrorCode(2), 0);
        EXPECT_STREQ(ApiRenderEngine::renderDeviceErrorMessage(2), "");
        // Four calls were made since the log was found empty, yet three lines are expected: one of
        // the four ignores the bad index silently.
        EXPECT_EQ(log.lines(), Lines(3, "invalid device index 2"));
    }
    uint64_t total = 0, rest[6] = {};
    ApiRenderEngine::getDeviceMemUsageStatistics(0, total, rest[0], rest[1], rest[2], rest[3], rest[4], rest[5]);
    // 512 << 20 is 536870912 bytes, the memory the fixture gives each device.
    EXPECT_EQ(total, uint64_t(512) << 20);

    // Without a render target node a usable device is merely enabled; it becomes active when there
    // is something to render.
    EXPECT_EQ(ApiRenderEngine::renderDeviceState(0), RENDER_DEVICE_STATE_ENABLED);
    ASSERT_TRUE(ApiRenderEngine::setRenderTargetNode(api(renderTargetNode)));
    ASSERT_TRUE(runUntil([&] { return ApiRenderEngine::renderDeviceState(1) == RENDER_DEVICE_STATE_ACTIVE_OK; }));
    EXPECT_EQ(ApiRenderEngine::renderDeviceState(0), RENDER_DEVICE_STATE_ACTIVE_OK);
    // Switched off in the middle of the render: the state and the active count must follow at
    // once, without a turn of the message loop.
    ApiRenderEngine::setRenderDeviceActivity(1, false);
    EXPECT_FALSE(ApiRenderEngine::getRenderDeviceActivity(1));
    EXPECT_EQ(ApiRenderEngine::renderDeviceState(1), RENDER_DEVICE_STATE_DISABLED);
    EXPECT_EQ(devices->activeDeviceCount(), 1u);
    ASSERT_TRUE(runUntil([&] { return target->currentState() == STATE_FINISHED; }));  // device 0 alone
    ApiRenderEngine::setRenderDeviceActivity(1, true);  // while rendering: with its thread at once
    EXPECT_EQ(ApiRenderEngine::renderDeviceState(1), RENDER_DEVICE_STATE_ACTIVE_OK);

    ApiRenderEngine::stopRendering();
    // Stopping also drops the render target node, and the devices fall back from active to
    // enabled.
    EXPECT_EQ(ApiRenderEngine::getRenderTargetNode(), nullptr);
    EXPECT_EQ(ApiRenderEngine::renderDeviceState(0), RENDER_DEVICE_STATE_ENABLED);
}

TEST_F(TwoDeviceTest, PriorityTonemappingAndTheSavedConfiguration) {
    EXPECT_EQ(ApiRenderEngine::renderPriority(), ApiRenderEngine::PRIORITY_HIGH);
    ApiRenderEngine::setRenderPriority(ApiRenderEngine::PRIORITY_LOW);
    EXPECT_EQ(ApiRenderEngine::renderPriority(), ApiRenderEngine::PRIORITY_LOW);
    {
        testsupport::LogCapture log;
        // A value outside the range is logged and ignored, so the priority set before, low, is
        // still there afterwards.
        ApiRenderEngine::setRenderPriority(static_cast<ApiRenderEngine::RenderPriority>(3));
        EXPECT_TRUE(log.contains("Invalid render priority specified!"));
    }
    EXPECT_EQ(ApiRenderEngine::renderPriority(), ApiRenderEngine::PRIORITY_LOW);
    // The count enumerator has a printable name as well; the value 4 below has none and gives the
    // placeholder and a log line.
    EXPECT_STREQ(ApiRenderEngine::toString(ApiRenderEngine::PRIORITY_COUNT), "PRIORITY_COUNT");
    EXPECT_STREQ(ApiRenderEngine::toString(ApiRenderEngine::PRIORITY_MEDIUM), "PRIORITY_MEDIUM");
    {
        testsupport::LogCapture log;
        EXPECT_STREQ(ApiRenderEngine::toString(static_cast<ApiRenderEngine::RenderPriority>(4)), "???");
        EXPECT_EQ(log.lines(), Lines{"Invalid render priority: 4"});
    }

    // Device 0 is taken out of all three settings while device 1 keeps them, so each saved list
    // must hold the index 1 alone.
    ApiRenderEngine::setDeviceUsingPriority(0, false);
    EXPECT_FALSE(ApiRenderEngine::deviceUsesPriority(0));
    EXPECT_TRUE(ApiRenderEngine::deviceUsesPriority(1));
    ApiRenderEngine::setUseDeviceForTonemapping(0, false);
    EXPECT_FALSE(ApiRenderEngine::isDeviceUsedForTonemapping(0));
    ApiRenderEngine::setRenderDeviceActivity(0, false);

    Node* preferences = veltraApp.localPreferences();
    ASSERT_NE(preferences, nullptr);
    ApiRenderEngine::saveRenderDeviceConfig();
    // An attribute without an array becomes an empty list, so a missing entry fails the comparison
    // instead of dereferencing null.
    const auto list = [&](AttributeId id) {
        auto values = preferences->attributes().attribute(id).getIntArray();
        return values ? std::vector<int>(values->begin(), values->end()) : std::vector<int>{};
    };
    EXPECT_EQ(list(A_ACTIVE_RENDER_DEVICES_LIST), std::vector<int>{1});
    EXPECT_EQ(list(A_RENDER_PRIORITY_LIST), std::vector<int>{1});
    EXPECT_EQ(list(A_TONEMAP_RENDER_DEVICES_LIST), std::vector<int>{1});
}

TEST_F(RenderEngineTest, OutOfCoreLimitsAreStoredAsFloats) {
    ApiRenderEngine::enableOutOfCore(1u << 30, 1u << 20);
    EXPECT_TRUE(ApiRenderEngine::outOfCoreEnabled());
    EXPECT_EQ(ApiRenderEngine::getOutOfCoreGpuHeadroom(), uint64_t(1) << 20);
    ApiRenderEngine::enableOutOfCore(16777217, 0);  // no headroom keeps the stored one
    EXPECT_EQ(ApiRenderEngine::getOutOfCoreGpuHeadroom(), uint64_t(1) << 20);
    uint64_t used = 1, limit = 0, resident = 0, freeMemory = 0, physical = 0;
    ApiRenderEngine::getOutOfCoreMemoryUsage(used, limit, resident, freeMemory, physical);
    // The limit passed was 16777217, which is 2^24 + 1. A float has 24 significant bits and cannot
    // hold it, so it comes back as 16777216.
    EXPECT_EQ(limit, 16777216u);
    EXPECT_GT(physical, 0u);
    EXPECT_GT(resident, 0u);
    ApiRenderEngine::disableOutOfCore();
    EXPECT_FALSE(ApiRenderEngine::outOfCoreEnabled());
    ApiRenderEngine::getOutOfCoreMemoryUsage(used, limit, resident, freeMemory, physical);
    // Disabling clears just the enabled state; the limit and the headroom keep their stored
    // values.
    EXPECT_EQ(limit, 16777216u);
    EXPECT_EQ(ApiRenderEngine::getOutOfCoreGpuHeadroom(), uint64_t(1) << 20);
}

TEST_F(RenderEngineTest, MemoryFiguresOfTheRenderedScene) {
    ASSERT_TRUE(renderToTheEnd());
    uint64_t used = 0, available = 0, total = 0;
    uint32_t counts[6] = {};
    ApiRenderEngine::getMemoryUsage(used, available, total, counts[0], counts[1], counts[2], counts[3], counts[4],
                                    counts[5]);
    EXPECT_EQ(total, uint64_t(512) << 20);
    EXPECT_GT(used, 0u);
    EXPECT_EQ(counts[3], 1u);  // one mesh
    EXPECT_EQ(counts[5], 1u);  // of one sphere
    EXPECT_EQ(counts[0], 0u);
}

TEST_F(RenderEngineTest, PickingFindsTheMaterialPinOfTheSphere) {
    ApiRenderEngine::PickIntersection hits[2] = {};
    {
        testsupport::LogCapture log;
        // A null buffer with a size above zero is refused with one log line; "(nil)" is how glibc
        // prints a null pointer.
        EXPECT_EQ(ApiRenderEngine::pick(kWidth / 2, kHeight / 2, true, nullptr, 2), 0u);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0], "invalid pick result buffer passed ((nil), size 2).");
        EXPECT_EQ(ApiRenderEngine::pick(kWidth / 2, kHeight / 2, true, hits, 0), 0u);
    }
    ASSERT_TRUE(renderToTheEnd());
    {
        testsupport::LogCapture log;
        // The centre pixel, (16, 12), looks at the origin, where the sphere sits. The captured log
        // is printed if the pick finds nothing.
        ASSERT_GE(ApiRenderEngine::pick(kWidth / 2, kHeight / 2, true, hits, 2), 1u)
            << ::testing::PrintToString(log.lines());
    }
    EXPECT_EQ(hits[0].node, api(mesh));
    // Dynamic pins follow the static ones, so the static count is the index of the first dynamic
    // pin, the one the fixture connected to the material.
    EXPECT_EQ(hits[0].pinIndex, mesh->staticPinCount());
    EXPECT_EQ(mesh->pinIx(hits[0].pinIndex)->inputNode(), material);
    // The camera is 2.5 from the centre and the radius is 0.5, which gives 2.0. The tolerance of
    // 0.02 allows for a ray that does not run exactly along the axis.
    const float distance = kCameraDistance - kSphereRadius;
    EXPECT_NEAR(hits[0].depth, distance, distance * 0.01f);

    // Starts negative, so a positive sum shows that the call stored a colour.
    Vec3<float> white{-1, -1, -1};
    EXPECT_TRUE(ApiRenderEngine::pickWhitePoint(kWidth / 2, kHeight / 2, white));
    EXPECT_GT(white.x + white.y + white.z, 0.0f);
    ApiRenderEngine::stopRendering();
    testsupport::LogCapture log;
    EXPECT_FALSE(ApiRenderEngine::pickWhitePoint(kWidth / 2, kHeight / 2, white));
}

TEST_F(RenderEngineTest, PreviewArgumentsAreCheckedInOrderAndLeaveTheBufferAlone) {
    std::vector<uint8_t> buffer(32 * 32 * 4, 0xAB);
    // NaN compares false with every bound, so a plain test such as size <= 0 would let it through.
    const float nan = std::nanf("");
    // The first row has both a null node and a zero width, and the node is reported: that fixes
    // the order of these two checks. Each other row has one bad argument.
    struct Case {
        const ApiNode* node;
        unsigned width;
        float size;
        int type;
        uint8_t* buffer;
        const char* error;
    } cases[] = {
        {nullptr, 0, 1, 2, buffer.data(), "No node specified for material preview."},
        {api(material), 0, 1, 2, buffer.data(), "Invalid preview render size specified."},
        {api(material), 32, nan, 2, buffer.data(), "Invalid object size specified for material preview."},
        {api(material), 32, 1, 4, buffer.data(), "Invalid type specified for material preview."},
        {api(material), 32, 1, 0, buffer.data(), "Invalid type specified for material preview."},
        {api(material), 32, 1, 2, nullptr, "No buffer specified for material preview."},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        EXPECT_FALSE(ApiRenderEngine::previewMaterial(c.node, c.width, 32, 16, c.size,
                                                      static_cast<PreviewType>(c.type), c.buffer));
        // Exactly one line per call: the first failed check ends the call, and no later one adds
        // its message.
        EXPECT_EQ(log.lines(), Lines{c.error});
    }
    // ASSERT stops at the first changed byte; EXPECT could report up to 4096 failures.
    for (uint8_t byte : buffer) ASSERT_EQ(byte, 0xAB);
}

TEST_F(RenderEngineTest, PreviewOfTheMaterialFillsTheBuffer) {
    std::vector<uint8_t> buffer(32 * 32 * 4, 0);
    testsupport::LogCapture log;
    ASSERT_TRUE(ApiRenderEngine::previewMaterial(api(material), 32, 32, 16, 1.0f, PreviewType::SPHERE, buffer.data()))
        << ::testing::PrintToString(log.lines());
    bool varies = false;
    // Compares each byte from the second pixel on with the same channel of the first pixel, so
    // byte 6 is held against byte 2. A buffer left at zero or filled with one colour does not
    // count as varying.
    for (size_t i = 4; i < buffer.size() && !varies; ++i) varies = buffer[i] != buffer[i % 4];
    EXPECT_TRUE(varies);
}

}  // namespace
}  // namespace Veltra::renderenginetest
