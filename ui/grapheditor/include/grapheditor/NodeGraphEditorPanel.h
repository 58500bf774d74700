// The canvas that shows one node graph: the item boxes, the connections between their pins, the grid and the
// navigation overview. It keeps its components in step with the graph through change events, mirrors the
// change manager's selection, zooms and pans with the wheel, and runs the mouse gestures (select, move,
// connect, re-route, cut, lasso, pan, popup clicks). View = graph x zoom + view offset.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "nodes/ChangeManager.h"

namespace Veltra {

class ConnectionCutter;
class ConnectorComponent;
class NodeGraph;
class NodeGraphEditor;
class Node;
class NodeItem;
class NodeItemComponent;
class NodeLasso;
class NodePin;
class OurToolTipWindow;
class PinComponent;

class NodeGraphEditorPanel : public juce::Component,
                             public juce::DragAndDropTarget,
                             public juce::FileDragAndDropTarget,
                             public juce::TooltipClient,
                             public MessageThreadNodeItemObserver,
                             public MessageThreadSelectionObserver {
public:
    // The gestures' states.
    enum MouseState {
        UNKNOWN_STATE = 0,
        MAP_STATE = 1,        // press or drag in the overview
        CONNECTOR_STATE = 2,  // connection drag
        ITEM_STATE = 3,       // item press and drag
        CUTTER_STATE = 4,     // cutting connections
        LASSO_STATE = 5,      // rubber-band selection
        PAN_STATE = 6,        // panning
        RMB_STATE = 7,        // right-button (popup) click
    };
    // Below this zoom pins cannot be hit, connections not grabbed and the cutter does not start.
    static constexpr float kConnectionZoom = 0.35f;
    // A connection drag snaps to input or output pins closer than this horizontally, graph units.
    static constexpr float kCandidateDistance = 200.0f;
    // The overview, the gestures and auto-scrolling.
    static constexpr int kAutoScrollMs = 100;
    static constexpr int kPopupDeadZone = 3;

    struct ItemRecord {
        NodeItem* item;
        NodeItemComponent* component;
    };
    struct ConnectionRecord {
        ConnectorComponent* connector;
        PinComponent* destination;
        PinComponent* source;
    };

    NodeGraphEditorPanel(NodeGraphEditor* editor, NodeGraph* graph);
    ~NodeGraphEditorPanel() override;

    NodeGraph* getGraph() const { return graph; }
    NodeGraphEditor* getEditor() const { return editor; }
    MouseState getMouseState() const { return mouseState; }
    // The window that names the candidate pin of a connection drag.
    OurToolTipWindow& getDragToolTip() const { return *toolTip; }
    ConnectorComponent* getDragConnector() const { return dragConnector; }
    float getZoom() const { return zoom; }
    juce::Point<float> getViewOffset() const { return viewOffset; }
    juce::AffineTransform getViewTransform() const;
    // The look-and-feel's main font scaled by the zoom, made once per zoom for all the boxes' paints.
    const juce::Font& getZoomedFont() const;
    juce::Point<float> viewToGraph(juce::Point<float> view) const { return (view - viewOffset) / zoom; }
    juce::Point<float> graphToView(juce::Point<float> graphPoint) const { return graphPoint * zoom + viewOffset; }

    void updateConnectorsOf(NodeItemComponent& component);
    void updateConnectorsOfItem(NodeItem* item);
    void removeConnectionsOfPin(PinComponent& pin);
    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;
    void selectionChanged(bool activate) override;
    void fitAll();
    void revealItem(NodeItem* item);
    juce::Point<float> mousePositionInGraph() const;
    juce::Point<float> viewCentreInGraph() const;

    // The records in draw order, and the lookups.
    const std::vector<ItemRecord>& getItems() const { return items; }
    const std::vector<ConnectionRecord>& getConnections() const { return connections; }
    NodeItemComponent* componentOf(NodeItem* item) const;
    const ConnectionRecord* connectionTo(NodePin* destination) const;
    std::set<ConnectorComponent*>& getPreviewConnectors() { return previewConnectors; }
    float getOverviewSize() const { return overviewSize; }
    float getOverviewScale() const { return overviewScale; }
    juce::Point<float> getOverviewOffset() const { return overviewOffset; }
    bool isGridDisplayed() const { return gridDisplay; }
    bool isGridSnapping() const { return gridSnap; }
    juce::Point<float> getGridDimension() const { return gridDimension; }
    // The bounding box of every item box, graph units; (0, 0)-(100, 100) with no items.
    juce::Rectangle<float> itemsBoundingBox() const;
    void setView(juce::Point<float> offset, float newZoom);

    // The selection changed from the canvas: added with shift, toggled with ctrl, replaced otherwise.
    void selectOnClick(NodeItem* item, const juce::MouseEvent& event);
    void selectOnClick(NodeItem* item, const juce::ModifierKeys& modifiers);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed(const juce::KeyPress& key) override;
    juce::String getTooltip() override;
    // The gestures.
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    // The context menus of a popup click on the canvas or on an item.
    virtual void showCanvasMenu(const juce::MouseEvent& event);
    virtual void showItemMenu(NodeItemComponent& component, const juce::MouseEvent& event);
    // Drops of node types and files.
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    // The masks the panel observes items with.
    static uint32_t observationMask(NodeItem* item);

private:
    // The gestures' steps.
    void centreOnOverviewPoint(juce::Point<float> view);
    void autoScroll(const juce::MouseEvent& event);
    void pan(const juce::MouseEvent& event);
    void moveSelectedItems(juce::Point<float> p);
    void beginConnectionDrag(PinComponent& pin);
    void detachConnection(juce::Point<float> p);
    void updateConnectionDrag(juce::Point<float> p, const juce::MouseEvent& event);
    void finishConnectionDrag();
    void openNestedGraph(NodeItemComponent& component);
    void cutCrossedConnections();
    void applyLasso();
    NodeItemComponent* itemAt(juce::Point<float> p, bool orPin) const;

    void addItemComponent(NodeItem* item);
    void removeItemComponent(NodeItem* item);
    void addConnection(PinComponent& destination, PinComponent& source);
    void removeConnection(size_t index);
    void removeConnectionOf(NodePin* destination);
    void addInputConnectionsOf(NodeItemComponent& component);
    void addOutputConnectionsOf(NodeItemComponent& component);
    void collectConnectionsOf(NodeItemComponent& component, std::vector<NodePin*>& destinations) const;
    void removeConnectionsOf(NodeItemComponent& component);
    void onConnectionChanged(NodePin* pin);
    void onItemMoved(NodeItem* item);
    void onValueChanged(NodeItem* item);
    void syncSelection();
    void layoutOverview();
    void paintGrid(juce::Graphics& g);
    void paintOverview(juce::Graphics& g);
    void scrollIntoView(juce::Rectangle<float> box, float margin = 30.0f);
    void reindexItems(size_t from);
    void reindexConnections(size_t from);
    void readGridSettings();
    void repaintOverview();
    // The component that shows an item: its own, or for a linker of a nested graph shown here, the graph's.
    NodeItemComponent* showingComponent(NodeItem* item) const;

    juce::Point<float> viewOffset{100.0f, 0.0f};
    bool firstLayout = true;
    float overviewSize = 100.0f;
    float overviewScale = 1.0f;
    juce::Point<float> overviewOffset;
    NodeGraphEditor* editor;
    NodeGraph* graph;
    std::vector<ItemRecord> items;
    std::map<NodeItem*, size_t> itemIndex;
    std::vector<ConnectionRecord> connections;
    std::map<NodePin*, size_t> connectionIndex;
    std::unique_ptr<NodeLasso> lasso;
    std::set<NodeItem*> lassoBaseSelection;
    std::unique_ptr<ConnectionCutter> cutter;
    std::set<NodePin*> cutPins;
    float zoom = 1.0f;
    MouseState mouseState = UNKNOWN_STATE;
    juce::Point<float> dragAnchor;
    bool clickedSelectedItem = false;
    NodeItemComponent* pressedItem = nullptr;
    juce::Point<float> lastMousePosition;
    ConnectorComponent* dragConnector = nullptr;
    PinComponent* dragDestination = nullptr;
    PinComponent* dragSource = nullptr;
    bool dragConnectorTemporary = false;
    bool multiConnectShown = false;
    std::set<ConnectorComponent*> previewConnectors;
    std::unique_ptr<OurToolTipWindow> toolTip;
    PinComponent* toolTipPin = nullptr;  // the candidate the tool tip names, while it shows
    std::vector<NodeItem*> lassoDeselections, lassoSelections;  // reused by every lasso step
    bool gridSnap = false;
    juce::Point<float> gridDimension{40.0f, 40.0f};
    bool gridDisplay = false;
    Node* projectSettings = nullptr;
    Node* localPreferences = nullptr;
    std::vector<NodePin*> scratchPins;  // reused by the connection bookkeeping
    mutable juce::Font zoomedFont;
    mutable float zoomedFontZoom = -1.0f;
};

}  // namespace Veltra
