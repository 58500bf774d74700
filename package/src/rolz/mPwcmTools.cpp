/*
 * Predicts the bits of a literal one at a time and learns from each result. Three tables of
 * bit-history states, picked by different amounts of context, feed four inputs to a weighted
 * mixer, whose output is then refined by an interpolated estimator. Probabilities are those of a 1
 * bit, in 4096ths. Predicting records the table indices and inputs that the update then trains, so
 * each update must follow the prediction of that same bit; peeking leaves the record alone.
 */
#include "package/rolz/mPwcmTools.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kSquashPoints[33] = {1,    2,    3,    6,    10,   16,   27,   45,   73,   120,  194,
                                       310,  488,  747,  1101, 1546, 2047, 2549, 2994, 3348, 3607, 3785,
                                       3901, 3975, 4022, 4050, 4068, 4079, 4085, 4089, 4092, 4093, 4094};

constexpr uint16_t kEstimatorStart[33] = {632,   598,   614,   641,   672,   788,   999,   1437,  2023,
                                          3150,  4687,  7020,  9826,  11724, 17942, 23854, 30631, 39153,
                                          46722, 52728, 56926, 59648, 61730, 62886, 63841, 64235, 64548,
                                          64636, 64700, 64666, 64663, 64639, 64582};

// Interpolates between points 128 apart: d = 64 gives k = 16 and w = 64, halfway between 2047 and
// 2549, so 2298. The early returns keep k + 1 within the 33 points.
int32_t squashFormula(int32_t d) {
    if (d >= 2048) return 4095;
    if (d <= -2048) return 0;
    int32_t w = d & 127;
    int32_t k = (d >> 7) + 16;
    return (kSquashPoints[k] * (128 - w) + kSquashPoints[k + 1] * w + 64) >> 7;
}

struct SharedTables {
    int16_t stretch[4096];
    uint16_t bucket[4097];
    int32_t stateP[256];
    int32_t stateS[256];
    uint8_t next[256][2];

    SharedTables() {
        int32_t pi = 0;
        // Inverts the squash curve: each probability gets the smallest d whose squashed value
        // reaches it. This relies on the curve never falling; where it stays level, the inner loop
        // does nothing.
        for (int32_t d = -2047; d <= 2047; ++d) {
            int32_t v = squashFormula(d);
            for (int32_t i = pi; i <= v; ++i) stretch[i] = int16_t(d);
            pi = v + 1;
        }
        for (int32_t i = pi; i < 4096; ++i) stretch[i] = 2047;
        stretch[4095] = 2047;

        for (int32_t i = 0; i < 4096; ++i) {
            float r = (float(i) + 0.5f) / (4095.5f - float(i));
            // Log odds scaled to 1024 steps, with even odds near 512; both extremes fall outside
            // and are clamped.
            float f = std::log(r) * 64.0f + 512.0f;
            int32_t v = int32_t(std::trunc(f));
            bucket[i] = uint16_t(v < 0 ? 0 : (v > 1023 ? 1023 : v));
        }
        bucket[4096] = bucket[4095];

        for (int32_t s = 0; s < 256; ++s) {
            int32_t z = s >> 4, o = s & 15;
            // The high four bits count zeros, the low four ones. The ratio is biased towards one
            // half, so state 0 gives 4096 / 2 = 2048, and a single 1 gives 36864 / 10 = 3686.
            stateP[s] = (o * 32768 + 4096) / (8 * z + 8 * o + 2);
            stateS[s] = stretch[stateP[s]];
            // A bit raises its own count (up to 15) and, above 2, roughly halves the other.
            int32_t z0 = z < 15 ? z + 1 : 15, o0 = o > 2 ? o / 2 + 1 : o;
            int32_t o1 = o < 15 ? o + 1 : 15, z1 = z > 2 ? z / 2 + 1 : z;
            // From 2 zeros and 5 ones, a 0 bit leads to 3 and 3, a 1 bit to 2 and 6.
            next[s][0] = uint8_t(z0 << 4 | o0);
            next[s][1] = uint8_t(z1 << 4 | o1);
        }
    }
};

const SharedTables& tables() {
    // Construction on first use lets other static initialisers call in before this file's own have
    // run.
    static const SharedTables t;
    return t;
}

// Built when the program starts.
const SharedTables& kStartupTables = tables();

}  // namespace

int32_t mPwcmSquash(int32_t d) { return squashFormula(d); }
int32_t mPwcmStretch(int32_t p) { return tables().stretch[p & 4095]; }

uint8_t mPwcmStateMachine::next(uint8_t state, uint32_t bit) { return tables().next[state][bit & 1]; }
int32_t mPwcmStateMachine::probability(uint8_t state) { return tables().stateP[state]; }
int32_t mPwcmStateMachine::stretched(uint8_t state) { return tables().stateS[state]; }

