// The time control strip: unit conversions, the time range of the two root graphs, the slider's limits, and
// the undoable changes of time, frame rate and unit.
#include "viewport/TimeComponent.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "app/ApplicationProject.h"
#include "app/ApplicationUndoHistory.h"
#include "services/AppServices.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/UndoHistory.h"
#include "nodetypes/graphs/ProjectSettingsGraph.h"
#include "widgets/AppLookAndFeel.h"
#include "viewport/TimeControlOwner.h"

namespace Veltra {

namespace {

// Keeps one time in seconds, time_, in step with the project's two root graphs and shows it on a
// slider as seconds or frames. A move of the slider is converted to seconds and sent to both
// graphs inside an undo transaction; changes made elsewhere come back through onTimeChanged(). The
// slider's limits depend on the time range, the unit and the frame rate, so a change to one of
// these ends in updateSlider(). Where the code sets the slider itself it sends no notification, so
// that showing a time doesn't write it back. The project, undo history and preferences may each be
// absent and are looked up at each use.
ApplicationProject* currentProject() {
    ProjectManager* projects = AppServices::projectManager();
    return projects != nullptr ? dynamic_cast<ApplicationProject*>(projects->currentProject()) : nullptr;
}

Node* projectSettings() {
    ApplicationProject* project = currentProject();
    return project != nullptr ? project->projectSettings() : nullptr;
}

bool recordsNormally(const UndoHistory& undo) { return undo.recordingMode() == UNDO_MODE_RECORDING; }

// A merged transaction where the application's history is there, a plain one otherwise.
void beginMerged(UndoHistory* undo, const void* component, int milliseconds) {
    // A null history fails the cast as well and then falls through both branches.
    if (auto* history = dynamic_cast<ApplicationUndoHistory*>(undo))
        history->beginMergedTransaction(component, milliseconds, 0);
    else if (undo != nullptr)
        undo->beginTransaction();
}

void endMerging() {
    if (auto* history = dynamic_cast<ApplicationUndoHistory*>(AppServices::undoHistory())) history->endMerging();
}

// A span of zero length counts as empty too.
bool isEmpty(Vec2<float> span) { return span.x >= span.y; }

// A whole frame number from the single-precision product, within the frames the slider's double holds
// exactly; a product that is not a number counts as frame 0.
int64_t clampedFrame(float frame) {
    // Tested first because a NaN passes through clamp() and its conversion to an integer is
    // undefined. An infinite product is clamped to the limit.
    if (std::isnan(frame)) return 0;
    const double limit = static_cast<double>(TimeComponent::kMaxFrame);
    return static_cast<int64_t>(std::clamp(static_cast<double>(frame), -limit, limit));
}

}  // namespace

TimeComponent::TimeComponent(TimeControlOwner& owner) : owner_(owner) {
    addAndMakeVisible(fpsBox_);
    addAndMakeVisible(fpsLabel_);
    addAndMakeVisible(slider_);
    addAndMakeVisible(unitBox_);
    if (ChangeManager* changes = AppServices::changeManager()) changes->addTimeObserver(this);
    slider_.addListener(this);
    fpsBox_.addListener(this);

    Node* settings = projectSettings();
    fpsBox_.setValue(settings != nullptr ? settings->getAttributeValue<float>(A_FRAMES_PER_SECOND) : 0.0f, false);
    fpsBox_.setLimits(0.0, 1000.0, -FLT_MAX, FLT_MAX);
    fpsBox_.setLogarithmic(true);

    unitBox_.addItem("Time:", UNIT_TIME);
    unitBox_.addItem("Frame:", UNIT_FRAME);
    Node* preferences = AppServices::localPreferences();
    unitBox_.setSelectedId(preferences != nullptr ? preferences->getAttributeValue<int32_t>(A_TIME_DISPLAY) : UNIT_TIME,
                           juce::dontSendNotification);
    unitBox_.addListener(this);

    // Comes after the frame rate is filled in, since the limits in frames are computed from it.
    // time_ is read only afterwards, so updateSliderValue() has to follow.
    updateTimeRange();
    time_ = settings != nullptr ? settings->getAttributeValue<float>(A_TIME) : 0.0f;
    updateSliderValue();
}

TimeComponent::~TimeComponent() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->removeTimeObserver(this);
}

