// Tonemap results: buffer sizes by pass kind and HDR flag, serials, recycling of the previous result's
// buffers, lookups and the 8-bit copy of HDR buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "render/TonemapResult.h"

using namespace Veltra;

namespace {

// The order of the passes matters: the result creates its buffers in this order, which is what
// bufferAt() and takeNextPass() follow.
RenderResultStatistics statisticsFor(uint32_t width, uint32_t height, bool hdr, std::vector<RenderPassId> passes) {
    RenderResultStatistics s;
    s.size = {width, height};
    s.isHdr = hdr;
    s.setTonemapPasses(passes);
    return s;
}

}  // namespace

TEST(TonemapResultBuffers, AreSizedByPassKindAndHdrFlag) {
    struct Case {
        bool hdr;
        uint64_t colourBytes, greyBytes;
        uint32_t colourPitch, greyPitch;
    };
    // For 100 x 50 pixels a colour buffer has 4 channels and a grey one 2. LDR takes one byte per
    // channel, so 100 x 4 = 400 bytes per row and 20000 in all; HDR takes a float, which makes
    // each number four times as large.
    for (const Case& c : {Case{false, 20000, 10000, 400, 200}, Case{true, 80000, 40000, 1600, 800}}) {
        auto result = makeRef<TonemapResult>(statisticsFor(100, 50, c.hdr, {RENDER_PASS_BEAUTY, RENDER_PASS_Z_DEPTH}));
        ASSERT_EQ(result->bufferCount(), 2u);
        RefPtr<TonemapResultBuffer> beauty = result->findBuffer(RENDER_PASS_BEAUTY);
        RefPtr<TonemapResultBuffer> depth = result->findBuffer(RENDER_PASS_Z_DEPTH);
        ASSERT_TRUE(beauty && depth);
        EXPECT_EQ(result->bufferAt(0), beauty);
        EXPECT_EQ(result->bufferAt(1), depth);
        EXPECT_EQ(result->bufferAt(2), nullptr);
        EXPECT_EQ(beauty->byteSize(), c.colourBytes);
        EXPECT_EQ(beauty->pitch(), c.colourPitch);
        EXPECT_FALSE(beauty->isGreyscale());
        EXPECT_EQ(beauty->channelCount(), 4u);
        EXPECT_EQ(depth->byteSize(), c.greyBytes);
        EXPECT_EQ(depth->pitch(), c.greyPitch);
        EXPECT_TRUE(depth->isGreyscale());
        EXPECT_EQ(depth->channelCount(), 2u);
        // A buffer carries the serial of its result, so a consumer holding only the buffer can
        // tell which result it came from.
        EXPECT_EQ(beauty->resultSerial(), result->serial());
        EXPECT_EQ(depth->renderPassId(), RENDER_PASS_Z_DEPTH);
        // Pixels come on first use.
        EXPECT_EQ(beauty->buffer(), nullptr);
        // Only the first call allocates; later calls return the same pixels, so calling it again
        // doesn't lose what was written.
        EXPECT_NE(beauty->allocateBuffer(), nullptr);
        EXPECT_EQ(beauty->allocateBuffer(), beauty->buffer());
        EXPECT_EQ(result->findBuffer(RENDER_PASS_DIFFUSE), nullptr);
        EXPECT_EQ(result->passesCompleted(), 0u);
        EXPECT_FALSE(result->isComplete());
    }
}

TEST(TonemapResultBuffers, AllocationRoundsTheSizeUpTo4Bytes) {
    TonemapResultBuffer odd(10);
    EXPECT_EQ(odd.byteSize(), 10u);
    uint8_t* pixels = odd.allocateBuffer();
    ASSERT_NE(pixels, nullptr);
    // The rounding happens on allocation and changes the reported size: 10 before, 12 after. Code
    // that compares sizes must allow for both values.
    EXPECT_EQ(odd.byteSize(), 12u);
    pixels[11] = 1;  // the rounded-up bytes exist (ASan)
    // Fresh pixels start at zero.
    EXPECT_EQ(pixels[0], 0u);

    TonemapResultBuffer empty(0);
    // A size of zero gives null instead of an empty allocation, so callers have to check the
    // pointer.
    EXPECT_EQ(empty.allocateBuffer(), nullptr);
    EXPECT_EQ(empty.byteSize(), 0u);
}

