// The numeric box facade: the application's numeric box set up by the look-and-feel, reporting every value
// change at once.
#include "veltra/ApiControls.h"

#include "api/ApiPluginCalls.h"

#include "GuiFacade.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/NumericBox.h"
#include "widgets/NumericBoxListener.h"

namespace Veltra {

// The box is its own listener, so the object that changes and the object that reports the change
// have the same lifetime.
class ApiNumericBoxInternal : public NumericBox, public NumericBoxListener {
public:
    ApiNumericBoxInternal(double step, ApiNumericBox::Callback callback, void* userData)
        : NumericBox(0.001), callback_(callback), userData_(userData) {
        // callback_ and userData_ are already set by the initialiser list, so a change announced
        // during the setup below would find them ready.
        addListener(this);
        // The caller's step takes effect here; the base class is constructed with a fixed 0.001
        // before it.
        getAppLookAndFeel().setupNumericBox(*this, nullptr, step);
    }

    // The argument can be ignored because the box registers only with itself. The plug-in is given
    // the same handle that create returned, so one callback can serve several boxes.
    void valueChanged(NumericBox&) override {
        callPluginCode(callback_, [&] { callback_(*apigui::facadeOf<ApiNumericBox>(this), userData_); });
    }

private:
    ApiNumericBox::Callback callback_;
    void* userData_;
};

namespace {

ApiNumericBoxInternal& numericOf(const ApiNumericBox* facade) {
    return *apigui::implOf<ApiNumericBoxInternal>(facade);
}

}  // namespace

ApiNumericBox::ApiNumericBox() = default;

ApiNumericBox* ApiNumericBox::create(double step, Callback callback, void* userData) {
    // The plug-in owns the box from here on and releases it with destroy.
    return apigui::facadeOf<ApiNumericBox>(new ApiNumericBoxInternal(step, callback, userData));
}

void ApiNumericBox::destroy() {
    ApiNumericBox* self = this;
    if (self == nullptr) return;
    delete &numericOf(self);
}

double ApiNumericBox::value() const { return numericOf(this).getValue(); }

void ApiNumericBox::setValue(double value, bool sendEvent) { numericOf(this).setValue(value, sendEvent); }

void ApiNumericBox::setLimits(double minimum, double maximum, double softMinimum, double softMaximum) {
    numericOf(this).setLimits(minimum, maximum, softMinimum, softMaximum);
}

}  // namespace Veltra