// Replaces a frame rate of zero or less by 1000, so that the division in valueChanged() and the
// slider's step of 1 / fps stay finite.
double TimeComponent::conversionFps() const {
    const double fps = fpsBox_.getValue();
    return fps > 0.0 ? fps : 1000.0;
}

// Snaps to a whole frame when only rounding noise separates the two. 0.1f seconds at 30 fps gives
// about 3.00000004, which becomes 3, while 0.05 seconds gives 1.5 and stays between frames.
double TimeComponent::displayValue(float time) const {
    if (unit() != UNIT_FRAME) return time;
    const double f = static_cast<double>(time) * conversionFps();
    const float r = static_cast<float>(std::floor(f + 0.5));
    return std::fabs(f - r) < 1e-5 * std::fabs(f) ? r : f;
}

// The 0.1 absorbs rounding in the product: a start that comes out as 29.99999 still gives frame 30
// rather than 29. The box's own value is used, not conversionFps(), so at 0 fps both ends are
// frame 0 and the frame range is empty.
int64_t TimeComponent::firstFrame() const {
    if (start_ >= end_) return 0;
    const float fps = static_cast<float>(fpsBox_.getValue());
    return clampedFrame(std::floor(start_ * fps + 0.1f));
}

// Mirrors firstFrame() by rounding up: 60.00001 gives 60, but 60.3 gives 61, so a frame that is
// clearly begun is included.
int64_t TimeComponent::lastFrame() const {
    if (start_ >= end_) return 0;
    const float fps = static_cast<float>(fpsBox_.getValue());
    return clampedFrame(std::ceil(end_ * fps - 0.1f));
}

// The answer can differ by unit. A range from 0 to 0.001 seconds is a range in time, but at 30 fps
// both of its ends are frame 0.
bool TimeComponent::hasTimeRange() const {
    return unit() == UNIT_FRAME ? firstFrame() < lastFrame() : start_ < end_;
}

void TimeComponent::updateTimeRange() {
    ApplicationProject* project = currentProject();
    Vec2<float> a{0, 0}, b{0, 0};
    if (project != nullptr) {
        if (RootNodeGraph* scene = project->rootGraph()) a = scene->animationTimeSpan();
        if (RootNodeGraph* settings = project->settingsGraph()) b = settings->animationTimeSpan();
    }
    // Joins the two spans, leaving out an empty one so that its numbers can't widen the range: 2
    // to 5 and 0 to 3 give 0 to 5. If both are empty the result is empty and the slider is
    // disabled.
    Vec2<float> range = b;
    if (!isEmpty(a)) range = isEmpty(b) ? a : Vec2<float>{std::min(a.x, b.x), std::max(a.y, b.y)};
    start_ = range.x;
    end_ = range.y;
    updateSlider();
}

void TimeComponent::setSliderDisabled() {
    // Gives the slider a valid dummy range, as start_ and end_ may be equal or reversed here.
    slider_.setLimits(0.0, 1.0, 1.0);
    slider_.setEnabled(false);
}

void TimeComponent::updateSlider() {
    if (unit() == UNIT_FRAME) {
        const int64_t first = firstFrame(), last = lastFrame();
        if (first >= last) {
            setSliderDisabled();
            return;
        }
        slider_.setEnabled(true);
        slider_.setLimits(static_cast<double>(first), static_cast<double>(last), 1.0);
        // time_ is in seconds, so a new frame rate moves the value: 2 seconds is frame 60 at 30
        // fps and frame 120 at 60 fps.
        slider_.setValue(displayValue(time_), juce::dontSendNotification);
        return;
    }
    if (start_ >= end_) {
        setSliderDisabled();
        return;
    }
    slider_.setEnabled(true);
    slider_.setLimits(start_, end_, 1.0 / conversionFps());
}

void TimeComponent::updateSliderValue() { slider_.setValue(displayValue(time_), juce::dontSendNotification); }

void TimeComponent::paint(juce::Graphics& g) { g.fillAll(getAppLookAndFeel().getBackgroundColour()); }

