// A list box of plain strings with a model of its own. Message thread only.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class TextListBox;

// The strings of a text list box, painted one per row.
class SimpleListBoxModel : public juce::ListBoxModel {
public:
    SimpleListBoxModel(const juce::StringArray& strings, TextListBox& listBox);

    const juce::StringArray& strings() const { return strings_; }

    int getNumRows() override { return strings_.size(); }
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;

private:
    juce::StringArray strings_;
    TextListBox& listBox_;
};

class TextListBox : public juce::ListBox {
public:
    TextListBox(const juce::String& name, const juce::StringArray& strings);
    // C strings read as UTF-8.
    TextListBox(const juce::String& name, std::initializer_list<const char*> strings);
    ~TextListBox() override;

    // Selects the first row whose string equals the text (case-sensitive); false, the selection kept, when none.
    bool selectItem(const juce::String& text, bool dontScroll, bool deselectOthersFirst);
    // The string of the n-th selected row, or the empty string.
    juce::String getSelectedText(int n) const;
    // The same as UTF-8, or null when there is none; valid until the next call.
    const char* getSelectedTextUtf8(int n);

    SimpleListBoxModel& getTextModel() { return *model_; }

private:
    std::unique_ptr<SimpleListBoxModel> model_;
    std::string selectedUtf8_;
};

}  // namespace Veltra
