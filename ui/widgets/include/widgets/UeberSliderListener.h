// What an UeberSlider tells its listeners: every change of its value, and the end of a drag on its slider.
#pragma once

namespace Veltra {

class UeberSlider;

class UeberSliderListener {
public:
    virtual void valueChanged(UeberSlider& slider) = 0;
    virtual void dragEnded(UeberSlider& slider) { (void)slider; }

protected:
    ~UeberSliderListener() = default;
};

}  // namespace Veltra
