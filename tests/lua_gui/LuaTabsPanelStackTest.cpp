// The scriptable tabs and panel stack: tabs named by the header or numbered, the current tab through a
// rebuild and a click, their size from the children; the stack's checks, its width and closed panels.
#include <initializer_list>

#include "LuaWidgetFixture.h"
#include "lua/gui/LuaBitmap.h"
#include "lua/gui/LuaPanelStack.h"
#include "lua/gui/LuaTabs.h"
#include "widgets/CollapsiblePanel.h"

namespace Veltra::luaguitest {
namespace {

// Tests two containers that hold other script components: tabs, which show one child at a time,
// and a stack of collapsible panels. Coloured bitmaps of known size act as children, so the
// containers' expected sizes can be worked out by hand. Children, names and flags go in together
// in one update, because the containers are built from them as a whole. The record counts tabs
// from 1, with 0 for none, while the juce calls count from 0.
class LuaTabsPanelStackTest : public LuaWidgetTest {
protected:
    // A bitmap at (x, y), w x h, in the colour.
    LuaBitmap* child(int x, int y, int w, int h, uint32_t argb = 0xff808080) {
        auto* bitmap = create<LuaBitmap>(LuaComponentType::BITMAP);
        const juce::Colour colour(argb);
        // Splits the colour into the red, green, blue, alpha order of the record: 0xffc04040
        // becomes {192, 64, 64, 255}.
        const int32_t rgba[] = {colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha()};
        EXPECT_TRUE(apply(*bitmap, [&](LuaProperties& r) {
            set(r, "x", LuaValue(x));
            set(r, "y", LuaValue(y));
            set(r, "width", LuaValue(w));
            set(r, "height", LuaValue(h));
            set(r, "backgroundColour", LuaValueArray(rgba, 4));
        }));
        return bitmap;
    }
    static LuaValueArray listOf(std::initializer_list<LuaComponent*> components) {
        // The list gets its full length and element type first, and the components are then put in
        // by index.
        LuaValueArray list(components.size(), LuaValue::COMPONENT);
        size_t i = 0;
        for (LuaComponent* component : components) list.set(i++, LuaValue(component));
        return list;
    }
    static juce::StringArray tabNames(LuaTabs& tabs) { return tabs.getTabNames(); }
};

TEST_F(LuaTabsPanelStackTest, TabsAreNamedByTheHeaderOrNumbered) {
    auto* tabs = create<LuaTabs>(LuaComponentType::TABS);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->width(), 0);
    EXPECT_EQ(tabs->height(), 0);
    // One title for three children: the first tab is called "A" and the others are numbered by
    // position, "Tab2" and "Tab3".
    ASSERT_TRUE(apply(*tabs, [&](LuaProperties& r) {
        set(r, "children", listOf({child(0, 0, 50, 20), child(0, 0, 50, 20), child(0, 0, 50, 20)}));
        set(r, "header", LuaValueArray(std::vector<std::string>{"A"}));
    }));
    EXPECT_EQ(tabNames(*tabs), juce::StringArray({"A", "Tab2", "Tab3"}));
    EXPECT_EQ(tabs->getTabBarDepth(), 24);

