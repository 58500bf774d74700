// What a numeric box tells the editors that listen to it: a value set with notification, every step of a drag
// (before the value changes) and the end of a drag, where editors close the merging of their undo steps.
#pragma once

namespace Veltra {

class NumericBox;

class NumericBoxListener {
public:
    virtual void valueChanged(NumericBox& box) = 0;
    virtual void dragStarted(NumericBox& box) { (void)box; }
    virtual void dragEnded(NumericBox& box) { (void)box; }

protected:
    ~NumericBoxListener() = default;
};

}  // namespace Veltra
