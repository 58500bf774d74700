// A film's saved state and the film data record: round trips, the hold a saved table keeps, and loads
// that are refused without changing the film.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "FilmTestFixture.h"
#include "binary/BinaryBlob.h"
#include "binary/BinaryGroup.h"
#include "binary/BinaryTable.h"
#include "foundation/WorkerThreadPool.h"
#include "render/film/RenderFilm.h"
#include "render/film/RenderFilmDataFill.h"
#include "testsupport/LogCapture.h"

using namespace filmtest;

namespace {

// A 20 x 12 beauty film: one tile.
void configure(RenderFilm& film, uint32_t maxDepthSamples = 0) {
    Configuration config;
    // With 0 the film keeps no deep data, and its saved table then has no entry 10.
    config.maxDepthSamples = maxDepthSamples;
    ASSERT_TRUE(configureFilm(film, filmSettings(20, 12), passesOf({0}), config));
}

// Takes three slices: one merged with values from base, one failed, one left out.
void renderSome(RenderFilm& film, CountingOwner& owner, float base) {
    // The order of the three calls matters: this slice gets sample indices 0 and 1, the failed one
    // gets 2 and the one left out gets 3. The round trip test relies on these numbers.
    RefPtr<RenderFilmWork> merged = film.takeWork(8, 2, false);
    RefPtr<RenderFilmWork> failed = film.takeWork(8, 1, false);
    RefPtr<RenderFilmWork> out = film.takeWork(8, 1, false);
    // A null result reports failure: nothing is merged and index 2 becomes free to hand out again.
    film.returnWork(failed, nullptr);
    // Each value encodes its place. With base 1, channel 1 at x 3, y 2 holds 1 + 1000 + 40 + 3 =
    // 1044, so a shifted row or a swapped channel changes the bytes.
    film.returnWork(merged, makeResult(*merged, 4, [&](uint32_t c, uint32_t x, uint32_t y) {
        return base + float(c * 1000 + y * 20 + x);
    }));
    // Merging happens on the worker pool, so the film is settled only after this wait. The owner
    // must be new, because the count has to be exactly 1.
    ASSERT_TRUE(waitUntil([&] { return owner.merges.load() == 1; }));
}

// Buffer bytes and every tile's counts, to see whether a film changed.
std::string fingerprint(RenderFilm& film) {
    RefPtr<RenderFilmBuffer> buffer = film.holdFilmBuffer();
    // The hold is given back at once, so taking a fingerprint does not leave the film held. The
    // reference keeps the buffer alive for the copy.
    film.releaseHold();
    std::string bytes(reinterpret_cast<const char*>(buffer->data()), buffer->size());
    // The separators keep neighbouring counts apart; without them 1 and 23 would read the same as
    // 12 and 3.
    for (const FilmTile& tile : film.copyFullTiles())
        bytes.append("|").append(std::to_string(tile.finishedSamples)).append("/").append(std::to_string(tile.assignedSamples))
            .append("/").append(std::to_string(tile.indices.handedOutCount()));
    return bytes + "|" + std::to_string(film.getFinishedSamples()) + "|" + std::to_string(film.getSubsampleMode());
}

TEST(RenderFilmData, IsOneHundredFiftyTwoBytesAndRoundTrips) {
    RenderFilm beauty("beauty", nullptr, &twoWorkerPool());
    RenderFilm info("info", nullptr, &twoWorkerPool());
    configure(beauty, 2);
    ASSERT_TRUE(configureFilm(info, filmSettings(20, 12), passesOf({1003, 1000})));
    RefPtr<RenderFilmData> data = makeRef<RenderFilmData>();
    fillRenderFilmData(*data, beauty, info, 0.25f);
    EXPECT_EQ(data->serializedSize(), 152u);
    EXPECT_EQ(data->beautyResolution[0], 20u);
    EXPECT_EQ(data->beautyPitch, 20u);
    EXPECT_EQ(data->beautyChannelCount, 4u);
    EXPECT_EQ(data->infoKernelChannelFlags, (1u << 0) | (1u << 4));
    // 4800 bytes: 20 pixels by 12 rows with five channels of 4 bytes. The beauty film's four
    // channels would need only 3840.
    EXPECT_EQ(data->maxTileBufferSize, 20u * 5 * 12 * 4);  // the info film has the larger channel count
    EXPECT_EQ(data->seedSamplesPerPixel, 8u);
    EXPECT_EQ(data->deepDepthBytes, 20u * 12 * 8 * 2 * 4);

    uint8_t bytes[152];
    uint8_t* writer = bytes;
    data->serialize(writer);
    // The writer is advanced by what was written, so this proves that the record fills the array
    // exactly and does not run past it.
    EXPECT_EQ(writer, bytes + 152);
    RenderFilmData copy;
    const uint8_t* reader = bytes;
    copy.deserialize(reader);
    EXPECT_EQ(reader, bytes + 152);
    // Only the plain data part is compared; the objects around it are separate and need not match
    // byte for byte.
    EXPECT_EQ(0, std::memcmp(static_cast<const RenderFilmDataPod*>(&copy),
                             static_cast<const RenderFilmDataPod*>(data.get()), 152));
}

TEST(RenderFilmState, SaveThenLoadRestoresBufferTilesAndTheIndicesThatWereOut) {
    CountingOwner owner;
    RenderFilm saved("beauty", &owner, &twoWorkerPool());
    configure(saved);
    renderSome(saved, owner, 1.0f);
    RefPtr<BinaryTable> table = saved.saveState();
    ASSERT_TRUE(table);
    EXPECT_TRUE(saved.isHeld());  // the table's buffer blob refers to the film's buffer
    EXPECT_FALSE(table->has(10));  // no deep data

    RenderFilm loaded("beauty", nullptr, &twoWorkerPool());
    configure(loaded);
    // Read after configuring, so that the increase checked below comes from the load alone.
    const uint32_t generation = loaded.getResetGeneration();
    ASSERT_TRUE(loaded.loadState(*table));
    EXPECT_GT(loaded.getResetGeneration(), generation);
    // Loading takes the tiles and the buffer out of the table, so each load needs a freshly saved
    // one.
    EXPECT_FALSE(table->has(7));
    EXPECT_FALSE(table->has(9));
    table = nullptr;
    // Once the load and the table have let go of the blob, the saved film is free again; the
    // loaded film does not depend on its buffer.
    EXPECT_FALSE(saved.isHeld());

    const std::string expected = fingerprint(saved), actual = fingerprint(loaded);
    // Compares only the first 3840 bytes. The counts behind them may differ, since the loaded film
    // no longer has any work out.
    EXPECT_EQ(expected.substr(0, 20 * 12 * 4 * 4), actual.substr(0, 20 * 12 * 4 * 4));  // buffer byte for byte
    const std::vector<FilmTile> tiles = loaded.copyFullTiles();
    ASSERT_EQ(tiles.size(), 1u);
    // Two merged samples for each of the 240 pixels; the failed index and the one left out add
    // nothing.
    EXPECT_EQ(tiles[0].finishedSamples, 2u * 240);
    EXPECT_EQ(tiles[0].assignedSamples, tiles[0].finishedSamples);  // what was out is handed out again
    EXPECT_EQ(loaded.getFinishedSamplesPerPixel(), 2u);
    // Asks for two indices and gets exactly the two that were unfinished, before any new one.
    RefPtr<RenderFilmWork> next = loaded.takeWork(8, 2, false);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->sampleIndices[0], 2u);  // the failed index
    EXPECT_EQ(next->sampleIndices[1], 3u);  // the one out at save time
}

