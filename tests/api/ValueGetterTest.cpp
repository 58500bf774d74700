// ApiItem's attribute value getters, both families and all three key forms, called from the test plug-in:
// the conversions of single values, the borrowed texts and arrays, missing keys and what each call logs.
#include <cstring>
#include <limits>
#include <set>

#include "ApiFixtures.h"
#include "ValueGetterCalls.h"
#include "foundation/Log.h"
#include "nodes/TypeRegistry.h"
#include "testsupport/LogCapture.h"

namespace Veltra::apitest {
namespace {

using Lines = std::vector<std::string>;

// Reads attribute values through the getters of the test plug-in and compares them with what the
// host's model holds. The plug-in's table is fetched once, and kindCalls picks one kind from it by
// stem. A read then runs the same request through six forms, by id, name or index and either
// returned or written into a variable, as raw bytes that have to agree, and turns them into a
// typed value or an array view. The tests of log lines mostly use linesOf instead, which makes a
// single call in one form.
const ValueGetterCalls& valueGetters() {
    static const ValueGetterCalls* calls = [] {
        auto* table = testsupport::testPlugin().function<const ValueGetterCalls*()>("veltraTestValueGetterCalls");
        return table != nullptr ? table() : nullptr;
    }();
    if (calls == nullptr) {
        ADD_FAILURE() << "the test plug-in gives no ValueGetterCalls table";
        std::abort();
    }
    return *calls;
}

// The stem of each kind's members, by the kind's type, from the same table as the members.
template <typename T>
struct KindStem;
// KindStem is declared but not defined for other types, so read<T> of a type that is not a kind
// does not compile.
#define VELTRA_KIND_STEM(Stem, Type, Read)              \
    template <>                                         \
    struct KindStem<Type> {                             \
        static constexpr const char* name = #Stem;      \
    };
VELTRA_API_VALUE_KINDS(VELTRA_KIND_STEM)
#undef VELTRA_KIND_STEM

const KindGetterCalls* kindCalls(const std::string& stem) {
    // The result is never null: a stem that the table lacks ends the program, so callers
    // dereference it directly.
    const ValueGetterCalls& table = valueGetters();
    for (size_t k = 0; k < table.count; ++k)
        if (stem == table.kinds[k].stem) return &table.kinds[k];
    ADD_FAILURE() << "the plug-in has no getters of the kind " << stem;
    std::abort();
}

// An item of one attribute of every type, single and array, in this order (ids 1 to 27 of the model's
// list: only their plain names matter here), and a float last.
constexpr AttributeId kBool = static_cast<AttributeId>(1), kInt = static_cast<AttributeId>(2),
                      kInt2 = static_cast<AttributeId>(3), kInt3 = static_cast<AttributeId>(4),
                      kInt4 = static_cast<AttributeId>(5), kByte = static_cast<AttributeId>(6),
                      kFloat = static_cast<AttributeId>(7), kFloat2 = static_cast<AttributeId>(8),
                      kFloat3 = static_cast<AttributeId>(9), kFloat4 = static_cast<AttributeId>(10),
                      kText = static_cast<AttributeId>(11), kFile = static_cast<AttributeId>(12),
                      kMatrix = static_cast<AttributeId>(13), kBools = static_cast<AttributeId>(14),
                      kInts = static_cast<AttributeId>(15), kInt2s = static_cast<AttributeId>(16),
                      kInt3s = static_cast<AttributeId>(17), kInt4s = static_cast<AttributeId>(18),
                      kFloats = static_cast<AttributeId>(19), kFloat2s = static_cast<AttributeId>(20),
                      kFloat3s = static_cast<AttributeId>(21), kFloat4s = static_cast<AttributeId>(22),
                      kMatrices = static_cast<AttributeId>(23), kTexts = static_cast<AttributeId>(24),
                      kFiles = static_cast<AttributeId>(25), kBytes = static_cast<AttributeId>(26),
                      kLast = static_cast<AttributeId>(27);
// No A_ name: the registry logs "Unknown attribute ID 9999" whenever it is named.
constexpr AttributeId kNameless = static_cast<AttributeId>(9999);

// The rows follow the ids, so the index of an attribute is its id less one: kBool is at 0, kFloat
// at 6 and kLast at 26. The tests that pass index 0 or the last index count on this order.
const AttributeInfo kKindsAttributes[] = {
    {kBool, AT_BOOL, false, "", 0, kEndVersionNever},       {kInt, AT_INT, false, "", 0, kEndVersionNever},
    {kInt2, AT_INT2, false, "", 0, kEndVersionNever},       {kInt3, AT_INT3, false, "", 0, kEndVersionNever},
    {kInt4, AT_INT4, false, "", 0, kEndVersionNever},       {kByte, AT_BYTE, false, "", 0, kEndVersionNever},
    {kFloat, AT_FLOAT, false, "", 0, kEndVersionNever},     {kFloat2, AT_FLOAT2, false, "", 0, kEndVersionNever},
    {kFloat3, AT_FLOAT3, false, "", 0, kEndVersionNever},   {kFloat4, AT_FLOAT4, false, "", 0, kEndVersionNever},
    {kText, AT_STRING, false, "", 0, kEndVersionNever},     {kFile, AT_FILENAME, false, "", 0, kEndVersionNever},
    {kMatrix, AT_MATRIX, false, "", 0, kEndVersionNever},   {kBools, AT_BOOL, true, "", 0, kEndVersionNever},
    {kInts, AT_INT, true, "", 0, kEndVersionNever},         {kInt2s, AT_INT2, true, "", 0, kEndVersionNever},
    {kInt3s, AT_INT3, true, "", 0, kEndVersionNever},       {kInt4s, AT_INT4, true, "", 0, kEndVersionNever},
    {kFloats, AT_FLOAT, true, "", 0, kEndVersionNever},     {kFloat2s, AT_FLOAT2, true, "", 0, kEndVersionNever},
    {kFloat3s, AT_FLOAT3, true, "", 0, kEndVersionNever},   {kFloat4s, AT_FLOAT4, true, "", 0, kEndVersionNever},
    {kMatrices, AT_MATRIX, true, "", 0, kEndVersionNever},  {kTexts, AT_STRING, true, "", 0, kEndVersionNever},
    {kFiles, AT_FILENAME, true, "", 0, kEndVersionNever},   {kBytes, AT_BYTE, true, "", 0, kEndVersionNever},
    {kLast, AT_FLOAT, false, "", 0, kEndVersionNever},
};
const NodeInfo kKindsInfo(NT_TEX_FLOAT, PT_FLOAT, "|Fixtures|Kinds", "Kinds", 1, 0, fixtures::make<fixtures::ValueNode>,
                          nullptr, 0, kKindsAttributes, std::size(kKindsAttributes));

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const Matrix<float> kIdentity = Matrix<float>::identity();

// The six forms in the order of KindGetterCalls.
constexpr const char* kForms[] = {"by id", "by name", "by index", "into, by id", "into, by name", "into, by index"};

// How a test names one attribute: its id, its plain name and its index (for a missing one, what the caller
// passes).
struct Key {
    // A call uses one of the three members, according to its form, so a key may mix a valid id
    // with a null name.
    AttributeId id;
    const char* name;
    uint32_t index;
};

// An array view of any element type, as every ApiArray lays it out.
struct RawView {
    // Pointer first, then size, since view copies the raw bytes of an ApiArray straight over it.
    const void* data;
    size_t size;
};

class ValueGetterTest : public ApiSceneTest {
protected:
    // The node belongs to no graph and is declared before item, whose handle is made from it.
    fixtures::ValueNode kinds{kKindsInfo};
    const ApiItem* item = handle(&kinds);

