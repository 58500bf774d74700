// Collapsible panels, the vertical stack and the panel stack: heights open and closed, the title bar's clicks,
// the stack following a panel that opens or closes in one pass, margins, hidden children, what clear deletes,
// indices that name no panel, and a screenshot of a stack of settings panels with numeric boxes.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "guitestsupport/GuiTest.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/CollapsiblePanel.h"
#include "widgets/CollapsiblePanelStack.h"
#include "widgets/GridLayout.h"
#include "widgets/NumericBox.h"
#include "widgets/VerticalStackLayout.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace {

using Veltra::CollapsiblePanel;
using Veltra::CollapsiblePanelStack;
using Veltra::VerticalStackLayout;

// A component of a given size that counts its destruction.
class Counted : public juce::Component {
public:
    Counted(int width, int height, int* deletions = nullptr) : deletions_(deletions) { setSize(width, height); }
    ~Counted() override {
        if (deletions_ != nullptr) ++*deletions_;
    }

private:
    int* deletions_;
};

// Counts the bounds changes of the components it listens to.
class MoveCounter : public juce::ComponentListener {
public:
    // A setBounds that both moves and resizes a component arrives as one callback, so it counts
    // once.
    void componentMovedOrResized(juce::Component&, bool, bool) override { ++changes; }
    int changes = 0;
};

// Labels and numeric boxes in a grid: a settings page as the preference panels build them.
class SettingsContent : public juce::Component {
public:
    struct Row {
        juce::String name;
        double value;
        double step;
    };
    explicit SettingsContent(const std::vector<Row>& rows) : layout_(*this) {
        layout_.startSetup(0, 4, -1, -1);
        for (const auto& [name, value, step] : rows) {
            auto label = std::make_unique<juce::Label>(name, name);
            label->setSize(90, 18);
            auto box = std::make_unique<Veltra::NumericBox>(step);
            box->setSize(Veltra::getAppLookAndFeel().getNumericBoxWidth(), 18);
            box->setValue(value, false);
            // The label is added to labels_ only at the end of the pass, so the size here is the
            // index of the row being built: 0 for the first.
            const auto row = static_cast<uint32_t>(labels_.size());
            layout_.add(*label, 0, row);
            layout_.add(*box, 1, row);
            addAndMakeVisible(*label);
            addAndMakeVisible(*box);
            labels_.push_back(std::move(label));
            boxes.push_back(std::move(box));
        }
        // Column 2 holds no component. With columns 0 and 1 at elasticity 0, it is there to take
        // the extra width when the stack widens the page, and the labels and boxes keep their
        // sizes.
        layout_.addEmpty(2, 0);
        layout_.setColElasticity(0, 0.0f);
        layout_.setColElasticity(1, 0.0f);
        layout_.setElasticityForAllRows(0.0f);
        layout_.endSetup();
        // The page takes the size the layout worked out. setSize also calls resized(), and with it
        // the layout's update, so this comes after endSetup.
        setSize(layout_.width(), layout_.height());
    }
    void resized() override { layout_.update(); }

    std::vector<std::unique_ptr<Veltra::NumericBox>> boxes;

private:
    Veltra::GridLayout layout_;
    std::vector<std::unique_ptr<juce::Label>> labels_;
};

// The stack on the dialog background, as a dialog or pane shows it.
class StackHost : public juce::Component {
public:
    StackHost() { addAndMakeVisible(stack); }
    void paint(juce::Graphics& g) override { g.fillAll(Veltra::getAppLookAndFeel().getDialogBackgroundColour()); }
    void resized() override { stack.setBounds(getLocalBounds()); }
    CollapsiblePanelStack stack;
};

class CollapsiblePanelTest : public testsupport::GuiTest {
protected:
    // The host is destroyed here, after the base class has finished with its window, while the
    // look-and-feel is still the default. It would otherwise live until the fixture's own members
    // go.
    void TearDown() override {
        GuiTest::TearDown();
        host.reset();
    }

    // Declared ahead of host so that it is constructed first: the stack is then built with the
    // application's look-and-feel already in place.
    testsupport::AppLookAndFeelScope lookAndFeel;
    std::unique_ptr<StackHost> host = std::make_unique<StackHost>();
};