TEST(RenderFilmState, SavingWhileDeepBinsAreCreatedIsRefused) {
    CountingOwner owner;
    RenderFilm film("beauty", &owner, &twoWorkerPool());
    Configuration config;
    config.maxDepthSamples = 1;
    ASSERT_TRUE(configureFilm(film, filmSettings(4, 2), passesOf({0}), config));
    RefPtr<RenderFilmWork> work = film.takeWork(4, 1, false);
    film.returnWork(work, makeResult(*work, 4, [](uint32_t, uint32_t, uint32_t) { return 1.0f; }));
    // Waits until the merge on the worker has brought the film into the state in which its bins
    // are requested.
    ASSERT_TRUE(waitUntil([&] { return film.getDeepState() == kDeepRequestBins; }));
    testsupport::LogCapture log;
    EXPECT_FALSE(film.saveState());
    EXPECT_TRUE(log.contains("cannot save the render state while deep bins are created"));
    // A refused save must not leave a hold behind, or the film would stay held with no table to
    // release it.
    EXPECT_FALSE(film.isHeld());
}

TEST(RenderFilmState, DeepDataRoundTripsWithTheBinsState) {
    CountingOwner owner;
    RenderFilm saved("beauty", &owner, &twoWorkerPool());
    configure(saved, 2);
    RefPtr<BinaryTable> table = saved.saveState();
    ASSERT_TRUE(table && table->has(10));
    RefPtr<BinaryTable> deep;
    ASSERT_TRUE(table->getTable(10, deep));
    RefPtr<BinaryBlob> counts;
    ASSERT_TRUE(deep->getBlob(16, counts));
    // Each pixel has two count bytes with x first, so byte 10 is the x of pixel 5, which is read
    // back at the end.
    const_cast<uint8_t*>(counts->data())[2 * 5] = 3;  // the blob is the film's own array
    deep->erase(13);
    // Sets the state by hand, so the load can be tested without rendering until the bins exist.
    deep->set(13, int32_t(kDeepBinsCreated));

    RenderFilm loaded("beauty", nullptr, &twoWorkerPool());
    // Uses the same depth setting as the saved film, because a load is refused when the
    // configurations differ.
    configure(loaded, 2);
    ASSERT_TRUE(loaded.loadState(*table));
    EXPECT_TRUE(loaded.deepBinsCreated());
    RefPtr<RefVector<float>> values;
    RefPtr<DeepCountArray> loadedCounts;
    loaded.holdDeepData(values, loadedCounts);
    loaded.releaseHold();
    EXPECT_EQ((*loadedCounts)[5].x, 3);
}

