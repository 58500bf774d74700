// A check of a volume file's layout before OpenVDB reads it. OpenVDB trusts the lengths and positions the
// file records, and a read that runs past the end leaves its length variable unset, so a cut-off file makes
// it allocate and fill gigabytes before it fails. This walk reads only the header, the file metadata and the
// grid descriptors, with every length and position checked against the file's size.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>

namespace Veltra {

// What in the file lies beyond its end (or does not make sense), or nothing when the layout fits, the file
// cannot be opened, or its format version is one this walk does not know: OpenVDB reports those itself.
std::optional<std::string> vdbFileLayoutProblem(const std::string& path);
// The same check of a file's `size` bytes read from the stream's current position, which is where the file
// starts; the stream is left where it was, its error state cleared.
std::optional<std::string> vdbStreamLayoutProblem(std::istream& in, uint64_t size);

}  // namespace Veltra
