// A scalar property as the schemas see it: one value of extent PODs (or strings) per sample, read by a
// sample selector.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "importers/alembic/archive/ICompoundProperty.h"
#include "importers/alembic/archive/ISampleSelector.h"

namespace Veltra::abc {

class ScalarPropertyReader;

class IScalarProperty : public IBaseProperty {
public:
    IScalarProperty() = default;
    // The scalar property name of parent, under parent's policy or the one given. A missing property or one
    // of another kind throws abc::Exception or, quietly, gives an invalid property.
    IScalarProperty(const ICompoundProperty& parent, const std::string& name);
    IScalarProperty(const ICompoundProperty& parent, const std::string& name, ErrorPolicy policy);

    // 0 samples and constant for an invalid property.
    size_t getNumSamples() const;
    bool isConstant() const;
    TimeSamplingPtr getTimeSampling() const;
    // The sample index the selector picks among this property's samples.
    int64_t getSampleIndex(const ISampleSelector& selector) const;
    // Copies the selected sample into dst: extent PODs, or extent std::string (std::wstring) objects for the
    // string types. An invalid property leaves dst as it is.
    void get(void* dst, const ISampleSelector& selector = {}) const;

    const std::shared_ptr<ScalarPropertyReader>& getReader() const { return mReader; }

protected:
    // Makes this property invalid unless matched; the text says what was wanted.
    void requireMatch(bool matched, const std::string& wanted);

    std::shared_ptr<ScalarPropertyReader> mReader;
};

}  // namespace Veltra::abc
