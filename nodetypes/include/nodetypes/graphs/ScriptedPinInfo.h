// A pin description that a script gives to one input of a scripted graph, shared by counted references.
// It either borrows the description of an existing pin of a node type or owns one built for it, together
// with copies of the texts and tables that description points into.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "foundation/RefCounter.h"
#include "nodes/NodePinInfo.h"

namespace Veltra {

class ScriptedPinInfo : public RefCounter {
public:
    ScriptedPinInfo() = default;
    ScriptedPinInfo(const ScriptedPinInfo&) = delete;
    ScriptedPinInfo& operator=(const ScriptedPinInfo&) = delete;
    // Frees the kept copies, then the description when it is owned.
    ~ScriptedPinInfo() override;

    // Copies the bytes into a new buffer that lives as long as this object and returns it.
    void* keepCopy(const void* bytes, size_t length);

    std::vector<std::unique_ptr<unsigned char[]>> keptCopies;
    const NodePinInfo* pinInfo = nullptr;  // null when the script gave none
    bool ownsPinInfo = false;
};

}  // namespace Veltra
