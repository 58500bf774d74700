// The content of the file animation dialog: the files of a file-sequence animation on an item's A_FILENAME,
// their order, the animation mode and the timing in frames or seconds (after the time display preference), and
// the writing of the resulting RegularAnimator (or its removal) in one undo transaction when the dialog's Ok is
// pressed. Nothing reaches the item before that. It fills the inspector's animation dialog seam; the factory is
// installed when the library is linked. Message thread only.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "inspector/FileAnimationPrefsComponent.h"
#include "nodes/AnimationType.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/NumericBoxListener.h"

namespace Veltra {

class AnimatedFileListComponent;
class GridLayout;
class MiniIconButton;
class NodeItem;
class NumericBox;
class RegularAnimator;

// "Once" 3, "Loop" 1, "Ping-pong" 2: the ids are the animation types.
const std::vector<ComboBoxItem>& animationModeItems();

// At most this many sample times are built; a larger total is logged and cut.
inline constexpr uint64_t kMaxAnimationSampleTimes = 1000000;

class FileAnimationPrefsContent : public FileAnimationPrefsComponent,
                                  private juce::Button::Listener,
                                  private NumericBoxListener,
                                  private juce::ComboBox::Listener {
public:
    // The item is not owned; the constructor leaves it untouched.
    explicit FileAnimationPrefsContent(NodeItem* item);
    ~FileAnimationPrefsContent() override;
    // The factory the inspector's seam calls.
    static std::unique_ptr<FileAnimationPrefsComponent> make(NodeItem* item);

    void applyAnimation() override;

    // The steps of the dialog, open for the tests of its states.
    RegularAnimator* currentAnimator() const;
    void updatePeriod();
    void rebuildSampleTimes();
    void addFiles();

    float frameRate() const { return frameRate_; }
    float period() const { return period_; }
    AnimationType mode() const { return mode_; }
    bool framesDisplay() const { return framesDisplay_; }
    bool cleared() const { return cleared_; }
    AnimatedFileListComponent& fileList() { return *fileList_; }
    juce::TextButton& addFilesButton() { return *addFilesButton_; }
    juce::TextButton& clearButton() { return *clearButton_; }
    juce::Button& moveUpButton();
    juce::Button& moveDownButton();
    juce::Button& removeButton();
    juce::ComboBox& modeBox() { return *modeBox_; }
    juce::Label& frameRateLabel() { return *frameRateLabel_; }
    NumericBox& startField() { return *startField_; }
    NumericBox& perFileField() { return *perFileField_; }
    NumericBox& totalField() { return *totalField_; }

    void resized() override;

private:
    void loadAnimation();
    // Enables or disables the list and the timing controls that need files.
    void setFileControlsEnabled(bool enabled);

    void buttonClicked(juce::Button* button) override;
    void valueChanged(NumericBox& box) override;
    void comboBoxChanged(juce::ComboBox* box) override;

    NodeItem* item_;
    float frameRate_ = 24.0f;
    float period_ = 0.0f;
    AnimationType mode_ = ANIMATION_ONCE;
    bool framesDisplay_ = true;
    bool cleared_ = false;
    std::unique_ptr<GridLayout> layout_;
    std::unique_ptr<AnimatedFileListComponent> fileList_;
    std::unique_ptr<MiniIconButton> moveUpButton_;
    std::unique_ptr<MiniIconButton> moveDownButton_;
    std::unique_ptr<MiniIconButton> removeButton_;
    std::unique_ptr<juce::TextButton> addFilesButton_;
    std::unique_ptr<juce::TextButton> clearButton_;
    std::unique_ptr<juce::Label> modeLabel_;
    std::unique_ptr<juce::ComboBox> modeBox_;
    std::unique_ptr<juce::Label> frameRateCaption_;
    std::unique_ptr<juce::Label> frameRateLabel_;
    std::unique_ptr<juce::Label> startLabel_;
    std::unique_ptr<NumericBox> startField_;
    std::unique_ptr<juce::Label> perFileLabel_;
    std::unique_ptr<NumericBox> perFileField_;
    std::unique_ptr<juce::Label> totalLabel_;
    std::unique_ptr<NumericBox> totalField_;
};

}  // namespace Veltra
