/*
 * Drives an attribute from values sampled at a repeating pattern of times. apply turns a time into
 * a sample number and a fraction towards the next sample, valueIndex maps sample numbers to stored
 * values by animation type, and writeValue blends the two neighbours into the attribute. The
 * values are held without their element type, so dataType_ has to name it for the later switches.
 * Further code estimates how often the value changes in an interval, writes the animator as XML
 * and checks a time pattern.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>

#include "AttributeAccess.h"
#include "foundation/Log.h"
#include "nodes/ArrayText.h"
#include "nodes/Attribute.h"
#include "nodes/AttributeAnimator.h"

namespace Veltra {

namespace {

// Float to unsigned 64-bit; negative and NaN give 0, large values saturate.
uint64_t toUInt64Saturating(double v) {
    // Written as a negated comparison so that NaN, which compares false with any number, also ends
    // here.
    if (!(v > 0)) return 0;
    // The literal rounds to 2 to the 64th as a double, so whatever passes this test fits the cast,
    // which is undefined for values out of range.
    if (v >= 18446744073709551615.0) return UINT64_MAX;
    return static_cast<uint64_t>(v);
}

uint32_t toUInt32Saturating(double v) {
    if (!(v > 0)) return 0;
    if (v >= 4294967295.0) return UINT32_MAX;
    return static_cast<uint32_t>(v);
}

int32_t blendInt(int x, int y, float f) {
    // Doubles keep y - x from overflowing for distant ints. Adding 0.5 before floor rounds halves
    // upwards: from 1 to 4 at 0.5 gives 2.5 and so 3, and from -3 to 0 gives -1.5 and so -1.
    return truncToInt(std::floor((double(y) - double(x)) * double(f) + double(x) + 0.5));
}

float blendFloat(float x, float y, float f) { return (1 - f) * x + f * y; }

bool hasNonZero(const Matrix<float>& m) {
    for (const auto& row : m.m)
        for (float v : row)
            if (v != 0) return true;
    return false;
}

// Declared without a body, so a value type lacking a specialisation below fails to compile. Types
// that cannot be mixed switch from x to y at 0.5.
template <typename T>
struct Blend;

template <>
struct Blend<bool> {
    static bool of(bool x, bool y, float f) { return f < 0.5f ? x : y; }
};
template <>
struct Blend<unsigned char> {
    static unsigned char of(unsigned char x, unsigned char y, float f) { return f < 0.5f ? x : y; }
};
template <>
struct Blend<char const*> {
    static char const* of(char const* x, char const* y, float f) {
        const char* chosen = f < 0.5f ? x : y;
        return chosen != nullptr ? chosen : "";
    }
};
template <>
struct Blend<int> {
    static int of(int x, int y, float f) { return blendInt(x, y, f); }
};
template <>
struct Blend<Vec2<int>> {
    static Vec2<int> of(Vec2<int> x, Vec2<int> y, float f) { return {blendInt(x.x, y.x, f), blendInt(x.y, y.y, f)}; }
};
template <>
struct Blend<Vec3<int>> {
    static Vec3<int> of(Vec3<int> x, Vec3<int> y, float f) {
        return {blendInt(x.x, y.x, f), blendInt(x.y, y.y, f), blendInt(x.z, y.z, f)};
    }
};
template <>
struct Blend<Vec4<int>> {
    static Vec4<int> of(Vec4<int> x, Vec4<int> y, float f) {
        return {blendInt(x.x, y.x, f), blendInt(x.y, y.y, f), blendInt(x.z, y.z, f), blendInt(x.w, y.w, f)};
    }
};
template <>
struct Blend<float> {
    static float of(float x, float y, float f) { return blendFloat(x, y, f); }
};
template <>
struct Blend<Vec2<float>> {
    static Vec2<float> of(Vec2<float> x, Vec2<float> y, float f) {
        return {blendFloat(x.x, y.x, f), blendFloat(x.y, y.y, f)};
    }
};
template <>
struct Blend<Vec3<float>> {
    static Vec3<float> of(Vec3<float> x, Vec3<float> y, float f) {
        return {blendFloat(x.x, y.x, f), blendFloat(x.y, y.y, f), blendFloat(x.z, y.z, f)};
    }
};
template <>
struct Blend<Vec4<float>> {
    static Vec4<float> of(Vec4<float> x, Vec4<float> y, float f) {
        return {blendFloat(x.x, y.x, f), blendFloat(x.y, y.y, f), blendFloat(x.z, y.z, f), blendFloat(x.w, y.w, f)};
    }
};
template <>
struct Blend<Matrix<float>> {
    static Matrix<float> of(const Matrix<float>& x, const Matrix<float>& y, float f) {
        // Interpolating with an all-zero matrix would merely shrink the other one, so the pair is
        // not mixed: x holds until f reaches 0.999, then y takes over.
        if (!hasNonZero(x) || !hasNonZero(y)) return f < 0.999f ? x : y;
        Matrix<float> result;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) result.m[r][c] = blendFloat(x.m[r][c], y.m[r][c], f);
        return result;
    }
};

// Overloads on the value type let the writeValue template name one function and reach the matching
// setter.
void setScalar(Attribute& a, bool v) { a.setBool(v); }
void setScalar(Attribute& a, unsigned char v) { a.setByte(v); }
void setScalar(Attribute& a, char const* v) { a.setString(v); }
void setScalar(Attribute& a, int v) { a.setInt(v); }
void setScalar(Attribute& a, Vec2<int> v) { a.setInt2(v); }
void setScalar(Attribute& a, Vec3<int> v) { a.setInt3(v); }
void setScalar(Attribute& a, Vec4<int> v) { a.setInt4(v); }
void setScalar(Attribute& a, float v) { a.setFloat(v); }
void setScalar(Attribute& a, Vec2<float> v) { a.setFloat2(v); }
void setScalar(Attribute& a, Vec3<float> v) { a.setFloat3(v); }
void setScalar(Attribute& a, Vec4<float> v) { a.setFloat4(v); }
void setScalar(Attribute& a, const Matrix<float>& v) { a.setMatrix(v); }

void setArray(Attribute& a, const RefPtr<ConstRefArray<bool>>& v) { a.setBoolArray(v); }
void setArray(Attribute& a, const RefPtr<ConstRefArray<unsigned char>>& v) { a.setByteArray(v); }
void setArray(Attribute& a, const RefPtr<ConstRefArray<char const*>>& v) { a.setStringArray(v); }
void setArray(Attribute& a, const RefPtr<ConstRefArray<int>>& v) { a.setIntArray(v); }
void setArray(Attribute& a, const RefPtr<ConstRefArray<Vec2<int>>>& v) { a.setInt2Array(v); }
void setArray(Attribute& a, const RefPtr<ConstRefArray<Vec3<int>>>& v) { a.setInt3Array(v); }
void setArray(Attribute& a, const RefPtr<ConstRefArray<Vec4<int>>>& v) { a.setInt4Array(v); }
void setArray(Attribute& a, const RefPtr<ConstRefArray<float>>& v) { a.setFloatArray(v); }
void setArray(Attribute& a, const RefPtr<ConstRefArray<Vec2<float>>>& v) { a.setFloat2Array(v); }
void setArray(Attribute& a, const RefPtr<ConstRefArray<Vec3<float>>>& v) { a.setFloat3Array(v); }
void setArray(Attribute& a, const RefPtr<ConstRefArray<Vec4<float>>>& v) { a.setFloat4Array(v); }
void setArray(Attribute& a, const RefPtr<ConstRefArray<Matrix<float>>>& v) { a.setMatrixArray(v); }

// Whether values of the type, one per sample (numTimes 0) or in blocks of arrays, can drive the attribute.
// Texts drive text and file name attributes alike.
bool fitsAttribute(AttributeType dataType, uint64_t numTimes, const Attribute& attribute) {
    const AttributeInfo& info = attribute.info();
    if (info.isArray != (numTimes != 0)) return false;
    const auto isText = [](uint32_t type) { return type == AT_STRING || type == AT_FILENAME; };
    return isText(dataType) ? isText(info.type) : info.type == dataType;
}

void writeNumber(std::ostream& out, float v) {
    char text[kNumberTextCapacity];
    out.write(text, formatFloat(text, v) - text);
}

}  // namespace

RegularAnimator::RegularAnimator(const std::vector<float>& times, float period, float endTime)
    : RegularAnimator(times.data(), times.size(), period, endTime) {}

RegularAnimator::RegularAnimator(const float* times, uint64_t count, float period, float endTime) {
    if (times != nullptr && count > 0)
        pattern_.assign(times, times + count);
    else
        pattern_.assign(1, 0.0f);
    // A period that is zero, negative or NaN is replaced by the pattern's span plus 1, so times 0,
    // 2, 5 repeat every 6. The times must be in ascending order, since upper_bound in apply and
    // changeCount relies on it.
    period_ = period > 0 ? period : pattern_.back() - pattern_.front() + 1;
    lastTime_ = pattern_[0];
    // An end time not above the first sample time is stored as that first time, which storeData
    // reads as not given.
    endTime_ = endTime > pattern_[0] ? endTime : pattern_[0];
}

template <typename T>
void RegularAnimator::storeData(const RefPtr<ConstRefArray<T>>& values, uint64_t numTimes, AnimationType type,
                                AttributeType dataType) {
    // The element type is dropped here and survives as dataType_. The two must agree, because
    // valueCount casts by dataType_ without a check.
    values_ = RefPtr<RefCounter>(values.get());
    numTimes_ = numTimes;
    dataType_ = dataType;
    animationType_ = type;
    // valueCount reads the fields just set, so it has to come after them. With pattern 0, period 1
    // and three values, the derived end is 2, or 4 for ping-pong, whose cycle 0 1 2 1 0 runs back
    // to the start. An end time already past the first sample time is kept.
    const uint64_t b = valueCount();
    // With no values there is no last sample to end at.
    if (endTime_ == pattern_[0] && b > 0)
        endTime_ = sampleTime(type == ANIMATION_PINGPONG ? 2 * (b - 1) : b - 1);
}

// Defines both overloads for an element type. The first stores one value per sample; the second
// stores arrays and refuses numTimes 0, since that number marks the first layout. A refused call
// leaves the previous data in place.
#define VELTRA_SET_DATA(T, AT)                                                                                      \
    void RegularAnimator::setData(const RefPtr<ConstRefArray<T>>& values, AnimationType type) {                    \
        storeData(values, 0, type, AT);                                                                            \
    }                                                                                                              \
    void RegularAnimator::setData(const RefPtr<ConstRefArray<T>>& values, uint64_t numTimes, AnimationType type) { \
        if (numTimes == 0) {                                                                                       \
            logError("Array data added with zero time samples");                                                   \
            return;                                                                                                \
        }                                                                                                          \
        storeData(values, numTimes, type, AT);                                                                     \
    }

VELTRA_SET_DATA(bool, AT_BOOL)
VELTRA_SET_DATA(int, AT_INT)
VELTRA_SET_DATA(Vec2<int>, AT_INT2)
VELTRA_SET_DATA(Vec3<int>, AT_INT3)
VELTRA_SET_DATA(Vec4<int>, AT_INT4)
VELTRA_SET_DATA(float, AT_FLOAT)
VELTRA_SET_DATA(Vec2<float>, AT_FLOAT2)
VELTRA_SET_DATA(Vec3<float>, AT_FLOAT3)
VELTRA_SET_DATA(Vec4<float>, AT_FLOAT4)
VELTRA_SET_DATA(Matrix<float>, AT_MATRIX)
VELTRA_SET_DATA(unsigned char, AT_BYTE)
#undef VELTRA_SET_DATA

void RegularAnimator::setData(const RefPtr<ConstRefArray<char const*>>& values, AnimationType type,
                              AttributeType textType) {
    storeData(values, 0, type, textType == AT_FILENAME ? AT_FILENAME : AT_STRING);
}

void RegularAnimator::setData(const RefPtr<ConstRefArray<char const*>>& values, uint64_t numTimes,
                              AnimationType type, AttributeType textType) {
    if (numTimes == 0) {
        logError("Array data added with zero time samples");
        return;
    }
    storeData(values, numTimes, type, textType == AT_FILENAME ? AT_FILENAME : AT_STRING);
}

float RegularAnimator::sampleTime(uint64_t sample) const {
    const uint64_t n = pattern_.size();
    // With pattern 0, 0.25 and period 1, sample 5 lies in period 5 / 2 = 2 at pattern entry 1, so
    // at 2.25.
    return static_cast<float>(sample / n) * period_ + pattern_[sample % n];
}

uint64_t RegularAnimator::valueCount() const {
    // For array data the count is the number of time samples, not of elements.
    if (numTimes_ != 0) return numTimes_;
    if (!values_) return 0;
    switch (dataType_) {
        case AT_BOOL: return static_cast<const ConstRefArray<bool>*>(values_.get())->size();
        case AT_INT: return static_cast<const ConstRefArray<int>*>(values_.get())->size();
        case AT_INT2: return static_cast<const ConstRefArray<Vec2<int>>*>(values_.get())->size();
        case AT_INT3: return static_cast<const ConstRefArray<Vec3<int>>*>(values_.get())->size();
        case AT_INT4: return static_cast<const ConstRefArray<Vec4<int>>*>(values_.get())->size();
        case AT_FLOAT: return static_cast<const ConstRefArray<float>*>(values_.get())->size();
        case AT_FLOAT2: return static_cast<const ConstRefArray<Vec2<float>>*>(values_.get())->size();
        case AT_FLOAT3: return static_cast<const ConstRefArray<Vec3<float>>*>(values_.get())->size();
        case AT_FLOAT4: return static_cast<const ConstRefArray<Vec4<float>>*>(values_.get())->size();
        case AT_MATRIX: return static_cast<const ConstRefArray<Matrix<float>>*>(values_.get())->size();
        case AT_STRING:
        case AT_FILENAME: return static_cast<const ConstRefArray<char const*>*>(values_.get())->size();
        case AT_BYTE: return static_cast<const ConstRefArray<unsigned char>*>(values_.get())->size();
        default: return 0;
    }
}

uint64_t RegularAnimator::valueIndex(uint64_t i) const {
    const uint64_t b = valueCount();
    if (b == 0) {
        logError("The animator must have at least one value");
        return 0;
    }
    switch (animationType_) {
        case ANIMATION_LOOP: return i % b;
        case ANIMATION_PINGPONG: {
            // A single value would make the cycle length 0 and the modulo below undefined.
            if (b == 1) return 0;
            // The end values are not repeated, so the cycle is 2b - 2 long: four values run 0 1 2
            // 3 2 1, and i = 4 gives 8 - 4 - 2 = 2.
            const uint64_t m = i % (2 * b - 2);
            return m < b ? m : 2 * b - m - 2;
        }
        case ANIMATION_ONCE: return std::min(i, b - 1);
        default: return 0;
    }
}

// Updates the cached sample number and fraction for the time, then writes the blended value if the
// animator fits the attribute. The cache is refreshed even when nothing is written, and the same
// clamped time again reuses it.
void RegularAnimator::apply(const float& time, bool, Attribute& attribute) {
    const float t = time;
    const float p0 = pattern_[0];
    // Times up to the first sample, and NaN, take the first value unblended.
    if (!(t > p0)) {
        sampleIndex_ = 0;
        fraction_ = 0;
        lastTime_ = t;
    } else {
        // Past the end time the animation holds; a NaN end time sets no limit.
        const float c = (std::isnan(endTime_) || std::isnan(t)) ? t : std::min(endTime_, t);
        if (!(c == lastTime_)) {
            const uint64_t n = pattern_.size();
            // Worked case: pattern 0, 0.25, period 1 and c = 2.5 give k = 2, first sample 4 and r
            // = 0.5. The last pattern time not after r is 0.25, so the sample is 5; the next one
            // is at 1, and the fraction is 0.25 / 0.75, a third.
            const float k = std::floor((c - p0) / period_);
            // Saturate so that the sample numbers and their successors stay representable.
            const uint64_t periods = std::min(toUInt64Saturating(k), (uint64_t(1) << 62) / n);
            sampleIndex_ = periods * n;
            const float r = c - k * period_;
            auto q = std::upper_bound(pattern_.begin(), pattern_.end(), r);
            // Rounding can leave r just below the first pattern time; the period's first sample is
            // then used unblended.
            if (q == pattern_.begin()) {
                fraction_ = 0;
            } else {
                const float a = *(q - 1);
                const float e = q == pattern_.end() ? p0 + period_ : *q;
                sampleIndex_ += static_cast<uint64_t>(q - 1 - pattern_.begin());
                // Guards the division: a gap that is empty or negative gives fraction 0.
                fraction_ = e > a ? (r - a) / (e - a) : 0;
            }
            lastTime_ = c;
        }
    }
    // An animator that does not fit the attribute leaves its value as it is and never reads its values as
    // the attribute's type.
    if (!fitsAttribute(dataType_, numTimes_, attribute)) return;
    switch (dataType_) {
        case AT_BOOL: writeValue<bool>(attribute); break;
        case AT_INT: writeValue<int>(attribute); break;
        case AT_INT2: writeValue<Vec2<int>>(attribute); break;
        case AT_INT3: writeValue<Vec3<int>>(attribute); break;
        case AT_INT4: writeValue<Vec4<int>>(attribute); break;
        case AT_FLOAT: writeValue<float>(attribute); break;
        case AT_FLOAT2: writeValue<Vec2<float>>(attribute); break;
        case AT_FLOAT3: writeValue<Vec3<float>>(attribute); break;
        case AT_FLOAT4: writeValue<Vec4<float>>(attribute); break;
        case AT_STRING:
        case AT_FILENAME: writeValue<char const*>(attribute); break;
        case AT_BYTE: writeValue<unsigned char>(attribute); break;
        case AT_MATRIX: writeValue<Matrix<float>>(attribute); break;
        default: break;
    }
}

template <typename T>
void RegularAnimator::writeValue(Attribute& attribute) {
    // The dynamic_cast confirms that the stored array really has element type T. Without values it
    // gives null as well, so that case is logged and left here too.
    const auto* values = dynamic_cast<const ConstRefArray<T>*>(values_.get());
    if (values == nullptr) {
        logError("Wrong type of refArray in AttributeAnimator");
        return;
    }
    const uint64_t b = valueCount();
    const uint64_t i0 = valueIndex(sampleIndex_);
    if (b == 0) return;
    // The following sample goes through the same mapping, so a loop blends its last value into its
    // first, while ANIMATION_ONCE blends the last value with itself.
    const uint64_t i1 = valueIndex(sampleIndex_ + 1);
    const uint64_t size = values->size();
    if (!attribute.info().isArray) {
        if (i0 >= size || i1 >= size) return;
        setScalar(attribute, Blend<T>::of((*values)[i0], (*values)[i1], fraction_));
        return;
    }
    if (numTimes_ == 0) return;
    // The values are grouped by element, with the time samples of one element side by side. Six
    // values over two times make arrays of three, and at sample 0 element 1 blends indices 2 and
    // 3. A remainder of the division is unused.
    const uint64_t m = size / numTimes_;
    std::unique_ptr<T[]> result(new T[m]);
    for (uint64_t j = 0; j < m; ++j) {
        const uint64_t x = j * numTimes_ + i0, y = j * numTimes_ + i1;
        if (x >= size || y >= size) return;
        result[j] = Blend<T>::of((*values)[x], (*values)[y], fraction_);
    }
    // Text arrays copy the chosen texts.
    setArray(attribute, makeRef<ConstRefArray<T>>(result.get(), m));
}

// Estimates how many value changes fall between times s and e. Both are moved to nearby sample
// times, the steps between those are counted, and the count is scaled by the ratio of e - s to
// that span. Pattern 0, 0.25 with period 1, from 0.1 to 1.1, is measured from 0 to 1.25 with 3
// steps; 1 * 3 / 1.25 + 0.5 = 2.9 gives 2, matching the changes at 0.25 and 1.
uint32_t RegularAnimator::changeCount(float s, float e) const {
    const float p0 = pattern_[0];
    const uint64_t n = pattern_.size();
    // An interval wholly before the first sample or after the end time counts as 1, not 0.
    if (p0 > e || s > endTime_) return 1;
    if (n == 1) return toUInt32Saturating(std::floor((e - s) / period_));

    double kS = std::floor((s - p0) / period_);
    const float rS = static_cast<float>(s - kS * period_);
    auto qS = std::upper_bound(pattern_.begin(), pattern_.end(), rS);
    size_t startIndex;
    if (qS == pattern_.end()) {
        // After the last pattern time the start moves to the first sample of the next period.
        kS += 1;
        startIndex = 0;
    } else {
        startIndex = qS == pattern_.begin() ? 0 : static_cast<size_t>(qS - 1 - pattern_.begin());
    }
    const double kE = std::floor((e - p0) / period_);
    const float rE = static_cast<float>(e - kE * period_);
    auto qE = std::upper_bound(pattern_.begin(), pattern_.end(), rE);
    const size_t endIndex = qE == pattern_.end() ? n - 1 : static_cast<size_t>(qE - pattern_.begin());

    // When both times lie after the last pattern time of one period, kS has moved past kE; the
    // saturating conversion turns that -1 into 0.
    const uint64_t d = toUInt64Saturating(kE - kS);
    double count = double(n) * double(d) + (double(endIndex) - double(startIndex));
    if (count == 0) count = 1;
    const double span = double(d) * period_ + (double(pattern_[endIndex]) - double(pattern_[startIndex]));
    return toUInt32Saturating(std::floor((double(e) - double(s)) * count / span + 0.5));
}

template <typename T>
void RegularAnimator::writeValueText(std::ostream& out) const {
    const auto* values = dynamic_cast<const ConstRefArray<T>*>(values_.get());
    // Missing values or another element type leave the anim element empty.
    if (values == nullptr) return;
    if constexpr (std::is_same_v<T, char const*>) {
        writeStringArray(out, values);
    } else if constexpr (std::is_same_v<T, unsigned char>) {
        writeBase64ByteArray(out, values);
    } else if constexpr (std::is_same_v<T, Matrix<float>>) {
        writeMatrixArray(out, values);
    } else {
        writeNumberArray(out, values);
    }
}

void RegularAnimator::writeXml(std::ostream& out, uint32_t id, const char* indentation) const {
    // The types are written as plain numbers, so renumbering AttributeType or AnimationType would
    // change the meaning of text already written.
    out << (indentation != nullptr ? indentation : "") << "<anim id='" << id << "' "
        << "type='regular' "
        << "dataType='" << static_cast<int32_t>(dataType_) << "' "
        << "period='";
    writeNumber(out, period_);
    out << "' "
        << "animationType='" << static_cast<int32_t>(animationType_) << "' "
        << "endTime='";
    writeNumber(out, endTime_);
    out << "' ";
    // Left out for single values, so its presence marks array data.
    if (numTimes_ != 0) out << "numtimes='" << numTimes_ << "' ";
    out << "pattern='";
    {
        // The block ends the writer before the closing quote goes out, so anything it still holds
        // back lands inside the attribute.
        NumberTextWriter writer(out);
        for (float t : pattern_) writer.add(t);
    }
    out << "'>";
    switch (dataType_) {
        case AT_BOOL: writeValueText<bool>(out); break;
        case AT_INT: writeValueText<int>(out); break;
        case AT_INT2: writeValueText<Vec2<int>>(out); break;
        case AT_INT3: writeValueText<Vec3<int>>(out); break;
        case AT_INT4: writeValueText<Vec4<int>>(out); break;
        case AT_FLOAT: writeValueText<float>(out); break;
        case AT_FLOAT2: writeValueText<Vec2<float>>(out); break;
        case AT_FLOAT3: writeValueText<Vec3<float>>(out); break;
        case AT_FLOAT4: writeValueText<Vec4<float>>(out); break;
        case AT_STRING:
        case AT_FILENAME: writeValueText<char const*>(out); break;
        case AT_BYTE: writeValueText<unsigned char>(out); break;
        case AT_MATRIX: writeValueText<Matrix<float>>(out); break;
        default: break;
    }
    out << "</anim>\n";
}

bool isValidTimeSampling(const std::vector<float>& pattern, float period) {
    // Negated so that a NaN period fails too; infinity is caught by isfinite.
    if (!(period > 0) || !std::isfinite(period)) return false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (!std::isfinite(pattern[i])) return false;
        // Equal neighbours pass: 0, 1, 1 is valid and 0, 2, 1 is not. An empty pattern passes as
        // long as the period does.
        if (i > 0 && pattern[i] < pattern[i - 1]) return false;
    }
    return true;
}

// Holds the attribute at true whatever the time is.
void SetTrueAnimator::apply(const float&, bool, Attribute& attribute) { attribute.setBool(true); }

}  // namespace Veltra
