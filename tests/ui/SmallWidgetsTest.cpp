// The small widgets in a window, driven by real events: the address box's layout and typed bytes, the mini
// icon button's images and toggling, the icon combo box's ids and asynchronous notification (also through its
// popup menu), the title cut with an ellipsis, the text list's selection by text, and a screenshot of them all.
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "guitestsupport/GuiTest.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/IconComboBox.h"
#include "widgets/IpAddressBox.h"
#include "widgets/MiniIconButton.h"
#include "widgets/TextListBox.h"
#include "widgets/TitleComponent.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace {

using namespace Veltra;

juce::Image filledImage(int width, int height, juce::Colour colour) {
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics(image).fillAll(colour);
    return image;
}

class AddressHeard : public IpAddressBox::Listener {
public:
    void ipAddressChanged(IpAddressBox& box) override { addresses.push_back(box.getAddress()); }
    std::vector<uint32_t> addresses;
};

class ComboHeard : public IconComboBox::Listener {
public:
    explicit ComboHeard(std::vector<int>& order, int name) : order_(order), name_(name) {}
    void iconComboBoxChanged(IconComboBox&) override { order_.push_back(name_); }

private:
    std::vector<int>& order_;
    int name_;
};

// Every small widget on the dialog background.
class Gallery : public juce::Component {
public:
    Gallery() {
        for (juce::Component* child : std::initializer_list<juce::Component*>{&address, &plain, &toggle, &disabled,
                                                                              &combo, &title, &cutTitle, &list})
            addAndMakeVisible(*child);
        disabled.setEnabled(false);
        combo.addItem(filledImage(16, 16, juce::Colours::orange), "Orange", 1);
        combo.addItem(filledImage(16, 16, juce::Colours::skyblue), "Blue", 2);
        combo.addItem(filledImage(16, 16, juce::Colours::limegreen), "Green", 3, false);
    }
    void paint(juce::Graphics& g) override { g.fillAll(getAppLookAndFeel().getDialogBackgroundColour()); }
    void resized() override {
        address.setBounds(10, 10, 220, 18);
        plain.setBounds(10, 40, 20, 20);
        toggle.setBounds(40, 40, 20, 20);
        disabled.setBounds(70, 40, 20, 20);
        combo.setBounds(100, 36, 24, 24);
        title.setBounds(10, 70, 220, 18);
        cutTitle.setBounds(10, 92, 60, 18);
        list.setBounds(10, 116, 220, 66);
    }

    IpAddressBox address;
    MiniIconButton plain{filledImage(12, 12, juce::Colours::white)};
    MiniIconButton toggle{filledImage(12, 12, juce::Colours::red), filledImage(12, 12, juce::Colours::green)};
    MiniIconButton disabled{filledImage(12, 12, juce::Colours::white)};
    IconComboBox combo{"combo"};
    TitleComponent title{"Render settings"};
    TitleComponent cutTitle{"A title far too long for its place"};
    TextListBox list{"list", {"alpha", "beta", "gamma"}};
};

class SmallWidgets : public testsupport::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        gallery = std::make_unique<Gallery>();
        show(*gallery, 240, 192);
    }
    void TearDown() override {
        GuiTest::TearDown();
        gallery.reset();
    }

    testsupport::AppLookAndFeelScope lookAndFeel;
    std::unique_ptr<Gallery> gallery;
};

