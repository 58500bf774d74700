// The catalogue's frame: the modules it registers before main, the enumerations with their values, the
// mirrors of the node model's enumerations, the example graph script appended at start-up and the program
// factory that appends it.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ScriptingServiceFactory.h"
#include "lua/host/LuaApiCatalogue.h"
#include "lua/host/LuaApiRegistry.h"
#include "lua/modules/LuaModuleCatalogue.h"
#include "nodes/TypeRegistry.h"
#include "nodetypes/services/ResourceRecords.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;
using testsupport::LogCapture;

namespace {

// The registry of the whole process, filled before main. Tests that only read use this one, while
// those that register or append to a fresh catalogue make a local registry, so that their changes
// do not reach other tests.
const LuaApiRegistry& catalogue() { return LuaApiRegistry::instance(); }

int32_t enumValue(const char* module, const char* name, const char* value) {
    const std::map<std::string, int32_t>& values = catalogue().findEnum(module, name).values;
    auto entry = values.find(value);
    // A missing name gives a number that none of the cases expects. With 0 as the answer, a lost
    // name would pass wherever 0 is the right value, such as clayMode NONE.
    return entry != values.end() ? entry->second : -12345;
}

// A record source that holds the example graph script only.
class ExampleRecord : public ResourceRecordSource {
public:
    explicit ExampleRecord(std::string text) : text_(std::move(text)) {}
    std::vector<uint8_t> binaryResource(uint32_t record) const override {
        // Other records are answered with an empty vector. A source made with an empty text
        // answers the same for 165, which the append test uses as its case of nothing to append.
        if (record != 165) return {};
        return std::vector<uint8_t>(text_.begin(), text_.end());
    }

private:
    std::string text_;
};

// Installs a record source for a scope and puts the former one back at the end. It holds plain
// pointers and owns neither source, so the source has to be declared before the guard in order to
// outlive it. Nested guards unwind in the right order because scopes end in reverse.
class InstalledRecords {
public:
    // setSource returns the source that was installed until now, so one call both installs the new
    // one and remembers the old one.
    explicit InstalledRecords(ResourceRecordSource* source) : before_(ResourceRecords::setSource(source)) {}
    ~InstalledRecords() { ResourceRecords::setSource(before_); }

private:
    // May be null when no source was installed before. The destructor then passes null back, which
    // restores that state.
    ResourceRecordSource* before_;
};

}  // namespace

TEST(LuaApiCatalogueTest, TheCatalogueRegistersWithoutAnyMessage) {
    // A fresh registry is needed, because adding the catalogue a second time to the process-wide
    // one would log each module as a duplicate.
    LuaApiRegistry registry;
    LogCapture log;
    addLuaApiCatalogue(registry);
    addLuaModuleCatalogue(registry);
    // The front line is read only when the check fails, since the message after << is built only
    // then. An empty log is therefore never asked for its first line.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    // The two adders together must give the same modules as the process-wide registry. A module
    // that came from somewhere else would show up as a difference here.
    EXPECT_EQ(registry.moduleNames(), catalogue().moduleNames());
}

TEST(LuaApiCatalogueTest, TheModulesAreThereBeforeMainWithTheirDescriptions) {
    // The names are compared as a whole list in byte order, so a new module has to be entered at
    // its sorted place and not at the end.
    EXPECT_EQ(catalogue().moduleNames(),
              (std::vector<std::string>{"apiinfo", "benchmark", "changemanager", "common", "file", "gridlayout",
                                        "gui", "help", "image", "lunit", "matrix", "node", "nodegraph", "project",
                                        "render", "renderjobgraph", "scriptgraph", "storage", "timer", "util",
                                        "vec", "veltra"}));
    for (const std::string& name : catalogue().moduleNames()) {
        // A module that comes into being only because a member was added to it has an empty name
        // field. Comparing the field with the key shows that each module here was registered
        // properly.
        EXPECT_EQ(catalogue().findModule(name).name, name);
        EXPECT_FALSE(catalogue().findModule(name).description.empty()) << name;
    }
    EXPECT_EQ(catalogue().findModule("veltra").description,
              "Global module that contains the Lua API for VeltraRender.");
    EXPECT_EQ(catalogue().findModule("gui").description,
              "Provides functionality to create user interfaces on top of Veltra.\n\nThis module cannot be used by "
              "scripted graphs.");
    EXPECT_EQ(catalogue().findModule("gridlayout").description.rfind("Arranges it's child components into a "
                                                                      "resizable grid layout. The grid itself is not "
                                                                      "visible.",
                                                                      0),
              0u);
    // The global module has no functions of its own. What it contributes are enumerations, 65 of
    // them as counted further down.
    EXPECT_TRUE(catalogue().functionNames("veltra").empty());
}

