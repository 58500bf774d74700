// Background image saving: the writer chosen by suffix, the job forms, queueing on the message thread with
// the real pool and a recording status bar, the synchronous paths, the wait for pending saves and the stop
// that finishes every accepted save.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfStringAttribute.h>
#include <gtest/gtest.h>

#include "foundation/ReplacingFile.h"
#include "imaging/ExrImage.h"
#include "imaging/FreeImageCodec.h"
#include "imaging/ImageSaving.h"
#include "services/AppServices.h"
#include "services/StatusBar.h"
#include "rendertestsupport/RecordingStatusBar.h"
#include "testsupport/LogCapture.h"
#include "testsupport/MessageLoop.h"
#include "testsupport/RunTool.h"
#include "testsupport/TempDir.h"

using testsupport::LogCapture;
using testsupport::TempDir;
using testsupport::readFileBytes;

namespace {

// Writes its text after a pause, through the safe writer; remembers the thread it ran on.
class SlowWriter : public ImageFileWriter {
public:
    // The pause comes before any file access, so for that many milliseconds after the job starts
    // nothing of the target is visible.
    SlowWriter(int milliseconds, std::string content) : mMilliseconds(milliseconds), mContent(std::move(content)) {}
    // Metadata is dropped, so the file holds exactly the given text and tests can compare it
    // whole.
    void setMetadata(const std::string&, const std::string&) override {}
    bool write(const FileName& file) override {
        // Stored before the pause and the file work, so the id is there even when the write fails.
        thread = std::this_thread::get_id();
        std::this_thread::sleep_for(std::chrono::milliseconds(mMilliseconds));
        // The text goes through the replacing writer, so the target path gets its new content only
        // with commit. Tests rely on this when they check that a queued target does not exist yet.
        ReplacingFile out(file.getFullString());
        // The chain stops at the first failure: a file that did not open or was written short is
        // never committed, and the job sees false.
        return out.ok() && out.write(mContent.data(), mContent.size()) && out.commit();
    }
    // Atomic because the thread that runs the job writes it while the test thread reads it.
    std::atomic<std::thread::id> thread{};

private:
    int mMilliseconds;
    std::string mContent;
};

// Builds a job whose file content names its own path, so a test that reads the file back also
// proves that no two jobs were mixed up. The writer is handed out only on request, for tests that
// look at its thread afterwards.
RefPtr<ImageSaveJob> slowJob(const std::string& path, int milliseconds, RefPtr<SlowWriter>* writerOut = nullptr) {
    auto writer = makeRef<SlowWriter>(milliseconds, "content of " + path);
    if (writerOut != nullptr) *writerOut = writer;
    return makeRef<ImageSaveJob>(RefPtr<ImageFileWriter>(writer.get()), FileName(path), Veltra::RenderResultStatistics{});
}

// Builds a job the way an image does, through makeSaveJob, so the suffix of the path picks a real
// writer. With an unsupported suffix the error is logged here already and the job still comes
// back, but without a writer.
RefPtr<ImageSaveJob> imageJob(const std::string& path) {
    RefPtr<ImageBuffer> image = ImageBuffer::create({2, 2}, Veltra::HDR_RGBA, true);
    // Steps of an eighth (0, 0.125, 0.25 and so on) are exact in binary floating point and give
    // every value of the picture a different number.
    for (uint64_t i = 0; i < image->pixels.size(); ++i) image->pixels[i] = float(i) * 0.125f;
    return image->makeSaveJob(FileName(path), {{"veltra", "{}"}});
}

// Keeps the tooltip it was made with, so a test can find this item in the bar and read what the
// save code passed to the factory.
class IconItem : public Veltra::StatusBarItem {
public:
    explicit IconItem(std::string text) : tooltip(std::move(text)) {}
    std::string tooltip;
};

// Appends each text to a vector owned by the test, because the window is handed over to the save
// code and cannot be asked afterwards. The vector must outlive the window.
class RecordingWindow : public ImageSavingWindow {
public:
    explicit RecordingWindow(std::vector<std::string>& texts) : mTexts(texts) {}
    void setText(const std::string& text) override { mTexts.push_back(text); }

private:
    std::vector<std::string>& mTexts;
};

// Keeps only the message calls, in the order they were made, so that icon calls do not disturb the
// counts and positions the tests check.
std::vector<std::string> messages(const testsupport::RecordingStatusBar& bar) {
    std::vector<std::string> texts;
    for (const auto& call : bar.calls())
        if (call.operation == "showMessage") texts.push_back(call.text);
    return texts;
}

// Runs each test with a started save service and a recording status bar. The test thread is the
// message thread: completions are handled only while it runs the loop, which is why counts and
// icons can be checked exactly between queueing and waiting.
class ImageSavingTest : public testsupport::MessageLoopTest {
protected:
    void SetUp() override {
        // The setter returns the bar that was there before, which TearDown puts back.
        previousBar = Veltra::AppServices::setStatusBar(&bar);
        startImageSaving(2);
    }
    void TearDown() override {
        // The order matters. Stopping finishes the writes, the loop then delivers their
        // completions, and these still report to the bar, so the bar may be taken out of its slot
        // only after that. One test has already stopped the service itself, so a second stop must
        // do no harm.
        stopImageSaving();
        runLoopUntil([] { return pendingImageSaveCount() == 0; });
        Veltra::AppServices::setStatusBar(previousBar);
        // Factories are global and outlive a test. The window factory below captures locals of its
        // test by reference, so it must not stay set for the next one.
        setImageSavingIconFactory(nullptr);
        setImageSavingWindowFactory(nullptr);
    }
    // Runs the loop until no save is counted as pending. This is not the same as every report
    // having arrived: a job queued twice leaves the count with its first completion, and its
    // second message comes later.
    bool waitForCompletions() { return runLoopUntil([] { return pendingImageSaveCount() == 0; }); }

