// The top-level hierarchy builder: a binned surface-area-heuristic builder over box centroids (eight bins
// per axis) with a median split where binning finds no useful plane and a first split that separates the
// boxes covering more than a third of the scene's area. Jobs run in parallel for long lists; the finished
// tree is numbered afterwards in first-in first-out job order, so the result does not depend on the number
// of workers. The whole build runs in the constructor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/Cancelable.h"
#include "geometry/Box.h"
#include "geometry/Bxh.h"

namespace geometry {

template <typename BxhType>
class TopLevelBxHBuilder : public Cancelable {
public:
    using BoxType = typename BxhType::BoxType;

    // One input box and its position in the caller's list (what leaves store).
    struct Entry {
        BoxType box;
        uint32_t index;
    };

    // Builds into target (bounds, kind and leaf sizes already set; nodes and leafIds empty) over count >= 1
    // boxes; the target's cancel flag stops it.
    TopLevelBxHBuilder(BxhType& target, const BoxType* boxes, size_t count);
    virtual ~TopLevelBxHBuilder();
    TopLevelBxHBuilder(const TopLevelBxHBuilder&) = delete;
    TopLevelBxHBuilder& operator=(const TopLevelBxHBuilder&) = delete;

    // False when the build was canceled; the target's arrays are then incomplete.
    bool completed() const { return mCompleted; }

private:
    struct Build;
    bool mCompleted = false;
};

extern template class TopLevelBxHBuilder<Bxh<3u>>;
extern template class TopLevelBxHBuilder<Bxh<2u>>;

}  // namespace geometry
