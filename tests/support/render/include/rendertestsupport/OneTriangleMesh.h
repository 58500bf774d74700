// The mesh data of the smallest scene the render tests build: one triangle (0,0,0), (1,0,0), (0,1,0), written
// into a mesh node's attributes.
#pragma once

#include <initializer_list>

#include "foundation/RefArrays.h"
#include "foundation/RefCounter.h"
#include "foundation/VectorTypes.h"
#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"

namespace rendertestsupport {

inline void setOneTriangle(Veltra::AttributeSet& attributes) {
    using namespace Veltra;
    const Vec3<float> vertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    attributes.attribute(A_VERTICES).setFloat3Array(makeRef<ConstRefArray<Vec3<float>>>(vertices, 3));
    attributes.attribute(A_VERTICES_PER_POLY).setIntArray(makeRef<ConstRefArray<int>>(std::initializer_list<int>{3}));
    attributes.attribute(A_POLY_VERTEX_INDICES)
        .setIntArray(makeRef<ConstRefArray<int>>(std::initializer_list<int>{0, 1, 2}));
}

}  // namespace rendertestsupport
