// The look-and-feel's widget factories: standard and own widgets sized from the main font's metrics.
#include <algorithm>

#include "widgets/AppLookAndFeel.h"
#include "widgets/MiniIconButton.h"
#include "widgets/NumericBox.h"
#include "widgets/TitleComponent.h"
#include "widgets/UeberSlider.h"

namespace Veltra {

namespace {

// Builds widgets sized from the look-and-feel's font metrics or from fixed amounts, and hands them
// to the caller as unique_ptr while also making them visible children of the parent. Some
// factories construct the widget and leave the rest to a setup function, which can equally be used
// on a widget that lives elsewhere; the others finish through addedTo. A JUCE parent does not own
// children added this way, so the caller must keep the returned pointer for as long as the widget
// is to be seen. A null parent leaves the widget unattached, for the caller to add later.
template <typename Widget>
std::unique_ptr<Widget> addedTo(juce::Component* parent, std::unique_ptr<Widget> widget) {
    if (parent != nullptr) parent->addAndMakeVisible(*widget, -1);
    return widget;
}

// A widget that already sits in this parent is left as it is, so running a setup function again
// neither moves it among its siblings nor shows it if it was hidden.
void addToParent(juce::Component& widget, juce::Component* parent) {
    if (parent != nullptr && widget.getParentComponent() != parent) parent->addAndMakeVisible(widget, -1);
}

}  // namespace

std::unique_ptr<juce::Label> AppLookAndFeel::createLabel(juce::Component* parent, const juce::String& text) {
    auto label = std::make_unique<juce::Label>(juce::String(), text);
    setupLabel(*label, parent, text);
    return label;
}

void AppLookAndFeel::setupLabel(juce::Label& label, juce::Component* parent, const juce::String& text) {
    // With no border the label's full width is available to the text, which is why the measured
    // string width can serve as the size.
    label.setBorderSize(juce::BorderSize<int>(0));
    label.setSize(font_.getStringWidth(text), getRowHeight());
    addToParent(label, parent);
}

std::unique_ptr<juce::TextEditor> AppLookAndFeel::createTextEditor(juce::Component* parent, int width, int lines) {
    auto editor = std::make_unique<juce::TextEditor>(juce::String(), 0);
    setupTextEditor(*editor, parent, width, lines);
    return editor;
}

void AppLookAndFeel::setupTextEditor(juce::TextEditor& editor, juce::Component* parent, int width, int lines) {
    editor.setBorder(juce::BorderSize<int>(0));
    editor.setFont(font_);
    // A fresh TextEditor is single-line, so the mode needs setting just for more than one line.
    if (lines > 1) {
        editor.setMultiLine(true, true);
        editor.setReturnKeyStartsNewLine(true);
    }
    // A width of zero or less selects the default of six font heights: a font height of 15 gives
    // 90 pixels.
    editor.setSize(width > 0 ? width : static_cast<int>(6.0f * getFontHeight()), getTextEditorHeight(lines));
    addToParent(editor, parent);
}

std::unique_ptr<juce::TextButton> AppLookAndFeel::createTextButton(juce::Component* parent, const juce::String& text,
                                                                   const juce::String& tooltip, int width,
                                                                   int height) {
    auto button = std::make_unique<juce::TextButton>(text, tooltip);
    // Negative means default here, while zero is taken literally, unlike the width passed to
    // setupTextEditor.
    button->setSize(width < 0 ? getDefaultButtonWidth() : width, height < 0 ? getTextButtonHeight() : height);
    return addedTo(parent, std::move(button));
}

std::unique_ptr<juce::ToggleButton> AppLookAndFeel::createToggleButton(juce::Component* parent,
                                                                       const juce::String& text,
                                                                       const juce::String& tooltip) {
    auto button = std::make_unique<juce::ToggleButton>();
    setupToggleButton(*button, parent, text, tooltip);
    return button;
}

void AppLookAndFeel::setupToggleButton(juce::ToggleButton& button, juce::Component* parent, const juce::String& text,
                                       const juce::String& tooltip) {
    button.setButtonText(text);
    button.setTooltip(tooltip);
    button.setSize(font_.getStringWidth(text) + 23, getRowHeight());
    addToParent(button, parent);
}

std::unique_ptr<juce::ComboBox> AppLookAndFeel::createComboBox(juce::Component* parent, const juce::String& tooltip,
                                                               const ComboBoxItem* items, int count) {
    auto box = std::make_unique<juce::ComboBox>(juce::String());
    box->setTooltip(tooltip);
    // Stays at -1 until an item is measured, so a null array, a count of zero and a list of empty
    // texts are treated alike below.
    int widest = -1;
    for (int i = 0; items != nullptr && i < count; ++i) {
        const juce::String text = juce::String::fromUTF8(items[i].text.c_str());
        // juce::ComboBox does not accept items with an empty text. It also reserves id 0 for
        // "nothing selected", so the ids given here must not be 0.
        if (text.isEmpty()) continue;
        widest = std::max(widest, font_.getStringWidth(text));
        box->addItem(text, items[i].id);
    }
    const int row = getRowHeight();
    // With a row height of 20 and a widest text of 70 the box is 70 + 40 = 110 wide; without items
    // it is 160.
    box->setSize(widest >= 0 ? widest + 2 * row : 8 * row, row);
    return addedTo(parent, std::move(box));
}

std::unique_ptr<NumericBox> AppLookAndFeel::createNumericBox(juce::Component* parent, double step) {
    auto box = std::make_unique<NumericBox>(0.001);
    setupNumericBox(*box, parent, step);
    return box;
}

void AppLookAndFeel::setupNumericBox(NumericBox& box, juce::Component* parent, double step) {
    // A step of zero or less keeps the step the box already has, so a setup call can restyle a box
    // without changing how it counts.
    if (step > 0.0) box.setStep(step);
    box.setSize(6 * getRowHeight(), getRowHeight());
    addToParent(box, parent);
}

std::unique_ptr<TitleComponent> AppLookAndFeel::createTitle(juce::Component* parent, const juce::String& text) {
    auto title = std::make_unique<TitleComponent>(text);
    title->setSize(font_.getStringWidth(text) + 20, getTitleBarHeight());
    return addedTo(parent, std::move(title));
}

std::unique_ptr<juce::ListBox> AppLookAndFeel::createListBox(juce::Component* parent) {
    // The list starts without a model and without a size; the caller has to set both before rows
    // can appear.
    return addedTo(parent, std::make_unique<juce::ListBox>(juce::String(), nullptr));
}

std::unique_ptr<juce::TableListBox> AppLookAndFeel::createTableListBox(juce::Component* parent) {
    return addedTo(parent, std::make_unique<juce::TableListBox>(juce::String(), nullptr));
}

std::unique_ptr<UeberSlider> AppLookAndFeel::createUeberSlider(juce::Component* parent) {
    auto slider = std::make_unique<UeberSlider>(false);
    slider->setSize(getUeberSliderHeight(), getUeberSliderHeight());
    return addedTo(parent, std::move(slider));
}

std::unique_ptr<juce::Component> AppLookAndFeel::createComponent(juce::Component* parent) {
    return addedTo(parent, std::make_unique<juce::Component>());
}

std::unique_ptr<MiniIconButton> AppLookAndFeel::createMiniIconButton(juce::Component* parent,
                                                                     const juce::Image& image,
                                                                     const juce::String& tooltip) {
    auto button = addedTo(parent, std::make_unique<MiniIconButton>(image));
    button->setTooltip(tooltip);
    // The size follows the image, not the font: a 16 by 16 image gives a 20 by 20 button, and an
    // invalid image, whose sides count as 0, gives 4 by 4.
    button->setSize(image.getWidth() + 4, image.getHeight() + 4);
    return button;
}

// juce::ProgressBar keeps a reference to progress and reads it again while it runs, so the
// variable must outlive the returned bar. No size is set here.
std::unique_ptr<juce::ProgressBar> AppLookAndFeel::createProgressBar(double& progress, juce::Component* parent,
                                                                     const juce::String& text) {
    auto bar = addedTo(parent, std::make_unique<juce::ProgressBar>(progress));
    bar->setTextToDisplay(text);
    return bar;
}

}  // namespace Veltra
