// Property records: the first addition wins, the modified flags, read-only properties, assignValues, the
// kind checks, missing names and the C array record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lua/host/LuaProperties.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;
using testsupport::LogCapture;
using Property = LuaProperties::Property;

namespace {

// The tests fill property records directly, without a Lua state, then read values, flags and log
// lines back. A record maps names to properties that hold either a single value or an array, and a
// new property starts out as modified. Tests about later changes therefore call clearModified()
// first. This helper lists the names in the order the record visits them, which the tests on
// ordering and on the C array rely on.
std::vector<std::string> namesOf(const LuaProperties& record) {
    std::vector<std::string> names;
    for (const auto& entry : record.properties()) names.push_back(entry.first);
    return names;
}

}  // namespace

TEST(LuaPropertiesTest, TheFirstAdditionOfANameWins) {
    LuaProperties record;
    record.addProperty("size", Property(true, "first", LuaValue(int32_t{1})));
    // Value, description and both flags differ from the first addition, so every check below can
    // tell which of the two was kept.
    record.addProperty("size", Property(false, "second", LuaValue(int32_t{2}), true));
    const Property& size = record.property("size");
    EXPECT_EQ(size.value().toInt(), 1);
    EXPECT_TRUE(size.isWritable());
    EXPECT_FALSE(size.isBindable());
    EXPECT_STREQ(size.description(), "first");
}

// The flag is checked for a single value and for an array, since clearModified() has to reach both
// kinds.
TEST(LuaPropertiesTest, NewPropertiesAreModifiedUntilCleared) {
    LuaProperties record;
    record.addProperty("a", Property(true, "", LuaValue(true)));
    record.addProperty("b", Property(false, "", LuaValueArray(2, LuaValue::FLOAT)));
    EXPECT_TRUE(record.property("a").isModified());
    EXPECT_TRUE(record.property("b").isModified());
    record.clearModified();
    EXPECT_FALSE(record.property("a").isModified());
    EXPECT_FALSE(record.property("b").isModified());
}

TEST(LuaPropertiesTest, SetValueStoresOnlyIntoWritableProperties) {
    LuaProperties record;
    record.addProperty("fixed", Property(false, "", LuaValue(int32_t{3})));
    record.addProperty("free", Property(true, "", LuaValue(int32_t{3})));
    record.addProperty("list", Property(false, "", LuaValueArray(1, LuaValue::INTEGER)));
    // Without this the flags would still be set from the additions, and the checks for an
    // unmodified property would fail.
    record.clearModified();

    // Storing into a read-only property is ignored without an error: the value stays 3, the array
    // keeps its one element, and neither is marked as modified.
    record.property("fixed").setValue(LuaValue(int32_t{9}));
    record.property("list").setArrayValue(LuaValueArray(2, LuaValue::INTEGER));
    EXPECT_EQ(record.property("fixed").value().toInt(), 3);
    EXPECT_FALSE(record.property("fixed").isModified());
    EXPECT_EQ(record.property("list").arrayValue().size(), 1u);
    EXPECT_FALSE(record.property("list").isModified());

    // The same value again still counts as a change.
    record.property("free").setValue(LuaValue(int32_t{3}));
    EXPECT_TRUE(record.property("free").isModified());

    // Write access is looked up at each store, so the same call that was ignored above now takes
    // effect.
    record.property("fixed").setWritable(true);
    record.property("fixed").setValue(LuaValue(int32_t{9}));
    EXPECT_EQ(record.property("fixed").value().toInt(), 9);
}

// The record being assigned to decides what is taken over: a name must exist in it and be writable
// there. The flags of the source don't matter.
TEST(LuaPropertiesTest, AssignValuesGoesThroughTheSettersOfThisRecord) {
    LuaProperties mine;
    mine.addProperty("written", Property(true, "", LuaValue(int32_t{1})));
    mine.addProperty("readOnly", Property(false, "", LuaValue(int32_t{1})));
    mine.addProperty("list", Property(true, "", LuaValueArray(Vec2<int>{1, 2})));
    mine.clearModified();

    LuaProperties theirs;
    // The two write flags are the reverse of those in mine. "written" is still taken over although
    // it is read-only here, and "readOnly" is not although it is writable here.
    theirs.addProperty("written", Property(false, "", LuaValue(int32_t{5})));
    theirs.addProperty("readOnly", Property(true, "", LuaValue(int32_t{5})));
    // Four elements meet an array of two, so the check of the text shows that the length is taken
    // over along with the values.
    theirs.addProperty("list", Property(true, "", LuaValueArray(Vec4<int>{7, 8, 9, 10})));
    theirs.addProperty("onlyTheirs", Property(true, "", LuaValue(int32_t{5})));

    mine.assignValues(theirs);
    EXPECT_EQ(mine.property("written").value().toInt(), 5);
    EXPECT_TRUE(mine.property("written").isModified());
    EXPECT_EQ(mine.property("readOnly").value().toInt(), 1);
    EXPECT_FALSE(mine.property("readOnly").isModified());
    EXPECT_EQ(mine.property("list").toString(), "{ 7, 8, 9, 10, }");
    // Assigning adds no new names to the record.
    EXPECT_FALSE(mine.hasProperty("onlyTheirs"));
}

