// ApiItem: animating attributes (setAnim, setAnimIx, clearAnim, clearAnimIx) and evaluating on request. Every
// setting member runs the same steps: the action line (apiNodeSystem), the refusals of what cannot be read
// safely, the diagnosis of a missing or mismatched attribute, a new animator over a copy of the values, and
// the model's attach, which replaces the attribute's animator and keeps the root graph's registry current.
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>

#include "ApiAnimationKeys.h"
#include "ApiElementCopy.h"
#include "ApiItemSupport.h"
#include "ApiSetterForms.h"
#include "nodes/AttributeAnimator.h"
#include "veltra/ApiItem.h"

namespace Veltra {

// The public table of animated types and the table the members are made from list the same types.
#define VELTRA_API_PUBLIC_ANIM_TYPE(Type) , Type
#define VELTRA_API_FORM_ANIM_TYPE(Name, Element, ...) , Element
static_assert(std::is_same_v<std::tuple<void VELTRA_API_ANIM_VALUE_KINDS(VELTRA_API_PUBLIC_ANIM_TYPE)>,
                             std::tuple<void VELTRA_API_ARRAY_SETTER_FORMS(VELTRA_API_FORM_ANIM_TYPE)>>,
              "the animated types of veltra/ApiAnimValueKinds.h and of the setter forms differ");
#undef VELTRA_API_PUBLIC_ANIM_TYPE
#undef VELTRA_API_FORM_ANIM_TYPE

namespace itemanimation {
namespace {

// The level at which the model evaluates the item and its dependents without telling the update observers.
constexpr int kEvaluateDependents = 3;

// The reasons a call is refused before anything changes; an empty text lets it go on.
template <typename Element, typename Key>
std::string refusal(const Key& key, const ApiTimeSampling& sampling, const Element* values, uint64_t count) {
    if (!key.named()) return "no attribute name given";
    if (sampling.pattern == nullptr && sampling.patternSize != 0)
        return "a time sampling of " + std::to_string(sampling.patternSize) + " pattern times has no pattern";
    if constexpr (std::is_same_v<Element, const char*>) {
        if (values != nullptr)
            for (uint64_t i = 0; i < count; ++i)
                if (values[i] == nullptr) return "text " + std::to_string(i) + " of the values is null";
    }
    return std::string();
}

template <typename Element>
void giveValues(RegularAnimator& animator, const RefPtr<ConstRefArray<Element>>& values, uint64_t timeSampleCount,
                AnimationType type) {
    if constexpr (std::is_same_v<Element, const char*>) {
        if (timeSampleCount == 0)
            animator.setValues(values, type, AT_STRING);
        else
            animator.setArrayValues(values, timeSampleCount, type, AT_STRING);
    } else {
        if (timeSampleCount == 0)
            animator.setData(values, type);
        else
            animator.setData(values, timeSampleCount, type);
    }
}

template <typename Form, typename Key>
void setAnimation(const ApiItem* handle, const Key& key, const ApiTimeSampling& sampling, uint64_t timeSampleCount,
                  const typename Form::Element* values, uint64_t count, bool evaluate) {
    using Element = typename Form::Element;
    if (apiNodeSystem != 0) key.logSet(handle, Form::kTypeName, values, count);
    const std::string refused = refusal(key, sampling, values, count);
    if (!refused.empty()) {
        logErrorFmt("refused to animate attribute %s of %s: %s", key.text().c_str(), describeHandle(handle).c_str(),
                    refused.c_str());
        return;
    }
    animationkeys::diagnose(handle, key, Form::kType, timeSampleCount != 0);
    NodeItem& item = itemOrNull(handle);

    const RefPtr<ConstRefArray<Element>> array = copyElements(values, count);
    if (!array) {
        logError("array of %llu elements is too large", static_cast<unsigned long long>(count));
        return;
    }
    const auto animator =
        makeRef<RegularAnimator>(sampling.pattern, sampling.patternSize, sampling.period, sampling.endTime);
    giveValues(*animator, array, timeSampleCount, sampling.animationType);
    key.attach(item, animator, evaluate ? kEvaluateDependents : 0);
}

template <typename Key>
void clearAnimation(const ApiItem* handle, const Key& key) {
    if (apiNodeSystem != 0) {
        key.logClear(handle);
        if (key.findQuietly(itemOrNull(handle).attributes()) == nullptr) key.logMissing(handle);
    }
    key.attach(itemOrNull(handle), nullptr, 0);
}

}  // namespace
}  // namespace itemanimation

#define VELTRA_API_ANIMATION_SETTERS(Name, ...)                                                                 \
    void ApiItem::setAnim(AttributeId id, const ApiTimeSampling& sampling,                                      \
                          const setterforms::Name##Form::Element* values, uint64_t count, bool evaluate) {      \
        itemanimation::setAnimation<setterforms::Name##Form>(this, animationkeys::IdKey{id}, sampling, 0, values, \
                                                             count, evaluate);                                  \
    }                                                                                                           \
    void ApiItem::setAnim(AttributeId id, const ApiTimeSampling& sampling, uint64_t timeSampleCount,            \
                          const setterforms::Name##Form::Element* values, uint64_t count, bool evaluate) {      \
        itemanimation::setAnimation<setterforms::Name##Form>(this, animationkeys::IdKey{id}, sampling,          \
                                                             timeSampleCount, values, count, evaluate);         \
    }                                                                                                           \
    void ApiItem::setAnim(const char* name, const ApiTimeSampling& sampling,                                    \
                          const setterforms::Name##Form::Element* values, uint64_t count, bool evaluate) {      \
        setAnim(name, sampling, 0, values, count, evaluate);                                                    \
    }                                                                                                           \
    void ApiItem::setAnim(const char* name, const ApiTimeSampling& sampling, uint64_t timeSampleCount,          \
                          const setterforms::Name##Form::Element* values, uint64_t count, bool evaluate) {      \
        itemanimation::setAnimation<setterforms::Name##Form>(this, animationkeys::NameKey{name}, sampling,      \
                                                             timeSampleCount, values, count, evaluate);         \
    }                                                                                                           \
    void ApiItem::setAnimIx(uint32_t index, const ApiTimeSampling& sampling,                                    \
                            const setterforms::Name##Form::Element* values, uint64_t count, bool evaluate) {    \
        setAnimIx(index, sampling, 0, values, count, evaluate);                                                 \
    }                                                                                                           \
    void ApiItem::setAnimIx(uint32_t index, const ApiTimeSampling& sampling, uint64_t timeSampleCount,          \
                            const setterforms::Name##Form::Element* values, uint64_t count, bool evaluate) {    \
        itemanimation::setAnimation<setterforms::Name##Form>(this, animationkeys::IndexKey{index}, sampling,    \
                                                             timeSampleCount, values, count, evaluate);         \
    }
VELTRA_API_ARRAY_SETTER_FORMS(VELTRA_API_ANIMATION_SETTERS)
#undef VELTRA_API_ANIMATION_SETTERS

void ApiItem::clearAnim(AttributeId id) { itemanimation::clearAnimation(this, animationkeys::IdKey{id}); }

void ApiItem::clearAnim(const char* name) { itemanimation::clearAnimation(this, animationkeys::NameKey{name}); }

void ApiItem::clearAnimIx(uint32_t index) { itemanimation::clearAnimation(this, animationkeys::IndexKey{index}); }

void ApiItem::evaluate() {
    VELTRA_API_ACTION("explicitely evaluating %s", describeHandle(this).c_str());
    itemOrNull(this).evaluate(false, true);
}

}  // namespace Veltra
