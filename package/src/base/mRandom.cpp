/*
 * Generates pseudo-random numbers by multiply-with-carry over a table of N words, and makes
 * 128-bit ids from them. Seeding fills the table from one number, from an array or from the
 * system's random device and clock; next() then replaces one word per call. Ids draw from a
 * generator of their own, seeded on first use and guarded by gIdMutex. They convert to and from
 * text as hex digits or URL-safe base64.
 */
#include "package/base/mRandom.h"

#include <sys/time.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "package/base/mTime.h"

namespace {

// next() wraps its index with N - 1 as a mask, so N has to be a power of two.
constexpr int N = mRandomCMWC::kLags;
constexpr char kUrlAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int urlValue(char c) {
    const char* p = std::strchr(kUrlAlphabet, c);
    // strchr also finds the terminator, hence the test of c. A character outside the alphabet
    // gives 0, the same as 'A'.
    return c && p ? static_cast<int>(p - kUrlAlphabet) : 0;
}

}  // namespace

void mRandomCMWC::seed(uint32_t s) {
    q_[0] = s;
    // Each word is computed from the one before, modulo 2^32, so s alone fixes the whole table.
    for (uint32_t k = 1; k < static_cast<uint32_t>(N); ++k) q_[k] = 1812433253u * (q_[k - 1] ^ (q_[k - 1] >> 30)) + k;
    c_ = 362437;
    i_ = 0;
}

void mRandomCMWC::seedByArray(const int32_t* key, int32_t count) {
    seed(19650218u);
    // Without a key the generator keeps the state of the fixed seed above.
    if (!key || count <= 0) return;
    uint32_t i = 1, j = 0;
    for (int32_t k = count < N ? count : N; k; --k) {
        q_[i] = (q_[i] ^ ((q_[i - 1] ^ (q_[i - 1] >> 30)) * 1664525u)) + static_cast<uint32_t>(key[j]) + j;
        ++i;
        ++j;
        if (i >= static_cast<uint32_t>(N)) {
            // Every step reads q_[i - 1], so the last word is copied to the front before i goes
            // back to 1, which keeps the chain unbroken.
            q_[0] = q_[N - 1];
            i = 1;
        }
        if (j >= static_cast<uint32_t>(count)) j = 0;
    }
    for (int k = N - 1; k; --k) {
        q_[i] = (q_[i] ^ ((q_[i - 1] ^ (q_[i - 1] >> 30)) * 1566083941u)) - i;
        ++i;
        if (i >= static_cast<uint32_t>(N)) {
            q_[0] = q_[N - 1];
            i = 1;
        }
    }
}

void mRandomCMWC::seedFromDevice(const void* extra, size_t length) {
    std::vector<uint8_t> key;
    if (extra && length) key.assign(static_cast<const uint8_t*>(extra), static_cast<const uint8_t*>(extra) + length);
    if (FILE* f = std::fopen("/dev/urandom", "rb")) {
        uint8_t device[64];
        size_t n = std::fread(device, 1, sizeof device, f);
        key.insert(key.end(), device, device + n);
        std::fclose(f);
    }
    timeval tv;
    gettimeofday(&tv, nullptr);
    int64_t timeWords[2] = {static_cast<int64_t>(tv.tv_sec), static_cast<int64_t>(tv.tv_usec)};
    key.insert(key.end(), reinterpret_cast<uint8_t*>(timeWords), reinterpret_cast<uint8_t*>(timeWords) + 16);
    uint32_t ms = mMilliseconds();
    key.insert(key.end(), reinterpret_cast<uint8_t*>(&ms), reinterpret_cast<uint8_t*>(&ms) + 4);
    // Only whole 4-byte words are used below. Up to three bytes can be left over, and thanks to
    // this padding they are zeros, not gathered data.
    key.insert(key.end(), 16, 0);
    std::vector<int32_t> words(key.size() / 4);
    std::memcpy(words.data(), key.data(), words.size() * 4);
    seedByArray(words.data(), static_cast<int32_t>(words.size()));
}

uint32_t mRandomCMWC::next() {
    i_ = (i_ + 1) & (N - 1);
    // The product needs 64 bits: the high half becomes the new carry, and the low half plus that
    // carry becomes x.
    uint64_t t = 18782ull * q_[i_] + c_;
    c_ = static_cast<uint32_t>(t >> 32);
    uint32_t x = static_cast<uint32_t>(t) + c_;
    // A sum smaller than one of its parts has wrapped past 2^32, so the lost one is added back to
    // both x and the carry.
    if (x < c_) {
        ++x;
        ++c_;
    }
    // With a table word of 1 and a carry of 5, t is 18787 and the result is 4294948507. It is
    // stored as well, to be used again N calls later.
    q_[i_] = 0xFFFFFFFEu - x;
    return q_[i_];
}

