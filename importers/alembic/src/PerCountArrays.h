// Arrays built from a count list (faces' or curves' vertex counts): a new array filled in place, and one
// value per element repeated once per vertex of the element, the elements' chunks written in parallel for
// long lists at starts taken from the chunks' vertex sums. Counts below 1 add nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "ParallelChunks.h"
#include "foundation/RefArrays.h"

namespace Veltra::alembic_counts {

// A new array of count elements whose contents fill(block) writes; null for none.
template <typename T, typename Fill>
RefPtr<ConstRefArray<T>> makeArray(uint64_t count, Fill&& fill) {
    if (count == 0) return nullptr;
    auto block = std::make_unique_for_overwrite<T[]>(count);
    fill(block.get());
    RefPtr<ConstRefArray<T>> array = makeRef<ConstRefArray<T>>(adoptBuffer, block.get(), count, count);
    block.release();
    return array;
}

// The vertices the counts add up to, negative counts taken as none.
inline uint64_t vertexSum(const ConstRefArray<int>& counts) {
    uint64_t total = 0;
    for (int c : counts) total += c > 0 ? uint64_t(c) : 0;
    return total;
}

// value(i) of each element i repeated counts[i] times, in element order.
template <typename T, typename Value>
RefPtr<ConstRefArray<T>> repeatPerCount(const ConstRefArray<int>& counts, Value&& value) {
    const uint64_t elements = counts.size();
    std::vector<uint64_t> starts(alembic_chunks::chunkCount(elements) + 1, 0);
    const bool parallel = alembic_chunks::runsInParallel(vertexSum(counts));
    alembic_chunks::forEachChunk(elements, parallel, [&](uint64_t chunk, uint64_t begin, uint64_t end) {
        uint64_t sum = 0;
        for (uint64_t i = begin; i < end; ++i) sum += counts[i] > 0 ? uint64_t(counts[i]) : 0;
        starts[chunk + 1] = sum;
    });
    for (size_t chunk = 1; chunk < starts.size(); ++chunk) starts[chunk] += starts[chunk - 1];
    return makeArray<T>(starts.back(), [&](T* out) {
        alembic_chunks::forEachChunk(elements, parallel, [&](uint64_t chunk, uint64_t begin, uint64_t end) {
            T* at = out + starts[chunk];
            for (uint64_t i = begin; i < end; ++i) {
                const T v = value(i);
                for (int k = 0; k < counts[i]; ++k) *at++ = v;
            }
        });
    });
}

}  // namespace Veltra::alembic_counts
