// Access of the value operations to the value area of an Attribute.
#pragma once

#include <climits>
#include <cmath>

#include "nodes/Attribute.h"

namespace Veltra {

struct AttributeAccess {
    static int32_t* ints(Attribute& a) { return a.value_.ints; }
    static const int32_t* ints(const Attribute& a) { return a.value_.ints; }
    static float* floats(Attribute& a) { return a.value_.floats; }
    static const float* floats(const Attribute& a) { return a.value_.floats; }
    static char*& text(Attribute& a) { return a.text_; }
    static const char* text(const Attribute& a) { return a.text_; }
    static uint64_t& textSize(Attribute& a) { return a.textSize_; }
    static uint64_t textSize(const Attribute& a) { return a.textSize_; }
    static RefPtr<RefCounter>& array(Attribute& a) { return a.array_; }
    static const RefPtr<RefCounter>& array(const Attribute& a) { return a.array_; }
};

// Float to integer as the stores and the animators convert: truncation toward zero; values beyond the
// 32-bit range saturate, NaN gives 0.
inline int32_t truncToInt(double f) {
    if (std::isnan(f)) return 0;
    if (f >= 2147483647.0) return INT32_MAX;
    if (f <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(f);
}

// Float to integer as the typed reads convert: truncation toward zero; NaN and every value outside the
// 32-bit range give INT32_MIN, the processor's own "integer indefinite", without an out-of-range cast.
inline int32_t truncToIntRead(double f) {
    if (!(f > -2147483649.0 && f < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(f);
}

}  // namespace Veltra