TEST(SampleIndexTrackerState, SavedTrackersLoadWithOutstandingIndicesGivenBack) {
    SampleIndexTracker sequential;
    sequential.reset(true);
    sequential.allocateOne();
    RefPtr<BinaryTable> sequentialTable = sequential.save();
    // A sequential tracker saves two entries; the table built below for the other kind has four.
    EXPECT_EQ(sequentialTable->size(), 2u);

    // Entry 0 says that the tracker is not sequential, entry 1 is the next new index, entry 2 is
    // the index of the first state and entry 3 holds the states. They agree only if entry 2 plus
    // the number of states equals entry 1: 5 + 3 = 8.
    auto trackerTable = [](uint32_t next) {
        RefPtr<BinaryTable> table = makeRef<BinaryTable>();
        const uint32_t states[3] = {0, 2, 1};
        table->set(0, false);
        table->set(1, next);
        table->set(2, uint32_t(5));
        table->setBlob(3, makeRef<CopyBinaryBlob>(states, sizeof(states)));
        return table;
    };
    SampleIndexTracker tracker;
    ASSERT_TRUE(tracker.load(*trackerTable(8)));
    // State 0, an index that was out, becomes 1, given back. The finished 2 and the 1 already
    // given back stay, which makes two returned indices.
    EXPECT_EQ(tracker.states(), (std::vector<uint32_t>{1, 2, 1}));
    EXPECT_EQ(tracker.returnedCount(), 2u);
    // The first returned index is at position 0, and the states start at 5.
    EXPECT_EQ(tracker.allocateOne(), 5u);

    testsupport::LogCapture log;
    // 5 + 3 is 8 and not 9, so the table contradicts itself and is refused.
    EXPECT_FALSE(tracker.load(*trackerTable(9)));
    EXPECT_TRUE(log.contains("assigned index count doesn't match finished and unfinished index counts"));
}