// The numbers come from a 24 pixel title bar, a 24 pixel bottom inset and a 12 pixel left inset. A
// content 100 high gives 24 + 100 + 24 = 148, and a panel 300 wide leaves 300 - 12 = 288 for the
// content.
TEST_F(CollapsiblePanelTest, HeightsOpenClosedAndResized) {
    int deletions = 0;
    CollapsiblePanel panel("Film", new Counted(200, 100, &deletions), true);
    panel.setSize(300, panel.getHeight());
    EXPECT_EQ(panel.getHeight(), 148) << "title bar, content and bottom inset";
    EXPECT_EQ(panel.getContent()->getBounds(), juce::Rectangle<int>(12, 24, 288, 100));
    // Resizing an open panel sets its full height, and the content takes what the bar and inset
    // leave: 200 - 48 = 152.
    panel.setSize(300, 200);
    EXPECT_EQ(panel.getFullHeight(), 200);
    EXPECT_EQ(panel.getContent()->getHeight(), 152);
    panel.setOpen(false);
    EXPECT_EQ(panel.getHeight(), 24);
    EXPECT_FALSE(panel.getContent()->isVisible());
    // The 80 is not taken over as the full height while the panel is closed, so reopening brings
    // back 200.
    panel.setSize(300, 80);
    EXPECT_EQ(panel.getHeight(), 24) << "a closed panel keeps the bar's height";
    panel.setOpen(true);
    EXPECT_EQ(panel.getHeight(), 200);
    EXPECT_TRUE(panel.getContent()->isVisible());

    // An explicit full height survives a later content; the owned content goes when it is replaced.
    CollapsiblePanel fixed("Camera", nullptr, false);
    // A full height of 10 is raised to 48, the bar and the bottom inset with no room for content.
    fixed.setFullHeight(10);
    EXPECT_EQ(fixed.getFullHeight(), 48);
    EXPECT_EQ(fixed.getHeight(), 24) << "no content yet";
    Counted unowned(50, 100);
    fixed.setContent(&unowned, false);
    EXPECT_EQ(fixed.getFullHeight(), 48);
    EXPECT_EQ(fixed.getHeight(), 48);
    // Removing the content deletes it, as the panel was told to own it, and an open panel without
    // content shrinks to its bar.
    panel.setContent(nullptr, false);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(panel.getHeight(), 24);

    // The first value adds to the top inset and the second to the left one: the full height goes
    // from 48 to 52 and the content from (12, 24) to (20, 28).
    fixed.addContentInsets(4, 8, 0, 0);
    EXPECT_EQ(fixed.getFullHeight(), 52);
    EXPECT_EQ(unowned.getPosition(), juce::Point<int>(20, 28));
    fixed.setContent(nullptr, false);
    EXPECT_EQ(unowned.getParentComponent(), nullptr) << "an unowned content is only removed";
}

