// The look-and-feel's colour scheme, fonts, standard sizes and styling helpers, and the reach to the installed
// instance.
#include "widgets/AppLookAndFeel.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include "foundation/Log.h"
#include "widgets/PlatformFonts.h"

namespace Veltra {

namespace {

// Stands in for the installed look-and-feel when none is; the toolkit deletes it at its shut-down.
class FallbackLookAndFeel final : public AppLookAndFeel, public juce::DeletedAtShutdown {
public:
    static FallbackLookAndFeel* instance;
    ~FallbackLookAndFeel() override {
        if (instance == this) instance = nullptr;
    }
};

FallbackLookAndFeel* FallbackLookAndFeel::instance = nullptr;
bool fallbackReported = false;

// The scheme's alpha rule: the alpha byte is (int)(alpha x 255.996), so one half gives 0x7f.
juce::Colour withSchemeAlpha(juce::Colour colour, float alpha) {
    // The cast to int cuts the fraction off: alpha 0.6 gives 153.6 and so 153, and alpha 1 gives
    // 255, which still fits the byte. The alpha must lie in 0 to 1, as nothing is clamped here.
    return colour.withAlpha(static_cast<juce::uint8>(static_cast<int>(alpha * 255.996f)));
}

}  // namespace

AppLookAndFeel::AppLookAndFeel() { applyColourScheme(); }

AppLookAndFeel::~AppLookAndFeel() = default;

// The order matters: the palette members come first because the table below reads them, and the
// table is then copied into the look-and-feel's colour ids. Colours are held by value, so changing
// a member later leaves both its derived colours and the ids as they were.
void AppLookAndFeel::applyColourScheme() {
    textColour_ = juce::Colour(0xffe5e5e5);
    brightTextColour_ = juce::Colour(0xffffffff);
    highlightColour_ = juce::Colour(0xff9f7f00);
    shadeColour_ = juce::Colour(0xff000000);
    darkPanelColour_ = juce::Colour(0xff1b1b1b);
    separatorColour_ = juce::Colour(0xff000000);
    backgroundColour_ = juce::Colour(0xff252525);
    dialogBackgroundColour_ = juce::Colour(0xff454545);
    midGreyColour_ = juce::Colour(0xff808080);
    fieldBackgroundColour_ = backgroundColour_;
    // Dividing each channel by 1.2 takes the dialog grey from 0x45 (69) to about 57, a little
    // darker than the dialog around it.
    readOnlyBackgroundColour_ = dialogBackgroundColour_.darker(0.2f);
    dimTextColour_ = withSchemeAlpha(textColour_, 0.6f);
    okColour_ = juce::Colours::lime;
    warningColour_ = juce::Colours::orange;
    errorColour_ = juce::Colours::red;

    // Pairs a toolkit colour id with its palette colour. Where an id appears here, a component
    // still uses its own colour if one was set on it directly.
    const std::pair<int, juce::Colour> table[] = {
        {juce::CaretComponent::caretColourId, textColour_},
        {juce::ResizableWindow::backgroundColourId, dialogBackgroundColour_},
        {juce::DocumentWindow::textColourId, textColour_},
        {juce::AlertWindow::backgroundColourId, backgroundColour_},
        {juce::AlertWindow::textColourId, textColour_},
        {juce::ComboBox::textColourId, textColour_},
        {juce::PopupMenu::textColourId, textColour_},
        {juce::PopupMenu::headerTextColourId, brightTextColour_},
        {juce::PopupMenu::highlightedBackgroundColourId, highlightColour_},
        {juce::PopupMenu::backgroundColourId, backgroundColour_},
        {juce::ColourSelector::backgroundColourId, backgroundColour_},
        {juce::ColourSelector::labelTextColourId, textColour_},
        {juce::Label::backgroundColourId, juce::Colour(0x00000000)},
        {juce::Label::outlineColourId, juce::Colour(0x00000000)},
        {juce::Label::textColourId, textColour_},
        {fieldFillColourId, shadeColour_},
        {juce::TextEditor::textColourId, textColour_},
        {juce::TextEditor::backgroundColourId, juce::Colours::darkgrey},
        {juce::TextEditor::highlightColourId, highlightColour_},
        {juce::TextEditor::outlineColourId, juce::Colours::black},
        {juce::TextEditor::focusedOutlineColourId, juce::Colours::grey},
        {juce::ToggleButton::textColourId, textColour_},
        {juce::Slider::textBoxOutlineColourId, textColour_},
        {juce::Slider::textBoxTextColourId, textColour_},
        {juce::Slider::textBoxBackgroundColourId, fieldBackgroundColour_},
        {juce::Slider::thumbColourId, brightTextColour_},
        {juce::Slider::trackColourId, backgroundColour_},
        {juce::ScrollBar::thumbColourId, dialogBackgroundColour_.brighter(0.2f)},
        {juce::ScrollBar::trackColourId, brightTextColour_},
        {juce::ProgressBar::backgroundColourId, backgroundColour_},
        {juce::ProgressBar::foregroundColourId, backgroundColour_.interpolatedWith(dialogBackgroundColour_, 0.6f)},
        {juce::TextButton::textColourOnId, textColour_},
        {juce::TextButton::textColourOffId, textColour_},
        {juce::TextButton::buttonColourId, fieldBackgroundColour_},
        {juce::TextButton::buttonOnColourId, fieldBackgroundColour_},
        {juce::TreeView::dragAndDropIndicatorColourId, highlightColour_},
        {juce::ListBox::backgroundColourId, backgroundColour_},
        {juce::ListBox::textColourId, textColour_},
        {juce::DirectoryContentsDisplayComponent::textColourId, textColour_},
        {juce::FileChooserDialogBox::titleTextColourId, textColour_},
        // The file name box and the folder box of the toolkit's file chooser, like other editors and combos.
        {juce::FileBrowserComponent::filenameBoxBackgroundColourId, juce::Colours::darkgrey},
        {juce::FileBrowserComponent::filenameBoxTextColourId, textColour_},
        {juce::FileBrowserComponent::currentPathBoxTextColourId, textColour_},
        {juce::FileBrowserComponent::currentPathBoxArrowColourId, textColour_},
        {juce::Toolbar::buttonMouseOverBackgroundColourId, brightTextColour_.withAlpha(juce::uint8(5))},
        {juce::Toolbar::buttonMouseDownBackgroundColourId, brightTextColour_.withAlpha(juce::uint8(9))},
        {juce::Toolbar::backgroundColourId, backgroundColour_},
        {juce::Toolbar::labelTextColourId, textColour_},
        {juce::Toolbar::separatorColourId, withSchemeAlpha(textColour_, 0.5f)},
        {juce::Toolbar::editingModeOutlineColourId, textColour_},
        {juce::CodeEditorComponent::backgroundColourId, backgroundColour_.darker(0.4f)},
        {juce::CodeEditorComponent::highlightColourId, highlightColour_},
        {juce::CodeEditorComponent::defaultTextColourId, textColour_},
        {juce::CodeEditorComponent::lineNumberBackgroundId, backgroundColour_.brighter(0.05f)},
        {juce::CodeEditorComponent::lineNumberTextId, dialogBackgroundColour_.brighter(0.25f)},
    };
    // Only stores the colours; components already on screen are not told, so those that copied a
    // colour earlier keep it until they are sent a look-and-feel change.
    for (const auto& [id, colour] : table) setColour(id, colour);

    font_ = platformUiFont();
    monospacedFont_ = platformMonospaceFont();
    defaultMargin_ = 10;
    defaultColSpacing_ = 3;
    defaultRowSpacing_ = 3;
    defaultButtonWidth_ = 80;
}

// Asks for a brightness difference of 0.7 on a scale of 0 to 1. A colour that already differs
// enough comes back unchanged; since the background is at about 0.27, only the light side can
// reach that distance.
juce::Colour AppLookAndFeel::contrastWithDialogBackground(juce::Colour colour) const {
    // The toolkit adjusts its argument against the colour it is called on.
    return dialogBackgroundColour_.contrasting(colour, 0.7f);
}

// Adding 0.5 before the cut rounds to the nearest pixel: a font height of 14 gives 19.6 and so 20.
// The slider and button heights below round the same way, to 15 and 21.
int AppLookAndFeel::getRowHeight() const { return static_cast<int>(getFontHeight() * 1.4f + 0.5f); }

int AppLookAndFeel::getUeberSliderHeight() const { return static_cast<int>(getFontHeight() * 1.1f + 0.5f); }

int AppLookAndFeel::getTextButtonHeight() const { return static_cast<int>(getFontHeight() * 1.5f + 0.5f); }

// The 0.4 of a line is padding shared by the whole editor, not added per line: at font height 14,
// one line takes 20 pixels and three take 48.
int AppLookAndFeel::getTextEditorHeight(int lines) const {
    return static_cast<int>((static_cast<float>(lines) + 0.4f) * getFontHeight() + 0.5f);
}

int AppLookAndFeel::getTitleBarHeight() const { return static_cast<int>(getTitleFont().getHeight() * 1.35f + 0.5f); }

// Works on a copy, so the base font keeps its height and repeated calls do not compound the
// factor.
juce::Font AppLookAndFeel::getScaledFont(float factor) const { return font_.withHeight(font_.getHeight() * factor); }

juce::Font AppLookAndFeel::getScaledMonospacedFont(float factor) const {
    return monospacedFont_.withHeight(monospacedFont_.getHeight() * factor);
}

// A label passes the colours set explicitly on it to the editor it opens, which is why text editor
// ids are set on a label here. The values are copied at the time of the call, so a later scheme
// change needs another call.
void AppLookAndFeel::styleLabelAsField(juce::Label& label) const {
    label.setJustificationType(juce::Justification::centred);
    label.setColour(juce::Label::backgroundColourId, fieldBackgroundColour_);
    label.setColour(juce::TextEditor::backgroundColourId, findColour(juce::TextEditor::backgroundColourId));
    label.setColour(juce::TextEditor::textColourId, findColour(juce::Label::textColourId));
    label.setColour(juce::TextEditor::focusedOutlineColourId, findColour(juce::Label::textColourId));
}

void AppLookAndFeel::prepareWindow(juce::ResizableWindow& window, bool resizable) {
    window.setUsingNativeTitleBar(true);
    // The false leaves out the corner grip; a resizable window is dragged by its edges.
    window.setResizable(resizable, false);
}

juce::Typeface::Ptr AppLookAndFeel::getTypefaceForFont(const juce::Font& font) {
    // Embedded typefaces take precedence; a null result passes the font on to the toolkit's own
    // lookup.
    if (juce::Typeface::Ptr embedded = embeddedTypefaceFor(font)) return embedded;
    return LookAndFeel_V2::getTypefaceForFont(font);
}

// Ignores the button's height, so the text does not grow or shrink with the button.
juce::Font AppLookAndFeel::getTextButtonFont(juce::TextButton&, int) { return font_; }
juce::Font AppLookAndFeel::getAlertWindowMessageFont() { return font_; }
juce::Font AppLookAndFeel::getAlertWindowFont() { return font_; }
juce::Font AppLookAndFeel::getComboBoxFont(juce::ComboBox&) { return font_; }
juce::Font AppLookAndFeel::getSliderPopupFont(juce::Slider&) { return font_; }
juce::Font AppLookAndFeel::getPopupMenuFont() { return font_; }

// Takes only the style flags from the label's font: a label set to bold at height 20 is drawn
// bold, but in the base typeface and height.
juce::Font AppLookAndFeel::getLabelFont(juce::Label& label) { return font_.withStyle(label.getFont().getStyleFlags()); }

juce::Font AppLookAndFeel::getMenuBarFont(juce::MenuBarComponent&, int, const juce::String&) {
    return getScaledFont(1.15f);
}

AppLookAndFeel& getAppLookAndFeel() {
    if (auto* installed = dynamic_cast<AppLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel())) return *installed;
    if (!fallbackReported) {
        fallbackReported = true;
        logError("The application look-and-feel is not installed; a stand-in draws until it is.");
    }
    // Made on first need and not installed as the toolkit's default. There is no lock around the
    // check and the creation, so calls must come from one thread.
    if (FallbackLookAndFeel::instance == nullptr) FallbackLookAndFeel::instance = new FallbackLookAndFeel();
    return *FallbackLookAndFeel::instance;
}

}  // namespace Veltra
