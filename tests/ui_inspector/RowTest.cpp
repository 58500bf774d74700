// The inspector's rows on real scenes: reuse of child rows when one input changes or pins come and go, the
// collapse states and group states stored in the scene and kept over rebuilds, collapse-all, the label share
// of the header with an injected text measure, and the context menu's entries.
#include <algorithm>
#include <functional>
#include <vector>

#include "InspectorFixture.h"
#include "inspector/NodeStackResizerBar.h"
#include "inspector/PinGroupHeader.h"
#include "nodes/ItemRegistry.h"

namespace inspectortest {
namespace {

using RowTest = InspectorTest;

TEST_F(RowTest, ReconnectingOneInputRebuildsOnlyItsRow) {
    Node* material = add(NT_MAT_DIFFUSE, "Material");
    select(material);
    makeContainer();
    NodeStackItemComponent& stack = rootRow();
    // Rows are told apart by weak references, not addresses: the allocator may give a new row a freed one's.
    std::vector<juce::Component::SafePointer<NodeStackItemComponent>> before;
    for (const auto& row : stack.childRows()) before.emplace_back(row.get());
    ASSERT_EQ(before.size(), material->pinCount());
    const size_t k = material->pin(P_ROUGHNESS)->index();
    const bool siblingExpanded = before[0]->isExpanded();

    material->pin(P_ROUGHNESS)->connectTo(add(NT_TEX_FLOAT, "Shared roughness"), 0);
    ASSERT_EQ(stack.childRows().size(), before.size());
    EXPECT_EQ(before[k].getComponent(), nullptr) << "the reconnected input's row was replaced";
    for (size_t i = 0; i < before.size(); ++i) {
        if (i == k) continue;
        EXPECT_EQ(stack.childRows()[i].get(), before[i].getComponent()) << "row " << i;
    }
    EXPECT_EQ(stack.childRows()[0]->isExpanded(), siblingExpanded);
    EXPECT_EQ(stack.childRows()[k]->nameLabel()->getText(), "Shared roughness");

    // A dynamic pin coming and going adds and removes its row only.
    NodePin* extra = material->addDynamicPin(material->pin(P_EDGES_ROUNDING)->info(), "extra", true, true);
    ASSERT_EQ(stack.childRows().size(), before.size() + 1);
    EXPECT_EQ(stack.childRows().back()->data().pin(), extra);
    const juce::Component::SafePointer<NodeStackItemComponent> kthRow(stack.childRows()[k].get());
    for (size_t i = 0; i < before.size(); ++i) {
        if (i == k) continue;
        EXPECT_EQ(stack.childRows()[i].get(), before[i].getComponent()) << "row " << i;
    }
    material->removeDynamicPins(1, true);
    ASSERT_EQ(stack.childRows().size(), before.size());
    EXPECT_EQ(stack.childRows()[k].get(), kthRow.getComponent());
    EXPECT_NE(kthRow.getComponent(), nullptr);
    EXPECT_EQ(stack.childRows()[0].get(), before[0].getComponent());
}

// Counts the rows a parent row is given: each row added as a child that was not among its children before.
class RowBuildCounter : public juce::ComponentListener {
public:
    explicit RowBuildCounter(NodeStackItemComponent& parent) : parent_(&parent) {
        remember();
        parent.addComponentListener(this);
    }
    ~RowBuildCounter() override {
        if (parent_ != nullptr) parent_->removeComponentListener(this);
    }
    int built = 0;

private:
    void componentChildrenChanged(juce::Component&) override {
        for (juce::Component* child : parent_->getChildren()) {
            auto* row = dynamic_cast<NodeStackItemComponent*>(child);
            if (row == nullptr) continue;
            const bool known = std::any_of(seen_.begin(), seen_.end(), [row](const auto& s) { return s == row; });
            if (known) continue;
            ++built;
            seen_.emplace_back(row);
        }
    }
    void remember() {
        for (juce::Component* child : parent_->getChildren())
            if (auto* row = dynamic_cast<NodeStackItemComponent*>(child)) seen_.emplace_back(row);
    }
    juce::Component::SafePointer<NodeStackItemComponent> parent_;
    // A deleted row reads as null here, so a new row at a freed row's address still counts.
    std::vector<juce::Component::SafePointer<NodeStackItemComponent>> seen_;
};

TEST_F(RowTest, AReconnectBuildsTheNewRowOnce) {
    Node* material = add(NT_MAT_DIFFUSE, "Material");
    select(material);
    makeContainer();
    NodeStackItemComponent& stack = rootRow();
    NodePin* roughness = material->pin(P_ROUGHNESS);
    const auto nothing = [] {};
    const struct {
        const char* name;
        std::function<void()> before;
        std::function<void()> change;
    } table[] = {
        {"owned node to a new node", nothing, [&] { roughness->connectTo(add(NT_TEX_FLOAT, "Shared roughness"), 0); }},
        {"node to another node", nothing, [&] { roughness->connectTo(add(NT_TEX_FLOAT, "Other roughness"), 0); }},
        {"node to nothing", nothing, [&] { roughness->connectTo(nullptr, 0); }},
        {"owned graph to a node", [&] { roughness->createGraph(GT_STANDARD, 0, "", false, {0, 0}); },
         [&] { roughness->connectTo(add(NT_TEX_FLOAT, "Third roughness"), 0); }},
    };
    for (const auto& c : table) {
        c.before();
        ASSERT_NE(rowOfPin(stack, roughness), nullptr) << c.name;
        RowBuildCounter counter(stack);
        c.change();
        EXPECT_EQ(counter.built, 1) << c.name;
        NodeStackItemComponent* row = rowOfPin(stack, roughness);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->getParentComponent(), &stack) << c.name;
    }
}

TEST_F(RowTest, TriangleClicksAreStoredAndSurviveARefresh) {
    Node* material = add(NT_MAT_DIFFUSE, "Material");
    Node* medium = add(NT_MED_SCATTERING, "Medium");
    material->pin(P_MEDIUM)->connectTo(medium, 0);
    select(material);
    NodeStackComponent& inspector = makePane();
    show(inspector, 420, 700);
    NodeStackItemComponent* row = rowOfPin(rootRow(), material->pin(P_MEDIUM));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->isShowing());
    const bool wasExpanded = row->isExpanded();
    EXPECT_EQ(medium->collapseState(), 0);

