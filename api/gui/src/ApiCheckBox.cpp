// The check box facade: a toolkit toggle button set up by the look-and-feel, reporting clicks at once.
#include "veltra/ApiControls.h"

#include "api/ApiPluginCalls.h"

#include "GuiFacade.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

// Wraps a toolkit toggle button that listens to itself and forwards each click to the plug-in's
// callback. The plug-in holds only a facade pointer, which facadeOf and implOf convert to and from
// the button. The object made by create lives until destroy deletes it.
class ApiCheckBoxInternal : public juce::ToggleButton, public juce::Button::Listener {
public:
    ApiCheckBoxInternal(const char* text, ApiCheckBox::Callback callback, void* userData)
        : callback_(callback), userData_(userData) {
        addListener(this);
        getAppLookAndFeel().setupToggleButton(*this, nullptr, apigui::fromBytes(text), juce::String());
    }
    // The listener is taken off while the button base still exists.
    ~ApiCheckBoxInternal() override { removeListener(this); }

    void buttonClicked(juce::Button*) override {
        callPluginCode(callback_, [&] { callback_(*apigui::facadeOf<ApiCheckBox>(this), userData_); });
    }

private:
    ApiCheckBox::Callback callback_;
    void* userData_;
};

namespace {

ApiCheckBoxInternal& boxOf(const ApiCheckBox* facade) { return *apigui::implOf<ApiCheckBoxInternal>(facade); }

}  // namespace

ApiCheckBox::ApiCheckBox() = default;

ApiCheckBox* ApiCheckBox::create(const char* text, Callback callback, void* userData) {
    return apigui::facadeOf<ApiCheckBox>(new ApiCheckBoxInternal(text, callback, userData));
}

void ApiCheckBox::destroy() {
    ApiCheckBox* self = this;
    if (self == nullptr) return;
    delete &boxOf(self);
}

void ApiCheckBox::setChecked(bool checked, bool sendEvent) {
    // With sendEvent the callback runs before setChecked returns, and isChecked already gives the
    // new state inside it. Setting the state the box already has sends no event.
    boxOf(this).setToggleState(checked, sendEvent ? juce::sendNotificationSync : juce::dontSendNotification);
}

bool ApiCheckBox::isChecked() const { return boxOf(this).getToggleState(); }

}  // namespace Veltra
