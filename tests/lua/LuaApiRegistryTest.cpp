// The Lua API registry: help texts in their exact layout, the adders with their messages, the merge of run
// time documentation, byte order of names, and the queries for missing entries.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lua/host/LuaApiRegistry.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;
using testsupport::LogCapture;

namespace {

// Distinct bodies, so that no linker folds them into one address.
int nativeDot(lua_State*) { return 0; }
int nativeOther(lua_State*) { return 1; }
int nativeUnknown(lua_State*) { return 2; }

// The size is compared first because the subtraction is unsigned: with a tail longer than the text
// it would wrap to a huge position.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST(LuaApiRegistryTest, HelpTexts) {
    // Each row is a small script: fill sets up a fresh registry, ask makes the one query under
    // test, and the rest says what it must answer and log.
    struct Case {
        const char* name;
        std::function<void(LuaApiRegistry&)> fill;
        std::function<std::string(const LuaApiRegistry&)> ask;
        std::string expected;  // the whole text, or its end when endOnly
        bool endOnly;
        // The messages of the query alone. An empty list is a check too: it demands that the query
        // logs nothing.
        std::vector<std::string> log;
    };
    const std::vector<Case> cases = {
        {"the dot example",
         [](LuaApiRegistry& r) {
             r.addModule("vec", "");
             r.addFunction("vec", "dot", nativeDot);
             // The numbers 2 and 1 announce two parameters and one result. Each takes three texts,
             // for name, type and description, so nine must follow. In the help text names are
             // padded to 15 characters and types to 10.
             r.addFunctionDoc("vec", "dot", "Returns the dot product of 2 vectors.", 2, 1, "v", "vec",
                              "1st vector (array of 3 numbers).", "w", "vec", "2nd vector (array of 3 numbers).",
                              "dot", "number", "The dot product of the vectors.");
         },
         [](const LuaApiRegistry& r) { return r.functionHelp("vec", "dot"); },
         "dot\n\nReturns the dot product of 2 vectors.\n\n"
         "\t@par\tv              \tvec       \t1st vector (array of 3 numbers).\n"
         "\t@par\tw              \tvec       \t2nd vector (array of 3 numbers).\n"
         "\t@ret\tdot            \tnumber    \tThe dot product of the vectors.\n"
         "\nusage: dot = dot(v, w)",
         false, {}},
        {"no parameters and no results",
         [](LuaApiRegistry& r) {
             r.addModule("changemanager", "");
             r.addFunction("changemanager", "update", nativeOther);
             // With both counts 0 there are no rows, and the usage line has neither an equals sign
             // nor anything in the brackets.
             r.addFunctionDoc("changemanager", "update", "Updates.", 0, 0);
         },
         [](const LuaApiRegistry& r) { return r.functionHelp("changemanager", "update"); },
         "update\n\nUpdates.\n\n\nusage: update()", false, {}},
        {"three results and two parameters",
         [](LuaApiRegistry& r) {
             r.addModule("m", "");
             r.addFunction("m", "f", nativeOther);
             // Several results are listed before the equals sign, separated by commas. The last
             // type is longer than its column of 10 characters and must appear uncut, which moves
             // the description to the right.
             r.addFunctionDoc("m", "f", "F.", 2, 3, "x", "number", "", "y", "number", "", "a", "number", "", "b",
                              "number", "", "c", "a-rather-long-type", "longer than its column");
         },
         [](const LuaApiRegistry& r) { return r.functionHelp("m", "f"); },
         "\t@ret\tc              \ta-rather-long-type\tlonger than its column\n\nusage: a, b, c = f(x, y)", true,
         {}},
        {"an unknown function",
         [](LuaApiRegistry& r) { r.addModule("vec", ""); },
         [](const LuaApiRegistry& r) { return r.functionHelp("vec", "cross3"); },
         "No help for function: cross3", false, {}},
        {"an unknown native function",
         [](LuaApiRegistry& r) {
             // The module holds a function, so the lookup by address has something to compare with
             // and must still find no match.
             r.addModule("vec", "");
             r.addFunction("vec", "dot", nativeDot);
         },
         [](const LuaApiRegistry& r) { return r.helpForCFunction(nativeUnknown); }, "No help available", false, {}},
        {"a known native function",
         [](LuaApiRegistry& r) {
             r.addModule("vec", "");
             r.addFunction("vec", "dot", nativeDot);
             // This function has no documentation, yet the lookup by its address must find the
             // name and produce a usage line.
             r.addFunction("vec", "length", nativeOther);
         },
         [](const LuaApiRegistry& r) { return r.helpForCFunction(nativeOther); }, "usage: length()", true, {}},
        {"a text beyond the buffer",
         [](LuaApiRegistry& r) {
             r.addModule("m", "");
             r.addFunction("m", "f", nativeOther);
             // The help text is limited to 9999 characters. The name and two line breaks take 3 of
             // them, which leaves room for 9996 of the 10001 letters, and the usage line is lost.
             r.addFunctionDoc("m", "f", std::string(10001, 'd').c_str(), 0, 0);
         },
         [](const LuaApiRegistry& r) {
             const std::string help = r.functionHelp("m", "f");
             // A correct result is replaced by a short word, so that the table does not need the
             // long text. A wrong one is returned whole and appears in the failure message.
             return help.size() == 9999 && help.compare(0, 4, "f\n\nd") == 0 ? std::string("cut") : help;
         },
         "cut", false, {"Buffer overflow!"}},
    };
    for (const Case& c : cases) {
        // A new registry for each row, since several rows use the same module names and would
        // otherwise find each other's entries.
        LuaApiRegistry registry;
        c.fill(registry);
        // Started after the fill step, so that messages from registering are not counted as
        // messages of the query.
        LogCapture log;
        const std::string help = c.ask(registry);
        if (c.endOnly)
            EXPECT_TRUE(endsWith(help, c.expected)) << c.name << ":\n" << help;
        else
            EXPECT_EQ(help, c.expected) << c.name;
        EXPECT_EQ(log.lines(), c.log) << c.name;
    }
}

