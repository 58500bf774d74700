// The render viewport pane: its descriptor, children and layout, the operations the application's commands
// call, the toolbar with its three choice boxes and its states, and the answers to render and selection events.
// The status line and the memory popup are in RenderViewStatusLine.cpp.
#include "viewport/RenderViewComponent.h"
#include "viewport/RenderImageConversion.h"

#include "app/CommandTable.h"
#include "app/VeltraApp.h"
#include "devices/CudaRenderDeviceManager.h"
#include "devices/OutOfCorePool.h"
#include "foundation/Log.h"
#include "services/AppServices.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "nodes/Project.h"
#include "render/device/RenderDeviceManager.h"
#include "render/target/RenderTarget.h"
#include "render/TonemapResult.h"
#include "widgets/ToolbarComboBox.h"
#include "workspace/BuiltInPanes.h"
#include "viewport/RenderPassesStatusComponent.h"
#include "viewport/RenderingComponent.h"
#include "viewport/TimeComponent.h"

namespace Veltra {

namespace {

// Pin writes of the pane: evaluated with the update notification.
constexpr int kFitResolutionEvaluation = 4;
constexpr int32_t kRecenterImageCommand = 69;
constexpr int32_t kRenderContinueCommand = 47;

Node* viewportProjectSettings() {
    ProjectManager* projects = AppServices::projectManager();
    Project* project = projects != nullptr ? projects->currentProject() : nullptr;
    return project != nullptr ? project->projectSettings() : nullptr;
}

// The fallback is used when there is no settings node. Callers that fill the choice boxes pass -1,
// which the entry functions below turn into 0, so no member is selected.
int32_t projectSetting(AttributeId id, int32_t fallback) {
    Node* settings = viewportProjectSettings();
    return settings != nullptr ? settings->getAttributeValue<int32_t>(id) : fallback;
}

// The member of a choice box that a setting's value selects; 0 for none.
int clayModeEntry(int32_t value) {
    // The members do not follow the order of the values (2 gives 84, 0 gives 85), so a fixed
    // offset could not replace the switch.
    switch (value) {
        case 0: return 85;
        case 1: return 86;
        case 2: return 84;
        default: return 0;
    }
}
int subsamplingEntry(int32_t value) {
    switch (value) {
        case 1: return 81;
        case 2: return 82;
        case 4: return 83;
        default: return 0;  // 3 included: there is no 3 x 3 subsampling
    }
}
int renderPriorityEntry(int64_t value) {
    switch (value) {
        case 0: return 88;
        case 1: return 89;
        case 2: return 87;
        default: return 0;
    }
}

// The pane keeps a reference to the target, so without a render target no pane can be made and the
// caller gets null.
VeltraModule* createRenderViewport(const VeltraModuleInfo& info) {
    if (veltraApp.renderTarget == nullptr) return nullptr;
    return new RenderViewComponent(info, *veltraApp.renderTarget);
}

}  // namespace

// Both objects are local statics, built on the first call. This lets the registration below run
// during static initialisation without relying on an earlier one in this file. The pane table must
// hold a row for kRenderViewportPaneId, because the result is dereferenced untested.
const WorkPaneModuleInfo& RenderViewComponent::moduleDescriptor() {
    static const BuiltInPane& row = *builtInPane(kRenderViewportPaneId);
    static WorkPaneModuleInfo info(row.id, FileName(), &createRenderViewport, row.instanceLimit, row.name,
                                   row.description, true, true);
    return info;
}

namespace {

// Registers the render viewport at static initialisation (the library is linked whole).
[[maybe_unused]] const WorkPaneModuleInfo& renderViewportRegistration = RenderViewComponent::moduleDescriptor();

}  // namespace

// The children come first, because the fit, the layout and the two calls at the end all read them.
// The pane registers as an observer once they exist, then fetches the statistics and image itself
// instead of waiting for the next event.
RenderViewComponent::RenderViewComponent(const VeltraModuleInfo& info, RenderTarget& target)
    : WorkPaneModule(info), renderTarget(target) {
    view = std::make_unique<RenderingComponent>(target);
    passesStatus = std::make_unique<RenderPassesStatusComponent>(&target);
    timeSlider = std::make_unique<TimeComponent>(*this);
    addAndMakeVisible(*view);
    addAndMakeVisible(*passesStatus);
    addChildComponent(*timeSlider);
    timeSlider->setVisible(timeSlider->hasTimeRange());
    // While the pane has no size, fitFilmResolution returns without writing. The lock is already
    // set by then, so resized does the fit as soon as there is a size.
    if (projectSetting(A_FIT_RESOLUTION, 0) != 0) {
        view->setFitLock(true);
        fitFilmResolution();
        view->recenter(true);
    }
    renderTarget.addRenderConsumer(this);
    if (ChangeManager* changes = AppServices::changeManager()) changes->addSelectionObserver(this);
    onNewStatistics();
    onNewImage();
}

// Observers are removed before the children go, because the callbacks use view, passesStatus and
// timeSlider. The children are then released explicitly while the rest of the pane still exists;
// timeSlider was built with a reference to it.
RenderViewComponent::~RenderViewComponent() {
    renderTarget.removeRenderConsumer(this);
    if (ChangeManager* changes = AppServices::changeManager()) changes->removeSelectionObserver(this);
    view.reset();
    passesStatus.reset();
    timeSlider.reset();
}

// ---- the application's commands ----

void RenderViewComponent::recenterImage(bool resetZoom) { view->recenter(resetZoom); }

// Asking for the mode that is already active switches back to NAVIGATE. The result tells whether
// the requested mode is now on: a first FOCUS_PICK returns true, a second one false.
bool RenderViewComponent::toggleInteractionMode(ViewportInteractionMode mode) {
    if (view->getInteractionMode() != mode) {
        view->setInteractionMode(mode);
        return true;
    }
    view->setInteractionMode(NAVIGATE);
    return false;
}

void RenderViewComponent::setControlsLocked(bool locked) {
    view->setControlsLocked(locked);
    // Unlocking restores nothing: a mode or fit lock dropped by an earlier lock stays off until it
    // is set again.
    if (!locked) return;
    // Four modes are ended by the lock. The others, such as MATERIAL_PICK, OBJECT_PICK and
    // WHITE_BALANCE_PICK, carry on under locked controls.
    switch (view->getInteractionMode()) {
        case FILM_REGION_LASSO:
        case FOCUS_PICK:
        case TARGET_PICK:
        case RENDER_REGION_LASSO: view->setInteractionMode(NAVIGATE); break;
        default: break;
    }
    view->setFitLock(false);
}

bool RenderViewComponent::controlsLocked() const { return view->areControlsLocked(); }

void RenderViewComponent::setBackgroundImage(Node* settings) { view->loadBackgroundImage(settings); }

void RenderViewComponent::updateTimeSlider() {
    const bool animated = timeSlider->hasTimeRange();
    // The layout is redone only when the slider appears or disappears, since that is when the
    // height left for the view changes.
    if (animated == timeSlider->isVisible()) return;
    timeSlider->setVisible(animated);
    resized();
    repaint();
}

// Writes the size of the view area into the film's resolution pin. It follows the render target's
// film settings input to that pin and gives up quietly if a link is missing. The height is worked
// out from the pane and the visible rows, not from the view's bounds, so resized can call this
// before it places the children.
void RenderViewComponent::fitFilmResolution() {
    Node* renderTargetNode = renderTarget.renderTargetNode();
    NodePin* filmPin = renderTargetNode != nullptr ? renderTargetNode->pin(P_FILM_SETTINGS) : nullptr;
    Node* film = filmPin != nullptr ? filmPin->inputNode() : nullptr;
    NodePin* resolution = film != nullptr ? film->pin(P_RESOLUTION) : nullptr;
    if (resolution == nullptr) return;
    // The view's own size, so that zoom 1 fills it.
    const int width = getWidth();
    int height = getHeight() - kStatusLineHeight;
    if (timeSlider->isVisible()) height -= kTimeSliderHeight;
    if (passesStatus->isVisible()) height -= passesStatus->getHeight();
    if (width <= 0 || height <= 0) return;
    if (Node* value = resolution->inputNode()) value->setAttributeValue(A_ASPECT_RATIO, false);
    // Pane sizes are in logical units and the film is in pixels: an area of 800 by 600 at a scale
    // of 1.5 becomes 1200 by 900.
    const float scale = juce::Desktop::getInstance().getGlobalScaleFactor();
    const Vec2<int> size{juce::roundToInt(float(width) * scale), juce::roundToInt(float(height) * scale)};
    // resized comes here on each layout while the fit is locked, so an unchanged size is not
    // written and causes no new evaluation.
    if (resolution->getInt2() != size) resolution->setInt2(size, kFitResolutionEvaluation, false);
}

void RenderViewComponent::updateRenderButton() {
    ChangeManager* changes = AppServices::changeManager();
    std::vector<NodeItem*> items;
    if (changes != nullptr) changes->selectedItems(items);
    // The button needs exactly one selected item. isNode is tested before the cast, because items
    // can be of other kinds. Without a change manager the list stays empty and the button is
    // disabled.
    Node* node = items.size() == 1 && items[0]->isNode() ? static_cast<Node*>(items[0]) : nullptr;
    if (node != nullptr && node->type() == NT_RENDERTARGET) {
        sendToToolbarItem(kRenderContinueCommand, "Render " + juce::String::fromUTF8(node->name().c_str()));
        setToolbarItemState(kRenderContinueCommand, false, true);
    } else {
        sendToToolbarItem(kRenderContinueCommand, "Select a node to render.");
        setToolbarItemState(kRenderContinueCommand, false, false);
    }
}

// ---- the work pane ----

void RenderViewComponent::getCommandIds(juce::Array<int>& ids) { ids.addArray({32, 43, 30, 31, 33, 46}); }

void RenderViewComponent::getDefaultToolbarItemIds(juce::Array<int>& ids) {
    ids.addArray({69, 44, 45, -1, -2, 36, 37, -2, -1, 38, 47, -1, 34, -1, 32, 43, 30, 31, 33, 46, 111, -1, 73, 74,
                  -1, 75, -1, 39, 40, 41, 42, -1, 35});
}

juce::ToolbarItemComponent* RenderViewComponent::createToolbarItem(int commandId, WorkPaneModule* listener) {
    juce::ToolbarItemComponent* item = WorkPaneModule::createToolbarItem(commandId, listener);
    auto* box = dynamic_cast<ToolbarComboBox*>(item);
    // Items other than choice boxes, and a null item, are returned as the base class made them.
    if (box == nullptr) return item;
    int selected = 0;
    if (commandId == kClayModeGroupCommand) {
        selected = clayModeEntry(projectSetting(A_CLAY_MODE, -1));
    } else if (commandId == kSubsampleModeGroupCommand) {
        selected = subsamplingEntry(projectSetting(A_SUBSAMPLING, -1));
    } else if (commandId == kRenderPriorityGroupCommand) {
        const int32_t priority = projectSetting(A_RENDER_PRIORITY, -1);
        selected = renderPriorityEntry(priority);
        // Making the priority box also applies the project's stored priority to the devices. The
        // test for a negative value matters: the -1 fallback would turn into a huge number in the
        // unsigned cast.
        if (auto* devices = dynamic_cast<CudaRenderDeviceManager*>(veltraApp.renderDeviceManager);
            devices != nullptr && priority >= 0)
            devices->setRenderPriority(uint32_t(priority));
    }
    box->showSelection(selected);
    return box;
}

void RenderViewComponent::executeCommand(int32_t commandId) {
    CommandParameters parameters;
    parameters.source = findToolbarItem(commandId);
    parameters.values[CommandParameters::kComponent] = static_cast<juce::Component*>(this);
    if (commandId == kRecenterImageCommand) {
        // The command resets the zoom when control is held.
        const juce::ModifierKeys mods = juce::ModifierKeys::getCurrentModifiersRealtime();
        parameters.keyPress = KeyPress(0, (mods.isShiftDown() ? KeyPress::kShift : 0) |
                                              (mods.isCtrlDown() ? KeyPress::kCtrl : 0) |
                                              (mods.isAltDown() ? KeyPress::kAlt : 0));
    }
    veltraApp.executeCommand(commandId, parameters);
    // The command may have changed the mode, the lock or the render state, so the buttons are
    // brought up to date at once.
    updateToolbarState();
}

// Derives the state of the pane's toolbar items from the target, the view, the settings and the
// devices, and keeps no state of its own. It can therefore be called after any change, in any
// order. In setToolbarItemState the second argument is whether the item shows as on, the third
// whether it is enabled.
void RenderViewComponent::updateToolbarState() {
    const bool rendering = renderTarget.isRendering();
    const bool locked = view->areControlsLocked();
    const bool paused = renderTarget.isRenderingPaused();
    // Items that depend on this need a running render and unlocked controls; those given just
    // rendering stay usable under the lock.
    const bool free = rendering && !locked;
    const ViewportInteractionMode mode = view->getInteractionMode();
    setToolbarItemEnabled(69, rendering);
    // The resolution lock can always be set; it shows on while the view keeps the film at its size.
    setToolbarItemState(34, view->isFitLocked(), true);
    if (rendering) {
        setToolbarItemState(kRenderContinueCommand, !paused, true);
        sendToToolbarItem(kRenderContinueCommand, "Start render");
    } else {
        // With no render running, the button's text and state depend on the selected node instead.
        updateRenderButton();
    }
    setToolbarItemState(38, rendering && paused, rendering);
    setToolbarItemEnabled(36, free);
    setToolbarItemEnabled(37, free);
    setToolbarItemState(35, locked, rendering);
    // Copy, save and export need a tonemapped result.
    const RefPtr<TonemapResult> latest = renderTarget.getTonemapResult();
    const bool hasImage = latest && holdsPixels(*latest);
    for (int id : {39, 40, 41}) setToolbarItemEnabled(id, hasImage);
    setToolbarItemEnabled(42, rendering);
    setToolbarItemState(30, mode == MATERIAL_PICK, rendering);
    setToolbarItemState(31, mode == OBJECT_PICK, rendering);
    // These two picks also need the render not to be paused, unlike the material, object and white
    // balance picks.
    setToolbarItemState(33, mode == TARGET_PICK, free && !paused);
    setToolbarItemState(32, mode == FOCUS_PICK, free && !paused);
    setToolbarItemState(43, mode == WHITE_BALANCE_PICK, rendering);
    setToolbarItemState(46, mode == RENDER_REGION_LASSO, rendering);
    setToolbarItemState(111, mode == FILM_REGION_LASSO, free);
    const RenderDeviceManager* devices = veltraApp.renderDeviceManager;
    // The priority shown is the one the device manager has now, not the project setting that
    // createToolbarItem starts from. Its box stays enabled without a render.
    const int priority = devices != nullptr ? renderPriorityEntry(devices->renderPriority()) : 0;
    const std::pair<int, std::pair<int, bool>> boxes[] = {
        {kSubsampleModeGroupCommand, {subsamplingEntry(projectSetting(A_SUBSAMPLING, -1)), free}},
        {kRenderPriorityGroupCommand, {priority, true}},
        {kClayModeGroupCommand, {clayModeEntry(projectSetting(A_CLAY_MODE, -1)), free}},
    };
    for (const auto& [id, state] : boxes) {
        // A toolbar need not contain each box; the cast gives null for a missing one and it is
        // skipped.
        if (auto* box = dynamic_cast<ToolbarComboBox*>(findToolbarItem(id))) {
            box->showSelection(state.first);
            box->setEnabled(state.second);
        }
    }
    setToolbarItemEnabled(44, free);
    setToolbarItemEnabled(45, free);
}

void RenderViewComponent::resized() {
    // With the fit locked, a new pane size means a new film size. The view is recentred only at
    // zoom 1, so a zoom the user chose keeps its position.
    if (view->isFitLocked()) {
        if (view->getZoom() == 1.0f) view->recenter(false);
        fitFilmResolution();
    }
    const int w = getWidth();
    // Rows are stacked from the bottom edge upwards: time slider, pass row, then a gap of
    // kStatusLineHeight that paint fills, and the view gets what remains. statusLineTop and
    // fitFilmResolution subtract the same heights, so a new row has to be added in all three
    // places.
    int bottom = getHeight();
    if (timeSlider->isVisible()) {
        timeSlider->setBounds(0, bottom - kTimeSliderHeight, w, kTimeSliderHeight);
        bottom -= kTimeSliderHeight;
    }
    if (passesStatus->isVisible()) {
        const int p = passesStatus->getHeight();
        // The row keeps its own size; the pane only places it.
        passesStatus->setTopLeftPosition(0, bottom - p);
        bottom -= p;
    }
    // In a very low pane the rows can use more than the height there is; the view then gets height
    // 0 and not a negative one.
    view->setBounds(0, 0, w, std::max(bottom - kStatusLineHeight, 0));
}

void RenderViewComponent::childBoundsChanged(juce::Component* child) {
    // The pass row sizes itself when its number of boxes changes, and the pane has to move the
    // others around it. Reacting to the view or slider would make resized answer its own changes.
    // Placing the row in resized does lead back here once, but the second pass finds it already in
    // position and ends.
    if (child != passesStatus.get()) return;
    resized();
    repaint();
}

int RenderViewComponent::statusLineTop() const {
    int top = getHeight() - kStatusLineHeight;
    if (timeSlider->isVisible()) top -= kTimeSliderHeight;
    if (passesStatus->isVisible()) top -= passesStatus->getHeight();
    return top;
}

// ---- followed objects ----

void RenderViewComponent::onRenderStart() {
    updateToolbarState();
    onNewImage();
}

void RenderViewComponent::onRenderStop() {
    updateToolbarState();
    onNewImage();
}

void RenderViewComponent::onRenderFailure() { onNewImage(); }

void RenderViewComponent::onNewStatistics() {
    liveStatistics = renderTarget.getRenderResultStatistics();
    // During a render the memory and geometry counts come from the target. Once stopped, both are
    // reset and the image statistics are taken from the last result, if there is one.
    if (liveStatistics.renderState != RENDER_STATE_STOPPED) {
        memory = renderTarget.getMemoryUsage();
        renderTarget.getGeometryStatistics(counters.triangles, counters.displacedTriangles, counters.hairSegments,
                                           counters.meshes, counters.voxels, counters.spheres);
        // An image from before the latest restart does not belong to the running render. With a
        // restart at level 9, statistics of level 7 are cleared and those of level 9 are kept.
        if (imageStatistics.changeLevel < renderTarget.renderRestartedChangeLevel()) imageStatistics.clear();
    } else {
        const RefPtr<TonemapResult> result = renderTarget.getTonemapResult();
        if (result)
            imageStatistics = result->statistics();
        else
            imageStatistics.clear();
        memory = DeviceMemoryUsage();
        counters = SceneCounters();
    }
    Node* preferences = veltraApp.localPreferences();
    const float limit = preferences != nullptr ? preferences->getAttributeValue<float>(A_OUT_OF_CORE_RAM_LIMIT) : 0.0f;
    // A limit of zero or less is stored as 0, because converting a negative float to an unsigned
    // integer is undefined. paint reads 0 as no limit to measure against.
    outOfCoreLimit = limit > 0.0f ? uint64_t(limit) : 0;
    outOfCoreUsed = getOutOfCoreMemoryUsed();
    // Only the strip of the status line is repainted, as the numbers gathered here show nowhere
    // else in the pane.
    repaint(0, statusLineTop(), getWidth(), kStatusLineHeight);
}

void RenderViewComponent::onNewImage() {
    const RefPtr<TonemapResult> result = renderTarget.getTonemapResult();
    if (result)
        imageStatistics = result->statistics();
    else
        imageStatistics.clear();
    // The same condition as in updateToolbarState, so the buttons follow the image without a full
    // toolbar update. A null result is tested before it is dereferenced.
    for (int id : {39, 40, 41}) setToolbarItemEnabled(id, result && holdsPixels(*result));
    repaint(0, statusLineTop(), getWidth(), kStatusLineHeight);
}

void RenderViewComponent::selectionChanged(bool) {
    // While a render runs the button reads "Start render" whatever is selected, so the selection
    // matters only when idle.
    if (!renderTarget.isRendering()) updateRenderButton();
}

}  // namespace Veltra
