// Array properties of the schema layer: opened from their compound, read by a sample selector.
#include "importers/alembic/archive/IArrayProperty.h"

#include "OpenProperty.h"
#include "importers/alembic/archive/ArrayPropertyReader.h"

namespace Veltra::abc {

IArrayProperty::IArrayProperty(const ICompoundProperty& parent, const std::string& name)
    : IArrayProperty(parent, name, parent.getErrorPolicy()) {}

// The base starts without a header because the header belongs to the reader, which is opened only
// in the body.
IArrayProperty::IArrayProperty(const ICompoundProperty& parent, const std::string& name, ErrorPolicy policy)
    : IBaseProperty(nullptr, childPropertyPath(parent.getFullName(), name), parent.getArchiveName(), policy) {
    using Open = std::shared_ptr<ArrayPropertyReader> (CompoundPropertyReader::*)(const std::string&) const;
    // The cast picks the overload of getArrayProperty that takes a name. The two lambdas hand this
    // object's fail and guard to the helper, so its errors follow this property's policy.
    mReader = detail::openProperty<ArrayPropertyReader>(
        parent, name, "an array property", static_cast<Open>(&CompoundPropertyReader::getArrayProperty),
        [this](const std::string& what) { fail(what); },
        [this](auto fallback, auto&& f) { return guard(std::move(fallback), f); });
    // mHeader points into the reader, so it may be used only while mReader is held.
    if (mReader) mHeader = &mReader->getHeader();
}

size_t IArrayProperty::getNumSamples() const { return valid() ? mReader->getNumSamples() : 0; }

// An invalid property counts as constant, though it has no samples.
bool IArrayProperty::isConstant() const { return !valid() || mReader->isConstant(); }

TimeSamplingPtr IArrayProperty::getTimeSampling() const { return valid() ? mReader->getTimeSampling() : nullptr; }

// The selector is resolved against this property's own time sampling and sample count; for an
// invalid property those are null and 0.
int64_t IArrayProperty::getSampleIndex(const ISampleSelector& selector) const {
    return selector.getIndex(getTimeSampling(), int64_t(getNumSamples()));
}

ArraySamplePtr IArrayProperty::get(const ISampleSelector& selector) const {
    if (!valid()) return nullptr;
    // The index is worked out inside the guarded call, so an error from the selector follows the
    // policy just as one from the reader does. The getters below do the same.
    return guard(ArraySamplePtr(), [&] { return mReader->getSample(size_t(getSampleIndex(selector))); });
}

ArraySampleKey IArrayProperty::getKey(const ISampleSelector& selector) const {
    if (!valid()) return {};
    return guard(ArraySampleKey(), [&] { return mReader->getKey(size_t(getSampleIndex(selector))); });
}

Dimensions IArrayProperty::getDimensions(const ISampleSelector& selector) const {
    if (!valid()) return {};
    return guard(Dimensions(), [&] { return mReader->getDimensions(size_t(getSampleIndex(selector))); });
}

Dimensions IArrayProperty::readValues(const ISampleSelector& selector,
                                      const std::function<void*(uint64_t elements)>& allocate) const {
    // An invalid property returns empty dimensions without calling allocate.
    if (!valid()) return {};
    return guard(Dimensions(), [&] { return mReader->readValues(size_t(getSampleIndex(selector)), allocate); });
}

// Turns a property of an unwanted type into an invalid one. The message is built first because it
// needs the header; then reader and header are dropped together, as the header would dangle
// without its reader.
void IArrayProperty::requireMatch(bool matched, const std::string& wanted) {
    if (!valid() || matched) return;
    fail("is " + mHeader->dataType.text() + ", not " + wanted);
    mReader.reset();
    mHeader = nullptr;
}

}  // namespace Veltra::abc
