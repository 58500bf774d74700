// The text button facade: a toolkit text button of the default button size, reporting clicks at once.
#include "veltra/ApiControls.h"

#include "api/ApiPluginCalls.h"

#include "GuiFacade.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

class ApiButtonInternal : public juce::TextButton, public juce::Button::Listener {
public:
    ApiButtonInternal(const char* text, ApiTextButton::Callback callback, void* userData)
        : juce::TextButton(apigui::fromBytes(text)), callback_(callback), userData_(userData) {
        addListener(this);
        AppLookAndFeel& lookAndFeel = getAppLookAndFeel();
        // The size is fixed here and does not depend on the text, so a long caption needs an
        // explicit setSize.
        setSize(lookAndFeel.getDefaultButtonWidth(), lookAndFeel.getTextButtonHeight());
    }
    // The listener base is destroyed before the button base, so without this the button would for
    // a moment hold a pointer to a listener that is gone.
    ~ApiButtonInternal() override { removeListener(this); }

    // The button listens only to itself, so the argument adds nothing; the plug-in receives the
    // handle that create returned.
    void buttonClicked(juce::Button*) override {
        callPluginCode(callback_, [&] { callback_(*apigui::facadeOf<ApiTextButton>(this), userData_); });
    }

private:
    ApiTextButton::Callback callback_;
    void* userData_;
};

namespace {

ApiButtonInternal& buttonOf(const ApiTextButton* facade) { return *apigui::implOf<ApiButtonInternal>(facade); }

}  // namespace

ApiTextButton::ApiTextButton() {}

ApiTextButton* ApiTextButton::create(const char* text, Callback callback, void* userData) {
    return apigui::facadeOf<ApiTextButton>(new ApiButtonInternal(text, callback, userData));
}

void ApiTextButton::destroy() {
    ApiTextButton* self = this;
    if (self == nullptr) return;
    delete &buttonOf(self);
}

// Only the caption changes; the button keeps its size.
void ApiTextButton::setText(const char* text) { buttonOf(this).setButtonText(apigui::fromBytes(text)); }

// The pointer leads into the button's own string, so it holds only until the text changes or the
// button is destroyed.
const char* ApiTextButton::text() const { return buttonOf(this).getButtonText().toRawUTF8(); }

}  // namespace Veltra
