/*
 * Implements the value operations of attributes as tables of plain functions, picked from an
 * info's element type and array flag. Each kind of value (integer, float, matrix, text, array) is
 * a struct whose ops table mixes its own functions with inert ones, so an unsupported write does
 * nothing and an unsupported read gives a neutral value. Numeric setters turn their argument into
 * a Source and hand it to the kind's write, while reset and copy replace the whole value. All of
 * them reach the value area through AttributeAccess and report through the attribute's animated
 * and changed flags. Constructors install the table first, then the default that reset reads.
 */
#include "nodes/AttributeInfo.h"

#include <algorithm>
#include <cstring>
#include <ostream>

#include "AttributeAccess.h"
#include "foundation/XmlText.h"
#include "nodes/ArrayText.h"
#include "nodes/Attribute.h"

namespace Veltra {

namespace {

using A = AttributeAccess;

// Twelve floats with ones at indices 0, 5 and 10, which is the diagonal when they are read in
// groups of four. MatrixKind::reset stores this, so a matrix attribute has no default of its own
// in the info.
constexpr float kIdentity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

// ---- inert entries ----

void inertReset(Attribute&) {}
// Inert writes leave the value and both flags alone. Inert reads still assign their outputs, so a
// caller that asks for the wrong type gets a defined value and not an uninitialised one.
void inertCopy(Attribute&, const Attribute&) {}
// False even when an attribute is compared with itself, so equality can't be used to detect
// "unchanged" on an attribute that runs on the inert table.
bool inertEquals(const Attribute&, const Attribute&) { return false; }
void inertPrint(const Attribute&, std::ostream&) {}
void inertGetBool(const Attribute&, bool& out) { out = false; }
void inertGetInt(const Attribute&, int32_t& out) { out = 0; }
void inertGetInt2(const Attribute&, Vec2<int>& out) { out = {0, 0}; }
void inertGetInt3(const Attribute&, Vec3<int>& out) { out = {0, 0, 0}; }
void inertGetInt4(const Attribute&, Vec4<int>& out) { out = {0, 0, 0, 0}; }
void inertGetFloat(const Attribute&, float& out) { out = 0; }
void inertGetFloat2(const Attribute&, Vec2<float>& out) { out = {0, 0}; }
void inertGetFloat3(const Attribute&, Vec3<float>& out) { out = {0, 0, 0}; }
void inertGetFloat4(const Attribute&, Vec4<float>& out) { out = {0, 0, 0, 0}; }
// The neutral matrix is the identity, not zeros. The integer, float, text and array tables use
// this entry as well: reading a float attribute as a matrix gives the identity, not a conversion
// of its number.
void inertGetMatrix(const Attribute&, Matrix<float>& out) { out = Matrix<float>::identity(); }
// Hands out a real pointer with length 0, the same answer TextKind::get gives when no text is
// held.
void inertGetString(const Attribute&, const char*& text, uint64_t& length) {
    text = kEmptyAttributeText;
    length = 0;
}
void inertGetByte(const Attribute&, unsigned char& out) { out = 0; }
void inertSetBool(Attribute&, bool) {}
void inertSetInt(Attribute&, int32_t) {}
void inertSetInt2(Attribute&, Vec2<int>) {}
void inertSetInt3(Attribute&, Vec3<int>) {}
void inertSetInt4(Attribute&, Vec4<int>) {}
void inertSetFloat(Attribute&, float) {}
void inertSetFloat2(Attribute&, Vec2<float>) {}
void inertSetFloat3(Attribute&, Vec3<float>) {}
void inertSetFloat4(Attribute&, Vec4<float>) {}
void inertSetMatrix(Attribute&, const Matrix<float>&) {}
void inertSetString(Attribute&, const char*, uint64_t) {}
void inertSetByte(Attribute&, unsigned char) {}
void inertArrayData(const Attribute&, const void*& data, uint64_t& bytes) {
    data = nullptr;
    bytes = 0;
}

// The tables are filled by position, so the order here and in each kind's ops must follow the
// member order of AttributeOps. A new operation needs an entry in every one of them.
constexpr AttributeOps kInertOps{
    inertReset,     inertCopy,      inertEquals,    inertPrint,     inertGetBool,   inertGetInt,
    inertGetInt2,   inertGetInt3,   inertGetInt4,   inertGetFloat,  inertGetFloat2, inertGetFloat3,
    inertGetFloat4, inertGetMatrix, inertGetString, inertGetByte,   inertSetBool,   inertSetInt,
    inertSetInt2,   inertSetInt3,   inertSetInt4,   inertSetFloat,  inertSetFloat2, inertSetFloat3,
    inertSetFloat4, inertSetMatrix, inertSetString, inertSetByte,   inertArrayData};

// A source value as up to four components.
struct Source {
    // A double holds every 32-bit integer and every float exactly, so passing through Source loses
    // nothing; rounding or truncation happens only when the target kind stores the component. Only
    // the first count entries carry a value.
    double v[4];
    int count;
};
// Scalars have a count of 1, so writing one to a vector attribute changes its first component and
// leaves the others as they were.
inline Source src(bool b) { return {{b ? 1.0 : 0.0}, 1}; }
inline Source src(int32_t i) { return {{double(i)}, 1}; }
inline Source src(unsigned char c) { return {{double(c)}, 1}; }
inline Source src(float f) { return {{double(f)}, 1}; }
// The vector overloads serve both int and float components; count tells write how many components
// the caller really supplied.
template <typename T>
Source src(Vec2<T> p) { return {{double(p.x), double(p.y)}, 2}; }
template <typename T>
Source src(Vec3<T> p) { return {{double(p.x), double(p.y), double(p.z)}, 3}; }
template <typename T>
Source src(Vec4<T> p) { return {{double(p.x), double(p.y), double(p.z), double(p.w)}, 4}; }

// ---- integer kind: AT_BOOL, AT_INT to AT_INT4, AT_BYTE ----

template <int N, bool IsBool>
struct IntKind {
    // Replaces all four words, also those beyond N, because equals compares all four. The
    // comparison must come before the copy, which overwrites the old words. The animated flag is
    // cleared even when nothing differs, whereas the changed flag is only ever raised here, so an
    // equal store doesn't erase an earlier change.
    static void store4(Attribute& a, const int32_t* values) {
        int32_t* v = A::ints(a);
        a.setAnimated(false);
        bool differs = false;
        for (int i = 0; i < 4; ++i) differs = differs || v[i] != values[i];
        std::copy(values, values + 4, v);
        if (differs) a.setChanged(true);
    }
    static void reset(Attribute& a) {
        const Vec4<int>& d = a.info().defaultInts;
        const int32_t values[4] = {d.x, d.y, d.z, d.w};
        store4(a, values);
    }
    // Takes the raw words of s with no conversion, so s must hold an integer kind too.
    static void copy(Attribute& a, const Attribute& s) { store4(a, A::ints(s)); }
    // Looks at all four words whatever N is. Two attributes that read the same can therefore still
    // be unequal if their words beyond N differ.
    static bool equals(const Attribute& a, const Attribute& b) {
        return std::equal(A::ints(a), A::ints(a) + 4, A::ints(b));
    }
    // Only the N components of the type are written; the padding words stay out of the text. A
    // bool goes out through the writer's bool overload, not as the stored number.
    static void print(const Attribute& a, std::ostream& out) {
        const int32_t* v = A::ints(a);
        NumberTextWriter writer(out);
        for (int i = 0; i < N; ++i) {
            if constexpr (IsBool)
                writer.add(v[0] != 0);
            else
                writer.add(v[i]);
        }
    }
    // The reads: the type's own components, 0 beyond them; to float at the nearest float.
    static int32_t word(const Attribute& a, int i) { return i < N ? A::ints(a)[i] : 0; }
    // Beyond 24 bits an integer may have no exact float: 16777217 reads as 16777216.
    static float asFloat(const Attribute& a, int i) { return static_cast<float>(word(a, i)); }
    static void getBool(const Attribute& a, bool& out) { out = word(a, 0) != 0; }
    static void getInt(const Attribute& a, int32_t& out) { out = word(a, 0); }
    static void getInt2(const Attribute& a, Vec2<int>& out) { out = {word(a, 0), word(a, 1)}; }
    static void getInt3(const Attribute& a, Vec3<int>& out) { out = {word(a, 0), word(a, 1), word(a, 2)}; }
    static void getInt4(const Attribute& a, Vec4<int>& out) { out = {word(a, 0), word(a, 1), word(a, 2), word(a, 3)}; }
    static void getFloat(const Attribute& a, float& out) { out = asFloat(a, 0); }
    static void getFloat2(const Attribute& a, Vec2<float>& out) { out = {asFloat(a, 0), asFloat(a, 1)}; }
    static void getFloat3(const Attribute& a, Vec3<float>& out) { out = {asFloat(a, 0), asFloat(a, 1), asFloat(a, 2)}; }
    static void getFloat4(const Attribute& a, Vec4<float>& out) {
        out = {asFloat(a, 0), asFloat(a, 1), asFloat(a, 2), asFloat(a, 3)};
    }
    // Keeps the low eight bits and doesn't saturate: a stored 300 reads as 44, and -1 reads as
    // 255.
    static void getByte(const Attribute& a, unsigned char& out) { out = static_cast<unsigned char>(A::ints(a)[0] & 0xFF); }

