// Mouse listening for plug-ins: a toolkit mouse listener that hands every event but magnify gestures to the
// plug-in's callback as an ApiMouseEvent with its wheel record.
#include <cmath>

#include "GuiFacade.h"
#include "api/ApiPluginCalls.h"

namespace Veltra {

// One listener may be attached to several components. It keeps no state between events, and each
// event names the component it came from.
class ApiMouseListenerInternal : public juce::MouseListener {
public:
    ApiMouseListenerInternal(ApiMouseListener::Callback callback, void* userData)
        : callback_(callback), userData_(userData) {}

    void mouseMove(const juce::MouseEvent& e) override { forward(MOUSE_MOVE, e, nullptr); }
    void mouseEnter(const juce::MouseEvent& e) override { forward(MOUSE_ENTER, e, nullptr); }
    void mouseExit(const juce::MouseEvent& e) override { forward(MOUSE_EXIT, e, nullptr); }
    void mouseDown(const juce::MouseEvent& e) override { forward(MOUSE_DOWN, e, nullptr); }
    void mouseDrag(const juce::MouseEvent& e) override { forward(MOUSE_DRAG, e, nullptr); }
    void mouseUp(const juce::MouseEvent& e) override { forward(MOUSE_UP, e, nullptr); }
    void mouseDoubleClick(const juce::MouseEvent& e) override { forward(MOUSE_DOUBLE_CLICK, e, nullptr); }
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override {
        forward(MOUSE_WHEEL_MOVE, e, &wheel);
    }

private:
    void forward(ApiMouseEventType type, const juce::MouseEvent& e, const juce::MouseWheelDetails* wheel) const {
        // A listener made without a callback may still be attached; its events are dropped here.
        if (callback_ == nullptr) return;
        const juce::Point<int> screen = e.getScreenPosition();
        // The press position is relative to the event component, while the position above is in
        // screen coordinates, so the two cannot be subtracted directly.
        const juce::Point<float> down = e.mouseDownPosition;
        ApiMouseEvent event{};
        event.screenX = static_cast<float>(screen.x);
        event.screenY = static_cast<float>(screen.y);
        // Both handles are the toolkit's own component pointers recast. Nothing is allocated for
        // the event, so the plug-in has nothing to destroy.
        event.eventComponent = reinterpret_cast<ApiGuiComponent*>(e.eventComponent);
        event.originComponent = reinterpret_cast<ApiGuiComponent*>(e.originalComponent);
        // Halves round away from zero: 12.5 becomes 13 and -12.5 becomes -13.
        event.mouseDownX = std::round(down.x);
        event.mouseDownY = std::round(down.y);
        event.numberOfClicks = static_cast<uint32_t>(e.getNumberOfClicks());
        // The callback takes a wheel record for every event type; for anything but a wheel move it
        // stays all zero.
        ApiMouseWheelDetails details{};
        if (wheel != nullptr) {
            details.deltaX = wheel->deltaX;
            details.deltaY = wheel->deltaY;
            details.isReversed = wheel->isReversed ? 1 : 0;
            details.isSmooth = wheel->isSmooth ? 1 : 0;
            details.isInertial = wheel->isInertial ? 1 : 0;
        }
        // The lambda captures these locals by reference, so it has to run before forward returns
        // and cannot be queued for later.
        callPluginCode(callback_, [&] { callback_(type, event, details, userData_); });
    }

    ApiMouseListener::Callback callback_;
    void* userData_;
};

ApiMouseListener::ApiMouseListener() = default;

ApiMouseListener* ApiMouseListener::create(Callback callback, void* userData) {
    // The static_cast comes first so that the handle holds the address of the MouseListener base,
    // which addMouseListener and removeMouseListener recast it to.
    return reinterpret_cast<ApiMouseListener*>(
        static_cast<juce::MouseListener*>(new ApiMouseListenerInternal(callback, userData)));
}

void ApiMouseListener::destroy() {
    ApiMouseListener* self = this;
    if (self == nullptr) return;
    // The steps of create run backwards, to the base and then to the derived class. Components
    // hold listeners by plain pointer, so the listener must be removed from each of them before
    // this call.
    delete static_cast<ApiMouseListenerInternal*>(reinterpret_cast<juce::MouseListener*>(self));
}

}  // namespace Veltra
