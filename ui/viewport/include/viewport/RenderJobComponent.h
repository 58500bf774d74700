// The "Render job" dialog: runs a render job graph over a range of frames. The user picks the first and last
// frame and an output folder; "Start" drives the graph one frame at a time through its index, action and
// status attributes and follows its status until the last frame is done, an error is reported or "Cancel".
// What a frame means and where its images go is the graph's script's business. The dialog closes when the graph
// is deleted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "nodes/ChangeManager.h"
#include "widgets/NumericBoxListener.h"

namespace Veltra {

class GridLayout;
class NodeGraph;
class NumericBox;
class TitleComponent;

class RenderJobComponent : public juce::Component,
                           public juce::Button::Listener,
                           public NumericBoxListener,
                           public NodeItemObserver {
public:
    // The values of the graph's action and status attributes.
    enum Action : int32_t { ACTION_NONE = 0, START_ITERATION = 1, FINISH_ITERATION = 2, RENDER = 3 };
    enum Status : int32_t { STATUS_NONE = 0, COMPLETED = 2, RENDER_ERROR = 3, SAVE_ERROR = 4, SKIPPED = 5 };
    enum ButtonState { IDLE, RUNNING };

    // Opens the dialog for the graph without blocking; the window owns and deletes the content.
    static RenderJobComponent* showWindow(NodeGraph* graph);

    // A null graph reads the node model's null graph.
    explicit RenderJobComponent(NodeGraph* graph);
    // A frame loop that still runs is finished first, so the graph is never left rendering.
    ~RenderJobComponent() override;

    void renderCurrentFrame();
    void finishJob(int32_t status);
    void setButtonState(ButtonState state);
    void setStatusText(const juce::String& text);

    bool isRunning() const { return !stopped_; }
    double progress() const { return progress_; }
    const juce::String& statusText() const { return statusText_; }
    NumericBox& startBox() { return *startBox_; }
    NumericBox& endBox() { return *endBox_; }
    juce::TextEditor& folderEditor() { return *folderEditor_; }
    juce::Label& totalLabel() { return *totalValue_; }
    juce::TextButton& startButton() { return *startButton_; }
    juce::TextButton& closeButton() { return *closeButton_; }
    juce::TextButton& cancelButton() { return *cancelButton_; }
    juce::TextButton& folderButton() { return *folderButton_; }

    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void valueChanged(NumericBox& box) override;
    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;

private:
    void start();
    void chooseFolder();
    // Empty, or an absolute existing writable folder.
    bool folderUsable(const std::string& text) const;
    // Follows the graph's events of the mask (replacing the earlier mask); nothing for the null graph.
    void observeGraph(uint32_t mask);
    void graphDeleted();

    std::unique_ptr<GridLayout> layout_;
    std::unique_ptr<TitleComponent> optionsTitle_;
    std::unique_ptr<juce::Label> totalLabel_, totalValue_;
    std::unique_ptr<juce::Label> startLabel_;
    std::unique_ptr<NumericBox> startBox_;
    std::unique_ptr<juce::Label> endLabel_;
    std::unique_ptr<NumericBox> endBox_;
    std::unique_ptr<juce::TextButton> folderButton_;
    std::unique_ptr<juce::TextEditor> folderEditor_;
    std::unique_ptr<TitleComponent> statusTitle_;
    std::unique_ptr<juce::ProgressBar> progressBar_;
    std::unique_ptr<juce::TextButton> startButton_, closeButton_, cancelButton_;
    double progress_ = 0.0;
    bool stopped_ = false;
    NodeGraph* graph_;
    bool observesGraph_;
    int32_t firstFrame_ = 1;
    int32_t endFrame_ = 1;
    int32_t currentFrame_ = 0;
    std::string outputFolder_;
    juce::String statusText_;
};

}  // namespace Veltra