    TempDir dir;
    testsupport::RecordingStatusBar bar;
    Veltra::StatusBarComponent* previousBar = nullptr;
};

}  // namespace

TEST(ImageWriterChoice, SuffixDecidesTheWriter) {
    // Sixteen floats are 2 by 2 pixels with four channels, the size and type passed to
    // makeImageWriter below.
    const float pixels[16] = {};
    struct Case {
        const char* name;
        const char* kind;  // "exr", "png" or the suffix named in the error
        const char* error;
    };
    // A null kind marks a name that must get no writer, and only then is the error compared. Case
    // is ignored and only the last suffix counts, so a.exr.tmp is refused as .tmp. Without a
    // suffix the error has nothing to name, which leaves two spaces in a row.
    const Case cases[] = {
        {"/tmp/a.exr", "exr", nullptr},
        {"/tmp/a.EXR", "exr", nullptr},
        {"/tmp/a.Png", "png", nullptr},
        {"/tmp/a.jpg", nullptr, "Format .jpg is not currently supported"},
        {"/tmp/a.exr.tmp", nullptr, "Format .tmp is not currently supported"},
        {"/tmp/noSuffix", nullptr, "Format  is not currently supported"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, since the refused names are checked against the complete
        // list of logged lines.
        LogCapture log;
        RefPtr<ImageFileWriter> writer = makeImageWriter(pixels, {2, 2}, 32, Veltra::HDR_RGBA, true, true, FileName(c.name),
                                                         {{"veltra", "{}"}});
        if (c.kind == nullptr) {
            EXPECT_FALSE(writer) << c.name;
            EXPECT_EQ(log.lines(), (std::vector<std::string>{c.error})) << c.name;
            continue;
        }
        ASSERT_TRUE(writer) << c.name;
        if (std::string(c.kind) == "exr") {
            // The cast tells which writer was made. The header then shows that the metadata entry
            // became a string attribute under its own key and that the alpha channel was set up,
            // all before anything is written.
            auto* exr = dynamic_cast<ExrImageWriter*>(writer.get());
            ASSERT_NE(exr, nullptr) << c.name;
            EXPECT_NE(exr->header().findTypedAttribute<Imf::StringAttribute>("veltra"), nullptr) << c.name;
            EXPECT_NE(exr->header().channels().findChannel("A"), nullptr) << c.name;
        } else {
            EXPECT_NE(dynamic_cast<FipImageWriter*>(writer.get()), nullptr) << c.name;
        }
    }
}

TEST(ImageSaveJobForms, RenderResultBufferGivesItsPassesAndImageType) {
    TempDir dir;
    Veltra::RenderResultStatistics statistics;
    statistics.size = {3, 2};
    statistics.isHdr = true;
    statistics.isLinear = true;
    statistics.premultipliedAlpha = true;
    statistics.hasAlpha = true;
    statistics.addTonemapPass(Veltra::RenderPassId(0));
    statistics.addTonemapPass(Veltra::RenderPassId(3));
    // Value and alpha floats: 8 bytes per pixel.
    auto buffer = makeRef<TonemapResultBuffer>(Veltra::RenderPassId(3), true, 3 * 8, 2);
    const std::string path = (dir / "pass.exr").string();
    // The buffer holds 3 * 8 = 24 bytes in each of 2 rows, which is just what a 3 by 2 picture
    // with value and alpha needs.
    ImageSaveJob job(true, FileName(path), buffer, statistics, {});
    // The pass list comes from the statistics, not from the buffer: both passes are listed
    // although the buffer belongs to pass 3 alone.
    ASSERT_EQ(job.passes.size(), 2u);
    EXPECT_EQ(job.passes[1].passId, Veltra::RenderPassId(3));
    EXPECT_TRUE(job.passes[0].hdr && job.passes[0].linear && job.passes[0].premultipliedAlpha);
    // The job refers to the very buffer it was given and not to a copy of its pixels.
    EXPECT_EQ(job.pixelSource.get(), buffer.get());
    // Runs the job directly on this thread. The test has no fixture, so no save service is started
    // for it.
    ASSERT_TRUE(runImageSaveJob(job));
    // The external exrheader tool must be on the path. It reads the file independently of the
    // writer and must find a single value channel Y beside the alpha.
    const std::string report = testsupport::runTool("exrheader " + path);
    EXPECT_NE(report.find("Y, 32-bit floating-point"), std::string::npos) << report;
    EXPECT_NE(report.find("A, 32-bit floating-point"), std::string::npos) << report;

    // A buffer smaller than the statistics' picture gives no writer instead of a read past its end.
    auto small = makeRef<TonemapResultBuffer>(Veltra::RenderPassId(0), false, 3 * 16, 1);
    LogCapture log;
    // At 16 bytes a pixel, a row of 3 pixels takes 48 bytes and the 3 by 2 picture needs two rows,
    // 96 bytes. This buffer has one row, so the job is built without a writer, and running it
    // fails with a log line.
    ImageSaveJob refused(true, FileName(path), small, statistics, {});
    EXPECT_FALSE(refused.writer);
    EXPECT_FALSE(runImageSaveJob(refused));
    EXPECT_TRUE(log.contains("no suitable image writer was found"));
}

TEST_F(ImageSavingTest, QueuedSaveIsWrittenOnAPoolThreadAndReported) {
    const std::string path = (dir / "image.EXR").string();
    RefPtr<SlowWriter> writer;
    // Keeps a reference to the writer, so its thread id can still be read after the job is done.
    RefPtr<ImageSaveJob> slow = slowJob((dir / "slow.bin").string(), 1, &writer);
    ASSERT_TRUE(queueImageSave(imageJob(path)));
    ASSERT_TRUE(queueImageSave(slow));
    // Exact even if a write has already ended, because the count falls only when this thread runs
    // its loop.
    EXPECT_EQ(pendingImageSaveCount(), 2);
    ASSERT_TRUE(waitForCompletions());

    const std::string bytes = readFileBytes(path);
    EXPECT_TRUE(isExrData(bytes.data(), bytes.size()));
    EXPECT_NE(writer->thread.load(), std::this_thread::get_id());
    EXPECT_EQ(readFileBytes(dir / "slow.bin"), "content of " + (dir / "slow.bin").string());
    const std::vector<std::string> texts = messages(bar);
    // Two messages for each save, one when it is queued and one when its completion is handled.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "Saving image...");
    EXPECT_EQ(texts[1], "Saving image...");
    // The start messages are sent while queueing and so come first, but either save may finish
    // first. The result is therefore searched for and not expected at a fixed place.
    EXPECT_TRUE(std::find(texts.begin(), texts.end(), "Saved " + path) != texts.end());
    for (const auto& call : bar.calls()) EXPECT_EQ(call.milliseconds, call.operation == "showMessage" ? 5000 : 0);
}

TEST_F(ImageSavingTest, UnsupportedFormatFailsWithoutLeavingAFile) {
    const std::string path = (dir / "photo.jpg").string();
    // Must be there before the job is built, as the first error is logged while the writer is
    // chosen.
    LogCapture log;
    RefPtr<ImageSaveJob> job = imageJob(path);
    EXPECT_TRUE(log.contains("Format .jpg is not currently supported"));
    // Queueing still succeeds: the missing writer is noticed only when the job runs, so the
    // failure arrives as a status message and not as a return value.
    ASSERT_TRUE(queueImageSave(job));
    ASSERT_TRUE(waitForCompletions());
    EXPECT_TRUE(log.contains("no suitable image writer was found"));
    EXPECT_EQ(messages(bar), (std::vector<std::string>{"Saving image...", "Saving " + path + " failed"}));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ImageSavingTest, IconIsShownWhileTheSaveIsPending) {
    setImageSavingIconFactory([](const std::string& tooltip) { return std::make_unique<IconItem>(tooltip); });
    const std::string path = (dir / "icon.png").string();
    ASSERT_TRUE(queueImageSave(slowJob(path, 1)));
    // The item is added before queueImageSave returns and removed by the completion. The loop has
    // not run yet, so it is still there even if the file is already written.
    ASSERT_EQ(bar.items().size(), 1u);
    // The bar owns the item, so this pointer is good only until the completion removes it. It must
    // not be used after the wait below.
    auto* icon = dynamic_cast<IconItem*>(bar.items()[0]);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->tooltip, "Saving " + path);
    ASSERT_TRUE(waitForCompletions());
    EXPECT_TRUE(bar.items().empty());
    const auto calls = bar.calls();
    ASSERT_GE(calls.size(), 2u);
    // The icon goes up before the first message is shown.
    EXPECT_EQ(calls.front().operation, "addItem");
    EXPECT_EQ(calls.front().placement, 0);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const auto& c) { return c.operation == "removeItem"; }), 1);
}

