// What a render device asks its render thread during a long render pass: whether to go on. The thread serves
// pending requests meanwhile.
#pragma once

namespace Veltra {

class RenderPassInterrupt {
public:
    // False when the pass should end early (new data is waiting or the thread is asked to exit).
    virtual bool continuePass() = 0;

protected:
    ~RenderPassInterrupt() = default;
};

}  // namespace Veltra
