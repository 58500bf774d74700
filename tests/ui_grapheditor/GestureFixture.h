// The gesture tests' fixture: the canvas fixture with the application's undo history in the undo slot, a panel
// shown in a window with graph (0, 0) at view (400, 300) and zoom 1, the menus it would open counted, and
// helpers that drive the mouse in graph units.
#pragma once

#include <memory>

#include "CanvasFixture.h"
#include "app/ApplicationUndoHistory.h"
#include "grapheditor/ConnectorComponent.h"
#include "grapheditor/OurToolTipWindow.h"
#include "grapheditor/PinComponent.h"

namespace canvastest {

// A canvas that counts the menus its popup clicks open instead of showing them.
class MenuCountingPanel : public NodeGraphEditorPanel {
public:
    using NodeGraphEditorPanel::NodeGraphEditorPanel;
    void showCanvasMenu(const juce::MouseEvent&) override { ++canvasMenus; }
    void showItemMenu(NodeItemComponent& component, const juce::MouseEvent&) override {
        ++itemMenus;
        menuItem = component.getItem();
    }
    int canvasMenus = 0, itemMenus = 0;
    NodeItem* menuItem = nullptr;
};

// Counts the change manager's update notifications.
class UpdateCounter : public UpdateObserver {
public:
    void update() override { ++count; }
    int count = 0;
};

class GestureTest : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        previousHistory = AppServices::setUndoHistory(&history);
        history.reset();
    }
    void TearDown() override {
        CanvasTest::TearDown();
        canvas = nullptr;
        panel.reset();
        history.release();
        AppServices::setUndoHistory(previousHistory);
    }
    MenuCountingPanel& showCanvas(int width = 800, int height = 600) {
        auto made = std::make_unique<MenuCountingPanel>(nullptr, &root);
        canvas = made.get();
        panel = std::move(made);
        panel->setSize(width, height);
        show(*panel, width, height);
        panel->setView({400, 300}, 1.0f);
        return *canvas;
    }
    juce::Point<float> view(juce::Point<float> graphPoint) const { return panel->graphToView(graphPoint); }
    void pressAt(juce::Point<float> g, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier) {
        const juce::Point<float> v = view(g);
        move(*panel, v.x, v.y);
        press(*panel, v.x, v.y, mods);
    }
    // Drags in steps of at most 20 view pixels to the graph point (the view may scroll meanwhile).
    void dragTo(juce::Point<float> from, juce::Point<float> to) {
        const juce::Point<float> a = view(from), b = view(to);
        const int steps = std::max(1, static_cast<int>(a.getDistanceFrom(b) / 20.0f));
        for (int i = 1; i <= steps; ++i) {
            const juce::Point<float> v = a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps));
            drag(*panel, v.x, v.y);
        }
    }
    void releaseAt(juce::Point<float> g) {
        const juce::Point<float> v = view(g);
        release(*panel, v.x, v.y);
    }
    // Undoes once and tells whether that was the only step.
    bool undoOnlyStep() {
        if (!history.canUndo()) return false;
        history.undo();
        return !history.canUndo();
    }
    static juce::Point<float> at(Vec2<float> v) { return {v.x, v.y}; }
    PinComponent& outputOf(NodeItem* item) { return *box(item).getOutputPins()[0]; }
    PinComponent& inputOf(NodeItem* item, size_t index) { return *box(item).getInputPins()[index]; }

    ApplicationUndoHistory history;
    UndoHistory* previousHistory = nullptr;
    MenuCountingPanel* canvas = nullptr;
};

}  // namespace canvastest
