// Writes the seed inputs of the layout file fuzz target with the workspace's own writer: the default layout, a
// layout with nested grids and changed toolbars and, where a display is available, one with undocked windows.
//   fuzz_make_layout_seeds <seed folder>
#include <cstdio>
#include <string>

#include "LayoutFuzzPanes.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/WorkPaneToolbar.h"
#include "workspace/ProjectWorkspaceComponent.h"
#include "workspace/WorkPaneComponent.h"

namespace {

void writeSeed(const juce::File& folder, const char* name, const juce::String& text) {
    if (!folder.getChildFile(name).replaceWithText(text)) std::fprintf(stderr, "cannot write seed %s\n", name);
}

// Gives null for a null module as well as for one whose direct parent is not a pane.
Veltra::WorkPaneComponent* paneOf(Veltra::WorkPaneModule* module) {
    return module != nullptr ? dynamic_cast<Veltra::WorkPaneComponent*>(module->getParentComponent()) : nullptr;
}

}  // namespace

// One workspace is edited step by step and written after each stage, so every later seed contains
// the earlier edits too.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_layout_seeds <seed folder>\n");
        return 2;
    }
    // Declared first so that it is destroyed last, after the look and feel and the workspace.
    juce::ScopedJuceInitialiser_GUI gui;
    Veltra::AppLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    layoutfuzz::registerStandInPanes();
    const juce::File folder = juce::File(juce::String(argv[1])).getChildFile("fuzz_workspace_layout");
    folder.createDirectory();
    {
        // The inner block destroys the workspace while its look and feel is still set and alive.
        Veltra::ProjectWorkspaceComponent workspace;
        workspace.setSize(1000, 600);
        writeSeed(folder, "default.vll", workspace.writeLayout());
        workspace.handlePaneMenuResult(paneOf(workspace.findModule(77)), Veltra::kPaneHorizontalSplit);
        workspace.handlePaneMenuResult(paneOf(workspace.findModule(79)), Veltra::kPaneVerticalSplit);
        // A layout without this pane skips the toolbar edits and is still written.
        if (Veltra::WorkPaneComponent* inspector = paneOf(workspace.findModule(78))) {
            inspector->toolbar()->removeToolbarItem(0);
            inspector->setToolbarPlacement(Veltra::kToolbarRight);
        }
        writeSeed(folder, "nested.vll", workspace.writeLayout());
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr) {
            // Opened twice on purpose of the seed: the same id is requested for two windows, on
            // top of the nested layout.
            workspace.openFloatingPane(901);
            workspace.openFloatingPane(901);
            writeSeed(folder, "undocked.vll", workspace.writeLayout());
        }
    }
    // Reset before lookAndFeel goes out of scope, or JUCE would keep a default that points to a
    // destroyed object.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    return 0;
}