mPwcmLiteralModel::mPwcmLiteralModel()
    : order0_(new uint8_t[768]()),
      order1_(new uint8_t[196608]()),
      order2_(new uint8_t[524288]()),
      estimator_(new uint16_t[33 * 1024]) {
    (void)kStartupTables;
    // Scaled to 32768ths, the range in which update() adapts these entries.
    for (int32_t s = 0; s < 256; ++s) map_[s] = int16_t(8 * tables().stateP[s]);
    for (int32_t j = 0; j < 33; ++j)
        for (int32_t a = 0; a < 1024; ++a) estimator_[j * 1024 + a] = kEstimatorStart[j];
}

// Needs node below 256 and mb of 0 or 1: the largest indices, 767, 196607 and 524287, are then the
// last entries of their tables.
void mPwcmLiteralModel::compute(uint32_t node, uint32_t mb, Inputs& io) const {
    const SharedTables& t = tables();
    if (matched_) {
        io.s0 = 256 + mb * 256 + node;
        io.s1 = 65536 + uint32_t(b1_) * 512 + mb * 256 + node;
    } else {
        io.s0 = node;
        io.s1 = uint32_t(b1_) * 256 + node;
    }
    // The mask keeps all of b2_ but only the top three bits of b1_, leaving the low eight bits for
    // node.
    io.s2 = ((((uint32_t(b2_) << 8) | b1_) << 3) & 0x7FF00u) + node;
    io.in[0] = t.stateS[order2_[io.s2]];
    io.in[1] = t.stateS[order0_[io.s0]];
    io.in[2] = t.stateS[order1_[io.s1]];
    io.in[3] = t.stretch[(uint16_t(map_[order1_[io.s1]]) >> 3) & 4095];
    // The shifts total 16 bits, so a weight of 16384 counts its input by a quarter.
    int32_t d = (((weights_[3] * io.in[3] + weights_[2] * io.in[2]) >> 8) +
                 ((weights_[1] * io.in[1] + weights_[0] * io.in[0]) >> 8)) >>
                8;
    io.pm = squashFormula(d);
    io.a = (node << 2) | ((b1_ >> 6) & 3u);
    uint32_t v = t.bucket[io.pm];
    io.j = v >> 5;
    io.f = v & 31;
    // Blends two neighbouring rows by f / 32. As j is at most 31, j + 1 stays within the 33 rows.
    int32_t e = int32_t(estimator_[(io.j + 1) * 1024 + io.a] >> 4) * int32_t(io.f) +
                int32_t(estimator_[io.j * 1024 + io.a] >> 4) * int32_t(32 - io.f);
    // Takes 3/8 of the mixer and 5/8 of the estimator, as e carries a factor of 32. With untrained
    // rows, pm = 2047 gives j = 15, f = 31, e = 60824 and p = 1956.
    int32_t p = (io.pm * 384 + 512 + e * 20) >> 10;
    if (p < 1) p = 1;
    if (p > 4095) p = 4095;
    io.p = p;
}

int32_t mPwcmLiteralModel::predict(uint32_t node, uint32_t mb) {
    compute(node, mb, last_);
    return last_.p;
}

int32_t mPwcmLiteralModel::peek(uint32_t node, uint32_t mb) const {
    Inputs io;
    compute(node, mb, io);
    return io.p;
}

void mPwcmLiteralModel::update(uint32_t y) {
    Inputs& io = last_;
    for (uint32_t j : {io.j, io.j + 1}) {
        uint16_t& e = estimator_[j * 1024 + io.a];
        // For y = 0 the unsigned difference wraps, but the cast back to 16 bits still leaves e
        // lowered by about 1/64.
        e = uint16_t(e + ((uint32_t(y * 65536) - e) >> 6));
    }
    int32_t err = ((int32_t(y) * 4096) - io.pm) * 8;
    for (int k = 0; k < 4; ++k) {
        // Inputs that leaned towards the actual bit gain weight, in proportion to the mixer's
        // error rather than that of the final p.
        int32_t w = weights_[k] + (((io.in[k] * err >> 15) + 1) >> 1);
        weights_[k] = w < -32768 ? -32768 : (w > 32767 ? 32767 : w);
    }
    uint8_t& s0 = order0_[io.s0];
    s0 = mPwcmStateMachine::next(s0, y);
    uint8_t& s1 = order1_[io.s1];
    uint16_t m = uint16_t(map_[s1]);
    // Must run before s1 advances, so that the entry trained is the one the prediction read.
    map_[s1] = int16_t(uint16_t(m + ((uint32_t(y * 32768) - m) >> 7)));
    s1 = mPwcmStateMachine::next(s1, y);
    uint8_t& s2 = order2_[io.s2];
    s2 = mPwcmStateMachine::next(s2, y);
}