TEST(TonemapResult, AZeroSizedImageOrNoPassHasNoBuffers) {
    // Width 0, height 0 and an empty pass list each suffice to leave the result without buffers,
    // whatever the other values are.
    for (const RenderResultStatistics& s :
         {statisticsFor(0, 50, false, {RENDER_PASS_BEAUTY}), statisticsFor(100, 0, true, {RENDER_PASS_BEAUTY}),
          statisticsFor(100, 50, false, {})}) {
        auto result = makeRef<TonemapResult>(s);
        EXPECT_EQ(result->bufferCount(), 0u);
        EXPECT_EQ(result->findBuffer(RENDER_PASS_BEAUTY), nullptr);
        // With no pass to wait for, the result counts as complete from the start; otherwise a
        // consumer waiting for it would never finish.
        EXPECT_TRUE(result->isComplete());
    }
    auto empty = makeRef<TonemapResult>();
    EXPECT_EQ(empty->bufferCount(), 0u);
    EXPECT_EQ(empty->statistics().subsampleMode, 1u);
}

TEST(TonemapResult, SerialsAreUniqueAndGrow) {
    auto first = makeRef<TonemapResult>();
    auto second = makeRef<TonemapResult>(statisticsFor(4, 4, false, {RENDER_PASS_BEAUTY}));
    auto third = makeRef<TonemapResult>();
    // Only a lower bound can be checked here, because other tests in the same process may have
    // advanced the counter already.
    EXPECT_GE(first->serial(), 1u);
    // Both constructors draw from one counter, so results made one after another differ by exactly
    // 1.
    EXPECT_EQ(second->serial(), first->serial() + 1);
    EXPECT_EQ(third->serial(), second->serial() + 1);
}

TEST(TonemapResultRecycling, ReusesOnlyBuffersNobodyHolds) {
    const auto stats = statisticsFor(8, 4, false, {RENDER_PASS_BEAUTY, RENDER_PASS_Z_DEPTH, RENDER_PASS_DIFFUSE});
    RefPtr<TonemapResult> previous = makeRef<TonemapResult>(stats);
    // Raw pointers on purpose: a RefPtr would count as a holder and keep the buffer from being
    // reused.
    TonemapResultBuffer* oldBeauty = previous->findBuffer(RENDER_PASS_BEAUTY).get();
    TonemapResultBuffer* oldDepth = previous->findBuffer(RENDER_PASS_Z_DEPTH).get();
    // This reference stands for a consumer still using the buffer, which takes it out of the pool.
    RefPtr<TonemapResultBuffer> heldByConsumer = previous->findBuffer(RENDER_PASS_DIFFUSE);
    // Both flags are set so that the checks below can see the reuse clearing them.
    oldBeauty->setTaken(true);
    oldBeauty->setFilled(true);

    // The same passes in another order: the colour pool hands out its last buffer, the grey pool its only one.
    const auto next = statisticsFor(8, 4, false, {RENDER_PASS_Z_DEPTH, RENDER_PASS_EMIT, RENDER_PASS_BEAUTY});
    // The constructor takes over the caller's reference and leaves previous null. The two raw
    // pointers stay valid because their buffers now belong to result.
    auto result = makeRef<TonemapResult>(next, previous);
    EXPECT_EQ(previous, nullptr);
    EXPECT_EQ(result->findBuffer(RENDER_PASS_Z_DEPTH).get(), oldDepth);
    // EMIT comes before BEAUTY in the new list, so it gets the one free colour buffer, although
    // that buffer held BEAUTY before. Reuse goes by buffer kind and not by pass, and BEAUTY then
    // needs a new buffer.
    EXPECT_EQ(result->findBuffer(RENDER_PASS_EMIT).get(), oldBeauty);
    RefPtr<TonemapResultBuffer> newBeauty = result->findBuffer(RENDER_PASS_BEAUTY);
    EXPECT_NE(newBeauty.get(), oldBeauty);
    EXPECT_NE(newBeauty, heldByConsumer);
    // A reused buffer belongs to the new result and starts over.
    EXPECT_EQ(oldBeauty->resultSerial(), result->serial());
    EXPECT_EQ(oldBeauty->renderPassId(), RENDER_PASS_EMIT);
    EXPECT_FALSE(oldBeauty->isTaken());
    EXPECT_FALSE(oldBeauty->isFilled());
    // 8 pixels x 4 bytes.
    EXPECT_EQ(oldBeauty->pitch(), 32u);
    // The consumer's buffer is untouched.
    EXPECT_EQ(heldByConsumer->renderPassId(), RENDER_PASS_DIFFUSE);
    // The previous result has dropped its reference, so the consumer's is the only one left.
    EXPECT_EQ(heldByConsumer->refCount(), 1);
}

