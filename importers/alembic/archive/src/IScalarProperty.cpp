// Scalar properties of the schema layer: opened from their compound, read by a sample selector.
#include "importers/alembic/archive/IScalarProperty.h"

#include "OpenProperty.h"
#include "importers/alembic/archive/ScalarPropertyReader.h"

namespace Veltra::abc {

// Opens a scalar property from its compound and reads single samples of it. The shared
// openProperty finds the reader and reports failures through this wrapper; afterwards mReader and
// mHeader are either both set or both null. Each read resolves the selector to an index and then
// fetches the sample under guard.
IScalarProperty::IScalarProperty(const ICompoundProperty& parent, const std::string& name)
    : IScalarProperty(parent, name, parent.getErrorPolicy()) {}

IScalarProperty::IScalarProperty(const ICompoundProperty& parent, const std::string& name, ErrorPolicy policy)
    : IBaseProperty(nullptr, childPropertyPath(parent.getFullName(), name), parent.getArchiveName(), policy) {
    using Open = std::shared_ptr<ScalarPropertyReader> (CompoundPropertyReader::*)(const std::string&) const;
    mReader = detail::openProperty<ScalarPropertyReader>(
        parent, name, "a scalar property", static_cast<Open>(&CompoundPropertyReader::getScalarProperty),
        [this](const std::string& what) { fail(what); },
        [this](auto fallback, auto&& f) { return guard(std::move(fallback), f); });
    // The header belongs to the reader, so it must not be used once mReader is dropped.
    if (mReader) mHeader = &mReader->getHeader();
}

size_t IScalarProperty::getNumSamples() const { return valid() ? mReader->getNumSamples() : 0; }

// Invalid means constant here, so an absent property does not count as animated.
bool IScalarProperty::isConstant() const { return !valid() || mReader->isConstant(); }

TimeSamplingPtr IScalarProperty::getTimeSampling() const { return valid() ? mReader->getTimeSampling() : nullptr; }

int64_t IScalarProperty::getSampleIndex(const ISampleSelector& selector) const {
    return selector.getIndex(getTimeSampling(), int64_t(getNumSamples()));
}

void IScalarProperty::get(void* dst, const ISampleSelector& selector) const {
    // Returns without touching dst, which keeps whatever default the caller stored there.
    if (!valid()) return;
    guard(false, [&] {
        mReader->getSample(size_t(getSampleIndex(selector)), dst);
        return true;
    });
}

void IScalarProperty::requireMatch(bool matched, const std::string& wanted) {
    if (!valid() || matched) return;
    // The message needs mHeader, so it is made before reader and header are cleared.
    fail("is " + mHeader->dataType.text() + ", not " + wanted);
    mReader.reset();
    mHeader = nullptr;
}

}  // namespace Veltra::abc
