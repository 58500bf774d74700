// The application's look-and-feel: the dark grey-on-charcoal colour scheme with its dark-gold accent, the two
// fonts, the standard sizes every own widget and panel takes instead of literals, and the drawing of the toolkit's
// widgets, menus, tabs, toolbars and title bars. One instance exists while the user interface runs; everything
// reaches it through getAppLookAndFeel. Message thread only.
#pragma once

#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class MiniIconButton;
class NumericBox;
class TitleComponent;
class UeberSlider;

// One entry of a combo box made by the factory: its text (UTF-8) and item id.
struct ComboBoxItem {
    std::string text;
    int id = 0;
};

// The application's own colour id of the fill bar inside field-style labels.
constexpr int fieldFillColourId = 0x100001;

class AppLookAndFeel : public juce::LookAndFeel_V2 {
public:
    AppLookAndFeel();
    ~AppLookAndFeel() override;

    // Sets the fifteen colours, the toolkit's colour table, the fonts and the four layout values.
    void applyColourScheme();

    // ---- colours
    const juce::Colour& getTextColour() const { return textColour_; }
    const juce::Colour& getBrightTextColour() const { return brightTextColour_; }
    const juce::Colour& getHighlightColour() const { return highlightColour_; }
    const juce::Colour& getShadeColour() const { return shadeColour_; }
    const juce::Colour& getDarkPanelColour() const { return darkPanelColour_; }
    const juce::Colour& getSeparatorColour() const { return separatorColour_; }
    const juce::Colour& getBackgroundColour() const { return backgroundColour_; }
    const juce::Colour& getDialogBackgroundColour() const { return dialogBackgroundColour_; }
    const juce::Colour& getMidGreyColour() const { return midGreyColour_; }
    const juce::Colour& getFieldBackgroundColour() const { return fieldBackgroundColour_; }
    const juce::Colour& getReadOnlyBackgroundColour() const { return readOnlyBackgroundColour_; }
    const juce::Colour& getDimTextColour() const { return dimTextColour_; }
    const juce::Colour& getOkColour() const { return okColour_; }
    const juce::Colour& getWarningColour() const { return warningColour_; }
    const juce::Colour& getErrorColour() const { return errorColour_; }
    // The colour made readable on the dialog background (luminance difference at least 0.7).
    juce::Colour contrastWithDialogBackground(juce::Colour colour) const;

    // ---- sizes, in the toolkit's logical units
    int getMinWindowSize() const { return 128; }
    int getMaxWindowSize() const { return 12000; }
    int getDefaultMargin() const { return defaultMargin_; }
    int getDefaultColSpacing() const { return defaultColSpacing_; }
    int getDefaultRowSpacing() const { return defaultRowSpacing_; }
    float getFontHeight() const { return font_.getHeight(); }
    int getRowHeight() const;
    int getLabelHeight() const { return getRowHeight(); }
    int getComboBoxHeight() const { return getRowHeight(); }
    int getNumericBoxWidth() const { return 6 * getRowHeight(); }
    int getUeberSliderHeight() const;
    int getSliderHeight() const { return getUeberSliderHeight(); }
    int getTextButtonHeight() const;
    int getDefaultButtonWidth() const { return toPixels(static_cast<float>(defaultButtonWidth_)); }
    int getTextEditorHeight(int lines) const;
    int getTitleBarHeight() const;
    int getSplitterSize() const { return 4; }
    int getToolbarHeight() const { return 26; }
    int getDefaultWindowWidth() const { return 640; }
    int getDefaultWindowHeight() const { return 480; }
    static int toPixels(float size) { return static_cast<int>(size + 0.5f); }

    // ---- fonts
    juce::Font getFont() const { return font_; }
    juce::Font getTitleFont() const { return getScaledFont(1.05f); }
    juce::Font getScaledFont(float factor) const;
    juce::Font getScaledMonospacedFont(float factor) const;

    // ---- styling
    // Centred text on the field background, with the editor colours of this look-and-feel.
    void styleLabelAsField(juce::Label& label) const;
    // The native title bar, resizable or not, without a corner resizer.
    static void prepareWindow(juce::ResizableWindow& window, bool resizable);