TEST(LuaApiRegistryTest, ASecondModuleRegistrationIsLoggedAndKeepsTheMembers) {
    LuaApiRegistry registry;
    registry.addModule("m", "first");
    registry.addFunction("m", "f", nativeOther);
    registry.addEnum("m", "e", "");
    LogCapture log;
    // The return value 0 reports that the module was already there. The call still has an effect,
    // because the new description replaces the first one.
    EXPECT_EQ(registry.addModule("m", "second"), 0);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Duplicate module m"});
    EXPECT_TRUE(registry.hasFunction("m", "f"));
    EXPECT_TRUE(registry.hasEnum("m", "e"));
    EXPECT_EQ(registry.findModule("m").description, "second");
}

TEST(LuaApiRegistryTest, MembersOfAMissingModuleMakeItWithEmptyFields) {
    LuaApiRegistry registry;
    LogCapture log;
    // Each call names a different module. The first addition creates the missing module, so a
    // second one to the same name would no longer log that it is missing.
    registry.addFunction("ghost", "f", nativeOther);
    registry.addEnum("ghost2", "e", "");
    // Gives two messages, since both the module and the enumeration are missing. Both are created,
    // and the value is stored all the same.
    registry.addEnumValue("ghost3", "e", "V", 1);
    registry.addProperties("ghost4", "P", "", new LuaCArray(nullptr, 0, 0));
    registry.addVariable("ghost5", "v", "");
    // Also logs twice, once for the missing module and once for the function that was never added
    // to it.
    registry.addFunctionDoc("ghost6", "g", "", 0, 0);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "Adding function f to non-existing module ghost",
                               "Adding enum e to non-existing module ghost2",
                               "Adding enumValue e to non-existing module ghost3",
                               "Adding value V to non-existing enum e",
                               "Adding properties P to non-existing module ghost4",
                               "Adding variable v to non-existing module ghost5",
                               "Adding doc for g to non-existing module ghost6",
                               "Function g wasn't added to module ghost6",
                           }));
    EXPECT_TRUE(registry.hasModule("ghost"));
    // The module can be found by its key, but its own name field stays empty. This tells it apart
    // from one made by addModule.
    EXPECT_EQ(registry.findModule("ghost").name, "");
    EXPECT_EQ(registry.findModule("ghost").description, "");
    EXPECT_EQ(registry.findFunction("ghost", "f").function, nativeOther);
    EXPECT_EQ(registry.findEnum("ghost3", "e").values.at("V"), 1);
}

