// The common image resolutions the resolution editor offers, grouped by field of use: one table of groups,
// each with its menu path, its first id (ids run on consecutively within a group) and its item labels, whose
// leading "<width> x <height>" gives the size. Stored scenes name a preset by id, so ids never change.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace Veltra {

// The id of "Custom": no preset, the size as typed.
constexpr int kCustomResolutionPreset = 10000;

struct ResolutionPreset {
    int id = 0;
    std::string label;
    int width = 0;
    int height = 0;
};

struct ResolutionPresetGroup {
    const char* menu;     // the root sub-menu
    const char* subMenu;  // a sub-menu inside it, or null
    int firstId;
    std::vector<const char*> labels;
};

// The groups in menu order.
const std::vector<ResolutionPresetGroup>& resolutionPresetGroups();
// Every preset by id, "Custom" (0 by 0) included.
std::map<int, ResolutionPreset> resolutionPresets();

}  // namespace Veltra
