// ApiItem setters called from the plug-in: the model's conversions, what counts as a change and who hears
// of it, the copies of arrays and texts, and the action lines of apiNodeSystem.
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "SetterFixtures.h"
#include "nodes/AttributeAnimator.h"
#include "testsupport/LogCapture.h"

namespace Veltra::apitest {
namespace {

using Lines = std::vector<std::string>;

// The tests share one item pointer, and some of them reassign it for each case, so code after such
// a loop works on the node of the last case. What the class adds to its base is only what the
// expected values need: a NaN and the text of a pointer.
class ItemSettersTest : public AllTypesTest {
protected:
    // NaN compares unequal even to itself, so an equality test can never find a stored NaN
    // unchanged. Two tests steps build on that.
    static constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

    // How "%p" prints an address, and null above all, depends on the C library. The expected lines
    // are therefore formatted at run time instead of being written out. A 64-bit address as "0x"
    // and 16 digits takes 18 characters, well within the 32 bytes.
    static std::string pointerText(const void* pointer) {
        char text[32];
        std::snprintf(text, sizeof text, "%p", pointer);
        return text;
    }
};

// Each row runs once for each kind of key on a node of its own, so a result that depends on how
// the attribute was addressed shows up as a failure naming that kind.
TEST_F(ItemSettersTest, ConversionsAreTheModelsUnderEveryKey) {
    using Call = std::function<void(const SetterCalls&, ApiItem*, const AttributeKey&)>;
    using Check = std::function<void(const Attribute&)>;
    // A row is run in field order: before prepares the value through the model, call goes through
    // the setter, and check reads the value back through the model.
    struct Case {
        const char* what;
        AttributeId id;
        // Null leaves the fresh node's own value in place, which several checks then rely on, such
        // as the zeros expected of A_COLOR.
        std::function<void(Attribute&)> before;
        Call call;
        Check check;
        // Expected of both the attribute's changed flag and the node's dirty flag, so the two must
        // agree in every row.
        bool changed;
        // Compared as a whole, so an empty list demands that the call logs nothing at all.
        Lines log;
    };
    // The names and ints are captured by reference in the rows below, so they have to outlive the
    // table.
    const char* const names[] = {"a.png", "b.png"};
    const int ints[] = {4, 5};
    // There are three outcomes. A value that converts is stored: {0, 7} into a bool looks at the 0
    // alone, and 300 into a byte attribute reads back as 300 although it exceeds 8 bits. A single
    // value that doesn't convert, or one aimed at an array, is dropped without a line. An array
    // whose element type doesn't fit, or one aimed at a scalar, is dropped with a logged line.
    const Case cases[] = {
        {"2.7 into an int truncates", A_CLAY_MODE, nullptr,
         [](auto& s, ApiItem* i, auto& k) { s.setFloat(i, k, 2.7f, false); },
         [](const Attribute& a) { EXPECT_EQ(a.getInt(), 2); }, true, {}},
        {"-2.7 into an int truncates toward zero", A_CLAY_MODE, nullptr,
         [](auto& s, ApiItem* i, auto& k) { s.setFloat(i, k, -2.7f, false); },
         [](const Attribute& a) { EXPECT_EQ(a.getInt(), -2); }, true, {}},
        {"an int into a float3 writes the first component", A_COLOR, [](Attribute& a) { a.setFloat3({1, 2, 3}); },
         [](auto& s, ApiItem* i, auto& k) { s.setInt(i, k, 5, false); },
         [](const Attribute& a) { EXPECT_EQ(a.getFloat3(), (Vec3<float>{5, 2, 3})); }, true, {}},
        {"a float4 into a float2 writes two components", A_CAM_MOD_KEY_MULTIPLIER, nullptr,
         [](auto& s, ApiItem* i, auto& k) { s.setFloat4(i, k, {1, 2, 3, 4}, false); },
         [](const Attribute& a) { EXPECT_EQ(a.getFloat4(), (Vec4<float>{1, 2, 0, 0})); }, true, {}},
        {"an int2 with a zero first component into a bool is false", A_INHERIT, [](Attribute& a) { a.setBool(true); },
         [](auto& s, ApiItem* i, auto& k) { s.setInt2(i, k, {0, 7}, false); },
         [](const Attribute& a) { EXPECT_FALSE(a.getBool()); }, true, {}},
        {"a bool into an int4 is 1", A_CAM_DOLLY_MOD_KEY, nullptr,
         [](auto& s, ApiItem* i, auto& k) { s.setBool(i, k, true, false); },
         [](const Attribute& a) { EXPECT_EQ(a.getInt4(), (Vec4<int>{1, 0, 0, 0})); }, true, {}},
        {"an int into a scalar byte stores like an int", A_EXECUTE, nullptr,
         [](auto& s, ApiItem* i, auto& k) { s.setInt(i, k, 300, false); },
         [](const Attribute& a) { EXPECT_EQ(a.getInt(), 300); }, true, {}},
        {"a matrix into a matrix", A_TRANSFORM, nullptr,
         [](auto& s, ApiItem* i, auto& k) { s.setMatrix(i, k, {{{2, 0, 0, 1}, {0, 2, 0, 2}, {0, 0, 2, 3}}}, false); },
         [](const Attribute& a) { EXPECT_EQ(a.getMatrix().m[1][3], 2.0f); }, true, {}},
        {"a text into a float changes nothing", A_ASPECT_RATIO, [](Attribute& a) { a.setFloat(1.5f); },
         [](auto& s, ApiItem* i, auto& k) { s.setText(i, k, "2", false); },
         [](const Attribute& a) { EXPECT_EQ(a.getFloat(), 1.5f); }, false, {}},
        {"a float into a text changes nothing", A_TEXT, [](Attribute& a) { a.setString("kept"); },
         [](auto& s, ApiItem* i, auto& k) { s.setFloat(i, k, 2.0f, false); },
         [](const Attribute& a) { EXPECT_STREQ(a.getString(), "kept"); }, false, {}},
        {"a matrix into a float3 changes nothing", A_COLOR, nullptr,
         [](auto& s, ApiItem* i, auto& k) { s.setMatrix(i, k, Matrix<float>::identity(), false); },
         [](const Attribute& a) { EXPECT_EQ(a.getFloat3(), (Vec3<float>{0, 0, 0})); }, false, {}},
        {"a scalar int into an int array changes nothing", A_HAIR_MATERIAL_INDICES, nullptr,
         [](auto& s, ApiItem* i, auto& k) { s.setInt(i, k, 3, false); },
         [](const Attribute& a) { EXPECT_EQ(a.arrayObject(), nullptr); }, false, {}},
        {"an int array into a scalar int is refused", A_CLAY_MODE, [](Attribute& a) { a.setInt(8); },
         [&](auto& s, ApiItem* i, auto& k) { s.setIntArray(i, k, ints, 2, false); },
         [](const Attribute& a) { EXPECT_EQ(a.getInt(), 8); }, false,
         {"Trying to set array in attribute of wrong type"}},
        {"an int2 array into an int array is refused", A_HAIR_MATERIAL_INDICES, nullptr,
         [](auto& s, ApiItem* i, auto& k) {
             // One pair holds two ints, the same bytes as an int array of two, yet the element
             // type has to match and nothing is stored.
             const Vec2<int> pairs[] = {{1, 2}};
             s.setInt2Array(i, k, pairs, 1, false);
         },
         [](const Attribute& a) { EXPECT_EQ(a.arrayObject(), nullptr); }, false,
         {"Trying to set array in attribute of wrong type"}},
        {"a text array into a file name array", A_LAST_IMAGE_DIRECTORY, nullptr,
         [&](auto& s, ApiItem* i, auto& k) { s.setTextArray(i, k, names, 2, false); },
         [&](const Attribute& a) {
             const auto held = a.getStringArray();
             // ASSERT leaves only this lambda, which is enough to keep the reads below within the
             // array; the loop goes on with the flag checks.
             ASSERT_EQ(held->size(), 2u);
             // This compares characters, whereas the next check compares addresses.
             EXPECT_STREQ((*held)[1], "b.png");
             EXPECT_NE((*held)[1], names[1]);  // a copy
         },
         true, {}},
        {"a null text empties a text", A_TEXT, [](Attribute& a) { a.setString("full"); },
         [](auto& s, ApiItem* i, auto& k) { s.setText(i, k, nullptr, false); },
         [](const Attribute& a) { EXPECT_STREQ(a.getString(), ""); }, true, {}},
        {"an equal text is no change", A_FILENAME, [](Attribute& a) { a.setString("same"); },
         [](auto& s, ApiItem* i, auto& k) { s.setText(i, k, "same", false); },
         [](const Attribute& a) { EXPECT_STREQ(a.getString(), "same"); }, false, {}},
        {"a byte array into a byte array", A_BACKGROUND_IMAGE_PATH, nullptr,
         [](auto& s, ApiItem* i, auto& k) {
             // The bytes die when the lambda returns and the check runs after that, so the row
             // passes only if the setter took a copy.
             const uint8_t bytes[] = {0, 255, 7};
             s.setByteArray(i, k, bytes, 3, false);
         },
         [](const Attribute& a) {
             const auto held = a.getByteArray();
             // The comparison covers length and contents together, and the leading 0 shows that a
             // zero byte doesn't end the data.
             EXPECT_EQ(std::vector<uint8_t>(held->begin(), held->end()), (std::vector<uint8_t>{0, 255, 7}));
         },
         true, {}},
    };
    for (const AttributeKey::Kind kind : kKeyKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + kindName(kind));
            // A new node for each run keeps the value and flags left by one row from deciding the
            // next.
            item = node(NT_TEX_NOISE, "fresh");
            if (c.before) c.before(attr(c.id));
            // The preparation may itself raise the changed and dirty flags. They are settled here
            // so that whatever is raised below comes from the setter call.
            settle();
            // The capture starts after the preparation, so only lines from the setter call and the
            // reads after it are compared.
            testsupport::LogCapture log;
            c.call(set, handle(item), key(kind, c.id));
            c.check(attr(c.id));
            EXPECT_EQ(attr(c.id).changed(), c.changed);
            EXPECT_EQ(item->attributes().dirty(), c.changed);
            EXPECT_EQ(log.lines(), c.log);
            EXPECT_EQ(passes(), 0);  // nothing evaluates without being asked
        }
    }
}

