// The background image dialog's content: layout, and "Browse..." accepting only an existing file.
#include "viewport/SetBackgroundComponent.h"

#include "app/FileChoosers.h"
#include "app/VeltraApp.h"
#include "foundation/MessageBox.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/GridLayout.h"

namespace Veltra {

namespace {

// Lays out a read-only path field, a browse button and a toggle in a grid, and keeps the picked
// file in imageFile_, apart from the text on show. A click on the button runs the file chooser,
// and only a name found on disk as a file replaces imageFile_. Nothing is written to the project
// here: the choice stays in the component until its user reads it.
constexpr const char* kImageWildcards =
    "*.jpg;*.bmp;*.ico;*.jpg;*.jpeg;*.jng;*.lbm;*.mng;*.pbm;*.pbm;*.pcd;*.pcx;*.pgm;*.png;*.ppm;*.ras;*.tga;*.targa;"
    "*.tif;*.tiff;*.wbmp;*.psd;*.cut;*.xbm;*.xpm;*.dds;*.gif;*.hdr;*.sgi;*.exr;*.j2k;*.jp2;*.pfm;*.pic;*.pict;*.raw";

juce::String utf8(const std::string& text) { return juce::String::fromUTF8(text.c_str()); }

}  // namespace

SetBackgroundComponent::SetBackgroundComponent(const FileName& imageFile, bool use)
    : imageFile_(imageFile), layout_(std::make_unique<GridLayout>(*this)) {
    AppLookAndFeel& lf = getAppLookAndFeel();
    GridLayout& grid = *layout_;
    grid.startSetup(-1, -1, -1, -1);
    label_ = lf.createLabel(this, "Background image:");
    grid.add(*label_, 0, 0);
    pathField_ = lf.createTextEditor(this, 400, 1);
    pathField_->setText(utf8(imageFile_.getFullString()), false);
    // The field only shows the file: its text is never read back, so typing is refused.
    pathField_->setReadOnly(true);
    grid.add(*pathField_, 1, 0);
    browseButton_ = lf.createTextButton(this, "Browse...", {});
    // Takes the height of the path field, so the field has to be created first.
    browseButton_->changeWidthToFitText(pathField_->getHeight());
    grid.add(*browseButton_, 2, 0);
    browseButton_->addListener(this);
    useToggle_ = lf.createToggleButton(this, "Use background image (alpha must be enabled)", {});
    useToggle_->setToggleState(use, juce::dontSendNotification);
    grid.addSpan(*useToggle_, 0, 1, 2, 1);
    // The outer columns and the rows get no elasticity, which leaves extra width to column 1, the
    // path field.
    grid.setColElasticity(0, 0.0f);
    grid.setColElasticity(2, 0.0f);
    grid.setElasticityForAllRows(0.0f);
    grid.endSetup();
    setSize(grid.width(), grid.height());
}

// Defined where GridLayout.h is included, since unique_ptr needs the complete type to delete it.
SetBackgroundComponent::~SetBackgroundComponent() = default;

void SetBackgroundComponent::resized() { layout_->update(); }

FileName SetBackgroundComponent::chooseImageFile() {
    return browseForFile(veltraApp, "Load background image\xe2\x80\xa6", kImageWildcards, true,
                         A_LAST_IMAGE_DIRECTORY, {});
}

void SetBackgroundComponent::buttonClicked(juce::Button* button) {
    if (button != browseButton_.get()) return;
    const FileName chosen = chooseImageFile();
    // An empty name leaves the earlier choice untouched and shows no message.
    if (chosen.isEmpty()) return;
    if (chosen.existsAsFile()) {
        imageFile_ = chosen;
        pathField_->setText(utf8(imageFile_.getFullString()), false);
        // Picking an existing file also ticks the toggle, even if the user had cleared it before.
        useToggle_->setToggleState(true, juce::dontSendNotification);
        return;
    }
    showMessageBox("File error", "Could not find file '" + chosen.getFullString() + "'.", this, MESSAGE_BOX_INFO);
}

}  // namespace Veltra
