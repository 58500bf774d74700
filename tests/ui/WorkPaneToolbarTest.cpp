// The work pane toolbar's drag filter while it is being customised: a palette item the bar already holds is
// refused, the separator and spacers may repeat, the bar's own items move, and a drag that is no toolbar item
// (a pane dragged across the bar) is ignored.
#include <memory>

#include <gtest/gtest.h>

#include "guitestsupport/GuiTest.h"
#include "widgets/WorkPaneToolbar.h"

namespace {

using namespace Veltra;

class PlainItem : public juce::ToolbarItemComponent {
public:
    explicit PlainItem(int id) : juce::ToolbarItemComponent(id, "item", false) {}
    bool getToolbarItemSizes(int, bool, int& preferred, int& minimum, int& maximum) override {
        preferred = minimum = maximum = 24;
        return true;
    }
    void paintButtonArea(juce::Graphics&, int, int, bool, bool) override {}
    void contentAreaChanged(const juce::Rectangle<int>&) override {}
};

class TwoItems : public juce::ToolbarItemFactory {
public:
    void getAllToolbarItemIds(juce::Array<int>& ids) override { ids.addArray({1, 2, int(separatorBarId), int(spacerId)}); }
    void getDefaultItemSet(juce::Array<int>& ids) override { ids.addArray({1, int(separatorBarId)}); }
    juce::ToolbarItemComponent* createItem(int id) override { return new PlainItem(id); }
};

class WorkPaneToolbarDrag : public testsupport::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        toolbar.addDefaultItems(factory);
        toolbar.setEditingActive(true);
    }
    // An item as the customisation palette shows it.
    std::unique_ptr<juce::ToolbarItemComponent> paletteItem(int id) {
        auto item = std::make_unique<PlainItem>(id);
        item->setEditingMode(juce::ToolbarItemComponent::editableOnPalette);
        return item;
    }
    bool interested(juce::Component& source, const juce::String& description = juce::Toolbar::toolbarDragDescriptor) {
        return toolbar.isInterestedInDragSource({description, &source, {}});
    }

    TwoItems factory;
    WorkPaneToolbar toolbar;
};

TEST_F(WorkPaneToolbarDrag, RefusesASecondCopyOfAPaletteItemOnly) {
    ASSERT_TRUE(toolbar.containsItem(1));
    ASSERT_FALSE(toolbar.containsItem(2));
    ASSERT_TRUE(toolbar.containsItem(juce::ToolbarItemFactory::separatorBarId));
    const struct {
        int id;
        bool interested;
    } table[] = {
        {1, false},                                           // already on the bar
        {2, true},                                            // not on the bar yet
        {juce::ToolbarItemFactory::separatorBarId, true},     // on the bar, and may repeat
        {juce::ToolbarItemFactory::spacerId, true},           // not on the bar, may repeat
        {juce::ToolbarItemFactory::flexibleSpacerId, true},
    };
    for (const auto& c : table) {
        const auto item = paletteItem(c.id);
        EXPECT_EQ(interested(*item), c.interested) << "palette item " << c.id;
    }
    // An item of the bar itself, dragged to another place on it, is the same id and still welcome.
    juce::ToolbarItemComponent* own = toolbar.getItemComponent(0);
    ASSERT_EQ(own->getItemId(), 1);
    own->setEditingMode(juce::ToolbarItemComponent::editableOnToolbar);
    EXPECT_TRUE(interested(*own));
}

TEST_F(WorkPaneToolbarDrag, IgnoresWhatIsNoToolbarItemAndKeepsTheToolkitsChecks) {
    // A pane dragged across the bar, even one that names the toolbar's drag description.
    juce::Component pane;
    EXPECT_FALSE(interested(pane));
    // A new item is refused under another description, and while the bar is not being customised.
    const auto item = paletteItem(2);
    EXPECT_FALSE(interested(*item, "pane"));
    toolbar.setEditingActive(false);
    EXPECT_FALSE(interested(*item));
}

}  // namespace
