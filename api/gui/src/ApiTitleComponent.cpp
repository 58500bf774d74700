// The title facade: the application's title component, made by the look-and-feel's factory.
#include "veltra/ApiWindow.h"

#include "GuiFacade.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/TitleComponent.h"

namespace Veltra {

ApiTitleComponent::ApiTitleComponent() = default;

ApiTitleComponent* ApiTitleComponent::create(const char* text) {
    return apigui::facadeOf<ApiTitleComponent>(
        getAppLookAndFeel().createTitle(nullptr, apigui::fromBytes(text)).release());
}

void ApiTitleComponent::destroy() {
    ApiTitleComponent* self = this;
    if (self == nullptr) return;
    delete apigui::implOf<TitleComponent>(self);
}

}  // namespace Veltra
