// The render job dialog: layout, frame range, output folder check and the frame loop driven through the
// graph's attributes; the dialog closes when its graph is deleted.
#include "viewport/RenderJobComponent.h"

#include "ResizableModalDialog.h"

#include <cfloat>
#include <cstdio>

#include "app/FileChoosers.h"
#include "app/VeltraApp.h"
#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "services/AppServices.h"
#include "nodes/NullObjects.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/GridLayout.h"
#include "widgets/NumericBox.h"
#include "widgets/TitleComponent.h"

namespace Veltra {

namespace {

// Can be null; the callers here check for that, and the dialog then runs without following the
// graph.
ChangeManager* changes() { return AppServices::changeManager(); }

// The graph's events the dialog follows while idle and while a job runs.
constexpr uint32_t kIdleMask = ITEM_DELETE;
// A running job moves on only through value changes of the graph, handled in onNodeItemChange().
// Deletion is in both masks, since it has to close the dialog in either state.
constexpr uint32_t kRunningMask = ITEM_DELETE | ITEM_VALUE_CHANGED;

}  // namespace

RenderJobComponent* RenderJobComponent::showWindow(NodeGraph* graph) {
    auto* content = new RenderJobComponent(graph);
    showResizableModalDialog(content, "Render job");
    return content;
}

// orNull() makes graph_ usable without a check even when no graph is given; observesGraph_
// remembers the difference, so that the null graph is not observed.
RenderJobComponent::RenderJobComponent(NodeGraph* graph)
    : layout_(std::make_unique<GridLayout>(*this)), graph_(&orNull(graph)), observesGraph_(graph != nullptr) {
    AppLookAndFeel& lf = getAppLookAndFeel();
    GridLayout& grid = *layout_;
    grid.startSetup(-1, -1, -1, -1);
    optionsTitle_ = lf.createTitle(this, "Export options");
    grid.add(*optionsTitle_, 0, 0);
    grid.startNestedGrid(0, 1, 0, 1, 0, 0, -1, -1);
    totalLabel_ = lf.createLabel(this, "Total frames:");
    grid.add(*totalLabel_, 0, 0);
    totalValue_ = lf.createLabel(this, {});
    grid.add(*totalValue_, 1, 0);
    startLabel_ = lf.createLabel(this, "Start frame:");
    grid.add(*startLabel_, 0, 1);
    startBox_ = lf.createNumericBox(this);
    grid.add(*startBox_, 1, 1);
    endLabel_ = lf.createLabel(this, "End frame:");
    grid.add(*endLabel_, 0, 2);
    endBox_ = lf.createNumericBox(this);
    grid.add(*endBox_, 1, 2);
    folderButton_ = lf.createTextButton(this, "Output folder...", {});
    folderButton_->changeWidthToFitText(lf.getTextButtonHeight());
    grid.add(*folderButton_, 0, 3);
    folderEditor_ = lf.createTextEditor(this, 0, 1);
    grid.add(*folderEditor_, 1, 3);
    grid.setColElasticity(0, 0.0f);
    grid.endNestedGrid();
    statusTitle_ = lf.createTitle(this, "Status");
    grid.add(*statusTitle_, 0, 2);
    progressBar_ = lf.createProgressBar(progress_, this, {});
    grid.add(*progressBar_, 0, 3);
    grid.startNestedGrid(0, 4, 0, 4, 0, 0, -1, -1);
    grid.addEmpty(0, 0);
    startButton_ = lf.createTextButton(this, "Start", {});
    grid.add(*startButton_, 1, 0);
    closeButton_ = lf.createTextButton(this, "Close", {});
    cancelButton_ = lf.createTextButton(this, "Cancel", {});
    // Close and Cancel share one cell; setButtonState() keeps exactly one of them visible.
    grid.add(*closeButton_, 2, 0);
    grid.add(*cancelButton_, 2, 0);
    grid.addEmpty(3, 0);
    grid.setColElasticity(1, 0.0f);
    grid.setColElasticity(2, 0.0f);
    grid.endNestedGrid();
    grid.setElasticityForAllRows(0.0f);
    grid.setRowElasticity(3, 1.0f);
    grid.endSetup();
    // Sets off resized(), which updates the layout, so it has to come after endSetup().
    setSize(450, 240);
    for (juce::Button* button : {startButton_.get(), closeButton_.get(), cancelButton_.get(), folderButton_.get()})
        button->addListener(this);
    startBox_->addListener(this);
    endBox_->addListener(this);

    setButtonState(IDLE);

    // Frames count from 1 in the boxes, so the default range of 1 to total covers the whole job.
    const int32_t total = graph_->getAttributeValue<int32_t>(A_TOTAL_FRAMES);
    totalValue_->setText(juce::String(total), juce::dontSendNotification);
    startBox_->setValue(1.0, false);
    endBox_->setValue(total, false);
    // With one frame or none there is no range to choose: the boxes stay at 1 and the total and
    // are disabled. A total of 0 leaves start 1 and end 0, which start() treats as an empty job.
    if (total >= 2) {
        for (NumericBox* box : {startBox_.get(), endBox_.get()}) {
            box->setLimits(1.0, total, -FLT_MAX, FLT_MAX);
            box->setStep(1.0);
        }
    } else {
        startBox_->setEnabled(false);
        endBox_->setEnabled(false);
    }
    observeGraph(kIdleMask);
}

// Does nothing for a dialog opened without a graph or after graphDeleted(), as both leave
// observesGraph_ false.
void RenderJobComponent::observeGraph(uint32_t mask) {
    if (!observesGraph_) return;
    if (ChangeManager* manager = changes()) manager->observeItem(graph_, this, mask, nullptr);
}

// A job still running is ended first, so that the graph gets its FINISH_ITERATION. finishJob()
// observes the graph again, so stopObserving() has to come after it.
RenderJobComponent::~RenderJobComponent() {
    if (!stopped_) finishJob(STATUS_NONE);
    if (ChangeManager* manager = changes()) manager->stopObserving(this);
}

void RenderJobComponent::resized() { layout_->update(); }

void RenderJobComponent::setButtonState(ButtonState state) {
    const bool running = state == RUNNING;
    startButton_->setEnabled(!running);
    closeButton_->setEnabled(!running);
    closeButton_->setVisible(!running);
    cancelButton_->setEnabled(running);
    cancelButton_->setVisible(running);
}

void RenderJobComponent::setStatusText(const juce::String& text) {
    statusText_ = text;
    progressBar_->setTextToDisplay(text);
}

// Keeps the start from passing the end by pulling the start back: 8 to 5 becomes 5 to 5. The value
// is set without notification, so this does not call itself.
void RenderJobComponent::valueChanged(NumericBox&) {
    const int start = static_cast<int>(startBox_->getValue());
    const int end = static_cast<int>(endBox_->getValue());
    if (start > end) startBox_->setValue(end, false);
}

void RenderJobComponent::buttonClicked(juce::Button* button) {
    if (button == startButton_.get()) {
        start();
    } else if (button == cancelButton_.get()) {
        setEnabled(false);
        // finishJob() leaves "Finished Rendering" as its text for STATUS_NONE, so the cancel text
        // has to be set after it.
        finishJob(STATUS_NONE);
        setStatusText("Cancelled");
        setEnabled(true);
    } else if (button == closeButton_.get()) {
        if (auto* window = findParentComponentOfClass<juce::DialogWindow>()) window->exitModalState(0);
    } else if (button == folderButton_.get()) {
        chooseFolder();
    }
}

void RenderJobComponent::chooseFolder() {
    const FileName chosen = browseForDirectory(veltraApp, "Choose directory", A_UNKNOWN, {});
    // An empty name means no folder was chosen, and the text in the editor stays.
    if (!chosen.isEmpty()) folderEditor_->setText(juce::String::fromUTF8(chosen.getFullString().c_str()));
}

// An empty folder is accepted and passed on to the graph as it is; any other must exist and be
// writable.
bool RenderJobComponent::folderUsable(const std::string& text) const {
    const FileName folder(text);
    if (folder.isEmpty()) return true;
    if (!folder.existsAsDirectory()) return false;  // a relative name is logged by the check
    const juce::File file = folder.toJuceFile();
    return file.isDirectory() && file.hasWriteAccess();
}

// Sets up the job and asks for its first frame; later frames are started from onNodeItemChange().
// The graph may answer inside evaluate(), so by the end of this method the job can be over
// already, and stopped_ decides which state the dialog is left in.
void RenderJobComponent::start() {
    juce::MouseCursor::showWaitCursor();
    setEnabled(false);
    // The boxes count from 1 with the end included; the job counts from 0 with the end excluded.
    // Frames 3 to 5 become firstFrame_ 2 and endFrame_ 5, which renders the indices 2, 3 and 4.
    firstFrame_ = static_cast<int32_t>(startBox_->getValue() - 1.0);
    endFrame_ = static_cast<int32_t>(endBox_->getValue());
    outputFolder_ = folderEditor_->getText().toStdString();
    // While this is true onNodeItemChange() ignores value changes, so setting the output directory
    // below cannot advance a frame.
    stopped_ = true;
    currentFrame_ = 0;
    if (!folderUsable(outputFolder_)) {
        setStatusText("Output folder either does not exist or locked");
    } else {
        observeGraph(kRunningMask);
        graph_->setAttributeValue(A_OUTPUT_DIRECTORY, outputFolder_);
        if (firstFrame_ < endFrame_) {
            // The frame and the flag are set before the graph is told to start, because its events
            // can arrive during evaluate() and read both.
            currentFrame_ = firstFrame_;
            stopped_ = false;
            graph_->setAttributeValue(A_ACTION, static_cast<int32_t>(START_ITERATION));
            graph_->evaluate(false, true);
            // The graph may have answered at once and ended the job already.
            if (!stopped_) renderCurrentFrame();
        } else {
            setStatusText("completed");
        }
    }
    // Reached with stopped_ true for an unusable folder, an empty range or a job that ended during
    // the calls above. The Cancel button appears only if the job is still running.
    if (stopped_) {
        observeGraph(kIdleMask);
    } else {
        setButtonState(RUNNING);
    }
    setEnabled(true);
    juce::MouseCursor::hideWaitCursor();
}

void RenderJobComponent::renderCurrentFrame() {
    // The share of frames finished before this one: for the indices 2 to 4 it shows 0, 1/3 and
    // 2/3, and finishJob() sets the full 1. start() has made sure that the range is not empty, so
    // the divisor is above 0.
    progress_ = static_cast<double>(currentFrame_ - firstFrame_) / static_cast<double>(endFrame_ - firstFrame_);
    char text[512];
    std::snprintf(text, sizeof(text), "Rendering frame %d / %d in %s ", currentFrame_ + 1, endFrame_,
                  graph_->name().c_str());
    setStatusText(juce::String::fromUTF8(text));
    graph_->setAttributeValue(A_INDEX, currentFrame_);
    // Clears the previous frame's result before the new RENDER; a COMPLETED left in place would be
    // counted again at the next value change.
    graph_->setAttributeValue(A_STATUS, static_cast<int32_t>(STATUS_NONE));
    graph_->setAttributeValue(A_ACTION, static_cast<int32_t>(RENDER));
    graph_->evaluate(false, true);
}

// Drives the frame loop: each COMPLETED or SKIPPED status starts the next frame until endFrame_ is
// reached. Deletion is handled before the stopped_ test because it matters in the idle state too.
void RenderJobComponent::onNodeItemChange(const ChangeEvent& event, void*) {
    if (event.type == ITEM_DELETE && event.item == graph_) {
        graphDeleted();
        return;
    }
    if (event.type != ITEM_VALUE_CHANGED || stopped_) return;
    const int32_t status = graph_->getAttributeValue<int32_t>(A_STATUS);
    switch (status) {
        // A skipped frame counts like a rendered one, and the job goes on.
        case COMPLETED:
        case SKIPPED:
            ++currentFrame_;
            if (currentFrame_ < endFrame_)
                renderCurrentFrame();
            else
                finishJob(status);
            break;
        // The first error ends the whole job; the frames after it are not rendered.
        case RENDER_ERROR:
        case SAVE_ERROR: finishJob(status); break;
        // Value changes that leave another status, such as the STATUS_NONE set by
        // renderCurrentFrame(), do not move the job.
        default: break;
    }
}

// The graph goes: a running job stops without another word to it, and the dialog closes. From here on the
// dialog reads the node model's null graph.
void RenderJobComponent::graphDeleted() {
    if (ChangeManager* manager = changes()) manager->stopObserving(this);
    // Makes later observeGraph() calls do nothing, and with stopped_ true the destructor does not
    // call finishJob() for the deleted graph.
    observesGraph_ = false;
    graph_ = &orNull(static_cast<NodeGraph*>(nullptr));
    stopped_ = true;
    currentFrame_ = 0;
    setButtonState(IDLE);
    setStatusText("The render job graph was deleted");
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>()) window->exitModalState(0);
}

// Ends a job for each outcome: all frames done, an error, Cancel or the destruction of the dialog.
// Statuses other than the two errors give the finished text.
void RenderJobComponent::finishJob(int32_t status) {
    progress_ = 1.0;
    observeGraph(kIdleMask);
    // Set before FINISH_ITERATION is evaluated, so that value changes caused by it are not taken
    // for the result of a frame.
    stopped_ = true;
    currentFrame_ = 0;
    setStatusText(status == SAVE_ERROR     ? "Failed to export files"
                  : status == RENDER_ERROR ? "Failed to render"
                                           : "Finished Rendering");
    setButtonState(IDLE);
    graph_->setAttributeValue(A_ACTION, static_cast<int32_t>(FINISH_ITERATION));
    graph_->evaluate(false, true);
}

}  // namespace Veltra