TEST_F(ItemSettersTest, ArraysAndTextsAreCopiedOnceAndHeldOnlyByTheAttribute) {
    std::vector<Vec3<float>> points = {{1, 2, 3}, {4, 5, 6}};
    set.setFloat3Array(handle(item), byId(A_HAIR_VERTICES), points.data(), points.size(), false);
    // The caller's memory is overwritten after the call. An attribute still pointing at it would
    // now read {9, 9, 9} instead of {1, 2, 3}.
    points[0] = {9, 9, 9};
    // Taken as a raw pointer, which adds no reference, so the count of 1 below is the attribute's
    // own. A second reference left behind by the setter would make it 2.
    const RefCounter* held = attr(A_HAIR_VERTICES).arrayObject();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->refCount(), 1);
    EXPECT_EQ((*attr(A_HAIR_VERTICES).getFloat3Array())[0], (Vec3<float>{1, 2, 3}));

    // A null text in a text array is stored as the empty text.
    const char* texts[] = {"one", nullptr};
    set.setTextArray(handle(item), byId(A_MATERIAL_NAMES), texts, 2, false);
    const auto names = attr(A_MATERIAL_NAMES).getStringArray();
    ASSERT_EQ(names->size(), 2u);
    EXPECT_STREQ((*names)[0], "one");
    EXPECT_STREQ((*names)[1], "");

    std::string text = "value";
    set.setText(handle(item), byId(A_TEXT), text.c_str(), false);
    // This changes the buffer in place, so an attribute that had kept the pointer would read
    // "Value".
    text[0] = 'V';
    EXPECT_STREQ(attr(A_TEXT).getString(), "value");

    // A null pointer with a count is an empty array.
    set.setFloat3Array(handle(item), byId(A_HAIR_VERTICES), nullptr, 5, false);
    // An empty array is held as no array object at all, not as an object of size 0. The earlier
    // array lost its only reference here, so held can't be used from this point on.
    EXPECT_EQ(attr(A_HAIR_VERTICES).arrayObject(), nullptr);
}

