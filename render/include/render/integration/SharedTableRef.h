// One shared table of a render snapshot: a counted reference to an immutable RefVector and the change stamp
// the table had when the reference was taken (0 when there is none).
#pragma once

#include <cstdint>

#include "foundation/RefArrays.h"
#include "foundation/RefCounter.h"

template <typename T>
struct SharedTableRef {
    RefPtr<RefVector<T>> table;
    uint64_t stamp = 0;
};

// A shared settings record with the data stamp it had when it was taken (0 when there is none).
template <typename T>
struct SharedRecordRef {
    RefPtr<const T> record;
    int64_t stamp = 0;
};
