// The colour swatch facade: the application's colour swatch as its own one listener, with the API's channel
// order (blue, green, red, alpha) mapped onto the swatch's colour.
#include "veltra/ApiControls.h"

#include "api/ApiPluginCalls.h"

#include "GuiFacade.h"
#include "widgets/ColorSwatch.h"

namespace Veltra {

// Wraps a colour swatch that is its own listener and reports colour changes to the plug-in's
// callback. Colours cross the facade by value, with their channels rearranged on the way. The
// listener is set once the swatch base is built and cleared before that base goes away.
class ApiColorSwatchInternal : public ColorSwatch, public ColorSwatch::Listener {
public:
    ApiColorSwatchInternal(bool noGamma, ApiColorSwatch::Callback callback, void* userData)
        : ColorSwatch(noGamma), callback_(callback), userData_(userData) {
        setListener(this);
    }
    ~ApiColorSwatchInternal() override { setListener(nullptr); }

    void colorChanged(ColorSwatch&) override {
        callPluginCode(callback_, [&] { callback_(*apigui::facadeOf<ApiColorSwatch>(this), userData_); });
    }

private:
    ApiColorSwatch::Callback callback_;
    void* userData_;
};

namespace {

ApiColorSwatchInternal& swatchOf(const ApiColorSwatch* facade) {
    return *apigui::implOf<ApiColorSwatchInternal>(facade);
}

}  // namespace

ApiColorSwatch::ApiColorSwatch() {}

ApiColorSwatch* ApiColorSwatch::create(bool noGamma, Callback callback, void* userData) {
    return apigui::facadeOf<ApiColorSwatch>(new ApiColorSwatchInternal(noGamma, callback, userData));
}

void ApiColorSwatch::destroy() {
    ApiColorSwatch* self = this;
    if (self == nullptr) return;
    delete &swatchOf(self);
}

void ApiColorSwatch::setColor(const ApiColor<float>& color) {
    // Channels are picked by name because the two structs order them differently; copying by
    // position would swap red and blue.
    swatchOf(this).setColor(ColorF{color.r, color.g, color.b, color.a});
}

ApiColor<float> ApiColorSwatch::color() const {
    const ColorF& color = swatchOf(this).color();
    // This list fills the API colour by position, so blue comes first: opaque red is returned as
    // 0, 0, 1, 1.
    return {color.b, color.g, color.r, color.a};
}

}  // namespace Veltra