TEST(LuaApiRegistryTest, ReAddingAnEnumerationIsLoggedAndEmptiesIt) {
    LuaApiRegistry registry;
    registry.addModule("m", "");
    registry.addEnum("m", "e", "old");
    registry.addEnumValue("m", "e", "A", 1);
    registry.addEnumValue("m", "e", "A", 7);  // a value name given again takes the new number
    EXPECT_EQ(registry.findEnum("m", "e").values.at("A"), 7);
    LogCapture log;
    // The whole entry is replaced, values included, so values have to be added after the last
    // addEnum for their enumeration.
    registry.addEnum("m", "e", "new");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Enum e already exists in module m"});
    EXPECT_TRUE(registry.findEnum("m", "e").values.empty());
    EXPECT_EQ(registry.findEnum("m", "e").description, "new");
}

TEST(LuaApiRegistryTest, DocumentationIsAppendedByAddAndMergedBySet) {
    LuaApiRegistry registry;
    registry.addModule("m", "");
    registry.addFunction("m", "f", nativeOther);
    registry.addFunctionDoc("m", "f", "one", 1, 1, "x", "number", "X.", "r", "number", "R.");
    registry.addFunctionDoc("m", "f", "two", 1, 1, "x", "number", "X.", "r", "number", "R.");
    // After two identical calls the description is the later one, but the parameter and result
    // lists have grown to 1 + 1 = 2 entries each. Calling addFunctionDoc twice therefore lists x
    // twice in the help.
    const LuaApiFunction& twice = registry.findFunction("m", "f");
    EXPECT_EQ(twice.description, "two");
    EXPECT_EQ(twice.params.size(), 2u);
    EXPECT_EQ(twice.returns.size(), 2u);

    // A null native function is accepted and can be documented. The real one may follow later, as
    // the end of this test does.
    registry.addFunction("m", "g", nullptr);
    registry.addFunctionDoc("m", "g", "", 1, 0, "x", "number", "old");
    LogCapture log;
    // Parameters are matched by name. x is already known and keeps its type "number" and its text
    // "old", while y is new and is added behind it. The result list was empty, so r is added as
    // well. Only the description is replaced outright.
    registry.setFunctionDoc("m", "g", "merged", {{"x", "string", "new"}, {"y", "table", "Y."}},
                            {{"r", "boolean", "R."}});
    EXPECT_TRUE(log.lines().empty());
    const LuaApiFunction& merged = registry.findFunction("m", "g");
    EXPECT_EQ(merged.description, "merged");
    // Fatal, because the two entries are read by index below. A merge that simply appended would
    // give 3.
    ASSERT_EQ(merged.params.size(), 2u);
    EXPECT_EQ(merged.params[0].type, "number");
    EXPECT_EQ(merged.params[0].description, "old");
    EXPECT_EQ(merged.params[1].name, "y");
    ASSERT_EQ(merged.returns.size(), 1u);
    EXPECT_EQ(merged.returns[0].name, "r");

    // Adding a function again replaces its native function and keeps its documentation.
    registry.addFunction("m", "g", nativeDot);
    EXPECT_EQ(registry.findFunction("m", "g").function, nativeDot);
    // Still the two merged parameters, so the native function can be exchanged without documenting
    // it again.
    EXPECT_EQ(registry.findFunction("m", "g").params.size(), 2u);
}

