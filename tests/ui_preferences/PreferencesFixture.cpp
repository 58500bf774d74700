// The preferences page fixture: the settings graph, the clean preferences node, control lookups, typing and
// the pointer-driven choice in a combo box's menu.
#include "PreferencesFixture.h"

#include <algorithm>

namespace prefs_test {

using namespace Veltra;

void PreferencesTest::SetUp() {
    GuiTest::SetUp();
    services = std::make_unique<testdoubles::ScopedServices>(&changes, &projects, nullptr, &undoHistory);
    graph = std::make_unique<ApplicationSettingsGraph>();
    preferences_ = graph->localPreferencesNode();
    ASSERT_NE(preferences_, nullptr);
    settle();
    previousChooser_ = setVeltraFileChooser(&chooser);
}

void PreferencesTest::TearDown() {
    GuiTest::TearDown();
    backdrop_.reset();
    setVeltraFileChooser(previousChooser_);
    graph.reset();
    services.reset();
}

void PreferencesTest::showOnDialogBackground(juce::Component& page) {
    backdrop_ = std::make_unique<Backdrop>();
    const juce::Rectangle<int> area = page.getLocalBounds();
    backdrop_->addAndMakeVisible(page);
    show(*backdrop_, area.getWidth(), area.getHeight());
    page.setBounds(area);
}

void PreferencesTest::clickWhenUnderPointer(juce::Component& target, float x, float y) {
    bool found = false;
    for (int attempt = 0; attempt < 50 && !found; ++attempt) {
        systemPointer(target, x, y);
        runLoopFor(20);
        juce::Component* under = juce::Desktop::getInstance().findComponentAt(juce::Desktop::getMousePosition());
        found = under == &target || target.isParentOf(under);
    }
    EXPECT_TRUE(found) << "the pointer never reached " << target.getName();
    systemClick(target, x, y);
}

void PreferencesTest::settle() {
    AttributeSet& attributes = preferences_->attributes();
    attributes.markDirty(true);
    attributes.clearChangedFlags();
}

bool PreferencesTest::anyAttributeChanged() {
    const AttributeSet& attributes = preferences_->attributes();
    for (uint32_t i = 0; i < attributes.count(); ++i)
        if (attributes.attributeIx(i).changed()) return true;
    return false;
}

juce::Label* PreferencesTest::label(juce::Component& page, const juce::String& text) {
    return findChild<juce::Label>(page, [&](juce::Label& l) { return l.getText() == text; });
}

std::vector<juce::Component*> PreferencesTest::rowOf(juce::Component& page, const juce::String& caption) {
    std::vector<juce::Component*> row;
    juce::Label* heading = label(page, caption);
    if (heading == nullptr) {
        ADD_FAILURE() << "no label " << caption;
        return row;
    }
    const int top = page.getLocalArea(heading->getParentComponent(), heading->getBounds()).getY();
    // Widgets are leaves; plain containers (nested strips) are looked into.
    std::function<void(juce::Component&)> collect = [&](juce::Component& parent) {
        for (juce::Component* child : parent.getChildren()) {
            const bool widget = dynamic_cast<juce::Label*>(child) != nullptr ||
                                dynamic_cast<juce::TextEditor*>(child) != nullptr ||
                                dynamic_cast<juce::Button*>(child) != nullptr ||
                                dynamic_cast<juce::ComboBox*>(child) != nullptr;
            if (!widget) {
                collect(*child);
            } else if (child != heading && page.getLocalArea(&parent, child->getBounds()).getY() == top) {
                row.push_back(child);
            }
        }
    };
    collect(page);
    std::sort(row.begin(), row.end(), [&](juce::Component* a, juce::Component* b) {
        return a->getScreenX() < b->getScreenX();
    });
    return row;
}

juce::Button* PreferencesTest::buttonWithText(juce::Component& page, const juce::String& text, size_t nth) {
    size_t seen = 0;
    for (juce::Button* button : findChildren<juce::Button>(page))
        if (button->getButtonText() == text && seen++ == nth) return button;
    ADD_FAILURE() << "no button " << text;
    return nullptr;
}

void PreferencesTest::typeInto(juce::TextEditor& editor, const juce::String& text) {
    click(editor, 5, 5);
    editor.selectAll();
    for (juce::juce_wchar c : text) key(juce::KeyPress(static_cast<int>(c), 0, c));
    key(juce::KeyPress(juce::KeyPress::returnKey));
}

void PreferencesTest::typeInto(juce::Label& box, const juce::String& text) {
    click(box, static_cast<float>(box.getWidth()) / 2.0f, static_cast<float>(box.getHeight()) / 2.0f);
    ASSERT_TRUE(box.isBeingEdited()) << "a click in the middle opens the editor";
    if (juce::TextEditor* editor = box.getCurrentTextEditor()) editor->selectAll();
    for (juce::juce_wchar c : text) key(juce::KeyPress(static_cast<int>(c), 0, c));
    key(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_FALSE(box.isBeingEdited());
}

void PreferencesTest::chooseWithMouse(juce::ComboBox& box, int index) {
    // The press opens the menu, which follows the window system's pointer: each step is taken by a timer. A
    // step that runs the message loop for longer than 300 ms has the toolkit call the timer again from within;
    // that call does nothing, or it would take the same step twice and skip the next one (a press).
    struct Steps : juce::Timer {
        std::vector<std::function<bool()>> steps;
        size_t next = 0;
        bool stepping = false;
        void timerCallback() override {
            if (stepping) return;
            stepping = true;
            if (next < steps.size() && steps[next]()) ++next;
            if (next == steps.size()) stopTimer();
            stepping = false;
        }
    } clicker;
    auto menu = [] {
        juce::Component* modal = juce::Component::getCurrentlyModalComponent();
        return modal != nullptr && modal->isShowing() && modal->getNumChildComponents() > 0 ? modal : nullptr;
    };
    // Aims until the pointer is over the component: the window manager may still move a window.
    auto aimAt = [this](juce::Component& target) {
        systemPointer(target, 12.0f, static_cast<float>(target.getHeight()) / 2.0f);
        runLoopFor(15);
        juce::Component* under = juce::Desktop::getInstance().findComponentAt(juce::Desktop::getMousePosition());
        return under == &target || target.isParentOf(under);
    };
    bool shown = false;
    juce::uint32 aimed = 0;
    clicker.steps = {
        [&] { return aimAt(box); },
        [&] { systemButton(true); return true; },
        [&] { return shown = menu() != nullptr; },
        [&] { systemButton(false); return true; },
        [&] {
            juce::Component* open = menu();
            if (open == nullptr || index >= open->getNumChildComponents() || !aimAt(*open->getChildComponent(index)))
                return false;
            aimed = juce::Time::getMillisecondCounter();
            return true;
        },
        // The menu highlights the item under the pointer on a timer of its own: the press waits for it.
        [&] { return juce::Time::getMillisecondCounter() - aimed > 300; },
        [&] { systemButton(true); return true; },
        [&] { systemButton(false); return true; },
    };
    clicker.startTimer(40);
    struct Dismisser : juce::Timer {
        void timerCallback() override {
            stopTimer();
            juce::PopupMenu::dismissAllActiveMenus();
        }
    } dismisser;
    dismisser.startTimer(6000);
    const bool done = runLoopUntil([&] { return clicker.next == clicker.steps.size() && menu() == nullptr; }, 8000);
    clicker.stopTimer();
    EXPECT_TRUE(done) << "the choice of item " << index << " stopped at step " << clicker.next << " of "
                      << clicker.steps.size() << (menu() != nullptr ? ", the menu open" : "");
    if (menu() != nullptr) juce::PopupMenu::dismissAllActiveMenus();
    // Past the double-click time, so that the next press is a click of its own.
    runLoopFor(300);
    // The menu's window had the keyboard focus: the page's window takes it back before anything is typed.
    EXPECT_TRUE(waitForWindowFocus()) << "the keyboard focus did not come back from the menu";
    EXPECT_TRUE(shown) << "the press on the combo box opened no menu";
    EXPECT_EQ(box.getSelectedItemIndex(), index) << "the click on the menu's item chose nothing";
}

}  // namespace prefs_test
