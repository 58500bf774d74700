// The module details: the captions grid and the values of a registered descriptor.
#include "preferences/ModuleInfoComponent.h"

#include <string>

#include "app/Module.h"
#include "app/ModuleRegistry.h"
#include "foundation/SystemInfo.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/GridLayout.h"

namespace Veltra {

namespace {

// Shows the details of one module at a time as captions with values beside them. The constructor
// creates every label once, with empty values, and showModule then only swaps the texts, so the
// grid is not rebuilt on a selection. Registry strings are decoded as UTF-8 on their way into the
// labels.
juce::String utf8(const std::string& text) { return juce::String::fromUTF8(text.c_str()); }

}  // namespace

ModuleInfoComponent::ModuleInfoComponent() : layout_(std::make_unique<GridLayout>(*this)) {
    // The row number indexes captions and values alike, so this order has to match the field
    // constants: the caption "Type:" must sit at index TYPE, or it would stand beside another
    // field's value.
    static constexpr const char* kCaptions[FIELD_COUNT] = {"Name:", "Description:", "Module id:",
                                                           "Type:", "Path:",        "Version:"};
    AppLookAndFeel& lf = getAppLookAndFeel();
    GridLayout& grid = *layout_;
    grid.startSetup(0, 0, -1, -1);
    for (uint32_t row = 0; row < FIELD_COUNT; ++row) {
        captions_[row] = lf.createLabel(this, kCaptions[row]);
        grid.add(*captions_[row], 0, row);
        values_[row] = lf.createLabel(this, juce::String());
        grid.add(*values_[row], 1, row);
    }
    grid.setElasticityForAllRows(0.0f);
    grid.setColElasticity(0, 0.0f);
    grid.endSetup();
    setSize(grid.width(), grid.height());
}

ModuleInfoComponent::~ModuleInfoComponent() = default;

void ModuleInfoComponent::showModule(int32_t id) {
    const VeltraModuleInfo* info = ModuleRegistry::instance().findModuleInfo(id);
    // An id the registry does not know blanks every value, so details of the module shown before
    // do not linger.
    if (info == nullptr) {
        for (auto& label : values_) label->setText({}, juce::dontSendNotification);
        return;
    }
    values_[NAME]->setText(utf8(info->name), juce::dontSendNotification);
    values_[DESCRIPTION]->setText(utf8(info->description), juce::dontSendNotification);
    values_[ID]->setText(juce::String(info->id), juce::dontSendNotification);
    values_[TYPE]->setText(utf8(moduleTypeName(info->type)), juce::dontSendNotification);
    values_[PATH]->setText(utf8(info->libraryFile.getFullString()), juce::dontSendNotification);
    values_[VERSION]->setText(utf8(versionString(info->version)), juce::dontSendNotification);
}

// Relies on layout_ being made in the initializer list, because the constructor's setSize already
// leads here.
void ModuleInfoComponent::resized() { layout_->update(); }

}  // namespace Veltra