TEST(TonemapResultRecycling, NothingIsReusedFromAnIncompatibleOrSharedResult) {
    const auto ldr = statisticsFor(8, 4, false, {RENDER_PASS_BEAUTY});
    struct Case {
        const char* what;
        RenderResultStatistics next;
        bool shared;
    };
    // The first three cases differ from the previous result in one property each; the last matches
    // in all of them and fails only because somebody else still holds the result.
    const Case cases[] = {
        {"other width", statisticsFor(9, 4, false, {RENDER_PASS_BEAUTY}), false},
        {"other height", statisticsFor(8, 5, false, {RENDER_PASS_BEAUTY}), false},
        {"other HDR flag", statisticsFor(8, 4, true, {RENDER_PASS_BEAUTY}), false},
        {"previous result held by a consumer", ldr, true},
    };
    for (const Case& c : cases) {
        RefPtr<TonemapResult> previous = makeRef<TonemapResult>(ldr);
        RefPtr<TonemapResult> consumer = c.shared ? previous : nullptr;
        // Only the address is used later, as the buffer may be gone once the constructor has
        // released previous.
        TonemapResultBuffer* old = previous->bufferAt(0).get();
        auto result = makeRef<TonemapResult>(c.next, previous);
        EXPECT_NE(result->bufferAt(0).get(), old) << c.what;
        // The caller's reference is given up even when nothing can be reused.
        EXPECT_EQ(previous, nullptr) << c.what;
        if (consumer) {
            // The serial would have changed had the new result claimed the buffer while the
            // consumer was still reading it.
            EXPECT_EQ(consumer->bufferAt(0)->resultSerial(), consumer->serial());
        }
    }
}

TEST(TonemapResultLdr, AnLdrResultGivesItsOwnBuffer) {
    auto result = makeRef<TonemapResult>(statisticsFor(2, 1, false, {RENDER_PASS_BEAUTY}));
    // An LDR result needs no conversion, so both lookups return the same object and not a copy.
    EXPECT_EQ(result->findLdrBuffer(RENDER_PASS_BEAUTY), result->findBuffer(RENDER_PASS_BEAUTY));
    EXPECT_EQ(result->findLdrBuffer(RENDER_PASS_Z_DEPTH), nullptr);
}

TEST(TonemapResultLdr, AnHdrResultGivesAClampedTruncated8BitCopy) {
    auto result = makeRef<TonemapResult>(statisticsFor(2, 1, true, {RENDER_PASS_BEAUTY, RENDER_PASS_Z_DEPTH}));
    // Two RGBA pixels that cover values above 1, below 0 and NaN next to ordinary ones.
    const float colour[8] = {1.5f, 0.5f, -0.2f, 1.0f, 0.0f, 0.999f, NAN, 0.2f};
    std::memcpy(result->findBuffer(RENDER_PASS_BEAUTY)->allocateBuffer(), colour, sizeof(colour));
    const float grey[4] = {0.25f, 1.0f, 2.0f, -1.0f};
    std::memcpy(result->findBuffer(RENDER_PASS_Z_DEPTH)->allocateBuffer(), grey, sizeof(grey));

    RefPtr<TonemapResultBuffer> ldr = result->findLdrBuffer(RENDER_PASS_BEAUTY);
    ASSERT_TRUE(ldr);
    EXPECT_NE(ldr, result->findBuffer(RENDER_PASS_BEAUTY));
    EXPECT_EQ(ldr->byteSize(), 8u);
    EXPECT_EQ(ldr->pitch(), 8u);
    EXPECT_EQ(ldr->renderPassId(), RENDER_PASS_BEAUTY);
    // The copy is marked as filled when it is made; the test never set the flag on the source.
    EXPECT_TRUE(ldr->isFilled());
    // Each value is clamped to 0..1, multiplied by 255 and cut off, not rounded: 0.5 gives 127.5
    // and so 127, 0.999 gives 254.7 and so 254. NaN becomes 0.
    const uint8_t expectedColour[8] = {255, 127, 0, 255, 0, 254, 0, 51};
    EXPECT_EQ(std::memcmp(ldr->buffer(), expectedColour, 8), 0);

    RefPtr<TonemapResultBuffer> ldrGrey = result->findLdrBuffer(RENDER_PASS_Z_DEPTH);
    ASSERT_TRUE(ldrGrey);
    EXPECT_TRUE(ldrGrey->isGreyscale());
    EXPECT_EQ(ldrGrey->byteSize(), 4u);
    EXPECT_EQ(ldrGrey->pitch(), 4u);
    // Grey buffers keep both channels and follow the same rule: 0.25 x 255 = 63.75 becomes 63.
    const uint8_t expectedGrey[4] = {63, 255, 255, 0};
    EXPECT_EQ(std::memcmp(ldrGrey->buffer(), expectedGrey, 4), 0);
}

