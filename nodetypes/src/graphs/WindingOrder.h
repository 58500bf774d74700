// The values of the winding order attribute of mesh and preview geometry.
#pragma once

namespace Veltra::winding {

inline constexpr int kCounterClockwise = 1;
inline constexpr int kClockwise = 2;

}  // namespace Veltra::winding
