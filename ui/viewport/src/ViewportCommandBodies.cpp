// The bodies of the render viewport commands: the interaction mode toggles of every viewport (30-33, 43, 46,
// 111), the recentring (69), the control lock (35), the background image dialog (42), the camera preset menu
// (45) and the resolution lock (34), which the viewports' fit lock follows; and the lock of every viewport that
// a command-line render with a window holds while it runs.
#include <algorithm>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "workspace/CommandAccess.h"
#include "viewport/ViewportCommandBodies.h"
#include "app/BatchRenderConsumer.h"
#include "app/CommandBodyTable.h"
#include "app/VeltraApp.h"
#include "foundation/Log.h"
#include "services/AppServices.h"
#include "nodes/Node.h"
#include "nodes/UndoHistory.h"
#include "nodetypes/cameras/CameraNavigator.h"
#include "render/target/RenderTarget.h"
#include "viewport/CameraPresetMenu.h"
#include "widgets/SettingsComponent.h"
#include "widgets/SettingsDialogWindow.h"
#include "workspace/BuiltInPanes.h"
#include "workspace/ProjectWorkspaceComponent.h"
#include "viewport/RenderViewComponent.h"
#include "viewport/RenderingComponent.h"
#include "viewport/SetBackgroundComponent.h"

namespace Veltra {

// Supplies the function behind each of these command ids and enters it in the shared
// CommandBodyTable through installViewportCommandBodies(). Some bodies act on the viewport the
// command came from, found with paneOf, and fail with a log entry if there is none; others go
// through the list that renderViewports() collects afresh on each call. Toolbars are refreshed
// after a mode or fit lock has changed, since they show that state. The ids here have to match
// those installed at the end.
const std::initializer_list<int32_t> kViewportCommandIds = {30, 31, 32, 33, 43, 46, 111, 69, 35, 42, 45, 34};

namespace {

constexpr const char* kNoRenderView = "No render view component specified for the command!";

// Every render viewport of the main window's workspace, docked and undocked.
std::vector<RenderViewComponent*> renderViewports() {
    std::vector<RenderViewComponent*> viewports;
    ProjectWorkspaceComponent* workspace = windowWorkspace();
    // Without a workspace the list is empty, so loops over it do nothing.
    if (workspace == nullptr) return viewports;
    std::vector<WorkPaneModule*> modules;
    workspace->findModules(kRenderViewportPaneId, modules);
    for (WorkPaneModule* module : modules)
        if (auto* viewport = dynamic_cast<RenderViewComponent*>(module)) viewports.push_back(viewport);
    return viewports;
}

// Only while rendering; the invoking viewport is one of them, no more.
CommandBodyTable::Body toggleViewportInteractionMode(ViewportInteractionMode mode) {
    // The mode is captured by value because the body is stored in the table and runs long after
    // this function has returned.
    return [mode](CommandParameters&) {
        // With no render running the command does nothing but still counts as done.
        if (veltraApp.renderTarget == nullptr || !veltraApp.renderTarget->isRendering()) return true;
        for (RenderViewComponent* viewport : renderViewports()) {
            viewport->toggleInteractionMode(mode);
            viewport->updateToolbarState();
        }
        return true;
    };
}

bool recenterImage(CommandParameters& parameters) {
    auto* viewport = paneOf<RenderViewComponent>(parameters);
    if (viewport == nullptr) {
        logErrorFmt("RenderView is NULL!");
        return false;
    }
    // Ctrl held with the command's key is passed on as the flag; fitRenderResolution() passes true
    // for the same flag.
    viewport->recenterImage((parameters.keyPress.modifiers() & KeyPress::kCtrl) != 0);
    return true;
}

bool lockControls(CommandParameters& parameters) {
    auto* viewport = paneOf<RenderViewComponent>(parameters);
    if (viewport == nullptr) {
        logErrorFmt("%s", kNoRenderView);
        return false;
    }
    viewport->setControlsLocked(!viewport->controlsLocked());
    return true;
}

bool changeBackground(CommandParameters& parameters) {
    auto* viewport = paneOf<RenderViewComponent>(parameters);
    if (viewport == nullptr) {
        logErrorFmt("%s", kNoRenderView);
        return false;
    }
    Node& settings = projectSettingsNode();
    const FileName stored(settings.getAttributeValue<std::string>(A_BACKGROUND_IMAGE_PATH));
    // The chooser lives on the stack and outlasts the dialog that shows it, so its choice can
    // still be read after the dialog has closed.
    SetBackgroundComponent chooser(stored, settings.getAttributeValue<bool>(A_USE_BACKGROUND_IMAGE));
    SettingsComponent dialog(&chooser, {}, 0, "Ok", "Cancel");
    // Cancelling is no failure: the project and the viewport stay as they were.
    if (showSettingsDialog(dialog, mainWindowComponent(), "Select background image", true, false) != kSettingsDialogOk)
        return true;
    const FileName chosen = chooser.getSettings();
    // exists() logs a relative name, which counts as invalid.
    if (chosen.exists()) {
        settings.setAttributeValue(A_USE_BACKGROUND_IMAGE, chooser.useBackgroundImage());
        writeProjectSetting(A_BACKGROUND_IMAGE_PATH, chosen.getFullString());
    }
    viewport->setBackgroundImage(&settings);
    return true;
}

bool presetCamera(CommandParameters& parameters) {
    juce::PopupMenu menu = cameraPresetMenu();
    juce::PopupMenu::Options options;
    if (parameters.source != nullptr) options = options.withTargetComponent(parameters.source);
    // showMenu() blocks until the menu closes and returns 0 if nothing was picked, which
    // applyCameraPreset() ignores.
    applyCameraPreset(menu.showMenu(options));
    return true;
}

// Flips the project's resolution lock; every viewport's fit lock follows, and a locked one gives the film its
// size at once.
bool fitRenderResolution(CommandParameters& parameters) {
    // Reads the stored lock and inverts it, so that all viewports get one common value instead of
    // each flipping its own.
    const bool locked = !projectSettingsNode().getAttributeValue<bool>(A_FIT_RESOLUTION);
    writeProjectSetting(A_FIT_RESOLUTION, locked);
    std::vector<RenderViewComponent*> viewports = renderViewports();
    // The invoking viewport may be missing from the workspace's list. It is added only in that
    // case, so that no viewport is handled twice.
    if (auto* invoking = paneOf<RenderViewComponent>(parameters);
        invoking != nullptr && std::find(viewports.begin(), viewports.end(), invoking) == viewports.end())
        viewports.push_back(invoking);
    for (RenderViewComponent* viewport : viewports) {
        // The lock is set first, then the film takes its size and the image is centred for that
        // new size. Unlocking leaves the film's size alone.
        viewport->getView().setFitLock(locked);
        if (locked) {
            viewport->fitFilmResolution();
            viewport->recenterImage(true);
        }
        viewport->updateToolbarState();
    }
    return true;
}

}  // namespace

// Turns a menu id into a camera preset: 1 to 6 are view presets and higher ids are look presets,
// both counted from 0. Id 3 gives view preset 2, and id 9 gives look preset 2. Zero or less means
// that nothing was chosen, and a missing render target ends the call before a transaction is
// opened.
void applyCameraPreset(int chosen) {
    if (chosen <= 0) return;
    RenderTarget* target = veltraApp.renderTarget;
    if (target == nullptr) return;
    UndoHistory* history = AppServices::undoHistory();
    if (history != nullptr) history->beginTransaction();
    // A null navigator skips the change, but the transaction opened above is still ended below.
    if (RefPtr<CameraNavigator> navigator = CameraNavigator::create(target->cameraNode())) {
        if (chosen <= 6)
            navigator->setViewPreset(static_cast<unsigned>(chosen - 1), *target);
        else
            navigator->setLookPreset(static_cast<unsigned>(chosen - 7));
    }
    if (history != nullptr) history->endTransaction();
}

// The order on screen differs from the order of the ids in places, so the id and not the position
// decides the preset. Ids start at 1 because JUCE returns 0 for a dismissed menu. A new entry
// needs an id that fits the ranges in applyCameraPreset().
juce::PopupMenu cameraPresetMenu() {
    // Item id and text, in menu order; view preset = id - 1, look preset = id - 7.
    constexpr std::pair<int, const char*> kItems[] = {
        {1, "Top View (+y)"},      {2, "Bottom View (-y)"},   {4, "Front View (+z)"},
        {3, "Back View (-z)"},     {6, "Right View (+x)"},    {5, "Left View (-x)"},
        {7, "Look Down (-y)"},     {8, "Look Up (+y)"},       {10, "Look Backwards (-z)"},
        {9, "Look Forwards (+z)"}, {12, "Look Left (-x)"},    {11, "Look Right (+x)"},
    };
    juce::PopupMenu menu;
    for (size_t i = 0; i < std::size(kItems); ++i) {
        // Index 6 is the first look preset, so the line separates the two groups.
        if (i == 6) menu.addSeparator();
        menu.addItem(kItems[i].first, kItems[i].second);
    }
    return menu;
}

namespace {

// A command-line render's lock of every viewport, with the toolbars that show it.
void lockEveryViewport(bool locked) {
    // Sets the given state instead of toggling it, so repeated calls do no harm. Only viewports
    // open at the time of the call are reached.
    for (RenderViewComponent* viewport : renderViewports()) {
        viewport->setControlsLocked(locked);
        viewport->updateToolbarState();
    }
}

}  // namespace

// Takes back the handler that installViewportCommandBodies() sets; the command bodies stay in the
// table.
void removeViewportLockHandler() { setRenderViewportLockHandler(nullptr); }

// Registers the lock handler and then one body per id. The seven mode commands share one factory
// and differ only in the mode they capture.
void installViewportCommandBodies() {
    setRenderViewportLockHandler(&lockEveryViewport);
    CommandBodyTable& table = CommandBodyTable::instance();
    table.install(30, toggleViewportInteractionMode(MATERIAL_PICK));
    table.install(31, toggleViewportInteractionMode(OBJECT_PICK));
    table.install(32, toggleViewportInteractionMode(FOCUS_PICK));
    table.install(33, toggleViewportInteractionMode(TARGET_PICK));
    table.install(43, toggleViewportInteractionMode(WHITE_BALANCE_PICK));
    table.install(46, toggleViewportInteractionMode(RENDER_REGION_LASSO));
    table.install(111, toggleViewportInteractionMode(FILM_REGION_LASSO));
    table.install(69, recenterImage);
    table.install(35, lockControls);
    table.install(42, changeBackground);
    table.install(45, presetCamera);
    table.install(34, fitRenderResolution);
}

}  // namespace Veltra
