// The batch render consumer: completion at the sample limit writes the requested files and quits, failure of
// every active device quits with 1, a stop ends the watch without quitting.
#include <gtest/gtest.h>

#include "app/BatchRenderConsumer.h"
#include "foundation/MessageBox.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace {

// The render target, devices and application as the consumer sees them.
struct FakeBatchWorld {
    // Two active devices by default, so that a partial failure (1 of 2) can be told from a total
    // one (2 of 2).
    uint32_t activeDevices = 2, failedDevices = 0;
    // While false, latestStatistics() reports that there is nothing to read, as before the first
    // image of a render.
    bool hasImage = false;
    // The render counts as finished when samplesPerPixel reaches maxSamples: 3 of 4 is unfinished,
    // 4 of 4 is done.
    uint32_t samplesPerPixel = 0, maxSamples = 4;
    // Counters and not flags, so that a second removal or a second quit shows up as 2.
    int removals = 0, quits = 0, returnValue = 0;
    std::vector<std::string> written;
    std::string failingPath;
    bool terminal = false;
    // Time in seconds, moved by hand, which lets the tests check the progress interval without
    // waiting.
    double clock = 0.0;
    std::string progress;
    std::vector<std::string> deviceFailures;
};

// Answers the consumer from a FakeBatchWorld and records what the consumer asks for. The consumer
// owns this object while the test owns the world, so the world must outlive the consumer.
class FakeEnvironment : public BatchRenderEnvironment {
public:
    explicit FakeEnvironment(FakeBatchWorld& world) : world_(world) {}
    // Counts the call and leaves the consumer alone. When registered() turns false in a test, the
    // consumer has changed that state itself.
    void removeConsumer(RenderConsumer&) override { ++world_.removals; }
    bool latestStatistics(RenderResultStatistics& statistics) override {
        if (!world_.hasImage) return false;
        // Clears first, so a value left in the caller's structure from an earlier call cannot pass
        // for a current one.
        statistics.clear();
        statistics.beautySamplesPerPixel = world_.samplesPerPixel;
        statistics.beautyMaxSamplesPerPixel = world_.maxSamples;
        return true;
    }
    uint32_t activeDeviceCount(uint32_t* failed) override {
        *failed = world_.failedDevices;
        return world_.activeDevices;
    }
    std::vector<std::string> deviceFailures() override { return world_.deviceFailures; }
    // A path equal to failingPath yields an error text and is not recorded. Other paths are
    // appended in call order, so written shows both which files were attempted with success and in
    // what order.
    bool writeImage(const BatchImageOutput& output, std::string& error) override {
        if (output.path == world_.failingPath) {
            error = "Cannot write '" + output.path + "'";
            return false;
        }
        world_.written.push_back(output.path);
        return true;
    }
    void setReturnValue(int value) override { world_.returnValue = value; }
    void quitAfterImageSaves() override { ++world_.quits; }
    bool progressToTerminal() override { return world_.terminal; }
    // Appends, so progress keeps the whole history of updates, including text that a real terminal
    // would have overwritten.
    void writeProgress(const std::string& text) override { world_.progress += text; }
    double now() override { return world_.clock; }

private:
    FakeBatchWorld& world_;
};

class BatchRenderConsumerTest : public ::testing::Test {
protected:
    FakeBatchWorld world;
    // Read while the fixture is being constructed, before SetUp() changes the mode, so TearDown()
    // can put the earlier value back.
    int previousMode = messageMode();
    // In mode 1 the messages reach the log, where LogCapture can read them, instead of a message
    // box.
    void SetUp() override { setMessageMode(1); }
    void TearDown() override { setMessageMode(previousMode); }

    std::unique_ptr<BatchRenderConsumer> consumer(bool exitWhenDone, std::vector<BatchImageOutput> outputs = {}) {
        return consumerIn(world, exitWhenDone, std::move(outputs));
    }
    // Takes the world as a parameter so that a test can use a fresh one per case instead of the
    // fixture's shared one.
    static std::unique_ptr<BatchRenderConsumer> consumerIn(FakeBatchWorld& in, bool exitWhenDone,
                                                           std::vector<BatchImageOutput> outputs = {}) {
        auto made = std::make_unique<BatchRenderConsumer>(exitWhenDone, std::move(outputs),
                                                          std::make_unique<FakeEnvironment>(in));
        // No real render target registers the consumer here, so the state is set by hand. Without
        // it the removal counts and registered() would have nothing to start from.
        made->markRegistered();
        return made;
    }
};

}  // namespace

