// Reading transforms: the operation stack once, then per sample the channel values, stored as a scalar of
// one double per channel or, for stacks of more than 255 channels, as an array.
#include "importers/alembic/archive/IXform.h"

#include <algorithm>
#include <array>

#include "importers/alembic/archive/ArrayPropertyReader.h"
#include "importers/alembic/archive/ITypedArrayProperty.h"

namespace Veltra::abc {

namespace {
// Bytes of a scalar, or the values of an array, of one plain type. Failures throw, for the schema's own policy
// to handle.
template <typename T>
std::vector<T> readPodList(const ICompoundProperty& compound, const std::string& name, PlainOldDataType pod) {
    // Reads the whole list at the default selector. A property that is absent or has no samples
    // gives an empty list and is no error.
    const PropertyHeader* header = compound.getPropertyHeader(name);
    std::vector<T> values;
    if (!header || header->numSamples == 0) return values;
    const auto refuse = [&](const std::string& what) {
        throw Exception("Alembic archive '" + compound.getArchiveName() + "': transform '" + compound.getFullName() +
                        "' stores " + name + " " + what);
    };
    // The element type must match before any bytes are read, because the scalar read below writes
    // raw values into a vector of T.
    if (header->isCompound() || header->dataType.getPod() != pod)
        refuse("of " + header->dataType.text() + ", not of " + podName(pod));
    if (header->isScalar()) {
        values.resize(header->dataType.getExtent());
        // The temporary wrapper uses the Throw policy so that a failure reaches the guard in the
        // schema's constructor and is not settled here.
        IScalarProperty(compound, name, ErrorPolicy::Throw).get(values.data());
        return values;
    }
    const ArraySamplePtr sample = IArrayProperty(compound, name, ErrorPolicy::Throw).get();
    // Elements can hold several values: 5 elements of extent 2 are 10 values, which for uint32_t
    // must take 40 bytes. The byte count is checked before the copy reads that many.
    const size_t count = sample->size() * header->dataType.getExtent();
    if (sample->numBytes() != count * sizeof(T)) refuse("in " + std::to_string(sample->numBytes()) + " bytes");
    values.assign(sample->data<T>(), sample->data<T>() + count);
    return values;
}
}  // namespace

// Reads the stack once under guard, so an exception from readStack is handled by the schema's
// policy. If that policy does not rethrow, the parts read so far are discarded, because a partial
// stack would give wrong transforms.
IXformSchema::IXformSchema(const IObject& object, ErrorPolicy policy)
    : ISchema(object, getDefaultSchemaName(), policy) {
    if (!valid()) return;
    guard(false, [&] {
        readStack();
        return true;
    });
    if (getErrorHandler().valid()) return;
    // Quietly refused: the schema shows nothing.
    mHeader = nullptr;
    mInherits = IBoolProperty();
    mScalarValues = IScalarProperty();
    mArrayValues = IArrayProperty();
    mOps.clear();
    mNumChannels = 0;
}

void IXformSchema::readStack() {
    mInherits = optionalProperty<IBoolProperty>(".inherits");
    // The absence of this property is what marks a constant identity; its value is not read.
    mConstantIdentity = getPropertyHeader("isNotConstantIdentity") == nullptr;
    for (uint8_t encoded : readPodList<uint8_t>(*this, ".ops", kUint8POD)) {
        XformOp op;
        // The type sits in the upper four bits, so a byte of 0xF0 would be reported as type 15.
        if (!XformOp::decode(encoded, op))
            throw Exception("Alembic archive '" + getArchiveName() + "': transform '" + getFullName() +
                            "' has an operation of unknown type " + std::to_string(encoded >> 4));
        mNumChannels += op.getNumChannels();
        mOps.push_back(op);
    }
    // Channels are numbered through the whole stack. With operations of 3 and 1 channels, the list
    // {0, 3} marks the first channel of each.
    std::vector<bool> animated(mNumChannels, false);
    for (uint32_t channel : readPodList<uint32_t>(*this, ".animChans", kUint32POD))
        if (channel < mNumChannels) animated[channel] = true;
    size_t channel = 0;
    for (XformOp& op : mOps)
        for (size_t c = 0; c < op.getNumChannels(); ++c) op.setChannelAnimated(c, animated[channel++]);

    const PropertyHeader* values = getPropertyHeader(".vals");
    // Both value properties then stay invalid, and the operations keep the values they were
    // decoded with.
    if (!values || mNumChannels == 0) return;
    // A scalar's extent is fixed, so it is checked once here; it must equal the channel count
    // because readChannels lets the read fill a buffer of that size. An array can change size per
    // sample and is checked at each read.
    if (values->dataType.getPod() != kFloat64POD ||
        (values->isScalar() && values->dataType.getExtent() != mNumChannels) || values->isCompound())
        throw Exception("Alembic archive '" + getArchiveName() + "': transform '" + getFullName() + "' stores " +
                        values->dataType.text() + " channel values for " + std::to_string(mNumChannels) +
                        " channels");
    if (values->isScalar())
        mScalarValues = IScalarProperty(*this, ".vals");
    else
        mArrayValues = IArrayProperty(*this, ".vals");
}

size_t IXformSchema::getNumSamples() const {
    // At most one of the two value properties is valid, and with neither the count is 0.
    const size_t values = mScalarValues.valid() ? mScalarValues.getNumSamples() : mArrayValues.getNumSamples();
    return std::max(values, mInherits.getNumSamples());
}

bool IXformSchema::isConstant() const {
    // The value property that is not in use is invalid and so counts as constant.
    return mScalarValues.isConstant() && mArrayValues.isConstant() && mInherits.isConstant();
}

TimeSamplingPtr IXformSchema::getTimeSampling() const {
    // The inherit flag's sampling takes precedence over that of the channel values when both
    // exist.
    if (mInherits.valid()) return mInherits.getTimeSampling();
    if (mScalarValues.valid()) return mScalarValues.getTimeSampling();
    return orDefault(mArrayValues.getTimeSampling());
}

// Overwrites values with the stored sample, or leaves them as they are when there is nothing
// stored or an array read fails quietly. The buffer must hold mNumChannels doubles.
void IXformSchema::readChannels(const ISampleSelector& selector, double* values) const {
    if (mScalarValues.valid()) {
        mScalarValues.get(values, selector);
        return;
    }
    if (!mArrayValues.valid()) return;
    const ArraySamplePtr sample = mArrayValues.get(selector);
    if (!sample) return;
    // Compared in bytes before copying: 300 channels need 2400 bytes, and a sample of 2392 is
    // reported as 299 values.
    if (sample->numBytes() != mNumChannels * sizeof(double))
        fail("holds " + std::to_string(sample->numBytes() / sizeof(double)) + " channel values for " +
             std::to_string(mNumChannels) + " channels");
    else
        std::copy_n(sample->data<double>(), mNumChannels, values);
}

void IXformSchema::get(XformSample& sample, const ISampleSelector& selector) const {
    sample.clear();
    // Set before the validity test, so an invalid schema still gives a defined sample: no
    // operations, and parent transforms inherited.
    sample.setInheritsXforms(getInheritsXforms(selector));
    if (!valid()) return;
    constexpr size_t kInlineChannels = 255;
    std::array<double, kInlineChannels> inlineValues;
    std::vector<double> manyValues;
    double* values = inlineValues.data();
    // Up to 255 channels fit the local array and need no allocation; from 256 on the vector takes
    // over.
    if (mNumChannels > kInlineChannels) {
        manyValues.resize(mNumChannels);
        values = manyValues.data();
    }
    size_t channel = 0;
    // Filled with the operations' own values first, because readChannels may write nothing; the
    // second loop would otherwise copy uninitialised numbers.
    for (const XformOp& op : mOps)
        for (size_t c = 0; c < op.getNumChannels(); ++c) values[channel++] = op.getChannelValue(c);
    readChannels(selector, values);
    channel = 0;
    // Each operation is copied so that the schema's stack stays unchanged between reads. Both
    // loops run through the channels in the same order, which ties each value to its operation.
    for (XformOp op : mOps) {
        for (size_t c = 0; c < op.getNumChannels(); ++c) op.setChannelValue(c, values[channel++]);
        sample.addOp(op);
    }
}

XformSample IXformSchema::getValue(const ISampleSelector& selector) const {
    XformSample sample;
    get(sample, selector);
    return sample;
}

bool IXformSchema::getInheritsXforms(const ISampleSelector& selector) const {
    // Without a stored flag, a transform inherits from its parents.
    return mInherits.valid() ? mInherits.getValue(selector) : true;
}

}  // namespace Veltra::abc
