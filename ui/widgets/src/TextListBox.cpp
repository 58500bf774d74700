// The text list box: selection by text and the painting of its rows.
#include "widgets/TextListBox.h"

#include "widgets/AppLookAndFeel.h"

namespace Veltra {

SimpleListBoxModel::SimpleListBoxModel(const juce::StringArray& strings, TextListBox& listBox)
    : strings_(strings), listBox_(listBox) {}

void SimpleListBoxModel::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool rowIsSelected) {
    AppLookAndFeel& lookAndFeel = getAppLookAndFeel();
    const bool enabled = listBox_.isEnabled();
    if (rowIsSelected) lookAndFeel.drawListRowBackground(g, width, height, enabled, nullptr);
    if (row < 0 || row >= strings_.size()) return;
    const juce::Colour text = lookAndFeel.getTextColour();
    g.setColour(enabled ? text : text.withAlpha(0.6f));
    g.drawText(strings_[row], juce::Rectangle<int>(3, 0, width - 6, height), juce::Justification::centredLeft, true);
}

namespace {

juce::StringArray utf8Strings(std::initializer_list<const char*> strings) {
    juce::StringArray result;
    for (const char* text : strings) result.add(juce::String::fromUTF8(text != nullptr ? text : ""));
    return result;
}

}  // namespace

TextListBox::TextListBox(const juce::String& name, const juce::StringArray& strings)
    : juce::ListBox(name), model_(std::make_unique<SimpleListBoxModel>(strings, *this)) {
    setModel(model_.get());
}

TextListBox::TextListBox(const juce::String& name, std::initializer_list<const char*> strings)
    : TextListBox(name, utf8Strings(strings)) {}

TextListBox::~TextListBox() { setModel(nullptr); }

bool TextListBox::selectItem(const juce::String& text, bool dontScroll, bool deselectOthersFirst) {
    const int row = model_->strings().indexOf(text, false);
    if (row < 0) return false;
    selectRow(row, dontScroll, deselectOthersFirst);
    return true;
}

juce::String TextListBox::getSelectedText(int n) const {
    const int row = getSelectedRow(n);
    return row >= 0 && row < model_->strings().size() ? model_->strings()[row] : juce::String();
}

const char* TextListBox::getSelectedTextUtf8(int n) {
    const int row = getSelectedRow(n);
    if (row < 0 || row >= model_->strings().size()) return nullptr;
    selectedUtf8_ = model_->strings()[row].toStdString();
    return selectedUtf8_.c_str();
}

}  // namespace Veltra