TEST_F(BatchRenderConsumerTest, UnfinishedOrMissingImageDoesNothing) {
    auto watch = consumer(true, {{BatchImageOutput::Png8, "a.png"}});
    watch->onNewImage();  // no image yet
    world.hasImage = true;
    world.samplesPerPixel = 3;
    // At 3 of 4 samples the image exists but is not final. Nothing may be written and the watch
    // has to stay registered for the next image.
    watch->onNewImage();
    EXPECT_EQ(world.removals, 0);
    EXPECT_EQ(world.quits, 0);
    EXPECT_TRUE(world.written.empty());
    EXPECT_TRUE(watch->registered());
}

TEST_F(BatchRenderConsumerTest, FinishedImageUnregistersWritesEveryFileAndQuits) {
    auto watch = consumer(true, {{BatchImageOutput::Png8, "a.png"}, {BatchImageOutput::Exr, "c.exr"}});
    world.hasImage = true;
    world.samplesPerPixel = 4;
    // Capturing starts just before the final image, so the single expected line is the finish
    // message.
    testsupport::LogCapture log;
    watch->onNewImage();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("Render finished: ", 0), 0u) << log.lines()[0];
    EXPECT_EQ(world.removals, 1);
    EXPECT_EQ(world.written, (std::vector<std::string>{"a.png", "c.exr"}));
    EXPECT_EQ(world.quits, 1);
    EXPECT_EQ(world.returnValue, 0);
    watch->onNewImage();  // no second write after the watch ended
    watch.reset();        // and no second removal
    EXPECT_EQ(world.written.size(), 2u);
    EXPECT_EQ(world.removals, 1);
}

TEST_F(BatchRenderConsumerTest, FileThatCannotBeWrittenEndsWithOne) {
    world.failingPath = "b.png";
    auto watch = consumer(true, {{BatchImageOutput::Png8, "b.png"}, {BatchImageOutput::Exr, "c.exr"}});
    world.hasImage = true;
    world.samplesPerPixel = 4;
    watch->onNewImage();
    // The first output fails and the second is still written: one bad path does not cost the user
    // the other images. The failure is remembered in the return value, and the application still
    // quits.
    EXPECT_EQ(world.written, (std::vector<std::string>{"c.exr"}));
    EXPECT_EQ(world.returnValue, 1);
    EXPECT_EQ(world.quits, 1);
}

TEST_F(BatchRenderConsumerTest, FailureQuitsOnlyWhenEveryActiveDeviceFailed) {
    struct Row {
        bool exitWhenDone;
        int failedDevices;
        int quits, returnValue, removals;
    } rows[] = {
        {true, 1, 0, 0, 0},   // one of two failed: nothing happens
        {true, 2, 1, 1, 0},   // both failed: quit with 1, still registered
        {false, 2, 0, 0, 1},  // both failed without quitting: the watch ends, the application stays
    };
    for (const Row& row : rows) {
        // A new world per row starts the counters at zero. It is declared before watch and so
        // destroyed after it, which keeps the reference inside the environment valid. The counts
        // are read while watch still exists, so its destruction cannot affect them.
        FakeBatchWorld local;
        local.failedDevices = static_cast<uint32_t>(row.failedDevices);
        auto watch = consumerIn(local, row.exitWhenDone);
        watch->onRenderFailure();
        EXPECT_EQ(local.quits, row.quits) << row.failedDevices;
        EXPECT_EQ(local.returnValue, row.returnValue) << row.failedDevices;
        EXPECT_EQ(local.removals, row.removals) << row.failedDevices;
    }
}

TEST_F(BatchRenderConsumerTest, NoActiveDeviceCountsAsTotalFailure) {
    // Zero active and zero failed devices: no device is left that could finish the image, so
    // waiting on would never end the run.
    world.activeDevices = 0;
    auto watch = consumer(true);
    testsupport::LogCapture log;
    watch->onRenderFailure();
    EXPECT_EQ(world.returnValue, 1);
    EXPECT_EQ(world.quits, 1);
    EXPECT_TRUE(log.contains("No render device is active."));
}