    // Common path of all integer setters. Unlike store4 it touches only the components that both
    // sides have, and it clears the animated flag whether or not a component changes.
    static void write(Attribute& a, const Source& s) {
        int32_t* v = A::ints(a);
        a.setAnimated(false);
        if (IsBool) {
            const bool was = v[0] != 0;
            // Tested on the untruncated number, so 0.5 is true here although it would store as 0
            // in an AT_INT. NaN counts as true as well.
            const bool now = s.v[0] != 0 || std::isnan(s.v[0]);
            v[0] = now ? 1 : 0;
            // Compares truth values, not words: if the word held 5, writing true normalises it to
            // 1 without reporting a change.
            if (was != now) a.setChanged(true);
            return;
        }
        // The shorter side decides. Vec3 (7, 8, 9) written to an AT_INT2 stores 7 and 8 and drops
        // the 9; the float 5.9 written to an AT_INT4 stores 5 in the first word and keeps the
        // other three.
        const int n = std::min(s.count, N);
        for (int i = 0; i < n; ++i) {
            // Out-of-range sources saturate here: 3e9 is stored as INT32_MAX, and NaN as 0.
            const int32_t value = truncToInt(s.v[i]);
            if (v[i] != value) a.setChanged(true);
            v[i] = value;
        }
    }
    // Each setter in the table is an instance of this one, so the conversion rules live in src and
    // write alone.
    template <typename T>
    static void set(Attribute& a, T value) { write(a, src(value)); }