TEST(LuaApiCatalogueTest, TheStorageModuleDocumentsItsTwoTables) {
    const LuaApiModule& storage = catalogue().findModule("storage");
    EXPECT_EQ(storage.description.rfind("This module gives access to permanent storage of settings and data.", 0), 0u);
    // The space after the blank line belongs to the registered text, so it has to stay in the
    // search string.
    EXPECT_NE(storage.description.find("\n\n To have persistent storage available"), std::string::npos);
    EXPECT_NE(storage.description.find("-- @script-id <id>\n\n"), std::string::npos);
    // Functions and enumerations must be absent: this module offers its two variables and nothing
    // callable.
    EXPECT_TRUE(storage.functions.empty());
    EXPECT_TRUE(storage.enums.empty());
    EXPECT_EQ(catalogue().variableNames("storage"), (std::vector<std::string>{"app", "project"}));
    EXPECT_EQ(catalogue().findVariable("storage", "app").description,
              "Stores the application-wide settings for this script. Available in all scripts with a valid script id");
    EXPECT_EQ(catalogue().findVariable("storage", "project").description,
              "Stores the project-wide settings for this script. Available in scripts with a valid script id, but "
              "not in scripted graphs.");
}

TEST(LuaApiCatalogueTest, TheNodeModulesRegisterTheirFunctionsTypesAndVariables) {
    // The counts include the metamethods, because functionNames lists names such as __eq along
    // with the ordinary ones. Adding or removing a function in either module means changing its
    // number here.
    EXPECT_EQ(catalogue().functionNames("node").size(), 54u);
    EXPECT_EQ(catalogue().functionNames("nodegraph").size(), 55u);
    for (const char* module : {"node", "nodegraph"}) {
        for (const std::string& name : catalogue().functionNames(module)) {
            // A function that was only documented would have an entry but no native function
            // behind it, so the pointer and the description are checked separately.
            EXPECT_NE(catalogue().findFunction(module, name).function, nullptr) << module << "." << name;
            EXPECT_FALSE(catalogue().findFunction(module, name).description.empty()) << module << "." << name;
        }
        for (const char* metamethod : {"__eq", "__index", "__newindex"})
            EXPECT_TRUE(catalogue().hasFunction(module, metamethod)) << module << "." << metamethod;
    }
    // The two modules share many names but are registered separately. This function belongs to
    // nodes only, so the pair of checks notices if one list is copied over the other.
    EXPECT_TRUE(catalogue().hasFunction("node", "copyAttributeFromIx"));
    EXPECT_FALSE(catalogue().hasFunction("nodegraph", "copyAttributeFromIx"));
    EXPECT_EQ(catalogue().propertiesNames("node"),
              (std::vector<std::string>{"PROPS_ATTRIBUTE_INFO", "PROPS_NODE_INFO", "PROPS_NODE_ITEM", "PROPS_PIN_INFO"}));
    EXPECT_EQ(catalogue().propertiesNames("nodegraph"),
              (std::vector<std::string>{"PROPS_ATTRIBUTE_INFO", "PROPS_GRAPH_INFO", "PROPS_NODE_ITEM"}));
    EXPECT_EQ(catalogue().variableNames("node"), (std::vector<std::string>{"hash", "nodeType"}));
    EXPECT_EQ(catalogue().variableNames("nodegraph"), (std::vector<std::string>{"graphType", "hash"}));
    // Searches the finished help text, so it shows that the documented parameter reaches the
    // layout and is not just stored.
    EXPECT_NE(catalogue().functionHelp("nodegraph", "importFromFile").find("path"), std::string::npos);
    EXPECT_EQ(catalogue().findVariable("node", "hash").description,
              "A hash value for this node, which can be used as a table key.");
}

TEST(LuaApiCatalogueTest, SeventyEnumerationsHold1222Values) {
    size_t enumerations = 0;
    size_t values = 0;
    for (const std::string& module : catalogue().moduleNames()) {
        for (const std::string& name : catalogue().enumNames(module)) {
            const LuaApiEnum& entry = catalogue().findEnum(module, name);
            // The entry carries its own module and name besides the keys it was found by. Both are
            // compared, so an entry filed under a wrong key is noticed.
            EXPECT_EQ(entry.module, module);
            EXPECT_EQ(entry.name, name);
            EXPECT_FALSE(entry.description.empty()) << name;
            EXPECT_FALSE(entry.values.empty()) << name;
            ++enumerations;
            values += entry.values.size();
        }
    }
    // The 70 are made up of 65 in "veltra", 4 in "gui" and 1 in "matrix". When an enumeration is
    // added, the total and the count of its module both change.
    EXPECT_EQ(enumerations, 70u);
    EXPECT_EQ(values, 1222u);
    EXPECT_EQ(catalogue().enumNames("veltra").size(), 65u);
    EXPECT_EQ(catalogue().enumNames("gui"),
              (std::vector<std::string>{"componentType", "dialogIcon", "dialogType", "eventType"}));
    EXPECT_EQ(catalogue().enumNames("matrix"), std::vector<std::string>{"rotationOrder"});
}