    click(*row, 30, 10);
    EXPECT_NE(row->isExpanded(), wasExpanded);
    EXPECT_EQ(medium->collapseState(), wasExpanded ? 1 : 2);
    inspector.refresh();
    row = rowOfPin(rootRow(), material->pin(P_MEDIUM));
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row->isExpanded(), wasExpanded);
    if (!row->isExpanded()) click(*row, 30, 10);
    ASSERT_TRUE(row->isExpanded());
    EXPECT_EQ(medium->collapseState(), 2);

    // The root row's triangle spot does nothing.
    click(rootRow(), 30, 10);
    EXPECT_TRUE(rootRow().isExpanded());

    // A group header toggle is stored on the node and kept by a rebuild.
    PinGroupHeader* group = row->groupHeader("Scattering");
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->expanded);
    click(*group, 40, 10);
    EXPECT_FALSE(group->expanded);
    EXPECT_EQ(medium->pinGroupState("Scattering"), 1);
    NodeStackItemComponent* scattering = rowOfPin(*row, medium->pin(P_SCATTERING));
    ASSERT_NE(scattering, nullptr);
    EXPECT_FALSE(scattering->isVisible());
    inspector.refresh();
    row = rowOfPin(rootRow(), material->pin(P_MEDIUM));
    ASSERT_NE(row->groupHeader("Scattering"), nullptr);
    EXPECT_FALSE(row->groupHeader("Scattering")->expanded);

    // Collapse all leaves the root open, closes everything below and stores nothing.
    inspector.collapseAll();
    EXPECT_TRUE(rootRow().isExpanded());
    for (const auto& child : rootRow().childRows()) EXPECT_FALSE(child->isExpanded());
    EXPECT_EQ(medium->collapseState(), 2);
    inspector.expandAll();
    EXPECT_TRUE(row->isExpanded());
    EXPECT_TRUE(row->groupHeader("Scattering")->expanded);
    EXPECT_EQ(medium->pinGroupState("Scattering"), 1);
}

TEST_F(RowTest, PinLabelKeepsSeventyOnePercentOfItsWidth) {
    NodeStackItemComponent::setTextMeasure([](const juce::Label&, const juce::String&) { return 200.0f; });
    Node* material = add(NT_MAT_DIFFUSE, "Material");
    // An image texture has no compact editor, so the collapsed header keeps its controls.
    Node* tex = add(NT_TEX_IMAGE, "Tex");
    tex->setCollapseState(1);
    material->pin(P_DIFFUSE)->connectTo(tex, 0);
    select(material);
    makeContainer();
    NodeStackItemComponent* row = rowOfPin(rootRow(), material->pin(P_DIFFUSE));
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(row->isExpanded());
    // Nested controls start at 45; the combo box and its gap take 110, leaving 150 for the labels.
    row->layoutRow(45 + 110 + 150);
    EXPECT_EQ(row->typeComboBox()->getBounds(), juce::Rectangle<int>(150, 3, 106, 16));
    EXPECT_EQ(row->pinLabel()->getBounds(), juce::Rectangle<int>(0, 3, 142, 16));
    EXPECT_EQ(row->nameLabel()->getBounds(), juce::Rectangle<int>(142, 3, 8, 16));
    EXPECT_EQ(row->getHeight(), NodeStackItemComponent::kHeaderHeight);
}

