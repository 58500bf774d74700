// The complete catalogue as the process's static initialisers leave it: nothing logged, the counts of every
// module, every function native and documented with the parameter names of its module, the record prototypes,
// the variables and the assert functions that "lunit" lists. Linked into two programs whose object order puts
// the storage module's initialiser after and before the catalogue's.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "StaticInitialisationLog.h"
#include "lua/host/LuaApiRegistry.h"

namespace Veltra::cataloguetest {
namespace {

// Compares the process-wide Lua API registry with tables of expected counts, names and texts. The
// registry is filled by static initialisers before any test runs, and the tests here only read it,
// so they can run in any order. Lookups go by module and entry name, mostly after a check that the
// entry exists. Most comparisons are exact, so a change to the catalogue needs the matching change
// in the tables here.
const LuaApiRegistry& catalogue() { return LuaApiRegistry::instance(); }

// Keeps the order of the arguments, so comparing the result with a list also checks their
// positions.
std::vector<std::string> names(const std::vector<LuaApiArgument>& arguments) {
    std::vector<std::string> result;
    for (const LuaApiArgument& argument : arguments) result.push_back(argument.name);
    return result;
}

TEST(LuaApiCatalogueContent, StaticInitialisationLogsNoError) {
    const std::vector<std::string> errors = staticInitialisationErrors();
    // The message is built only when the check fails, so front() isn't reached on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(LuaApiCatalogueContent, EveryModuleHoldsTheCountedMembers) {
    // The numbers in each row of the table follow this field order. The row for "gui", 13, 4, 19,
    // 0, means 13 functions, 4 enums, 19 properties and no variables.
    struct Counts {
        const char* module;
        size_t functions, enums, properties, variables;
    };
    const Counts table[] = {
        {"veltra", 0, 65, 0, 0},    {"benchmark", 2, 0, 0, 0}, {"changemanager", 1, 0, 0, 0},
        {"common", 1, 0, 0, 0},     {"file", 22, 0, 1, 0},     {"gridlayout", 16, 0, 1, 0},
        {"gui", 13, 4, 19, 0},      {"help", 13, 0, 0, 0},     {"image", 11, 0, 1, 0},
        {"apiinfo", 18, 0, 5, 0},   {"lunit", 1, 0, 0, 0},     {"vec", 9, 0, 0, 0},
        {"matrix", 23, 1, 0, 0},    {"node", 54, 0, 4, 2},     {"nodegraph", 55, 0, 3, 2},
        {"project", 13, 0, 0, 0},   {"render", 28, 0, 9, 0},   {"util", 3, 0, 1, 0},
        {"timer", 4, 0, 0, 0},      {"scriptgraph", 14, 0, 0, 4}, {"renderjobgraph", 4, 0, 0, 0},
        {"storage", 0, 0, 0, 2},
    };
    std::set<std::string> counted;
    size_t functions = 0, properties = 0;
    for (const Counts& c : table) {
        const LuaApiModule& module = catalogue().findModule(c.module);
        // Shows that the lookup returned the module asked for, before its counts are trusted.
        EXPECT_EQ(module.name, c.module);
        EXPECT_EQ(module.functions.size(), c.functions) << c.module;
        EXPECT_EQ(module.enums.size(), c.enums) << c.module;
        EXPECT_EQ(module.properties.size(), c.properties) << c.module;
        EXPECT_EQ(module.variables.size(), c.variables) << c.module;
        counted.insert(c.module);
        functions += c.functions;
        properties += c.properties;
    }
    const std::vector<std::string> modules = catalogue().moduleNames();
    // Covers the other direction: a module registered in the catalogue but absent from the table
    // fails here. Comparing sets leaves the order of registration out of it.
    EXPECT_EQ(std::set<std::string>(modules.begin(), modules.end()), counted);
    // Adds up the table's own rows, not the catalogue's, and so guards the table against a slip in
    // editing. A new function needs its row and this total raised together, and the same goes for
    // the properties below.
    EXPECT_EQ(functions, 305u);
    EXPECT_EQ(properties, 44u);
    EXPECT_TRUE(catalogue().functionNames("veltra").empty());
    // Compared as a vector, so the order of the names counts too.
    EXPECT_EQ(catalogue().variableNames("storage"), (std::vector<std::string>{"app", "project"}));
}

TEST(LuaApiCatalogueContent, EveryFunctionIsNativeAndDocumented) {
    // Walks whatever is registered instead of a fixed list, so a newly added function is checked
    // without any change here. The EXPECT macros let the walk go on and report every gap in one
    // run.
    for (const std::string& module : catalogue().moduleNames()) {
        for (const std::string& name : catalogue().functionNames(module)) {
            const LuaApiFunction& function = catalogue().findFunction(module, name);
            const std::string where = module + "." + name;
            EXPECT_NE(function.function, nullptr) << where;
            EXPECT_FALSE(function.description.empty()) << where;
            // One loop serves parameters and return values alike. An empty list passes, since a
            // function may take or return nothing.
            for (const auto* list : {&function.params, &function.returns})
                for (const LuaApiArgument& argument : *list) {
                    EXPECT_FALSE(argument.name.empty()) << where;
                    EXPECT_FALSE(argument.type.empty()) << where << " " << argument.name;
                    EXPECT_FALSE(argument.description.empty()) << where << " " << argument.name;
                }
            // Goes through the composed help text, not just the stored fields, so a function whose
            // usage line can't be found fails as well.
            EXPECT_NE(catalogue().functionHelp(module, name).find("usage: "), std::string::npos) << where;
        }
    }
}

TEST(LuaApiCatalogueContent, PercentSignsInTextsPrintAsTheyStand) {
    // The description must reach the reader character by character. Passed through a printf-style
    // format, "%%" would shrink to "%" and "%x" would be taken for a conversion, and the two
    // searches below would fail.
    const std::string help = catalogue().functionHelp("file", "resolveTemplate");
    EXPECT_NE(help.find("Replaces the %x placeholders"), std::string::npos) << help;
    EXPECT_NE(help.find("%% gives %, and %t the current time"), std::string::npos) << help;
}

TEST(LuaApiCatalogueContent, ParameterNamesFollowTheModules) {
    struct Case {
        const char* module;
        const char* name;
        std::vector<std::string> params;
    };
    // The names are part of the documentation and are compared literally, with their order. The
    // leading parameter depends on the module: "item" for node, "graph" for nodegraph, "self" for
    // scriptgraph. Variable arguments count as a parameter named "...", as in timer.create.
    const std::vector<Case> cases = {
        {"node", "setArrayAnimator",
         {"item", "attribute", "times", "values", "numTimes", "period", "evaluate", "animationType", "endTime"}},
        {"nodegraph", "copyFrom", {"graph", "sourceItems", "origItems"}},
        {"nodegraph", "copyFromGraph", {"graph", "source", "origItems"}},
        {"nodegraph", "findItemsByName", {"graph", "name", "recurse"}},
        {"nodegraph", "group", {"graph", "items", "sendUpdate"}},
        {"render", "synchronousTonemap", {"toneMapType", "renderPassId"}},
        {"render", "setRenderDeviceActive", {"deviceIndex", "setActive"}},
        {"project", "load", {"filePath"}},
        {"image", "save", {"image", "path", "metaData"}},
        {"image", "setPixel", {"image", "x", "y", "value"}},
        {"timer", "create", {"seconds", "callback", "..."}},
        {"timer", "start", {"timer", "seconds"}},
        {"vec", "rotate", {"v", "axis", "radians"}},
        {"matrix", "makeRotation", {"angles", "order"}},
        {"matrix", "make3dTransformation", {"rotation", "scale", "translation", "order"}},
        {"help", "functionDoc", {"moduleName", "functionName"}},
        {"help", "addFunctionDoc", {"module", "functionName", "description", "args", "returns"}},
        {"benchmark", "uploadResult", {"xml"}},
        {"scriptgraph", "setEvaluateTimeChanges", {"self", "shouldEvaluate", "interval"}},
        {"scriptgraph", "setInputValue", {"self", "linker", "value", "evaluate"}},
        {"gridlayout", "addSpan", {"gridlayout", "child", "minCellX", "minCellY", "maxCellX", "maxCellY"}},
        {"gridlayout", "startNestedGrid",
         {"gridlayout", "minCellX", "minCellY", "maxCellX", "maxCellY", "borderX", "borderY", "paddingX",
          "paddingY"}},
        {"gridlayout", "setRowElasticity", {"gridlayout", "rowIx", "elasticity"}},
        {"gui", "bind", {"component", "propertyName", "propertyTable", "dataKey", "callback"}},
        {"gui", "updateStatus", {"message", "progress"}},
        {"gui", "dispatchGuiEvents", {"timeout"}},
        {"gui", "createPropertyTable", {"values"}},
    };
    for (const Case& c : cases) {
        // Checked first because findFunction returns a reference and so has no null to signal a
        // missing entry. A missing function ends the test, and the later cases aren't looked at.
        ASSERT_TRUE(catalogue().hasFunction(c.module, c.name)) << c.module << "." << c.name;
        EXPECT_EQ(names(catalogue().findFunction(c.module, c.name).params), c.params) << c.module << "." << c.name;
    }
}

TEST(LuaApiCatalogueContent, RecordTypesDocumentTheirPrototypes) {
    const LuaApiProperties& device = catalogue().findProperties("render", "PROPS_RENDER_DEVICE");
    EXPECT_EQ(device.description, "Table with properties of a render device.");
    ASSERT_NE(device.prototype, nullptr);
    // Only a reference to the prototype the catalogue holds, so it may be used only after the null
    // check above.
    const LuaProperties& defaults = *device.prototype;
    EXPECT_STREQ(defaults.property("name").value().toString(), "render device");
    EXPECT_EQ(defaults.property("computeModel").value().toInt(), 30);
    EXPECT_FALSE(defaults.property("active").value().toBool());
    // The defaults describe no actual device: the index is -1, and the device is neither active
    // nor supported.
    EXPECT_EQ(defaults.property("index").value().toInt(), -1);
    EXPECT_FALSE(defaults.property("supported").value().toBool());
    EXPECT_EQ(defaults.property("deviceState").value().toInt(), 0);

    // Two modules use the same record name. The entries must stay apart, each with its own
    // description and its own prototype object, so a lookup by record name alone wouldn't do.
    const LuaApiProperties& apiinfo = catalogue().findProperties("apiinfo", "PROPS_NODE_INFO");
    const LuaApiProperties& node = catalogue().findProperties("node", "PROPS_NODE_INFO");
    EXPECT_EQ(apiinfo.description, "Table with info about a node type.");
    EXPECT_EQ(node.description, "Table with (static) information about a node.");
    ASSERT_NE(apiinfo.prototype, nullptr);
    EXPECT_NE(apiinfo.prototype.get(), node.prototype.get());

    const LuaProperties& item = *catalogue().findProperties("node", "PROPS_NODE_ITEM").prototype;
    for (const char* field : {"attributeIds", "pinIds"}) {
        // An array property carries the type of its elements in arrayValue(), so the checks cover
        // both that it is a list and that the list holds integers.
        EXPECT_TRUE(item.property(field).isArray()) << field;
        EXPECT_EQ(item.property(field).arrayValue().type(), LuaValue::INTEGER) << field;
    }

    // Samples one field per record instead of listing them all: enough to show that the prototype
    // belongs to the description, while further fields can be added without touching the table.
    struct Case {
        const char* module;
        const char* name;
        const char* description;
        const char* field;  // a field the prototype documents
    };
    const Case cases[] = {
        {"gridlayout", "PROPS_GRID_LAYOUT", "Properties of a grid layout.", "columnCount"},
        {"gui", "PROPS_GUI_COMPONENT", "Generic properties that are valid for each component.", "tooltip"},
        {"gui", "PROPS_GUI_BUTTON", "Properties for a button.", "text"},
        {"gui", "PROPS_GUI_WINDOW", "Properties for a window.", "gridLayout"},
        {"gui", "PROPS_DIALOG", "Generic properties applicable to every dialog.", "title"},
        {"gui", "PROPS_BUTTON_DIALOG", "Properties for a button dialog.", "buttonTexts"},
        {"gui", "PROPS_FILE_DIALOG", "Properties for a file dialog.", "multiResult"},
        {"gui", "PROPS_NUMERIC_BOX", "Properties for a numeric box.", "width"},
        {"apiinfo", "PROPS_ATTR_INFO", "Table with info about an attribute.", "defaultString"},
        {"apiinfo", "PROPS_PIN_INFO", "Table with info about a pin.", "defaultNodeType"},
        {"image", "PROPS_IMAGE", "Properties of an image.", "size"},
        {"util", "PROPS_C_ARRAY", "Table wrapping a C-Array.", "elementSize"},
    };
    for (const Case& c : cases) {
        // The order matters: the entry must exist before it is looked up, and its prototype must
        // be non-null before hasProperty() is called on it.
        ASSERT_TRUE(catalogue().hasProperties(c.module, c.name)) << c.name;
        const LuaApiProperties& entry = catalogue().findProperties(c.module, c.name);
        EXPECT_EQ(entry.description, c.description);
        ASSERT_NE(entry.prototype, nullptr) << c.name;
        EXPECT_TRUE(entry.prototype->hasProperty(c.field)) << c.name << " " << c.field;
    }
    EXPECT_EQ(catalogue().findProperties("gui", "PROPS_GUI_COMPONENT").prototype->property("type").value().toInt(),
              -1);
}

TEST(LuaApiCatalogueContent, VariablesCarryTheirTexts) {
    // The leading underscores belong to the names, since a script sets these keys in the table it
    // returns.
    EXPECT_EQ(catalogue().variableNames("scriptgraph"),
              (std::vector<std::string>{"_evaluateAllChanges", "_icon", "_name", "_storage"}));
    EXPECT_EQ(catalogue().findVariable("nodegraph", "graphType").description,
              "Read only property of node items which returns the graph type for node graphs and nil for nodes.");
    // The text is compared whole, including the blank line between its paragraphs, so rewording
    // the description means changing it here too.
    EXPECT_EQ(catalogue().findVariable("scriptgraph", "_name").description,
              "Initialize this key to a string to give your scripted graph a more meaningful default name.\n\n"
              "Changing this value after your script returns the table has no effect.");
}

// The assert functions of the project's lunit library; the lunit description has one paragraph for each.
TEST(LuaApiCatalogueContent, LunitListsExactlyTheAssertFunctionsOfTheLibrary) {
    const std::set<std::string> expected = {
        "fail",           "assert_true",         "assert_false",       "assert_equal",       "assert_not_equal",
        "assert_match",   "assert_not_match",    "assert_nil",         "assert_not_nil",     "assert_boolean",
        "assert_not_boolean", "assert_number",   "assert_not_number",  "assert_string",      "assert_not_string",
        "assert_table",   "assert_not_table",    "assert_function",    "assert_not_function", "assert_thread",
        "assert_not_thread", "assert_userdata",  "assert_not_userdata", "assert_error",      "assert_error_match",
        "assert_pass"};
    // A set drops duplicates silently, so a name typed twice above would show up here as 25
    // instead of 26.
    ASSERT_EQ(expected.size(), 26u);
    const std::string& text = catalogue().findModule("lunit").description;
    EXPECT_NE(text.find("lunit, version 0.5"), std::string::npos);
    EXPECT_NE(text.find("global namespace"), std::string::npos);
    std::vector<std::string> listed;
    // Takes a name only at the start of the text or after a blank line, and only with an opening
    // parenthesis right behind it. "assert_equal(" opening a paragraph is listed, while the same
    // name within a sentence is not. The name is in group 1, without the line breaks before it.
    const std::regex paragraph(R"((?:^|\n\n)(fail|assert_\w+)\()");
    // A default-constructed iterator marks the end of the matches.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), paragraph); it != std::sregex_iterator(); ++it)
        listed.push_back((*it)[1]);
    // The set comparison below would hide a function described in two paragraphs; the count of the
    // list reveals it.
    EXPECT_EQ(listed.size(), 26u);
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), expected);
}

TEST(LuaApiCatalogueContent, TheLongDescriptionsCarryTheirContent) {
    const std::string& grid = catalogue().findModule("gridlayout").description;
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the text begins with this sentence. The spelling has to stay exactly as the catalogue has
    // it.
    EXPECT_EQ(grid.rfind("Arranges it's child components into a resizable grid layout. The grid itself is not "
                         "visible.",
                         0),
              0u);
    EXPECT_NE(grid.find("\"gridLayout\" property"), std::string::npos);
    EXPECT_NE(grid.find("showWindow()"), std::string::npos);
    const std::string& jobs = catalogue().findModule("renderjobgraph").description;
    // The attributes and callbacks a render job script works with. They are only looked up as
    // words, so the text around them may change freely.
    for (const char* word : {"A_TOTAL_FRAMES", "A_OUTPUT_DIRECTORY", "onIterate", "onSaveRenderedFrame",
                             "onStartIteration", "onFinishIteration"})
        EXPECT_NE(jobs.find(word), std::string::npos) << word;
    const std::string& graphs = catalogue().findModule("scriptgraph").description;
    EXPECT_NE(graphs.find("This is an example script showing the basic concepts:"), std::string::npos);
}

}  // namespace
}  // namespace Veltra::cataloguetest
