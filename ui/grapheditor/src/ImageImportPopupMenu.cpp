// The "Import images:" menu of a file import in a run with a window: a popup at the mouse offering the three
// kinds of image texture node, installed while the window's services are.
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/FileImport.h"
#include "workspace/DesktopServices.h"

namespace Veltra {

namespace {

class ImageImportPopupMenu : public ImageImportMenu {
public:
    int chooseImageType() override {
        juce::PopupMenu menu;
        menu.addSectionHeader("Import images:");
        menu.addItem(kColour, "color");
        menu.addItem(kGreyscale, "greyscale");
        menu.addItem(kAlpha, "alpha channel");
        return menu.showMenu(juce::PopupMenu::Options().withMousePosition());
    }

private:
    static constexpr int kColour = 34, kGreyscale = 36, kAlpha = 35;
};

ImageImportPopupMenu imageImportPopupMenu;

[[maybe_unused]] const bool imageImportMenuRegistered = registerDesktopServiceHooks(
    {[] { setImageImportMenu(&imageImportPopupMenu); }, [] { setImageImportMenu(nullptr); }});

}  // namespace

}  // namespace Veltra