TEST_F(BatchRenderConsumerTest, TotalFailureShowsEveryDevicesError) {
    world.failedDevices = 2;
    world.deviceFailures = {"Device 0 (a): CUDA error 719", "Device 1 (b): CUDA error 2"};
    auto watch = consumer(true);
    testsupport::LogCapture log;
    watch->onRenderFailure();
    // The whole report is one message with embedded line breaks, so it counts as a single log
    // entry although it spans three lines of text.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0],
              "The render failed on every device.\nDevice 0 (a): CUDA error 719\nDevice 1 (b): CUDA error 2");
    // One failed device of two shows nothing yet.
    FakeBatchWorld partly;
    partly.failedDevices = 1;
    partly.deviceFailures = {"Device 0 (a): CUDA error 719"};
    auto other = consumerIn(partly, true);
    // A second capture that starts after the total failure above, so the messages of the first
    // consumer are not counted here.
    testsupport::LogCapture quiet;
    other->onRenderFailure();
    EXPECT_TRUE(quiet.lines().empty());
}

TEST_F(BatchRenderConsumerTest, StopUnregistersAndDoesNotQuit) {
    auto watch = consumer(true, {{BatchImageOutput::Png8, "a.png"}});
    // The consumer was made with exitWhenDone set, yet a stop must not quit: quitting belongs to a
    // finished or totally failed render. The later reset() shows that destroying a consumer that
    // is already unregistered does not remove it again.
    watch->onRenderStop();
    EXPECT_EQ(world.removals, 1);
    EXPECT_EQ(world.quits, 0);
    EXPECT_FALSE(watch->registered());
    watch.reset();
    EXPECT_EQ(world.removals, 1);
}

TEST_F(BatchRenderConsumerTest, ProgressLineOnlyOnATerminalAtMostFourTimesASecond) {
    world.hasImage = true;
    world.samplesPerPixel = 1;
    auto quiet = consumer(true);
    quiet->onNewStatistics();
    EXPECT_EQ(world.progress, "");  // standard error is no terminal

    world.terminal = true;
    // A new consumer is made after the switch to a terminal, so the test holds whether the
    // consumer asks about the terminal once at its creation or at each update.
    auto watch = consumer(true);
    watch->onNewStatistics();
    world.clock = 0.1;
    world.samplesPerPixel = 2;
    watch->onNewStatistics();  // too soon: not written
    EXPECT_EQ(world.progress.find("2/4 spp"), std::string::npos);
    // Four updates a second means 0.25 s between them. The first was at 0.0, so 0.1 is too early
    // and 0.3 is late enough.
    world.clock = 0.3;
    watch->onNewStatistics();
    EXPECT_NE(world.progress.find("Rendering: 2/4 spp"), std::string::npos);
    world.samplesPerPixel = 4;
    // The clock still stands at 0.3, the time of the previous update. The final 4/4 line is
    // therefore written regardless of the interval, and its newline lets later output start on a
    // line of its own.
    watch->onNewImage();
    EXPECT_NE(world.progress.find("Rendering: 4/4 spp"), std::string::npos);
    EXPECT_EQ(world.progress.back(), '\n');
}

TEST(BatchProgressLine, SpeedAndTimeLeftFromTheCurrentRate) {
    RenderResultStatistics statistics;
    statistics.clear();
    statistics.beautySamplesPerPixel = 12;
    statistics.beautyMaxSamplesPerPixel = 64;
    statistics.renderTime = 12.0;  // one second per sample per pixel: 52 left
    const std::string line = batchProgressLine(statistics);
    EXPECT_EQ(line.rfind("Rendering: 12/64 spp, ", 0), 0u) << line;
    // The size is not set here, so the speed figure itself is not compared, just its unit and the
    // time left: 64 - 12 = 52 samples at 12.0 / 12 = 1 s each.
    EXPECT_NE(line.find("Msamples/s, 00:00:52 left"), std::string::npos) << line;
}

TEST(BatchFinishedLine, RateCountsEveryPixelSampleOverTheRenderTime) {
    RenderResultStatistics statistics;
    statistics.clear();
    // 512 x 256 pixels x 64 samples are 8,388,608 samples. Over 2 s that is 4,194,304 a second,
    // printed as 4.194 Msamples/s.
    statistics.size = {512, 256};
    statistics.beautySamplesPerPixel = 64;
    statistics.beautyMaxSamplesPerPixel = 64;
    statistics.renderTime = 2.0;
    EXPECT_EQ(batchFinishedLine(statistics),
              "Render finished: 512 x 256 pixels, 64 spp in 2.000 s of rendering, 4.194 Msamples/s");
    // Dividing by a zero time would print inf or nan, so the expected rate is a plain 0.000.
    statistics.renderTime = 0.0;  // a render too short to time reports no rate
    EXPECT_EQ(batchFinishedLine(statistics),
              "Render finished: 512 x 256 pixels, 64 spp in 0.000 s of rendering, 0.000 Msamples/s");
}