TEST(LuaApiRegistryTest, NamesComeInByteOrder) {
    LuaApiRegistry registry;
    registry.addModule("m", "");
    // Names are registered in the reverse of the expected order here, so a list kept in order of
    // registration would fail.
    registry.addProperties("m", "PROPS_GRID_LAYOUT", "", new LuaCArray(nullptr, 0, 0));
    registry.addProperties("m", "PROPS_C_ARRAY", "", new LuaCArray(nullptr, 0, 0));
    registry.addFunction("m", "add", nativeOther);
    registry.addFunction("m", "addEmpty", nativeOther);
    registry.addFunction("m", "__eq", nativeOther);
    registry.addEnum("m", "nodegraph", "");
    registry.addEnum("m", "nodeType", "");
    registry.addVariable("m", "hash", "");
    registry.addVariable("m", "Hash", "");
    registry.addModule("benchmark", "");
    registry.addModule("apiinfo", "");
    EXPECT_EQ(registry.propertiesNames("m"), (std::vector<std::string>{"PROPS_C_ARRAY", "PROPS_GRID_LAYOUT"}));
    // The underscore has code 95 and the letter a has 97, so __eq comes first. A name that is the
    // beginning of another, like add and addEmpty, comes before it.
    EXPECT_EQ(registry.functionNames("m"), (std::vector<std::string>{"__eq", "add", "addEmpty"}));
    // Both names begin with "node", and the next character decides: T has code 84 and g has 103.
    // An order that ignores case would swap them.
    EXPECT_EQ(registry.enumNames("m"), (std::vector<std::string>{"nodeType", "nodegraph"}));
    EXPECT_EQ(registry.variableNames("m"), (std::vector<std::string>{"Hash", "hash"}));
    EXPECT_EQ(registry.moduleNames(), (std::vector<std::string>{"apiinfo", "benchmark", "m"}));
}

TEST(LuaApiRegistryTest, PropertyTypesAndVariablesRegisteredTwiceAreLoggedAndReplaced) {
    LuaApiRegistry registry;
    registry.addModule("m", "");
    // The two prototypes are given different lengths, 1 and 2, so that the property read at the
    // end tells which of them the registry kept.
    registry.addProperties("m", "P", "first", new LuaCArray(nullptr, 1, 1));
    registry.addVariable("m", "v", "first");
    LogCapture log;
    registry.addProperties("m", "P", "second", new LuaCArray(nullptr, 2, 2));
    registry.addVariable("m", "v", "second");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Adding duplicate properties P in module m",
                                                     "Adding duplicate variable v in module m"}));
    const LuaApiProperties& properties = registry.findProperties("m", "P");
    EXPECT_EQ(properties.description, "second");
    EXPECT_EQ(properties.module, "m");
    // A length of 2 shows that the second prototype is in use, and that it was replaced together
    // with the description.
    EXPECT_EQ(properties.prototype->property("length").value().toInt(), 2);
    EXPECT_EQ(registry.findVariable("m", "v").description, "second");
}

TEST(LuaApiRegistryTest, QueriesForMissingEntries) {
    LuaApiRegistry registry;
    registry.addModule("m", "");
    LogCapture log;
    // Of the list queries for a missing module, only this one logs a message. The three below
    // answer with an empty list in silence.
    EXPECT_TRUE(registry.functionNames("none").empty());
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Getting functions from non-existing module none"});
    // Cleared so that the next check of the log covers only the silent queries in between.
    log.clear();
    EXPECT_TRUE(registry.enumNames("none").empty());
    EXPECT_TRUE(registry.propertiesNames("none").empty());
    EXPECT_TRUE(registry.variableNames("none").empty());
    EXPECT_FALSE(registry.hasFunction("none", "f"));
    EXPECT_FALSE(registry.hasEnum("m", "e"));
    EXPECT_FALSE(registry.hasProperties("m", "P"));
    EXPECT_FALSE(registry.hasVariable("m", "v"));
    EXPECT_TRUE(log.lines().empty());

    // The find queries are only meant for entries that exist; a miss is logged and answered empty.
    EXPECT_TRUE(registry.findFunction("m", "f").name.empty());
    EXPECT_TRUE(registry.findEnum("m", "e").values.empty());
    // For property types the empty entry has a null prototype, so a caller has to check the
    // pointer before using it.
    EXPECT_EQ(registry.findProperties("m", "P").prototype, nullptr);
    EXPECT_TRUE(registry.findVariable("m", "v").name.empty());
    EXPECT_TRUE(registry.findModule("none").functions.empty());
    // One message for each of the five find calls. The silent queries before them added none.
    EXPECT_EQ(log.lines().size(), 5u);
    // Looking up a missing module must not create it, unlike adding a member to one.
    EXPECT_FALSE(registry.hasModule("none"));
}
