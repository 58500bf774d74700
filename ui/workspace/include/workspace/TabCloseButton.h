// The close button on a tab of the node graph editor: it removes its tab and selects the tab before it.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class TabCloseButton : public juce::ImageButton {
public:
    // The image of resource record 62; a missing or empty record gives a button without image.
    TabCloseButton();
    ~TabCloseButton() override;

    static constexpr int32_t kImageRecord = 62;

protected:
    void clicked() override;
};

}  // namespace Veltra