// All callers share this one object, which is neither seeded nor locked here.
mRandomCMWC& mRandomGenerator() {
    static mRandomCMWC generator;
    return generator;
}

int32_t mParkMiller(int32_t state) {
    int64_t s = state ^ 0x75BD924;
    // Computes 16807 * s modulo 2^31 - 1 by splitting s, since 127773 * 16807 + 2836 is the
    // modulus. A negative difference is brought back into range by adding the modulus once.
    s = 16807 * (s % 127773) - 2836 * (s / 127773);
    if (s < 0) s += 0x7FFFFFFF;
    return static_cast<int32_t>(s) ^ 0x75BD924;
}

const mId128 mId128::null{};

namespace {

std::mutex gIdMutex;
mRandomCMWC* gIdGenerator = nullptr;

}  // namespace

void mId128::generate() {
    uint32_t w[4];
    {
        std::lock_guard<std::mutex> lock(gIdMutex);
        // Runs under the lock, so exactly one thread seeds the generator.
        if (!gIdGenerator) {
            static mRandomCMWC generator;
            generator.seedFromDevice(nullptr, 0);
            gIdGenerator = &generator;
        }
        for (uint32_t& word : w) word = gIdGenerator->next();
    }
    // The words are stored low byte first, so this sets the high half of bytes[4] to 4, and the
    // next line sets the top two bits of bytes[11] to 01.
    w[1] = (w[1] & ~0xF0u) | 0x40u;
    w[2] = (w[2] & 0x3FFFFFFFu) | 0x40000000u;
    for (int k = 0; k < 4; ++k)
        for (int b = 0; b < 4; ++b) bytes[k * 4 + b] = static_cast<uint8_t>(w[k] >> (8 * b));
}

void mId128::clear() { std::memset(bytes, 0, sizeof bytes); }

// Clears the id first, so null input succeeds with an all-zero id, and a failed HEX parse leaves
// zeros because its bytes are collected in out.
bool mId128::parse(const void* input, int32_t kind) {
    clear();
    if (!input) return true;
    const char* text = static_cast<const char*>(input);
    if (kind == RAW) {
        std::memcpy(bytes, input, 16);
        return true;
    }
    if (kind == HEX) {
        uint8_t out[16];
        for (int k = 0; k < 16; ++k) {
            // A dash is accepted before any byte, so grouped and plain digits both work.
            if (*text == '-') ++text;
            int hi = hexValue(text[0]);
            // The second digit is read only if the first was valid, so a text that ends early is
            // not read past its terminator.
            int lo = hi < 0 ? -1 : hexValue(text[1]);
            if (hi < 0 || lo < 0) return false;
            out[k] = static_cast<uint8_t>(hi * 16 + lo);
            text += 2;
        }
        std::memcpy(bytes, out, 16);
        return true;
    }
    if (kind == URL_SAFE) {
        uint32_t bits = 0;
        int held = 0, k = 0;
        // Shorter text leaves the remaining bytes zero. Old bits shifted out of the 32-bit word do
        // not matter, as only the lowest ones are still needed.
        for (; *text && k < 16; ++text) {
            bits = (bits << 6) | static_cast<uint32_t>(urlValue(*text));
            held += 6;
            if (held >= 8) {
                held -= 8;
                bytes[k++] = static_cast<uint8_t>(bits >> held);
            }
        }
        return true;
    }
    return false;
}

mString mId128::toHex() const {
    static const char kHex[] = "0123456789abcdef";
    // 32 digits plus dashes after bytes 4, 6, 8 and 10 make 36 characters, grouped 8-4-4-4-12.
    char out[36];
    int n = 0;
    for (int k = 0; k < 16; ++k) {
        out[n++] = kHex[bytes[k] >> 4];
        out[n++] = kHex[bytes[k] & 15];
        if (k == 3 || k == 5 || k == 7 || k == 9) out[n++] = '-';
    }
    return mString(out, n);
}

mString mId128::toBase64Url() const {
    char out[22];
    int n = 0;
    uint32_t bits = 0;
    int held = 0;
    for (int k = 0; k < 16; ++k) {
        bits = (bits << 8) | bytes[k];
        held += 8;
        while (held >= 6) {
            held -= 6;
            out[n++] = kUrlAlphabet[(bits >> held) & 63];
        }
    }
    // 128 bits give 21 full characters and leave 2 bits, which are shifted up by 4 to form the
    // 22nd. No padding is added.
    if (held > 0) out[n++] = kUrlAlphabet[(bits << (6 - held)) & 63];
    return mString(out, n);
}

bool mId128::operator==(const mId128& other) const { return std::memcmp(bytes, other.bytes, 16) == 0; }
