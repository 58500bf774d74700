// The bodies of the render control commands (stop 36, restart 37, pause 38, continue 47), the render settings
// of the choice groups (sub-sampling 81-83, clay mode 84-86, priority 87-89), all written to the project
// settings node without undo, and the camera reset (44) as one undo step.
#include <juce_gui_basics/juce_gui_basics.h>

#include "workspace/CommandAccess.h"
#include "CommandBodyGroups.h"
#include "app/CommandBodyTable.h"
#include "app/VeltraApp.h"
#include "devices/CudaRenderDeviceManager.h"
#include "render/device/RenderDeviceManager.h"
#include "services/AppServices.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/RenderTargetManager.h"
#include "nodes/UndoHistory.h"
#include "render/target/RenderTarget.h"

namespace Veltra {

const std::initializer_list<int32_t> kRenderCommandIds = {36, 37, 38, 47, 81, 82, 83, 84, 85, 86, 87, 88, 89, 44};

namespace {

bool stopRendering(CommandParameters&) {
    juce::MouseCursor::showWaitCursor();
    if (veltraApp.renderDeviceManager != nullptr) veltraApp.renderDeviceManager->stopRendering();
    juce::MouseCursor::hideWaitCursor();
    return true;
}

// Resumes a started render; without one renders the one selected node, whatever the render-on-selection
// switches say.
bool continueRendering(CommandParameters&) {
    RenderTarget* target = veltraApp.renderTarget;
    if (target == nullptr) return true;
    if (target->isRendering()) {
        target->continueRendering();
        return true;
    }
    ChangeManager* changes = AppServices::changeManager();
    if (changes == nullptr || veltraApp.renderTargetManager == nullptr) return true;
    std::vector<NodeItem*> selected;
    changes->selectedItems(selected);
    if (selected.size() == 1 && selected.front()->isNode()) veltraApp.renderTargetManager->renderItem(selected.front(), true);
    return true;
}

// The device manager first, so that the priority applies even without a settings node.
void applyRenderPriority(int32_t value) {
    if (auto* devices = dynamic_cast<CudaRenderDeviceManager*>(veltraApp.renderDeviceManager))
        devices->setRenderPriority(static_cast<uint32_t>(value));
    writeProjectSetting(A_RENDER_PRIORITY, value);
}

bool resetCamera(CommandParameters&) {
    Node* camera = veltraApp.renderTarget != nullptr ? veltraApp.renderTarget->cameraNode() : nullptr;
    if (camera == nullptr) return true;
    UndoHistory* history = AppServices::undoHistory();
    if (history != nullptr) history->beginTransaction();
    camera->setAttributeValue(A_LOAD_INITIAL_STATE, true);
    camera->evaluate(true, true);
    if (history != nullptr) history->endTransaction();
    return true;
}

CommandBodyTable::Body setting(AttributeId id, int32_t value) {
    return [id, value](CommandParameters&) {
        writeProjectSetting(id, value);
        return true;
    };
}

CommandBodyTable::Body priority(int32_t value) {
    return [value](CommandParameters&) {
        applyRenderPriority(value);
        return true;
    };
}

}  // namespace

void installRenderCommandBodies() {
    CommandBodyTable& table = CommandBodyTable::instance();
    table.install(36, stopRendering);
    table.install(37, [](CommandParameters&) {
        if (veltraApp.renderTarget != nullptr) veltraApp.renderTarget->restartRendering();
        return true;
    });
    table.install(38, [](CommandParameters&) {
        if (veltraApp.renderTarget != nullptr) veltraApp.renderTarget->pauseRendering();
        return true;
    });
    table.install(47, continueRendering);
    table.install(81, setting(A_SUBSAMPLING, 1));
    table.install(82, setting(A_SUBSAMPLING, 2));
    table.install(83, setting(A_SUBSAMPLING, 4));
    table.install(85, setting(A_CLAY_MODE, 0));
    table.install(86, setting(A_CLAY_MODE, 1));
    table.install(84, setting(A_CLAY_MODE, 2));
    table.install(87, priority(2));
    table.install(89, priority(1));
    table.install(88, priority(0));
    table.install(44, resetCamera);
}

}  // namespace Veltra