    // Matrix, text and array access stay inert for integers; every scalar and vector setter
    // converts.
    static constexpr AttributeOps ops{
        reset,          copy,           equals,         print,          getBool,        getInt,
        getInt2,        getInt3,        getInt4,        getFloat,       getFloat2,      getFloat3,
        getFloat4,      inertGetMatrix, inertGetString, getByte,        set<bool>,      set<int32_t>,
        set<Vec2<int>>, set<Vec3<int>>, set<Vec4<int>>, set<float>,     set<Vec2<float>>, set<Vec3<float>>,
        set<Vec4<float>>, inertSetMatrix, inertSetString, set<unsigned char>, inertArrayData};
};

// ---- float kind: AT_FLOAT to AT_FLOAT4 ----

template <int N>
struct FloatKind {
    // As in the integer kind, all four floats are replaced and the animated flag is always
    // cleared. Because the test is a negated ==, a NaN on either side counts as a difference, so
    // storing the same NaN again reports a change each time. 0 and -0 compare equal, yet the new
    // sign is still copied.
    static void store4(Attribute& a, const float* values) {
        float* v = A::floats(a);
        a.setAnimated(false);
        bool differs = false;
        for (int i = 0; i < 4; ++i) differs = differs || !(v[i] == values[i]);
        std::copy(values, values + 4, v);
        if (differs) a.setChanged(true);
    }
    static void reset(Attribute& a) {
        const Vec4<float>& d = a.info().defaultFloats;
        const float values[4] = {d.x, d.y, d.z, d.w};
        store4(a, values);
    }
    static void copy(Attribute& a, const Attribute& s) { store4(a, A::floats(s)); }
    // Follows float comparison: an attribute that holds a NaN is not equal even to itself, and 0
    // equals -0. A memcmp would decide both cases the other way.
    static bool equals(const Attribute& a, const Attribute& b) {
        for (int i = 0; i < 4; ++i)
            if (!(A::floats(a)[i] == A::floats(b)[i])) return false;
        return true;
    }
    static void print(const Attribute& a, std::ostream& out) {
        NumberTextWriter writer(out);
        for (int i = 0; i < N; ++i) writer.add(A::floats(a)[i]);
    }
    // The reads: the type's own components, 0 beyond them; to int truncated toward zero (a NaN reads as
    // true and, like a value outside the int range, as INT32_MIN).
    static float component(const Attribute& a, int i) { return i < N ? A::floats(a)[i] : 0.0f; }
    // Reads and writes treat large numbers differently: a float attribute holding 3e9 reads as
    // INT32_MIN, while writing 3e9 to an integer attribute stores INT32_MAX. Within the range both
    // truncate, so -2.7 gives -2.
    static int32_t asInt(const Attribute& a, int i) { return truncToIntRead(component(a, i)); }
    static void getBool(const Attribute& a, bool& out) { out = component(a, 0) != 0; }
    static void getInt(const Attribute& a, int32_t& out) { out = asInt(a, 0); }
    static void getInt2(const Attribute& a, Vec2<int>& out) { out = {asInt(a, 0), asInt(a, 1)}; }
    static void getInt3(const Attribute& a, Vec3<int>& out) { out = {asInt(a, 0), asInt(a, 1), asInt(a, 2)}; }
    static void getInt4(const Attribute& a, Vec4<int>& out) {
        out = {asInt(a, 0), asInt(a, 1), asInt(a, 2), asInt(a, 3)};
    }
    static void getFloat(const Attribute& a, float& out) { out = component(a, 0); }
    static void getFloat2(const Attribute& a, Vec2<float>& out) { out = {component(a, 0), component(a, 1)}; }
    static void getFloat3(const Attribute& a, Vec3<float>& out) {
        out = {component(a, 0), component(a, 1), component(a, 2)};
    }
    static void getFloat4(const Attribute& a, Vec4<float>& out) {
        out = {component(a, 0), component(a, 1), component(a, 2), component(a, 3)};
    }
    // Truncates first and then keeps the low eight bits: 300.7 becomes 300 and reads as 44. A NaN
    // becomes INT32_MIN, whose low byte is 0.
    static void getByte(const Attribute& a, unsigned char& out) { out = static_cast<unsigned char>(asInt(a, 0) & 0xFF); }