    // Only the header changes here; the three children stay in the record and the tabs are named
    // anew.
    ASSERT_TRUE(apply(*tabs, [&](LuaProperties& r) {
        set(r, "header", LuaValueArray(std::vector<std::string>{"", "B"}));
    }));
    EXPECT_EQ(tabNames(*tabs), juce::StringArray({"Tab1", "B", "Tab3"})) << "an empty title keeps the number";
}

TEST_F(LuaTabsPanelStackTest, TheCurrentTabPassesThroughTheRebuild) {
    auto* tabs = create<LuaTabs>(LuaComponentType::TABS);
    // The callback reads currentTab from the record during the event, so the notes show each value
    // the script can observe on the way.
    ASSERT_TRUE(setFunction(*tabs, "callback", "function(c, event) note(event, record(c, 'currentTab')) end"));
    LuaValueArray two = listOf({child(0, 0, 50, 20), child(0, 0, 50, 20)});
    ASSERT_TRUE(apply(*tabs, [&](LuaProperties& r) {
        set(r, "children", two);
        set(r, "currentTab", LuaValue(2));
    }));
    // The first tab added becomes current by itself, which reports 1; the wanted tab is selected
    // after that and reports 2.
    EXPECT_EQ(noted(), "10 1 | 10 2");
    EXPECT_EQ(tabs->getCurrentTabIndex(), 1);
    EXPECT_EQ(valueOf(*tabs, "currentTab"), "2");

    clearNotes();
    // There is no fifth tab. Removing the old tabs reports 0, adding the first new one reports 1,
    // and the record ends at 1 instead of keeping the 5.
    ASSERT_TRUE(apply(*tabs, [&](LuaProperties& r) { set(r, "currentTab", LuaValue(5)); }));
    EXPECT_EQ(noted(), "10 0 | 10 1") << "the old tabs go, the first new one becomes current";
    EXPECT_EQ(tabs->getCurrentTabIndex(), 0);
    EXPECT_EQ(valueOf(*tabs, "currentTab"), "1");
}

TEST_F(LuaTabsPanelStackTest, TabsTakeTheSizeOfTheirChildrenAndAClickChangesTheTab) {
    auto* tabs = create<LuaTabs>(LuaComponentType::TABS);
    LuaBitmap* first = child(0, 0, 200, 100, 0xffc04040);
    LuaBitmap* second = child(10, 20, 100, 150, 0xff4040c0);
    ASSERT_TRUE(apply(*tabs, [&](LuaProperties& r) { set(r, "children", listOf({first, second})); }));
    // The size is that of the furthest edges. To the right these are 200 and 10 + 100 = 110, so
    // the width is 200. Downwards they are 100 and 20 + 150 = 170, and the 24 of the tab bar makes
    // 194.
    EXPECT_EQ(tabs->width(), 200);
    EXPECT_EQ(tabs->height(), 194);
    ASSERT_TRUE(setFunction(*tabs, "callback", "function(c, event) note(event, record(c, 'currentTab')) end"));
    // Leaves out whatever installing the callback noted, so that just the click is counted.
    clearNotes();
    show(*tabs, tabs->width(), tabs->height());
    EXPECT_EQ(first->getBounds(), juce::Rectangle<int>(0, 0, 200, 100));
    // The point is near the right end of the 200 wide bar, past the two tab buttons.
    EXPECT_EQ(pixel(*tabs, 196, 4), lookAndFeel.getDialogBackgroundColour()) << "the bar's background";

    // Button index 1 is the second tab, which the record and the event report as 2.
    juce::TabBarButton* tab = tabs->getTabbedButtonBar().getTabButton(1);
    ASSERT_NE(tab, nullptr);
    click(*tab, tab->getWidth() / 2.0f, tab->getHeight() / 2.0f);
    EXPECT_EQ(noted(), "10 2");
    EXPECT_TRUE(second->isShowing());
    EXPECT_FALSE(first->isShowing());
    EXPECT_EQ(second->getBounds(), juce::Rectangle<int>(10, 20, 100, 150)) << "at the child's own position";
    // The content starts below the bar at 24 and is 194 - 24 = 170 high.
    EXPECT_EQ(second->getParentComponent()->getBounds(), juce::Rectangle<int>(0, 24, 200, 170))
        << "the content fills the tabs below the bar";
    EXPECT_TRUE(screenshot().existsAsFile());

    // An empty list that still has the component type. It removes every tab, and just the height
    // of the bar, 24, remains.
    const LuaValueArray none(size_t(0), LuaValue::COMPONENT);
    ASSERT_TRUE(apply(*tabs, [&](LuaProperties& r) { set(r, "children", none); }));
    EXPECT_EQ(tabs->getNumTabs(), 0);
    EXPECT_EQ(tabs->width(), 0);
    EXPECT_EQ(tabs->height(), 24);
}

TEST_F(LuaTabsPanelStackTest, AStackNeedsOneCaptionAndOneFlagPerChild) {
    auto* stack = create<LuaPanelStack>(LuaComponentType::PANEL_STACK);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->width(), 0);
    EXPECT_EQ(stack->height(), 20);
    // The default record has no children, and a stack refuses to be built from it.
    EXPECT_FALSE(stack->setProperties(stack->properties())) << "no children";
    LuaValueArray two = listOf({child(0, 0, 100, 40), child(0, 0, 100, 40)});
    // Two children with one caption and one flag: refused.
    EXPECT_FALSE(apply(*stack, [&](LuaProperties& r) {
        set(r, "children", two);
        set(r, "captions", LuaValueArray(std::vector<std::string>{"one"}));
        set(r, "open", LuaValueArray(size_t(1), LuaValue::BOOLEAN));
    }));
    // The captions now match, so this refusal comes from the single flag alone.
    EXPECT_FALSE(apply(*stack, [&](LuaProperties& r) {
        set(r, "children", two);
        set(r, "captions", LuaValueArray(std::vector<std::string>{"one", "two"}));
        set(r, "open", LuaValueArray(size_t(1), LuaValue::BOOLEAN));
    }));
    EXPECT_TRUE(apply(*stack, [&](LuaProperties& r) {
        set(r, "children", two);
        set(r, "captions", LuaValueArray(std::vector<std::string>{"one", "two"}));
        set(r, "open", LuaValueArray(size_t(2), LuaValue::BOOLEAN));
    }));
}