TEST_F(ImageSavingTest, NoStatusBarStillWritesAndReports) {
    // Empties the slot that SetUp filled. The recording bar is then attached to nothing, so a call
    // on it would mean that the save code had kept an old pointer. TearDown restores the earlier
    // bar as usual.
    Veltra::AppServices::setStatusBar(nullptr);
    setImageSavingIconFactory([](const std::string& tooltip) { return std::make_unique<IconItem>(tooltip); });
    ASSERT_TRUE(queueImageSave(slowJob((dir / "headless.bin").string(), 1)));
    ASSERT_TRUE(waitForCompletions());
    EXPECT_TRUE(std::filesystem::exists(dir / "headless.bin"));
    EXPECT_TRUE(bar.calls().empty());
}

TEST_F(ImageSavingTest, SynchronousPathsWriteAtOnce) {
    setImageSavingIconFactory([](const std::string& tooltip) { return std::make_unique<IconItem>(tooltip); });
    struct Case {
        const char* name;
        std::function<bool(const RefPtr<ImageSaveJob>&)> queue;
    };
    const Case cases[] = {
        {"from a worker thread",
         [](const RefPtr<ImageSaveJob>& job) {
             bool queued = false;
             // Off the message thread the job is written before queueImageSave returns. Joining
             // first makes it well defined to read the flag the worker set.
             std::thread worker([&] { queued = queueImageSave(job); });
             worker.join();
             return queued;
         }},
        {"after stopImageSaving",
         [](const RefPtr<ImageSaveJob>& job) {
             // With the service stopped the write happens inside the call. The service is started
             // again so that the next use and TearDown find it as SetUp left it.
             stopImageSaving();
             const bool queued = queueImageSave(job);
             startImageSaving(2);
             return queued;
         }},
    };
    for (const Case& c : cases) {
        const std::string path = (dir / (std::string(c.name) + ".png")).string();
        // The loop is not run here, so the file must be there on return and the save must never
        // have been counted as pending.
        EXPECT_TRUE(c.queue(slowJob(path, 0))) << c.name;
        EXPECT_TRUE(std::filesystem::exists(path)) << c.name;
        EXPECT_EQ(pendingImageSaveCount(), 0) << c.name;
        // A failed synchronous write reports its failure.
        LogCapture log;
        // The job has no writer. Here the caller gets the result of the write itself, whereas a
        // queued job of this kind returns true and fails later.
        EXPECT_FALSE(c.queue(imageJob((dir / (std::string(c.name) + ".jpg")).string()))) << c.name;
    }
    // Neither icon nor message is used on this path, even with an icon factory set.
    EXPECT_TRUE(bar.calls().empty());
}

