// The export configurations list model: its rows, their renaming labels and the forwarded selection.
#include "preferences/ConfigurationListData.h"

#include "preferences/RenderPassesExportConfigurator.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

ConfigurationListData::EditableTextCustomComponent::EditableTextCustomComponent(ConfigurationListData& owner,
                                                                                int row)
    : owner_(owner), row_(row) {
    // A double click edits; leaving the editor keeps what was typed.
    setEditable(false, true, false);
    setText(owner_.nameAt(row_), juce::dontSendNotification);
}

void ConfigurationListData::EditableTextCustomComponent::setRow(int row) {
    row_ = row;
    if (!isBeingEdited()) setText(owner_.nameAt(row_), juce::dontSendNotification);
}

void ConfigurationListData::EditableTextCustomComponent::mouseDown(const juce::MouseEvent& event) {
    owner_.selectOnly(row_);
    juce::Label::mouseDown(event);
}

void ConfigurationListData::EditableTextCustomComponent::textWasEdited() {
    owner_.renameConfiguration(row_, getText());
}

ConfigurationListData::ConfigurationListData(juce::ListBox& list, RenderPassesExportConfigurator& configurator,
                                             std::vector<RenderPassesExportConfigurationRef>& configurations)
    : list_(list), configurator_(configurator), configurations_(configurations) {}

int ConfigurationListData::getNumRows() { return static_cast<int>(configurations_.size()); }

void ConfigurationListData::paintListBoxItem(int, juce::Graphics& g, int width, int height, bool selected) {
    if (selected) getAppLookAndFeel().drawListRowBackground(g, width, height, true, nullptr);
}

juce::Component* ConfigurationListData::refreshComponentForRow(int row, bool, juce::Component* existing) {
    if (row < 0 || row >= getNumRows()) {
        delete existing;
        return nullptr;
    }
    // The list refreshes a row from inside the row's own mouse press (the press selects the row): the label is
    // reused rather than deleted under its running handler.
    if (auto* label = dynamic_cast<EditableTextCustomComponent*>(existing)) {
        label->setRow(row);
        return label;
    }
    delete existing;
    return new EditableTextCustomComponent(*this, row);
}

void ConfigurationListData::selectedRowsChanged(int lastRowSelected) {
    configurator_.showSelectedConfiguration(lastRowSelected);
}

void ConfigurationListData::renameConfiguration(int row, const juce::String& name) {
    if (row < 0 || row >= getNumRows()) return;
    configurations_[static_cast<size_t>(row)]->setName(name.toStdString());
}

juce::String ConfigurationListData::nameAt(int row) const {
    if (row < 0 || row >= static_cast<int>(configurations_.size())) return {};
    return juce::String::fromUTF8(configurations_[static_cast<size_t>(row)]->getName().c_str());
}

}  // namespace Veltra
