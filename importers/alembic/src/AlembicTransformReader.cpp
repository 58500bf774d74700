// Reading the matrices of Alembic transforms at a time, with interpolation between samples, visibility,
// the animation's span and the changes an interval needs.
#include "importers/alembic/AlembicTransformReader.h"

#include <algorithm>
#include <cmath>

#include "foundation/Log.h"
#include "importers/alembic/AlembicConversions.h"
#include "importers/alembic/SampleTimeSpan.h"
#include "importers/alembic/archive/Visibility.h"
#include "nodes/Attribute.h"
#include "nodes/AttributeInfo.h"

namespace Veltra {

namespace {
// Takes the place of a hidden or unreadable transform, so that the output still has one matrix per
// transform and the instances keep their indices.
constexpr Matrix<float> kZeroMatrix{};
}  // namespace

AlembicTransformReader::AlembicTransformReader(float scale) : mScale(scale) {}

AlembicTransformReader::~AlembicTransformReader() = default;

// mSchemas and mVisibilities are parallel lists with one index for both. A transform without a
// visibility property therefore stores an invalid one, and a schema without samples is left out of
// both. The span is worked out before either list grows, so an exception there can't leave them
// out of step.
void AlembicTransformReader::addXform(const abc::IXformSchema& schema) {
    std::lock_guard lock(mLock);
    if (schema.getNumSamples() == 0) return;
    if (!schema.isConstant()) mSpan = widenSpan(mSpan, sampleTimeSpan(schema));
    abc::ICharProperty visibility = abc::GetVisibilityProperty(schema.getObject());
    // The visibility's samples widen the span too, so a constant transform that blinks still
    // counts as animated. This has to happen before the property is moved into the list.
    if (visibility.valid()) mSpan = widenSpan(mSpan, sampleTimeSpan(visibility));
    mVisibilities.push_back(std::move(visibility));
    mSchemas.push_back(schema);
}

size_t AlembicTransformReader::transformCount() const {
    std::lock_guard lock(mLock);
    return mSchemas.size();
}

// Expects the caller to hold mLock, as matricesAt does.
bool AlembicTransformReader::isHidden(size_t index, float time) const {
    const abc::ICharProperty& visibility = mVisibilities[index];
    if (!visibility.valid()) return false;
    try {
        // Visibility isn't blended: the nearest sample decides. With samples at 0 and 1, time 0.6
        // takes the one at 1. A time that isn't finite takes the first sample.
        const abc::ISampleSelector selector =
            std::isfinite(time) ? abc::ISampleSelector(double(time), abc::kNearIndex) : abc::ISampleSelector(0);
        return visibility.getValue(selector) == abc::kVisibilityHidden;
    } catch (const abc::Exception& e) {
        logErrorFmt("%s", e.what());
        // A transform whose visibility can't be read is treated as hidden.
        return true;
    }
}

// mSample0 and mSample1 are scratch members that each call overwrites, so the caller must hold
// mLock although the method is const.
Matrix<float> AlembicTransformReader::matrixAt(size_t index, float time) const {
    const abc::IXformSchema& schema = mSchemas[index];
    try {
        if (!std::isfinite(time)) {
            schema.get(mSample0, abc::ISampleSelector(0));
            return fromImathMatrix(mSample0.getMatrix(), mScale);
        }
        const abc::TimeSamplingPtr sampling = schema.getTimeSampling();
        const auto samples = int64_t(schema.getNumSamples());
        const auto [i0, t0] = sampling->getFloorIndex(double(time), samples);
        const auto [i1, t1] = sampling->getCeilIndex(double(time), samples);
        schema.get(mSample0, abc::ISampleSelector(i0));
        // Both searches found the same sample, so no blend is needed. Returning here also keeps
        // the division below from having a zero divisor.
        if (i0 == i1) return fromImathMatrix(mSample0.getMatrix(), mScale);
        schema.get(mSample1, abc::ISampleSelector(i1));
        // The weight is the position between the two samples: with t0 = 1, t1 = 2 and time 1.25 it
        // is 0.25.
        return interpolate(mSample0, mSample1, (time - float(t0)) / float(t1 - t0), mScale);
    } catch (const abc::Exception& e) {
        logErrorFmt("%s", e.what());
        return kZeroMatrix;
    }
}

// Overwrites s0 with the blended channels when the topologies match; callers must not expect the
// sample to be intact afterwards.
Matrix<float> AlembicTransformReader::interpolate(abc::XformSample& s0, const abc::XformSample& s1, float w,
                                                float scale) {
    // Matching operations are blended value by value: a rotation of 10 degrees in s0 and 30 in s1
    // gives 10 * 0.75 + 30 * 0.25 = 15 degrees for w = 0.25.
    if (s0.isTopologyEqual(s1)) {
        // Channel by channel, so that rotations interpolate by angle.
        for (size_t op = 0; op < s0.getNumOps(); ++op) {
            abc::XformOp& a = s0[op];
            const abc::XformOp& b = s1[op];
            for (size_t c = 0; c < a.getNumChannels(); ++c)
                a.setChannelValue(c, a.getChannelValue(c) * double(1.0f - w) + b.getChannelValue(c) * double(w));
        }
        return fromImathMatrix(s0.getMatrix(), scale);
    }
    // With different operations there are no channels to pair, so the finished matrices are
    // blended element by element, which in general doesn't keep a rotation rigid.
    const Matrix<float> a = fromImathMatrix(s0.getMatrix(), scale);
    const Matrix<float> b = fromImathMatrix(s1.getMatrix(), scale);
    Matrix<float> result;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) result.m[r][c] = a.m[r][c] + (b.m[r][c] - a.m[r][c]) * w;
    return result;
}