TEST_F(ItemSettersTest, ACountTooLargeToHoldIsLoggedAndStoresNothing) {
    const float values[] = {1, 2};
    // An array of two is stored and settled first, so the size of 2 at the end means that the
    // refused call left the old array alone.
    set.setFloatArray(handle(item), byId(A_HAIR_THICKNESS), values, 2, false);
    settle();
    // This is 2^63 - 1 elements. At 4 bytes each that makes 2^65 - 4 bytes, more than 64 bits can
    // count, and the array behind the pointer has just two elements, so the count must be turned
    // down before anything is read.
    const uint64_t huge = std::numeric_limits<uint64_t>::max() / 2;
    testsupport::LogCapture log;
    set.setFloatArray(handle(item), byId(A_HAIR_THICKNESS), values, huge, true);
    EXPECT_EQ(log.lines(), Lines{"array of " + std::to_string(huge) + " elements is too large"});
    EXPECT_EQ(attr(A_HAIR_THICKNESS).getFloatArray()->size(), 2u);
    EXPECT_FALSE(item->attributes().dirty());
}

TEST_F(ItemSettersTest, WhatCountsAsAChangeAndWhoHearsOfIt) {
    const int pair[] = {1, 2};
    // Builds a separate array object with the same elements, so the rows using it store equal
    // contents from a different object.
    const auto holdPair = [&](Node* n) {
        n->attributes().attribute(A_HAIR_MATERIAL_INDICES).setIntArray(makeRef<ConstRefArray<int>>(pair, 2));
    };
    struct Case {
        const char* what;
        std::function<void(Node*)> before;  // through the model, then settled unless pending
        std::function<void(const SetterCalls&, ApiItem*)> call;  // with evaluate true
        // One number serves for both because a call that changes something is expected to cause
        // exactly one event and one pass.
        int events;  // ITEM_VALUE_CHANGED delivered, and evaluation passes run
        // When true, the change made by before is left unsettled for the setter call to find.
        bool pending = false;
    };
    // Equal ints and matrices count as no change, but an array with the same elements does, so its
    // contents don't decide. Empty over none is the exception: both sides are no array object. The
    // matrix row has no preparation and so relies on a new node's transform being the identity.
    const Case cases[] = {
        {"the same int", [](Node* n) { n->attributes().attribute(A_CLAY_MODE).setInt(3); },
         [](auto& s, ApiItem* i) { s.setInt(i, byId(A_CLAY_MODE), 3, true); }, 0},
        {"another int", nullptr, [](auto& s, ApiItem* i) { s.setInt(i, byId(A_CLAY_MODE), 3, true); }, 1},
        {"an array of the same elements",
         holdPair,
         [&](auto& s, ApiItem* i) { s.setIntArray(i, byId(A_HAIR_MATERIAL_INDICES), pair, 2, true); }, 1},
        {"an empty array over none", nullptr,
         [](auto& s, ApiItem* i) { s.setIntArray(i, byId(A_HAIR_MATERIAL_INDICES), nullptr, 0, true); }, 0},
        {"an empty array over elements",
         holdPair,
         [&](auto& s, ApiItem* i) { s.setIntArray(i, byId(A_HAIR_MATERIAL_INDICES), pair, 0, true); }, 1},
        {"NaN over NaN", [](Node* n) { n->attributes().attribute(A_ASPECT_RATIO).setFloat(kNaN); },
         [](auto& s, ApiItem* i) { s.setFloat(i, byId(A_ASPECT_RATIO), kNaN, true); }, 1},
        {"the same matrix", nullptr,
         [](auto& s, ApiItem* i) { s.setMatrix(i, byId(A_TRANSFORM), Matrix<float>::identity(), true); }, 0},
        {"a missing attribute with nothing pending", nullptr,
         [](auto& s, ApiItem* i) { s.setInt(i, byId(A_VALUE), 3, true); }, 0},
        {"a missing attribute with a change pending",
         [](Node* n) {
             // The pending change is put on both the attribute and the node. The call then stores
             // nothing, because the node has no A_VALUE, so the one event and pass expected come
             // from this change.
             n->attributes().attribute(A_CLAY_MODE).setInt(5);
             n->attributes().markDirty(true);
         },
         [](auto& s, ApiItem* i) { s.setInt(i, byId(A_VALUE), 3, true); }, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        item = node(NT_TEX_NOISE, "fresh");
        if (c.before) c.before(item);
        // Settling a pending row would use up the very change that the setter call is meant to
        // deliver.
        if (!c.pending) settle();
        watch.reset();
        watch.observe(handle(item), 0, ApiChangeManager::ITEM_VALUE_CHANGED);
        {
            // The rows with a missing attribute log a line. It is captured but not compared here,
            // since those texts have a test of their own.
            testsupport::LogCapture log;
            c.call(set, handle(item));
        }
        // The cast avoids comparing a signed number with the unsigned event count.
        EXPECT_EQ(watch.eventCount(0), static_cast<size_t>(c.events));
        EXPECT_EQ(passes(), c.events);
        EXPECT_FALSE(item->attributes().dirty());
        // The slot is released before the next round observes a new node in it.
        watch.stopObserving(0);
    }

    // NaN counts as a change every time.
    watch.reset();
    watch.observe(handle(item), 0, ApiChangeManager::ITEM_VALUE_CHANGED);
    settle();
    // The node is still the one from the last row, whose aspect ratio was never set. This call
    // replaces an ordinary number and the next one puts NaN over NaN, and both must count.
    set.setFloat(handle(item), byId(A_ASPECT_RATIO), kNaN, true);
    set.setFloat(handle(item), byId(A_ASPECT_RATIO), kNaN, true);
    EXPECT_EQ(watch.eventCount(0), 2u);
    EXPECT_EQ(passes(), 2);
}

TEST_F(ItemSettersTest, WithoutEvaluateTheChangeWaitsInTheFlags) {
    // With evaluate false the store only raises flags; no pass runs until the item is evaluated
    // further down.
    set.setInt(handle(item), byId(A_CLAY_MODE), 4, false);
    EXPECT_TRUE(attr(A_CLAY_MODE).changed());
    // A later store of the same value still carries the earlier change into the dirty flag.
    item->attributes().clearChangedFlags();
    // The flag is raised on the attribute directly. The value is already 4, so the store below is
    // no change by itself and the node has to learn of this one from the flag.
    attr(A_CLAY_MODE).setChanged(true);
    set.setInt(handle(item), byId(A_CLAY_MODE), 4, false);
    EXPECT_TRUE(item->attributes().dirty());
    EXPECT_EQ(passes(), 0);
    item->evaluate(false, true);
    // One pass takes care of everything left waiting by both calls.
    EXPECT_EQ(passes(), 1);
    EXPECT_FALSE(item->attributes().dirty());
}

TEST_F(ItemSettersTest, AValueSetIntoAnAnimatedAttributeGivesWayToTheAnimatorAtTheNextTime) {
    auto animator = makeRef<RegularAnimator>(std::vector<float>{0}, 1.0f, 10.0f);
    // The animator has a single value, 7.5, which differs from the 2.0 set below, so reading the
    // attribute tells which of the two wrote last.
    animator->setData(makeRef<ConstRefArray<float>>(std::initializer_list<float>{7.5f}), ANIMATION_ONCE);
    item->setAnimator(A_ASPECT_RATIO, animator, 0);
    ASSERT_TRUE(attr(A_ASPECT_RATIO).animated());

    // Evaluate is true, and the 2.0 still stands afterwards: evaluating alone doesn't bring the
    // animator's value back.
    set.setFloat(handle(item), byId(A_ASPECT_RATIO), 2.0f, true);
    EXPECT_EQ(attr(A_ASPECT_RATIO).getFloat(), 2.0f);
    EXPECT_FALSE(attr(A_ASPECT_RATIO).animated());
    // The attribute stops counting as animated but keeps the same animator object, which is what
    // lets the time update below take over again.
    EXPECT_EQ(attr(A_ASPECT_RATIO).animator().get(), animator.get());

    root.updateTime(1.0f, false);
    EXPECT_EQ(attr(A_ASPECT_RATIO).getFloat(), 7.5f);
    EXPECT_TRUE(attr(A_ASPECT_RATIO).animated());
}

TEST_F(ItemSettersTest, ActionLinesShowEachFormsValueText) {
    // The item's part of the line is made at run time by describeItem, so the rows spell out only
    // the key and the value.
    const std::string of = " of " + describeItem(item) + " to ";
    // Twelve different numbers, so a swapped row or column would show in the text.
    const Matrix<float> matrix{{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}};
    struct Case {
        std::function<void(const SetterCalls&, ApiItem*)> call;
        std::string line;
    };
    // The text follows the setter that was called and not the attribute's type: two ints sent to
    // the scalar A_CLAY_MODE print as "(1, 2)", though only one of them can be stored. A null text
    // prints as an empty one.
    const Case cases[] = {
        {[](auto& s, ApiItem* i) { s.setBool(i, byId(A_INHERIT), true, false); }, "A_INHERIT (56)" + of + "TRUE"},
        {[](auto& s, ApiItem* i) { s.setBool(i, byId(A_INHERIT), false, false); }, "A_INHERIT (56)" + of + "FALSE"},
        {[](auto& s, ApiItem* i) { s.setInt(i, byId(A_CLAY_MODE), -12, false); }, "A_CLAY_MODE (27)" + of + "-12"},
        {[](auto& s, ApiItem* i) { s.setInt2(i, byId(A_CLAY_MODE), {1, 2}, false); },
         "A_CLAY_MODE (27)" + of + "(1, 2)"},
        {[](auto& s, ApiItem* i) { s.setInt3(i, byId(A_CLAY_MODE), {1, 2, 3}, false); },
         "A_CLAY_MODE (27)" + of + "(1, 2, 3)"},
        {[](auto& s, ApiItem* i) { s.setInt4(i, byId(A_CLAY_MODE), {1, 2, 3, 4}, false); },
         "A_CLAY_MODE (27)" + of + "(1, 2, 3, 4)"},
        {[](auto& s, ApiItem* i) { s.setFloat(i, byId(A_COLOR), 0.5f, false); }, "A_COLOR (28)" + of + "0.500000"},
        // "%f" of 1e30 takes 38 characters and the buffer of a float holds 24.
        {[](auto& s, ApiItem* i) { s.setFloat(i, byId(A_COLOR), 1e30f, false); },
         "A_COLOR (28)" + of + std::string("1000000015047466219876688855040.000000").substr(0, 24)},
        {[](auto& s, ApiItem* i) { s.setFloat2(i, byId(A_COLOR), {1, 2}, false); },
         "A_COLOR (28)" + of + "(1.000000, 2.000000)"},
        {[](auto& s, ApiItem* i) { s.setFloat3(i, byId(A_COLOR), {1, 2, 3}, false); },
         "A_COLOR (28)" + of + "(1.000000, 2.000000, 3.000000)"},
        {[](auto& s, ApiItem* i) { s.setFloat4(i, byId(A_COLOR), {1, 2, 3, 4}, false); },
         "A_COLOR (28)" + of + "(1.000000, 2.000000, 3.000000, 4.000000)"},
        {[&](auto& s, ApiItem* i) { s.setMatrix(i, byId(A_TRANSFORM), matrix, false); },
         "A_TRANSFORM (171)" + of +
             "((1.000000, 2.000000, 3.000000, 4.000000)  (5.000000, 6.000000, 7.000000, 8.000000)  "
             "(9.000000, 10.000000, 11.000000, 12.000000)"},
        {[](auto& s, ApiItem* i) { s.setText(i, byId(A_TEXT), "hello", false); }, "A_TEXT (166)" + of + "'hello'"},
        {[](auto& s, ApiItem* i) { s.setText(i, byId(A_TEXT), nullptr, false); }, "A_TEXT (166)" + of + "''"},
    };
    // Action lines are logged while the flag is on. The table of conversions runs without it and
    // expects none.
    ScopedApiNodeSystem flag(true);
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        c.call(set, handle(item));
        EXPECT_EQ(log.lines(), Lines{"setting attribute " + c.line});
    }

    // A long text is cut to the buffer: the opening quote and 1,022 characters.
    const std::string text(2000, 'x');
    testsupport::LogCapture log;
    set.setText(handle(item), byName("text"), text.c_str(), false);
    EXPECT_EQ(log.lines(), Lines{"setting attribute 'text'" + of + "'" + text.substr(0, 1022)});
    // Only the logged line is cut; the attribute holds all 2,000 characters.
    EXPECT_EQ(attr(A_TEXT).getString(), text);
}

