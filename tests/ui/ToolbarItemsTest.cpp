// The toolbar items and the tab close button in a window, driven by real clicks: the toolbar combo box's icons
// from the icon set, its choice menu (chosen, dismissed, disabled), listeners told last to first and one that
// deletes the box, the multi combo box over a caller's menu with submenus, and the tab close button.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/ModuleRegistry.h"
#include "guitestsupport/GuiTest.h"
#include "services/AppServices.h"
#include "nodes/IconSet.h"
#include "testsupport/LogCapture.h"
#include "widgets/MultiComboBox.h"
#include "widgets/MyToolbarButton.h"
#include "widgets/ToolbarComboBox.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"
#include "workspace/TabCloseButton.h"

namespace {

using namespace Veltra;

// Two solid icons, red and blue, and a 1 x 1 fallback.
class TwoIcons : public IconSet {
public:
    // The position in images_ is the icon id: 0 is red and 1 is blue. The vector is filled here
    // and left alone afterwards, so the references that image() hands out stay valid as long as
    // this object.
    TwoIcons() {
        for (juce::Colour colour : {juce::Colours::red, juce::Colours::blue}) {
            juce::Image image(juce::Image::ARGB, 16, 16, true);
            image.clear(image.getBounds(), colour);
            images_.push_back(image);
        }
    }
    int imageCount() const override { return static_cast<int>(images_.size()); }
    // There is no fallback at this level: an id has to lie between 0 and imageCount() - 1. Using
    // fallbackImage() for other ids is up to the caller.
    const juce::Image& image(int iconId) const override { return images_[static_cast<size_t>(iconId)]; }
    const juce::Image& fallbackImage() const override { return fallback_; }

private:
    std::vector<juce::Image> images_;
    // One pixel wide where the icons are 16, so a test can tell the placeholder by its width.
    juce::Image fallback_{juce::Image::ARGB, 1, 1, true};
};

// Records which listener heard a change, in order; one may delete the box it is told about.
class ComboRecorder : public ToolbarComboBoxListener {
public:
    // The recorder keeps a reference to the caller's vector, so several recorders can write into
    // one list and the order between them shows. The vector has to outlive them.
    ComboRecorder(int name, std::vector<int>& heard, std::unique_ptr<ToolbarComboBox>* deletes = nullptr)
        : name_(name), heard_(heard), deletes_(deletes) {}
    void comboBoxChanged(ToolbarComboBox&) override {
        heard_.push_back(name_);
        // This destroys the box while the box is still calling its listeners. The name is recorded
        // first, and nothing here touches the box afterwards.
        if (deletes_ != nullptr) deletes_->reset();
    }

private:
    int name_;
    std::vector<int>& heard_;
    std::unique_ptr<ToolbarComboBox>* deletes_;
};

class ItemHost : public juce::Component {
public:
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff303030)); }
};

class ToolbarItems : public testsupport::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The set goes in before a test body builds a box, since the boxes look their icons up in
        // it. The former set is kept so that TearDown can put it back.
        previousIcons = AppServices::setIconSet(&icons);
    }
    void TearDown() override {
        // The box goes while its host, its window and the icon set still exist. Menus left open by
        // a failed test are dismissed next, and the short run of the message loop lets their late
        // callbacks arrive before the test's icon set is taken out.
        box.reset();
        GuiTest::TearDown();
        juce::PopupMenu::dismissAllActiveMenus();
        runLoopFor(20);
        AppServices::setIconSet(previousIcons);
    }

    // A box of three items (red 5, blue 6, red 7) shown alone at toolbar size.
    ToolbarComboBox& showBox(int selectedId) {
        // The fields of an item are id, text and icon id, so id 6 has icon 1, which is blue. The
        // unique_ptr takes over the raw pointer that create returns.
        box.reset(ToolbarComboBox::create("Render priority", 1, {{5, "Low", 0}, {6, "High", 1}, {7, "Low too", 0}},
                                          selectedId));
        host.addAndMakeVisible(*box);
        box->setBounds(10, 10, 26, 26);
        show(host, 120, 60);
        waitForFocus();
        return *box;
    }
    // A menu closes when no window of the application has the keyboard focus: the window manager gives it first.
    void waitForFocus() {
        // A timeout is reported here without ending the test, because EXPECT lets the code run on.
        EXPECT_TRUE(runLoopUntil([this] { return peer() != nullptr && peer()->isFocused(); }, 3000))
            << "the window did not get the focus";
    }
    // The open menu, once it shows its entries.
    juce::Component* openMenu() {
        // The menu may appear some time after the click, so this polls for a modal component. Null
        // means that none came in time, and callers assert on that before they use the pointer.
        if (!runLoopUntil([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }, 2000)) return nullptr;
        juce::Component* menu = juce::Component::getCurrentlyModalComponent();
        return runLoopUntil([menu] { return menu->isShowing() && menu->getNumChildComponents() > 0; }, 2000) ? menu
                                                                                                               : nullptr;
    }
    // A click of the window system's pointer on an entry of an open menu, once the menu takes clicks.
    void chooseEntry(juce::Component& menu, int entry) {
        // Entries are counted from 0 as they stand in the open menu, a submenu's title being one
        // entry. The number is neither an item id nor an index in the box.
        juce::Component* item = menu.getChildComponent(entry);
        systemPointer(*item, 10.0f, static_cast<float>(item->getHeight()) / 2.0f);
        runLoopFor(400);
        systemButton(true);
        // The button stays down for a moment so that press and release arrive as two separate
        // events.
        runLoopFor(30);
        systemButton(false);
    }

    testsupport::AppLookAndFeelScope lookAndFeel;
    TwoIcons icons;
    IconSet* previousIcons = nullptr;
    ItemHost host;
    std::unique_ptr<ToolbarComboBox> box;
};