// Appends one matrix per transform in the order they were added, and leaves what out already
// holds.
void AlembicTransformReader::matricesAt(SourceArray<Matrix<float>>& out, float time) const {
    std::lock_guard lock(mLock);
    out.reserve(out.size() + mSchemas.size());
    for (size_t i = 0; i < mSchemas.size(); ++i) out.append(isHidden(i, time) ? kZeroMatrix : matrixAt(i, time));
}

void AlembicTransformReader::apply(const float& time, bool, Attribute& attribute) {
    std::lock_guard lock(mLock);
    SourceArray<Matrix<float>> matrices;
    // mLock is already held here and matricesAt locks it again, so it must be a mutex that one
    // thread may lock repeatedly.
    matricesAt(matrices, time);
    // A single-matrix attribute takes the first transform only; with no transforms it keeps its
    // value.
    if (attribute.info().isArray)
        attribute.setMatrixArray(adoptSourceArray(matrices));
    else if (!matrices.empty())
        attribute.setMatrix(matrices[0]);
}

std::pair<float, float> AlembicTransformReader::timeSpan() const {
    std::lock_guard lock(mLock);
    return {mSpan.x, mSpan.y};
}

// Estimates how many steps one transform needs in the interval: its share of the samples, plus
// extra steps for large rotations. Overwrites the scratch samples, so mLock must be held.
uint32_t AlembicTransformReader::changeCount(size_t index, float start, float end) const {
    const abc::IXformSchema& schema = mSchemas[index];
    try {
        const abc::TimeSamplingPtr sampling = schema.getTimeSampling();
        const auto samples = int64_t(schema.getNumSamples());
        const auto [i0, t0] = sampling->getFloorIndex(double(start), samples);
        const auto [i1, t1] = sampling->getCeilIndex(double(end), samples);
        double changes = 0.0;
        // The samples that enclose the interval are scaled down to its length and rounded. With
        // samples at 0, 1, 2 and so on, the interval 2.5 to 4.5 is enclosed by 2 and 5: 3 * (2 /
        // 3) gives 2 changes.
        if (t1 != t0) changes = std::floor(double(i1 - i0) * (double(end - start) / (t1 - t0)) + 0.5);
        if (i0 != i1) {
            schema.get(mSample0, abc::ISampleSelector(i0));
            schema.get(mSample1, abc::ISampleSelector(i1));
            // The two samples may differ in their operations, so only positions present in both
            // are compared, and only when the types agree.
            const size_t ops = std::min(mSample0.getNumOps(), mSample1.getNumOps());
            for (size_t op = 0; op < ops; ++op) {
                const abc::XformOp& a = mSample0[op];
                const abc::XformOp& b = mSample1[op];
                if (a.getType() != b.getType()) continue;
                double turn = 0.0;
                switch (a.getType()) {
                case abc::kRotateOperation: turn = std::abs(a.getAngle() - b.getAngle()); break;
                case abc::kRotateXOperation:
                case abc::kRotateYOperation:
                case abc::kRotateZOperation:
                    turn = std::abs(a.getChannelValue(0) - b.getChannelValue(0));
                    break;
                default: break;
                }
                // Each full 20 degrees between the two outer samples adds a step: a turn of 50
                // degrees adds 2.
                changes += std::floor(turn / 20.0);
            }
        }
        // The comparison is written so that NaN also gives 0. The cap below comes before the cast
        // because converting a double beyond the range of uint32_t is undefined.
        if (!(changes > 0.0)) return 0;
        return changes >= 4294967295.0 ? UINT32_MAX : uint32_t(changes);
    } catch (const abc::Exception& e) {
        logErrorFmt("%s", e.what());
        return 0;
    }
}

uint32_t AlembicTransformReader::changeCount(float start, float end) const {
    std::lock_guard lock(mLock);
    if (!std::isfinite(start) || !std::isfinite(end) || end < start) return 0;
    uint32_t most = 0;
    // Takes the largest count and not the sum, because one update delivers the matrices of all
    // transforms together.
    for (size_t i = 0; i < mSchemas.size(); ++i) most = std::max(most, changeCount(i, start, end));
    return most;
}

void AlembicTransformReader::writeXml(std::ostream&, uint32_t, const char*) const {}

}  // namespace Veltra
