// A render target as the camera navigators see it, with scene bounds, render target node and film resolution
// set by the test. Header-only: usable by every test program that links the node types.
#pragma once

#include "nodetypes/cameras/RenderTargetView.h"

namespace testsupport {

class FakeRenderTargetView : public Veltra::RenderTargetView {
public:
    float bounds[6] = {-1, -1, -1, 1, 1, 1};
    Veltra::Node* node = nullptr;
    Veltra::Vec2<int> film{1, 1};
    mutable int filmRequests = 0;

    void getCameraState(float out[6]) const override {
        for (int i = 0; i < 6; ++i) out[i] = bounds[i];
    }
    Veltra::Node* renderTargetNode() const override { return node; }
    Veltra::Vec2<int> getFilmResolution(const Veltra::Node&) const override {
        ++filmRequests;
        return film;
    }
};

}  // namespace testsupport
