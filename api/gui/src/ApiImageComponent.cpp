// The image component facade: the toolkit's image component, sized to its image, with its own reference to
// the pixels.
#include "veltra/ApiImage.h"

#include "GuiFacade.h"

namespace Veltra {

ApiImageComponent::ApiImageComponent() = default;

ApiImageComponent* ApiImageComponent::create(const ApiImage& image) {
    const juce::Image& pixels = *reinterpret_cast<const juce::Image*>(&image);
    auto* component = new juce::ImageComponent(juce::String());
    component->setImage(pixels);
    component->setSize(pixels.getWidth(), pixels.getHeight());
    return apigui::facadeOf<ApiImageComponent>(component);
}

void ApiImageComponent::destroy() {
    ApiImageComponent* self = this;
    if (self == nullptr) return;
    delete apigui::implOf<juce::ImageComponent>(self);
}

}  // namespace Veltra
