// The render view: shows the render target's image in its display child at a zoom and pan offset, with scroll
// bars when the image is larger than the view, a mouse cursor per interaction mode, the controls lock, the
// lasso state and the viewport background image. It follows the render target as a render consumer and takes
// the 3D mouse while the target renders. Message thread only.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "foundation/RefCounter.h"
#include "nodes/ModelTypes.h"
#include "render/events/RenderConsumer.h"
#include "widgets/AsyncMessageComponent.h"
#include "widgets/SpaceNavigator.h"
#include "viewport/SimpleRenderComponent.h"
#include "viewport/ViewportInteractionMode.h"

namespace Veltra {

class CameraNavigator;
class Node;
class NodePin;
class RenderTarget;
struct PickResult;

class RenderingComponent : public AsyncMessageComponent,
                           public RenderConsumer,
                           public juce::DragAndDropTarget,
                           public SpaceNavigator::Consumer,
                           public juce::ScrollBar::Listener {
public:
    // The cursor's hot spot in the mode images.
    static constexpr int kCursorHotSpotX = 6, kCursorHotSpotY = 18;

    explicit RenderingComponent(RenderTarget& target);
    ~RenderingComponent() override;

    void handleAsyncMessage(void* data) override;
    void onRenderStart() override { handleRenderStart(); }
    void onRenderStop() override { handleRenderStop(); }
    void onNewImage() override { handleNewImage(); }
    virtual void handleRenderStart();
    virtual void handleRenderStop();
    virtual void handleNewImage();
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    void scrollBarMoved(juce::ScrollBar* bar, double newRangeStart) override;
    void spaceNavigatorMoved(const SpaceNavigatorMotion& motion) override;

    // The gestures: only events on the enabled display count (a move only on the display).
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    // How well a navigation binding (button and modifier preferences) fits an event: 0 not, 1 or 2 (the
    // modifier named and held).
    static int bindingScore(const juce::ModifierKeys& modifiers, AttributeId buttonAttribute,
                            AttributeId modifierAttribute, bool wheel);
    // One navigation step of a drag or a wheel turn: the best-fitting camera action, else image pan or zoom.
    void navigate(bool wheel, const juce::ModifierKeys& modifiers, juce::Point<float> point, juce::Point<float> delta);
    void panImage(float dx, float dy);
    // Zooms by powers of two once the accumulated amount passes the threshold, keeping the image point under
    // (px, py) in place; a positive amount zooms out.
    void zoomAt(float px, float py, float amount);

    // The first hit under an image pixel, or the one chosen from a menu of all hits with alternative set.
    bool pickAt(juce::Point<int> pixel, bool objects, bool alternative, bool uniquePins, bool selectPreviewMaterial,
                PickResult& hit);
    // Selects the picked material or object; answers the picked pin (null for an object or no hit).
    NodePin* pickMaterialOrObject(juce::Point<int> pixel, bool objects, bool alternative);
    void pickFocus(juce::Point<int> pixel, bool alternative);
    void pickWhiteBalance(juce::Point<int> pixel);
    void pickTarget(juce::Point<int> pixel, bool alternative);

    void parentHierarchyChanged() override;
    void resized() override;

    // Zoom 1 first when asked, then the image centred.
    void recenter(bool resetZoom);
    // Locked controls take the 3D mouse away from the view.
    void setControlsLocked(bool locked);
    // The film follows the pane: zoom 1, and zoom 1 shows no scroll bars.
    void setFitLock(bool on);
    void setInteractionMode(ViewportInteractionMode mode);
    // The project settings' background image (none when switched off, unreadable or not a regular file).
    void loadBackgroundImage(Node* settings);
    // The active lasso's corner pixels and feather; false (zeros) without a lasso.
    bool lassoRectangle(juce::Point<int>& min, juce::Point<int>& max, int& feather) const;
    // The image pixel under a display point, optionally clamped to the image.
    juce::Point<int> viewToImagePixel(juce::Point<float> displayPoint, bool clamp) const;

    // The render target's camera, film settings and a navigator of the camera, only while the controls are
    // unlocked and the target renders unpaused.
    Node* cameraNodeIfUnlocked() const;
    Node* filmSettingsNodeIfUnlocked() const;
    RefPtr<CameraNavigator> cameraNavigator() const;

    // The offset clamp, followed by the scroll update; run after every change of size, zoom, image or offset.
    void clampOffsets();

    int offsetX() const { return offsetX_; }
    int offsetY() const { return offsetY_; }
    float getZoom() const { return zoom; }
    // Component units per image pixel: the zoom over the desktop's scale.
    float viewScale() const;
    ViewportInteractionMode getInteractionMode() const { return interactionMode; }
    bool areControlsLocked() const { return controlsLocked; }
    bool isFitLocked() const { return fitLock; }
    SimpleRenderComponent& getDisplay() { return *display; }
    juce::ScrollBar& getHorizontalBar() { return horizontalBar; }
    juce::ScrollBar& getVerticalBar() { return verticalBar; }
    RenderTarget& getRenderTarget() { return renderTarget; }

protected:
    // For the navigation gestures: the zoom (a power of two, 1/32 to 32) and the offsets as set.
    void setZoomAndOffset(float newZoom, int x, int y);
    void setLasso(bool active, juce::Point<int> start, juce::Point<int> end);

private:
    void scrollUpdate(float centreX, float centreY, float extentX, float extentY);
    void handNavigatorTo(SpaceNavigator::Consumer* consumer);
    int barThickness();
    bool isDisplayEvent(const juce::MouseEvent& event) const;
    void finishLasso(const juce::MouseEvent& event);
    void clickPick(const juce::MouseEvent& event);

    RenderTarget& renderTarget;
    std::unique_ptr<SimpleRenderComponent> display;
    juce::ScrollBar horizontalBar{false}, verticalBar{true};
    bool horizontalBarVisible = false, verticalBarVisible = false;
    int32_t lastMouseX = 0, lastMouseY = 0;
    bool pressPending = false;
    int32_t offsetX_ = 0, offsetY_ = 0;
    float zoom = 1.0f;
    bool controlsLocked = false;
    bool fitLock = false;
    juce::Time lastZoomTime;
    float zoomAccumulator = 0.0f, zoomThreshold = 0.0f;
    ViewportInteractionMode interactionMode = NAVIGATE;
    bool lassoActive = false;
    juce::Point<int> lassoStart, lassoEnd;
    juce::Point<float> pressPosition;
};

}  // namespace Veltra