TEST_F(ItemSettersTest, ArrayActionLinesNameTheTypeTheCallersPointerAndCount) {
    const std::string of = " of " + describeItem(item) + " to ";
    // The contents don't matter, since the lines show type, address and count. Separate arrays
    // have separate addresses, so a line with the wrong pointer can't pass.
    const bool bools[3] = {};
    const int ints[3] = {};
    const Vec2<int> int2s[3] = {};
    const Vec3<int> int3s[3] = {};
    const Vec4<int> int4s[3] = {};
    const float floats[3] = {};
    const Vec2<float> float2s[3] = {};
    const Vec3<float> float3s[3] = {};
    const Vec4<float> float4s[3] = {};
    const Matrix<float> matrices[3] = {};
    const char* texts[3] = {"a", "b", "c"};
    const uint8_t bytes[3] = {};
    struct Case {
        std::function<void(const SetterCalls&, ApiItem*, const AttributeKey&)> call;
        const void* data;
        const char* type;
    };
    const Case cases[] = {
        {[&](auto& s, ApiItem* i, auto& k) { s.setBoolArray(i, k, bools, 3, false); }, bools, "bool"},
        {[&](auto& s, ApiItem* i, auto& k) { s.setIntArray(i, k, ints, 3, false); }, ints, "int32_t"},
        {[&](auto& s, ApiItem* i, auto& k) { s.setInt2Array(i, k, int2s, 3, false); }, int2s, "int32_2"},
        {[&](auto& s, ApiItem* i, auto& k) { s.setInt3Array(i, k, int3s, 3, false); }, int3s, "int32_3"},
        {[&](auto& s, ApiItem* i, auto& k) { s.setInt4Array(i, k, int4s, 3, false); }, int4s, "int32_4"},
        {[&](auto& s, ApiItem* i, auto& k) { s.setFloatArray(i, k, floats, 3, false); }, floats, "float"},
        {[&](auto& s, ApiItem* i, auto& k) { s.setFloat2Array(i, k, float2s, 3, false); }, float2s, "float_2"},
        {[&](auto& s, ApiItem* i, auto& k) { s.setFloat3Array(i, k, float3s, 3, false); }, float3s, "float_3"},
        {[&](auto& s, ApiItem* i, auto& k) { s.setFloat4Array(i, k, float4s, 3, false); }, float4s, "float_4"},
        {[&](auto& s, ApiItem* i, auto& k) { s.setMatrixArray(i, k, matrices, 3, false); }, matrices, "matrix"},
        {[&](auto& s, ApiItem* i, auto& k) { s.setTextArray(i, k, texts, 3, false); }, texts, "string"},
        {[&](auto& s, ApiItem* i, auto& k) { s.setByteArray(i, k, bytes, 3, false); }, bytes, "uint8_t"},
    };
    ScopedApiNodeSystem flag(true);
    // The array is copied before the lookup finds the index missing.
    const uint32_t missing = item->attributes().count();
    // The first of these lines appears only with the flag on; the second is logged either way.
    const std::string missingLines[] = {
        describeItem(item) + " doesn't have an attribute [" + std::to_string(missing) + "]",
        "Tried to access attribute via invalid index " + std::to_string(missing)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string tail = std::string(c.type) + " array " + pointerText(c.data) + " with size 3";
        testsupport::LogCapture log;
        c.call(set, handle(item), byIndex(missing));
        EXPECT_EQ(log.lines(), (Lines{"setting attribute [" + std::to_string(missing) + "]" + of + tail,
                                      missingLines[0], missingLines[1]}));
    }
    testsupport::LogCapture log;
    // The array has three elements but the call passes 1, and the line must show the 1.
    set.setIntArray(handle(item), byId(A_HAIR_MATERIAL_INDICES), ints, 1, false);
    // This is stored as an empty array, yet the line still shows the null pointer and the 7 as the
    // caller gave them.
    set.setIntArray(handle(item), byName("hairMaterialIndices"), nullptr, 7, false);
    EXPECT_EQ(log.lines(),
              (Lines{"setting attribute A_HAIR_MATERIAL_INDICES (44)" + of + "int32_t array " + pointerText(ints) +
                         " with size 1",
                     "setting attribute 'hairMaterialIndices'" + of + "int32_t array " + pointerText(nullptr) +
                         " with size 7"}));
}

