// The tab close button: its image from the resource data and the removal of its tab.
#include "workspace/TabCloseButton.h"

#include "files/ResourceData.h"

namespace Veltra {

namespace {

juce::Image tabCloseImage() {
    const unsigned char* data = nullptr;
    int32_t size = 0;
    if (!binaryResource(TabCloseButton::kImageRecord, data, size) || data == nullptr || size <= 0) return {};
    return juce::ImageCache::getFromMemory(data, size);
}

}  // namespace

TabCloseButton::TabCloseButton() : juce::ImageButton(juce::String()) {
    const juce::Image image = tabCloseImage();
    const juce::Colour none = juce::Colours::transparentBlack;
    setImages(true, false, true, image, 0.5f, none, image, 1.0f, none, image, 1.0f, none, 0.0f);
}

TabCloseButton::~TabCloseButton() = default;

void TabCloseButton::clicked() {
    auto* tab = findParentComponentOfClass<juce::TabBarButton>();
    auto* tabs = findParentComponentOfClass<juce::TabbedComponent>();
    if (tab == nullptr || tabs == nullptr) return;
    const int index = tab->getIndex();
    // Removing the tab deletes its button and with it this button: nothing of either is used afterwards.
    tabs->removeTab(index);
    if (index > 0) tabs->setCurrentTabIndex(index - 1, true);
}

}  // namespace Veltra
