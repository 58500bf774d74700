// The "Render viewport" work pane (module 80): the render image view, the pass status row and the animation
// time strip above a 15-unit status line (samples, speed, times, scene counters, devices and memory, with
// progress, out-of-core and memory bars), the GPU memory popup on a click on that line, and the toolbar of the
// render and viewport commands with the clay mode, subsampling and render priority boxes. It follows the render
// target as a render consumer and the selection for the render button. Message thread only.
#pragma once

#include <cstdint>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "nodes/ChangeManager.h"
#include "render/RenderTypes.h"
#include "render/device/DeviceMemoryUsage.h"
#include "render/events/RenderConsumer.h"
#include "viewport/RenderViewStatusText.h"
#include "viewport/TimeControlOwner.h"
#include "viewport/ViewportInteractionMode.h"
#include "workspace/WorkPaneModule.h"

namespace Veltra {

class Node;
class RenderPassesStatusComponent;
class RenderTarget;
class RenderingComponent;
class TimeComponent;
struct WorkPaneModuleInfo;

class RenderViewComponent : public WorkPaneModule,
                            public RenderConsumer,
                            public SelectionObserver,
                            public TimeControlOwner {
public:
    static constexpr int kStatusLineHeight = 15;
    static constexpr int kTimeSliderHeight = 30;

    // The descriptor of module 80, registered at start-up; its factory makes a pane on the application's render
    // target (none without one).
    static const WorkPaneModuleInfo& moduleDescriptor();

    RenderViewComponent(const VeltraModuleInfo& info, RenderTarget& target);
    ~RenderViewComponent() override;

    // ---- the application's commands ----
    void recenterImage(bool resetZoom);
    // Switches the view to the mode and answers true; with the mode already active, back to NAVIGATE and false.
    bool toggleInteractionMode(ViewportInteractionMode mode);
    // Locking leaves the lasso, focus and target modes for NAVIGATE and clears the fit lock.
    void setControlsLocked(bool locked);
    bool controlsLocked() const;
    void setBackgroundImage(Node* settings);
    // Shows the time strip while the scene is animated; lays out again when that changed.
    void updateTimeSlider();
    // The film resolution follows the view's size (times the desktop scale), without undo.
    void fitFilmResolution();
    // Item 47: "Render " + the name of the one selected render target node, else disabled.
    void updateRenderButton();

    // ---- the work pane ----
    void getCommandIds(juce::Array<int>& ids) override;
    void getDefaultToolbarItemIds(juce::Array<int>& ids) override;
    juce::ToolbarItemComponent* createToolbarItem(int commandId, WorkPaneModule* listener) override;
    void executeCommand(int32_t commandId) override;
    void updateToolbarState() override;

    void resized() override;
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void childBoundsChanged(juce::Component* child) override;

    // ---- followed objects ----
    void onRenderStart() override;
    void onRenderStop() override;
    void onRenderFailure() override;
    void onNewStatistics() override;
    void onNewImage() override;
    void selectionChanged(bool activate) override;
    void updateTimeControlVisibility() override { updateTimeSlider(); }

    // Draws a bar: outline in the colour, then from the left the fractions b (darkened) and a, and c at the
    // right end.
    static void drawBar(juce::Graphics& g, juce::Rectangle<int> bounds, juce::Colour colour, float a, float b, float c);

    // The status line's top edge and its two texts as painted now (the right one refreshes the devices'
    // memory while nothing renders).
    int statusLineTop() const;
    std::string statusLeftText() const;
    StatusText statusRightText();
    bool isMemoryPopupOpen() const { return popupOpen; }

    RenderingComponent& getView() { return *view; }
    TimeComponent& getTimeSlider() { return *timeSlider; }
    RenderPassesStatusComponent& getPassesStatus() { return *passesStatus; }
    const SceneCounters& sceneCounters() const { return counters; }

private:
    // The usable memory and, while nothing renders, the active devices' memory refreshed.
    uint64_t refreshUsableMemory();
    std::vector<std::string> activeDeviceNames(uint32_t& failed) const;
    void showMemoryPopup();

    RenderTarget& renderTarget;
    std::unique_ptr<RenderingComponent> view;
    std::unique_ptr<TimeComponent> timeSlider;
    std::unique_ptr<RenderPassesStatusComponent> passesStatus;
    bool popupOpen = false;
    RenderResultStatistics liveStatistics;
    RenderResultStatistics imageStatistics;
    DeviceMemoryUsage memory;
    uint64_t outOfCoreLimit = 0;
    uint64_t outOfCoreUsed = 0;
    SceneCounters counters;
};

}  // namespace Veltra
