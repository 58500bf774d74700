// The matrix of a transform sample and the comparison of operation stacks.
#include "importers/alembic/archive/XformSample.h"

namespace Veltra::abc {

Imath::M44d XformSample::getMatrix() const {
    Imath::M44d matrix;
    for (const XformOp& op : mOps) matrix = op.getMatrix() * matrix;
    return matrix;
}

bool XformSample::isTopologyEqual(const XformSample& other) const {
    if (mOps.size() != other.mOps.size()) return false;
    for (size_t i = 0; i < mOps.size(); ++i)
        if (mOps[i].getType() != other.mOps[i].getType()) return false;
    return true;
}

}  // namespace Veltra::abc
