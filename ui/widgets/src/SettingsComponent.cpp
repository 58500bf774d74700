// The settings component: its title, content and button row in a grid, and what its buttons do.
#include "widgets/SettingsComponent.h"

#include "widgets/AppLookAndFeel.h"

namespace Veltra {

SettingsComponent::SettingsComponent(juce::Component* content, const juce::String& title, int margin,
                                     const juce::String& okText, const juce::String& cancelText)
    : content_(content), margin_(margin), layout_(std::make_unique<GridLayout>(*this)) {
    AppLookAndFeel& lookAndFeel = getAppLookAndFeel();
    if (title.isNotEmpty()) {
        titleLabel_ = lookAndFeel.createLabel(this, title);
        titleLabel_->setJustificationType(juce::Justification::centredLeft);
    }
    if (content_ != nullptr) addAndMakeVisible(*content_);
    okButton_ = lookAndFeel.createTextButton(this, okText, {});
    okButton_->addListener(this);
    okButton_->addShortcut(juce::KeyPress(juce::KeyPress::returnKey));
    if (cancelText.isNotEmpty()) {
        cancelButton_ = lookAndFeel.createTextButton(this, cancelText, {});
        cancelButton_->addListener(this);
        cancelButton_->addShortcut(juce::KeyPress(juce::KeyPress::escapeKey));
    } else {
        okButton_->addShortcut(juce::KeyPress(juce::KeyPress::escapeKey));
    }

    const uint32_t t = titleLabel_ != nullptr ? 1 : 0;
    layout_->startSetup(margin_, margin_, -1, -1);
    if (titleLabel_ != nullptr) layout_->add(*titleLabel_, 0, 0);
    if (content_ != nullptr)
        layout_->add(*content_, 0, t);
    else
        layout_->addEmpty(0, t);
    layout_->startNestedGrid(0, t + 1, 0, t + 1, -1, -1, -1, -1);
    layout_->addEmpty(0, 0);
    layout_->add(*okButton_, 1, 0);
    layout_->setColElasticity(1, 0.0f);
    uint32_t next = 2;
    if (cancelButton_ != nullptr) {
        layout_->add(*cancelButton_, 2, 0);
        layout_->setColElasticity(2, 0.0f);
        next = 3;
    }
    layout_->addEmpty(next, 0);
    layout_->setElasticityForAllRows(0.0f);
    layout_->endNestedGrid();
    layout_->setElasticityForAllRows(0.0f);
    layout_->setRowElasticity(t, 1.0f);
    layout_->endSetup();
    setSize(layout_->width(), layout_->height());
}

std::unique_ptr<SettingsComponent> SettingsComponent::create(juce::Component* content, const juce::String& title,
                                                             int margin, const juce::String& okText,
                                                             const juce::String& cancelText) {
    return std::make_unique<SettingsComponent>(content, title, margin, okText, cancelText);
}

SettingsComponent::~SettingsComponent() {
    // The content is the caller's: it leaves before the layout and the buttons go.
    if (content_ != nullptr) removeChildComponent(content_);
    titleLabel_.reset();
    cancelButton_.reset();
    okButton_.reset();
    layout_.reset();
}

void SettingsComponent::resized() { layout_->update(); }

void SettingsComponent::buttonClicked(juce::Button* button) {
    int result = 0;
    if (button == cancelButton_.get())
        result = 2;
    else if (button == okButton_.get())
        result = 1;
    else
        return;
    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>()) dialog->exitModalState(result);
}

}  // namespace Veltra
