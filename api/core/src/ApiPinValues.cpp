// ApiNode: the pin values, generated for every type of veltra/ApiPinValueKinds.h in the three forms (a read
// that returns the value, one into the caller's variable, a write) and the three keys. A read is the pin of a
// query and the pin's typed read; a write names its value in a trace line first (apiNodeSystem, the value
// shown as the item setters show it), then hands it to the pin's typed write, recording no undo. Following
// linkers, clamping, enum values and evaluation are the pin's.
#include "ApiPinLookup.h"
#include "ApiSetterForms.h"
#include "veltra/ApiNode.h"
#include "veltra/ApiPinValueKinds.h"

namespace Veltra {

// Named apart from the other API sources, with which this one may share a unity translation unit.
namespace pinvalues {
namespace {

using pinlookup::IdKey;
using pinlookup::IndexKey;
using pinlookup::NameKey;

// The value as the trace line shows it: the form's text cut at its bound, and NULL for a null text.
template <typename Form>
struct ValueText {
    char text[Form::kTextSize];
    explicit ValueText(typename Form::Arg value) { Form::format(text, value); }
};

template <>
ValueText<setterforms::TextForm>::ValueText(const char* value) {
    if (value == nullptr)
        std::snprintf(text, sizeof text, "NULL");
    else
        setterforms::TextForm::format(text, value);
}

// Traces a write: the node the value goes to, the pin and the value; or the missing pin. The lookup is the
// change's own, with its reports, so a bad id or index is reported twice by a traced write.
template <typename Form, typename Key>
void traceWrite(const ApiNode* handle, const Key& key, typename Form::Arg value) {
    if (apiNodeSystem == 0) return;
    const NodePin* pin = pinlookup::changedPin(handle, key);
    if (pin == nullptr) {
        key.logMissing(handle);
        return;
    }
    const ValueText<Form> text(value);
    logPrefixFmt("apiNodeSys", "setting value of %s via %s to %s", describeNode(pin->inputNode()).c_str(),
                 describePin(pin).c_str(), text.text);
}

}  // namespace
}  // namespace pinvalues

using namespace pinvalues;

#define VELTRA_API_PIN_VALUE_KEY(Stem, Type, Arg, Read, Write, Text, Suffix, Key, Param)              \
    Type ApiNode::getPin##Stem##Suffix(Param key) const {                                              \
        return pinlookup::queriedPin(this, Key{key}).Read();                                           \
    }                                                                                                  \
    void ApiNode::getPinValue##Suffix(Param key, Type& value) const { value = getPin##Stem##Suffix(key); } \
    void ApiNode::setPinValue##Suffix(Param key, Arg value, bool evaluate) {                           \
        traceWrite<setterforms::Text##Form>(this, Key{key}, value);                                    \
        orNull(pinlookup::changedPin(this, Key{key})).Write(value, evaluate ? 3 : 0, false);          \
    }

#define VELTRA_API_DEFINE_PIN_VALUES(Stem, Type, Arg, Read, Write, Text)                               \
    VELTRA_API_PIN_VALUE_KEY(Stem, Type, Arg, Read, Write, Text, , IdKey, PinId)                       \
    VELTRA_API_PIN_VALUE_KEY(Stem, Type, Arg, Read, Write, Text, , NameKey, const char*)               \
    VELTRA_API_PIN_VALUE_KEY(Stem, Type, Arg, Read, Write, Text, Ix, IndexKey, uint32_t)
VELTRA_API_PIN_VALUE_KINDS(VELTRA_API_DEFINE_PIN_VALUES)
#undef VELTRA_API_DEFINE_PIN_VALUES
#undef VELTRA_API_PIN_VALUE_KEY

}  // namespace Veltra