TEST_F(CollapsiblePanelTest, TitleBarTogglesOnLeftClicksOnly) {
    CollapsiblePanel* panel = host->stack.addNewPanel("Film settings", new Counted(200, 100), true, true);
    show(*host, 300, 200);
    ASSERT_EQ(panel->getHeight(), 148);
    // The bar covers rows 0 to 23, so row 24 is the first below it and row 23, clicked further
    // down, the last that toggles. At x 5 the click also misses the content, which starts at x 12,
    // and reaches the panel itself.
    click(*panel, 5, 24);
    EXPECT_TRUE(panel->isOpen()) << "below the title bar, left of the content";
    click(*panel, 100, 10, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE(panel->isOpen()) << "the right button";
    click(*panel, 100, 23);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(panel->getHeight(), 24);
    EXPECT_EQ(host->stack.getLayout()->getHeight(), 24);
    click(*panel, 100, 23);
    EXPECT_TRUE(panel->isOpen());
    EXPECT_EQ(panel->getHeight(), 148);

    move(*panel, 100, 10);
    EXPECT_TRUE(panel->isHighlighted());
    // Row 60 is still inside the open panel but below its bar, so the highlight belongs to the bar
    // and not to the panel as a whole.
    move(*panel, 100, 60);
    EXPECT_FALSE(panel->isHighlighted());
}

// Contents of 100, 60 and 40 pixels make panels of 148, 108 and 88, each 48 more than its content,
// which puts the second at y 148 and the third at 256 in a layout 344 high.
TEST_F(CollapsiblePanelTest, ClosingAPanelMovesTheLaterOnesUp) {
    CollapsiblePanelStack& stack = host->stack;
    std::vector<CollapsiblePanel*> panels;
    for (int height : {100, 60, 40}) panels.push_back(stack.addNewPanel("Panel", new Counted(10, height), true, true));
    show(*host, 300, 400);
    VerticalStackLayout& layout = *stack.getLayout();
    EXPECT_EQ(layout.getWidth(), 300 - stack.getScrollBarThickness());
    EXPECT_EQ(panels[0]->getWidth(), layout.getWidth());
    const int secondY = panels[1]->getY(), thirdY = panels[2]->getY(), height = layout.getHeight();
    EXPECT_EQ(secondY, 148);
    EXPECT_EQ(thirdY, 148 + 108);
    EXPECT_EQ(height, 148 + 108 + 88);

    click(*panels[0], 50, 12);
    // A closed panel still reports its full height, so the later panels move by 148 - 24 = 124:
    // the second to 24, the third to 132, and the layout shrinks to 220.
    const int moved = panels[0]->getFullHeight() - 24;
    EXPECT_EQ(panels[1]->getY(), secondY - moved);
    EXPECT_EQ(panels[2]->getY(), thirdY - moved);
    EXPECT_EQ(layout.getHeight(), height - moved);

    // With two closed bars above it, the third panel starts at 24 + 24 = 48.
    stack.setPanelOpen(1, false);
    EXPECT_EQ(panels[2]->getY(), 48);
    EXPECT_EQ(stack.getPanel(2), panels[2]);
    EXPECT_EQ(stack.getPanelContent(2), panels[2]->getContent());
}

TEST_F(CollapsiblePanelTest, ToggleInALargeStackIsOneLinearPass) {
    CollapsiblePanelStack& stack = host->stack;
    // This test opens no window, so the stack gets its size here.
    stack.setSize(300, 400);
    std::vector<CollapsiblePanel*> panels;
    for (int i = 0; i < 500; ++i) panels.push_back(stack.addNewPanel("Panel", new Counted(10, 20), true, true));
    MoveCounter counter;
    for (CollapsiblePanel* panel : panels) panel->addComponentListener(&counter);
    stack.setPanelOpen(0, false);
    // One resize and 499 moves make 500. A later panel that was first put at some intermediate
    // position would raise the count. Each open panel is 24 + 20 + 24 = 68 high.
    EXPECT_EQ(counter.changes, 500) << "the first panel resized, each later one moved once";
    EXPECT_EQ(stack.getLayout()->getHeight(), 24 + 499 * 68);
    // The counter is a local while the panels live on in the host, so it has to be unregistered
    // before it goes.
    for (CollapsiblePanel* panel : panels) panel->removeComponentListener(&counter);
}

TEST_F(CollapsiblePanelTest, MarginsAndHiddenChildren) {
    VerticalStackLayout layout;
    juce::Component* first = layout.addComponent(std::make_unique<Counted>(10, 20), 8);
    juce::Component* hidden = layout.addComponent(std::make_unique<Counted>(10, 50), 0);
    juce::Component* last = layout.addComponent(std::make_unique<Counted>(10, 30), 2);
    hidden->setVisible(false);
    // The height of 1 is only a start: the layout sets its own from its children. The first takes
    // 8 + 20 + 8 = 36, the last 2 + 30 + 2 = 34 and starts at 36 + 2 = 38. Margins also narrow a
    // child on both sides: 300 - 16 = 284.
    layout.setSize(300, 1);
    EXPECT_EQ(first->getBounds(), juce::Rectangle<int>(8, 8, 284, 20));
    EXPECT_EQ(last->getBounds(), juce::Rectangle<int>(2, 38, 296, 30)) << "the hidden child takes no space";
    EXPECT_EQ(layout.getHeight(), 36 + 34);
    EXPECT_EQ(layout.getMargin(first), 8);
    EXPECT_EQ(layout.getMargin(hidden), 0);

    // A child that grows moves the later ones.
    first->setSize(284, 40);
    EXPECT_EQ(last->getY(), 58);
    EXPECT_EQ(layout.getHeight(), 90);
}

TEST_F(CollapsiblePanelTest, ClearDeletesWhatThePanelsOwnAndNothingElse) {
    CollapsiblePanelStack& stack = host->stack;
    stack.setSize(300, 400);
    int owned = 0, unownedDeletions = 0, plain = 0;
    Counted unowned(10, 40, &unownedDeletions);
    stack.addNewPanel("Owned", new Counted(10, 40, &owned), true, true);
    // The first flag is whether the panel starts open, the second whether it owns its content.
    // This one is closed and leaves the local component to the test.
    stack.addNewPanel("Unowned", &unowned, false, false);
    stack.addComponent(std::make_unique<Counted>(10, 20, &plain), 4);
    // The plain component above took index 2, so this panel is index 3 and index 4 is past the
    // end.
    stack.addPanel(CollapsiblePanel::create("Created", new Counted(10, 40, &owned), true));

    EXPECT_EQ(stack.getPanel(2), nullptr) << "a plain component is no panel";
    EXPECT_EQ(stack.getPanelContent(2), nullptr);
    EXPECT_EQ(stack.getPanel(4), nullptr);
    EXPECT_EQ(stack.getPanel(-1), nullptr);
    // Neither an index that holds a plain component nor one past the end has a panel to close;
    // both calls change nothing.
    stack.setPanelOpen(2, false);
    stack.setPanelOpen(17, false);
    EXPECT_EQ(stack.getPanel(1)->getHeight(), 24) << "added closed";
    EXPECT_EQ(stack.getPanelContent(1), &unowned);

    stack.clear();
    EXPECT_NE(stack.getLayout(), nullptr);
    EXPECT_EQ(stack.getLayout()->getNumChildComponents(), 0);
    // The two owned contents belong to the panels named Owned and Created.
    EXPECT_EQ(owned, 2);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(unownedDeletions, 0);
    EXPECT_EQ(unowned.getParentComponent(), nullptr);
    // After clear() the stack still has a layout of the right width, ready for new panels.
    EXPECT_EQ(stack.getLayout()->getWidth(), 300 - stack.getScrollBarThickness());
}

TEST_F(CollapsiblePanelTest, StackOfNumericBoxesScreenshot) {
    CollapsiblePanelStack& stack = host->stack;
    // The stack owns the three pages through the last argument of addNewPanel, so these pointers
    // stay usable for as long as their panels do.
    auto* film = new SettingsContent({{"Width", 1024, 1}, {"Height", 512, 1}, {"Pixel aspect", 1.0, 0.001}});
    stack.addNewPanel("Film settings", film, true, true);
    auto* camera = new SettingsContent({{"Focal length", 50, 0.1}, {"Aperture", 0.25, 0.01}});
    stack.addNewPanel("Camera", camera, false, true);
    auto* imager = new SettingsContent(
        {{"Exposure", 1.0, 0.01}, {"Gamma", 2.2, 0.01}, {"Saturation", 0.85, 0.001}, {"White point", 6500, 1}});
    stack.addNewPanel("Imager", imager, true, true);
    imager->boxes[2]->setLimits(0.0, 2.0, 0.0, 1.0);
    imager->boxes[2]->setValue(0.85, false);
    show(*host, 320, 360);
    // The page loses only the left inset of 12; there is none on the right.
    EXPECT_EQ(film->getWidth(), stack.getLayout()->getWidth() - 12);
    EXPECT_EQ(film->boxes[0]->getText(), "1024");
    EXPECT_EQ(film->boxes[0]->getX(), 96) << "after the labels' 90 pixels and twice the spacing";
    // The pointer goes to the bar of the closed Camera panel, so that the picture is taken with
    // the mouse over a title bar.
    move(*stack.getPanel(1), 100, 10);
    EXPECT_TRUE(screenshot().existsAsFile());
}

}  // namespace
