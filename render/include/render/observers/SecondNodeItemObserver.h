// An observer that lets its owner watch items under a second observer identity: every event it receives goes
// unchanged to the owner's own handler, and destroying it removes all of its registrations.
#pragma once

#include "nodes/ChangeManager.h"

namespace Veltra {

class SecondNodeItemObserver : public NodeItemObserver {
public:
    explicit SecondNodeItemObserver(NodeItemObserver& owner) : owner_(&owner) {}
    SecondNodeItemObserver(const SecondNodeItemObserver&) = delete;
    SecondNodeItemObserver& operator=(const SecondNodeItemObserver&) = delete;
    virtual ~SecondNodeItemObserver();

    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;

    NodeItemObserver& owner() const { return *owner_; }

private:
    NodeItemObserver* owner_;
};

}  // namespace Veltra
