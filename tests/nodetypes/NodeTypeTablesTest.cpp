// The registered node type descriptions against the golden listing made from the description tables: every pin
// valid in the current scene version, in order, with what its description stores; and the generated tables'
// version windows, shared arrays and computed defaults.
#include "nodetypes/NodeTypeTables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "nodes/ItemRegistry.h"
#include "nodes/NodeInfo.h"
#include "nodes/PinInfoTable.h"
#include "nodes/TypeRegistry.h"
#include "testsupport/TestData.h"

using namespace Veltra;

namespace {

// Nine significant digits are enough to tell any two different floats apart, so a change in the
// last bit of a value shows up in the listing. 0.1f, for instance, is written as 0.100000001.
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// A text with its line breaks written as \n, as the listing has them.
std::string text(const char* value) {
    std::string result;
    // A null pointer ends the loop before its first pass, so null and an empty text look the same
    // in the listing. Line breaks have to be replaced because the listing is compared line by
    // line.
    for (const char* c = value; c != nullptr && *c != 0; ++c) {
        if (*c == '\n')
            result += "\\n";
        else
            result += *c;
    }
    return result;
}

// Writes the part of a pin entry that depends on its type, without a line break at the end. The
// first typed info that is set decides the form, and a pin with none of them is written as link.
void printTypedPart(std::ostream& out, const NodePinInfo& pin) {
    if (pin.boolInfo != nullptr) {
        out << "bool default=" << pin.boolInfo->defaultValue;
    } else if (pin.floatInfo != nullptr) {
        const FloatPinInfo& f = *pin.floatInfo;
        // int() makes the count appear as a number even if the field is a character-sized type.
        // The three default values are written whatever the count is, but components only up to
        // dimCount.
        out << "float dims=" << int(f.dimCount) << " default=" << number(f.defaultValue[0]) << ","
            << number(f.defaultValue[1]) << "," << number(f.defaultValue[2]) << " components=";
        for (int c = 0; c < f.dimCount; ++c) {
            const FloatPinComponent& k = f.components[c];
            out << (c ? ";" : "") << text(k.label) << ":" << number(k.minValue) << ":" << number(k.maxValue) << ":"
                << number(k.sliderMinValue) << ":" << number(k.sliderMaxValue) << ":" << number(k.step);
        }
        out << " slider=" << f.hasSlider << " allowLog=" << f.allowLog << " defaultLog=" << f.defaultLog
            << " aspectLock=" << f.aspectLock << " percent=" << f.percentDisplay << " color=" << f.isColor;
    } else if (pin.intInfo != nullptr) {
        const IntPinInfo& i = *pin.intInfo;
        out << "int dims=" << int(i.dimCount) << " default=" << i.defaultValue[0] << "," << i.defaultValue[1] << ","
            << i.defaultValue[2] << " components=";
        for (int c = 0; c < i.dimCount; ++c) {
            const IntPinComponent& k = i.components[c];
            out << (c ? ";" : "") << text(k.label) << ":" << k.minValue << ":" << k.maxValue << ":"
                << k.sliderMinValue << ":" << k.sliderMaxValue << ":" << k.step;
        }
        out << " slider=" << i.hasSlider << " allowLog=" << i.allowLog << " defaultLog=" << i.defaultLog
            << " color=" << i.isColor;
    } else if (pin.enumInfo != nullptr) {
        const EnumPinInfo& e = *pin.enumInfo;
        out << "enum default=" << e.defaultValue << " values=";
        // The values keep their stored order, so reordering an enum changes the listing even if
        // the set of values stays the same.
        for (uint32_t v = 0; v < e.count; ++v)
            out << (v ? "|" : "") << e.values[v].value << ":\"" << text(e.values[v].label) << "\"";
    } else if (pin.textureInfo != nullptr) {
        const TexturePinInfo& t = *pin.textureInfo;
        out << "texture default=" << number(t.defaultValue[0]) << "," << number(t.defaultValue[1]) << ","
            << number(t.defaultValue[2]) << " min=" << number(t.minValue) << " max=" << number(t.maxValue)
            << " sliderMin=" << number(t.sliderMinValue) << " sliderMax=" << number(t.sliderMaxValue)
            << " color=" << t.isColor << " bounded=" << t.isBounded;
    } else if (pin.transformInfo != nullptr) {
        out << "transform dims=" << int(pin.transformInfo->dimCount);
    } else {
        out << "link";
    }
}

// The list of types comes from the generated tables but the pins come from the registry, so the
// listing also shows whether each table reached its registered description.
std::string listTables() {
    const TypeRegistry& names = TypeRegistry::instance();
    std::ostringstream out;
    for (const NodeTypeTables& tables : allNodeTypeTables()) {
        out << "type " << names.nodeTypeName(tables.type) << " " << uint32_t(tables.type) << "\n";
        // The registered description must hold the generated pins.
        const NodeInfo* info = ItemRegistry::instance().nodeInfo(tables.type);
        // A type without a registry entry becomes a line of the listing, which then differs from
        // the golden text, and the remaining types are still listed.
        if (info == nullptr) {
            out << "  not registered\n";
            continue;
        }
        const NodePinInfoSet& current = info->pinInfos.setForVersion(kCurrentSceneVersion);
        // The position counts only the pins valid in the current version. A retired pin takes no
        // number, and the pins behind it move up.
        for (uint32_t position = 0; position < current.count(); ++position) {
            const NodePinInfo& pin = current.info(position);
            out << "  pin " << position << " " << names.pinIdName(pin.id) << " " << text(pin.name)
                << " type=" << names.pinTypeName(pin.type) << " label=\"" << text(pin.label) << "\" group=\""
                << text(pin.groupName) << "\" versions=" << pin.minVersion << ".." << pin.endVersion
                << " defaultNode=" << names.nodeTypeName(pin.defaultNodeType) << "\n    ";
            printTypedPart(out, pin);
            out << "\n";
            if (pin.description != nullptr && pin.description[0] != 0)
                out << "    description \"" << text(pin.description) << "\"\n";
        }
    }
    return out.str();
}

// A file that cannot be opened gives an empty string and no error, which the caller has to check.
std::string readGolden() {
    std::ifstream in(testsupport::testDataPath("nodetypes/node_type_tables.golden"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(NodeTypeTables, MatchTheGoldenListing) {
    const std::string golden = readGolden();
    // Without this check a missing golden file would be reported further down as tables that hold
    // too much.
    ASSERT_FALSE(golden.empty());
    const std::string actual = listTables();
    // The texts are compared whole first and split into lines only to find the place of the first
    // difference.
    if (actual != golden) {
        std::istringstream a(actual), g(golden);
        std::string la, lg;
        int line = 1;
        while (std::getline(g, lg)) {
            // If the output ends before the golden text, getline fails and the actual line is
            // shown as empty.
            if (!std::getline(a, la) || la != lg) {
                FAIL() << "first difference at line " << line << "\n  expected: " << lg << "\n  actual:   " << la;
            }
            ++line;
        }
        // Reached when each golden line has its match but the texts still differ, because the
        // output goes on or the golden text lacks the final line break.
        FAIL() << "the tables hold more than the listing";
    }
}

namespace {

// Searches the generated table with its pins of all versions, not the registry. It returns the
// first entry with this id that is valid in the given version, since the version can decide
// whether an id is found. The result is null for a type without tables or when nothing matches,
// and otherwise points into the table's own array.
const NodePinInfo* findPin(NodeType type, PinId id, uint32_t version) {
    const NodeTypeTables* tables = findNodeTypeTables(type);
    if (tables == nullptr) return nullptr;
    uint32_t count = 0;
    // The call also fills count, so it has to come before the loop.
    const NodePinInfo* infos = tables->pinInfos(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (infos[i].id == id && infos[i].isValidIn(version)) return &infos[i];
    }
    return nullptr;
}

}  // namespace

TEST(NodeTypeTables, VersionWindowsOfPins) {
    struct Edge {
        NodeType type;
        PinId pin;
        uint32_t version;
        bool exists;
    };
    // Pairs of neighbouring versions show that the first version of a window is included and its
    // end is not. P_ORIENTATION is still found at 1209999 but no longer at 1210000, while
    // P_LIGHT_PASS_ID is missing at 2209999 and present from 2210000.
    const Edge edges[] = {
        {NT_EMIS_BLACKBODY, P_ORIENTATION, 1209999, true},  {NT_EMIS_BLACKBODY, P_ORIENTATION, 1210000, false},
        {NT_EMIS_BLACKBODY, P_LIGHT_PASS_ID, 2209999, false}, {NT_EMIS_BLACKBODY, P_LIGHT_PASS_ID, 2210000, true},
        {NT_TEX_FALLOFF, P_MODE, 3030004, false},           {NT_TEX_FALLOFF, P_MODE, 3030005, true},
        {NT_TEX_FALLOFF, P_DIRECTION, 3030005, true},       {NT_TEX_SAWWAVE, P_CIRCULAR, 1209999, true},
        {NT_TEX_SAWWAVE, P_CIRCULAR, 1210000, false},       {NT_TEX_IMAGE, P_SCALE, 1209999, true},
        {NT_TEX_IMAGE, P_SCALE, 1210000, false},
    };
    for (const Edge& edge : edges) {
        EXPECT_EQ(findPin(edge.type, edge.pin, edge.version) != nullptr, edge.exists)
            << TypeRegistry::instance().nodeTypeName(edge.type) << " " << TypeRegistry::instance().pinIdName(edge.pin)
            << " at " << edge.version;
    }
}

// Sharing is checked by address, so equal copies would fail. The totals test below also depends on
// it, as it counts a shared array once.
TEST(NodeTypeTables, ImageTexturesShareOneArray) {
    uint32_t a = 0, b = 0, c = 0;
    const NodePinInfo* rgb = findNodeTypeTables(NT_TEX_IMAGE)->pinInfos(a);
    EXPECT_EQ(findNodeTypeTables(NT_TEX_FLOATIMAGE)->pinInfos(b), rgb);
    EXPECT_EQ(findNodeTypeTables(NT_TEX_ALPHAIMAGE)->pinInfos(c), rgb);
    const AttributeInfo* attributes = findNodeTypeTables(NT_TEX_IMAGE)->attributeInfos(a);
    EXPECT_EQ(findNodeTypeTables(NT_TEX_ALPHAIMAGE)->attributeInfos(b), attributes);

    const NodePinInfo* border = findPin(NT_TEX_IMAGE, P_BORDER_MODE, kCurrentSceneVersion);
    ASSERT_NE(border, nullptr);
    ASSERT_EQ(border->enumInfo->count, 5u);
    // The order of the entries is not numeric: the value 4 comes second.
    const int expected[] = {0, 4, 1, 2, 3};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(border->enumInfo->values[i].value, expected[i]);
    EXPECT_STREQ(border->enumInfo->values[0].label, "Wrap around");
    // The old scale default lies outside its bounds and stays as it is.
    const NodePinInfo* scale = findPin(NT_TEX_IMAGE, P_SCALE, 1200000);
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->floatInfo->defaultValue[1], 0.0f);
}

TEST(NodeTypeTables, ComputedThinLensDefaults) {
    // The results are computed, so they are compared within a small tolerance.
    EXPECT_NEAR(thinLensFocalDepthDefault(), 1.118034f, 1e-6f);
    EXPECT_NEAR(thinLensScaleOfViewDefault(), 0.8049845f, 1e-6f);
    const NodePinInfo* focal = findPin(NT_CAM_THINLENS, P_FOCAL_DEPTH, kCurrentSceneVersion);
    ASSERT_NE(focal, nullptr);
    // Here equality is exact: the pin must hold the very value that the function returns.
    EXPECT_EQ(focal->floatInfo->defaultValue[0], thinLensFocalDepthDefault());
}

// The built-in descriptions hold 506 pin infos of their own: the pins of every type (types sharing an array
// counted once; the render passes node's pins come from the pass table and are not counted), the linker pins and
// the ten pin templates. Attributes: the type list gives 134 rows for the types with tables of their own and 10 own
// rows for the merged tables (image 3, mesh 4, volume 3).
TEST(NodeTypeTables, TotalsOfTheBuiltInDescriptions) {
    std::set<const NodePinInfo*> arrays;
    uint32_t pinCount = 0, attributeCount = 0;
    std::set<const AttributeInfo*> attributeArrays;
    for (NodeType type : TypeRegistry::instance().nodeTypes()) {
        const NodeInfo* info = ItemRegistry::instance().nodeInfo(type);
        // Types without a description are passed over. Leaving out the render passes node here
        // skips its attributes as well as its pins.
        if (info == nullptr || type == NT_RENDER_PASSES) continue;
        // insert().second is true only the first time an address is seen, so the image texture
        // types add their common array once. The count is tested first, so types without pins
        // never enter the set.
        if (info->pinInfos.count() > 0 && arrays.insert(info->pinInfos.infos()).second)
            pinCount += info->pinInfos.count();
        if (const NodeTypeTables* tables = findNodeTypeTables(type)) {
            uint32_t count = 0;
            const AttributeInfo* own = tables->attributeInfos(count);
            if (count > 0 && attributeArrays.insert(own).second) attributeCount += count;
        }
    }
    // The ten pin templates belong to no type's array, so the loop cannot meet them and they are
    // added by hand. The loop itself must find 496.
    EXPECT_EQ(pinCount + 10, 506u);
    EXPECT_EQ(attributeCount, 145u);
}
