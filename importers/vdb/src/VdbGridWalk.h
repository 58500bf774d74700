// A walk over a volume file's grids, field by field as OpenVDB's stream reader will read them, before that
// reader sees the stream. OpenVDB allocates every length it reads (a data chunk's compressed size, a string,
// a metadata value) before it reads the bytes the length covers, and trusts an uncompressed chunk's length as
// the count to copy into a buffer of the size it expects, so one raised field makes it claim terabytes or
// write past a buffer. The walk checks each such length against the bytes the file has left.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>

namespace vdb {

// Why OpenVDB must not read the `size` bytes at the stream's current position (where the file starts), or
// nothing when every length fits. The walk follows every format version OpenVDB reads; it stops without a
// verdict where OpenVDB refuses the file itself before reading further (a grid type or map it has not
// registered, an old transform of a kind it no longer reads) and at a point data grid, which it does not walk;
// OpenVDB reads the rest as it would anyway. The stream is left where it was, its error state cleared.
// OpenVDB must be initialised: the walk asks its registries which grid and metadata types it reads.
std::optional<std::string> vdbGridDataProblem(std::istream& in, uint64_t size);

}  // namespace vdb
