// The evaluation level at which the OBJ material reader builds its nodes and sets their pins.
#pragma once

namespace objbuild {

inline constexpr int kBuildLevel = 3;

}  // namespace objbuild
