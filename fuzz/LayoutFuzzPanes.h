// Stand-in work pane modules for the layout file fuzz target and its seed writer: plain panes under the built-in
// pane ids with their instance limits, and an unlimited one, so that layout files can name real module ids.
#pragma once

#include <memory>
#include <vector>

#include "app/Module.h"
#include "workspace/WorkPaneModule.h"

namespace layoutfuzz {

class StandInPane : public Veltra::WorkPaneModule {
public:
    using Veltra::WorkPaneModule::WorkPaneModule;
    void getCommandIds(juce::Array<int>&) override {}
    void getDefaultToolbarItemIds(juce::Array<int>& ids) override { ids.addArray({-1, -2}); }
    void updateToolbarState() override {}
};

// Registers the stand-ins once; they stay for the life of the process.
inline void registerStandInPanes() {
    static std::vector<std::unique_ptr<Veltra::WorkPaneModuleInfo>> panes;
    if (!panes.empty()) return;
    const std::pair<int32_t, int32_t> limits[] = {{77, 4}, {78, 1}, {79, 3}, {80, 1}, {901, -1}};
    for (const auto& [id, limit] : limits)
        panes.push_back(std::make_unique<Veltra::WorkPaneModuleInfo>(
            id, FileName(), [](const Veltra::VeltraModuleInfo& info) { return new StandInPane(info); }, limit,
            "Stand-in pane", "", true, true));
}

}  // namespace layoutfuzz
