/*
 * Keeps attributes in a vector parallel to an AttributeInfoSet, so a position found in the info
 * set also indexes attributes_. Lookups by id or name go through that position, and the
 * reference-returning ones report a miss and hand out nullAttribute. Copying from another set
 * matches attributes by id, takes over the source's animator and may evaluate it again at this
 * set's own time_. Upgrading builds a second set for the current scene version and swaps contents
 * with it.
 */
#include <cmath>

#include "nodes/Attribute.h"
#include "nodes/AttributeAnimator.h"

namespace Veltra {

AttributeSet::AttributeSet(const AttributeInfoSet& infoSet) : infoSet_(&infoSet) {
    attributes_.reserve(infoSet.count());
    for (uint32_t i = 0; i < infoSet.count(); ++i) attributes_.emplace_back(infoSet.info(i));
}

AttributeSet::AttributeSet(const AttributeSet& other)
    : infoSet_(other.infoSet_), attributes_(other.attributes_), time_(other.time_), dirty_(other.dirty_) {}

// Order and count follow the new info set. With old ids 1, 2, 3 and new ids 2, 4, attribute 2 is
// taken from the old set, 4 starts from its info, and 1 and 3 are left out.
AttributeSet::AttributeSet(const AttributeInfoSet& newInfoSet, const AttributeSet& oldSet)
    : infoSet_(&newInfoSet), time_(oldSet.time_), dirty_(oldSet.dirty_) {
    attributes_.reserve(newInfoSet.count());
    for (uint32_t i = 0; i < newInfoSet.count(); ++i) {
        const AttributeInfo& info = newInfoSet.info(i);
        if (auto old = oldSet.infoSet_->positionOf(static_cast<AttributeId>(info.id)))
            attributes_.emplace_back(oldSet.attributes_[*old]);
        else
            attributes_.emplace_back(info);
    }
}

AttributeSet::~AttributeSet() {
    for (Attribute& a : attributes_) {
        a.shareAnimator(nullptr);
        a.destroyValue();
    }
}

Attribute* AttributeSet::findAttribute(AttributeId id) {
    auto position = infoSet_->positionOf(id);
    return position ? &attributes_[*position] : nullptr;
}

// Callers get a reference even for an unknown id. Where a missing id is expected, findAttribute
// answers with null and makes no report.
Attribute& AttributeSet::attribute(AttributeId id) {
    if (Attribute* a = findAttribute(id)) return *a;
    reportInvalidAttributeId(id);
    return nullAttribute;
}

const Attribute& AttributeSet::attribute(AttributeId id) const {
    return const_cast<AttributeSet*>(this)->attribute(id);
}

Attribute& AttributeSet::attribute(const char* name) {
    // A string_view must not be built from a null pointer, so null skips the lookup and ends in
    // the same report as an unknown name.
    if (name != nullptr)
        if (auto position = infoSet_->positionOf(std::string_view(name))) return attributes_[*position];
    reportInvalidAttributeName(name);
    return nullAttribute;
}

const Attribute& AttributeSet::attribute(const char* name) const {
    return const_cast<AttributeSet*>(this)->attribute(name);
}

Attribute& AttributeSet::attributeIx(uint32_t index) {
    if (index < attributes_.size()) return attributes_[index];
    reportInvalidAttributeIndex(index);
    return nullAttribute;
}

const Attribute& AttributeSet::attributeIx(uint32_t index) const {
    return const_cast<AttributeSet*>(this)->attributeIx(index);
}

// The value is copied first and the animator applied after it, so for an animated source the
// target ends with the value for this set's time_, not the source's.
void AttributeSet::copyInto(Attribute* target, const Attribute& source) {
    target->copyValueFrom(source);
    if (target->animator().get() != source.animator().get()) target->shareAnimator(source.animator());
    if (target->animator()) {
        // The local reference keeps the animator alive while apply works on the attribute that
        // also refers to it.
        RefPtr<AttributeAnimator> animator = target->animator();
        animator->apply(time_, false, *target);
        target->setAnimated(true);
    }
    markDirty(target->changed());
}

void AttributeSet::copyAttributeFrom(AttributeId id, const Attribute& source) {
    Attribute* target = findAttribute(id);
    if (target == nullptr) {
        reportInvalidAttributeId(id);
        return;
    }
    copyInto(target, source);
}

void AttributeSet::copyAttributeFromByName(const char* name, const Attribute& source) {
    std::optional<uint32_t> position;
    if (name != nullptr) position = infoSet_->positionOf(std::string_view(name));
    if (!position) {
        reportInvalidAttributeName(name);
        return;
    }
    copyInto(&attributes_[*position], source);
}

void AttributeSet::copyAttributeFromIx(uint32_t index, const Attribute& source) {
    if (index >= attributes_.size()) {
        reportInvalidAttributeIndex(index);
        return;
    }
    copyInto(&attributes_[index], source);
}

// Attributes whose id the other set lacks keep their value and animator. At equal times the copied
// values stand as they are; at different times each matched attribute that has an animator is
// evaluated again at time_.
void AttributeSet::assignFrom(const AttributeSet& other) {
    const bool sameTime = time_ == other.time_;  // false when either is NaN
    for (Attribute& a : attributes_) {
        auto position = other.infoSet_->positionOf(static_cast<AttributeId>(a.info().id));
        if (!position) continue;
        const Attribute& source = other.attributes_[*position];
        a.copyValueFrom(source);
        if (a.animator().get() != source.animator().get()) a.shareAnimator(source.animator());
        if (!sameTime && a.animator()) {
            RefPtr<AttributeAnimator> animator = a.animator();
            animator->apply(time_, false, a);
            a.setAnimated(true);
        }
        markDirty(a.changed());
    }
}

void AttributeSet::copyChangedFlags(const AttributeSet& other) {
    for (Attribute& a : attributes_) {
        auto position = other.infoSet_->positionOf(static_cast<AttributeId>(a.info().id));
        if (position) a.setChanged(other.attributes_[*position].changed());
    }
    dirty_ = other.dirty_;
}

void AttributeSet::setTime(float time) {
    for (Attribute& a : attributes_) {
        if (a.animator()) {
            RefPtr<AttributeAnimator> animator = a.animator();
            animator->apply(time, false, a);
            a.setAnimated(true);
        }
        markDirty(a.changed());
    }
    time_ = time;
}

void AttributeSet::resetAll() {
    for (Attribute& a : attributes_) a.resetToDefault();
}

void AttributeSet::clearChangedFlags() {
    if (!dirty_) return;
    for (Attribute& a : attributes_) a.setChanged(false);
    dirty_ = false;
}

// Walks the table's info set for the current scene version, not this set's own, so a changed
// attribute that the current version no longer has does not count.
bool AttributeSet::hasChangedAttribute(const AttributeInfoTable& table) const {
    const AttributeInfoSet& current = table.infoSetForVersion(kCurrentSceneVersion);
    for (uint32_t i = 0; i < current.count(); ++i) {
        auto position = infoSet_->positionOf(static_cast<AttributeId>(current.info(i).id));
        if (position && attributes_[*position].changed()) return true;
    }
    return false;
}

bool AttributeSet::containsAllOf(const AttributeInfoTable& table) const {
    const AttributeInfoSet& current = table.infoSetForVersion(kCurrentSceneVersion);
    for (uint32_t i = 0; i < current.count(); ++i)
        if (!infoSet_->positionOf(static_cast<AttributeId>(current.info(i).id))) return false;
    return true;
}

// Returns null when nothing had to change. Otherwise this object carries on with the upgraded
// attributes and the caller owns a set holding the former ones.
std::unique_ptr<AttributeSet> AttributeSet::upgradeToCurrentVersion() {
    if (!infoSet_->differsFromCurrent()) return nullptr;
    auto upgraded =
        std::make_unique<AttributeSet>(infoSet_->table().infoSetForVersion(kCurrentSceneVersion), *this);
    // Info set and attributes must be swapped together, because positions in one index the other.
    // time_ needs no swap, since the constructor copied it. References to attributes taken before
    // the call now refer into the returned set.
    std::swap(infoSet_, upgraded->infoSet_);
    attributes_.swap(upgraded->attributes_);
    std::swap(dirty_, upgraded->dirty_);
    return upgraded;
}

}  // namespace Veltra
