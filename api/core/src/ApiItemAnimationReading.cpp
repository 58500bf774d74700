// ApiItem: reading animations back (getAnim, getAnimIx). The result borrows the animator's own pattern and
// values: nothing is copied or allocated, and both stay valid while the attribute keeps that animator.
#include <cstddef>
#include <cstdint>

#include "ApiAnimationKeys.h"
#include "ApiItemSupport.h"
#include "ApiSetterForms.h"
#include "nodes/AttributeAnimator.h"
#include "veltra/ApiItem.h"

namespace Veltra {

namespace animationreading {
namespace {

// What an attribute without readable animation gives, every field written.
template <typename Element>
void writeEmpty(ApiTimeSampling& sampling, size_t* timeSampleCount, ApiArray<Element>& values) {
    sampling.pattern = nullptr;
    sampling.patternSize = 0;
    sampling.period = 0;
    sampling.animationType = ANIMATION_ONCE;
    sampling.endTime = ApiTimeSampling::endTimeAuto();
    values.data = nullptr;
    values.size = 0;
    if (timeSampleCount != nullptr) *timeSampleCount = 0;
}

// timeSampleCount is null for the per-sample form.
template <typename Form, typename Key>
void readAnimation(const ApiItem* handle, const Key& key, ApiTimeSampling& sampling, size_t* timeSampleCount,
                   ApiArray<typename Form::Element>& values) {
    using Element = typename Form::Element;
    animationkeys::diagnose(handle, key, Form::kType, timeSampleCount != nullptr);
    const Attribute& attribute = key.find(itemOrNull(handle).attributes());
    // Held for the read, so that neither the animator nor its values go away under it.
    const RefPtr<AttributeAnimator> animator = attribute.animator();
    const auto* regular = dynamic_cast<const RegularAnimator*>(animator.get());
    const RefPtr<RefCounter> held = regular != nullptr ? regular->values() : RefPtr<RefCounter>();
    const auto* array = dynamic_cast<const ConstRefArray<Element>*>(held.get());
    if (array == nullptr || array->size() == 0) {
        writeEmpty(sampling, timeSampleCount, values);
        return;
    }
    sampling.pattern = regular->pattern().data();
    sampling.patternSize = regular->pattern().size();
    sampling.period = regular->period();
    sampling.animationType = regular->animationType();
    sampling.endTime = regular->endTime();
    values.data = const_cast<Element*>(array->data());
    values.size = static_cast<size_t>(array->size());
    if (timeSampleCount != nullptr) *timeSampleCount = static_cast<size_t>(regular->numTimes());
}

}  // namespace
}  // namespace animationreading

#define VELTRA_API_ANIMATION_READERS(Name, ...)                                                                  \
    void ApiItem::getAnim(AttributeId id, ApiTimeSampling& sampling,                                             \
                          ApiArray<setterforms::Name##Form::Element>& values) const {                            \
        animationreading::readAnimation<setterforms::Name##Form>(this, animationkeys::IdKey{id}, sampling, nullptr, \
                                                                 values);                                        \
    }                                                                                                            \
    void ApiItem::getAnim(AttributeId id, ApiTimeSampling& sampling, size_t& timeSampleCount,                    \
                          ApiArray<setterforms::Name##Form::Element>& values) const {                            \
        animationreading::readAnimation<setterforms::Name##Form>(this, animationkeys::IdKey{id}, sampling,       \
                                                                 &timeSampleCount, values);                      \
    }                                                                                                            \
    void ApiItem::getAnim(const char* name, ApiTimeSampling& sampling,                                           \
                          ApiArray<setterforms::Name##Form::Element>& values) const {                            \
        animationreading::readAnimation<setterforms::Name##Form>(this, animationkeys::NameKey{name}, sampling,   \
                                                                 nullptr, values);                               \
    }                                                                                                            \
    void ApiItem::getAnim(const char* name, ApiTimeSampling& sampling, size_t& timeSampleCount,                  \
                          ApiArray<setterforms::Name##Form::Element>& values) const {                            \
        animationreading::readAnimation<setterforms::Name##Form>(this, animationkeys::NameKey{name}, sampling,   \
                                                                 &timeSampleCount, values);                      \
    }                                                                                                            \
    void ApiItem::getAnimIx(uint32_t index, ApiTimeSampling& sampling,                                           \
                            ApiArray<setterforms::Name##Form::Element>& values) const {                          \
        animationreading::readAnimation<setterforms::Name##Form>(this, animationkeys::IndexKey{index}, sampling, \
                                                                 nullptr, values);                               \
    }                                                                                                            \
    void ApiItem::getAnimIx(uint32_t index, ApiTimeSampling& sampling, size_t& timeSampleCount,                  \
                            ApiArray<setterforms::Name##Form::Element>& values) const {                          \
        animationreading::readAnimation<setterforms::Name##Form>(this, animationkeys::IndexKey{index}, sampling, \
                                                                 &timeSampleCount, values);                      \
    }
VELTRA_API_ARRAY_SETTER_FORMS(VELTRA_API_ANIMATION_READERS)
#undef VELTRA_API_ANIMATION_READERS

}  // namespace Veltra