TEST(TonemapResultLdr, ABufferShorterThanTheImageIsNotReadPastItsEnd) {
    // The pass list is empty so that the short buffer added below is the only one the lookup can
    // find.
    RenderResultStatistics stats = statisticsFor(4, 4, true, {});
    auto result = makeRef<TonemapResult>(stats);
    result->addBuffer(makeRef<TonemapResultBuffer>(RENDER_PASS_BEAUTY, false, 16, 1));  // the floats of one pixel
    RefPtr<TonemapResultBuffer> ldr = result->findLdrBuffer(RENDER_PASS_BEAUTY);
    ASSERT_TRUE(ldr);
    // The copy is sized for the whole image, 4 x 4 pixels x 4 bytes, although the source covers
    // one pixel; only the reading is limited by the source's 16 bytes.
    EXPECT_EQ(ldr->byteSize(), 64u);
}

TEST(TonemapResult, PassesAreHandedOutOnceInOrder) {
    auto result = makeRef<TonemapResult>(statisticsFor(2, 2, false, {RENDER_PASS_BEAUTY, RENDER_PASS_Z_DEPTH}));
    // Each call marks the next buffer as taken and moves the index on.
    RefPtr<TonemapResultBuffer> first = result->takeNextPass();
    RefPtr<TonemapResultBuffer> second = result->takeNextPass();
    EXPECT_EQ(first, result->bufferAt(0));
    EXPECT_EQ(second, result->bufferAt(1));
    EXPECT_TRUE(first->isTaken() && second->isTaken());
    // Once all passes are handed out the call returns null and leaves both counters at 2, so
    // polling further does no harm.
    EXPECT_EQ(result->takeNextPass(), nullptr);
    EXPECT_EQ(result->passesTaken(), 2u);
    EXPECT_EQ(result->nextPassIndex(), 2u);
}

TEST(TonemapResultRecycling, ABufferOfAnotherSizeIsNotReused) {
    const auto stats = statisticsFor(8, 4, false, {RENDER_PASS_BEAUTY});
    RefPtr<TonemapResult> previous = makeRef<TonemapResult>(statisticsFor(8, 4, false, {}));
    // The statistics of both results agree, so only the buffer's own size, 8 bytes where 8 x 4 x 4
    // = 128 are needed, can rule out the reuse.
    previous->addBuffer(makeRef<TonemapResultBuffer>(RENDER_PASS_BEAUTY, false, 8, 1));  // far too small
    TonemapResultBuffer* small = previous->bufferAt(0).get();
    auto result = makeRef<TonemapResult>(stats, previous);
    EXPECT_NE(result->bufferAt(0).get(), small);
    EXPECT_EQ(result->bufferAt(0)->byteSize(), 128u);
}

TEST(TonemapResultRecycling, AnOddGreyscaleSizeIsReusedAfterItsRoundingUp) {
    const auto stats = statisticsFor(3, 1, false, {RENDER_PASS_Z_DEPTH});
    RefPtr<TonemapResult> previous = makeRef<TonemapResult>(stats);
    TonemapResultBuffer* grey = previous->bufferAt(0).get();
    // Comparing the stored 8 bytes with the 6 that the new pass needs would refuse every such
    // buffer, so the needed size has to be rounded up in the same way before the comparison.
    grey->allocateBuffer();  // 6 bytes become 8
    auto result = makeRef<TonemapResult>(stats, previous);
    EXPECT_EQ(result->bufferAt(0).get(), grey);
}
