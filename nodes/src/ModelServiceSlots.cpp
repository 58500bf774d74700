// The service slots the node model reads; each holds a pointer the application installs.
#include "nodes/ModelServiceSlots.h"

#include <atomic>

namespace Veltra {

namespace ModelServiceSlots {
namespace {

// A std::atomic pointer initialised with nullptr is constant-initialised, so a slot already reads
// as null when other files' static initialisers run.
std::atomic<ChangeManager*> changeManagerSlot{nullptr};
std::atomic<ProjectManager*> projectManagerSlot{nullptr};
std::atomic<RenderTargetManager*> renderTargetManagerSlot{nullptr};
std::atomic<UndoHistory*> undoHistorySlot{nullptr};
std::atomic<IconSet*> iconSetSlot{nullptr};

}  // namespace

// The getters hand out the raw pointer and may return null. The atomic covers the pointer alone,
// not the lifetime of what it points to, so an object has to outlive its stay in the slot.
ChangeManager* changeManager() { return changeManagerSlot.load(); }
ProjectManager* projectManager() { return projectManagerSlot.load(); }
RenderTargetManager* renderTargetManager() { return renderTargetManagerSlot.load(); }
UndoHistory* undoHistory() { return undoHistorySlot.load(); }
IconSet* iconSet() { return iconSetSlot.load(); }

// The setters return the previous pointer, so a caller can put it back later. Nothing is deleted
// here.
ChangeManager* setChangeManager(ChangeManager* manager) { return changeManagerSlot.exchange(manager); }
ProjectManager* setProjectManager(ProjectManager* manager) { return projectManagerSlot.exchange(manager); }
RenderTargetManager* setRenderTargetManager(RenderTargetManager* manager) {
    return renderTargetManagerSlot.exchange(manager);
}
UndoHistory* setUndoHistory(UndoHistory* history) { return undoHistorySlot.exchange(history); }
IconSet* setIconSet(IconSet* icons) { return iconSetSlot.exchange(icons); }

}  // namespace ModelServiceSlots

}  // namespace Veltra
