// The window facade: a document window with minimise, maximise and close buttons whose close button hides it
// and then tells the plug-in.
#include "veltra/ApiWindow.h"

#include "api/ApiPluginCalls.h"

#include "WindowSetup.h"

namespace Veltra {

class ApiWindowInternal : public juce::DocumentWindow {
public:
    ApiWindowInternal(const juce::String& title, ApiWindow::CloseCallback callback, void* userData)
        : juce::DocumentWindow(title, getAppLookAndFeel().getDialogBackgroundColour(), allButtons, true),
          callback_(callback),
          userData_(userData) {
        apigui::prepareApiWindow(*this);
    }

    void closeButtonPressed() override {
        setVisible(false);
        // The callback may delete this window: nothing of it is touched afterwards.
        callPluginCode(callback_, [&] { callback_(*apigui::facadeOf<ApiWindow>(this), userData_); });
    }

private:
    ApiWindow::CloseCallback callback_;
    void* userData_;
};

namespace {

ApiWindowInternal& windowOf(const ApiWindow* facade) { return *apigui::implOf<ApiWindowInternal>(facade); }

}  // namespace

ApiWindow::ApiWindow() = default;

ApiWindow* ApiWindow::create(const char* title, CloseCallback callback, void* userData) {
    return apigui::facadeOf<ApiWindow>(new ApiWindowInternal(apigui::fromUtf8(title), callback, userData));
}

void ApiWindow::destroy() {
    ApiWindow* self = this;
    if (self == nullptr) return;
    delete &windowOf(self);
}

void ApiWindow::addContentComponent(ApiGuiComponent& component) {
    apigui::setApiWindowContent(windowOf(this), *apigui::componentOf(&component));
}

void ApiWindow::show() {
    ApiWindowInternal& window = windowOf(this);
    window.setVisible(true);
    window.centreWithSize(window.getWidth(), window.getHeight());
    window.toFront(true);
}

void ApiWindow::hide() { windowOf(this).setVisible(false); }

}  // namespace Veltra