// Every row passes evaluate as true with a change already pending, so a failed lookup must not cut
// the call short before it evaluates.
TEST_F(ItemSettersTest, MissingKeysAndNullHandlesAreReportedAndStillEvaluate) {
    const uint32_t count = item->attributes().count();
    const std::string index = std::to_string(count);
    const std::string lineItem = describeItem(item);
    struct Case {
        const char* what;
        // With the flag on, a failed lookup gives three lines: the action, the report that the
        // item lacks the attribute, and the failed access. With it off, only the last remains.
        bool flag;
        std::function<void(const SetterCalls&, ApiItem*)> call;
        Lines log;
    };
    // Names are matched by case, so "Color" finds nothing, and a null name is handled as one that
    // isn't found and printed as (null).
    const Case cases[] = {
        {"an index equal to the count", false, [&](auto& s, ApiItem* i) { s.setInt(i, byIndex(count), 1, true); },
         {"Tried to access attribute via invalid index " + index}},
        {"an index equal to the count, flag on", true,
         [&](auto& s, ApiItem* i) { s.setInt(i, byIndex(count), 1, true); },
         {"setting attribute [" + index + "] of " + lineItem + " to 1",
          lineItem + " doesn't have an attribute [" + index + "]",
          "Tried to access attribute via invalid index " + index}},
        {"an unknown id", false, [](auto& s, ApiItem* i) { s.setFloat(i, byId(A_VALUE), 1, true); },
         {"Tried to access attribute via invalid ID A_VALUE (185)"}},
        {"a case-changed name, flag on", true, [](auto& s, ApiItem* i) { s.setFloat(i, byName("Color"), 1, true); },
         {"setting attribute 'Color' of " + lineItem + " to 1.000000", lineItem + " doesn't have an attribute 'Color'",
          "Tried to access attribute via invalid name 'Color'"}},
        {"a null name", false, [](auto& s, ApiItem* i) { s.setFloat(i, byName(nullptr), 1, true); },
         {"Tried to access attribute via invalid name '(null)'"}},
        {"a null name, flag on", true, [](auto& s, ApiItem* i) { s.setFloat(i, byName(nullptr), 1, true); },
         {"setting attribute '(null)' of " + lineItem + " to 1.000000",
          lineItem + " doesn't have an attribute '(null)'", "Tried to access attribute via invalid name '(null)'"}},
        {"an array for a missing id", false,
         [](auto& s, ApiItem* i) {
             const float one = 1;
             s.setFloatArray(i, byId(A_VALUE), &one, 1, true);
         },
         {"Tried to access attribute via invalid ID A_VALUE (185)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settle();
        // All rows share one item, so the value is raised by 1 each time to differ from what the
        // previous row left.
        attr(A_CLAY_MODE).setInt(attr(A_CLAY_MODE).getInt() + 1);  // a change pending
        item->attributes().markDirty(true);
        ScopedApiNodeSystem flag(c.flag);
        testsupport::LogCapture log;
        c.call(set, handle(item));
        EXPECT_EQ(log.lines(), c.log);
        // The pass comes from the pending change alone, as the call itself stored nothing.
        EXPECT_EQ(passes(), 1);  // what was pending is evaluated
    }

    // A null handle runs against the null item, which cannot be evaluated.
    const Lines nullFlagOff = {"Tried to access null item", "Tried to access attribute via invalid ID A_CLAY_MODE (27)",
                               "We can't evaluate items of a different version (version 0)!"};
    {
        // The capture has its own block so that it ends before the flag is turned on and the
        // second capture begins.
        testsupport::LogCapture log;
        set.setInt(nullptr, byId(A_CLAY_MODE), 1, true);
        EXPECT_EQ(log.lines(), nullFlagOff);
    }
    ScopedApiNodeSystem flag(true);
    testsupport::LogCapture log;
    // Evaluate is false here, so the line about versions is absent. With the flag on, the null
    // item is reported twice instead of once, before and after the line about the lacking
    // attribute.
    set.setInt(nullptr, byId(A_CLAY_MODE), 1, false);
    EXPECT_EQ(log.lines(), (Lines{"setting attribute A_CLAY_MODE (27) of NULL item to 1", "Tried to access null item",
                                  "NULL item doesn't have an attribute A_CLAY_MODE (27)", "Tried to access null item",
                                  "Tried to access attribute via invalid ID A_CLAY_MODE (27)"}));
}

}  // namespace
}  // namespace Veltra::apitest
