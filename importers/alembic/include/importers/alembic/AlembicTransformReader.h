// The attribute animator that gives a matrix attribute the transforms of an Alembic archive at any time:
// one matrix per transform added, read again from the archive's samples around each time asked for (a
// transform whose object is hidden at that time gives the zero matrix). Every operation holds the reader's
// own recursive mutex, so evaluations from several threads are serialised per reader.
#pragma once

#include <mutex>
#include <utility>
#include <vector>

#include "foundation/RefArrays.h"
#include "foundation/VectorTypes.h"
#include "importers/alembic/archive/ITypedScalarProperty.h"
#include "importers/alembic/archive/IXform.h"
#include "importers/alembic/archive/XformSample.h"
#include "nodes/AttributeAnimator.h"

namespace Veltra {

class AlembicTransformReader : public AttributeAnimator {
public:
    // scale: metres per file unit, multiplying translations.
    explicit AlembicTransformReader(float scale);
    ~AlembicTransformReader() override;

    // Appends the transform and widens the span by its samples (when animated) and its object's visibility;
    // a transform without samples is not added.
    void addXform(const abc::IXformSchema& schema);
    // Appends one matrix per transform at time (sample 0 at a time that is not finite).
    void matricesAt(SourceArray<Matrix<float>>& out, float time) const;
    size_t transformCount() const;
    // The matrix a fraction w of the way from s0 to s1: channel by channel when the two have the same
    // operation stack (s0 receives the channels), else element by element of the two matrices.
    static Matrix<float> interpolate(abc::XformSample& s0, const abc::XformSample& s1, float w, float scale);

    // Writes the matrices at time into an array attribute, or the first one into a matrix attribute.
    void apply(const float& time, bool firstApplication, Attribute& attribute) override;
    // The first and last time of the animation; (0, 0) when nothing is animated.
    std::pair<float, float> timeSpan() const override;
    // The most changes any transform needs over the interval: its samples in it, and one more per 20 degrees
    // that a rotation turns between the samples around it. 0 for an interval that ends before it starts.
    uint32_t changeCount(float start, float end) const override;
    // The attribute's current value is what a scene file keeps: nothing is written.
    void writeXml(std::ostream& out, uint32_t id, const char* indentation) const override;

private:
    Matrix<float> matrixAt(size_t index, float time) const;
    bool isHidden(size_t index, float time) const;
    uint32_t changeCount(size_t index, float start, float end) const;

    mutable std::recursive_mutex mLock;
    const float mScale;
    std::vector<abc::IXformSchema> mSchemas;
    std::vector<abc::ICharProperty> mVisibilities;
    Vec2<float> mSpan{0.0f, 0.0f};
    // Scratch samples of the reads, kept so that their operation lists are not allocated again.
    mutable abc::XformSample mSample0;
    mutable abc::XformSample mSample1;
};

}  // namespace Veltra
