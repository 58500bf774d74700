// The statistics collector that the application creates at start-up and the render target calls as it
// renders. It observes nothing yet: its handler and its record operation do nothing.
#pragma once

#include <cstdint>
#include <string>

#include <juce_core/juce_core.h>

#include "nodes/ChangeManager.h"

namespace Veltra {

class Statistics : public NodeItemObserver {
public:
    Statistics() = default;
    virtual ~Statistics();
    Statistics(const Statistics&) = delete;
    Statistics& operator=(const Statistics&) = delete;

    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;

    // Takes a record that the render target passes; does nothing.
    template <typename Record>
    void record(const Record&) {}

private:
    juce::CriticalSection lock_;
    std::string first_;
    std::string second_;
    uint64_t counter_ = 0;
};

}  // namespace Veltra
