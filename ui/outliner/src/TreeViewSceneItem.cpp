// Painting and measuring a scene outliner row.
#include "outliner/TreeViewSceneItem.h"

#include "widgets/AppLookAndFeel.h"

namespace Veltra {

TreeViewSceneItem::TreeViewSceneItem(SceneOutlinerComponent& owner, const juce::Image* rowIcon)
    : outliner(owner), icon(rowIcon) {}

void TreeViewSceneItem::paintItem(juce::Graphics& g, int width, int height) {
    AppLookAndFeel& look = getAppLookAndFeel();
    if (isSelected()) look.drawListRowBackground(g, width, height, true, nullptr);
    if (const juce::Image* image = getIcon(); image != nullptr && image->isValid()) {
        // Images are drawn with the current opacity, so it is reset in case the background drawing
        // changed it.
        g.setOpacity(1.0f);
        // The icon is centred in a 16 x 16 box at (2, 2); larger images are shrunk and smaller
        // ones keep their size.
        g.drawImageWithin(*image, 2, 2, 16, 16,
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
    }
    g.setFont(look.getFont());
    g.setColour(look.getTextColour());
    g.drawText(juce::String::fromUTF8(text.c_str()), 24, 0, width - 4, height, juce::Justification::centredLeft,
               true);
}

// The 26 covers the 24 pixels before the text, where the icon sits, plus 2 spare. A text 100
// pixels wide gives a row width of 126.
int TreeViewSceneItem::getItemWidth() const {
    return getAppLookAndFeel().getFont().getStringWidth(juce::String::fromUTF8(text.c_str())) + 26;
}

}  // namespace Veltra
