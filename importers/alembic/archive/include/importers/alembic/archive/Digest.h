// The 16-byte digest stored in front of every sample's values: MurmurHash3_x64_128 with seed 0 over the
// stored value bytes (strings with their terminating zeros). Equal digests and sizes mark equal samples.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Veltra::abc {

using Digest = std::array<uint8_t, 16>;

// The digest of size bytes; 16 zero bytes for no bytes.
Digest computeDigest(const void* bytes, size_t size);

}  // namespace Veltra::abc
