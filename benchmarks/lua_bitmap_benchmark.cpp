// The scriptable bitmap's update of a 4096 x 4096 LDR_RGBA image (its picture turned over and premultiplied)
// against OpenImageIO's ImageBufAlgo::flip followed by ImageBufAlgo::premult of the same pixels, both on one
// thread, back to back in alternating runs; the update also on all threads, and on one thread with a new
// picture each time (a copy of the old one held elsewhere), which pays for fresh memory. Otherwise the update
// writes over the picture it holds alone, as for a script that animates a bitmap; the peer writes into
// buffers made once. The pictures must agree to within one step of rounding
// (the bitmap truncates, the peer rounds). Every figure is the median of the runs.
//   lua_bitmap_benchmark [--runs N]   (default 9 runs)
// Exit code 1 when the pictures differ by more than the rounding.
#include <tbb/global_control.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "imaging/ImageBuffer.h"
#include "lua/gui/LuaBitmap.h"

#ifdef VELTRA_HAVE_OPENIMAGEIO
#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imagebufalgo.h>
#endif

namespace {

constexpr uint32_t kSide = 4096;

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

template <class F>
double timed(F&& job) {
    const double start = now();
    job();
    return now() - start;
}

// Pixels of every colour and alpha, a fifth of them opaque and a tenth transparent, as pictures have.
RefPtr<ImageBuffer> testImage() {
    RefPtr<ImageBuffer> image = ImageBuffer::create({kSide, kSide}, Veltra::LDR_RGBA, true);
    std::mt19937 random(11);
    uint8_t* bytes = image->bytes();
    const uint64_t count = uint64_t(kSide) * kSide;
    for (uint64_t i = 0; i < count; ++i) {
        const uint32_t r = random();
        uint8_t* p = bytes + 4 * i;
        p[0] = uint8_t(r);
        p[1] = uint8_t(r >> 8);
        p[2] = uint8_t(r >> 16);
        const uint8_t kind = uint8_t(r >> 24);
        p[3] = kind < 51 ? 255 : kind < 77 ? 0 : uint8_t(kind * 7);
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 9;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));

    juce::ScopedJuceInitialiser_GUI toolkit;
    const RefPtr<ImageBuffer> image = testImage();
    Veltra::LuaBitmap bitmap(nullptr);
    Veltra::LuaProperties record = bitmap.properties();
    record.property("image").setValue(Veltra::LuaValue(image));
    auto update = [&] {
        if (!bitmap.setProperties(record)) std::fprintf(stderr, "the bitmap refused its record\n");
    };

#ifdef VELTRA_HAVE_OPENIMAGEIO
    const OIIO::ImageSpec spec(static_cast<int>(kSide), static_cast<int>(kSide), 4, OIIO::TypeDesc::UINT8);
    const OIIO::ImageBuf source(spec, image->bytes());
    OIIO::ImageBuf flipped(spec), premultiplied(spec);
    auto peer = [&] {
        OIIO::ImageBufAlgo::flip(flipped, source, {}, 1);
        OIIO::ImageBufAlgo::premult(premultiplied, flipped, {}, 1);
    };
#endif

    std::vector<double> oneThread, freshPicture, allThreads, peerTimes;
    {
        tbb::global_control single(tbb::global_control::max_allowed_parallelism, 1);
        update();  // the first run pays for the table and the pages
#ifdef VELTRA_HAVE_OPENIMAGEIO
        peer();
#endif
        for (int run = 0; run < runs; ++run) {
            oneThread.push_back(timed(update));
            const juce::Image held = bitmap.picture();
            freshPicture.push_back(timed(update));
#ifdef VELTRA_HAVE_OPENIMAGEIO
            peerTimes.push_back(timed(peer));
#endif
        }
    }
    for (int run = 0; run < runs; ++run) allThreads.push_back(timed(update));

    const double megapixels = double(kSide) * kSide / 1e6;
    const double ours = median(oneThread);
    std::printf("bitmap update, %u x %u LDR_RGBA, median of %d runs\n", kSide, kSide, runs);
    std::printf("  update, 1 thread:                     %8.2f ms  (%7.1f Mpixel/s)\n", ours * 1e3, megapixels / ours);
    std::printf("  update, 1 thread, new picture:        %8.2f ms  (%7.1f Mpixel/s)\n", median(freshPicture) * 1e3,
                megapixels / median(freshPicture));
    std::printf("  update, all threads:                  %8.2f ms  (%7.1f Mpixel/s)\n", median(allThreads) * 1e3,
                megapixels / median(allThreads));

    int exitCode = 0;
#ifdef VELTRA_HAVE_OPENIMAGEIO
    const double theirs = median(peerTimes);
    std::printf("  OpenImageIO flip + premult, 1 thread: %8.2f ms  (%7.1f Mpixel/s)\n", theirs * 1e3,
                megapixels / theirs);
    std::printf("  update / peer: %.3f  (%s)\n", ours / theirs, ours <= theirs ? "no slower than the peer" : "slower");

    // The same picture, to within the peer's rounding: juce keeps B, G, R, A in memory, the peer R, G, B, A.
    const juce::Image::BitmapData data(bitmap.picture(), juce::Image::BitmapData::readOnly);
    const auto* peerBytes = static_cast<const uint8_t*>(premultiplied.localpixels());
    int worst = 0;
    for (uint32_t y = 0; y < kSide; ++y) {
        const uint8_t* a = data.getLinePointer(int(y));
        const uint8_t* b = peerBytes + uint64_t(y) * kSide * 4;
        for (uint32_t x = 0; x < kSide; ++x, a += 4, b += 4) {
            worst = std::max({worst, std::abs(int(a[2]) - int(b[0])), std::abs(int(a[1]) - int(b[1])),
                              std::abs(int(a[0]) - int(b[2])), std::abs(int(a[3]) - int(b[3]))});
        }
    }
    std::printf("  largest channel difference to the peer: %d\n", worst);
    if (worst > 1) {
        std::fprintf(stderr, "the pictures differ by more than the rounding (%d)\n", worst);
        exitCode = 1;
    }
#else
    std::printf("  OpenImageIO not found: no peer figures\n");
#endif
    return exitCode;
}