    // Common path of all float setters. It writes in place, so the old components are saved first
    // for the comparison that follows.
    static void write(Attribute& a, const Source& s) {
        float* v = A::floats(a);
        a.setAnimated(false);
        float old[4];
        std::copy(v, v + 4, old);
        const int n = std::min(s.count, N);
        // The narrowing to float happens here; an integer source such as 16777217 is rounded to
        // the nearest float, 16777216.
        for (int i = 0; i < n; ++i) v[i] = static_cast<float>(s.v[i]);
        bool differs = !(v[0] == old[0]);
        // Components that were not written equal their saved copies unless they are NaN. A vector
        // source therefore reports a change when an untouched component holds a NaN, whereas a
        // scalar source looks at component 0 alone.
        if (s.count > 1)
            for (int i = 1; i < 4; ++i) differs = differs || !(v[i] == old[i]);
        if (differs) a.setChanged(true);
    }
    template <typename T>
    static void set(Attribute& a, T value) { write(a, src(value)); }

    static constexpr AttributeOps ops{
        reset,          copy,           equals,         print,          getBool,        getInt,
        getInt2,        getInt3,        getInt4,        getFloat,       getFloat2,      getFloat3,
        getFloat4,      inertGetMatrix, inertGetString, getByte,        set<bool>,      set<int32_t>,
        set<Vec2<int>>, set<Vec3<int>>, set<Vec4<int>>, set<float>,     set<Vec2<float>>, set<Vec3<float>>,
        set<Vec4<float>>, inertSetMatrix, inertSetString, set<unsigned char>, inertArrayData};
};

// ---- matrix kind ----

struct MatrixKind {
    // An equal matrix returns before either flag is touched, so here, unlike in the integer and
    // float kinds, storing the value already held keeps the animated flag as it is. A NaN element
    // never matches and always leads to a full store.
    static void store(Attribute& a, const float* values) {
        float* v = A::floats(a);
        bool same = true;
        for (int i = 0; i < 12; ++i) same = same && v[i] == values[i];
        if (same) return;
        std::copy(values, values + 12, v);
        a.setAnimated(false);
        a.setChanged(true);
    }
    static void reset(Attribute& a) { store(a, kIdentity); }
    static void copy(Attribute& a, const Attribute& s) { store(a, A::floats(s)); }
    static bool equals(const Attribute& a, const Attribute& b) {
        for (int i = 0; i < 12; ++i)
            if (!(A::floats(a)[i] == A::floats(b)[i])) return false;
        return true;
    }
    static void print(const Attribute& a, std::ostream& out) {
        NumberTextWriter writer(out);
        for (int i = 0; i < 12; ++i) writer.add(A::floats(a)[i]);
    }
    // The raw copy relies on Matrix<float> being exactly twelve floats in the order of the value
    // area. If its size or layout changes, this, set and kIdentity must change together.
    static void get(const Attribute& a, Matrix<float>& out) { std::memcpy(&out, A::floats(a), sizeof out); }
    static void set(Attribute& a, const Matrix<float>& m) {
        float values[12];
        std::memcpy(values, &m, sizeof values);
        store(a, values);
    }

