// LuaValue and LuaValueArray: defaults, printed forms, the type checks of the getters and of set, the
// element access past the end, the constructors from API arrays and vectors, and the image counts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lua/host/LuaValue.h"
#include "testsupport/LogCapture.h"
#include "veltra/ApiArrays.h"

using namespace Veltra;
using testsupport::LogCapture;

namespace {

// An image that counts its deletions.
class CountedImage : public ImageBuffer {
public:
    explicit CountedImage(int& deletions) : deletions_(deletions) {}
    ~CountedImage() override { ++deletions_; }

private:
    // Held by reference, so the counter must outlive the last holder of the image.
    int& deletions_;
};

}  // namespace

TEST(LuaValueTest, EachTypeMakesItsDefaultSilently) {
    // luaTag is the number of the Lua type: 1 boolean, 2 light userdata, 3 number, 4 string, 6
    // function, 7 full userdata. The check is a function because each type is read through its own
    // getter.
    struct Case {
        LuaValue::Type type;
        int luaTag;
        std::function<bool(const LuaValue&)> holdsDefault;
    };
    const std::vector<Case> cases = {
        {LuaValue::APIITEM, 7, [](const LuaValue& v) { return v.toItem() == nullptr; }},
        {LuaValue::APINODE, 7, [](const LuaValue& v) { return v.toNode() == nullptr; }},
        {LuaValue::APINODEGRAPH, 7, [](const LuaValue& v) { return v.toNodeGraph() == nullptr; }},
        {LuaValue::BOOLEAN, 1, [](const LuaValue& v) { return !v.toBool(); }},
        {LuaValue::COMPONENT, 7, [](const LuaValue& v) { return v.toComponent() == nullptr; }},
        {LuaValue::FLOAT, 3, [](const LuaValue& v) { return v.toFloat() == 0.0f; }},
        {LuaValue::FUNCTION, 6, [](const LuaValue& v) { return v.toFunction().ref == -2; }},
        {LuaValue::GRIDLAYOUT, 7, [](const LuaValue& v) { return v.toGridLayout() == nullptr; }},
        {LuaValue::IMAGE, 7, [](const LuaValue& v) { return !v.toImage(); }},
        {LuaValue::INTEGER, 3, [](const LuaValue& v) { return v.toInt() == 0; }},
        {LuaValue::POINTER, 2, [](const LuaValue& v) { return v.toPointer() == nullptr; }},
        {LuaValue::STRING, 4, [](const LuaValue& v) { return std::string(v.toString()).empty(); }},
    };
    // Opened before the first value is made, so the final check covers the constructors as well as
    // the getters: reading a value as its own type must not log.
    LogCapture log;
    for (const Case& c : cases) {
        const LuaValue value(c.type);
        EXPECT_EQ(value.type(), c.type);
        EXPECT_EQ(value.luaType(), c.luaTag) << LuaValue::typeName(c.type);
        EXPECT_TRUE(c.holdsDefault(value)) << LuaValue::typeName(c.type);
    }
    EXPECT_TRUE(log.lines().empty());
}