// A property keeps the kind it was made with. Using it as the other kind gives an empty answer or
// stores nothing, and is reported in the log instead of failing.
TEST(LuaPropertiesTest, AskingTheOtherKindLogsBothKindsAndChangesNothing) {
    LuaProperties record;
    record.addProperty("list", Property(true, "", LuaValueArray(Vec2<int>{1, 2})));
    record.addProperty("single", Property(true, "", LuaValue(int32_t{4})));
    LogCapture log;

    EXPECT_FALSE(record.property("list").value().toBool());
    EXPECT_TRUE(record.property("single").arrayValue().empty());
    record.property("list").setValue(LuaValue(int32_t{8}));
    record.property("single").setArrayValue(LuaValueArray(3, LuaValue::INTEGER));
    // One line for each of the four calls above, in the same order. Reads and stores are worded
    // alike, so swapping two calls of different kinds would change this list.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "LuaProperties::Property: Expected type is SINGLE_VALUE but actual type is ARRAY_VALUE",
                               "LuaProperties::Property: Expected type is ARRAY_VALUE but actual type is SINGLE_VALUE",
                               "LuaProperties::Property: Expected type is SINGLE_VALUE but actual type is ARRAY_VALUE",
                               "LuaProperties::Property: Expected type is ARRAY_VALUE but actual type is SINGLE_VALUE",
                           }));
    // Both properties are writable, so it is the wrong kind and not a write flag that kept the 8
    // and the three-element array out.
    EXPECT_EQ(record.property("list").toString(), "{ 1, 2, }");
    EXPECT_EQ(record.property("single").toString(), "4");
}

// property() returns a reference and so must have something to refer to even when the name is
// missing. The caller gets an INVALID entry that isn't part of the record.
TEST(LuaPropertiesTest, AMissingNameIsLoggedAndAnsweredWithAnEmptyEntryThatStoresNothing) {
    LuaProperties record;
    LogCapture log;
    Property& missing = record.property("nope");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Property \"nope\" doesn't exist."});
    EXPECT_EQ(missing.kind(), Property::INVALID);
    // The entry is made writable first, so that the store isn't stopped by the flag alone; even
    // then the record gains no property.
    missing.setWritable(true);
    missing.setValue(LuaValue(int32_t{1}));
    EXPECT_FALSE(record.hasProperty("nope"));
    // Each miss hands out a fresh entry, whatever was done to the last one.
    EXPECT_FALSE(record.property("nope").isWritable());
}

// A property made without arguments is usable: it has a description, prints as "false" and can't
// be written.
TEST(LuaPropertiesTest, DefaultPropertyAndKindNames) {
    const Property property;
    EXPECT_EQ(property.kind(), Property::INVALID);
    EXPECT_TRUE(property.isModified());
    EXPECT_FALSE(property.isWritable());
    EXPECT_FALSE(property.isBindable());
    EXPECT_STREQ(property.description(), "No description");
    EXPECT_EQ(property.toString(), "false");
    EXPECT_STREQ(Property::kindName(0), "INVALID");
    EXPECT_STREQ(Property::kindName(1), "SINGLE_VALUE");
    EXPECT_STREQ(Property::kindName(2), "ARRAY_VALUE");
    // A number past the last kind still gets a printable name, so log messages can use the result
    // directly.
    EXPECT_STREQ(Property::kindName(3), "UNKNOWN_TYPE");
}

// In ASCII the capital B comes before the underscore, and the underscore before the small letters.
// "a" precedes "ab" because a shorter name comes before a longer one that starts with it.
TEST(LuaPropertiesTest, NamesAreVisitedInByteOrder) {
    LuaProperties record;
    for (const char* name : {"b", "_a", "B", "ab", "a"}) record.addProperty(name, Property(true, "", LuaValue(true)));
    EXPECT_EQ(namesOf(record), (std::vector<std::string>{"B", "_a", "a", "ab", "b"}));
}

TEST(LuaCArrayTest, HoldsPointerLengthAndElementSizeAsWritableUnbindableValues) {
    // The array is never filled, as the test compares just its address and reads no element.
    int block[10];
    const LuaCArray array(block, 10, 4);
    EXPECT_EQ(namesOf(array), (std::vector<std::string>{"elementSize", "length", "ptr"}));
    EXPECT_EQ(array.ptr(), block);
    EXPECT_EQ(array.length(), 10);
    EXPECT_EQ(array.elementSize(), 4);
    for (const auto& [name, property] : array.properties()) {
        EXPECT_TRUE(property.isWritable()) << name;
        EXPECT_FALSE(property.isBindable()) << name;
        EXPECT_FALSE(property.isArray()) << name;
    }
    // The text is compared to the letter, so any change to the description has to be made here
    // too.
    EXPECT_STREQ(array.property("length").description(), "Lenght of the array (number of elements).");

    // The copy starts empty but has the same writable names, which is what lets assignValues()
    // fill it. The pointer is taken over as it is, so both records then refer to the same block
    // and no elements are copied.
    LuaCArray copy(nullptr, 0, 0);
    copy.assignValues(array);
    EXPECT_EQ(copy.ptr(), block);
    EXPECT_EQ(copy.length(), 10);
}