TEST(RenderFilmState, RefusedLoadsLeaveTheFilmExactlyAsItWas) {
    struct Case {
        const char* what;
        std::function<void(BinaryTable&)> spoil;
        std::string message;
    };
    // Reaches the first tile through group 7. The group and the tile are shared with the table, so
    // a change made here is what loadState() later reads.
    auto replaceTile = [](BinaryTable& table, const std::function<void(BinaryTable&)>& change) {
        RefPtr<BinaryGroup> group;
        RefPtr<BinaryTable> tile;
        ASSERT_TRUE(table.getGroup(7, group));
        ASSERT_TRUE(group->getTable(0, tile));
        change(*tile);
    };
    const Case cases[] = {
        {"tracker next index",
         [&](BinaryTable& table) {
             replaceTile(table, [](BinaryTable& tile) {
                 RefPtr<BinaryTable> tracker;
                 ASSERT_TRUE(tile.getTable(4, tracker));
                 tracker->erase(1);
                 // No count of states in the saved tracker adds up to 99.
                 tracker->set(1, uint32_t(99));
             });
         },
         "assigned index count doesn't match finished and unfinished index counts"},
        {"resolution",
         [](BinaryTable& table) {
             // One pixel wider than the film that loads it.
             table.erase(0);
             table.set(0, Veltra::Vec2<uint32_t>{21, 12});
         },
         "loaded configuration for film 'beauty' doesn't match the configuration of the project render settings"},
        {"sub-sample mode 0",
         [](BinaryTable& table) {
             table.erase(3);
             table.set(3, int32_t(0));
         },
         "failed to load sub-sample mode for film 'beauty'"},
        {"sub-sample mode 3",
         [](BinaryTable& table) {
             table.erase(3);
             table.set(3, int32_t(3));
         },
         "failed to load sub-sample mode for film 'beauty'"},
        {"tile outside the film",
         [&](BinaryTable& table) {
             replaceTile(table, [](BinaryTable& tile) {
                 RefPtr<BinaryBlob> blob;
                 ASSERT_TRUE(tile.getBlob(0, blob));
                 FilmTileGeometry geometry;
                 // The geometry is copied out, changed and stored as a new blob, which leaves the
                 // saved blob itself untouched.
                 std::memcpy(&geometry, blob->data(), sizeof(geometry));
                 geometry.offset[0] = 8;  // 20 wide from x 8 runs past the film
                 tile.erase(0);
                 tile.setBlob(0, makeRef<CopyBinaryBlob>(&geometry, sizeof(geometry)));
             });
         },
         "failed to load tile of film 'beauty'"},
        {"wrong pixel count",
         [&](BinaryTable& table) {
             replaceTile(table, [](BinaryTable& tile) {
                 RefPtr<BinaryBlob> blob;
                 ASSERT_TRUE(tile.getBlob(0, blob));
                 FilmTileGeometry geometry;
                 std::memcpy(&geometry, blob->data(), sizeof(geometry));
                 // The rectangle still lies inside the film, so only the check of its pixel count
                 // can refuse this tile.
                 geometry.pixelCount += 4;
                 tile.erase(0);
                 tile.setBlob(0, makeRef<CopyBinaryBlob>(&geometry, sizeof(geometry)));
             });
         },
         "failed to load tile of film 'beauty'"},
        {"truncated buffer",
         [](BinaryTable& table) {
             RefPtr<BinaryBlob> blob;
             ASSERT_TRUE(table.getBlob(9, blob));
             // One float short. The blob is otherwise intact, so the size is the only thing wrong
             // with it.
             RefPtr<BinaryBlob> shorter = makeRef<CopyBinaryBlob>(blob->data(), blob->size() - 4);
             table.erase(9);
             table.setBlob(9, shorter);
         },
         "invalid loaded buffer size of film 'beauty'"},
        {"random values", [](BinaryTable& table) { table.erase(6); },
         "failed to load configuration for film 'beauty' (2)"},
        {"no tiles",
         [](BinaryTable& table) {
             table.erase(7);
             // Entry 7 is still present but empty, which tests the number of tiles and not a
             // missing entry.
             table.setGroup(7, makeRef<BinaryGroup>());
         },
         "failed to load tiles of film 'beauty'"},
        {"deep data on a film without",
         [](BinaryTable& table) {
             RefPtr<BinaryTable> deep = makeRef<BinaryTable>();
             // Fills in all the deep entries, 11 to 16, so the table is refused because the film
             // has no deep data and not because an entry is missing.
             for (int32_t id : {11, 12}) deep->set(id, uint32_t(1));
             deep->set(13, int32_t(0));
             for (int32_t id : {14, 15, 16}) deep->setBlob(id, makeRef<CopyBinaryBlob>("", 0));
             table.setTable(10, deep);
         },
         "loaded configuration for film 'beauty' doesn't match the configuration of the project render settings"},
    };
    // Each film needs its own owner, since renderSome() waits for that owner's first merge.
    CountingOwner sourceOwner, targetOwner;
    RenderFilm source("beauty", &sourceOwner, &twoWorkerPool());
    configure(source);
    renderSome(source, sourceOwner, 1.0f);
    RenderFilm target("beauty", &targetOwner, &twoWorkerPool());
    configure(target);
    // The base of 500 sets the target's pixels apart from the source's, so even a partly copied
    // buffer would change the fingerprint.
    renderSome(target, targetOwner, 500.0f);
    const std::string before = fingerprint(target);
    const uint32_t generation = target.getResetGeneration();
    for (const Case& c : cases) {
        // Saved anew for each case, because spoiling changes the table and one case must not
        // affect the next.
        RefPtr<BinaryTable> table = source.saveState();
        ASSERT_TRUE(table);
        c.spoil(*table);
        testsupport::LogCapture log;
        EXPECT_FALSE(target.loadState(*table)) << c.what;
        EXPECT_TRUE(log.contains(c.message)) << c.what;
        // All cases load into the same target, so each refusal has to leave it intact for the
        // following one as well.
        EXPECT_EQ(fingerprint(target), before) << c.what;
        // The generation is not part of the fingerprint; checking it shows that the film was not
        // even reset on the way to the refusal.
        EXPECT_EQ(target.getResetGeneration(), generation) << c.what;
    }
}

}  // namespace
