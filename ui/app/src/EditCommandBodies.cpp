// The bodies of the Edit commands: cut (12), copy (13) with its count in the status bar, paste (14), delete (15),
// undo (16) and redo (17), over the project's shared edit operations.
#include <string>

#include "workspace/CommandAccess.h"
#include "CommandBodyGroups.h"
#include "app/CommandBodyTable.h"
#include "app/ProjectActions.h"

namespace Veltra {

const std::initializer_list<int32_t> kEditCommandIds = {12, 13, 14, 15, 16, 17};

namespace {

constexpr int kMessageMilliseconds = 5000;

// "Copied 1 item to clipboard.", "Copied 3 items to clipboard.", "No nodes to copy".
std::string copyMessage(int count) {
    if (count <= 0) return "No nodes to copy";
    return "Copied " + std::to_string(count) + " item" + (count == 1 ? "" : "s") + " to clipboard.";
}

}  // namespace

void installEditCommandBodies() {
    CommandBodyTable& table = CommandBodyTable::instance();
    table.install(12, [](CommandParameters&) {
        copySelectedItems();
        deleteSelectedItems();
        return true;
    });
    table.install(13, [](CommandParameters&) {
        showStatusMessage(copyMessage(copySelectedItems()), kMessageMilliseconds);
        return true;
    });
    table.install(14, [](CommandParameters&) {
        pasteFromClipboard();
        return true;
    });
    table.install(15, [](CommandParameters&) {
        deleteSelectedItems();
        return true;
    });
    table.install(16, [](CommandParameters&) { return undoOrRedo(false); });
    table.install(17, [](CommandParameters&) { return undoOrRedo(true); });
}

}  // namespace Veltra