    // ---- widget factories: sized from the metrics and, with a parent, added to it as visible children
    std::unique_ptr<juce::Label> createLabel(juce::Component* parent, const juce::String& text);
    void setupLabel(juce::Label& label, juce::Component* parent, const juce::String& text);
    std::unique_ptr<juce::TextEditor> createTextEditor(juce::Component* parent, int width, int lines);
    void setupTextEditor(juce::TextEditor& editor, juce::Component* parent, int width, int lines);
    // Only a negative width or height takes the default.
    std::unique_ptr<juce::TextButton> createTextButton(juce::Component* parent, const juce::String& text,
                                                       const juce::String& tooltip, int width = -1,
                                                       int height = -1);
    std::unique_ptr<juce::ToggleButton> createToggleButton(juce::Component* parent, const juce::String& text,
                                                           const juce::String& tooltip);
    void setupToggleButton(juce::ToggleButton& button, juce::Component* parent, const juce::String& text,
                           const juce::String& tooltip);
    // Items with an empty text are left out.
    std::unique_ptr<juce::ComboBox> createComboBox(juce::Component* parent, const juce::String& tooltip,
                                                   const ComboBoxItem* items, int count);
    // Only a step above 0 replaces the default step 0.001.
    std::unique_ptr<NumericBox> createNumericBox(juce::Component* parent, double step = 0.0);
    void setupNumericBox(NumericBox& box, juce::Component* parent, double step);
    std::unique_ptr<TitleComponent> createTitle(juce::Component* parent, const juce::String& text);
    std::unique_ptr<juce::ListBox> createListBox(juce::Component* parent);
    std::unique_ptr<juce::TableListBox> createTableListBox(juce::Component* parent);
    std::unique_ptr<UeberSlider> createUeberSlider(juce::Component* parent);
    std::unique_ptr<juce::Component> createComponent(juce::Component* parent);
    std::unique_ptr<MiniIconButton> createMiniIconButton(juce::Component* parent, const juce::Image& image,
                                                         const juce::String& tooltip);
    // The bar reads the value, which must outlive it; the text replaces the percentage.
    std::unique_ptr<juce::ProgressBar> createProgressBar(double& progress, juce::Component* parent,
                                                         const juce::String& text);

    // ---- shared drawing routines of the own widgets
    void drawBevelBox(juce::Graphics& g, bool isMouseOver, bool isDown, bool isEnabled, juce::Rectangle<int> area,
                      double fillFraction, juce::Colour baseColour, juce::Colour fillColour);
    void drawSelectionBackground(juce::Graphics& g, juce::Rectangle<int> area, bool isActive, const juce::Colour* colour);
    void drawListRowBackground(juce::Graphics& g, int width, int height, bool isActive, const juce::Colour* colour);
    void drawLabelWithFill(juce::Graphics& g, juce::Label& label, double fraction);
    // One line of text in the area in the current font, cut with an ellipsis when it does not fit.
    void drawCellText(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                      juce::Justification justification);
    // The texts that labels, text and toggle buttons, tabs, table headers, cells and progress bars had to cut (or
    // squeeze below the scale they allow: a label's minimum, the toolkit's for a toggle, none for a text button,
    // tab or header) since the last clearCutTexts, in drawing order, each once: a label too narrow for its words
    // shows here.
    const juce::StringArray& cutTexts() const { return cutTexts_; }
    void clearCutTexts() { cutTexts_.clear(); }
    void drawTriangleMarker(juce::Graphics& g, bool pointsLeft, float x, float y, float size, bool isHighlighted,
                            bool isAlert);
    static void fillTriangle(juce::Graphics& g, juce::Colour fill, juce::Colour outline, float x1, float y1, float x2,
                             float y2, float x3, float y3);
    juce::ColourGradient createBackgroundGradient(float y1, float y2) const;
    static juce::ColourGradient createProgressGradient(juce::Colour colour, float height);
    juce::TextLayout layoutTooltipText(const juce::String& text, juce::Colour colour, const juce::Font& font) const;

    // ---- the toolkit's typefaces: the compiled-in ones for the default and DejaVu names
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override;

