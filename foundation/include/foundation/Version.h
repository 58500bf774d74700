// Product name and version of the application.
#pragma once

namespace Veltra {

inline constexpr const char* kProductName = "VeltraRender";
inline constexpr const char* kVersionText = "3.04";
inline constexpr int kVersionNumber = 3040000;

}  // namespace Veltra