// Floats print with six decimals and strings in quotes. A null C string counts as the empty
// string, and a function prints the same text whether or not its reference is valid.
TEST(LuaValueTest, PrintedForms) {
    struct Case {
        LuaValue value;
        std::string text;
    };
    const std::vector<Case> cases = {
        {LuaValue(true), "true"},
        {LuaValue(1.5f), "1.500000"},
        {LuaValue(int32_t{-3}), "-3"},
        {LuaValue("abc"), "\"abc\""},
        {LuaValue(static_cast<const char*>(nullptr)), "\"\""},
        {LuaValue(LuaFunctionRef{}), "lua-function"},
        {LuaValue(LuaFunctionRef{17}), "lua-function"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.print(), c.text);
    // Longer printed forms are cut to what a 1,000-byte buffer holds.
    EXPECT_EQ(LuaValue(std::string(2000, 'x')).print().size(), 999u);
}

TEST(LuaValueTest, ADoubleIsStoredAsTheNearestFloat) {
    const LuaValue value(0.1);
    EXPECT_EQ(value.type(), LuaValue::FLOAT);
    // The literal is the exact decimal value of the float nearest to 0.1, so the comparison needs
    // no tolerance.
    EXPECT_EQ(static_cast<double>(value.toFloat()), 0.100000001490116119384765625);
}

TEST(LuaValueTest, NumbersOutsideTheTypesAreUnknown) {
    for (int32_t number : {0, 13, -1}) {
        EXPECT_STREQ(LuaValue::typeName(number), "UNKNOWN_TYPE");
        EXPECT_EQ(LuaValue::luaTypeOf(number), -1);
    }
    EXPECT_STREQ(LuaValue::typeName(LuaValue::STRING), "STRING");

    // Starts after the static lookups above, so the two expected lines come from the value alone.
    LogCapture log;
    const LuaValue value(static_cast<LuaValue::Type>(13));
    // The unknown number is kept as it was given, not replaced by some valid type.
    EXPECT_EQ(value.type(), 13);
    EXPECT_EQ(value.print(), "");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Invalid type 13", "Invalid type 13"}));
}

// Getters never convert between the types tried here: the integer 4 read as a float gives 0.0, not
// 4.0. A caller therefore has to check type() first, since a default looks like a real value.
TEST(LuaValueTest, AGetterOfAnotherTypeLogsBothNamesAndGivesItsOwnDefault) {
    struct Case {
        LuaValue value;
        std::function<bool(const LuaValue&)> readsDefault;
        std::string message;
    };
    // Lends the POINTER case a non-null address, so that an empty image cannot come from a null
    // pointer.
    int object = 0;
    const std::vector<Case> cases = {
        {LuaValue(int32_t{4}), [](const LuaValue& v) { return v.toFloat() == 0.0f; },
         "Object type (INTEGER) != Given type (FLOAT)"},
        {LuaValue(2.5f), [](const LuaValue& v) { return v.toInt() == 0; },
         "Object type (FLOAT) != Given type (INTEGER)"},
        {LuaValue("text"), [](const LuaValue& v) { return !v.toBool(); }, "Object type (STRING) != Given type (BOOLEAN)"},
        {LuaValue(true), [](const LuaValue& v) { return std::string(v.toString()).empty(); },
         "Object type (BOOLEAN) != Given type (STRING)"},
        {LuaValue(int32_t{1}), [](const LuaValue& v) { return v.toFunction().ref == -2; },
         "Object type (INTEGER) != Given type (FUNCTION)"},
        {LuaValue(static_cast<void*>(&object)), [](const LuaValue& v) { return !v.toImage(); },
         "Object type (POINTER) != Given type (IMAGE)"},
        {LuaValue(true), [](const LuaValue& v) { return v.toPointer() == nullptr; },
         "Object type (BOOLEAN) != Given type (POINTER)"},
    };
    for (const Case& c : cases) {
        // A new capture for each case shows that one wrong read logs exactly one line. The getter
        // has to run before the lines are compared.
        LogCapture log;
        EXPECT_TRUE(c.readsDefault(c.value)) << c.message;
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.message});
    }
}

TEST(LuaValueTest, FunctionReferencesAreSharedByCopiesAndValidOnlyForRealReferences) {
    const LuaValue original(LuaFunctionRef{42});
    const LuaValue copy = original;
    EXPECT_EQ(copy.toFunction().ref, 42);
    // The negative numbers are Lua's own markers: -2 is LUA_NOREF and -1 is LUA_REFNIL. Validity
    // starts at 0.
    EXPECT_FALSE(LuaFunctionRef{-2}.isValid());
    EXPECT_FALSE(LuaFunctionRef{-1}.isValid());
    EXPECT_TRUE(LuaFunctionRef{0}.isValid());
    EXPECT_TRUE(LuaFunctionRef{42}.isValid());
}

TEST(LuaValueTest, ImageValuesHoldOneCountEachAndTheLastHolderDeletesTheImage) {
    // Declared outside the block, because the holders inside write to it as they are destroyed.
    int deletions = 0;
    {
        RefPtr<ImageBuffer> image(new CountedImage(deletions));
        LuaValue value(image);
        // One count belongs to image and one to value. Every further copy, including the pointer
        // that toImage returns, adds one for as long as it lives.
        EXPECT_EQ(image->refCount(), 2);
        {
            const LuaValue copy = value;
            EXPECT_EQ(image->refCount(), 3);
        }
        EXPECT_EQ(image->refCount(), 2);
        {
            const RefPtr<ImageBuffer> taken = value.toImage();
            EXPECT_EQ(taken.get(), image.get());
            EXPECT_EQ(image->refCount(), 3);
        }
        LuaValue second(image);
        // From here value and second hold the image, and its count can no longer be read through
        // image, so the remaining steps watch the deletions instead.
        image.reset();
        EXPECT_EQ(deletions, 0);
        value = LuaValue(int32_t{1});  // overwriting gives the count back
        EXPECT_EQ(deletions, 0);
        LuaValueArray array(1, LuaValue::IMAGE);
        // The array takes its own count, so when second is overwritten below, the array is the
        // last holder and the end of the block deletes the image.
        array.set(0, second);
        second = LuaValue(false);
        EXPECT_EQ(deletions, 0);
    }
    // Exactly one: 0 would mean a count that was never given back, 2 a double deletion.
    EXPECT_EQ(deletions, 1);
}