    Attribute& attr(AttributeId id) { return kinds.attributes().attribute(id); }
    Key key(AttributeId id) {
        // The id has to be one of the fixture node's attributes, as its position is dereferenced
        // directly.
        return {id, TypeRegistry::instance().attributeName(id), *kinds.attributes().infoSet().positionOf(id)};
    }
    // Each part misses by itself: 9999 is not in the table, no attribute is called "missing", and
    // 1000 lies far past index 26. So each of the six forms takes a failing path.
    static Key missing() { return {kNameless, "missing", 1000}; }

    // One call of one form; value holds the bytes of the kind's type, preset to 0xA5 for the variable.
    static void call(const KindGetterCalls& k, int form, const ApiItem* target, const Key& key, void* value) {
        switch (form) {
            case 0: k.byId(target, key.id, value); break;
            case 1: k.byName(target, key.name, value); break;
            case 2: k.byIndex(target, key.index, value); break;
            case 3: k.intoById(target, key.id, value); break;
            case 4: k.intoByName(target, key.name, value); break;
            default: k.intoByIndex(target, key.index, value); break;
        }
    }

    // The value of all six forms of a kind, which must give the very same bytes (and so write the
    // variable, which starts out as 0xA5 bytes, on every path).
    static std::vector<unsigned char> readBytes(const KindGetterCalls& k, const ApiItem* target, const Key& key,
                                                const std::string& what) {
        std::vector<unsigned char> first;
        for (int form = 0; form < 6; ++form) {
            std::vector<unsigned char> bytes(k.valueSize, 0xA5);
            call(k, form, target, key, bytes.data());
            // The first form sets the measure for the other five. Comparing bytes rather than
            // values lets identical NaNs agree and tells 0.0 from -0.0.
            if (form == 0)
                first = bytes;
            else if (bytes != first)
                ADD_FAILURE() << what << ": get" << k.stem << " " << kForms[form] << " differs from " << kForms[0];
        }
        return first;
    }