void TimeComponent::resized() {
    const juce::Font font = getAppLookAndFeel().getFont();
    const int h = getHeight() - 12, w = getWidth();
    const juce::BorderSize<int> border = fpsLabel_.getBorderSize();
    const int labelWidth = font.getStringWidth(fpsLabel_.getText()) + border.getLeftAndRight();
    fpsLabel_.setBounds(8, 6, labelWidth, h);
    fpsBox_.setBounds(labelWidth + 16, 6, 80, h);
    int comboWidth = 0;
    // The box is as wide as its longest item plus 30 pixels, so its width doesn't change with the
    // selection.
    for (int i = 0; i < unitBox_.getNumItems(); ++i)
        comboWidth = std::max(comboWidth, font.getStringWidth(unitBox_.getItemText(i)) + 30);
    unitBox_.setBounds(labelWidth + 104, 6, comboWidth, h);
    // Leaves 8 pixels after the unit box and 8 at the right edge: the left side plus this width
    // comes to w - 8.
    slider_.setBounds(labelWidth + comboWidth + 112, 6, w - 120 - labelWidth - comboWidth, h);
}

void TimeComponent::valueChanged(UeberSlider& slider) {
    if (&slider != &slider_) return;
    const double value = slider_.getValue();
    // Frame 45 at 30 fps becomes 1.5 seconds.
    time_ = static_cast<float>(unit() == UNIT_FRAME ? value / conversionFps() : value);
    UndoHistory* undo = AppServices::undoHistory();
    beginMerged(undo, this, 1000);
    if (ApplicationProject* project = currentProject()) {
        if (RootNodeGraph* scene = project->rootGraph()) scene->updateTime(time_, false);
        if (RootNodeGraph* settings = project->settingsGraph()) settings->updateTime(time_, true);
    }
    if (undo != nullptr) undo->endTransaction();
}

void TimeComponent::dragEnded(UeberSlider&) { endMerging(); }

void TimeComponent::valueChanged(NumericBox& box) {
    if (&box != &fpsBox_) return;
    // The limits in frames and the step in seconds both depend on the rate, so they are renewed
    // before the value is stored.
    updateSlider();
    UndoHistory* undo = AppServices::undoHistory();
    beginMerged(undo, this, fpsBox_.isDragging() ? 0 : 1000);
    if (Node* settings = projectSettings()) {
        // Recorded ahead of the write, since the call names just the node and the attribute, not
        // the old value.
        if (undo != nullptr && recordsNormally(*undo)) undo->recordAttributeChange(settings, A_FRAMES_PER_SECOND);
        settings->setAttributeValue(A_FRAMES_PER_SECOND, static_cast<float>(fpsBox_.getValue()));
        settings->evaluate(true, true);
    }
    if (undo != nullptr) undo->endTransaction();
}

void TimeComponent::dragEnded(NumericBox&) { endMerging(); }

void TimeComponent::comboBoxChanged(juce::ComboBox* box) {
    if (box != &unitBox_) return;
    UndoHistory* undo = AppServices::undoHistory();
    if (undo != nullptr) undo->beginTransaction();
    if (Node* preferences = AppServices::localPreferences()) {
        if (undo != nullptr && recordsNormally(*undo)) undo->recordAttributeChange(preferences, A_TIME_DISPLAY);
        preferences->setAttributeValue(A_TIME_DISPLAY, static_cast<int32_t>(unitBox_.getSelectedId()));
        preferences->evaluate(false, true);
    }
    if (undo != nullptr) undo->endTransaction();
    // hasTimeRange() depends on the unit, so the owner is told to look at the visibility again.
    owner_.updateTimeControlVisibility();
    updateSlider();
    // In time mode updateSlider() sets only the limits, so the value is converted to the new unit
    // here.
    updateSliderValue();
}

void TimeComponent::onTimeChanged(const TimeChangeEvent& event) {
    if (event.kind == TimeChangeEvent::INTERVAL_CHANGED) {
        updateTimeRange();
        owner_.updateTimeControlVisibility();
    } else if (event.kind == TimeChangeEvent::TIME_CHANGED) {
        ApplicationProject* project = currentProject();
        if (project == nullptr || event.rootGraph == nullptr) return;
        // Time changes of graphs other than the project's two roots are ignored.
        if (event.rootGraph != project->rootGraph() && event.rootGraph != project->settingsGraph()) return;
        time_ = event.rootGraph->attributes().time();
        updateSliderValue();
    }
}

}  // namespace Veltra