TEST(LuaValueArrayTest, PrintedFormsOfArrays) {
    // Every element is followed by a comma and a space, the last one too, which is why an empty
    // array prints as "{ }".
    EXPECT_EQ(LuaValueArray(Vec2<int>{1, 2}).print(), "{ 1, 2, }");
    const LuaValueArray empty(0, LuaValue::INTEGER);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_EQ(empty.print(), "{ }");
}

TEST(LuaValueArrayTest, SetPastTheEndLogsAndChangesNothing) {
    LuaValueArray array(3, LuaValue::INTEGER);
    LogCapture log;
    // Index 3 equals the length, so it is the first one outside the half-open range in the
    // message.
    array.set(3, LuaValue(int32_t{5}));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Index 3 not in [0,3)"});
    EXPECT_EQ(array.print(), "{ 0, 0, 0, }");
}

TEST(LuaValueArrayTest, AValueOfAnotherTypeIsLoggedAndStoredWithItsOwnType) {
    LuaValueArray array(3, LuaValue::INTEGER);
    LogCapture log;
    // A mismatch is logged but neither refused nor converted. The array's type() therefore does
    // not vouch for each element; code that reads a mixed array must ask the element itself.
    array.set(1, LuaValue(2.5f));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Expected value of type INTEGER but got type FLOAT instead"});
    EXPECT_EQ(array.at(1).type(), LuaValue::FLOAT);
    EXPECT_EQ(array.type(), LuaValue::INTEGER);
    EXPECT_EQ(array.print(), "{ 0, 2.500000, 0, }");
}

TEST(LuaValueArrayTest, ReadingPastTheEndLogsAndGivesTheElementTypesDefault) {
    LuaValueArray array(Vec2<float>{1.0f, 2.0f});
    LogCapture log;
    const LuaValue& outside = array.at(5);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Index 5 not in [0,2)"});
    EXPECT_EQ(outside.type(), LuaValue::FLOAT);
    EXPECT_EQ(outside.toFloat(), 0.0f);
}

TEST(LuaValueArrayTest, ArraysOfAnUnknownTypeNameItOnceAndHaveTheirLength) {
    LogCapture log;
    const LuaValueArray array(4, static_cast<LuaValue::Type>(0));
    EXPECT_EQ(array.size(), 4u);
    // Four elements are made, yet the type is reported once for the array and not once per
    // element.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Invalid type 0"});
}

TEST(LuaValueArrayTest, ConstructorsKeepTheOrderAndTheElementType) {
    int nodes[3];
    ApiNodeArray nodeArray;
    ApiNode** slots = nodeArray.init(3);
    // The addresses of plain integers pose as nodes. They are only compared, never followed, and
    // being distinct they reveal a wrong order.
    for (int i = 0; i < 3; ++i) slots[i] = reinterpret_cast<ApiNode*>(&nodes[i]);
    const LuaValueArray fromNodes(nodeArray);
    EXPECT_EQ(fromNodes.type(), LuaValue::APINODE);
    ASSERT_EQ(fromNodes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(fromNodes.at(i).toNode(), slots[i]);

    ApiItemArray itemArray;
    ApiItem** items = itemArray.init(1);
    items[0] = reinterpret_cast<ApiItem*>(&nodes[0]);
    // The array is a temporary that lasts to the end of the statement, long enough for the pointer
    // to be read and compared.
    EXPECT_EQ(LuaValueArray(itemArray).at(0).toItem(), items[0]);
    EXPECT_EQ(LuaValueArray(itemArray).luaType(), 7);

    const int32_t numbers[] = {5, -6, 7};
    EXPECT_EQ(LuaValueArray(numbers, 3).print(), "{ 5, -6, 7, }");
    EXPECT_EQ(LuaValueArray(Vec4<int>{1, 2, 3, 4}).print(), "{ 1, 2, 3, 4, }");
    EXPECT_EQ(LuaValueArray(Vec4<float>{0.5f, 1, 2, 3}).print(), "{ 0.500000, 1.000000, 2.000000, 3.000000, }");
    // The texts are given in descending order, so an array that sorted them would be noticed.
    const LuaValueArray texts(std::vector<std::string>{"b", "a"});
    EXPECT_EQ(texts.type(), LuaValue::STRING);
    EXPECT_EQ(texts.print(), "{ \"b\", \"a\", }");
}
