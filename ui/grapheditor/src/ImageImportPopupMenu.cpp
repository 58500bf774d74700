// The image kind menu of file imports, and its installation with the window's services.
#include "grapheditor/ImageImportPopupMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "workspace/DesktopServices.h"

namespace Veltra {

namespace {

constexpr int kColourImage = 34, kAlphaImage = 35, kGreyscaleImage = 36;

ImageImportPopupMenu imageImportPopupMenu;

[[maybe_unused]] const bool imageImportMenuRegistered = registerDesktopServiceHooks(
    {[] { setImageImportMenu(&imageImportPopupMenu); }, [] { setImageImportMenu(nullptr); }});

}  // namespace

int ImageImportPopupMenu::chooseImageType() {
    juce::PopupMenu menu;
    menu.addSectionHeader("Import images:");
    menu.addItem(kColourImage, "color");
    menu.addItem(kGreyscaleImage, "greyscale");
    menu.addItem(kAlphaImage, "alpha channel");
    return menu.showMenu(juce::PopupMenu::Options().withMousePosition());
}

}  // namespace Veltra
