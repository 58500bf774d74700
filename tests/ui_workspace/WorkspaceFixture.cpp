// The workspace tests' module registrations.
#include "WorkspaceFixture.h"

#include <cstdio>

#include "app/CommandBodyTable.h"
#include "app/ModuleRegistry.h"
#include "widgets/WorkPaneToolbar.h"
#include "workspace/GridLeaf.h"
#include "workspace/InternalGrid.h"

namespace workspacetest {

namespace {

// The command does nothing and reports success. It exists so that toolbars have a registered
// command to show as an item.
class NoCommand : public VeltraCommand {
public:
    using VeltraCommand::VeltraCommand;
    bool execute(CommandParameters&) override { return true; }
};

}  // namespace

void WorkspaceTest::SetUp() {
    GuiTest::SetUp();
    struct Pane {
        int32_t id;
        int32_t limit;
        const char* name;
    };
    const Pane panes[] = {{kGraphEditor, 4, "Nodegraph editor"}, {kInspector, 1, "Node inspector"},
                          {kOutliner, 3, "Scene outliner"},      {kViewport, 1, "Render viewport"},
                          {kFreePane, -1, "Test pane"}};
    for (const Pane& pane : panes) {
        // A built-in pane of this library (the render viewport) steps aside for its test module.
        if (VeltraModuleInfo* builtIn = ModuleRegistry::instance().findModuleInfo(pane.id)) {
            ModuleRegistry::instance().unregisterInfo(*builtIn);
            // Only the pointer is kept here, without ownership. TearDown registers these infos
            // again.
            displaced_.push_back(builtIn);
        }
        // The factory runs long after this loop, so it captures a copy of the recorder's pointer
        // and nothing of the loop's local data.
        Recorder* log = &recorder;
        panes_.push_back(std::make_unique<WorkPaneModuleInfo>(
            pane.id, FileName(), [log](const VeltraModuleInfo& info) { return new TestPaneModule(info, *log); },
            pane.limit, pane.name, "a test pane", true, true));
    }
    Recorder* log = &recorder;
    // The command table's "Customize toolbar" (71) runs the body installed for it: a recording one.
    CommandBodyTable::instance().install(71, [log](CommandParameters& parameters) {
        // The pointer form of any_cast gives null for a value of another type instead of throwing.
        // A missing entry and one of the wrong type are therefore both recorded as a null pane.
        auto found = parameters.values.find(2);
        WorkPaneComponent* const* pane =
            found != parameters.values.end() ? std::any_cast<WorkPaneComponent*>(&found->second) : nullptr;
        log->customised.push_back(pane != nullptr ? *pane : nullptr);
        return true;
    });
    commands_.push_back(std::make_unique<VeltraCommandInfo>(
        kToolbarCommand, [](const VeltraModuleInfo& info) { return new NoCommand(info); }, "Toolbar test",
        "A toolbar item", "Test", "Toolbar test", -1, 0, 0, 0));
}

// The tree becomes one line of text that tests can compare. Two leaves of equal size, the second
// without a pane, give "H[0.500 name, 0.500 ?]", where name is the pane's component id or, if that
// is empty, its module id.
std::string WorkspaceTest::describeTree(const GridBase* node) {
    if (node == nullptr) return "null";
    if (auto* leaf = dynamic_cast<const GridLeaf*>(node)) {
        if (leaf->pane() == nullptr) return "?";
        const juce::String id = leaf->pane()->getComponentID();
        return id.isNotEmpty() ? id.toStdString() : std::to_string(leaf->pane()->moduleId());
    }
    auto* inner = dynamic_cast<const InternalGrid*>(node);
    std::string text = inner->isHorizontal ? "H[" : "V[";
    for (size_t i = 0; i < inner->children().size(); ++i) {
        char size[16];
        // Three decimals hide rounding noise: a third is written as 0.333.
        std::snprintf(size, sizeof size, "%.3f ", inner->children()[i].size);
        text += (i > 0 ? ", " : "") + std::string(size) + describeTree(inner->children()[i].node.get());
    }
    // A grid needs one spacer fewer than it has children. The mark "!" makes any comparison fail
    // when that is broken, even if the sizes and panes are right.
    if (inner->spacers().size() + 1 != inner->children().size()) text += "!";
    return text + "]";
}

void WorkspaceTest::TearDown() {
    GuiTest::TearDown();
    juce::PopupMenu::dismissAllActiveMenus();
    runLoopFor(20);
    // The body writes to the recorder, so it is removed only after the loop run above has
    // delivered what was pending.
    CommandBodyTable::instance().remove(71);
    commands_.clear();
    // The test infos must be gone before the displaced ones return, because both use the same ids.
    panes_.clear();
    for (VeltraModuleInfo* builtIn : displaced_) ModuleRegistry::instance().registerInfo(*builtIn);
    displaced_.clear();
}

}  // namespace workspacetest