TEST_F(ToolbarItems, ButtonsAreSquaresOfTheToolbarThickness) {
    MyToolbarButton button(3, "Render", juce::Image(), juce::Image());
    int preferred = 0, smallest = 0, largest = 0;
    // With a thickness of 26 the smallest and largest size equal the preferred one, which leaves
    // the toolbar no room to stretch or shrink the button.
    EXPECT_TRUE(button.getToolbarItemSizes(26, true, preferred, smallest, largest));
    EXPECT_EQ(preferred, 26);
    EXPECT_EQ(smallest, 26);
    EXPECT_EQ(largest, 26);
}

TEST_F(ToolbarItems, ComboBoxShowsTheSelectedItemsIconOrNone) {
    // Id 6 is the second item, so the index is 1 and its icon 1 is the blue image. The icons are
    // one solid colour, so a single pixel is enough to tell them apart.
    ToolbarComboBox blue("Clay mode", 1, {{5, "Low", 0}, {6, "High", 1}}, 6);
    EXPECT_EQ(blue.selectedIndex(), 1);
    EXPECT_EQ(blue.normalImage().getPixelAt(4, 4), juce::Colours::blue);

    // No item has id 42. The box then shows no icon, yet getSelectedItemId() answers with the
    // first item's id, 5.
    ToolbarComboBox none("Clay mode", 1, {{5, "Low", 0}, {6, "High", 1}}, 42);
    EXPECT_FALSE(none.normalImage().isValid()) << "no icon until a choice is made";
    EXPECT_EQ(none.getSelectedItemId(), 5);
    // An unknown id is selected first to show that it does not get in the way of the valid choice
    // after it.
    none.selectItemById(42, true);
    none.selectItemById(6, false);
    EXPECT_EQ(none.normalImage().getPixelAt(4, 4), juce::Colours::blue);

    testsupport::LogCapture log;
    // The set holds icons 0 and 1, so icon 9 is out of range: one log line is written and the
    // fallback image is taken.
    ToolbarComboBox unknown("Subsampling", 1, {{5, "Odd", 9}}, 5);
    EXPECT_EQ(log.count("Unknown icon ID 9"), 1);
    EXPECT_EQ(unknown.normalImage().getWidth(), 1) << "the placeholder";

    ToolbarComboBox empty("Subsampling", 1, {}, 5);
    // With no items there is nothing to select, and the id reads 0 instead of a first item's id.
    empty.selectItemById(5, true);
    EXPECT_EQ(empty.getSelectedItemId(), 0);
}

TEST_F(ToolbarItems, ItemsFromCommandsTakeTheirNameAndIcon) {
    // Constructing the object is what makes command 904 known to fromCommand, so it has to come
    // first and stay in scope. Its factory returns null because no module is created here.
    VeltraCommandInfo command(
        904, [](const VeltraModuleInfo&) -> VeltraModule* { return nullptr; }, "Clay mode", "Shows clay", "Render",
        "Clay mode", -1, 0, 1, 0);
    const ToolbarComboBoxItem item = ToolbarComboBoxItem::fromCommand(904);
    EXPECT_EQ(item.id, 904);
    EXPECT_EQ(item.text, "Clay mode");
    EXPECT_EQ(item.iconId, 1);
}

