// Animators drive attribute values by time. RegularAnimator holds values sampled on a pattern of times
// that repeats every period; it is stored in scene files as an "anim" element.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <utility>
#include <vector>

#include "foundation/RefArrays.h"
#include "foundation/RefCounter.h"
#include "foundation/VectorTypes.h"
#include "nodes/AnimationType.h"
#include "nodes/ModelTypes.h"

namespace Veltra {

class Attribute;

// The automatic end time: the lowest float.
inline constexpr float kEndTimeAuto = -3.4028235e38f;

class AttributeAnimator : public RefCounter {
public:
    ~AttributeAnimator() override = default;
    // Writes the attribute's value for the time; firstApplication is true right after attaching.
    virtual void apply(const float& time, bool firstApplication, Attribute& attribute) = 0;
    // The interval the animation covers (first time, end time).
    virtual std::pair<float, float> timeSpan() const = 0;
    // How many value changes fall into the interval.
    virtual uint32_t changeCount(float start, float end) const = 0;
    // Writes the element of the scene format; animators that are not stored write nothing.
    virtual void writeXml(std::ostream& out, uint32_t id, const char* indentation) const = 0;
};

class RegularAnimator : public AttributeAnimator {
public:
    RegularAnimator(const std::vector<float>& times, float period, float endTime);
    RegularAnimator(const float* times, uint64_t count, float period, float endTime);

    // Values for a scalar attribute, one per sample.
    void setData(const RefPtr<ConstRefArray<bool>>& values, AnimationType type);
    void setData(const RefPtr<ConstRefArray<int>>& values, AnimationType type);
    void setData(const RefPtr<ConstRefArray<Vec2<int>>>& values, AnimationType type);
    void setData(const RefPtr<ConstRefArray<Vec3<int>>>& values, AnimationType type);
    void setData(const RefPtr<ConstRefArray<Vec4<int>>>& values, AnimationType type);
    void setData(const RefPtr<ConstRefArray<float>>& values, AnimationType type);
    void setData(const RefPtr<ConstRefArray<Vec2<float>>>& values, AnimationType type);
    void setData(const RefPtr<ConstRefArray<Vec3<float>>>& values, AnimationType type);
    void setData(const RefPtr<ConstRefArray<Vec4<float>>>& values, AnimationType type);
    void setData(const RefPtr<ConstRefArray<Matrix<float>>>& values, AnimationType type);
    void setData(const RefPtr<ConstRefArray<char const*>>& values, AnimationType type, AttributeType textType = AT_STRING);
    void setData(const RefPtr<ConstRefArray<unsigned char>>& values, AnimationType type);
    // Values for an array attribute: element j of sample s at j * numTimes + s. 0 samples is refused.
    void setData(const RefPtr<ConstRefArray<bool>>& values, uint64_t numTimes, AnimationType type);
    void setData(const RefPtr<ConstRefArray<int>>& values, uint64_t numTimes, AnimationType type);
    void setData(const RefPtr<ConstRefArray<Vec2<int>>>& values, uint64_t numTimes, AnimationType type);
    void setData(const RefPtr<ConstRefArray<Vec3<int>>>& values, uint64_t numTimes, AnimationType type);
    void setData(const RefPtr<ConstRefArray<Vec4<int>>>& values, uint64_t numTimes, AnimationType type);
    void setData(const RefPtr<ConstRefArray<float>>& values, uint64_t numTimes, AnimationType type);
    void setData(const RefPtr<ConstRefArray<Vec2<float>>>& values, uint64_t numTimes, AnimationType type);
    void setData(const RefPtr<ConstRefArray<Vec3<float>>>& values, uint64_t numTimes, AnimationType type);
    void setData(const RefPtr<ConstRefArray<Vec4<float>>>& values, uint64_t numTimes, AnimationType type);
    void setData(const RefPtr<ConstRefArray<Matrix<float>>>& values, uint64_t numTimes, AnimationType type);
    void setData(const RefPtr<ConstRefArray<char const*>>& values, uint64_t numTimes, AnimationType type,
                 AttributeType textType = AT_STRING);
    void setData(const RefPtr<ConstRefArray<unsigned char>>& values, uint64_t numTimes, AnimationType type);

    // The strings of a text or file name animator, as setData stores them: one per sample (setValues), or
    // the arrays of all samples (setArrayValues, which refuses 0 samples with "Array data added with zero
    // time samples").
    void setValues(const RefPtr<ConstRefArray<char const*>>& values, AnimationType type, AttributeType textType) {
        setData(values, type, textType);
    }
    void setArrayValues(const RefPtr<ConstRefArray<char const*>>& values, uint64_t numTimes, AnimationType type,
                        AttributeType textType) {
        setData(values, numTimes, type, textType);
    }

    float sampleTime(uint64_t sample) const;
    uint64_t valueIndex(uint64_t sample) const;

    void apply(const float& time, bool firstApplication, Attribute& attribute) override;
    std::pair<float, float> timeSpan() const override { return {pattern_[0], endTime_}; }
    uint32_t changeCount(float start, float end) const override;
    void writeXml(std::ostream& out, uint32_t id, const char* indentation) const override;

    const std::vector<float>& pattern() const { return pattern_; }
    float period() const { return period_; }
    float endTime() const { return endTime_; }
    AnimationType animationType() const { return animationType_; }
    AttributeType dataType() const { return dataType_; }
    uint64_t numTimes() const { return numTimes_; }
    const RefPtr<RefCounter>& values() const { return values_; }

private:
    template <typename T>
    void storeData(const RefPtr<ConstRefArray<T>>& values, uint64_t numTimes, AnimationType type,
                   AttributeType dataType);
    uint64_t valueCount() const;
    template <typename T>
    void writeValue(Attribute& attribute);
    template <typename T>
    void writeValueText(std::ostream& out) const;

    std::vector<float> pattern_;
    float period_;
    float endTime_;
    AnimationType animationType_ = ANIMATION_ONCE;
    uint64_t sampleIndex_ = 0;
    float fraction_ = 0;
    float lastTime_;
    RefPtr<RefCounter> values_;
    uint64_t numTimes_ = 0;
    AttributeType dataType_ = AT_UNKNOWN;
};

// Time sampling read from a file is refused unless the period is a positive number and the pattern times
// are finite and ascending.
bool isValidTimeSampling(const std::vector<float>& pattern, float period);

// An animator that sets a bool attribute to true at every time; it is never stored.
class SetTrueAnimator : public AttributeAnimator {
public:
    SetTrueAnimator(float start, float end) : timeSpan_(start, end) {}
    void apply(const float& time, bool firstApplication, Attribute& attribute) override;
    std::pair<float, float> timeSpan() const override { return timeSpan_; }
    uint32_t changeCount(float, float) const override { return 1; }
    void writeXml(std::ostream&, uint32_t, const char*) const override {}

private:
    std::pair<float, float> timeSpan_;
};

}  // namespace Veltra
