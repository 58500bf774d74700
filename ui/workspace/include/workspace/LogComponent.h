// The log viewer pane module (102, "Log viewer", one at a time): the in-memory log as read-only plain text,
// refreshed every 250 ms when the log changed, following the end of the log or keeping the lines in view that
// were on screen. Its toolbar offers the log commands save, copy and clear.
#pragma once

#include <cstdint>
#include <memory>

#include <juce_gui_extra/juce_gui_extra.h>

#include "workspace/WorkPaneModule.h"

namespace Veltra {

class LogComponent : public WorkPaneModule, public juce::Timer {
public:
    static constexpr int32_t kModuleId = 102;  // kLogViewerPaneId of the built-in pane table
    static constexpr int kRefreshPeriodMs = 250;
    static constexpr int32_t kSaveCommand = 110, kCopyCommand = 109, kClearCommand = 108;

    // The factory of the module's descriptor.
    static VeltraModule* create(const VeltraModuleInfo& info);
    // The descriptor registered before main runs.
    static const WorkPaneModuleInfo& moduleDescriptor();

    explicit LogComponent(const VeltraModuleInfo& info);
    ~LogComponent() override;

    void getCommandIds(juce::Array<int>& ids) override;
    void getDefaultToolbarItemIds(juce::Array<int>& ids) override;
    void updateToolbarState() override {}

    // One refresh: nothing while the log's change count is unchanged.
    void timerCallback() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::CodeDocument& document() { return document_; }
    juce::CodeEditorComponent& editor() { return *editor_; }

private:
    uint32_t lastChangeCount_ = 0;
    juce::CodeDocument document_;
    std::unique_ptr<juce::CodeEditorComponent> editor_;
};

}  // namespace Veltra
