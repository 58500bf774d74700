// A picture of the whole screen of the test's display, read through the window system, for windows of other
// processes that the test cannot snapshot itself.
#pragma once

#include <cstdint>
#include <vector>

namespace Veltra::cataloguetest {

struct ScreenPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes per pixel, rows from the top
};

// Empty (0 x 0) when there is no display to read.
ScreenPicture captureScreen();

}  // namespace Veltra::cataloguetest
