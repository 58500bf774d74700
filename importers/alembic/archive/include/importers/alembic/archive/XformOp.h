// One operation of a transform's stack: its type (the high nibble of its stored byte), its hint (the low
// nibble) and its channel values: scale x, y, z; translate x, y, z; rotate about an axis x, y, z and the
// angle in degrees; a 4 × 4 matrix row by row; rotate about X, Y or Z by an angle in degrees.
#pragma once

#include <Imath/ImathMatrix.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace Veltra::abc {

enum XformOperationType {
    kScaleOperation = 0,
    kTranslateOperation = 1,
    kRotateOperation = 2,
    kMatrixOperation = 3,
    kRotateXOperation = 4,
    kRotateYOperation = 5,
    kRotateZOperation = 6
};

class XformOp {
public:
    static constexpr size_t kMaxChannels = 16;

    XformOp() : XformOp(kTranslateOperation) {}
    // Channels start at the identity (scale 1, a unit matrix, everything else 0).
    explicit XformOp(XformOperationType type, uint8_t hint = 0);
    // From a stored byte; false when its type is none of the seven.
    static bool decode(uint8_t encoded, XformOp& op);

    XformOperationType getType() const { return mType; }
    uint8_t getHint() const { return mHint; }
    uint8_t getOpEncoding() const { return uint8_t(mType << 4 | (mHint & 0xF)); }
    size_t getNumChannels() const { return mNumChannels; }
    double getChannelValue(size_t index) const { return mChannels[index]; }
    void setChannelValue(size_t index, double value) { mChannels[index] = value; }
    bool isChannelAnimated(size_t index) const { return (mAnimated >> index) & 1; }
    void setChannelAnimated(size_t index, bool animated);

    // The angle in degrees of a rotation (the fourth channel about an axis, the first about X, Y or Z); 0 for
    // other operations.
    double getAngle() const;
    // The operation as a matrix in the row-vector convention (translation in the fourth row).
    Imath::M44d getMatrix() const;

private:
    XformOperationType mType;
    uint8_t mHint;
    uint8_t mNumChannels;
    uint16_t mAnimated = 0;
    std::array<double, kMaxChannels> mChannels{};
};

}  // namespace Veltra::abc
