// The database window's content view.
#include "ApiDbInternalView.h"

namespace Veltra {

ApiDbInternalView::ApiDbInternalView() {
    tabs_.setTabBarDepth(kTabBarDepth);
    tabs_.setOutline(0);
    addAndMakeVisible(tabs_);
    setSize(kWidth, kHeight);
}

void ApiDbInternalView::resized() { tabs_.setBounds(getLocalBounds()); }

}  // namespace Veltra
