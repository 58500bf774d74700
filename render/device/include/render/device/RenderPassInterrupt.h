// What a render device asks its render thread during a long render pass: whether to go on (the thread serves
// pending requests meanwhile), and whether it must stop at once.
#pragma once

#include <atomic>

namespace Veltra {

class RenderPassInterrupt {
public:
    // False when the pass should end early (new data is waiting or the thread is asked to exit).
    virtual bool continuePass() = 0;
    // A flag that becomes true once the thread must stop at once (it is asked to exit): the device may then
    // cut a running launch short and drop its slice. Null when the thread never asks for that.
    virtual const std::atomic<bool>* stopFlag() const { return nullptr; }

protected:
    ~RenderPassInterrupt() = default;
};

}  // namespace Veltra
