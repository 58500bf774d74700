// One sample of a transform: its operation stack with their channel values and whether it inherits its
// parent's transform. Its matrix composes the operations so that the first one listed is applied last.
#pragma once

#include <Imath/ImathMatrix.h>

#include <cstddef>
#include <vector>

#include "importers/alembic/archive/XformOp.h"

namespace Veltra::abc {

class XformSample {
public:
    void addOp(const XformOp& op) { mOps.push_back(op); }
    size_t getNumOps() const { return mOps.size(); }
    const XformOp& getOp(size_t index) const { return mOps[index]; }
    XformOp& operator[](size_t index) { return mOps[index]; }
    const XformOp& operator[](size_t index) const { return mOps[index]; }
    void clear() { mOps.clear(); }

    bool getInheritsXforms() const { return mInherits; }
    void setInheritsXforms(bool inherits) { mInherits = inherits; }

    // The product of the operations' matrices, the last operation's on the left (row-vector convention).
    Imath::M44d getMatrix() const;
    // The same number of operations, of the same types in the same order.
    bool isTopologyEqual(const XformSample& other) const;

private:
    std::vector<XformOp> mOps;
    bool mInherits = true;
};

}  // namespace Veltra::abc
