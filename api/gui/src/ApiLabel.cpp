// The label facade: a toolkit label made by the look-and-feel's factory; it only displays.
#include "veltra/ApiControls.h"

#include "GuiFacade.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

juce::Label& labelOf(const ApiLabel* facade) { return *apigui::implOf<juce::Label>(facade); }

}  // namespace

ApiLabel::ApiLabel() {}

ApiLabel* ApiLabel::create(const char* text) {
    return apigui::facadeOf<ApiLabel>(getAppLookAndFeel().createLabel(nullptr, apigui::fromBytes(text)).release());
}

void ApiLabel::destroy() {
    ApiLabel* self = this;
    if (self == nullptr) return;
    delete &labelOf(self);
}

const char* ApiLabel::text() const { return labelOf(this).getText().toRawUTF8(); }

void ApiLabel::setText(const char* text, bool sendEvent) {
    labelOf(this).setText(apigui::fromBytes(text), sendEvent ? juce::sendNotification : juce::dontSendNotification);
}

}  // namespace Veltra
