// The context-mixing literal model of the rolz codec: three bit-history contexts, an adaptive state
// map, a four-input mixer and an interpolating secondary estimator, on 12-bit probabilities.
#pragma once

#include <cstdint>
#include <memory>

// Logistic function on 12-bit probabilities and its inverse; tables shared by every instance.
int32_t mPwcmSquash(int32_t d);
int32_t mPwcmStretch(int32_t p);

// The bit-history state machine: 256 states, each a pair of bounded counts (zeros, ones).
struct mPwcmStateMachine {
    static uint8_t next(uint8_t state, uint32_t bit);
    static int32_t zeros(uint8_t state) { return state >> 4; }
    static int32_t ones(uint8_t state) { return state & 15; }
    // Static probability of a 1 (12 bits) and its stretch.
    static int32_t probability(uint8_t state);
    static int32_t stretched(uint8_t state);
};

class mPwcmLiteralModel {
public:
    mPwcmLiteralModel();

    // Starts a literal: previous byte, the one before, and whether it is matched.
    void begin(uint8_t b1, uint8_t b2, bool matched) {
        b1_ = b1;
        b2_ = b2;
        matched_ = matched;
    }
    // Probability (1/4096, 1 to 4095) that the bit at tree node `node` is 1; mb is the match bit.
    int32_t predict(uint32_t node, uint32_t mb);
    // Adapts to the coded bit; must follow the predict of the same node.
    void update(uint32_t bit);
    // Prediction without keeping anything for an update (used for prices).
    int32_t peek(uint32_t node, uint32_t mb) const;

private:
    struct Inputs {
        uint32_t s0, s1, s2;
        int32_t in[4];
        int32_t pm;
        uint32_t a, j, f;
        int32_t p;
    };
    void compute(uint32_t node, uint32_t mb, Inputs& io) const;

    std::unique_ptr<uint8_t[]> order0_;  // 768
    std::unique_ptr<uint8_t[]> order1_;  // 196608
    std::unique_ptr<uint8_t[]> order2_;  // 524288
    int16_t map_[256];
    int32_t weights_[4] = {};
    std::unique_ptr<uint16_t[]> estimator_;  // 33 x 1024
    uint8_t b1_ = 0, b2_ = 0;
    bool matched_ = false;
    Inputs last_{};
};
