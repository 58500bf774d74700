// What the time control strip needs of the view that hosts it: showing or hiding the strip when the animation
// range or the time unit changed. The render viewport implements it.
#pragma once

namespace Veltra {

class TimeControlOwner {
public:
    virtual void updateTimeControlVisibility() = 0;

protected:
    ~TimeControlOwner() = default;
};

}  // namespace Veltra
