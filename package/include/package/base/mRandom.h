// Random generators and the 128-bit identifier.
#pragma once

#include <cstddef>
#include <cstdint>

#include "package/base/mString.h"

// Complementary multiply-with-carry generator with 4,096 lags. Not locked: one thread at a time.
class mRandomCMWC {
public:
    static constexpr int kLags = 4096;

    mRandomCMWC() { seed(0); }

    void seed(uint32_t s);
    void seedByArray(const int32_t* key, int32_t count);
    // Seeds from the extra bytes, "/dev/urandom" and the clocks.
    void seedFromDevice(const void* extra, size_t length);
    uint32_t next();

    uint32_t lag(int index) const { return q_[index & (kLags - 1)]; }

private:
    uint32_t q_[kLags];
    uint32_t c_ = 0;
    uint32_t i_ = 0;
};

// A generator seeded with 0 on first use.
mRandomCMWC& mRandomGenerator();

// One step of the Park-Miller minimal standard generator on a state masked with 0x75BD924.
int32_t mParkMiller(int32_t state);

class mId128 {
public:
    enum ParseKind { RAW = 0, HEX = 1, URL_SAFE = 2 };

    uint8_t bytes[16] = {};

    static const mId128 null;

    // A random version-4 identifier.
    void generate();
    void clear();
    // Fills the identifier from 16 raw bytes or a zero-terminated text; a null input gives the null
    // identifier. False (and the null identifier) when a hexadecimal text is malformed.
    bool parse(const void* input, int32_t kind);
    // "00010203-0405-0607-0809-0a0b0c0d0e0f"
    mString toHex() const;
    // 22 characters of the URL-safe alphabet.
    mString toBase64Url() const;

    bool operator==(const mId128& other) const;
};
