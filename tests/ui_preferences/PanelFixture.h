// The fixture of the import settings panel tests: the application look-and-feel, a scene with the real
// preference nodes, and the ways a person changes a control: a click on a toggle, a value typed into a
// numeric box, a combo box entry chosen with the arrow keys or picked from its menu with the pointer.
#pragma once

#include <gtest/gtest.h>

#include "ServiceDoubles.h"
#include "guitestsupport/GuiTest.h"
#include "nodes/ChangeManager.h"
#include "nodes/ItemRegistry.h"
#include "nodes/NodeGraph.h"
#include "widgets/NumericBox.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace prefstest {

using namespace Veltra;

class PanelTest : public testsupport::GuiTest {
protected:
    Node* add(NodeType type) { return root.createNode(type, 0, "", false, false, {0, 0}); }

    void clickToggle(juce::Button& toggle) { click(toggle, 8.0f, toggle.getHeight() / 2.0f); }

    void typeValue(NumericBox& box, const juce::String& text) {
        click(box, box.getWidth() / 2.0f, box.getHeight() / 2.0f);
        ASSERT_TRUE(box.isBeingEdited()) << "a click in the middle opens the editor";
        // Replaces what the editor shows.
        key(juce::KeyPress('a', juce::ModifierKeys::ctrlModifier, 0));
        for (juce::juce_wchar c : text) key(juce::KeyPress(static_cast<int>(c), 0, c));
        key(juce::KeyPress(juce::KeyPress::returnKey));
    }

    // Moves the selection with the arrow keys of the focused box to the entry at index.
    void chooseByKeys(juce::ComboBox& box, int index) {
        box.grabKeyboardFocus();
        ASSERT_TRUE(runLoopUntil([&box] { return box.hasKeyboardFocus(true); }, 2000)) << "the box took no focus";
        int at = box.getSelectedItemIndex();
        for (; at < index; ++at) key(juce::KeyPress(juce::KeyPress::downKey));
        for (; at > index; --at) key(juce::KeyPress(juce::KeyPress::upKey));
        runLoopFor(20);
    }

    static bool menuShowing() {
        juce::Component* menu = juce::Component::getCurrentlyModalComponent();
        return menu != nullptr && menu->isShowing() && menu->getNumChildComponents() > 0;
    }

    // Moves the window system's pointer over the component until the toolkit finds it there: the window
    // manager may still be moving the window.
    bool aimAt(juce::Component& target) {
        for (int attempt = 0; attempt < 50; ++attempt) {
            systemPointer(target, 10.0f, target.getHeight() / 2.0f);
            runLoopFor(20);
            juce::Component* under = juce::Desktop::getInstance().findComponentAt(juce::Desktop::getMousePosition());
            if (under == &target || target.isParentOf(under)) return true;
        }
        return false;
    }

    // Opens the box's menu with the window system's pointer and clicks the entry at index.
    void chooseWithPointer(juce::ComboBox& box, int index) {
        ASSERT_TRUE(aimAt(box));
        systemButton(true);
        const bool shown = runLoopUntil(&PanelTest::menuShowing, 3000);
        systemButton(false);
        ASSERT_TRUE(shown) << "the menu did not show";
        runLoopFor(200);
        juce::Component* item = juce::Component::getCurrentlyModalComponent()->getChildComponent(index);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(aimAt(*item));
        systemButton(true);
        runLoopFor(30);
        systemButton(false);
        if (!runLoopUntil([] { return !menuShowing(); }, 3000)) juce::PopupMenu::dismissAllActiveMenus();
        runLoopFor(100);
    }

    testsupport::AppLookAndFeelScope lookAndFeel;
    ChangeManager changes;
    testdoubles::RecordingProjectManager projects;
    testdoubles::RecordingUndoHistory undoHistory;
    testdoubles::ScopedServices services{&changes, &projects, nullptr, &undoHistory};
    RootNodeGraph root{standardGraphInfo(), "Scene", kCurrentSceneVersion};
};

// Counts the value-changed events of an item, one per evaluation that reached it.
class EvaluationCounter : public NodeItemObserver {
public:
    EvaluationCounter(ChangeManager& changes, NodeItem* item) : changes_(changes) {
        changes_.observeItem(item, this, ITEM_VALUE_CHANGED, nullptr);
    }
    ~EvaluationCounter() { changes_.stopObserving(this); }
    void onNodeItemChange(const ChangeEvent&, void*) override { ++count; }
    int count = 0;

private:
    ChangeManager& changes_;
};

}  // namespace prefstest
