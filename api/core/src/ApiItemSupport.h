// What the ApiItem members share: the item behind a handle (the null item for a null handle), the
// description of a handle in log lines, and the action lines of the apiNodeSystem flag.
#pragma once

#include <string>

#include "ApiHandles.h"
#include "ApiLogFlags.h"
#include "foundation/Log.h"
#include "nodes/NullObjects.h"

namespace Veltra {

// The item, or the logged null item for a null handle. The handle comes in as a plain pointer, so its null
// check is not one on `this`.
inline NodeItem& itemOrNull(const ApiItem* handle) { return orNull(const_cast<NodeItem*>(modelItem(handle))); }

// The handle as the caller passed it: "NULL item" for a null handle.
inline std::string describeHandle(const ApiItem* handle) { return describeItem(modelItem(handle)); }

// A text argument for a log line; a null text (which the lookups report) reads as empty.
inline const char* logText(const char* text) { return text != nullptr ? text : ""; }

}  // namespace Veltra

// One line before a change when apiNodeSystem is on; with the flag off nothing is formatted.
#define VELTRA_API_ACTION(...)                                     \
    do {                                                           \
        if (apiNodeSystem != 0) logPrefixFmt("apiNodeSys", __VA_ARGS__); \
    } while (false)
