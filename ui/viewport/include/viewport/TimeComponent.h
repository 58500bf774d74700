// The animation strip at the bottom of the render viewport: the project's frames per second, the unit of the
// time shown ("Time:" seconds or "Frame:" numbers) and a slider over the project's animation range. Moving the
// slider sets the time of the project's scene graph and settings graph as one undoable step (moves within a
// second merge); the slider follows time changes made elsewhere.
#pragma once

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "nodes/ChangeManager.h"
#include "widgets/NumericBox.h"
#include "widgets/NumericBoxListener.h"
#include "widgets/UeberSlider.h"
#include "widgets/UeberSliderListener.h"

namespace Veltra {

class TimeControlOwner;

class TimeComponent : public juce::Component,
                      public UeberSliderListener,
                      public NumericBoxListener,
                      public juce::ComboBox::Listener,
                      public MessageThreadTimeObserver {
public:
    enum Unit : int32_t { UNIT_TIME = 1, UNIT_FRAME = 2 };
    // The largest frame number shown: every frame up to it is a whole double.
    static constexpr int64_t kMaxFrame = int64_t(1) << 53;

    explicit TimeComponent(TimeControlOwner& owner);
    ~TimeComponent() override;

    bool hasTimeRange() const;
    void updateTimeRange();
    void updateSlider();
    void updateSliderValue();

    // The frames per second conversions use: the box value when above 0, else 1000.
    double conversionFps() const;
    // The slider value of a time in the current unit.
    double displayValue(float time) const;
    // The first and last frame of the time range (both 0 for an empty range), within +-kMaxFrame.
    int64_t firstFrame() const;
    int64_t lastFrame() const;
    float rangeStart() const { return start_; }
    float rangeEnd() const { return end_; }
    float currentTime() const { return time_; }

    NumericBox& fpsBox() { return fpsBox_; }
    UeberSlider& slider() { return slider_; }
    juce::ComboBox& unitBox() { return unitBox_; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void valueChanged(UeberSlider& slider) override;
    void dragEnded(UeberSlider& slider) override;
    void valueChanged(NumericBox& box) override;
    void dragEnded(NumericBox& box) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    void onTimeChanged(const TimeChangeEvent& event) override;

private:
    int32_t unit() const { return unitBox_.getSelectedId(); }
    void setSliderDisabled();

    TimeControlOwner& owner_;
    NumericBox fpsBox_{0.001};
    UeberSlider slider_{false};
    juce::Label fpsLabel_{"fps", "FPS:"};
    juce::ComboBox unitBox_{"time"};
    float start_ = 0.0f, end_ = 0.0f;
    float time_ = 0.0f;
};

}  // namespace Veltra