TEST_F(ImageSavingTest, TargetFolderMustBeThereOrMakeable) {
    testsupport::writeFileBytes(dir / "plain", "x");
    LogCapture log;
    // A plain file stands where the folder would have to be, so the folder cannot be made. The
    // save is refused before it is counted or shown.
    EXPECT_FALSE(queueImageSave(slowJob((dir / "plain/below.png").string(), 0)));
    EXPECT_EQ(pendingImageSaveCount(), 0);
    EXPECT_TRUE(bar.calls().empty());

    // A missing folder is made; the target itself appears only when written.
    const std::string nested = (dir / "new/folder/image.png").string();
    // The pause of 50 ms leaves time for the two checks below: the folder is made while queueing,
    // the file only when the writer commits.
    ASSERT_TRUE(queueImageSave(slowJob(nested, 50)));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "new/folder"));
    EXPECT_FALSE(std::filesystem::exists(nested));
    ASSERT_TRUE(waitForCompletions());
    EXPECT_TRUE(std::filesystem::exists(nested));
}

TEST_F(ImageSavingTest, TargetLockedByAnotherWriterIsStillWritten) {
    const auto target = dir / "locked.bin";
    testsupport::writeFileBytes(target, "old");
    // A write lock needs a descriptor that is open for writing.
    const int descriptor = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    // Zeroed, so start and length are 0, which locks the whole file however long it grows. This
    // kind of lock also requires the process id field to be 0.
    struct flock region {};
    region.l_type = F_WRLCK;
    region.l_whence = SEEK_SET;
    // The lock belongs to the open file description and not to the process, so it conflicts with
    // another open of the file in this same process. An ordinary record lock would not.
    ASSERT_EQ(::fcntl(descriptor, F_OFD_SETLK, &region), 0);
    ASSERT_TRUE(queueImageSave(slowJob(target.string(), 0)));
    ASSERT_TRUE(waitForCompletions());
    ::close(descriptor);
    // The lock was held until the completion had been handled, and the path still has the new
    // content.
    EXPECT_EQ(readFileBytes(target), "content of " + target.string());
    EXPECT_EQ(messages(bar).back(), "Saved " + target.string());
}

