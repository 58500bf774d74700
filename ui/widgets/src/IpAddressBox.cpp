// The address box: four byte boxes, the address they make, and their layout with 4-pixel gaps.
#include "widgets/IpAddressBox.h"

#include <algorithm>
#include <cmath>

#include "foundation/Log.h"

namespace Veltra {

IpAddressBox::IpAddressBox() {
    for (auto& box : boxes_) {
        box = std::make_unique<NumericBox>(1.0);
        box->setLimits(0.0, 255.0, -NumericBox::kNoLimit, NumericBox::kNoLimit);
        box->setDraggable(false, false);
        box->addListener(this);
        addAndMakeVisible(*box);
    }
}

IpAddressBox::~IpAddressBox() = default;

void IpAddressBox::setAddress(uint32_t address, bool notify) {
    const uint32_t bytes[] = {address >> 24, (address >> 16) & 0xff, (address >> 8) & 0xff, address & 0xff};
    for (size_t i = 0; i < boxes_.size(); ++i) boxes_[i]->setValue(bytes[i], false);
    address_ = address;
    if (notify) notifyListeners();
}

void IpAddressBox::notifyListeners() {
    const std::vector<Listener*> listeners = listeners_;
    for (Listener* listener : listeners) listener->ipAddressChanged(*this);
}

void IpAddressBox::addListener(Listener* listener) {
    if (listener == nullptr) return;
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) {
        logError("Duplicate listener (%p)", static_cast<void*>(listener));
        return;
    }
    listeners_.push_back(listener);
}

void IpAddressBox::valueChanged(NumericBox&) {
    uint32_t address = 0;
    for (const auto& box : boxes_)
        address = (address << 8) | (static_cast<uint32_t>(static_cast<int64_t>(box->getValue())) & 0xffu);
    address_ = address;
    notifyListeners();
}

void IpAddressBox::resized() {
    const int w = (getWidth() - 20) / 4;
    for (int i = 0; i < 4; ++i) boxes_[static_cast<size_t>(i)]->setBounds(i * (w + 4), 0, w, getHeight());
}

}  // namespace Veltra
