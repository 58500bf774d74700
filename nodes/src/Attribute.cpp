/*
 * Implements a typed value whose behaviour comes from its AttributeInfo: single values are read,
 * set, copied and compared through the info's ops table, which is chosen by type, while arrays are
 * held by reference in array_. The typed array accessors funnel into getArray and setArray, which
 * check the type before casting. An attribute without an array reads as a shared empty one,
 * created on demand or ahead of time and released at shut-down. The changed and animated flags are
 * kept alongside the value, and since storing a value can clear animated_, the order of the
 * assignments matters.
 */
#include "nodes/Attribute.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "AttributeAccess.h"
#include "foundation/Log.h"
#include "nodes/AttributeAnimator.h"

namespace Veltra {

namespace {

// Must stay above nullAttribute in this file: objects in one file are initialised in order, and
// that constructor already reads this info.
const AttributeInfo nullAttributeOwnInfo(A_UNKNOWN, AT_UNKNOWN, false,
                                         "Null attribute used as fallback in case an attribute can't be found", 0,
                                         kEndVersionNever);

// The shared empty arrays. The holder keeps each one alive; the pointer beside it is what reads load, so
// that a read takes no lock. Arrays are made under the mutex and released only at shut-down, when nothing
// reads any more.
std::mutex emptyArraysMutex;

// One holder for each element type, built on first use and thus independent of the initialisation
// order of other files.
template <typename T>
RefPtr<ConstRefArray<T>>& emptyHolder() {
    static RefPtr<ConstRefArray<T>> holder;
    return holder;
}

template <typename T>
std::atomic<ConstRefArray<T>*>& emptyPointer() {
    static std::atomic<ConstRefArray<T>*> pointer{nullptr};
    return pointer;
}

// Called with the mutex held; keeps an array that exists.
template <typename T>
void createEmpty() {
    if (emptyHolder<T>()) return;
    emptyHolder<T>() = RefPtr<ConstRefArray<T>>(new ConstRefArray<T>(static_cast<const T*>(nullptr), 0));
    // The release store pairs with the acquire load in sharedEmptyArray: a thread that sees the
    // pointer also sees the finished array.
    emptyPointer<T>().store(emptyHolder<T>().get(), std::memory_order_release);
}

template <typename T>
void releaseEmpty() {
    // The pointer goes first, so that a later read finds null and takes the locked path instead of
    // picking up an array whose holder has let go.
    emptyPointer<T>().store(nullptr, std::memory_order_release);
    emptyHolder<T>().reset();
}

}  // namespace

Attribute nullAttribute(nullAttributeOwnInfo);

void reportInvalidAttributeId(AttributeId id) {
    // For an id the registry does not know, attributeIdName logs an error of its own and returns
    // an empty text, so the number is what identifies it here.
    logError("Tried to access attribute via invalid ID %s (%d)", TypeRegistry::instance().attributeIdName(id),
             static_cast<int32_t>(id));
}

void reportInvalidAttributeName(const char* name) {
    // Passing null to %s is undefined, hence the substitute text.
    logError("Tried to access attribute via invalid name '%s'", name != nullptr ? name : "(null)");
}

void reportInvalidAttributeIndex(uint32_t index) { logError("Tried to access attribute via invalid index %u", index); }

// Creating the arrays ahead of time spares later reads the lock. A repeated call keeps the
// existing arrays. The type list has to match the one in releaseSharedEmptyArrays and the
// instantiations below.
void createSharedEmptyArrays() {
    std::lock_guard<std::mutex> lock(emptyArraysMutex);
    createEmpty<bool>();
    createEmpty<int>();
    createEmpty<Vec2<int>>();
    createEmpty<Vec3<int>>();
    createEmpty<Vec4<int>>();
    createEmpty<float>();
    createEmpty<Vec2<float>>();
    createEmpty<Vec3<float>>();
    createEmpty<Vec4<float>>();
    createEmpty<Matrix<float>>();
    createEmpty<char const*>();
    createEmpty<unsigned char>();
}

void releaseSharedEmptyArrays() {
    std::lock_guard<std::mutex> lock(emptyArraysMutex);
    releaseEmpty<bool>();
    releaseEmpty<int>();
    releaseEmpty<Vec2<int>>();
    releaseEmpty<Vec3<int>>();
    releaseEmpty<Vec4<int>>();
    releaseEmpty<float>();
    releaseEmpty<Vec2<float>>();
    releaseEmpty<Vec3<float>>();
    releaseEmpty<Vec4<float>>();
    releaseEmpty<Matrix<float>>();
    releaseEmpty<char const*>();
    releaseEmpty<unsigned char>();
}

template <typename T>
RefPtr<ConstRefArray<T>> sharedEmptyArray() {
    // The usual path takes no lock. Two threads may both find null here, but createEmpty tests the
    // holder again under the mutex, so just one array is made. The result is not null, and after a
    // release the array is simply made anew.
    if (ConstRefArray<T>* array = emptyPointer<T>().load(std::memory_order_acquire)) return RefPtr(array);
    std::lock_guard<std::mutex> lock(emptyArraysMutex);
    createEmpty<T>();
    return emptyHolder<T>();
}

// The template's body is visible only in this file, so other files can link against just the types
// listed here; a new element type needs its own line.
template RefPtr<ConstRefArray<bool>> sharedEmptyArray<bool>();
template RefPtr<ConstRefArray<int>> sharedEmptyArray<int>();
template RefPtr<ConstRefArray<Vec2<int>>> sharedEmptyArray<Vec2<int>>();
template RefPtr<ConstRefArray<Vec3<int>>> sharedEmptyArray<Vec3<int>>();
template RefPtr<ConstRefArray<Vec4<int>>> sharedEmptyArray<Vec4<int>>();
template RefPtr<ConstRefArray<float>> sharedEmptyArray<float>();
template RefPtr<ConstRefArray<Vec2<float>>> sharedEmptyArray<Vec2<float>>();
template RefPtr<ConstRefArray<Vec3<float>>> sharedEmptyArray<Vec3<float>>();
template RefPtr<ConstRefArray<Vec4<float>>> sharedEmptyArray<Vec4<float>>();
template RefPtr<ConstRefArray<Matrix<float>>> sharedEmptyArray<Matrix<float>>();
template RefPtr<ConstRefArray<char const*>> sharedEmptyArray<char const*>();
template RefPtr<ConstRefArray<unsigned char>> sharedEmptyArray<unsigned char>();

// ---- Attribute ----

Attribute::Attribute(const AttributeInfo& info) : info_(&info) {
    // The bytes are zeroed before the ops run, since resetToDefault works on this object and must
    // not meet uninitialised memory.
    std::memset(&value_, 0, sizeof value_);
    // Array attributes start without an array, which getArray presents as an empty one.
    if (!info_->isArray) info_->ops.resetToDefault(*this);
    // Comes last, so that filling in the default does not count as a change.
    changed_ = false;
}

Attribute::Attribute(const Attribute& other) : info_(other.info_), animated_(other.animated_) {
    std::memset(&value_, 0, sizeof value_);
    info_->ops.copyFrom(*this, other);
    // A copy keeps the source's flags, although copyFrom clears animated when it writes.
    animated_ = other.animated_;
    // Set after copyFrom for the same reason. The animator below is shared with the source, not
    // cloned, and is not applied again.
    changed_ = other.changed_;
    animator_ = other.animator_;
}

Attribute::~Attribute() {
    animator_.reset();
    destroyValue();
}

void Attribute::destroyValue() {
    if (info_->isArray) {
        // Whatever the reset leaves in array_, the next line drops this attribute's reference to
        // it.
        info_->ops.resetToDefault(*this);
        array_.reset();
    } else if (info_->type == AT_STRING || info_->type == AT_FILENAME) {
        // The attribute owns its text, which must come from new[]. Clearing the pointer and size
        // makes a second call harmless.
        delete[] text_;
        text_ = nullptr;
        textSize_ = 0;
    }
}

void Attribute::copyValueFrom(const Attribute& other) {
    // The ops belong to this attribute's type and would misread another type's value, so a
    // mismatch leaves the value as it is, without a message or a conversion. AT_STRING and
    // AT_FILENAME count as different here.
    if (info_->type != other.info_->type || info_->isArray != other.info_->isArray) return;
    info_->ops.copyFrom(*this, other);
}

bool Attribute::equals(const Attribute& other) const {
    if (info_->type != other.info_->type || info_->isArray != other.info_->isArray) return false;
    return info_->ops.equals(*this, other);
}

void Attribute::setAnimator(const RefPtr<AttributeAnimator>& animator, float time) {
    // Setting the animator already in place does nothing: it is not applied at the new time and
    // the flags stay.
    if (animator.get() == animator_.get()) return;
    // The local reference keeps the animator alive while apply runs, even if the caller's own
    // reference is changed meanwhile.
    RefPtr<AttributeAnimator> held = animator;
    animator_ = held;
    changed_ = true;
    if (held) {
        held->apply(time, true, *this);
        // Raised after apply, because storing a value clears the flag, as setArray shows.
        animated_ = true;
    } else {
        // Taking the animator away leaves the last animated value in place.
        animated_ = false;
    }
}

bool Attribute::getBool() const {
    // The local is not initialised, here and in the getters below, so each op has to write its
    // result even where the attribute's type has no sensible conversion.
    bool v;
    info_->ops.getBool(*this, v);
    return v;
}

int32_t Attribute::getInt() const {
    int32_t v;
    info_->ops.getInt(*this, v);
    return v;
}

Vec2<int> Attribute::getInt2() const {
    Vec2<int> v;
    info_->ops.getInt2(*this, v);
    return v;
}

Vec3<int> Attribute::getInt3() const {
    Vec3<int> v;
    info_->ops.getInt3(*this, v);
    return v;
}

Vec4<int> Attribute::getInt4() const {
    Vec4<int> v;
    info_->ops.getInt4(*this, v);
    return v;
}

float Attribute::getFloat() const {
    float v;
    info_->ops.getFloat(*this, v);
    return v;
}

Vec2<float> Attribute::getFloat2() const {
    Vec2<float> v;
    info_->ops.getFloat2(*this, v);
    return v;
}

Vec3<float> Attribute::getFloat3() const {
    Vec3<float> v;
    info_->ops.getFloat3(*this, v);
    return v;
}

Vec4<float> Attribute::getFloat4() const {
    Vec4<float> v;
    info_->ops.getFloat4(*this, v);
    return v;
}

Matrix<float> Attribute::getMatrix() const {
    Matrix<float> v;
    info_->ops.getMatrix(*this, v);
    return v;
}

const char* Attribute::getString() const {
    const char* text;
    uint64_t length;
    info_->ops.getString(*this, text, length);
    // The length is dropped, so a caller has only the terminator to go by.
    return text;
}

unsigned char Attribute::getByte() const {
    unsigned char v;
    info_->ops.getByte(*this, v);
    return v;
}

void Attribute::setString(const char* text) {
    // The length counts the terminator: "abc" passes 4 and "" passes 1, while 0 is left to mean a
    // null text.
    info_->ops.setString(*this, text, text != nullptr ? std::strlen(text) + 1 : 0);
}

template <typename T>
RefPtr<ConstRefArray<T>> Attribute::getArray(bool typeMatches) const {
    // array_ is held as a plain RefCounter, so the cast below is valid only if the caller compared
    // the attribute's type with T. A mismatch is logged and answered with an empty array, which
    // spares callers a null test.
    if (!typeMatches || !info_->isArray) {
        logError("Trying to fetch array from attribute with incorrect type.");
        return sharedEmptyArray<T>();
    }
    if (!array_) return sharedEmptyArray<T>();
    return RefPtr<ConstRefArray<T>>(static_cast<ConstRefArray<T>*>(array_.get()));
}

template <typename T>
void Attribute::setArray(bool typeMatches, const RefPtr<ConstRefArray<T>>& array) {
    if (!typeMatches || !info_->isArray) {
        logError("Trying to set array in attribute of wrong type");
        return;
    }
    // Keeps the new array alive while array_ changes. The old pointer is only compared afterwards,
    // not followed, since its array may be gone by then.
    RefPtr<ConstRefArray<T>> held = array;
    RefCounter* before = array_.get();
    // An empty array is stored as null, so setting one on an attribute that has none is not a
    // change.
    if (held && !held->empty())
        array_ = RefPtr<RefCounter>(held.get());
    else
        array_.reset();
    // Cleared even when the same array is set again; the animator itself stays attached.
    animated_ = false;
    // Compares identity, not contents: a different array with equal elements still marks the
    // attribute as changed.
    if (array_.get() != before) changed_ = true;
}

// Each accessor passes the test that ties its element type to the attribute's type. A wrong
// pairing would compile and make the cast in getArray invalid.
RefPtr<ConstRefArray<bool>> Attribute::getBoolArray() const { return getArray<bool>(info_->type == AT_BOOL); }
RefPtr<ConstRefArray<unsigned char>> Attribute::getByteArray() const {
    return getArray<unsigned char>(info_->type == AT_BYTE);
}
RefPtr<ConstRefArray<int>> Attribute::getIntArray() const { return getArray<int>(info_->type == AT_INT); }
RefPtr<ConstRefArray<Vec2<int>>> Attribute::getInt2Array() const { return getArray<Vec2<int>>(info_->type == AT_INT2); }
RefPtr<ConstRefArray<Vec3<int>>> Attribute::getInt3Array() const { return getArray<Vec3<int>>(info_->type == AT_INT3); }
RefPtr<ConstRefArray<Vec4<int>>> Attribute::getInt4Array() const { return getArray<Vec4<int>>(info_->type == AT_INT4); }
RefPtr<ConstRefArray<float>> Attribute::getFloatArray() const { return getArray<float>(info_->type == AT_FLOAT); }
RefPtr<ConstRefArray<Vec2<float>>> Attribute::getFloat2Array() const {
    return getArray<Vec2<float>>(info_->type == AT_FLOAT2);
}
RefPtr<ConstRefArray<Vec3<float>>> Attribute::getFloat3Array() const {
    return getArray<Vec3<float>>(info_->type == AT_FLOAT3);
}
RefPtr<ConstRefArray<Vec4<float>>> Attribute::getFloat4Array() const {
    return getArray<Vec4<float>>(info_->type == AT_FLOAT4);
}
RefPtr<ConstRefArray<Matrix<float>>> Attribute::getMatrixArray() const {
    return getArray<Matrix<float>>(info_->type == AT_MATRIX);
}
// Strings and file names share one element type, so both attribute types are accepted, as in
// setStringArray.
RefPtr<ConstRefArray<char const*>> Attribute::getStringArray() const {
    return getArray<char const*>(info_->type == AT_STRING || info_->type == AT_FILENAME);
}

// The setters must use the same pairs of type and element as the getters above, or an array could
// be stored that its getter reads as something else.
void Attribute::setBoolArray(const RefPtr<ConstRefArray<bool>>& a) { setArray(info_->type == AT_BOOL, a); }
void Attribute::setByteArray(const RefPtr<ConstRefArray<unsigned char>>& a) { setArray(info_->type == AT_BYTE, a); }
void Attribute::setIntArray(const RefPtr<ConstRefArray<int>>& a) { setArray(info_->type == AT_INT, a); }
void Attribute::setInt2Array(const RefPtr<ConstRefArray<Vec2<int>>>& a) { setArray(info_->type == AT_INT2, a); }
void Attribute::setInt3Array(const RefPtr<ConstRefArray<Vec3<int>>>& a) { setArray(info_->type == AT_INT3, a); }
void Attribute::setInt4Array(const RefPtr<ConstRefArray<Vec4<int>>>& a) { setArray(info_->type == AT_INT4, a); }
void Attribute::setFloatArray(const RefPtr<ConstRefArray<float>>& a) { setArray(info_->type == AT_FLOAT, a); }
void Attribute::setFloat2Array(const RefPtr<ConstRefArray<Vec2<float>>>& a) { setArray(info_->type == AT_FLOAT2, a); }
void Attribute::setFloat3Array(const RefPtr<ConstRefArray<Vec3<float>>>& a) { setArray(info_->type == AT_FLOAT3, a); }
void Attribute::setFloat4Array(const RefPtr<ConstRefArray<Vec4<float>>>& a) { setArray(info_->type == AT_FLOAT4, a); }
void Attribute::setMatrixArray(const RefPtr<ConstRefArray<Matrix<float>>>& a) {
    setArray(info_->type == AT_MATRIX, a);
}
void Attribute::setStringArray(const RefPtr<ConstRefArray<char const*>>& a) {
    setArray(info_->type == AT_STRING || info_->type == AT_FILENAME, a);
}

}  // namespace Veltra
