// What the camera navigators need to know of the render target that shows a camera: the bounds of the scene it
// renders, the render target node it renders and that node's film resolution. The render core's render target
// implements it.
#pragma once

#include "foundation/VectorTypes.h"

namespace Veltra {

class Node;

class RenderTargetView {
public:
    virtual ~RenderTargetView() = default;

    // The bounds of the current render data: minimum x, y, z, then maximum x, y, z.
    virtual void getCameraState(float bounds[6]) const = 0;
    // The render target node being rendered; null when there is none (for example a material preview).
    virtual Node* renderTargetNode() const = 0;
    // Width and height of the film settings of a render target node.
    virtual Vec2<int> getFilmResolution(const Node& renderTargetNode) const = 0;
};

}  // namespace Veltra
