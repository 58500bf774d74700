// An IPv4 address edited in four numeric boxes, most significant byte first. Listeners hear of every change,
// in the order they were added. Message thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/NumericBox.h"

namespace Veltra {

class IpAddressBox : public juce::Component, public NumericBoxListener {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void ipAddressChanged(IpAddressBox& box) = 0;
    };

    IpAddressBox();
    ~IpAddressBox() override;

    uint32_t getAddress() const { return address_; }
    void setAddress(uint32_t address, bool notify);
    void notifyListeners();
    // A listener already added is logged and not added again.
    void addListener(Listener* listener);
    // The box of byte 0 (most significant) to 3.
    NumericBox& byteBox(int index) { return *boxes_.at(static_cast<size_t>(index)); }

    void resized() override;
    void valueChanged(NumericBox& box) override;

private:
    std::array<std::unique_ptr<NumericBox>, 4> boxes_;
    uint32_t address_ = 0;
    std::vector<Listener*> listeners_;
};

}  // namespace Veltra