    // T picks the getter, not the attribute: read<int> on a float attribute calls the Int kind and
    // so tests the conversion.
    template <typename T>
    static T read(const ApiItem* target, const Key& key, const std::string& what = "") {
        const KindGetterCalls& k = *kindCalls(KindStem<T>::name);
        EXPECT_EQ(k.valueSize, sizeof(T)) << k.stem;
        const std::vector<unsigned char> bytes = readBytes(k, target, key, what);
        T value;
        // Copying bytes is enough for text and array kinds as well: the pointer inside is
        // borrowed, so what it leads to is to be read before the attribute changes.
        std::memcpy(static_cast<void*>(&value), bytes.data(), sizeof value);
        return value;
    }
    template <typename T>
    T read(AttributeId id, const std::string& what = "") {
        return read<T>(item, key(id), what);
    }

    // For array kinds only: a single kind such as Bool has fewer bytes than the pointer and size
    // copied out here.
    static RawView view(const KindGetterCalls& k, const ApiItem* target, const Key& key, const std::string& what) {
        const std::vector<unsigned char> bytes = readBytes(k, target, key, what);
        RawView result;
        std::memcpy(&result, bytes.data(), sizeof result);
        return result;
    }

    // The lines of one call of one form.
    static Lines linesOf(bool flag, const KindGetterCalls& k, int form, const ApiItem* target, const Key& key) {
        // The flag is switched and the key made before the capture starts, so the lines returned
        // are those of the one getter call.
        ScopedApiNodeSystem scoped(flag);
        std::vector<unsigned char> bytes(k.valueSize, 0xA5);
        testsupport::LogCapture log;
        call(k, form, target, key, bytes.data());
        return log.lines();
    }
};

// Rests on the stems: the name of an array kind ends in "Array", as in FloatArray, and that of a
// single kind does not.
bool isArrayKind(const KindGetterCalls& k) { return std::string(k.stem).ends_with("Array"); }

template <typename T>
RefPtr<ConstRefArray<T>> arrayOf(std::initializer_list<T> values) {
    return makeRef<ConstRefArray<T>>(values);
}

RefPtr<ConstRefArray<char const*>> textsOf(std::initializer_list<char const*> texts) {
    return makeRef<ConstRefArray<char const*>>(texts.begin(), texts.size());
}

TEST_F(ValueGetterTest, ThePluginHasTheSixGettersOfEveryKindOfTheTable) {
    const ValueGetterCalls& table = valueGetters();
    std::set<std::string> stems;
// Expanded once per kind of the host's table, so a kind the plug-in lacks ends the run in
// kindCalls, and one with another size fails here.
#define VELTRA_KIND_SIZE(Stem, Type, Read)                          \
    stems.insert(#Stem);                                            \
    EXPECT_EQ(kindCalls(#Stem)->valueSize, sizeof(Type)) << #Stem;
    VELTRA_API_VALUE_KINDS(VELTRA_KIND_SIZE)
#undef VELTRA_KIND_SIZE
    ASSERT_EQ(table.count, 23u);
    // A set drops repeated stems, so equal counts mean 23 different names; with the check in the
    // loop, neither side has a kind the other lacks.
    EXPECT_EQ(stems.size(), table.count);
    int arrays = 0;
    for (size_t k = 0; k < table.count; ++k) {
        const KindGetterCalls& kind = table.kinds[k];
        EXPECT_EQ(stems.count(kind.stem), 1u) << kind.stem;
        EXPECT_TRUE(kind.byId && kind.byName && kind.byIndex && kind.intoById && kind.intoByName && kind.intoByIndex)
            << kind.stem;
        arrays += isArrayKind(kind) ? 1 : 0;
    }
    // The remaining 11 of the 23 kinds read single values.
    EXPECT_EQ(arrays, 12);
}

TEST_F(ValueGetterTest, SingleValuesConvertAsTheModelReadsThem) {
    // Its diagonal 1, 2, 3 and last column 5, 6, 7 differ from the identity, so a getter that fell
    // back to its default would be caught.
    const Matrix<float> moved = {{{1, 0, 0, 5}, {0, 2, 0, 6}, {0, 0, 3, 7}}};
    struct Case {
        const char* what;
        std::function<void()> set;
        std::function<void(const std::string&)> check;
    };
    // check reads through all six forms; read<T> fails the case when they differ.
    auto expect = [this](AttributeId id, auto expected) {
        // The type of the expected value chooses the getter: 2 reads through getInt, 7.0f through
        // getFloat and a Vec4<int> through getInt4. The literals in the table therefore matter as
        // much by type as by value.
        return [this, id, expected](const std::string& what) {
            EXPECT_EQ(read<decltype(expected)>(id, what), expected) << what;
        };
    };
    // Floats are cut toward zero, so 2.9 gives 2 and -2.9 gives -2; NaN and values outside the int
    // range, such as 3e9, give INT32_MIN. Missing components become 0: {1.5, -2.5} read as int4 is
    // {1, -2, 0, 0}. 16777217 has no float of its own and rounds to 16777216. Texts and arrays
    // read as numbers give zero, and what is not a single matrix reads as the identity.
    const Case cases[] = {
        {"int of float 2.9", [&] { attr(kFloat).setFloat(2.9f); }, expect(kFloat, 2)},
        {"int of float -2.9", [&] { attr(kFloat).setFloat(-2.9f); }, expect(kFloat, -2)},
        {"int of float NaN", [&] { attr(kFloat).setFloat(kNaN); }, expect(kFloat, INT32_MIN)},
        {"int of float 3e9", [&] { attr(kFloat).setFloat(3e9f); }, expect(kFloat, INT32_MIN)},
        {"int of float -3e9", [&] { attr(kFloat).setFloat(-3e9f); }, expect(kFloat, INT32_MIN)},
        {"bool of float NaN", [&] { attr(kFloat).setFloat(kNaN); }, expect(kFloat, true)},
        {"bool of float -0.0", [&] { attr(kFloat).setFloat(-0.0f); }, expect(kFloat, false)},
        {"bool of float 0.25", [&] { attr(kFloat).setFloat(0.25f); }, expect(kFloat, true)},
        {"float of int 7", [&] { attr(kInt).setInt(7); }, expect(kInt, 7.0f)},
        {"float of int 2^24 + 1, to the nearest", [&] { attr(kInt).setInt(16777217); }, expect(kInt, 16777216.0f)},
        {"bool of int -5", [&] { attr(kInt).setInt(-5); }, expect(kInt, true)},
        {"float4 of float2", [&] { attr(kFloat2).setFloat2({1.5f, -2}); }, expect(kFloat2, Vec4<float>{1.5f, -2, 0, 0})},
        {"int4 of float2", [&] { attr(kFloat2).setFloat2({1.5f, -2.5f}); }, expect(kFloat2, Vec4<int>{1, -2, 0, 0})},
        {"int2 of float4", [&] { attr(kFloat4).setFloat4({1.9f, -1.9f, 3, 4}); }, expect(kFloat4, Vec2<int>{1, -1})},
        {"float of float3", [&] { attr(kFloat3).setFloat3({0.5f, 2, 3}); }, expect(kFloat3, 0.5f)},
        {"int of int3", [&] { attr(kInt3).setInt3({4, 5, 6}); }, expect(kInt3, 4)},
        {"float4 of int3", [&] { attr(kInt3).setInt3({4, 5, 6}); }, expect(kInt3, Vec4<float>{4, 5, 6, 0})},
        {"int3 of int2", [&] { attr(kInt2).setInt2({-1, 9}); }, expect(kInt2, Vec3<int>{-1, 9, 0})},
        {"int4 of int4", [&] { attr(kInt4).setInt4({1, 2, 3, 4}); }, expect(kInt4, Vec4<int>{1, 2, 3, 4})},
        {"int of byte 200", [&] { attr(kByte).setInt(200); }, expect(kByte, 200)},
        {"float2 of bool", [&] { attr(kBool).setBool(true); }, expect(kBool, Vec2<float>{1, 0})},
        {"bool of text", [&] { attr(kText).setString("abc"); }, expect(kText, false)},
        {"int2 of text", [&] { attr(kText).setString("12"); }, expect(kText, Vec2<int>{0, 0})},
        {"matrix of matrix", [&] { attr(kMatrix).setMatrix(moved); }, expect(kMatrix, moved)},
        {"float of matrix", [&] { attr(kMatrix).setMatrix(moved); }, expect(kMatrix, 0.0f)},
        {"bool of matrix", [&] { attr(kMatrix).setMatrix(moved); }, expect(kMatrix, false)},
        {"matrix of float4", [&] { attr(kFloat4).setFloat4({1, 2, 3, 4}); }, expect(kFloat4, kIdentity)},
        {"matrix of int", [&] { attr(kInt).setInt(1); }, expect(kInt, kIdentity)},
        {"bool of a matrix array", [] {}, expect(kMatrices, false)},
        {"int of a float array",
         [&] { attr(kFloats).setFloatArray(arrayOf<float>({3, 4})); }, expect(kFloats, 0)},
        {"matrix of a float array", [] {}, expect(kFloats, kIdentity)},
        {"float3 of an int array",
         [&] { attr(kInts).setIntArray(arrayOf<int>({3, 4})); }, expect(kInts, Vec3<float>{0, 0, 0})},
        {"text of text", [&] { attr(kText).setString("abc"); },
         [&](const std::string& what) { EXPECT_EQ(read<const char*>(kText, what), attr(kText).getString()) << what; }},
        {"text of a file name", [&] { attr(kFile).setString("a.png"); },
         [&](const std::string& what) { EXPECT_STREQ(read<const char*>(kFile, what), "a.png") << what; }},
    };
    for (const Case& c : cases) {
        // The cases share one item and run in order; a case with an empty set reads what is there,
        // so the matrix read of the float array meets the {3, 4} stored by the case before it. The
        // capture starts after the set, so the lines checked come from the reads.
        c.set();
        testsupport::LogCapture log;
        c.check(c.what);
        EXPECT_EQ(log.lines(), Lines{}) << c.what;
    }
}

TEST_F(ValueGetterTest, EverySingleKindOfEveryAttributeAgreesAcrossFormsWithoutALine) {
    attr(kMatrix).setMatrix({{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}}});
    attr(kText).setString("text");
    attr(kFile).setString("file");
    attr(kFloats).setFloatArray(arrayOf<float>({1}));
    // Read before the capture starts, because the missing attribute logs lines of its own and the
    // test ends by asking for none.
    const char* const empty = read<const char*>(item, missing());
    const ValueGetterCalls& table = valueGetters();
    testsupport::LogCapture log;
    for (const AttributeInfo& info : kKindsAttributes) {
        const AttributeId id = static_cast<AttributeId>(info.id);
        // A matrix array does not count as a matrix here, so it has to read as the identity like
        // the numbers do; the same goes for text arrays and the empty text.
        const bool matrix = info.type == AT_MATRIX && !info.isArray;
        const bool text = (info.type == AT_STRING || info.type == AT_FILENAME) && !info.isArray;
        for (size_t k = 0; k < table.count; ++k) {
            if (isArrayKind(table.kinds[k])) continue;
            const std::string what =
                std::string("get") + table.kinds[k].stem + " of " + TypeRegistry::instance().attributeName(id);
            // The result is dropped, as readBytes itself fails the test when the forms disagree.
            readBytes(table.kinds[k], item, key(id), what);
        }
        if (!matrix) {
            EXPECT_EQ(read<Matrix<float>>(id), kIdentity) << info.id;
        }
        if (!text) {
            EXPECT_EQ(read<const char*>(id), empty) << info.id;
        }
    }
    EXPECT_EQ(log.lines(), Lines{});
}

TEST_F(ValueGetterTest, TextsAreBorrowedAndEveryEmptyTextIsTheOneStaticText) {
    testsupport::LogCapture log;
    const char* const ofMissing = read<const char*>(item, missing());
    log.clear();
    ASSERT_NE(ofMissing, nullptr);
    // Pointers are compared here and below, not characters: the empty text is one fixed address,
    // whichever reason led to it.
    EXPECT_EQ(ofMissing, kEmptyAttributeText);
    EXPECT_EQ(read<const char*>(kText), ofMissing) << "an empty text attribute";
    EXPECT_EQ(read<const char*>(kFloat), ofMissing) << "a number";
    EXPECT_EQ(read<const char*>(kTexts), ofMissing) << "a text array";
    EXPECT_EQ(read<const char*>(nullptr, key(kText)), ofMissing) << "a null handle";
    log.clear();

    attr(kText).setString("abc");
    const char* const own = read<const char*>(kText);
    EXPECT_STREQ(own, "abc");
    attr(kText).setString("xyz");  // same length: the same buffer shows the new text
    EXPECT_EQ(read<const char*>(kText), own);
    EXPECT_STREQ(own, "xyz");
    // Emptied, the attribute no longer shows its own buffer but the shared static text.
    attr(kText).setString("");
    EXPECT_EQ(read<const char*>(kText), ofMissing);
    EXPECT_EQ(log.lines(), Lines{});
}

TEST_F(ValueGetterTest, ArraysAreViewsOfTheAttributesOwnArray) {
    const KindGetterCalls& floats = *kindCalls("FloatArray");
    const auto first = arrayOf<float>({1, 2, 3});
    attr(kFloats).setFloatArray(first);
    // Counted after the set, so it includes what the attribute holds. The two views make twelve
    // calls, and one that kept a reference would raise the count.
    const int32_t held = first->refCount();
    testsupport::LogCapture log;
    const RawView once = view(floats, item, key(kFloats), "first read");
    const RawView twice = view(floats, item, key(kFloats), "second read");
    EXPECT_EQ(once.data, first->data());
    EXPECT_EQ(once.size, 3u);
    EXPECT_EQ(twice.data, once.data);
    EXPECT_EQ(twice.size, 3u);
    EXPECT_EQ(first->refCount(), held) << "every read gives its reference back";

    // first is still held, so the new array cannot lie at the old address, and a stale pointer
    // would show.
    const auto second = arrayOf<float>({4, 5});
    attr(kFloats).setFloatArray(second);
    const RawView after = view(floats, item, key(kFloats), "after the set");
    EXPECT_EQ(after.data, second->data());
    EXPECT_EQ(after.size, 2u);

    attr(kFloats).setFloatArray(arrayOf<float>({}));
    const RawView empty = view(floats, item, key(kFloats), "empty");
    // An empty array gives null, not the address of an empty block.
    EXPECT_EQ(empty.data, nullptr);
    EXPECT_EQ(empty.size, 0u);
    EXPECT_EQ(log.lines(), Lines{});

    // One array serves both attributes, as file names and texts are read by the same kind.
    const auto texts = textsOf({"a.png", "b.exr"});
    attr(kFiles).setStringArray(texts);
    attr(kTexts).setStringArray(texts);
    for (AttributeId id : {kFiles, kTexts}) {
        const auto got = read<ApiArray<char const*>>(id);
        EXPECT_EQ(got.data, texts->data()) << "the shared array's own table of texts";
        ASSERT_EQ(got.size, 2u);
        EXPECT_STREQ(got.data[1], "b.exr");
    }
    const auto bytes = arrayOf<unsigned char>({0, 255, 7});
    // The leading 0 shows that the size, not a terminator, bounds the bytes.
    attr(kBytes).setByteArray(bytes);
    const auto readBytes = read<ApiArray<unsigned char>>(kBytes);
    EXPECT_EQ(std::vector<unsigned char>(readBytes.data, readBytes.data + readBytes.size),
              (std::vector<unsigned char>{0, 255, 7}));
    const auto matrices = arrayOf<Matrix<float>>({kIdentity});
    attr(kMatrices).setMatrixArray(matrices);
    EXPECT_EQ(read<ApiArray<Matrix<float>>>(kMatrices).data, matrices->data());
    EXPECT_EQ(log.lines(), Lines{});
}

TEST_F(ValueGetterTest, AnArrayOfAnotherElementTypeOrNoArrayGivesTheEmptyViewAndTheLine) {
    // Every array gets content, because an empty one would give the same null view as a wrong
    // kind. The ints get two elements and the others one, which the size check below expects.
    attr(kInts).setIntArray(arrayOf<int>({1, 2}));
    attr(kBools).setBoolArray(arrayOf<bool>({true}));
    attr(kInt2s).setInt2Array(arrayOf<Vec2<int>>({{1, 2}}));
    attr(kInt3s).setInt3Array(arrayOf<Vec3<int>>({{1, 2, 3}}));
    attr(kInt4s).setInt4Array(arrayOf<Vec4<int>>({{1, 2, 3, 4}}));
    attr(kFloats).setFloatArray(arrayOf<float>({1}));
    attr(kFloat2s).setFloat2Array(arrayOf<Vec2<float>>({{1, 2}}));
    attr(kFloat3s).setFloat3Array(arrayOf<Vec3<float>>({{1, 2, 3}}));
    attr(kFloat4s).setFloat4Array(arrayOf<Vec4<float>>({{1, 2, 3, 4}}));
    attr(kMatrices).setMatrixArray(arrayOf<Matrix<float>>({kIdentity}));
    attr(kTexts).setStringArray(textsOf({"t"}));
    attr(kFiles).setStringArray(textsOf({"f"}));
    attr(kBytes).setByteArray(arrayOf<unsigned char>({9}));
    attr(kFloat).setFloat(1);
    // The one kind that reads each array attribute; the single values no array kind reads.
    const std::pair<AttributeId, const char*> owners[] = {
        {kBools, "BoolArray"},     {kInts, "IntArray"},       {kInt2s, "Int2Array"},
        {kInt3s, "Int3Array"},     {kInt4s, "Int4Array"},     {kFloats, "FloatArray"},
        {kFloat2s, "Float2Array"}, {kFloat3s, "Float3Array"}, {kFloat4s, "Float4Array"},
        {kMatrices, "MatrixArray"}, {kTexts, "StringArray"},  {kFiles, "StringArray"},
        {kBytes, "ByteArray"},     {kFloat, ""},              {kText, ""},
    };
    const std::string wrongType = "Trying to fetch array from attribute with incorrect type.";
    const ValueGetterCalls& table = valueGetters();
    // 15 attributes against 12 array kinds make 180 pairs, of which 13 match, the StringArray kind
    // twice. The single float and the single text match none, so they have to fail with all
    // twelve.
    for (const auto& [id, owner] : owners) {
        for (size_t k = 0; k < table.count; ++k) {
            const KindGetterCalls& kind = table.kinds[k];
            if (!isArrayKind(kind)) continue;
            const std::string what = std::string("get") + kind.stem + " of " + TypeRegistry::instance().attributeName(id);
            testsupport::LogCapture log;
            const RawView got = view(kind, item, key(id), what);
            if (owner == std::string(kind.stem)) {
                EXPECT_NE(got.data, nullptr) << what;
                EXPECT_EQ(got.size, id == kInts ? 2u : 1u) << what;
                EXPECT_EQ(log.lines(), Lines{}) << what;
            } else {
                EXPECT_EQ(got.data, nullptr) << what;
                EXPECT_EQ(got.size, 0u) << what;
                // view goes through the six forms, and each call logs by itself, hence six equal
                // lines.
                EXPECT_EQ(log.lines(), Lines(6, wrongType)) << what << ": one line per call";
            }
        }
    }
}

TEST_F(ValueGetterTest, MissingIndexNameAndIdReadTheNullAttribute) {
    attr(kLast).setFloat(4.5f);
    // Valid indices end at count - 1, here 26. The id and name in the key below play no part,
    // since form 2 goes by index.
    const uint32_t count = api.attrCount(item);
    const KindGetterCalls& floats = *kindCalls("Float");
    float value = 1;
    EXPECT_EQ(linesOf(false, floats, 2, item, {kLast, "", count - 1}), Lines{});
    floats.byIndex(item, count - 1, &value);
    EXPECT_EQ(value, 4.5f) << "the last attribute";
    {
        testsupport::LogCapture log;
        // value still holds 4.5 from the read above, so the 0 shows that a failed lookup writes a
        // default instead of leaving the variable alone.
        floats.byIndex(item, count, &value);
        EXPECT_EQ(value, 0.0f);
        EXPECT_EQ(log.lines(), Lines{"Tried to access attribute via invalid index " + std::to_string(count)});
    }

    Node* plain = node(NT_FLOAT, "value");  // one attribute, plain name "value"
    // A value that reads as true sets a hit apart from a miss, which gives false.
    plain->attributes().attribute(A_VALUE).setFloat3({1, 1, 1});
    const KindGetterCalls& bools = *kindCalls("Bool");
    // Names match exactly: another case, the name of the id and a trailing space all miss.
    for (const char* name : {"Value", "A_VALUE", "value "}) {
        testsupport::LogCapture log;
        bool found = true;
        bools.byName(handle(plain), name, &found);
        EXPECT_FALSE(found) << name;
        EXPECT_EQ(log.lines(), Lines{"Tried to access attribute via invalid name '" + std::string(name) + "'"});
    }
    // The exact name, the id and index 0 reach the same attribute, so the six forms agree.
    EXPECT_TRUE(read<bool>(handle(plain), {A_VALUE, "value", 0}));
}

TEST_F(ValueGetterTest, ANullNameReadsTheNullAttributeAndIsReportedAsNull) {
    const std::string self = describeItem(&kinds);
    const ValueGetterCalls& table = valueGetters();
    const std::string report = "Tried to access attribute via invalid name '(null)'";
    for (size_t k = 0; k < table.count; ++k) {
        const KindGetterCalls& kind = table.kinds[k];
        // With the flag off a miss gives one line; with it on, a line that names the item comes
        // first. Array kinds add the type line at the end, since the null attribute is no array.
        Lines off{report}, on{self + " doesn't have an attribute '(null)'", report};
        if (isArrayKind(kind)) {
            off.push_back("Trying to fetch array from attribute with incorrect type.");
            on.push_back(off.back());
        }
        // 1 and 4 are the two forms that go by name; the others would pass over the null and use
        // the valid id or index.
        for (int form : {1, 4}) {
            EXPECT_EQ(linesOf(false, kind, form, item, {kFloat, nullptr, 0}), off) << kind.stem << kForms[form];
            EXPECT_EQ(linesOf(true, kind, form, item, {kFloat, nullptr, 0}), on) << kind.stem << kForms[form];
        }
    }
    // read runs the six forms, so here the id reaches the float attribute and index 0 the bool.
    // Neither is set in this test, and both have to agree with the null attribute: false and the
    // identity.
    EXPECT_FALSE(read<bool>(item, {kFloat, nullptr, 0}));
    EXPECT_EQ(read<Matrix<float>>(item, {kFloat, nullptr, 0}), kIdentity);
}

TEST_F(ValueGetterTest, ANullHandleLogsInTheOrderOfTheChecksForEveryKindAndForm) {
    const std::string null = "Tried to access null item";
    const std::string wrongType = "Trying to fetch array from attribute with incorrect type.";
    const Key key{kFloat, "scale", 0};
    const std::string idName = TypeRegistry::instance().attributeIdName(kFloat);
    const std::string reports[3] = {"Tried to access attribute via invalid ID " + idName + " (7)",
                                    "Tried to access attribute via invalid name 'scale'",
                                    "Tried to access attribute via invalid index 0"};
    const std::string misses[3] = {"NULL item doesn't have an attribute " + idName + " (7)",
                                   "NULL item doesn't have an attribute 'scale'", "NULL item doesn't have an attribute [0]"};
    const ValueGetterCalls& table = valueGetters();
    for (size_t k = 0; k < table.count; ++k) {
        const KindGetterCalls& kind = table.kinds[k];
        for (int form = 0; form < 6; ++form) {
            // form % 3 maps both halves of the forms to id, name and index: form 4, into by name,
            // gives 1. With the flag on the null line stands twice, once before the miss and once
            // before the report, so a Float read logs four lines and a FloatArray read five.
            Lines off{null, reports[form % 3]}, on{null, misses[form % 3], null, reports[form % 3]};
            if (isArrayKind(kind)) {
                off.push_back(wrongType);
                on.push_back(wrongType);
            }
            EXPECT_EQ(linesOf(false, kind, form, nullptr, key), off) << kind.stem << ", " << kForms[form];
            EXPECT_EQ(linesOf(true, kind, form, nullptr, key), on) << kind.stem << ", " << kForms[form] << ", flag on";
        }
    }
}

TEST_F(ValueGetterTest, AnIdWithoutAnANameIsUnknownBeforeEachLineThatNamesIt) {
    const std::string unknown = "Unknown attribute ID 9999";
    // The id has no name to print, which leaves two spaces in front of the number.
    const std::string report = "Tried to access attribute via invalid ID  (9999)";
    const std::string miss = describeItem(&kinds) + " doesn't have an attribute  (9999)";
    // One single and one array kind stand for the rest; 0 and 3 are the forms that go by id.
    for (const char* stem : {"Float", "StringArray"}) {
        const KindGetterCalls& kind = *kindCalls(stem);
        for (int form : {0, 3}) {
            // The registry's line comes in front of each line that names the id: once with the
            // flag off, twice with it on. That makes two and four lines, and one more in both
            // cases for the array kind.
            Lines off{unknown, report}, on{unknown, miss, unknown, report};
            if (isArrayKind(kind)) {
                off.push_back("Trying to fetch array from attribute with incorrect type.");
                on.push_back(off.back());
            }
            EXPECT_EQ(linesOf(false, kind, form, item, missing()), off) << stem << ", " << kForms[form];
            EXPECT_EQ(linesOf(true, kind, form, item, missing()), on) << stem << ", " << kForms[form] << ", flag on";
        }
    }
}

}  // namespace
}  // namespace Veltra::apitest
