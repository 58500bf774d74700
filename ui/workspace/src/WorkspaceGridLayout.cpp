// The docking layout: its default tree, the layout pass, maximising and the tree operations on panes.
#include "workspace/WorkspaceGridLayout.h"

#include "foundation/Log.h"
#include "workspace/GridLeaf.h"
#include "workspace/InternalGrid.h"
#include "workspace/WorkPaneComponent.h"

namespace Veltra {

namespace {

constexpr int32_t kDefaultViewportPane = 80;
constexpr int32_t kDefaultGraphEditorPane = 77;
constexpr int32_t kDefaultOutlinerPane = 79;
constexpr int32_t kDefaultInspectorPane = 78;

}  // namespace

WorkspaceGridLayout::WorkspaceGridLayout(ProjectWorkspaceComponent* workspace) : workspace_(workspace) {}

WorkspaceGridLayout::WorkspaceGridLayout(ProjectWorkspaceComponent* workspace, WorkPaneComponent* pane)
    : workspace_(workspace) {
    RefPtr<InternalGrid> grid(new InternalGrid(this, true));
    grid->addChild(RefPtr<GridBase>(new GridLeaf(this, pane)), 1.0f);
    root_ = grid;
    setSize(pane->getWidth(), pane->getHeight());
    resized();
}

WorkspaceGridLayout::~WorkspaceGridLayout() {
    dragHighlight.reset();
    maximisedPane_ = nullptr;
    root_.reset();
}

void WorkspaceGridLayout::buildDefaultLayout() {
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
    removeAllChildren();
    addChildComponent(*pane);
    resized();
}

void WorkspaceGridLayout::restorePane() {
    if (maximisedPane_ == nullptr) return;
    removeChildComponent(maximisedPane_);
    maximisedPane_->setTitleInfo(juce::String());
    maximisedPane_ = nullptr;
    resized();
}

void WorkspaceGridLayout::splitPane(WorkPaneComponent* pane, WorkPaneComponent* newPane, bool vertical) {
    if (root_ == nullptr) return;
    root_->splitPane(pane, newPane, vertical, true);
    resized();
}

void WorkspaceGridLayout::removePane(WorkPaneComponent* pane, bool deletePane) {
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

bool WorkspaceGridLayout::isInterestedInDragSource(const SourceDetails&) { return false; }

void WorkspaceGridLayout::itemDropped(const SourceDetails&) {}

boost::property_tree::ptree WorkspaceGridLayout::serialize() const {
    return root_ != nullptr ? root_->serialize() : boost::property_tree::ptree();
}

}  // namespace Veltra
