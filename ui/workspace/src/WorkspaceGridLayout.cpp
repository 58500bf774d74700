// The docking layout: its default tree, the layout pass, maximising and the tree operations on panes.
#include "workspace/WorkspaceGridLayout.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

#include "foundation/Log.h"
#include "workspace/GridLeaf.h"
#include "workspace/InternalGrid.h"
#include "workspace/LayoutReadBudget.h"
#include "workspace/WorkPaneComponent.h"
#include "workspace/WorkPaneManipulator.h"

namespace Veltra {

namespace {

// Arranges panes in a tree of grids and leaves, and edits that tree when panes are split, removed
// or dragged. Resizing passes the layout's bounds to the root, or to the maximised pane alone
// while there is one. A drag runs through enter, move and drop: the pane under the mouse gives a
// list of zones, the position selects one, and the drop inserts the pane there before taking its
// old leaf out. The drop zones need a grid as root, so a lone leaf stays wrapped in one.
constexpr int32_t kDefaultViewportPane = 80;
constexpr int32_t kDefaultGraphEditorPane = 77;
constexpr int32_t kDefaultOutlinerPane = 79;
constexpr int32_t kDefaultInspectorPane = 78;
// How far each further drop zone reaches into the pane from the same edge.
constexpr int kZoneBand = 40;

}  // namespace

WorkspaceGridLayout::WorkspaceGridLayout(ProjectWorkspaceComponent* workspace) : workspace_(workspace) {}

WorkspaceGridLayout::WorkspaceGridLayout(ProjectWorkspaceComponent* workspace, WorkPaneComponent* pane)
    : workspace_(workspace) {
    // A single pane still gets a grid around it, because computeDropZones offers nothing when the
    // root is a bare leaf.
    RefPtr<InternalGrid> grid(new InternalGrid(this, true));
    grid->addChild(RefPtr<GridBase>(new GridLeaf(this, pane)), 1.0f);
    root_ = grid;
    // The root is already in place, since setSize may call resized() at once. An undocked window
    // later takes its own size from this layout.
    setSize(pane->getWidth(), pane->getHeight());
    resized();
}

WorkspaceGridLayout::~WorkspaceGridLayout() {
    dragHighlight.reset();
    maximisedPane_ = nullptr;
    root_.reset();
}

void WorkspaceGridLayout::buildDefaultLayout() {
    // The maximised pane belongs to the old tree, so it is detached and its pointer cleared before
    // the tree goes; otherwise the pointer would dangle.
    if (maximisedPane_ != nullptr) removeChildComponent(maximisedPane_);
    maximisedPane_ = nullptr;
    root_.reset();
    auto leaf = [this](int32_t moduleId, int32_t placement) {
        return RefPtr<GridBase>(new GridLeaf(this, new WorkPaneComponent(workspace_, moduleId, placement)));
    };
    RefPtr<GridBase> viewport = leaf(kDefaultViewportPane, kToolbarBottom);
    RefPtr<GridBase> graphEditor = leaf(kDefaultGraphEditorPane, kToolbarLeft);
    RefPtr<GridBase> outliner = leaf(kDefaultOutlinerPane, kToolbarTop);
    RefPtr<GridBase> inspector = leaf(kDefaultInspectorPane, kToolbarLeft);
    // False stacks the children, true sets them side by side. Shares add up to 1 in each grid: of
    // a width of 1000, before spacers, the row gives 140, 540 and 320, and the column splits its
    // height 60 to 40.
    RefPtr<InternalGrid> column(new InternalGrid(this, false));
    column->addChild(viewport, 0.6f);
    column->addChild(graphEditor, 0.4f);
    RefPtr<InternalGrid> row(new InternalGrid(this, true));
    row->addChild(outliner, 0.14f);
    row->addChild(column, 0.54f);
    row->addChild(inspector, 0.32f);
    setRoot(row);
}

void WorkspaceGridLayout::setRoot(RefPtr<GridBase> root) {
    root_ = std::move(root);
    resized();
}

void WorkspaceGridLayout::resized() {
    // While a pane is maximised the tree keeps its old bounds; restorePane lays it out again.
    if (maximisedPane_ != nullptr) {
        maximisedPane_->setBounds(getLocalBounds());
        return;
    }
    if (root_ != nullptr) root_->setBounds(getLocalBounds());
}

void WorkspaceGridLayout::paint(juce::Graphics&) {}

void WorkspaceGridLayout::maximisePane(WorkPaneComponent* pane) {
    if (pane == nullptr) return;
    maximisedPane_ = pane;
    pane->setTitleInfo("maximized");
    // This detaches the children without deleting them, and the tree itself is unchanged, so
    // restorePane can return to the same arrangement.
    removeAllChildren();
    addChildComponent(*pane);
    resized();
}

void WorkspaceGridLayout::restorePane() {
    if (maximisedPane_ == nullptr) return;
    removeChildComponent(maximisedPane_);
    maximisedPane_->setTitleInfo(juce::String());
    // Cleared before resized(), which would otherwise size this one pane again instead of the
    // tree.
    maximisedPane_ = nullptr;
    resized();
}

void WorkspaceGridLayout::splitPane(WorkPaneComponent* pane, WorkPaneComponent* newPane, bool vertical) {
    if (root_ == nullptr) return;
    root_->splitPane(pane, newPane, vertical, true);
    resized();
}

void WorkspaceGridLayout::removePane(WorkPaneComponent* pane, bool deletePane) {
    // An unknown pane gives a null leaf, which removeLeaf logs and ignores.
    RefPtr<GridLeaf> leaf = root_ != nullptr ? root_->findLeaf(pane) : RefPtr<GridLeaf>();
    removeLeaf(leaf.get(), deletePane);
    resized();
}

void WorkspaceGridLayout::removeLeaf(GridLeaf* leaf, bool deletePane) {
    // The leaf goes when its last reference does, after the surgery.
    RefPtr<GridLeaf> held(leaf);
    if (leaf == nullptr || root_ == nullptr || !root_->removeChild(leaf, deletePane)) {
        logError("tried to delete a pane which is not there");
        return;
    }
    // A root left with one child that is itself a grid is replaced by that grid, so needless
    // levels do not pile up. A single leaf keeps its grid. The local reference keeps the inner
    // grid alive while the outer one is released.
    if (auto* grid = dynamic_cast<InternalGrid*>(root_.get()); grid != nullptr && grid->children().size() == 1)
        if (RefPtr<GridBase> only = grid->children()[0].node; dynamic_cast<InternalGrid*>(only.get()) != nullptr)
            root_ = only;
}

void WorkspaceGridLayout::collectModules(std::vector<WorkPaneModule*>& modules) const {
    if (root_ != nullptr) root_->collectModules(modules);
}

void WorkspaceGridLayout::findModules(int32_t moduleId, std::vector<WorkPaneModule*>& modules) const {
    if (root_ != nullptr) root_->findModules(moduleId, modules);
}

int WorkspaceGridLayout::countPanes() const { return root_ != nullptr ? root_->countPanes() : 0; }

bool WorkspaceGridLayout::readGridTree(const boost::property_tree::ptree& element) {
    // A fresh budget for a tree read on its own; a caller reading several parts passes its own to
    // the other overload.
    LayoutReadBudget budget;
    return readGridTree(element, budget);
}

bool WorkspaceGridLayout::readGridTree(const boost::property_tree::ptree& element, LayoutReadBudget& budget) {
    RefPtr<InternalGrid> grid = InternalGrid::read(this, element, budget);
    // A failed read leaves the current tree in place, as the root is replaced at the very end.
    if (grid == nullptr) return false;
    RefPtr<GridBase> root = grid;
    // Peels off outer grids that hold nothing but another grid. A grid around a grid around one
    // leaf becomes the inner grid with its leaf.
    while (auto* inner = dynamic_cast<InternalGrid*>(root.get())) {
        if (inner->children().size() != 1) break;
        RefPtr<GridBase> only = inner->children()[0].node;
        if (dynamic_cast<InternalGrid*>(only.get()) == nullptr) break;
        root = only;
    }
    setRoot(root);
    return true;
}

// Accepts drags started by a pane's handle, and none while a pane is maximised, as the tree's
// other panes are then not shown.
bool WorkspaceGridLayout::isInterestedInDragSource(const SourceDetails& details) {
    return details.description.toString() == WorkPaneManipulator::kDragDescription && maximisedPane_ == nullptr;
}

void WorkspaceGridLayout::clearDragState() {
    dragTargetPane = nullptr;
    zones.clear();
    // With the zone list empty, index 0 is already out of range, so a drop in this state is
    // refused.
    selectedZone = 0;
    dragHighlight.reset();
}

void WorkspaceGridLayout::itemDragEnter(const SourceDetails& details) {
    if (dragTargetPane != nullptr) clearDragState();
    dragHighlight = std::make_unique<WorkspaceDragHighlight>();
    addAndMakeVisible(*dragHighlight);
    dragHighlight->setBounds(getLocalBounds());
    itemDragMove(details);
}

void WorkspaceGridLayout::itemDragExit(const SourceDetails&) { clearDragState(); }

void WorkspaceGridLayout::itemDragMove(const SourceDetails& details) {
    const juce::Point<int> position = details.localPosition;
    juce::Component* under = nullptr;
    // Takes the first child under the mouse. The highlight covers the whole layout but was added
    // last, so panes are met before it.
    for (juce::Component* child : getChildren())
        if (child->getBounds().contains(position)) {
            under = child;
            break;
        }
    auto* pane = dynamic_cast<WorkPaneComponent*>(under);
    // Zones are recomputed when the target changes, not on each move. Over a spacer the previous
    // target stays, so the selection does not flicker between panes.
    if (pane != nullptr && pane != dragTargetPane) {
        dragTargetPane = pane;
        computeDropZones();
    }
    if (dragTargetPane != nullptr) chooseZone(position);
}

void WorkspaceGridLayout::computeDropZones() {
    zones.clear();
    selectedZone = 0;
    auto* root = dynamic_cast<InternalGrid*>(root_.get());
    if (root == nullptr) return;
    // Filled by collectDropZones. As used below, 0 and 2 stand for the layout's top and bottom
    // edge, 1 and 3 for its left and right edge.
    std::array<bool, 4> flags{};
    root->collectDropZones(dragTargetPane, getLocalBounds(), flags, zones);
    if (root->children().size() >= 2) {
        const size_t other = root->isHorizontal ? 0 : 1;
        // A zone without a grid means the whole layout: dropping there puts the pane beside the
        // entire old root, across the root's own direction.
        if (flags[other]) zones.push_back({getLocalBounds(), nullptr, 0, other == 1, false});
        if (flags[other + 2]) zones.push_back({getLocalBounds(), nullptr, 0, other == 1, true});
    }
    // Puts the zones collected last, those of the whole layout, in front, so they get the bands
    // nearest the pane's edge.
    std::reverse(zones.begin(), zones.end());

    // Each further zone on a side reaches another band deeper into the pane from the same outer edge.
    const juce::Rectangle<int> grown = dragTargetPane->getBounds().expanded(GridSpacer::kThickness);
    const juce::Rectangle<int> g = grown.withSize(std::max(0, grown.getWidth()), std::max(0, grown.getHeight()))
                                       .getIntersection(getLocalBounds());
    int hx = g.getX(), hy = g.getY(), hw = g.getWidth(), hh = g.getHeight();
    for (DropZone& zone : zones) {
        juce::Rectangle<int>& a = zone.area;
        // Once the bands have used up the pane's width or height, the remaining zones are emptied
        // and cannot contain the mouse.
        if (hw < 1 || hh < 1) {
            a.setSize(0, 0);
            continue;
        }
        // Zones on one side overlap on purpose. For a pane area from 0 to 300, the first left zone
        // covers 0 to 40 and the second 0 to 80; on the right they cover 260 to 300 and 220 to
        // 300. Since chooseZone takes the first match, x = 30 selects the first left zone and x =
        // 60 the second.
        if (zone.horizontal) {
            const int m = std::min(hw, kZoneBand);
            int x = 0, width = 0;
            if (zone.after) {
                x = std::min(g.getRight(), hx + hw - m);
                width = g.getRight() - x;
            } else {
                x = g.getX();
                width = std::max(0, hx + m - g.getX());
                hx += m;
            }
            hw -= m;
            // Just the extent along the split is replaced; the other one stays as collected, so a
            // zone of the whole layout is shown over its full height.
            a = juce::Rectangle<int>(x, a.getY(), width, a.getHeight());
        } else {
            const int m = std::min(hh, kZoneBand);
            int y = 0, height = 0;
            if (zone.after) {
                y = std::min(g.getBottom(), hy + hh - m);
                height = g.getBottom() - y;
            } else {
                y = g.getY();
                height = std::max(0, hy + m - g.getY());
                hy += m;
            }
            hh -= m;
            a = juce::Rectangle<int>(a.getX(), y, a.getWidth(), height);
        }
    }
}

void WorkspaceGridLayout::chooseZone(juce::Point<int> position) {
    // An index equal to the size means that no zone is selected; itemDropped tests for it.
    selectedZone = zones.size();
    for (size_t i = 0; i < zones.size(); ++i)
        if (zones[i].area.contains(position)) {
            selectedZone = i;
            break;
        }
    // In the middle of a pane, outside all bands, the nearest of the last four zones is taken, by
    // horizontal plus vertical distance to its centre. On a tie the earlier one stays, as the
    // comparison is strict.
    if (selectedZone == zones.size() && zones.size() >= 4) {
        int best = INT_MAX;
        for (size_t i = zones.size() - 4; i < zones.size(); ++i) {
            const juce::Rectangle<int>& a = zones[i].area;
            const int distance = std::abs(a.getX() + a.getWidth() / 2 - position.x) +
                                 std::abs(a.getY() + a.getHeight() / 2 - position.y);
            if (distance < best) {
                best = distance;
                selectedZone = i;
            }
        }
    }
    if (dragHighlight != nullptr)
        dragHighlight->setArea(selectedZone < zones.size() ? zones[selectedZone].area : juce::Rectangle<int>());
}

void WorkspaceGridLayout::itemDropped(const SourceDetails& details) {
    auto* dragged = dynamic_cast<WorkPaneComponent*>(details.sourceComponent.get());
    if (dragTargetPane == nullptr || selectedZone >= zones.size() || dragged == nullptr) {
        clearDragState();
        return;
    }
    WorkspaceGridLayout* source = dragged->findParentComponentOfClass<WorkspaceGridLayout>();
    // The old leaf is looked up before the insertion. Within one layout the tree afterwards holds
    // two leaves for the same pane, and a later search could return the new one.
    RefPtr<GridLeaf> leaf =
        source != nullptr && source->root_ != nullptr ? source->root_->findLeaf(dragged) : RefPtr<GridLeaf>();
    const DropZone zone = zones[selectedZone];
    const bool vertical = !zone.horizontal;
    bool moved = true;
    if (zone.grid != nullptr) {
        // Dropping a pane on the child that already holds it changes nothing, so the removal below
        // is skipped too.
        if (zone.childIndex < zone.grid->children().size() &&
            zone.grid->children()[zone.childIndex].node->holdsPane(dragged))
            moved = false;
        else
            zone.grid->splitChild(zone.childIndex, dragged, vertical, zone.after);
    } else {
        // The old root and the dropped pane share a new root half and half, with the pane second
        // for a zone on the right or bottom.
        RefPtr<InternalGrid> grid(new InternalGrid(this, zone.horizontal));
        RefPtr<GridBase> added(new GridLeaf(this, dragged));
        RefPtr<GridBase> old = root_;
        grid->addChild(zone.after ? old : added, 0.5f);
        grid->addChild(zone.after ? added : old, 0.5f);
        root_ = grid;
    }
    if (moved) {
        if (source != nullptr) {
            // False keeps the pane alive: it already sits in its new leaf, and just the old leaf
            // is taken out.
            source->removeLeaf(leaf.get(), false);
            juce::DocumentWindow* window = dragged->findParentComponentOfClass<juce::DocumentWindow>();
            if (window != nullptr && source->countPanes() == 0) {
                // The emptied window's layout runs this drag: the window goes once the drag has ended.
                juce::Component::SafePointer<juce::DocumentWindow> closing(window);
                // The safe pointer turns null if the window is deleted before the callback runs.
                juce::MessageManager::callAsync([closing] {
                    if (closing != nullptr) closing->closeButtonPressed();
                });
            } else {
                source->resized();
            }
        } else {
            logError("tried to delete a pane which is not there");
        }
    }
    clearDragState();
    resized();
    leaf.reset();
}

// Without a root this yields an empty tree rather than failing.
boost::property_tree::ptree WorkspaceGridLayout::serialize() const {
    return root_ != nullptr ? root_->serialize() : boost::property_tree::ptree();
}

}  // namespace Veltra
