// Opening compound, scalar and array properties from their compound, and their sample reads under the
// wrapper's own error policy.
#include "importers/alembic/archive/ArrayPropertyReader.h"
#include "importers/alembic/archive/CompoundPropertyReader.h"
#include "importers/alembic/archive/IArrayProperty.h"
#include "importers/alembic/archive/ICompoundProperty.h"
#include "importers/alembic/archive/IScalarProperty.h"
#include "importers/alembic/archive/ScalarPropertyReader.h"

namespace Veltra::abc {

namespace {

// Opens properties by name from a compound and reads their samples. The constructors share
// openProperty, which looks up the header, calls the typed getter and reports a missing name or a
// wrong kind through the new wrapper. On success mReader is set and mHeader points to the reader's
// header, so the two are set and dropped together. Sample reads turn a selector into an index with
// the property's own sampling and count, then call the reader inside guard, so a failure follows
// the wrapper's policy.
const char* kindText(const PropertyHeader& header) {
    return header.isCompound() ? "a compound property" : header.isScalar() ? "a scalar property" : "an array property";
}

// Opens the property name of parent with open (a member of CompoundPropertyReader); reports, under the
// wrapper's policy, a parent that is not valid, a missing property and one of another kind.
template <typename Reader, typename Open, typename Fail, typename Guard>
std::shared_ptr<Reader> openProperty(const ICompoundProperty& parent, const std::string& name, const char* wanted,
                                     Open open, Fail&& fail, Guard&& guard) {
    // Tested first because getReader is dereferenced below.
    if (!parent.valid()) {
        fail("cannot be opened: its compound is not valid");
        return nullptr;
    }
    // The lookup only notes what went wrong; fail is called after guard has returned, so these
    // reports are not raised inside the guarded call. If the lookup itself throws, both notes stay
    // unset and guard alone handles it.
    bool missing = false;
    std::string other;
    std::shared_ptr<Reader> reader = guard(std::shared_ptr<Reader>(), [&]() -> std::shared_ptr<Reader> {
        const CompoundPropertyReader& compound = *parent.getReader();
        const PropertyHeader* header = compound.getPropertyHeader(name);
        if (!header) {
            missing = true;
            return nullptr;
        }
        std::shared_ptr<Reader> made = (compound.*open)(name);
        // A header without a reader means the property exists but is of another kind, for example
        // an array where a scalar was asked for.
        if (!made) other = kindText(*header);
        return made;
    });
    // At most one of the two reports applies, since a missing property returns before its kind is
    // looked at.
    if (missing) fail(std::string("does not exist; ") + wanted + " was asked for");
    if (!other.empty()) fail("is " + other + ", not " + wanted);
    return reader;
}

}  // namespace

// Without a policy of its own, the child follows the parent's.
ICompoundProperty::ICompoundProperty(const ICompoundProperty& parent, const std::string& name)
    : ICompoundProperty(parent, name, parent.getErrorPolicy()) {}

ICompoundProperty::ICompoundProperty(const ICompoundProperty& parent, const std::string& name, ErrorPolicy policy)
    : IBaseProperty(nullptr, childPropertyPath(parent.getFullName(), name), parent.getArchiveName(), policy) {
    using Open = std::shared_ptr<CompoundPropertyReader> (CompoundPropertyReader::*)(const std::string&) const;
    // The cast selects the getter that takes a name. The guard lambda is generic because the
    // fallback's type depends on the reader.
    mReader = openProperty<CompoundPropertyReader>(
        parent, name, "a compound property", static_cast<Open>(&CompoundPropertyReader::getCompoundProperty),
        [this](const std::string& what) { fail(what); },
        [this](auto fallback, auto&& f) { return guard(std::move(fallback), f); });
    // Left null after a failed opening, so the header is never taken from a reader that does not
    // exist.
    if (mReader) mHeader = &mReader->getHeader();
}

// For a caller that already has the reader, such as an object handing out its top compound; path
// is then the name to report. A null reader is accepted and gives an empty archive name and no
// header.
ICompoundProperty::ICompoundProperty(std::shared_ptr<CompoundPropertyReader> reader, std::string path,
                                     ErrorPolicy policy)
    : IBaseProperty(nullptr, std::move(path), reader ? reader->getArchiveName() : std::string(), policy),
      mReader(std::move(reader)) {
    if (mReader) mHeader = &mReader->getHeader();
}

size_t ICompoundProperty::getNumProperties() const {
    if (!valid()) return 0;
    return guard(size_t(0), [&] { return mReader->getNumProperties(); });
}

const PropertyHeader* ICompoundProperty::getPropertyHeader(size_t index) const {
    if (!valid()) return nullptr;
    // The result type is spelled out because nullptr alone would make guard deduce the wrong one.
    return guard<const PropertyHeader*>(nullptr, [&] { return mReader->getPropertyHeader(index); });
}

const PropertyHeader* ICompoundProperty::getPropertyHeader(const std::string& name) const {
    if (!valid()) return nullptr;
    return guard<const PropertyHeader*>(nullptr, [&] { return mReader->getPropertyHeader(name); });
}

IScalarProperty::IScalarProperty(const ICompoundProperty& parent, const std::string& name)
    : IScalarProperty(parent, name, parent.getErrorPolicy()) {}

IScalarProperty::IScalarProperty(const ICompoundProperty& parent, const std::string& name, ErrorPolicy policy)
    : IBaseProperty(nullptr, childPropertyPath(parent.getFullName(), name), parent.getArchiveName(), policy) {
    using Open = std::shared_ptr<ScalarPropertyReader> (CompoundPropertyReader::*)(const std::string&) const;
    mReader = openProperty<ScalarPropertyReader>(
        parent, name, "a scalar property", static_cast<Open>(&CompoundPropertyReader::getScalarProperty),
        [this](const std::string& what) { fail(what); },
        [this](auto fallback, auto&& f) { return guard(std::move(fallback), f); });
    if (mReader) mHeader = &mReader->getHeader();
}

size_t IScalarProperty::getNumSamples() const { return valid() ? mReader->getNumSamples() : 0; }

// A property that is not valid counts as constant, so absent optional properties never make a
// schema look animated.
bool IScalarProperty::isConstant() const { return !valid() || mReader->isConstant(); }

TimeSamplingPtr IScalarProperty::getTimeSampling() const { return valid() ? mReader->getTimeSampling() : nullptr; }

int64_t IScalarProperty::getSampleIndex(const ISampleSelector& selector) const {
    // For an invalid property the sampling is null and the count 0, which the selector resolves to
    // index 0.
    return selector.getIndex(getTimeSampling(), int64_t(getNumSamples()));
}

void IScalarProperty::get(void* dst, const ISampleSelector& selector) const {
    // dst is left as it was, so callers can put defaults there beforehand. It must have room for
    // one whole sample of the property's data type, as its size is not passed.
    if (!valid()) return;
    guard(false, [&] {
        // The index is never negative, which makes the cast to size_t sound.
        mReader->getSample(size_t(getSampleIndex(selector)), dst);
        return true;
    });
}

void IScalarProperty::requireMatch(bool matched, const std::string& wanted) {
    // An invalid property is passed over, since mHeader may be null and is needed for the text
    // below.
    if (!valid() || matched) return;
    // Reported before the reset, while the header still supplies the actual type. After that the
    // property has neither reader nor header and behaves like one that was not opened.
    fail("is " + mHeader->dataType.text() + ", not " + wanted);
    mReader.reset();
    mHeader = nullptr;
}

IArrayProperty::IArrayProperty(const ICompoundProperty& parent, const std::string& name)
    : IArrayProperty(parent, name, parent.getErrorPolicy()) {}

IArrayProperty::IArrayProperty(const ICompoundProperty& parent, const std::string& name, ErrorPolicy policy)
    : IBaseProperty(nullptr, childPropertyPath(parent.getFullName(), name), parent.getArchiveName(), policy) {
    using Open = std::shared_ptr<ArrayPropertyReader> (CompoundPropertyReader::*)(const std::string&) const;
    // The same steps as for a scalar, with the array getter; a scalar of this name is reported as
    // the wrong kind.
    mReader = openProperty<ArrayPropertyReader>(
        parent, name, "an array property", static_cast<Open>(&CompoundPropertyReader::getArrayProperty),
        [this](const std::string& what) { fail(what); },
        [this](auto fallback, auto&& f) { return guard(std::move(fallback), f); });
    if (mReader) mHeader = &mReader->getHeader();
}

size_t IArrayProperty::getNumSamples() const { return valid() ? mReader->getNumSamples() : 0; }

// As for scalars, an array that is not valid counts as constant.
bool IArrayProperty::isConstant() const { return !valid() || mReader->isConstant(); }

TimeSamplingPtr IArrayProperty::getTimeSampling() const { return valid() ? mReader->getTimeSampling() : nullptr; }

int64_t IArrayProperty::getSampleIndex(const ISampleSelector& selector) const {
    // Each property resolves the selector for itself, so one time can give different indices in
    // two arrays that are sampled differently.
    return selector.getIndex(getTimeSampling(), int64_t(getNumSamples()));
}

ArraySamplePtr IArrayProperty::get(const ISampleSelector& selector) const {
    // Null here and as the fallback below, so callers under a quiet policy must test the pointer.
    if (!valid()) return nullptr;
    return guard(ArraySamplePtr(), [&] { return mReader->getSample(size_t(getSampleIndex(selector))); });
}

ArraySampleKey IArrayProperty::getKey(const ISampleSelector& selector) const {
    // An empty key stands for both an invalid property and a failed read.
    if (!valid()) return {};
    return guard(ArraySampleKey(), [&] { return mReader->getKey(size_t(getSampleIndex(selector))); });
}

Dimensions IArrayProperty::getDimensions(const ISampleSelector& selector) const {
    // Asks the reader for the dimensions alone, without requesting the sample itself.
    if (!valid()) return {};
    return guard(Dimensions(), [&] { return mReader->getDimensions(size_t(getSampleIndex(selector))); });
}

void IArrayProperty::requireMatch(bool matched, const std::string& wanted) {
    // As with scalars, a match or an already invalid property changes nothing.
    if (!valid() || matched) return;
    fail("is " + mHeader->dataType.text() + ", not " + wanted);
    mReader.reset();
    mHeader = nullptr;
}

}  // namespace Veltra::abc