TEST(LuaApiCatalogueTest, ValuesOfTheEnumerations) {
    struct Case {
        const char* module;
        const char* name;
        const char* value;
        int32_t number;
    };
    // A sample picked for values that are easy to get wrong. The same name has different numbers
    // in different enumerations: NONE is 0 in clayMode, 1 in subSampleMode and 3 in
    // faceCullingMode. Two names of one enumeration may share a number, as DEFAULT and ADD do with
    // 2 in blendingModeId. Numbering may also jump, as renderPassId does to 1000.
    const std::vector<Case> cases = {
        {"veltra", "renderPassId", "BEAUTY", 0},
        {"veltra", "renderPassId", "LIGHT_8", 30},
        {"veltra", "renderPassId", "INFO_OFFSET", 1000},
        {"veltra", "renderPassId", "GEOMETRIC_NORMAL", 1000},
        {"veltra", "renderPassId", "BAKING_GROUP_ID", 1017},
        {"veltra", "renderPassId", "DIFFUSE_FILTER_INFO", 1020},
        {"veltra", "renderPassId", "TRANSMISSION_FILTER_INFO", 1023},
        {"veltra", "renderPassId", "OBJECT_LAYER_COLOR", 1024},
        {"veltra", "responseCurveId", "AGFACOLOR_FUTURA_100CD", 99},
        {"veltra", "responseCurveId", "AGFACHROME_RSX2_200CD", 119},
        {"veltra", "responseCurveId", "ADVANTIX_100CD", 201},
        {"veltra", "responseCurveId", "KODACHROME_64CD", 222},
        {"veltra", "responseCurveId", "FP2900Z", 311},
        {"veltra", "responseCurveId", "LINEAR", 400},
        {"veltra", "blendingModeId", "DEFAULT", 2},
        {"veltra", "blendingModeId", "ADD", 2},
        {"veltra", "renderPassGroupId", "DEFAULT", 0},
        {"veltra", "hairInterpolationType", "DEFAULT", 0},
        {"veltra", "clayMode", "NONE", 0},
        {"veltra", "subSampleMode", "NONE", 1},
        {"veltra", "faceCullingMode", "NONE", 3},
        {"veltra", "subDivFVarInterpolateBoundary", "NONE", 2},
        {"veltra", "displacementLod", "_8192", 13},
        {"veltra", "colorPickerSpace", "sRGB", 2},
        {"veltra", "modifierKey", "NULL", 0},
        {"veltra", "dialogIconType", "NO_ICON", 1},
        {"veltra", "channels", "MONOCHROME", 1},
        {"veltra", "nodeType", "_NT_REMOTE_APP_PREFS", 71},
        {"veltra", "nodeType", "_NT_FLOAT2", 7},
        {"gui", "componentType", "WINDOW", 16},
        {"gui", "eventType", "WINDOW_SHOW", 16},
        {"gui", "dialogType", "FILE_DIALOG", 2},
        {"gui", "dialogIcon", "NONE", 1},
        {"matrix", "rotationOrder", "ROT_ZYX", 5},
    };
    for (const Case& c : cases) EXPECT_EQ(enumValue(c.module, c.name, c.value), c.number) << c.name << "." << c.value;
    // The sizes back up the sample: a value missing from these two long lists is noticed even when
    // no case names it.
    EXPECT_EQ(catalogue().findEnum("veltra", "renderPassId").values.size(), 57u);
    EXPECT_EQ(catalogue().findEnum("veltra", "responseCurveId").values.size(), 55u);
    EXPECT_EQ(catalogue().findEnum("veltra", "animationType").description, "Type of animation used");
    // The two modules each hold their own entry for this enumeration. Whole maps are compared, so
    // a value added to one has to be added to the other as well.
    EXPECT_EQ(catalogue().findEnum("gui", "componentType").values,
              catalogue().findEnum("veltra", "componentType").values);
    EXPECT_EQ(catalogue().findEnum("gui", "eventType").values, catalogue().findEnum("veltra", "eventType").values);
}

