// The licence viewer's construction, drawing, layout and its OK button.
#include "widgets/LicenseComponent.h"

#include "app/ResourceRecordTable.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

constexpr juce::uint32 kLicenseBackground = 0xff252525;

// The licence record's bytes as UTF-8; empty when the record is not bound.
juce::String licenceText() {
    const ResourceRecordEntry& record = resourceRecordTable[ResourceRecordIndex::kLicenceText];
    if (record.data == nullptr || record.size <= 0) return {};
    return juce::String::fromUTF8(reinterpret_cast<const char*>(record.data), record.size);
}

}  // namespace

LicenseComponent::LicenseComponent() {
    setName("LicenseComponent");

    licenseText_ = std::make_unique<juce::TextEditor>("licenseText");
    addAndMakeVisible(*licenseText_);
    licenseText_->setMultiLine(true, true);
    licenseText_->setReturnKeyStartsNewLine(false);
    licenseText_->setReadOnly(true);
    licenseText_->setScrollbarsShown(true);
    licenseText_->setCaretVisible(false);
    licenseText_->setPopupMenuEnabled(false);
    licenseText_->setText({}, false);

    ok_ = std::make_unique<juce::TextButton>("ok");
    addAndMakeVisible(*ok_);
    ok_->setExplicitFocusOrder(1);
    ok_->setButtonText(TRANS("OK"));
    ok_->addListener(this);

    licenseText_->setFont(getAppLookAndFeel().getScaledMonospacedFont(1.0f));
    licenseText_->setText(licenceText(), false);
    setSize(760, 600);
}

LicenseComponent::~LicenseComponent() {
    licenseText_.reset();
    ok_.reset();
}

void LicenseComponent::paint(juce::Graphics& g) { g.fillAll(juce::Colour(kLicenseBackground)); }

void LicenseComponent::resized() {
    licenseText_->setBounds(8, 8, getWidth() - 16, getHeight() - 54);
    ok_->setBounds(getWidth() / 2 - 75, getHeight() - 38, 150, 24);
}

void LicenseComponent::buttonClicked(juce::Button* button) {
    if (button != ok_.get()) return;
    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>()) dialog->exitModalState(0);
}

}  // namespace Veltra
