// Tracks whether an environment's texture is to be importance sampled, at which size, and the stamp since
// which its source has been unchanged; the device builds a new distribution whenever that stamp moves on.
#pragma once

#include <cstdint>

#include "foundation/VectorTypes.h"
#include "nodes/ChangeManager.h"

namespace Veltra {

class Node;

class EnvironmentCdf : public NodeItemObserver {
public:
    static constexpr int kMaxWidth = 4000;
    static constexpr int kMaxHeight = 2000;

    // How the image size of a texture node is found; the default reads its A_SIZE attribute and gives (0, 0)
    // for a node without one. Tests put a double of their own here.
    using ImageSizeReader = Vec2<int> (*)(Node& texture);
    static void setImageSizeReader(ImageSizeReader reader);

    EnvironmentCdf() = default;
    EnvironmentCdf(const EnvironmentCdf&) = delete;
    EnvironmentCdf& operator=(const EnvironmentCdf&) = delete;
    ~EnvironmentCdf();

    // Re-targets the tracker at the environment (null: none) with the stamp.
    void update(Node* environment, uint64_t stamp);
    // Whether the texture is an image texture to sample; sets the resolution when it is.
    bool qualify(Node* texture);
    // Has observer follow the inputs that decide the distribution.
    void observeInputs(NodeItemObserver* observer);
    void reset();

    Node* textureNode() const { return textureNode_; }
    Node* environmentNode() const { return environmentNode_; }
    Vec2<int> resolution() const { return resolution_; }
    uint64_t sourceStamp() const { return sourceStamp_; }

    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;

private:
    Node* textureNode_ = nullptr;
    Node* environmentNode_ = nullptr;
    Vec2<int> resolution_{0, 0};
    bool changed_ = false;
    uint64_t sourceStamp_ = 0;
};

// The clamped distribution size of an image: each dimension saturated to 0 .. the limit.
Vec2<int> clampedCdfResolution(Vec2<int> imageSize);

}  // namespace Veltra
