// The test plug-in's ApiItem setter calls: each entry makes exactly one setter call, of the key form asked.
#include "PluginChecks.h"
#include "SetterCalls.h"

using namespace Veltra;

namespace {

template <typename Value>
void scalar(ApiItem* item, const AttributeKey& key, Value value, bool evaluate) {
    switch (key.kind) {
        case AttributeKey::ById: item->set(key.id, value, evaluate); break;
        case AttributeKey::ByName: item->set(key.name, value, evaluate); break;
        case AttributeKey::ByIndex: item->setIx(key.index, value, evaluate); break;
    }
}

template <typename Element>
void array(ApiItem* item, const AttributeKey& key, const Element* data, uint64_t count, bool evaluate) {
    switch (key.kind) {
        case AttributeKey::ById: item->set(key.id, data, count, evaluate); break;
        case AttributeKey::ByName: item->set(key.name, data, count, evaluate); break;
        case AttributeKey::ByIndex: item->setIx(key.index, data, count, evaluate); break;
    }
}

const SetterCalls setterCalls = {
    scalar<bool>,
    scalar<int>,
    scalar<const Vec2<int>&>,
    scalar<const Vec3<int>&>,
    scalar<const Vec4<int>&>,
    scalar<float>,
    scalar<const Vec2<float>&>,
    scalar<const Vec3<float>&>,
    scalar<const Vec4<float>&>,
    scalar<const Matrix<float>&>,
    scalar<const char*>,

    array<bool>,
    array<int>,
    array<Vec2<int>>,
    array<Vec3<int>>,
    array<Vec4<int>>,
    array<float>,
    array<Vec2<float>>,
    array<Vec3<float>>,
    array<Vec4<float>>,
    array<Matrix<float>>,
    array<const char*>,
    array<uint8_t>,
};

}  // namespace

VELTRA_PLUGIN_EXPORT const SetterCalls* veltraTestSetterCalls() { return &setterCalls; }
