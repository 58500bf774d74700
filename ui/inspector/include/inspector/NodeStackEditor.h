// What an inspector row asks of the full editor it shows: its width (the editor picks its own height) and its
// linear or logarithmic distribution, which the row's log-scale toggle switches. Value editors implement it
// next to their toolkit component base; an editor without it is sized by the row and has no log-scale toggle.
#pragma once

namespace Veltra {

class NodeStackEditor {
public:
    virtual void setWidth(int width) = 0;
    virtual bool hasLogScaleOption() const { return false; }
    virtual bool isLogScale() const { return false; }
    virtual void toggleLogScale() {}

protected:
    ~NodeStackEditor() = default;
};

}  // namespace Veltra
