// Conversions between the node model's values and the Alembic archive's: transforms, string arrays,
// texture coordinates and the names of objects written into an archive.
#pragma once

#include <Imath/ImathMatrix.h>

#include <string>

#include "foundation/RefArrays.h"
#include "foundation/VectorTypes.h"
#include "importers/alembic/archive/ArraySample.h"
#include "importers/alembic/archive/OArrayProperty.h"
#include "importers/alembic/archive/OObject.h"

namespace Veltra {

class Attribute;

// The node model's 3 × 4 row-major transform (translation in the fourth column) as the archive's 4 × 4
// matrix in the row-vector convention (translation in row 3).
Imath::M44d toImathMatrix(const Matrix<float>& m);
// The inverse, with the translation multiplied by scale (metres per file unit) in single precision.
Matrix<float> fromImathMatrix(const Imath::M44d& m, float scale);

// Replaces every '/' of name by '\' and, when parent has a child of that name, appends "_1", "_2" … until
// the name is free.
void makeUniqueAlembicChildName(const abc::OObject& parent, std::string& name);

// The strings of a string array sample, copied; empty for a null sample, one of another type and one
// without dimensions.
RefPtr<ConstRefArray<char const*>> stringArrayFromSample(const abc::ArraySamplePtr& sample);
// Texture coordinates (u, v) of a two-float array sample as (u, v, 0); empty as above.
RefPtr<ConstRefArray<Vec3<float>>> vec3ArrayFromUvSample(const abc::ArraySamplePtr& sample);

// Writes the attribute's string array (none when it holds no array) as one sample of a single dimension.
void writeStringArrayProperty(abc::OArrayProperty& property, const Attribute& attribute);

}  // namespace Veltra