TEST_F(LuaTabsPanelStackTest, AStackWithoutWidthTakesItsWidestChildAndShowsClosedPanelsAsTitleBars) {
    auto* stack = create<LuaPanelStack>(LuaComponentType::PANEL_STACK);
    LuaBitmap* closed = child(0, 0, 300, 60, 0xffc04040);
    LuaBitmap* opened = child(0, 0, 200, 50, 0xff4040c0);
    // Only the second flag is set; the first keeps its initial value, which the checks below show
    // to mean closed.
    LuaValueArray flags(2, LuaValue::BOOLEAN);
    flags.set(1, LuaValue(true));
    ASSERT_TRUE(apply(*stack, [&](LuaProperties& r) {
        set(r, "children", listOf({closed, opened}));
        set(r, "captions", LuaValueArray(std::vector<std::string>{"Closed", "Opened"}));
        set(r, "open", flags);
        set(r, "height", LuaValue(200));
    }));
    // The widest child counts even when its panel is closed: 300, not the 200 of the open one,
    // plus the scroll bar and 12.
    EXPECT_EQ(stack->width(), 300 + stack->getScrollBarThickness() + 12);
    EXPECT_EQ(stack->getBounds().getWidth(), stack->width());
    EXPECT_EQ(stack->getHeight(), 200);
    CollapsiblePanel* first = stack->getPanel(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTitle(), "Closed");
    // A closed panel is just its 24 high title bar, although its child is 60 high, and the child
    // is hidden.
    EXPECT_EQ(first->getHeight(), 24);
    EXPECT_FALSE(closed->isVisible());
    EXPECT_TRUE(stack->getPanel(1)->isOpen());
    EXPECT_EQ(opened->getParentComponent(), stack->getPanel(1));
    show(*stack, stack->getWidth(), stack->getHeight());
    EXPECT_TRUE(screenshot().existsAsFile());

    // 150 is narrower than the 300 wide child, yet an explicit width is not stretched to fit.
    ASSERT_TRUE(apply(*stack, [&](LuaProperties& r) { set(r, "width", LuaValue(150)); }));
    EXPECT_EQ(stack->getWidth(), 150) << "a given width stays";
}

}  // namespace
}  // namespace Veltra::luaguitest