    static constexpr AttributeOps ops{
        reset,          copy,           equals,         print,          inertGetBool,   inertGetInt,
        inertGetInt2,   inertGetInt3,   inertGetInt4,   inertGetFloat,  inertGetFloat2, inertGetFloat3,
        inertGetFloat4, get,            inertGetString, inertGetByte,   inertSetBool,   inertSetInt,
        inertSetInt2,   inertSetInt3,   inertSetInt4,   inertSetFloat,  inertSetFloat2, inertSetFloat3,
        inertSetFloat4, set,            inertSetString, inertSetByte,   inertArrayData};
};

// ---- text kind: AT_STRING, AT_FILENAME ----

struct TextKind {
    // Size counts the terminator: "abc" comes in with size 4. A null pointer or a size below 2
    // means no text, which is held as a null pointer with size 0, never as an allocated empty
    // buffer. The attribute owns the buffer, allocated with new[] here. Storing what is already
    // held returns early and leaves both flags alone.
    static void store(Attribute& a, const char* text, uint64_t size) {
        char*& held = A::text(a);
        uint64_t& heldSize = A::textSize(a);
        if (text == nullptr || size < 2) {
            if (held == nullptr) return;
            delete[] held;
            held = nullptr;
            heldSize = 0;
        } else {
            // Compares without the last byte, since that position is always set to the terminator
            // below and the caller's byte there is ignored.
            if (held != nullptr && heldSize == size && std::memcmp(held, text, size - 1) == 0) return;
            if (heldSize != size) {
                // Allocated before the old buffer is freed: if new throws, held and heldSize still
                // describe the old text. A text of equal size reuses the buffer, so pointers given
                // out by get then see the new characters.
                char* buffer = new char[size];
                delete[] held;
                held = buffer;
                heldSize = size;
            }
            std::memcpy(held, text, size - 1);
            held[size - 1] = '\0';
        }
        a.setAnimated(false);
        a.setChanged(true);
    }
    static void reset(Attribute& a) {
        const char* d = a.info().defaultString;
        // Adds 1 for the terminator that strlen leaves out, as store expects.
        store(a, d, d != nullptr ? std::strlen(d) + 1 : 0);
    }
    static void copy(Attribute& a, const Attribute& s) { store(a, A::text(s), A::textSize(s)); }
    // The size test comes first, so memcmp never reads past the shorter buffer, and the zero test
    // keeps it away from the null pointers of two empty attributes.
    static bool equals(const Attribute& a, const Attribute& b) {
        if (A::textSize(a) != A::textSize(b)) return false;
        return A::textSize(a) == 0 || std::memcmp(A::text(a), A::text(b), A::textSize(a)) == 0;
    }
    static void print(const Attribute& a, std::ostream& out) {
        if (A::text(a) != nullptr) out << xmlEscape(A::text(a), false);
    }
    // The length excludes the terminator, while set takes a size that includes it: a text of
    // length 3 must be set with size 4. The pointer is the attribute's own buffer and ends with
    // the next store of a different size.
    static void get(const Attribute& a, const char*& text, uint64_t& length) {
        if (A::text(a) == nullptr) {
            text = kEmptyAttributeText;
            length = 0;
        } else {
            text = A::text(a);
            length = A::textSize(a) - 1;
        }
    }
    static void set(Attribute& a, const char* text, uint64_t size) { store(a, text, size); }

