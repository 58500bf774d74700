// An inspector row: construction from its data, the lazy building and the reconciling of its children, its
// top-down layout, its painting and its clicks.
#include "inspector/NodeStackItemComponent.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "app/ApplicationProjectManager.h"
#include "inspector/NodeStackContainerComponent.h"
#include "inspector/NodeStackData.h"
#include "inspector/NodeStackEditor.h"
#include "inspector/PinGroupHeader.h"
#include "inspector/TypeChooser.h"
#include "services/AppServices.h"
#include "nodes/ItemRegistry.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/Project.h"
#include "nodes/UndoHistory.h"
#include "NodeStackRowMenu.h"
#include "PreviewFlags.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/MiniIconButton.h"
#include "widgets/RecordImage.h"

namespace Veltra {

namespace {

// Builds one row of the inspector tree, and through its child rows the tree below it. The
// constructor creates the data first and asks it for the controls, the texts and the default
// expansion; children are built when the row is first expanded. Later changes arrive from the
// data: reconcileChildren() matches the child rows to the current pins, and relayoutUpwards()
// carries the new height through the parents to the container. layoutRow() passes widths down and
// takes heights back, so a row whose height changes has to be laid out before its parent.
constexpr int kRootControlsX = 34;
constexpr int kNestedControlsX = 45;
constexpr int kControlY = 3;
constexpr int kControlHeight = 16;
constexpr int kComboBoxWidth = 106;
constexpr int kButtonStep = 20;
constexpr int kSpacing = 4;
constexpr int kChildIndent = 26;
// In a row 300 wide a child is 270 wide and spans 26 to 296, which leaves 4 at the right.
constexpr int kChildNarrowing = 30;
constexpr int kEditorX = 12;
constexpr int kEditorNarrowing = 17;
constexpr int kTriangleClickWidth = 39;

constexpr int kLogScaleImage = 52;
constexpr int kLogScaleOnImage = 54;
constexpr int kPreviewImage = 59;
constexpr juce::uint32 kAnimationColour = 0xff88ffaa;

NodeStackItemComponent::TextMeasure& textMeasure() {
    static NodeStackItemComponent::TextMeasure measure;
    return measure;
}

// A rounded corner from the current point to end around the corner point, as a cubic curve whose control
// points lie 0.45 of the radius from the corner along the two edges.
void cornerTo(juce::Path& path, float cornerX, float cornerY, float endX, float endY) {
    const juce::Point<float> start = path.getCurrentPosition();
    const juce::Point<float> corner(cornerX, cornerY), end(endX, endY);
    // From (17.5, 0.5) round the corner (23.5, 0.5) to (23.5, 6.5), the control points are (20.8,
    // 0.5) and (23.5, 3.2).
    const juce::Point<float> first = corner + (start - corner) * 0.45f;
    const juce::Point<float> second = corner + (end - corner) * 0.45f;
    path.cubicTo(first, second, end);
}

}  // namespace

void NodeStackItemComponent::setTextMeasure(TextMeasure measure) { textMeasure() = std::move(measure); }

NodeStackItemComponent::NodeStackItemComponent(NodeStackContainerComponent* container,
                                               NodeStackItemComponent* parentRow, NodeItem* item, NodePin* pin,
                                               int depth, int autoExpandDepth)
    : container_(container), parentRow_(parentRow), depth_(depth), autoExpandDepth_(autoExpandDepth) {
    data_ = createNodeStackData(this, pin, item, depth);
    header_ = std::make_unique<juce::Component>();
    // The header itself lets clicks through to the row, so mouseDown() still gets them, while the
    // controls inside it keep their own.
    header_->setInterceptsMouseClicks(false, true);
    addAndMakeVisible(*header_);
    setOpaque(false);

    typeComboBox_ = data_->createTypeComboBox();
    typeComboBox_->addListener(this);
    header_->addAndMakeVisible(*typeComboBox_);
    // Kept so that comboBoxChanged() can tell a real change from a repeat and put the old choice
    // back when a change fails.
    initialTypeId_ = typeComboBox_->getSelectedId();

    compactEditor_ = data_->createCompactEditor();
    if (compactEditor_ != nullptr) addChildComponent(*compactEditor_);

    NodeItem* shown = data_->item();
    NodePin* shownPin = data_->pin();
    if (shown != nullptr && !(shownPin != nullptr && !shownPin->isDynamic() && data_->isOwnedInput())) {
        nameLabel_ = std::make_unique<juce::Label>("Lbl", data_->name());
        nameLabel_->setJustificationType(juce::Justification::centredLeft);
        nameLabel_->setEditable(true, true, false);
        nameLabel_->setMouseCursor(juce::MouseCursor::IBeamCursor);
        nameLabel_->addListener(this);
        nameLabel_->setColour(juce::Label::textWhenEditingColourId, getAppLookAndFeel().getBrightTextColour());
        nameLabel_->setBorderSize({});
        header_->addAndMakeVisible(*nameLabel_);
    }
    if (data_->label().isNotEmpty()) {
        pinLabel_ = std::make_unique<juce::Label>(juce::String(),
                                                  data_->label() + (nameLabel_ != nullptr ? ": " : ""));
        pinLabel_->setJustificationType(juce::Justification::centredLeft);
        pinLabel_->setInterceptsMouseClicks(false, false);
        pinLabel_->setBorderSize({});
        header_->addAndMakeVisible(*pinLabel_);
    }

    if (data_->isCollapsible()) {
        // The root is open from the start, a stored state (1 collapsed, 2 expanded) comes next,
        // and the default last. With autoExpandDepth 1, a row at depth 1 without a stored state or
        // compact editor opens, and one at depth 2 stays closed.
        if (depth == 0)
            expanded_ = true;
        else if (shown != nullptr && shown->collapseState() != 0)
            expanded_ = shown->collapseState() == 2;
        else
            expanded_ = depth <= autoExpandDepth && compactEditor_ == nullptr;
    }
    animationState_ = data_->animationState();

    switchButton_ = data_->createSwitchButton();
    if (switchButton_ != nullptr) {
        header_->addAndMakeVisible(*switchButton_);
        switchButton_->addListener(this);
    }
    if (data_->hasPreview()) {
        previewEnabled_ = inlinePreviewEnabled(shown);
        previewButton_ = std::make_unique<MiniIconButton>(recordImage(kPreviewImage));
        header_->addAndMakeVisible(*previewButton_);
        previewButton_->addListener(this);
        previewButton_->setTooltip("Collapse/expand inline node preview");
        previewButton_->setClickingTogglesState(true);
        previewButton_->setToggleState(previewEnabled_, juce::dontSendNotification);
        updatePreview();
    }
    // Last, because child rows are constructed here and may build their own children in turn; a
    // collapsed row waits for its first expansion.
    if (expanded_) buildChildren();
}

// The controls, editors and child rows go before the data that made or feeds them. detachRow()
// comes before the release because a callback in progress may still hold the data, which must no
// longer reach this row.
NodeStackItemComponent::~NodeStackItemComponent() {
    groupHeaders_.clear();
    pinLabel_.reset();
    nameLabel_.reset();
    typeComboBox_.reset();
    logScaleButton_.reset();
    previewButton_.reset();
    switchButton_.reset();
    childRows_.clear();
    editor_.reset();
    compactEditor_.reset();
    preview_.reset();
    header_.reset();
    data_->detachRow();
    data_.reset();
}

NodeStackContainerComponent* NodeStackItemComponent::container() const {
    const NodeStackItemComponent* row = this;
    while (row->parentRow_ != nullptr) row = row->parentRow_;
    return row->container_;
}

PinGroupHeader* NodeStackItemComponent::groupHeader(const juce::String& group) const {
    const auto found = groupHeaders_.find(group);
    return found != groupHeaders_.end() ? found->second.get() : nullptr;
}

// ---- the data's callbacks

void NodeStackItemComponent::rebuildRow() {
    // The root has no parent to replace it, so the container builds a new root.
    if (parentRow_ == nullptr) {
        if (container_ != nullptr) container_->rebuild();
        return;
    }
    // The parent is copied first: stale_ keeps reconcileChildren() from reusing this row, so it is
    // destroyed there and its members are gone afterwards.
    NodeStackItemComponent* parent = parentRow_;
    stale_ = true;
    parent->reconcileChildren();  // deletes this row
    parent->relayoutUpwards();
}

// A given pin has its row replaced; a null pin just matches the rows to the pins again. Before the
// first expansion there is nothing to match, since buildChildren() will read the pins then.
void NodeStackItemComponent::syncChildren(NodePin* pin) {
    if (childrenBuilt_) {
        if (pin != nullptr)
            for (const auto& child : childRows_)
                if (child->data_->pin() == pin) child->stale_ = true;
        reconcileChildren();
    }
    relayoutUpwards();
}

void NodeStackItemComponent::refreshTexts() {
    data_->updateTexts();
    if (pinLabel_ != nullptr)
        pinLabel_->setText(data_->label() + (nameLabel_ != nullptr ? ": " : ""), juce::dontSendNotification);
    if (nameLabel_ != nullptr) nameLabel_->setText(data_->name(), juce::dontSendNotification);
}

void NodeStackItemComponent::setAnimationState(int state) {
    if (state == animationState_) return;
    animationState_ = state;
    // The rectangle encloses the marker drawn in paint(): 37 to 43 for nested rows, 26 to 32 for
    // the root. The two places have to change together.
    repaint(depth_ > 0 ? 37 : 26, 2, 6, 18);
}

void NodeStackItemComponent::repaintIcon() { repaint(0, 0, kHeaderHeight, kHeaderHeight); }

void NodeStackItemComponent::relayoutUpwards() {
    // Child before parent: layoutRow() reads the finished heights of its children and does not lay
    // out a child again when its width is unchanged.
    for (NodeStackItemComponent* row = this; row != nullptr; row = row->parentRow_) row->layoutRow(row->getWidth());
    if (NodeStackContainerComponent* owner = container()) owner->resized();
}

// ---- children

void NodeStackItemComponent::buildChildren() {
    // The editor is made here and not in the constructor, so a row that stays collapsed costs
    // neither it nor child rows. The logarithmic switch depends on the editor and thus appears
    // here too.
    editor_ = data_->createEditor();
    if (editor_ != nullptr) {
        addAndMakeVisible(*editor_);
        auto* valueEditor = dynamic_cast<NodeStackEditor*>(editor_.get());
        if (valueEditor != nullptr && valueEditor->hasLogScaleOption()) {
            logScaleButton_ =
                std::make_unique<MiniIconButton>(recordImage(kLogScaleImage), recordImage(kLogScaleOnImage));
            logScaleButton_->addListener(this);
            logScaleButton_->setTooltip("Toggle linear or logarithmic distribution");
            logScaleButton_->setClickingTogglesState(true);
            logScaleButton_->setToggleState(valueEditor->isLogScale(), juce::dontSendNotification);
            header_->addAndMakeVisible(*logScaleButton_);
        }
    }
    childRows_.clear();
    reconcileChildren();
    childrenBuilt_ = true;
}

void NodeStackItemComponent::reconcileChildren() {
    // Rows that match from the front stay in place; from the first difference on, the rest move to
    // a spare map and are taken back by pin. With rows A, B, C, D and pins A, C, D, row A stays, C
    // and D are reused with their expansion and editors, and B is destroyed with the map.
    const std::vector<NodePin*> pins = data_->childPins();
    const int childAutoExpand = pins.size() <= kAutoExpandPinLimit ? autoExpandDepth_ : 0;
    std::unordered_multimap<NodePin*, std::unique_ptr<NodeStackItemComponent>> spare;
    bool mismatch = false;
    for (size_t i = 0; i < pins.size(); ++i) {
        NodePin* pin = pins[i];
        if (!mismatch) {
            if (i < childRows_.size() && !childRows_[i]->stale_ && childRows_[i]->data_->pin() == pin) {
                childRows_[i]->refreshTexts();
                continue;
            }
            mismatch = true;
            spare.reserve(childRows_.size() - std::min(i, childRows_.size()));
            for (size_t j = i; j < childRows_.size(); ++j) {
                NodePin* shownPin = childRows_[j]->data_->pin();
                spare.emplace(shownPin, std::move(childRows_[j]));
            }
            childRows_.resize(std::min(i, childRows_.size()));
        }
        std::unique_ptr<NodeStackItemComponent> reused;
        const auto range = spare.equal_range(pin);
        for (auto it = range.first; it != range.second; ++it) {
            // A stale row stays in the map and dies with it, so its pin gets a new row below.
            if (it->second->stale_) continue;
            reused = std::move(it->second);
            spare.erase(it);
            break;
        }
        if (reused != nullptr) {
            reused->refreshTexts();
            childRows_.push_back(std::move(reused));
        } else {
            auto row = std::make_unique<NodeStackItemComponent>(nullptr, this, pinInput(pin), pin, depth_ + 1,
                                                                childAutoExpand);
            addAndMakeVisible(*row);
            childRows_.push_back(std::move(row));
        }
    }
    // Without a mismatch the pins are a prefix of the rows: for rows A, B, C and pins A, B the
    // loop moves nothing and C is cut off here.
    if (!mismatch && childRows_.size() > pins.size()) childRows_.resize(pins.size());
    // The rows left in the spare map go with it.
}

// ---- layout

void NodeStackItemComponent::layoutRow(int width) {
    layoutHeader(width);
    int y = kHeaderHeight;
    if (preview_ != nullptr) {
        preview_->setBounds(kEditorX, kHeaderHeight, width - kEditorNarrowing, preview_->getHeight());
        y = kHeaderHeight + preview_->getHeight() + kSpacing;
    }
    if (expanded_) {
        if (editor_ != nullptr) {
            editor_->setVisible(true);
            if (auto* valueEditor = dynamic_cast<NodeStackEditor*>(editor_.get()))
                valueEditor->setWidth(width - kEditorNarrowing);
            else
                editor_->setSize(width - kEditorNarrowing, editor_->getHeight());
            // The editor has 4 above it and 3 below, or 4 below when no child rows follow: 20
            // high, it adds 27 or 28 to y.
            editor_->setTopLeftPosition(kEditorX, y + kSpacing);
            y += 7 + editor_->getHeight();
            if (childRows_.empty()) y += 1;
        }
        if (!childRows_.empty()) {
            y += kSpacing;
            juce::String previousGroup;
            bool groupVisible = true;
            for (const auto& child : childRows_) {
                const juce::String& group = child->data_->groupName();
                // A header is placed where the group name changes, so the pins of a group have to
                // be adjacent in childPins(). For the groups empty, A, A, empty, one header comes
                // before the second child, and the fourth is visible again without one.
                if (group != previousGroup) {
                    if (group.isNotEmpty()) {
                        auto& header = groupHeaders_[group];
                        if (header == nullptr) header = std::make_unique<PinGroupHeader>(*this, group);
                        addAndMakeVisible(*header);
                        header->setBounds(kChildIndent, y, width - kChildNarrowing, PinGroupHeader::kHeight);
                        y += PinGroupHeader::kHeight;
                        groupVisible = header->expanded;
                    } else {
                        groupVisible = true;
                    }
                    previousGroup = group;
                }
                child->setVisible(groupVisible);
                if (!groupVisible) continue;
                // A new row has width 0 and so is laid out here; otherwise its height is taken as
                // current, which relayoutUpwards() ensures by starting at the changed row.
                if (child->getWidth() != width - kChildNarrowing) child->layoutRow(width - kChildNarrowing);
                child->setTopLeftPosition(kChildIndent, y);
                y += child->getHeight() + kSpacing;
            }
        }
    } else {
        if (editor_ != nullptr) editor_->setVisible(false);
        for (const auto& child : childRows_) child->setVisible(false);
    }
    // The size has to be set first, as updatePaths() reads it back.
    setSize(width, y);
    updatePaths();
}

static float measureLabel(const juce::Label& label, const juce::String& text) {
    if (textMeasure()) return textMeasure()(label, text);
    return label.getLookAndFeel().getLabelFont(const_cast<juce::Label&>(label)).getStringWidthFloat(text);
}

// The free width shrinks from the right as controls are placed, and the labels share the rest. For
// an expanded nested row 300 wide with preview and switch buttons, w goes 255, 235, 215, and after
// the type box 105.
void NodeStackItemComponent::layoutHeader(int width) {
    const int x0 = depth_ > 0 ? kNestedControlsX : kRootControlsX;
    if (!expanded_ && compactEditor_ != nullptr) {
        compactEditor_->setBounds(x0, kControlY, std::max(0, width - x0 - kSpacing), kControlHeight);
        compactEditor_->setVisible(true);
        header_->setVisible(false);
        return;
    }
    header_->setBounds(x0, 0, std::max(0, width - x0), kHeaderHeight);
    header_->setVisible(true);
    if (compactEditor_ != nullptr) compactEditor_->setVisible(false);
    int w = width - x0;
    const auto placeButton = [&w](juce::Button& button) {
        button.setBounds(w - kButtonStep, kControlY, kControlHeight, kControlHeight);
        w -= kButtonStep;
    };
    if (previewButton_ != nullptr) {
        previewButton_->setVisible(expanded_);
        if (expanded_) placeButton(*previewButton_);
    }
    if (logScaleButton_ != nullptr) placeButton(*logScaleButton_);
    if (switchButton_ != nullptr) {
        switchButton_->setVisible(expanded_);
        if (expanded_) placeButton(*switchButton_);
    }
    typeComboBox_->setBounds(w - kComboBoxWidth - kSpacing, kControlY, kComboBoxWidth, kControlHeight);
    w -= kComboBoxWidth + kSpacing;
    int c = 0;
    if (pinLabel_ != nullptr) {
        const float e = measureLabel(*pinLabel_, pinLabel_->getText());
        const float f = e + (nameLabel_ != nullptr ? measureLabel(*nameLabel_, nameLabel_->getText()) : 0.0f);
        // The pin label shrinks in step with the shortage, though not below 0.71 of its width.
        // With 105 free, a pin label of 60 and a name of 90, 105 / 150 is raised to 0.71, so the
        // pin gets 42 and the name 63. A total of 0 skips the division.
        const float share = f > 0.0f ? std::clamp(static_cast<float>(w) / f, 0.71f, 1.0f) : 1.0f;
        c = std::max(0, std::min(w, static_cast<int>(std::floor(e * share))));
        pinLabel_->setBounds(0, kControlY, c, kControlHeight);
    }
    if (nameLabel_ != nullptr) nameLabel_->setBounds(c, kControlY, std::max(0, w - c), kControlHeight);
}

// Half-pixel coordinates let the strokes of width 1 fall on whole pixels. This has to run after a
// change of size or expansion, since paint() uses the stored paths.
void NodeStackItemComponent::updatePaths() {
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    tabPath_.clear();
    tabPath_.startNewSubPath(6.5f, 0.5f);
    if (expanded_) {
        tabPath_.lineTo(17.5f, 0.5f);
        cornerTo(tabPath_, 23.5f, 0.5f, 23.5f, 6.5f);
        tabPath_.lineTo(23.5f, 15.5f);
        cornerTo(tabPath_, 23.5f, 21.5f, 17.5f, 21.5f);
    } else {
        tabPath_.lineTo(22.5f, 0.5f);
        tabPath_.lineTo(22.5f, 21.5f);
    }
    tabPath_.lineTo(6.5f, 21.5f);
    cornerTo(tabPath_, 0.5f, 21.5f, 0.5f, 15.5f);
    tabPath_.lineTo(0.5f, 6.5f);
    cornerTo(tabPath_, 0.5f, 0.5f, 6.5f, 0.5f);
    tabPath_.closeSubPath();

    const float right = width - 0.5f, bottom = height - 0.5f;
    // Narrow or low rows get smaller radii: 6 at width 300, 2 at width 11, 0 at 7 or less.
    const float rx = std::max(0.0f, std::min((width - 7.0f) / 2.0f, 6.0f));
    const float ry = std::max(0.0f, std::min(height / 2.0f, 6.0f));
    bodyPath_.clear();
    bodyPath_.startNewSubPath(7.5f, 0.5f);
    bodyPath_.lineTo(right - rx, 0.5f);
    cornerTo(bodyPath_, right, 0.5f, right, 0.5f + ry);
    bodyPath_.lineTo(right, bottom - ry);
    cornerTo(bodyPath_, right, bottom, right - rx, bottom);
    bodyPath_.lineTo(7.5f, bottom);
    bodyPath_.closeSubPath();
}

// A preview exists just while it is enabled and the row is expanded. Creation may give null, and
// then the row is laid out without one. A layout has to follow, because a preview changes the
// height.
void NodeStackItemComponent::updatePreview() {
    if (!previewEnabled_ || !expanded_) {
        preview_.reset();
        return;
    }
    if (preview_ == nullptr) {
        preview_ = createInlinePreview(data_->item());
        if (preview_ != nullptr) addAndMakeVisible(*preview_);
    }
}

// ---- painting

void NodeStackItemComponent::paint(juce::Graphics& g) {
    const AppLookAndFeel& look = getAppLookAndFeel();
    const float tint = depth_ <= 4 ? static_cast<float>(depth_ + 1) * 0.08f : 0.4f;
    const juce::Colour background = look.getBackgroundColour();
    const juce::Colour bright = look.getBrightTextColour();
    g.setGradientFill(juce::ColourGradient(background.interpolatedWith(bright, 0.1f + tint), 0.5f, 0.5f,
                                           background.interpolatedWith(bright, tint), 0.5f, 11.5f, false));
    g.fillPath(bodyPath_);
    g.setColour(look.getDarkPanelColour());
    g.strokePath(bodyPath_, juce::PathStrokeType(1.0f));

    const juce::Colour tab = data_->colour().withAlpha(1.0f).withMultipliedSaturation(0.6f);
    g.setGradientFill(juce::ColourGradient(tab.darker(0.25f), 0.5f, 0.5f, tab.darker(0.75f), 0.5f, 11.5f, false));
    g.fillPath(tabPath_);
    g.setColour(look.getDarkPanelColour());
    g.strokePath(tabPath_, juce::PathStrokeType(1.0f));

    if (data_->iconId() != kNoIconId) {
        if (NodeItem* item = data_->item()) {
            const juce::Image* icon = item->isNode() ? item->asNode().icon() : item->asGraph().icon();
            if (icon != nullptr && icon->isValid())
                g.drawImageWithin(*icon, 1, 0, kHeaderHeight, kHeaderHeight,
                                  juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
        }
    }
    if (depth_ > 0 && data_->isCollapsible()) {
        juce::Path triangle;
        if (expanded_)
            triangle.addTriangle(27.5f, 8.0f, 34.5f, 8.0f, 31.0f, 15.0f);
        else
            triangle.addTriangle(27.5f, 8.0f, 34.5f, 11.5f, 27.5f, 15.0f);
        g.setColour(look.getTextColour());
        g.fillPath(triangle);
    }
    if (animationState_ != 0) {
        const juce::Rectangle<float> marker(depth_ > 0 ? 37.5f : 26.5f, 8.5f, 5.0f, 5.0f);
        const juce::Colour fill = animationState_ == 1 ? juce::Colour(kAnimationColour) : juce::Colours::white;
        g.setColour(fill.withAlpha(0.7f));
        g.fillEllipse(marker);
        g.setColour(juce::Colour(kAnimationColour));
        g.drawEllipse(marker, 1.0f);
    }
}

// Below the header, the strip at the left up to x 7 is not part of the row, matching the body
// outline that starts at 7.5; clicks there go to what lies behind.
bool NodeStackItemComponent::hitTest(int x, int y) { return y < kHeaderHeight || x > 7; }

juce::String NodeStackItemComponent::getTooltip() { return data_->tooltip(); }

// ---- clicks

void NodeStackItemComponent::mouseDown(const juce::MouseEvent& event) {
    if (event.mods.isPopupMenu()) {
        showContextMenu();
        return;
    }
    if (data_->isCollapsible() && depth_ > 0 && event.x >= 0 && event.x < kTriangleClickWidth && event.y <= 21)
        toggleExpanded();
}

// updatePreview() depends on the new flag, and both the preview and the children have to exist
// before the layout. The state goes to the item as 2 or 1, so a nested row built later for the
// same item opens the same way.
void NodeStackItemComponent::toggleExpanded() {
    expanded_ = !expanded_;
    updatePreview();
    if (NodeItem* item = data_->item()) item->setCollapseState(expanded_ ? 2 : 1);
    if (expanded_ && !childrenBuilt_) buildChildren();
    relayoutUpwards();
    repaint();
}

std::vector<MenuEntry> NodeStackItemComponent::contextMenuEntries() const {
    std::vector<MenuEntry> entries;
    NodeItem* item = data_->item();
    NodePin* pin = data_->pin();
    const RootNodeGraph* root = nullptr;
    if (item != nullptr) {
        addNodeItemMenuItems(entries, item);
        root = item->rootGraph();
    } else if (pin != nullptr) {
        addNodePinMenuItems(entries, pin);
        root = pin->node().rootGraph();
    }
    if (root != nullptr && root == currentProjectRootGraph()) {
        entries.push_back({});
        entries.push_back({MENU_SHOW_IN_OUTLINER, "Show in Outliner", true});
        entries.push_back({MENU_SHOW_IN_GRAPH_EDITOR, "Show in Graph Editor", true});
        entries.push_back({MENU_SHOW_IN_LUA_API_BROWSER, "Show in Lua API browser", true});
    }
    return entries;
}

bool NodeStackItemComponent::hasReplaceNodeMenu() const { return data_->item() != nullptr; }

void NodeStackItemComponent::performMenuResult(int result) {
    if (result <= 0) return;
    // Results are split by range: 0 or less means nothing was chosen, values below the base go to
    // the item menu's handler, and the rest carry an id for the item registry, so base + 5 stands
    // for id 5.
    if (result < kCreatorMenuIdBase) {
        handleNodeItemMenuResult(result, data_->item(), data_->pin());
        return;
    }
    UndoHistory* history = AppServices::undoHistory();
    if (history != nullptr) history->beginTransaction(0);
    ItemRegistry::instance().replaceItem(static_cast<uint32_t>(result - kCreatorMenuIdBase), data_->item(), true,
                                         true);
    // Replacing the item can lead to the deletion of this row, so the local pointer is used and no
    // member is touched after it.
    if (history != nullptr) history->endTransaction(0);
}

juce::PopupMenu NodeStackItemComponent::contextMenu() const {
    return rowContextMenu(contextMenuEntries(), hasReplaceNodeMenu() ? data_.get() : nullptr);
}

void NodeStackItemComponent::showContextMenu() {
    juce::PopupMenu menu = contextMenu();
    // The menu is asynchronous and the row may be rebuilt while it is open; the pointer then turns
    // null and the result is dropped.
    const juce::Component::SafePointer<NodeStackItemComponent> self(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this), [self](int result) {
        if (self != nullptr) self->performMenuResult(result);
    });
}

void NodeStackItemComponent::comboBoxChanged(juce::ComboBox* box) {
    if (box != typeComboBox_.get()) return;
    const int id = box->getSelectedId();
    if (id == initialTypeId_) return;
    const juce::Component::SafePointer<juce::ComboBox> safeBox(box);
    // A successful choice rebuilds this row (and so deletes it) through the scene's notifications; the data
    // lives on until its choice has returned.
    const RefPtr<NodeStackData> data = data_;
    // The box belongs to this row, so while safeBox is set the row and initialTypeId_ still exist.
    // The old choice is restored without notification, or this method would be called again.
    if (!data->applyTypeChoice(id) && safeBox != nullptr)
        safeBox->setSelectedId(initialTypeId_, juce::dontSendNotification);
}

void NodeStackItemComponent::labelTextChanged(juce::Label* label) {
    if (label == nameLabel_.get()) data_->rename(label->getText());
}

void NodeStackItemComponent::buttonClicked(juce::Button* button) {
    if (button == logScaleButton_.get()) {
        if (auto* valueEditor = dynamic_cast<NodeStackEditor*>(editor_.get())) {
            valueEditor->toggleLogScale();
            logScaleButton_->setToggleState(valueEditor->isLogScale(), juce::dontSendNotification);
        }
    } else if (button == previewButton_.get()) {
        // The button has toggled itself before this call, so its state is the wanted one; storing
        // it for the item lets a rebuilt row start with it.
        previewEnabled_ = previewButton_->getToggleState();
        updatePreview();
        setInlinePreviewEnabled(data_->item(), previewEnabled_);
        relayoutUpwards();
        previewButton_->setToggleState(previewEnabled_, juce::dontSendNotification);
    } else if (button == switchButton_.get()) {
        data_->toggleInputsOutputs();
        switchButton_->setTooltip(data_->switchButtonText());
        reconcileChildren();
        relayoutUpwards();
    }
}

// ---- collapse and expand all

void NodeStackItemComponent::collapseRecursively() {
    // Children collapse first, then the groups, then this row; the root stays open. Unlike a
    // click, this does not store the state in the item, so a row built later goes by the stored
    // state or the default.
    if (!data_->isCollapsible()) return;
    for (const auto& child : childRows_) child->collapseRecursively();
    for (auto& [group, header] : groupHeaders_) {
        if (!header->expanded) continue;
        header->expanded = false;
        relayoutUpwards();
    }
    if (depth_ > 0) {
        expanded_ = false;
        updatePreview();
        // A layout of this row alone is enough: the root, which finishes last, positions its
        // children again and updates the container.
        layoutRow(getWidth());
    } else {
        relayoutUpwards();
    }
}

void NodeStackItemComponent::expandRecursively() {
    if (!data_->isCollapsible()) return;
    expanded_ = true;
    // Building here lets the walk reach rows that were never opened, so the whole collapsible tree
    // below is created.
    if (!childrenBuilt_) buildChildren();
    for (const auto& child : childRows_) child->expandRecursively();
    for (auto& [group, header] : groupHeaders_) {
        if (header->expanded) continue;
        header->expanded = true;
        relayoutUpwards();
    }
    updatePreview();
    if (depth_ > 0)
        layoutRow(getWidth());
    else
        relayoutUpwards();
}

}  // namespace Veltra
