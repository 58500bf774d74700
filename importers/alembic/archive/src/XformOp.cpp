// Transform operations: their channel counts, their defaults and their matrices.
#include "importers/alembic/archive/XformOp.h"

#include <cmath>
#include <numbers>

namespace Veltra::abc {

namespace {

// Describes one transform operation as a type, a hint and up to 16 channels, and turns it into a
// matrix. The type fixes the channel count and the meaning of the channels, so channelCount, the
// constructor, getAngle and getMatrix must agree when a type is added.
uint8_t channelCount(XformOperationType type) {
    switch (type) {
    case kScaleOperation:
    case kTranslateOperation: return 3;
    case kRotateOperation: return 4;
    case kMatrixOperation: return 16;
    case kRotateXOperation:
    case kRotateYOperation:
    case kRotateZOperation: return 1;
    }
    return 0;
}

Imath::M44d rotation(const Imath::V3d& axis, double degrees) {
    Imath::M44d m;
    m.setAxisAngle(axis, degrees * std::numbers::pi / 180.0);
    return m;
}

}  // namespace

XformOp::XformOp(XformOperationType type, uint8_t hint)
    : mType(type), mHint(uint8_t(hint & 0xF)), mNumChannels(channelCount(type)) {
    // Scale factors start at 1, as zeros would collapse everything to a point.
    if (type == kScaleOperation) mChannels[0] = mChannels[1] = mChannels[2] = 1.0;
    if (type == kMatrixOperation) mChannels[0] = mChannels[5] = mChannels[10] = mChannels[15] = 1.0;
}

bool XformOp::decode(uint8_t encoded, XformOp& op) {
    // The high four bits are the type and the low four the hint: 0x2B splits into 2 and 11. On an
    // unknown type op is left as it was.
    const unsigned type = encoded >> 4;
    if (type > kRotateZOperation) return false;
    op = XformOp(XformOperationType(type), uint8_t(encoded & 0xF));
    return true;
}

void XformOp::setChannelAnimated(size_t index, bool animated) {
    // One bit per channel, so index must stay below 16; channel 3 is bit 0x0008.
    const uint16_t bit = uint16_t(1u << index);
    mAnimated = animated ? uint16_t(mAnimated | bit) : uint16_t(mAnimated & ~bit);
}

double XformOp::getAngle() const {
    switch (mType) {
    case kRotateOperation: return mChannels[3];
    case kRotateXOperation:
    case kRotateYOperation:
    case kRotateZOperation: return mChannels[0];
    default: return 0.0;
    }
}

Imath::M44d XformOp::getMatrix() const {
    Imath::M44d m;
    switch (mType) {
    case kScaleOperation: m.setScale(Imath::V3d(mChannels[0], mChannels[1], mChannels[2])); break;
    case kTranslateOperation: m.setTranslation(Imath::V3d(mChannels[0], mChannels[1], mChannels[2])); break;
    // The first three channels are the axis and the fourth is the angle in degrees.
    case kRotateOperation: m = rotation(Imath::V3d(mChannels[0], mChannels[1], mChannels[2]), mChannels[3]); break;
    case kMatrixOperation:
        // Channels are laid out row by row: channel 7 goes to row 1, column 3.
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column) m[row][column] = mChannels[size_t(row * 4 + column)];
        break;
    case kRotateXOperation: m = rotation(Imath::V3d(1, 0, 0), mChannels[0]); break;
    case kRotateYOperation: m = rotation(Imath::V3d(0, 1, 0), mChannels[0]); break;
    case kRotateZOperation: m = rotation(Imath::V3d(0, 0, 1), mChannels[0]); break;
    }
    return m;
}

}  // namespace Veltra::abc