TEST_F(SmallWidgets, AddressBoxLaysOutFourBytesAndStoresTypedOnes) {
    IpAddressBox& box = gallery->address;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(box.byteBox(i).getBounds(), juce::Rectangle<int>(i * 54, 0, 50, 18)) << "box " << i;
    EXPECT_EQ(box.byteBox(3).getRight(), 212);

    AddressHeard heard;
    box.addListener(&heard);
    box.setAddress(0xc0a80001u, false);
    EXPECT_EQ(box.byteBox(0).getText(), "192");
    EXPECT_EQ(box.byteBox(3).getText(), "1");
    EXPECT_TRUE(heard.addresses.empty());

    click(box.byteBox(0), 25, 9);
    ASSERT_TRUE(box.byteBox(0).isBeingEdited());
    for (juce::juce_wchar c : juce::String("10")) key(juce::KeyPress(static_cast<int>(c), 0, c));
    key(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(box.getAddress(), 0x0aa80001u);
    EXPECT_EQ(heard.addresses, (std::vector<uint32_t>{0x0aa80001u}));

    // A byte beyond 255 is held at the box's limit.
    click(box.byteBox(2), 25, 9);
    for (juce::juce_wchar c : juce::String("300")) key(juce::KeyPress(static_cast<int>(c), 0, c));
    key(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(box.getAddress(), 0x0aa8ff01u);
}

TEST_F(SmallWidgets, MiniIconButtonsToggleOnlyWithAnOnImage) {
    MiniIconButton& plain = gallery->plain;
    MiniIconButton& toggle = gallery->toggle;
    click(plain, 10, 10);
    EXPECT_FALSE(plain.getToggleState());
    EXPECT_EQ(pixel(plain, 10, 10), juce::Colours::white);

    EXPECT_EQ(pixel(toggle, 10, 10), juce::Colours::red);
    click(toggle, 10, 10);
    EXPECT_TRUE(toggle.getToggleState());
    EXPECT_EQ(pixel(toggle, 10, 10), juce::Colours::green);
    click(toggle, 10, 10);
    EXPECT_EQ(pixel(toggle, 10, 10), juce::Colours::red);

    // Half opacity over the button's own background when disabled.
    const juce::Colour dimmed = pixel(gallery->disabled, 10, 10);
    EXPECT_LT(dimmed.getBrightness(), 0.9f);
    EXPECT_GT(dimmed.getBrightness(), pixel(gallery->disabled, 1, 10).getBrightness());
}

TEST_F(SmallWidgets, IconComboBoxNotifiesAsynchronouslyAndOnlyOfChanges) {
    IconComboBox& combo = gallery->combo;
    std::vector<int> order;
    ComboHeard first(order, 1), second(order, 2);
    combo.addListener(&first);
    combo.addListener(&second);
    combo.addListener(&first);
    EXPECT_EQ(combo.getSelectedId(), 0);
    combo.addItem(juce::Image(), "zero", 0);
    EXPECT_EQ(combo.getNumItems(), 3) << "id 0 is ignored";

    combo.setSelectedId(2);
    EXPECT_TRUE(order.empty()) << "asynchronous";
    runLoopFor(20);
    EXPECT_EQ(order, (std::vector<int>{2, 1})) << "the last added first";
    EXPECT_EQ(pixel(combo, 12, 12), juce::Colours::skyblue);

    order.clear();
    combo.setSelectedId(2);
    combo.setSelectedId(9);
    runLoopFor(20);
    EXPECT_TRUE(order.empty()) << "the selected id and unknown ids change nothing";
    int width = 0, height = 0;
    combo.getIdealSize(width, height);
    EXPECT_EQ(width, 24);
    EXPECT_EQ(height, 24);
}

TEST_F(SmallWidgets, IconComboBoxPopupChoosesAnEntryByClick) {
    IconComboBox& combo = gallery->combo;
    combo.setSelectedId(1, juce::dontSendNotification);
    std::vector<int> order;
    ComboHeard heard(order, 1);
    combo.addListener(&heard);
    // The press opens the menu, which runs modally inside it: each step of the click is taken by a timer,
    // with the window system's own pointer and button, as a hand would.
    struct Steps : juce::Timer {
        std::vector<std::function<bool()>> steps;
        size_t next = 0;
        void timerCallback() override {
            if (next < steps.size() && steps[next]()) ++next;
            if (next == steps.size()) stopTimer();
        }
    };
    auto menuShowing = [] {
        juce::Component* menu = juce::Component::getCurrentlyModalComponent();
        return menu != nullptr && menu->isShowing() && menu->getNumChildComponents() >= 3;
    };
    for (int entry : {0, 1}) {
        Steps clicker;
        bool shown = false;
        juce::Component* item = nullptr;
        // Aims until the pointer is over the component: the window manager may still move the window.
        auto aimAt = [this](juce::Component& target) {
            systemPointer(target, 10.0f, static_cast<float>(target.getHeight()) / 2.0f);
            runLoopFor(20);
            return juce::Desktop::getInstance().findComponentAt(juce::Desktop::getMousePosition()) == &target;
        };
        clicker.steps = {
            [&] { return aimAt(combo); },
            [&] { systemButton(true); return true; },
            [&] { return shown = menuShowing(); },
            [&] { systemButton(false); return true; },
            [&] {
                item = juce::Component::getCurrentlyModalComponent()->getChildComponent(entry);
                return aimAt(*item);
            },
            [&] { return true; },
            [&] { systemButton(true); return true; },
            [&] { systemButton(false); return true; },
        };
        clicker.startTimer(120);
        // Should a click not reach the menu, the menu goes after a while and the test fails.
        struct Dismisser : juce::Timer {
            void timerCallback() override {
                stopTimer();
                juce::PopupMenu::dismissAllActiveMenus();
            }
        } dismisser;
        dismisser.startTimer(6000);
        ASSERT_TRUE(runLoopUntil([&] { return clicker.next == clicker.steps.size() && !menuShowing(); }, 8000))
            << "stuck at step " << clicker.next << " of entry " << entry;
        // Past the double-click time, so that the next press is a click of its own.
        runLoopFor(500);
        ASSERT_TRUE(shown) << "the menu did not show";
        EXPECT_FALSE(combo.isPopupShowing());
    }
    // Entry 0 is the selected one: only the choice of entry 1 was told.
    EXPECT_EQ(combo.getSelectedId(), 2);
    EXPECT_EQ(order, (std::vector<int>{1}));
}

TEST_F(SmallWidgets, TitleNarrowerThanItsTextEndsInAnEllipsis) {
    TitleComponent& cut = gallery->cutTitle;
    EXPECT_EQ(cut.textWidth(), 60 - 12);
    EXPECT_LT(gallery->title.textWidth(), 220 - 12);
    // The rule after the text starts at the right edge, so the last pixels of the rule row are the text's.
    const int ruleY = static_cast<int>(lookAndFeel.getTitleFont().getAscent() - 3.0f);
    EXPECT_GT(pixel(gallery->title, 219, ruleY).getBrightness(),
              lookAndFeel.getDialogBackgroundColour().getBrightness() + 0.1f);
    EXPECT_GT(pixel(cut, 2, ruleY).getBrightness(), lookAndFeel.getDialogBackgroundColour().getBrightness() + 0.1f);
}

TEST_F(SmallWidgets, TextListSelectsByTextAndKeepsItForUnknownOnes) {
    TextListBox& list = gallery->list;
    EXPECT_TRUE(list.selectItem("beta", false, true));
    EXPECT_EQ(list.getSelectedText(0), "beta");
    EXPECT_FALSE(list.selectItem("Beta", false, true)) << "case-sensitive";
    EXPECT_FALSE(list.selectItem("delta", false, true));
    EXPECT_EQ(list.getSelectedText(0), "beta");
    EXPECT_STREQ(list.getSelectedTextUtf8(0), "beta");
    EXPECT_EQ(list.getSelectedTextUtf8(1), nullptr);
    EXPECT_EQ(list.getSelectedText(1), "");
    // A click selects the row under it.
    click(list, 30, 5);
    EXPECT_EQ(list.getSelectedText(0), "alpha");
    screenshot();
}

}  // namespace
