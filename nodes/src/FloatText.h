// The fast path of formatFloat: printf's "%g" (six significant digits) of a float whose value lies in the
// range scene data lives in, computed exactly from the float's binary mantissa and exponent with integer
// arithmetic (round half to even on the exact value, as printf rounds). Values outside that range (zero,
// very small or large magnitudes, non-finite values) are left to the caller's general conversion.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace Veltra::floattext {

using U128 = unsigned __int128;

constexpr int kMaxDecimals = 30;

constexpr std::array<U128, kMaxDecimals + 1> makePowers() {
    std::array<U128, kMaxDecimals + 1> powers{};
    U128 p = 1;
    for (int i = 0; i <= kMaxDecimals; ++i, p *= 10) powers[i] = p;
    return powers;
}
inline constexpr std::array<U128, kMaxDecimals + 1> kPowersOf10 = makePowers();

// mantissa / 2^shift * 10^decimals rounded half to even; false when it does not fit.
inline bool scaledDigits(uint32_t mantissa, int shift, int decimals, uint64_t& digits) {
    if (decimals < 0 || decimals > kMaxDecimals || shift <= 0 || shift >= 124) return false;
    const U128 product = static_cast<U128>(mantissa) * kPowersOf10[static_cast<size_t>(decimals)];
    U128 quotient = product >> shift;
    const U128 rest = product - (quotient << shift);
    const U128 half = static_cast<U128>(1) << (shift - 1);
    if (rest > half || (rest == half && (quotient & 1) != 0)) ++quotient;
    if (quotient > UINT64_MAX) return false;
    digits = static_cast<uint64_t>(quotient);
    return true;
}

// Writes the "%g" text of the float and returns its end, or null when the value is left to the caller.
inline char* formatFloatG6(char* out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 31) != 0;
    const int exponentField = static_cast<int>((bits >> 23) & 0xFF);
    const uint32_t fraction = bits & 0x7FFFFF;
    if (exponentField == 0 || exponentField == 0xFF) return nullptr;  // zero, subnormal, inf, nan
    const uint32_t mantissa = fraction | 0x800000;
    const int shift = 150 - exponentField;  // value = mantissa / 2^shift
    if (shift <= 0) return nullptr;         // integers of 2^24 and more

    // The decimal exponent X of the rounded value: round(value * 10^(5 - X)) lies in [10^5, 10^6).
    const int binaryExponent = exponentField - 127;
    int x = (binaryExponent * 1233) >> 12;  // floor(binaryExponent * log10(2)), or one less than X
    uint64_t digits = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!scaledDigits(mantissa, shift, 5 - x, digits)) return nullptr;
        if (digits >= 1000000) {
            ++x;
        } else if (digits < 100000) {
            --x;
        } else {
            break;
        }
    }
    if (digits < 100000 || digits >= 1000000) return nullptr;

    char d[6];
    for (int i = 5; i >= 0; --i) {
        d[i] = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    int significant = 6;  // without trailing zeros
    while (significant > 1 && d[significant - 1] == '0') --significant;

    char* p = out;
    if (negative) *p++ = '-';
    if (x >= -4 && x < 6) {
        if (x >= 0) {
            for (int i = 0; i <= x; ++i) *p++ = d[i];
            if (significant > x + 1) {
                *p++ = '.';
                for (int i = x + 1; i < significant; ++i) *p++ = d[i];
            }
        } else {
            *p++ = '0';
            *p++ = '.';
            for (int i = 0; i < -x - 1; ++i) *p++ = '0';
            for (int i = 0; i < significant; ++i) *p++ = d[i];
        }
        return p;
    }
    *p++ = d[0];
    if (significant > 1) {
        *p++ = '.';
        for (int i = 1; i < significant; ++i) *p++ = d[i];
    }
    *p++ = 'e';
    *p++ = x < 0 ? '-' : '+';
    const int magnitude = x < 0 ? -x : x;
    if (magnitude >= 100) *p++ = static_cast<char>('0' + magnitude / 100);
    *p++ = static_cast<char>('0' + magnitude / 10 % 10);
    *p++ = static_cast<char>('0' + magnitude % 10);
    return p;
}

}  // namespace Veltra::floattext