    static constexpr AttributeOps ops{
        reset,          copy,           equals,         print,          inertGetBool,   inertGetInt,
        inertGetInt2,   inertGetInt3,   inertGetInt4,   inertGetFloat,  inertGetFloat2, inertGetFloat3,
        inertGetFloat4, inertGetMatrix, get,            inertGetByte,   inertSetBool,   inertSetInt,
        inertSetInt2,   inertSetInt3,   inertSetInt4,   inertSetFloat,  inertSetFloat2, inertSetFloat3,
        inertSetFloat4, inertSetMatrix, set,            inertSetByte,   inertArrayData};
};

// ---- array kind ----

template <typename T>
struct ArrayKind {
    using Array = ConstRefArray<T>;
    // The cast is unchecked. The attribute must hold an array of exactly this T, which depends on
    // the info's type matching the array that was stored.
    static const Array* held(const Attribute& a) { return static_cast<const Array*>(A::array(a).get()); }

    // Arrays have no default value, so a reset drops the reference. With nothing held, neither
    // flag is touched.
    static void reset(Attribute& a) {
        if (!A::array(a)) return;
        A::array(a).reset();
        a.setAnimated(false);
        a.setChanged(true);
    }
    static void copy(Attribute& a, const Attribute& s) {
        // Shares the array by taking a reference; no elements are copied. Holding it in a local
        // first also keeps it alive while the target lets go of its old array.
        RefPtr<RefCounter> source = A::array(s);
        const Array* array = held(s);
        // An empty array is normalised to none, so copying one onto an attribute without an array
        // reports no change.
        if (array != nullptr && array->empty()) source.reset();
        const bool differs = source.get() != A::array(a).get();
        A::array(a) = std::move(source);
        a.setAnimated(false);
        if (differs) a.setChanged(true);
    }
    // Compares identity, not contents: two separate arrays with the same elements are unequal,
    // while a copied attribute equals its source.
    static bool equals(const Attribute& a, const Attribute& b) { return A::array(a).get() == A::array(b).get(); }
    static void print(const Attribute& a, std::ostream& out) {
        const Array* array = held(a);
        if constexpr (std::is_same_v<T, bool>) {
            writeBoolArray(out, array);
        } else if constexpr (std::is_same_v<T, unsigned char>) {
            writeBase64ByteArray(out, array);
        } else if constexpr (std::is_same_v<T, char const*>) {
            writeStringArray(out, array);
        } else if constexpr (std::is_same_v<T, Matrix<float>>) {
            writeMatrixArray(out, array);
        } else {
            writeNumberArray(out, array);
        }
    }
    static void arrayData(const Attribute& a, const void*& data, uint64_t& bytes) {
        const Array* array = held(a);
        if (array == nullptr) {
            data = nullptr;
            bytes = 0;
        } else {
            data = array->data();
            // Size in bytes, not elements: ten 32-bit integers give 40. The pointer belongs to the
            // held array and lasts only as long as a reference to it.
            bytes = array->size() * sizeof(T);
        }
    }

