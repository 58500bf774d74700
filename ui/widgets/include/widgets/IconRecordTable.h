// Which records of the resource data file make each icon of the icon set: icon id i is record
// kIconRecords[i].record, with record kIconRecords[i].badge drawn over its top-left corner when that is not -1.
// Shared by the icon set and by the build tool that draws the records, so that each record shows what its
// icons stand for.
#pragma once

#include <array>
#include <cstdint>

namespace Veltra {

struct IconRecord {
    int16_t record;
    int16_t badge;  // -1: none
};

inline constexpr int kIconCount = 158;
// Records 0 to 154 hold the images; 128 among them is the splash image, 30, 36 and 59 are badges.
inline constexpr int kIconImageRecordCount = 155;
inline constexpr int kSplashImageRecord = 128;

// The cursor records: the render view's pick and lasso cursors, whose hot spot is the centre of their cross, and
// the graph editor's cutter, whose hot spot is the tip of its blades.
inline constexpr int kFirstViewportCursorRecord = 65, kLastViewportCursorRecord = 71;
inline constexpr int kCursorHotSpotX = 6, kCursorHotSpotY = 18;
inline constexpr int kCutterCursorRecord = 19;
inline constexpr int kCutterHotSpotX = 1, kCutterHotSpotY = 15;

inline constexpr std::array<IconRecord, kIconCount> kIconRecords{{
    {2, -1}, {0, -1}, {1, -1}, {3, -1}, {26, -1}, {58, -1},  // 0-5
    {6, -1}, {7, -1}, {8, -1}, {9, -1}, {10, -1}, {11, -1},  // 6-11
    {12, -1}, {13, -1}, {14, -1}, {15, -1}, {16, -1}, {17, -1},  // 12-17
    {18, -1}, {64, -1}, {72, -1}, {21, -1}, {22, -1}, {23, -1},  // 18-23
    {24, -1}, {25, -1}, {153, -1}, {27, -1}, {28, -1}, {29, -1},  // 24-29
    {77, -1}, {78, -1}, {32, -1}, {33, -1}, {34, -1}, {35, -1},  // 30-35
    {79, -1}, {80, -1}, {81, -1}, {82, -1}, {83, -1}, {41, -1},  // 36-41
    {42, -1}, {43, -1}, {44, -1}, {45, -1}, {46, -1}, {47, -1},  // 42-47
    {48, -1}, {49, -1}, {84, -1}, {85, -1}, {140, 36}, {141, 36},  // 48-53
    {142, 36}, {143, 36}, {144, 36}, {145, 36}, {146, 36}, {147, 36},  // 54-59
    {148, 36}, {149, 36}, {150, 36}, {151, 36}, {152, 36}, {153, 36},  // 60-65
    {154, 36}, {134, 36}, {135, 36}, {136, 36}, {137, 36}, {138, 36},  // 66-71
    {139, 36}, {73, -1}, {74, -1}, {86, -1}, {87, -1}, {2, 30},  // 72-77
    {0, 30}, {1, 30}, {3, 30}, {26, 30}, {58, 30}, {6, 30},  // 78-83
    {7, 30}, {8, 30}, {9, 30}, {10, 30}, {11, 30}, {12, 30},  // 84-89
    {13, 30}, {14, 30}, {15, 30}, {16, 30}, {17, 30}, {18, 30},  // 90-95
    {64, 30}, {72, 30}, {21, 30}, {22, 30}, {23, 30}, {24, 30},  // 96-101
    {102, -1}, {103, -1}, {104, -1}, {105, -1}, {106, -1}, {88, -1},  // 102-107
    {108, -1}, {109, -1}, {110, -1}, {111, -1}, {112, -1}, {113, -1},  // 108-113
    {114, -1}, {115, -1}, {116, -1}, {117, -1}, {89, -1}, {90, -1},  // 114-119
    {91, -1}, {121, -1}, {92, -1}, {123, -1}, {124, -1}, {125, -1},  // 120-125
    {126, -1}, {127, -1}, {93, -1}, {129, -1}, {130, -1}, {131, -1},  // 126-131
    {132, -1}, {94, -1}, {134, -1}, {135, -1}, {136, -1}, {137, -1},  // 132-137
    {138, -1}, {139, -1}, {140, -1}, {141, -1}, {142, -1}, {143, -1},  // 138-143
    {144, -1}, {145, -1}, {146, -1}, {147, -1}, {148, -1}, {149, -1},  // 144-149
    {150, -1}, {151, -1}, {152, -1}, {95, -1}, {154, -1}, {96, -1},  // 150-155
    {98, -1}, {25, 59},  // 156-157
}};

}  // namespace Veltra