TEST_F(RowTest, ContextMenuOffersReplaceNodeOnlyForItems) {
    Node* material = add(NT_MAT_DIFFUSE, "Material");
    material->pin(P_DIFFUSE)->connectTo(nullptr, 0);
    select(material);
    makeContainer();
    EXPECT_TRUE(rootRow().hasReplaceNodeMenu());
    NodeStackItemComponent* empty = rowOfPin(rootRow(), material->pin(P_DIFFUSE));
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->hasReplaceNodeMenu());
    const std::vector<MenuEntry> entries = rootRow().contextMenuEntries();
    const auto has = [&entries](int id, const char* label) {
        for (const MenuEntry& entry : entries)
            if (entry.id == id && entry.label == label) return true;
        return false;
    };
    EXPECT_TRUE(has(MENU_SHOW_IN_OUTLINER, "Show in Outliner"));
    EXPECT_TRUE(has(MENU_SHOW_IN_GRAPH_EDITOR, "Show in Graph Editor"));
    EXPECT_TRUE(has(MENU_SHOW_IN_LUA_API_BROWSER, "Show in Lua API browser"));
    EXPECT_FALSE(has(MENU_CREATE_NODE, "Create Node"));
    const std::vector<MenuEntry> pinEntries = empty->contextMenuEntries();
    EXPECT_EQ(pinEntries.front().id, MENU_CREATE_NODE);

    // The menu holds the entries, then the "Replace node" submenu with the current type ticked and disabled.
    const juce::PopupMenu menu = rootRow().contextMenu();
    juce::PopupMenu::MenuItemIterator items(menu);
    const juce::PopupMenu* replace = nullptr;
    int separators = 0;
    while (items.next()) {
        if (items.getItem().isSeparator) ++separators;
        if (items.getItem().text == "Replace node") replace = items.getItem().subMenu.get();
    }
    EXPECT_GE(separators, 3);
    ASSERT_NE(replace, nullptr);
    bool ticked = false;
    for (juce::PopupMenu::MenuItemIterator entry(*replace); entry.next();) {
        if (entry.getItem().text != rootRow().typeComboBox()->getText()) continue;
        ticked = entry.getItem().isTicked && !entry.getItem().isEnabled && entry.getItem().itemID >= 200;
    }
    EXPECT_TRUE(ticked);
    const juce::PopupMenu pinMenu = empty->contextMenu();
    juce::PopupMenu::MenuItemIterator pinItems(pinMenu);
    while (pinItems.next()) EXPECT_NE(pinItems.getItem().text, "Replace node");

    // A replacement from the menu is one undo step.
    const auto& creators = ItemRegistry::instance().creators();
    int glossy = -1;
    for (size_t i = 0; i < creators.size(); ++i)
        if (creators[i].nodeInfo != nullptr && creators[i].nodeInfo->type == NT_MAT_GLOSSY) glossy = static_cast<int>(i);
    ASSERT_GE(glossy, 0);
    const size_t before = undoSteps();
    rootRow().performMenuResult(200 + glossy);
    EXPECT_EQ(undoSteps(), before + 1);
}

TEST_F(RowTest, ResizerBarKeepsItsParentWithinTheLimits) {
    Node* material = add(NT_MAT_DIFFUSE, "Material");
    select(material);
    NodeStackComponent& inspector = makePane();
    show(inspector, 420, 600);
    NodeStackItemComponent* row = &rootRow();
    // A component inside the row, 60 high, with the grip in its bottom-right corner.
    juce::Component resizable;
    NodeStackResizerBar bar;
    resizable.addAndMakeVisible(bar);
    resizable.setBounds(12, 30, 200, 60);
    bar.setTopLeftPosition(182, 42);
    row->addAndMakeVisible(resizable);
    bar.setLimits(40, 100);
    EXPECT_EQ(bar.getWidth(), 18);
    press(bar, 9, 9);
    drag(bar, 9, 0);
    drag(bar, 9, -40);
    release(bar, 9, -40);
    EXPECT_EQ(resizable.getHeight(), 40);
    row->removeChildComponent(&resizable);
}

}  // namespace
}  // namespace inspectortest