    // String arrays use the inert entry because their elements are pointers, and the raw bytes
    // would be addresses instead of characters.
    static constexpr AttributeOps ops{
        reset,          copy,           equals,         print,          inertGetBool,   inertGetInt,
        inertGetInt2,   inertGetInt3,   inertGetInt4,   inertGetFloat,  inertGetFloat2, inertGetFloat3,
        inertGetFloat4, inertGetMatrix, inertGetString, inertGetByte,   inertSetBool,   inertSetInt,
        inertSetInt2,   inertSetInt3,   inertSetInt4,   inertSetFloat,  inertSetFloat2, inertSetFloat3,
        inertSetFloat4, inertSetMatrix, inertSetString, inertSetByte,
        std::is_same_v<T, char const*> ? inertArrayData : arrayData};
};

// The tables are constants, so the returned reference stays valid for the whole run. A type
// without a case, such as AT_UNKNOWN, gets the inert table in both switches.
const AttributeOps& opsFor(uint32_t type, bool isArray) {
    if (isArray) {
        switch (type) {
            case AT_BOOL: return ArrayKind<bool>::ops;
            case AT_INT: return ArrayKind<int>::ops;
            case AT_INT2: return ArrayKind<Vec2<int>>::ops;
            case AT_INT3: return ArrayKind<Vec3<int>>::ops;
            case AT_INT4: return ArrayKind<Vec4<int>>::ops;
            case AT_FLOAT: return ArrayKind<float>::ops;
            case AT_FLOAT2: return ArrayKind<Vec2<float>>::ops;
            case AT_FLOAT3: return ArrayKind<Vec3<float>>::ops;
            case AT_FLOAT4: return ArrayKind<Vec4<float>>::ops;
            case AT_STRING:
            case AT_FILENAME: return ArrayKind<char const*>::ops;
            case AT_BYTE: return ArrayKind<unsigned char>::ops;
            case AT_MATRIX: return ArrayKind<Matrix<float>>::ops;
            default: return kInertOps;
        }
    }
    switch (type) {
        case AT_BOOL: return IntKind<1, true>::ops;
        case AT_INT:
        // Bytes share the one-component integer table and are kept as a full 32-bit word; the cut
        // to eight bits happens only in getByte.
        case AT_BYTE: return IntKind<1, false>::ops;
        case AT_INT2: return IntKind<2, false>::ops;
        case AT_INT3: return IntKind<3, false>::ops;
        case AT_INT4: return IntKind<4, false>::ops;
        case AT_FLOAT: return FloatKind<1>::ops;
        case AT_FLOAT2: return FloatKind<2>::ops;
        case AT_FLOAT3: return FloatKind<3>::ops;
        case AT_FLOAT4: return FloatKind<4>::ops;
        case AT_MATRIX: return MatrixKind::ops;
        case AT_STRING:
        case AT_FILENAME: return TextKind::ops;
        default: return kInertOps;
    }
}

}  // namespace

const char kEmptyAttributeText[1] = "";

AttributeInfo::AttributeInfo(AttributeId id_, AttributeType type_, bool isArray_, const char* description_,
                             uint32_t minVersion_, uint32_t endVersion_)
    : id(id_), type(type_), isArray(isArray_), description(description_), minVersion(minVersion_),
      endVersion(endVersion_) {
    // Runs before the body of any delegating constructor below, so the table is in place when the
    // defaults are assigned.
    installOperations();
}

AttributeInfo::AttributeInfo(AttributeId id_, const char* d, bool value, uint32_t minV, uint32_t endV)
    : AttributeInfo(id_, AT_BOOL, false, d, minV, endV) {
    // Unused words are set to 0 because reset stores all four and equals compares all four.
    defaultInts = {value ? 1 : 0, 0, 0, 0};
}

AttributeInfo::AttributeInfo(AttributeId id_, const char* d, int value, uint32_t minV, uint32_t endV)
    : AttributeInfo(id_, AT_INT, false, d, minV, endV) {
    defaultInts = {value, 0, 0, 0};
}

AttributeInfo::AttributeInfo(AttributeId id_, const char* d, Vec2<int> value, uint32_t minV, uint32_t endV)
    : AttributeInfo(id_, AT_INT2, false, d, minV, endV) {
    defaultInts = {value.x, value.y, 0, 0};
}

AttributeInfo::AttributeInfo(AttributeId id_, const char* d, Vec3<int> value, uint32_t minV, uint32_t endV)
    : AttributeInfo(id_, AT_INT3, false, d, minV, endV) {
    defaultInts = {value.x, value.y, value.z, 0};
}

AttributeInfo::AttributeInfo(AttributeId id_, const char* d, Vec4<int> value, uint32_t minV, uint32_t endV)
    : AttributeInfo(id_, AT_INT4, false, d, minV, endV) {
    defaultInts = value;
}

AttributeInfo::AttributeInfo(AttributeId id_, const char* d, float value, uint32_t minV, uint32_t endV)
    : AttributeInfo(id_, AT_FLOAT, false, d, minV, endV) {
    defaultFloats = {value, 0, 0, 0};
}

AttributeInfo::AttributeInfo(AttributeId id_, const char* d, Vec2<float> value, uint32_t minV, uint32_t endV)
    : AttributeInfo(id_, AT_FLOAT2, false, d, minV, endV) {
    defaultFloats = {value.x, value.y, 0, 0};
}

AttributeInfo::AttributeInfo(AttributeId id_, const char* d, Vec3<float> value, uint32_t minV, uint32_t endV)
    : AttributeInfo(id_, AT_FLOAT3, false, d, minV, endV) {
    defaultFloats = {value.x, value.y, value.z, 0};
}

AttributeInfo::AttributeInfo(AttributeId id_, const char* d, Vec4<float> value, uint32_t minV, uint32_t endV)
    : AttributeInfo(id_, AT_FLOAT4, false, d, minV, endV) {
    defaultFloats = value;
}

AttributeInfo::AttributeInfo(AttributeId id_, const char* d, const char* value, uint32_t minV, uint32_t endV)
    : AttributeInfo(id_, AT_STRING, false, d, minV, endV) {
    // Only the pointer is kept, so the text must outlive the info. A null value is replaced,
    // leaving defaultString non-null.
    defaultString = value != nullptr ? value : "";
}

AttributeInfo::AttributeInfo(AttributeId id_, const char* d, uint32_t packageId, uint32_t minV, uint32_t endV,
                             bool isArray_)
    : AttributeInfo(id_, AT_FILENAME, isArray_, d, minV, endV) {
    // Links this file name to another attribute by id; AttributeInfoTable uses it to set the link
    // in the opposite direction.
    packageAttributeId = packageId;
}

// The table follows from type and isArray alone. If either is changed later, this must run again,
// or the operations would treat the value area as the wrong kind.
void AttributeInfo::installOperations() { ops = opsFor(type, isArray); }

// Its unknown type selects the inert table, so operations called through this fallback do nothing
// or return neutral values.
const AttributeInfo nullAttributeInfo(A_UNKNOWN, AT_UNKNOWN, false,
                                      "Null attribute info used as fallback in case an attribute info can't be found",
                                      0, kEndVersionNever);

}  // namespace Veltra
