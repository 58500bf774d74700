// The element loops of the geometry readers: fixed chunks of 64 Ki elements, run one after another or, for
// arrays above a million elements, across the cores through TBB. Each element is computed on its own, so the
// result is the one-thread loop's whichever way the chunks run.
#pragma once

#include <tbb/parallel_for.h>

#include <algorithm>
#include <cstdint>

namespace Veltra::alembic_chunks {

inline constexpr uint64_t kChunkElements = uint64_t(1) << 16;
inline constexpr uint64_t kParallelElements = 1'000'000;

// Whether loops over arrays of that many elements run in parallel.
inline bool runsInParallel(uint64_t elements) { return elements > kParallelElements; }

inline uint64_t chunkCount(uint64_t count) { return (count + kChunkElements - 1) / kChunkElements; }

// body(chunk, begin, end) for each chunk of 0 … count − 1; the chunks run in parallel when asked to.
template <typename Body>
void forEachChunk(uint64_t count, bool parallel, Body&& body) {
    const uint64_t chunks = chunkCount(count);
    auto run = [&](uint64_t chunk) {
        const uint64_t begin = chunk * kChunkElements;
        body(chunk, begin, std::min(count, begin + kChunkElements));
    };
    if (parallel && chunks > 1)
        tbb::parallel_for(uint64_t(0), chunks, run);
    else
        for (uint64_t chunk = 0; chunk < chunks; ++chunk) run(chunk);
}

// As forEachChunk, in parallel above a million elements.
template <typename Body>
void forEachChunk(uint64_t count, Body&& body) {
    forEachChunk(count, runsInParallel(count), body);
}

}  // namespace Veltra::alembic_chunks