TEST_F(ToolbarItems, AChoiceInTheMenuSelectsAndTellsTheListenersLastFirst) {
    ToolbarComboBox& combo = showBox(5);
    std::vector<int> heard;
    ComboRecorder first(1, heard), second(2, heard);
    combo.addListener(&first);
    combo.addListener(&second);
    // Adding the first listener again must change nothing. A second entry would give 1, 2, 1 in
    // the list below, and moving it to the end would give 1, 2, where 2, 1 is expected.
    combo.addListener(&first);
    click(combo, 13.0f, 13.0f);
    // The box counts as open as soon as the click returns, before openMenu() has waited for the
    // menu window.
    EXPECT_TRUE(combo.isMenuOpen());
    EXPECT_TRUE(combo.getToggleState());
    juce::Component* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    screenshotOf(*menu, "menu");
    // Entry 1 is the second item, "High", with id 6 and the blue icon.
    chooseEntry(*menu, 1);
    ASSERT_TRUE(runLoopUntil([&] { return !combo.isMenuOpen(); }, 3000));
    EXPECT_FALSE(combo.getToggleState());
    EXPECT_EQ(combo.getSelectedItemId(), 6);
    EXPECT_EQ(combo.normalImage().getPixelAt(4, 4), juce::Colours::blue);
    EXPECT_EQ(heard, (std::vector<int>{2, 1}));
    screenshot();
}

TEST_F(ToolbarItems, DismissingTheMenuTellsNoListener) {
    ToolbarComboBox& combo = showBox(5);
    std::vector<int> heard;
    ComboRecorder listener(1, heard);
    combo.addListener(&listener);
    click(combo, 13.0f, 13.0f);
    // The menu has to be up before it is dismissed, or the test would pass without having closed
    // anything.
    ASSERT_NE(openMenu(), nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(runLoopUntil([&] { return !combo.isMenuOpen(); }, 2000));
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(combo.getSelectedItemId(), 5);
    EXPECT_FALSE(combo.getToggleState());
}

TEST_F(ToolbarItems, AListenerThatDeletesTheBoxEndsTheCalls) {
    box.reset(ToolbarComboBox::create("Render priority", 1, {{5, "Low", 0}, {6, "High", 1}}, 5));
    std::vector<int> heard;
    // The second recorder is given the fixture's own unique_ptr, so its reset() really destroys
    // the box and leaves the pointer null for the check below.
    ComboRecorder kept(1, heard), deleting(2, heard, &box);
    box->addListener(&kept);
    box->addListener(&deleting);
    // The listeners are called within this call, so no message loop is needed. The deleting one
    // was added last and is told first; the box must then stop without reaching listener 1 through
    // its freed members.
    box->selectItemById(6, true);
    EXPECT_EQ(box, nullptr);
    EXPECT_EQ(heard, (std::vector<int>{2}));
}

TEST_F(ToolbarItems, ADisabledBoxOpensNothingAndDimsItsTriangle) {
    ToolbarComboBox& combo = showBox(5);
    // The triangle's row 4 pixels above the content area's bottom (the content area is inset by 2).
    const int x = 26 - 2 - 3, y = 26 - 2 - 4;
    // The point is x = 21, y = 20, inside the triangle and clear of its edges.
    EXPECT_EQ(pixel(combo, x, y), juce::Colour(ToolbarComboBox::kTriangleColour));
    combo.setEnabled(false);
    click(combo, 13.0f, 13.0f);
    // A menu would open with a delay, so the checks wait long enough for a wrongly opened one to
    // show up.
    runLoopFor(100);
    EXPECT_FALSE(combo.isMenuOpen());
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);
    const juce::Colour dimmed = pixel(combo, x, y);
    EXPECT_NEAR(dimmed.getAlpha(), 0x50, 1);
    // Red gets a wider tolerance than alpha because JUCE stores ARGB pixels premultiplied: 240 at
    // alpha 80 is kept as about 75, which reads back as 239.
    EXPECT_NEAR(dimmed.getRed(), 0xf0, 2);
    screenshot();
}

