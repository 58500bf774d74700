// The value types that ApiItem animates attributes with: one table from which every animation member is
// declared. VELTRA_API_ANIM_VALUE_KINDS(X) expands X(Type) once per type, Type being one value of one time
// sample; texts are handed over as char const* each.
#ifndef VELTRA_API_ANIM_VALUE_KINDS_H
#define VELTRA_API_ANIM_VALUE_KINDS_H

#include "veltra/ApiTypes.h"

#define VELTRA_API_ANIM_VALUE_KINDS(X) \
    X(bool)                            \
    X(int)                             \
    X(Veltra::Vec2<int>)               \
    X(Veltra::Vec3<int>)               \
    X(Veltra::Vec4<int>)               \
    X(float)                           \
    X(Veltra::Vec2<float>)             \
    X(Veltra::Vec3<float>)             \
    X(Veltra::Vec4<float>)             \
    X(Veltra::Matrix<float>)           \
    X(char const*)                     \
    X(unsigned char)

#endif  // VELTRA_API_ANIM_VALUE_KINDS_H