TEST_F(ImageSavingTest, SameJobQueuedTwiceLeavesWithTheFirstCompletion) {
    RefPtr<ImageSaveJob> job = slowJob((dir / "twice.bin").string(), 20);
    // Each queueing counts as one, but the first completion takes both entries of the job away.
    // The second one still reports and must not push the count below zero.
    ASSERT_TRUE(queueImageSave(job));
    ASSERT_TRUE(queueImageSave(job));
    EXPECT_EQ(pendingImageSaveCount(), 2);
    // Two start messages and the first completion make three. At least three is accepted, as both
    // completions may be handled in one turn of the loop.
    ASSERT_TRUE(runLoopUntil([&] { return messages(bar).size() >= 3; }));
    EXPECT_EQ(pendingImageSaveCount(), 0);
    // Waits for the message and not for the count, which is already 0 at this point.
    ASSERT_TRUE(runLoopUntil([&] { return messages(bar).size() == 4; }));
    EXPECT_EQ(pendingImageSaveCount(), 0);
}

TEST_F(ImageSavingTest, WaitingShowsTheCountThenTheLastFile) {
    std::vector<std::string> texts;
    int windows = 0;
    setImageSavingWindowFactory([&] {
        ++windows;
        return std::make_unique<RecordingWindow>(texts);
    });
    waitForImageSaves();  // nothing pending: no window
    EXPECT_EQ(windows, 0);

    const std::string last = (dir / "c.bin").string();
    // The pauses are far enough apart that the jobs finish in the order a, b, c, whether they run
    // side by side or one after another. The expected texts depend on that order.
    ASSERT_TRUE(queueImageSave(slowJob((dir / "a.bin").string(), 30)));
    ASSERT_TRUE(queueImageSave(slowJob((dir / "b.bin").string(), 60)));
    ASSERT_TRUE(queueImageSave(slowJob(last, 200)));
    // Handles the completions itself, as the test does not run the loop here, and returns only
    // when none is left.
    waitForImageSaves();
    EXPECT_EQ(pendingImageSaveCount(), 0);
    EXPECT_EQ(windows, 1);
    // One window shows all three texts. While several saves are left it gives their number, and
    // for the last one it gives the file.
    EXPECT_EQ(texts, (std::vector<std::string>{"saving 3 images...", "saving 2 images...", "saving " + last + "..."}));
    EXPECT_EQ(readFileBytes(last), "content of " + last);
}

