// The result of the reading steps of the Alembic import: 0 is success, every other value a failure.
#pragma once

#include <cstdint>

namespace Veltra {

using AlembicStatus = int32_t;

inline constexpr AlembicStatus kAlembicOk = 0;
// The user cancelled the geometry loading.
inline constexpr AlembicStatus kAlembicCancelled = 1;
// The archive library refused what it read, or what was read is not a valid archive.
inline constexpr AlembicStatus kAlembicError = 2;
// The object is not of the expected schema.
inline constexpr AlembicStatus kAlembicWrongSchema = 4;
// The mesh data read is invalid.
inline constexpr AlembicStatus kAlembicInvalidMesh = 5;
// Nothing to read: no package, no entry in the package, or an empty file path.
inline constexpr AlembicStatus kAlembicNothingToRead = 6;
// The object has no samples.
inline constexpr AlembicStatus kAlembicNoSamples = 7;
// A time sampling the import does not support.
inline constexpr AlembicStatus kAlembicUnsupportedSampling = 8;
// The archive is closed.
inline constexpr AlembicStatus kAlembicClosed = 9;

}  // namespace Veltra