TEST(LuaApiCatalogueTest, TheMirroredEnumerationsAreTheTypeRegistrysNamesAndNumbers) {
    const TypeRegistry& types = TypeRegistry::instance();
    // The return type is written out as a reference. Without it the lambda would return a copy of
    // the whole map on each call.
    const auto& values = [](const char* name) -> const std::map<std::string, int32_t>& {
        return catalogue().findEnum("veltra", name).values;
    };
    // Equal sizes together with the lookups below prove a full match. Each name in the map is
    // different and must be what the type registry returns for its number, so no two names share a
    // number and, with equal counts, no type is left over.
    EXPECT_EQ(values("attributeType").size(), types.attributeTypes().size());
    EXPECT_EQ(values("pinType").size(), types.pinTypes().size());
    EXPECT_EQ(values("graphType").size(), types.graphTypes().size());
    EXPECT_EQ(values("nodeType").size(), 155u);
    EXPECT_EQ(values("nodeType").size(), types.nodeTypes().size());
    EXPECT_EQ(values("attributeId").size(), 256u);
    EXPECT_EQ(values("pinId").size(), 323u);
    // Started after the size checks, so that what it collects comes from the name lookups alone.
    LogCapture log;  // a lookup that misses would log
    // The check runs from number to name. A number that has shifted by one gives the neighbour's
    // name and fails with both names shown.
    for (const auto& [name, number] : values("attributeType"))
        EXPECT_STREQ(types.attributeTypeName(AttributeType(number)), name.c_str());
    for (const auto& [name, number] : values("pinType"))
        EXPECT_STREQ(types.pinTypeName(NodePinType(number)), name.c_str());
    for (const auto& [name, number] : values("graphType"))
        EXPECT_STREQ(types.graphTypeName(NodeGraphType(number)), name.c_str());
    for (const auto& [name, number] : values("nodeType"))
        EXPECT_STREQ(types.nodeTypeName(NodeType(number)), name.c_str());
    for (const auto& [name, number] : values("attributeId"))
        EXPECT_STREQ(types.attributeIdName(AttributeId(number)), name.c_str());
    for (const auto& [name, number] : values("pinId")) EXPECT_STREQ(types.pinIdName(PinId(number)), name.c_str());
    EXPECT_TRUE(log.lines().empty());
}

TEST(LuaApiCatalogueTest, TheExampleGraphScriptIsAppendedToTheScriptGraphDescription) {
    // A local registry, because the appended text cannot be taken back and would otherwise stay in
    // the shared description.
    LuaApiRegistry registry;
    addLuaApiCatalogue(registry);
    // A copy and not a reference, since the description it is compared with changes during the
    // test.
    const std::string before = registry.findModule("scriptgraph").description;
    EXPECT_NE(before.find("This is an example script showing the basic concepts:"), std::string::npos);
    {
        registry.appendScriptGraphDoc();  // no record source: nothing to append
        EXPECT_EQ(registry.findModule("scriptgraph").description, before);
        // Declared before the guard, so it is still alive when the guard puts the former source
        // back at the end of the block.
        ExampleRecord empty("");
        InstalledRecords installed(&empty);
        registry.appendScriptGraphDoc();
        // A source that has nothing for the record must leave the text exactly as it was, without
        // even an added line break.
        EXPECT_EQ(registry.findModule("scriptgraph").description, before);
    }
    ExampleRecord example("local graph = {}\nreturn graph\n");
    InstalledRecords installed(&example);
    registry.appendScriptGraphDoc();
    // The earlier calls added nothing, so the result is the original text followed directly by the
    // record, with no separator between them.
    EXPECT_EQ(registry.findModule("scriptgraph").description, before + "local graph = {}\nreturn graph\n");
}

TEST(LuaApiCatalogueTest, TheProgramFactoryAppendsTheExampleOncePerProcess) {
    // The program's factory is reached through its general interface. The cast shows that the
    // scripting variant is the one linked in, and it gives access to afterResourcesLoaded.
    auto* factory = dynamic_cast<ScriptingServiceFactory*>(&programServiceFactory());
    ASSERT_NE(factory, nullptr);
    // This has to be a copy: the shared description grows below, and a reference would grow along
    // with it.
    const std::string before = catalogue().findModule("scriptgraph").description;
    ExampleRecord example("-- example\n");
    // The source must be in place before the first call, because that call is the one that reads
    // the record.
    InstalledRecords installed(&example);
    factory->afterResourcesLoaded();
    // The repeated call must add nothing. For the same reason the test needs to make the first
    // call in its process: after an earlier one, no text would be added here. What is appended
    // stays in the shared registry after the test.
    factory->afterResourcesLoaded();
    EXPECT_EQ(catalogue().findModule("scriptgraph").description, before + "-- example\n");
}