TEST_F(ImageSavingTest, FinishedCallbackRunsOnceTheLastSaveIsWritten) {
    int atOnce = 0;
    // With nothing to wait for the callback runs before the call returns, without a turn of the
    // loop.
    whenImageSavesFinished([&] { ++atOnce; });  // nothing pending
    EXPECT_EQ(atOnce, 1);

    const std::string first = (dir / "first.bin").string();
    const std::string last = (dir / "last.bin").string();
    ASSERT_TRUE(queueImageSave(slowJob(first, 10)));
    ASSERT_TRUE(queueImageSave(slowJob(last, 150)));
    std::vector<std::string> seen;  // what each call found written
    // Reads the files and the count at the moment of the call, so the one entry proves that both
    // files were complete and the count was already 0. An early call would show an empty or
    // missing part.
    whenImageSavesFinished([&] {
        seen.push_back(readFileBytes(first) + "|" + readFileBytes(last) + "|" +
                       std::to_string(pendingImageSaveCount()));
    });
    // The loop has not run since the saves were queued, so the callback cannot have come yet.
    EXPECT_TRUE(seen.empty());
    ASSERT_TRUE(runLoopUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, (std::vector<std::string>{"content of " + first + "|content of " + last + "|0"}));

    // The callback is spent: a later round does not call it again.
    ASSERT_TRUE(queueImageSave(slowJob((dir / "again.bin").string(), 0)));
    ASSERT_TRUE(waitForCompletions());
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(atOnce, 1);
}

TEST_F(ImageSavingTest, StopFinishesEveryQueuedSave) {
    std::vector<std::string> paths;
    // The five pauses add up to 200 ms, so the stop comes while saves are still waiting or
    // running.
    for (int i = 0; i < 5; ++i) {
        paths.push_back((dir / ("stop" + std::to_string(i) + ".bin")).string());
        ASSERT_TRUE(queueImageSave(slowJob(paths.back(), 40)));
    }
    // Returns only when every accepted job is written, so the files are read at once and without
    // running the loop.
    stopImageSaving();
    for (const std::string& path : paths) EXPECT_EQ(readFileBytes(path), "content of " + path);
    // The completions still arrive and report.
    ASSERT_TRUE(waitForCompletions());
    // Five start messages and five results: the stop drops no completion.
    EXPECT_EQ(messages(bar).size(), 10u);
}
