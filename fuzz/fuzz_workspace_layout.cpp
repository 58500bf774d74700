// Fuzz target: a workspace layout file's text read by the project workspace. With a display the whole load runs
// (undocked windows included); without one the docked grid tree is read into a layout of its own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include <boost/property_tree/xml_parser.hpp>

#include "LayoutFuzzPanes.h"
#include "widgets/AppLookAndFeel.h"
#include "workspace/LayoutReadBudget.h"
#include "workspace/ProjectWorkspaceComponent.h"
#include "workspace/WorkspaceGridLayout.h"

namespace {

bool hasDisplay() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr; }

void readDockedTree(const std::string& text) {
    namespace pt = boost::property_tree;
    if (!Veltra::LayoutReadBudget::admitText(text)) return;
    pt::ptree tree;
    try {
        std::istringstream stream(text);
        pt::read_xml(stream, tree);
    } catch (const pt::ptree_error&) {
        return;
    }
    const auto grid = tree.get_child_optional("workspace.layoutGrid");
    if (!grid) return;
    Veltra::WorkspaceGridLayout layout(nullptr);
    layout.setSize(800, 600);
    layout.readGridTree(*grid);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Left alive until the process ends: the toolkit's own shutdown at exit would run after the statics it
    // tears down were already destroyed.
    // Held by statics, so that the leak checker sees them reachable at exit.
    static juce::ScopedJuceInitialiser_GUI* const toolkit = new juce::ScopedJuceInitialiser_GUI();
    static Veltra::AppLookAndFeel* const lookAndFeel = new Veltra::AppLookAndFeel();
    (void)toolkit;
    juce::LookAndFeel::setDefaultLookAndFeel(lookAndFeel);
    layoutfuzz::registerStandInPanes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    static const bool display = hasDisplay();
    if (!display) {
        readDockedTree(text);
        return 0;
    }
    static auto* workspace = new Veltra::ProjectWorkspaceComponent();
    workspace->setSize(1000, 600);
    workspace->loadLayout(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    return 0;
}
