/*
 * Converts between 32-bit and 16-bit floating-point numbers with Imath, one at a time or as
 * arrays. The array functions apply the same conversion to each element, in blocks of 16 followed
 * by the rest.
 */
#include "foundation/HalfFloat.h"

#include <Imath/half.h>

// Magnitudes too large for a half become infinity.
uint16_t floatToHalf(float value) { return Imath::half(value).bits(); }

// The table has an entry for each of the 65536 bit patterns, so no range check is needed.
float halfToFloat(uint16_t half) { return imath_half_to_float_table[half].f; }

void float3ToHalf3(const float* source, uint16_t* destination) {
    for (int i = 0; i < 3; ++i) destination[i] = floatToHalf(source[i]);
}

void floatsToHalves(uint16_t* destination, const float* source, size_t count) {
    // For 35 values, two blocks cover 32 and the second loop the last 3.
    size_t i = 0;
    for (; i + 16 <= count; i += 16)
        for (size_t k = 0; k < 16; ++k) destination[i + k] = floatToHalf(source[i + k]);
    for (; i < count; ++i) destination[i] = floatToHalf(source[i]);
}

void halvesToFloats(float* destination, const uint16_t* source, uint64_t count) {
    uint64_t i = 0;
    for (; i + 16 <= count; i += 16)
        for (uint64_t k = 0; k < 16; ++k) destination[i + k] = imath_half_to_float_table[source[i + k]].f;
    for (; i < count; ++i) destination[i] = imath_half_to_float_table[source[i]].f;
}
