// The texts of the render viewport's status line and of its GPU memory popup, built from the render
// statistics, the scene counters, the devices and their memory: plain functions, so the pane only paints them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/RenderTypes.h"
#include "render/device/DeviceMemoryUsage.h"

namespace Veltra {

// How the right half of the status line is coloured.
enum class StatusTone { NORMAL, WARNING, ERROR };

struct StatusText {
    std::string text;
    StatusTone tone = StatusTone::NORMAL;
};

// The scene counters the status line lists, in the status line's order of suffixes.
struct SceneCounters {
    uint32_t textures = 0;  // the sum of the four texture counts
    uint32_t triangles = 0;
    uint32_t displacedTriangles = 0;
    uint32_t hairSegments = 0;
    uint32_t voxels = 0;
    uint32_t spheres = 0;
    uint32_t meshes = 0;
};

namespace statustext {

// Whole seconds as hours ":" minutes ":" seconds, hours with a leading 0 below 10 ("01:02:06", "10:00:00").
std::string durationText(uint64_t seconds);
// Mega samples per second: 2 decimals below 10, 1 decimal from 10, six significant digits from 100.
std::string speedText(double megaSamplesPerSecond);
// The left half: samples, speed, render time, estimate and state; empty while the live statistics are
// STOPPED. pass chooses the beauty (below 1000) or the info figures.
std::string leftText(const RenderResultStatistics& live, const RenderResultStatistics& image, RenderPassId pass);
// The non-zero counters with their suffixes ("12 tri., 1 mesh, ").
std::string counterText(const SceneCounters& counters);
// The devices by name: none "no CUDA GPUs" (error), one its name (" (failed)", error), more their count
// (" (all failed)" error, " (n failed)" warning).
StatusText deviceText(const std::vector<std::string>& deviceNames, uint32_t failed);
// Used (1 decimal) / usable / total in MB, or two dashes and the total when nothing is used.
std::string memoryText(const DeviceMemoryUsage& memory, uint64_t usable);
// The right half: the counters, the device text + ", ", the memory text; the tone is the device text's.
StatusText rightText(const SceneCounters& counters, const std::vector<std::string>& deviceNames, uint32_t failed,
                     const DeviceMemoryUsage& memory, uint64_t usable);
// The GPU memory popup's text.
std::string memoryPopupText(const DeviceMemoryUsage& memory, uint64_t usable, uint64_t outOfCoreUsed,
                            uint64_t outOfCoreLimit);

}  // namespace statustext

}  // namespace Veltra
