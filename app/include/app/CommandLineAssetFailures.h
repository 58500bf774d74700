// The command line's observer of files that failed to load: each failure becomes one error line on standard
// error (and in the log), and the nodes they belong to are kept, so that the command-line render can tell
// whether what it renders needs one of them.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>

#include "nodes/AssetLoadFailures.h"

namespace Veltra {

class Node;

class CommandLineAssetFailures : public AssetLoadObserver {
public:
    // Registers itself as the observer; the destructor puts the previous one back.
    CommandLineAssetFailures();
    ~CommandLineAssetFailures();
    CommandLineAssetFailures(const CommandLineAssetFailures&) = delete;
    CommandLineAssetFailures& operator=(const CommandLineAssetFailures&) = delete;

    void assetLoadFailed(const AssetLoadFailure& failure) override;

    // Whether a failure belongs to the render target or the mesh (either may be null), to an item inside their
    // pins, or to an item they read from through connections.
    bool affects(const Node* renderTarget, const Node* mesh) const;

private:
    AssetLoadObserver* previous_ = nullptr;
    mutable std::mutex mutex_;
    std::set<uint32_t> failedNodeIds_;
};

}  // namespace Veltra