TEST_F(ToolbarItems, MultiComboBoxListsSubmenuEntriesAndChoosesThem) {
    juce::PopupMenu presets, small;
    small.addItem(11, "640 x 480");
    small.addItem(12, "800 x 600");
    presets.addSubMenu("Small", small);
    presets.addItem(21, "1920 x 1080");
    presets.addItem(0, "no id");
    auto combo = MultiComboBox::create("Resolution", &presets);
    // The submenu's two entries and the entry after it count, in menu order: 11, 12, 21. The
    // submenu's title and the entry with id 0 are left out, since JUCE uses 0 for "nothing
    // chosen".
    ASSERT_EQ(combo->getNumItems(), 3);
    EXPECT_EQ(combo->getItemId(0), 11);
    EXPECT_EQ(combo->getItemId(2), 21);
    host.addAndMakeVisible(*combo);
    combo->setBounds(5, 5, 110, 22);
    show(host, 120, 60);
    waitForFocus();
    click(*combo, 50.0f, 11.0f);
    juce::Component* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // In the open menu entry 0 is the "Small" submenu and entry 1 is "1920 x 1080", although the
    // box lists that item at index 2.
    chooseEntry(*menu, 1);
    ASSERT_TRUE(runLoopUntil([&] { return combo->getSelectedId() == 21; }, 3000)) << "the second entry";
    EXPECT_FALSE(combo->isPopupActive());
    // The host is a fixture member and outlives this local box, so the box is taken out before it
    // is destroyed.
    host.removeChildComponent(combo.get());
}

TEST_F(ToolbarItems, AnEmptyMenuGetsOneDisabledEntryThatStays) {
    juce::PopupMenu empty;
    auto combo = MultiComboBox::create("Enum", &empty);
    combo->setTextWhenNoChoicesAvailable("(no choices)");
    host.addAndMakeVisible(*combo);
    combo->setBounds(5, 5, 110, 22);
    show(host, 120, 60);
    click(*combo, 50.0f, 11.0f);
    ASSERT_NE(openMenu(), nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
    runLoopFor(50);
    // The entry was written into the caller's menu, not into a copy, and is still there after the
    // menu has closed.
    ASSERT_EQ(empty.getNumItems(), 1);
    juce::PopupMenu::MenuItemIterator entry(empty);
    // The iterator starts before the first entry, so next() has to succeed before getItem() may be
    // read.
    ASSERT_TRUE(entry.next());
    EXPECT_EQ(entry.getItem().text, "(no choices)");
    EXPECT_EQ(entry.getItem().itemID, 1);
    EXPECT_FALSE(entry.getItem().isEnabled);
    host.removeChildComponent(combo.get());
}

class TabClose : public testsupport::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        for (const char* name : {"Scene", "Materials", "Render"}) {
            // The last argument makes the tabbed component own the content and delete it along
            // with its tab.
            tabs.addTab(name, juce::Colours::darkgrey, new juce::Component(), true);
            auto* close = new TabCloseButton();
            close->setSize(12, 12);
            // The tab just added is the last one, hence the index getNumTabs() - 1. The tab button
            // takes ownership of the close button.
            tabs.getTabbedButtonBar().getTabButton(tabs.getNumTabs() - 1)->setExtraComponent(
                close, juce::TabBarButton::afterText);
        }
        show(tabs, 400, 200);
    }
    void clickClose(int index) {
        juce::Component* close = tabs.getTabbedButtonBar().getTabButton(index)->getExtraComponent();
        // ASSERT leaves this helper alone, so the calling test still goes on to its own checks.
        ASSERT_NE(close, nullptr);
        click(*close, 6.0f, 6.0f);
        // Closing a tab also destroys the button that was clicked, so close is not used after the
        // click. The pause lets the message loop finish the removal before tabs are counted.
        runLoopFor(400);
    }

    testsupport::AppLookAndFeelScope lookAndFeel;
    juce::TabbedComponent tabs{juce::TabbedButtonBar::TabsAtTop};
};

TEST_F(TabClose, ClosingTheThirdTabSelectsTheSecond) {
    tabs.setCurrentTabIndex(2);
    screenshot();
    clickClose(2);
    EXPECT_EQ(tabs.getNumTabs(), 2);
    // The current tab was the last one, so the selection falls back to its left neighbour,
    // "Materials" at index 1.
    EXPECT_EQ(tabs.getCurrentTabIndex(), 1);
}

TEST_F(TabClose, ClosingTheFirstTabSelectsNothing) {
    tabs.setCurrentTabIndex(0);
    clickClose(0);
    EXPECT_EQ(tabs.getNumTabs(), 2);
    EXPECT_EQ(tabs.getTabNames()[0], "Materials");
    // There is no left neighbour to fall back to. "Materials" moves up to index 0 but is not
    // selected, and -1 stands for no current tab.
    EXPECT_EQ(tabs.getCurrentTabIndex(), -1);
}

}  // namespace
