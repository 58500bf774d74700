// The time span of an animated Alembic source (the times of its first and last sample), and the widening of
// one span by another, shared by the attribute animators of the import.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>

#include "foundation/VectorTypes.h"
#include "importers/alembic/archive/ICurves.h"
#include "importers/alembic/archive/IPoints.h"
#include "importers/alembic/archive/IPolyMesh.h"
#include "importers/alembic/archive/IScalarProperty.h"
#include "importers/alembic/archive/ISubD.h"
#include "importers/alembic/archive/IXform.h"
#include "importers/alembic/archive/TimeSampling.h"

namespace Veltra {

// (time of sample 0, time of sample n − 1) of sampling; the empty span (0, 0) without samples or sampling.
inline Vec2<float> sampleTimeSpan(const abc::TimeSamplingPtr& sampling, size_t numSamples) {
    if (!sampling || numSamples == 0) return {0.0f, 0.0f};
    return {float(sampling->getSampleTime(0)), float(sampling->getSampleTime(int64_t(numSamples) - 1))};
}

// A schema on its sampling. The schemas count their samples as the import needs them: a transform the more
// of its channel values and inherit flags, a polygon mesh and curves their positions, a subdivision surface
// its schema, points the more of positions and ids.
template <typename Schema>
    requires std::same_as<Schema, abc::IXformSchema> || std::same_as<Schema, abc::IPolyMeshSchema> ||
             std::same_as<Schema, abc::ICurvesSchema> || std::same_as<Schema, abc::ISubDSchema> ||
             std::same_as<Schema, abc::IPointsSchema>
Vec2<float> sampleTimeSpan(const Schema& schema) {
    return sampleTimeSpan(schema.getTimeSampling(), schema.getNumSamples());
}
// A visibility or other scalar property.
inline Vec2<float> sampleTimeSpan(const abc::IScalarProperty& property) {
    return sampleTimeSpan(property.getTimeSampling(), property.getNumSamples());
}

// Empty when its start is not below its end.
inline bool isEmptySpan(const Vec2<float>& span) { return !(span.x < span.y); }

// a widened by b: b when a is empty, a when b is empty, else the span over both.
inline Vec2<float> widenSpan(const Vec2<float>& a, const Vec2<float>& b) {
    if (isEmptySpan(a)) return b;
    if (isEmptySpan(b)) return a;
    return {std::min(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace Veltra
