// The base of the GUI classes that plug-ins build their windows, panes and dialogs from, the two layout
// containers (the nested grid and the stack of collapsible panels) and mouse listening. A GUI handle is the
// address of the toolkit component behind it: create gives it, destroy deletes it, and every component handle
// may be passed as an ApiGuiComponent. Message thread only.
#ifndef VELTRA_API_GUI_COMPONENT_H
#define VELTRA_API_GUI_COMPONENT_H

#include <cstdint>

#include "veltra/ApiTypes.h"

namespace Veltra {

// A colour in the memory order blue, green, red, alpha: 0 to 255 for image pixels, 0 to 1 for colour swatches.
template <typename T>
struct ApiColor {
    T b;
    T g;
    T r;
    T a;
};

class ApiMouseListener;

class VELTRA_API ApiGuiComponent {
public:
    ApiGuiComponent();

    int width() const;
    int height() const;
    int xPosition() const;
    int yPosition() const;
    void setSize(int width, int height);
    void setTopLeftPosition(int x, int y);
    void setEnabled(bool enabled);
    // False also when a parent is disabled.
    bool isEnabled() const;
    // Makes the child visible, in front of the other children. Parents do not own their children.
    void addChildComponent(ApiGuiComponent& child);
    // Nothing when it is no child.
    void removeChildComponent(ApiGuiComponent& child);
    // Texts one byte a character; ignored for components that carry no tooltip and for a null text.
    void setTooltip(const char* text);
    // UTF-8, valid until the tooltip changes; empty for components without tooltips.
    const char* tooltip() const;
    // Registering one listener twice changes nothing; with nested the listener also gets the events of every
    // nested child, which then is the event component.
    void addMouseListener(ApiMouseListener& listener, bool nested);
    void removeMouseListener(ApiMouseListener& listener);
};

// The nested grid layout of the application as a component; the application gives one to every work pane
// of a plug-in module.
class VELTRA_API ApiGridLayout : public ApiGuiComponent {
public:
    ApiGridLayout();
    static ApiGridLayout* create();
    void destroy();

    // Margins and the space added on each side between neighbouring columns and rows; negative: the default.
    void startSetup(int borderX, int borderY, int paddingX, int paddingY);
    void add(ApiGuiComponent& component, uint32_t cellX, uint32_t cellY);
    // The corners in either order.
    void addSpan(ApiGuiComponent& component, uint32_t minCellX, uint32_t minCellY, uint32_t maxCellX,
                 uint32_t maxCellY);
    void addEmpty(uint32_t cellX, uint32_t cellY);
    void setStartSize(uint32_t cellX, uint32_t cellY, int width, int height);
    void setRowElasticity(uint32_t rowIx, float elasticity);
    void setColElasticity(uint32_t colIx, float elasticity);
    void setElasticityForAllRows(float elasticity);
    void setElasticityForAllCols(float elasticity);
    void startNestedGrid(uint32_t minCellX, uint32_t minCellY, uint32_t maxCellX, uint32_t maxCellY, int borderX,
                         int borderY, int paddingX, int paddingY);
    void endNestedGrid();
    // The first layout; the grid takes the computed size.
    void endSetup();
    // The totals of the last layout, margins included.
    int width() const;
    int height() const;
};

// A scrollable vertical stack of collapsible panels.
class VELTRA_API ApiCollapsiblePanelStack : public ApiGuiComponent {
public:
    ApiCollapsiblePanelStack();
    static ApiCollapsiblePanelStack* create();
    void destroy();

    // A new open panel at the bottom holding the component, which it does not own (title one byte a
    // character); the stack grows to hold the component with 20 pixels to spare. The flag has no effect.
    void addPanel(const char* title, ApiGuiComponent& component, bool flag);
    // Panels counted from 0 in the order they were added; an index without a panel does nothing.
    void setOpen(uint32_t index, bool open);
    // Deletes the panels; their components stay alive, without parent.
    void clear();
};

enum ApiMouseEventType {
    MOUSE_MOVE = 0,
    MOUSE_ENTER = 1,
    MOUSE_EXIT = 2,
    MOUSE_DOWN = 3,
    MOUSE_DRAG = 4,
    MOUSE_UP = 5,
    MOUSE_DOUBLE_CLICK = 6,
    MOUSE_WHEEL_MOVE = 7,
};

struct ApiMouseEvent {
    // The position on the screen, whole pixels.
    float screenX;
    float screenY;
    // The component the event is for, and the one it first happened on.
    ApiGuiComponent* eventComponent;
    ApiGuiComponent* originComponent;
    // The last press, relative to the event component.
    float mouseDownX;
    float mouseDownY;
    uint32_t numberOfClicks;
};

// All zero for events other than MOUSE_WHEEL_MOVE.
struct ApiMouseWheelDetails {
    float deltaX;
    float deltaY;
    uint8_t isReversed;
    uint8_t isSmooth;
    uint8_t isInertial;
};

// Remove a listener from every component before destroying it.
class VELTRA_API ApiMouseListener {
public:
    typedef void (*Callback)(ApiMouseEventType type, const ApiMouseEvent& event, const ApiMouseWheelDetails& wheel,
                             void* userData);

    ApiMouseListener();
    static ApiMouseListener* create(Callback callback, void* userData);
    void destroy();
};

}  // namespace Veltra

#endif  // VELTRA_API_GUI_COMPONENT_H
