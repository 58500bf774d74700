// Conversion between floats and 16-bit IEEE half floats (round to nearest even, overflow to infinity).
#pragma once

#include <cstddef>
#include <cstdint>

uint16_t floatToHalf(float value);
float halfToFloat(uint16_t half);
void float3ToHalf3(const float* source, uint16_t* destination);
void floatsToHalves(uint16_t* destination, const float* source, size_t count);
void halvesToFloats(float* destination, const uint16_t* source, uint64_t count);