    // ---- toolkit widgets
    bool areScrollbarButtonsVisible() override;
    void drawScrollbarButton(juce::Graphics&, juce::ScrollBar&, int width, int height, int buttonDirection,
                             bool isScrollbarVertical, bool isMouseOver, bool isDown) override;
    void drawScrollbar(juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                       int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool isMouseOver,
                              bool isDown) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool isMouseOver, bool isDown) override;
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool isMouseOver, bool isDown) override;
    void drawTickBox(juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked, bool isEnabled,
                     bool isMouseOver, bool isDown) override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    void drawProgressBar(juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                         const juce::String& textToShow) override;
    void drawTreeviewPlusMinusBox(juce::Graphics&, const juce::Rectangle<float>& area, juce::Colour backgroundColour,
                                  bool isOpen, bool isMouseOver) override;
    void fillTextEditorBackground(juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline(juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                      int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    void drawLabel(juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont(juce::Label&) override;
    juce::Font getSliderPopupFont(juce::Slider&) override;
    juce::Rectangle<int> getTooltipBounds(const juce::String& tipText, juce::Point<int> screenPos,
                                          juce::Rectangle<int> parentArea) override;
    void drawTooltip(juce::Graphics&, const juce::String& text, int width, int height) override;
    void drawGroupComponentOutline(juce::Graphics&, int width, int height, const juce::String& text,
                                   const juce::Justification&, juce::GroupComponent&) override;
    // The width a table header column needs to show its name in full in a header of the height.
    static int tableHeaderColumnWidth(const juce::String& name, int headerHeight);
    void drawTableHeaderBackground(juce::Graphics&, juce::TableHeaderComponent&) override;
    void drawTableHeaderColumn(juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName,
                               int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                               int columnFlags) override;
    void drawCallOutBoxBackground(juce::CallOutBox&, juce::Graphics&, const juce::Path& path,
                                  juce::Image& cachedImage) override;
    int getCallOutBoxBorderSize(const juce::CallOutBox&) override;

    // ---- menus, title bars, tabs and toolbars
    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                   int& idealWidth, int& idealHeight) override;
    void drawMenuBarBackground(juce::Graphics&, int width, int height, bool isMouseOverBar,
                               juce::MenuBarComponent&) override;
    juce::Font getMenuBarFont(juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    void drawMenuBarItem(juce::Graphics&, int width, int height, int itemIndex, const juce::String& itemText,
                         bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar, juce::MenuBarComponent&) override;
    void drawDocumentWindowTitleBar(juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                    int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    int getTabButtonSpaceAroundImage() override;
    int getTabButtonOverlap(int tabDepth) override;
    int getTabButtonBestWidth(juce::TabBarButton&, int tabDepth) override;
    juce::Rectangle<int> getTabButtonExtraComponentBounds(const juce::TabBarButton&, juce::Rectangle<int>& textArea,
                                                          juce::Component& extraComponent) override;
    void createTabButtonShape(juce::TabBarButton&, juce::Path&, bool isMouseOver, bool isMouseDown) override;
    void drawTabButton(juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void drawTabButtonText(juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void paintToolbarBackground(juce::Graphics&, int width, int height, juce::Toolbar&) override;
    void paintToolbarButtonBackground(juce::Graphics&, int width, int height, bool isMouseOver, bool isMouseDown,
                                      juce::ToolbarItemComponent&) override;

protected:
    // The clock that moves the stripes of an indeterminate progress bar.
    virtual juce::uint32 millisecondCounter() const;

private:
    // Notes the text when, in the font, it needs more than the lines of the width give at the least scale.
    void noteIfCut(const juce::String& text, const juce::Font& font, int width, int lines, float minimumScale);

    juce::StringArray cutTexts_;
    juce::Colour textColour_;
    juce::Colour brightTextColour_;
    juce::Colour highlightColour_;
    juce::Colour shadeColour_;
    juce::Colour darkPanelColour_;
    juce::Colour separatorColour_;
    juce::Colour backgroundColour_;
    juce::Colour dialogBackgroundColour_;
    juce::Colour midGreyColour_;
    juce::Colour fieldBackgroundColour_;
    juce::Colour readOnlyBackgroundColour_;
    juce::Colour dimTextColour_;
    juce::Colour okColour_;
    juce::Colour warningColour_;
    juce::Colour errorColour_;
    juce::Font font_;
    juce::Font monospacedFont_;
    int defaultMargin_ = 0;
    int defaultColSpacing_ = 0;
    int defaultRowSpacing_ = 0;
    int defaultButtonWidth_ = 0;
};

// The installed look-and-feel. When the default is no AppLookAndFeel (before start-up, in a test) one error is
// logged and a process-wide instance, made on first use and deleted with the toolkit, stands in.
AppLookAndFeel& getAppLookAndFeel();

}  // namespace Veltra
