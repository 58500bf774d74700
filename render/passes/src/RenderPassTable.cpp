// The render pass table and its lookups.
#include "render/passes/RenderPassTable.h"

#include <array>
#include <map>

#include "foundation/Log.h"

using namespace Veltra;

namespace {

// Turns render pass ids and enabling pins into rows of one fixed table, and enumeration values
// into display names. The first lookup that needs the table builds it together with two index maps
// and a plain id array, all kept in a single constant object that later lookups share. A lookup by
// id or pin goes through a map to a row number and then to the row. The group and blending names
// come from two small constant arrays that are searched directly, both while the rows are built
// and on request, so those two lookups never touch the table.
struct NamedValue {
    // Plain 32-bit integer, so one struct and one search serve both enumerations; the enumerators
    // convert implicitly in the arrays below.
    int32_t value;
    const char* name;
};

// Constant-initialized, as is the blending array below, so both are ready before the row
// constructors read them, however early the table is first asked for. A group that a row uses
// needs an entry here, or that row's group name is null.
constexpr NamedValue kGroupNames[] = {
    {RENDER_PASS_GROUP_NONE, "None"},
    {RENDER_PASS_GROUP_BEAUTY, "Beauty passes"},
    {RENDER_PASS_GROUP_LAYER, "Render layer passes"},
    {RENDER_PASS_GROUP_POST_PROC, "Post processing passes"},
    {RENDER_PASS_GROUP_LIGHT, "Lighting passes"},
    {RENDER_PASS_GROUP_INFO, "Info passes"},
    {RENDER_PASS_GROUP_MATERIAL, "Material passes"},
};

// Holds the blending modes the rows use. Info and material passes carry the "None" mode, while the
// beauty components are mostly "Add", with "Multiply" for the filter passes.
constexpr NamedValue kBlendingNames[] = {
    {BLENDING_MODE_NONE, "None"},
    {BLENDING_MODE_ALPHA, "Alpha"},
    {BLENDING_MODE_ADD, "Add"},
    {BLENDING_MODE_MULTIPLY, "Multiply"},
};

// Deduces the array length from the argument, so entries can be added to either array without a
// count to maintain. It must not call anything that uses the table: it runs inside the table's own
// construction, and re-entering the initialization of a function-local static is undefined
// behaviour.
template <size_t N>
const char* findName(const NamedValue (&table)[N], int32_t value) {
    // A linear scan is enough for arrays this short. The first match wins, so a duplicated value
    // would hide the later entry.
    for (const NamedValue& entry : table) {
        if (entry.value == value) return entry.name;
    }
    logError("Enum id %d not found", value);
    // Callers get null, not a placeholder text, and have to test for it before they print the name
    // or build a string from it.
    return nullptr;
}

// Has to equal the number of rows listed in the constructor below. It sizes the id array, which
// the fill loop indexes by row number without a bounds check, and it is the count handed out with
// that array. Adding a 57th row without raising it would write ids[56], one past the end; with
// fewer rows the tail of the array would hold zero-valued ids that are still counted.
constexpr uint32_t kRowCount = 56;

// The rows with everything derived from them. The maps store row numbers and the public functions
// hand out pointers and references into the vector and the array, so nothing here may be resized
// or reordered after construction.
struct Tables {
    std::vector<RenderPassDefinition> rows;
    // Keyed by the pass id's integer value. Being reached through a constant object, both maps can
    // only be searched with find; operator[] would insert a missing key and does not compile here.
    std::map<int32_t, uint32_t> rowById;
    // Holds the beauty row under P_UNKNOWN as well, because each row is entered with whatever pin
    // it has.
    std::map<uint32_t, uint32_t> rowByPinId;
    // A contiguous copy of the ids in row order, so that callers can be given a bare array of ids
    // without the rest of each row.
    std::array<RenderPassId, kRowCount> ids{};

    // Fills the rows first, then derives the maps and the id array from them, so a new pass is
    // described in one place only, apart from the row count.
    Tables() {
        // The order matters. Beauty must stay first, since the lookup by id falls back to row 0,
        // and the remaining order is what callers see when they walk the table or the id list.
        // Columns follow the row constructor: id, pin, name, short name, description, info flag,
        // greyscale flag, blending, group. The two adjacent flags are both bool, so swapping them
        // would compile silently; Z-depth has both set, Position only the first.
        rows = {
        {RENDER_PASS_BEAUTY, P_UNKNOWN, "Beauty", "Main", "Main render.", false, false, BLENDING_MODE_NONE, RENDER_PASS_GROUP_NONE},
        {RENDER_PASS_EMIT, P_RENDER_PASS_EMIT, "Emitters", "Emit", "Contains all samples where the camera ray hits an emitter", false, false, BLENDING_MODE_ADD, RENDER_PASS_GROUP_BEAUTY},
        {RENDER_PASS_ENVIRONMENT, P_RENDER_PASS_ENVIRONMENT, "Environment", "Env", "Contains the environment of the scene.", false, false, BLENDING_MODE_ADD, RENDER_PASS_GROUP_BEAUTY},
        {RENDER_PASS_DIFFUSE, P_RENDER_PASS_DIFFUSE, "Diffuse", "Dif", "Contains all samples where a diffuse material is lit either directly or indirectly.", false, false, BLENDING_MODE_ADD, RENDER_PASS_GROUP_BEAUTY},
        {RENDER_PASS_DIFFUSE_DIRECT, P_RENDER_PASS_DIFFUSE_DIRECT, "Diffuse direct", "DifD", "Contains all samples where a diffuse material is directly lit.", false, false, BLENDING_MODE_ADD, RENDER_PASS_GROUP_BEAUTY},
        {RENDER_PASS_DIFFUSE_INDIRECT, P_RENDER_PASS_DIFFUSE_INDIRECT, "Diffuse indirect", "DifI", "Contains all samples where a diffuse material is indirectly lit (GI).", false, false, BLENDING_MODE_ADD, RENDER_PASS_GROUP_BEAUTY},
        {RENDER_PASS_DIFFUSE_FILTER, P_RENDER_PASS_DIFFUSE_FILTER, "Diffuse filter", "DifF", "The diffuse texture color of the diffuse and glossy material.", false, false, BLENDING_MODE_MULTIPLY, RENDER_PASS_GROUP_BEAUTY},
        {RENDER_PASS_REFLECTION, P_RENDER_PASS_REFLECTION, "Reflection", "Ref", "Contains all samples where either direct or indirect light is reflected.directly or indirectly.", false, false, BLENDING_MODE_ADD, RENDER_PASS_GROUP_BEAUTY},
        {RENDER_PASS_REFLECTION_DIRECT, P_RENDER_PASS_REFLECTION_DIRECT, "Reflection direct", "RefD", "Contains all samples where direct light is reflected.", false, false, BLENDING_MODE_ADD, RENDER_PASS_GROUP_BEAUTY},
        {RENDER_PASS_REFLECTION_INDIRECT, P_RENDER_PASS_REFLECTION_INDIRECT, "Reflection indirect", "RefI", "Contains all samples where indirect light is reflected.", false, false, BLENDING_MODE_ADD, RENDER_PASS_GROUP_BEAUTY},
        {RENDER_PASS_REFLECTION_FILTER, P_RENDER_PASS_REFLECTION_FILTER, "Reflection filter", "RflF", "The reflection texture color of the specular and glossy material.", false, false, BLENDING_MODE_MULTIPLY, RENDER_PASS_GROUP_BEAUTY},
        {RENDER_PASS_REFRACTION, P_RENDER_PASS_REFRACTION, "Refraction", "Refr", "Contains all samples where the camera ray was refracted by a specular material on the first bounce.", false, false, BLENDING_MODE_ADD, RENDER_PASS_GROUP_BEAUTY},
        {RENDER_PASS_REFRACTION_FILTER, P_RENDER_PASS_REFRACTION_FILTER, "Refraction filter", "RfrF", "The refraction texture color of the specular material.", false, false, BLENDING_MODE_MULTIPLY, RENDER_PASS_GROUP_BEAUTY},
        {RENDER_PASS_TRANSMISSION, P_RENDER_PASS_TRANSMISSION, "Transmission", "Tran", "Contains all samples where the camera ray is transmitted by a diffuse material on the first bounce.", false, false, BLENDING_MODE_ADD, RENDER_PASS_GROUP_BEAUTY},
        {RENDER_PASS_TRANSMISSION_FILTER, P_RENDER_PASS_TRANSMISSION_FILTER, "Transmission filter", "TraF", "The transmission texture color of the diffuse material.", false, false, BLENDING_MODE_MULTIPLY, RENDER_PASS_GROUP_BEAUTY},
        {RENDER_PASS_SSS, P_RENDER_PASS_SSS, "Subsurface scattering", "SSS", "Contains all samples that scattered in a volume visible from the camera.", false, false, BLENDING_MODE_ADD, RENDER_PASS_GROUP_BEAUTY},
        {RENDER_PASS_POST_PROC, P_RENDER_PASS_POST_PROCESSING, "Post processing", "Post", "Contains the post-processing applied to the beauty pass. When enabled, no post-processing is applied to the beauty pass itself.", false, false, BLENDING_MODE_ADD, RENDER_PASS_GROUP_POST_PROC},
        {RENDER_PASS_LAYER_SHADOWS, P_RENDER_PASS_LAYER_SHADOWS, "Shadows", "LSh", "Contains shadows cast by objects in the active render layer on objects in the other render layers. Combines black shadows and colored shadows in a single image.", false, false, BLENDING_MODE_ALPHA, RENDER_PASS_GROUP_LAYER},
        {RENDER_PASS_LAYER_BLACK_SHADOWS, P_RENDER_PASS_LAYER_BLACK_SHADOWS, "Black shadows", "LBSh", "Contains shadows cast by opaque objects in the active render layer on objects in the other render layers. NOTE: this render pass doesn't work if the alpha channel is disabled.", false, false, BLENDING_MODE_MULTIPLY, RENDER_PASS_GROUP_LAYER},
        {RENDER_PASS_LAYER_COLOR_SHADOWS, P_RENDER_PASS_LAYER_COLOR_SHADOWS, "Colored shadows", "LCSh", "Contains shadows cast by specular materials with fake shadows enabled in the active render layer on objects in the other render layers.", false, false, BLENDING_MODE_MULTIPLY, RENDER_PASS_GROUP_LAYER},
        {RENDER_PASS_LAYER_REFLECTIONS, P_RENDER_PASS_LAYER_REFLECTIONS, "Reflections", "LRef", "Contains light reflected by the objects in the active layer on the objects in all the other layers", false, false, BLENDING_MODE_ADD, RENDER_PASS_GROUP_LAYER},
        {RENDER_PASS_AMBIENT_LIGHT, P_RENDER_PASS_AMBIENT_LIGHT, "Ambient light", "ALi", "Captures the ambient light (sky and environment) in the scene", false, false, BLENDING_MODE_ADD, RENDER_PASS_GROUP_LIGHT},
        {RENDER_PASS_SUNLIGHT, P_RENDER_PASS_SUNLIGHT, "Sunlight", "SLi", "Captures the sunlight in the scene.", false, false, BLENDING_MODE_ADD, RENDER_PASS_GROUP_LIGHT},
        {RENDER_PASS_LIGHT_1, P_RENDER_PASS_LIGHT_1, "Light pass 1", "Li1", "Captures the light of the emitters with light pass ID 1.", false, false, BLENDING_MODE_ADD, RENDER_PASS_GROUP_LIGHT},
        {RENDER_PASS_LIGHT_2, P_RENDER_PASS_LIGHT_2, "Light pass 2", "Li2", "Captures the light of the emitters with light pass ID 2.", false, false, BLENDING_MODE_ADD, RENDER_PASS_GROUP_LIGHT},
        {RENDER_PASS_LIGHT_3, P_RENDER_PASS_LIGHT_3, "Light pass 3", "Li3", "Captures the light of the emitters with light pass ID 3.", false, false, BLENDING_MODE_ADD, RENDER_PASS_GROUP_LIGHT},
        {RENDER_PASS_LIGHT_4, P_RENDER_PASS_LIGHT_4, "Light pass 4", "Li4", "Captures the light of the emitters with light pass ID 4.", false, false, BLENDING_MODE_ADD, RENDER_PASS_GROUP_LIGHT},
        {RENDER_PASS_LIGHT_5, P_RENDER_PASS_LIGHT_5, "Light pass 5", "Li5", "Captures the light of the emitters with light pass ID 5.", false, false, BLENDING_MODE_ADD, RENDER_PASS_GROUP_LIGHT},
        {RENDER_PASS_LIGHT_6, P_RENDER_PASS_LIGHT_6, "Light pass 6", "Li6", "Captures the light of the emitters with light pass ID 6.", false, false, BLENDING_MODE_ADD, RENDER_PASS_GROUP_LIGHT},
        {RENDER_PASS_LIGHT_7, P_RENDER_PASS_LIGHT_7, "Light pass 7", "Li7", "Captures the light of the emitters with light pass ID 7.", false, false, BLENDING_MODE_ADD, RENDER_PASS_GROUP_LIGHT},
        {RENDER_PASS_LIGHT_8, P_RENDER_PASS_LIGHT_8, "Light pass 8", "Li8", "Captures the light of the emitters with light pass ID 8.", false, false, BLENDING_MODE_ADD, RENDER_PASS_GROUP_LIGHT},
        {RENDER_PASS_GEOMETRIC_NORMAL, P_RENDER_PASS_GEOMETRIC_NORMAL, "Geometric normal", "GN", "Assigns a colour for the geometry normal at the position hit by the camera ray.", true, false, BLENDING_MODE_NONE, RENDER_PASS_GROUP_INFO},
        {RENDER_PASS_VERTEX_NORMAL, P_RENDER_PASS_VERTEX_NORMAL, "Vertex normal", "VN", "Assigns a colour for the geometry normal at the position hit by the camera ray.", true, false, BLENDING_MODE_NONE, RENDER_PASS_GROUP_INFO},
        {RENDER_PASS_SHADING_NORMAL, P_RENDER_PASS_SHADING_NORMAL, "Shading normal", "SN", "Assigns a colour for the geometry normal at the position hit by the camera ray.", true, false, BLENDING_MODE_NONE, RENDER_PASS_GROUP_INFO},
        {RENDER_PASS_TANGENT_NORMAL, P_RENDER_PASS_TANGENT_NORMAL, "Tangent normal", "TN", "Assigns a colour for the tangent (local) normal at the position hit by the camera ray.", true, false, BLENDING_MODE_NONE, RENDER_PASS_GROUP_INFO},
        {RENDER_PASS_Z_DEPTH, P_RENDER_PASS_Z_DEPTH, "Z-depth", "Z", "Assigns a gray value proportional to the camera ray hit distance.", true, true, BLENDING_MODE_NONE, RENDER_PASS_GROUP_INFO},
        {RENDER_PASS_POSITION, P_RENDER_PASS_POSITION, "Position", "Pos", "Assigns RGB values according the intersection point of the camera ray.", true, false, BLENDING_MODE_NONE, RENDER_PASS_GROUP_INFO},
        {RENDER_PASS_UV_COORD, P_RENDER_PASS_UV_COORD, "UV coordinates", "UV", "Assigns RGB values according the geometry's texture coordinates.", true, false, BLENDING_MODE_NONE, RENDER_PASS_GROUP_INFO},
        {RENDER_PASS_TANGENT_U, P_RENDER_PASS_TANGENT_U, "Texture tangent", "Tang", "The tangent vector of U texture coordinates (Dp du).", true, false, BLENDING_MODE_NONE, RENDER_PASS_GROUP_INFO},
        {RENDER_PASS_MOTION_VECTOR, P_RENDER_PASS_MOTION_VECTOR, "Motion vector", "MV", "Assigns a colour proportional to the velocity of the objects in the scene. When enabled, motion blur render is disabled.", true, false, BLENDING_MODE_NONE, RENDER_PASS_GROUP_INFO},
        {RENDER_PASS_MATERIAL_ID, P_RENDER_PASS_MATERIAL_ID, "Material ID", "MID", "Assigns RGB values according the material mapped to the geometry.", true, false, BLENDING_MODE_NONE, RENDER_PASS_GROUP_INFO},
        {RENDER_PASS_OBJECT_ID, P_RENDER_PASS_OBJECT_ID, "Object ID", "OID", "Colours each distinct object in the scene with a colour based on it's ID.", true, false, BLENDING_MODE_NONE, RENDER_PASS_GROUP_INFO},
        {RENDER_PASS_BAKING_GROUP_ID, P_RENDER_PASS_BAKING_GROUP_ID, "Baking group ID", "BGid", "Colours each distinct baking group in the scene with a colour based on it's ID.", true, false, BLENDING_MODE_NONE, RENDER_PASS_GROUP_INFO},
        {RENDER_PASS_LIGHT_PASS_ID, P_RENDER_PASS_LIGHT_PASS_ID, "Light pass ID", "LPid", "Colours emitters based on their light pass ID.", true, false, BLENDING_MODE_NONE, RENDER_PASS_GROUP_INFO},
        {RENDER_PASS_RENDER_LAYER_ID, P_RENDER_PASS_RENDER_LAYER_ID, "Render layer ID", "RLID", "Colours objects on the same layer with the same color based on the render layer ID.", true, false, BLENDING_MODE_NONE, RENDER_PASS_GROUP_INFO},
        {RENDER_PASS_RENDER_LAYER_MASK, P_RENDER_PASS_RENDER_LAYER_MASK, "Render layer mask", "RLMa", "Mask for geometry on the active render layer", true, true, BLENDING_MODE_NONE, RENDER_PASS_GROUP_INFO},
        {RENDER_PASS_WIREFRAME, P_RENDER_PASS_WIREFRAME, "Wireframe", "Wire", "Wireframe display of the geometry.", true, false, BLENDING_MODE_NONE, RENDER_PASS_GROUP_INFO},
        {RENDER_PASS_AMBIENT_OCCLUSION, P_RENDER_PASS_AMBIENT_OCCLUSION, "Ambient occlusion", "AO", "Assigns a colour to the camera ray's hit point proportional to the amount of occlusion by other geometry.", true, true, BLENDING_MODE_NONE, RENDER_PASS_GROUP_INFO},
        {RENDER_PASS_OPACITY, P_RENDER_PASS_OPACITY, "Opacity", "Op", "Assigns a colour to the camera ray's hit point proportional to the opacity of the geometry.", true, true, BLENDING_MODE_NONE, RENDER_PASS_GROUP_MATERIAL},
        {RENDER_PASS_ROUGHNESS, P_RENDER_PASS_ROUGHNESS, "Roughness", "Ro", "Material roughness at the camera ray's hit point.", true, true, BLENDING_MODE_NONE, RENDER_PASS_GROUP_MATERIAL},
        {RENDER_PASS_IOR, P_RENDER_PASS_IOR, "Index of refraction", "Ior", "Material index of refraction at the camera ray's hit point.", true, true, BLENDING_MODE_NONE, RENDER_PASS_GROUP_MATERIAL},
        {RENDER_PASS_DIFFUSE_FILTER_INFO, P_RENDER_PASS_DIFFUSE_FILTER_INFO, "Diffuse filter", "DifFi", "The diffuse texture color of the diffuse and glossy material.", true, false, BLENDING_MODE_NONE, RENDER_PASS_GROUP_MATERIAL},
        {RENDER_PASS_REFLECTION_FILTER_INFO, P_RENDER_PASS_REFLECTION_FILTER_INFO, "Reflection filter", "RflFi", "The reflection texture color of the specular and glossy material.", true, false, BLENDING_MODE_NONE, RENDER_PASS_GROUP_MATERIAL},
        {RENDER_PASS_REFRACTION_FILTER_INFO, P_RENDER_PASS_REFRACTION_FILTER_INFO, "Refraction filter", "RfrFi", "The refraction texture color of the specular material.", true, false, BLENDING_MODE_NONE, RENDER_PASS_GROUP_MATERIAL},
        {RENDER_PASS_TRANSMISSION_FILTER_INFO, P_RENDER_PASS_TRANSMISSION_FILTER_INFO, "Transmission filter", "TraFi", "The transmission texture color of the diffuse material.", true, false, BLENDING_MODE_NONE, RENDER_PASS_GROUP_MATERIAL},
        {RENDER_PASS_OBJECT_LAYER_COLOR, P_RENDER_PASS_OBJECT_LAYER_COLOR, "Object layer color", "OCol", "The color specified in the object layer node.", true, false, BLENDING_MODE_NONE, RENDER_PASS_GROUP_INFO},
        };
        // Row numbers are positions in the list above. Emitters is the second row, so i is 1: its
        // id and its pin both map to 1, and ids[1] holds its id.
        for (uint32_t i = 0; i < rows.size(); ++i) {
            // emplace keeps an existing entry, so if an id or pin were listed twice the earlier
            // row would answer the lookups, while the later one would still appear in the table
            // and the id array.
            rowById.emplace(rows[i].renderPassId, i);
            rowByPinId.emplace(rows[i].pinId, i);
            ids[i] = rows[i].renderPassId;
        }
    }
};

// Function-local static: the language guarantees that one thread builds it while others arriving
// at the same time wait. After that it is only read through a const reference, so lookups need no
// lock.
const Tables& tables() {
    static const Tables instance;
    return instance;
}

}  // namespace

// Resolves both names once, when the row is built, so readers of a row need no further search. The
// searches take the parameters, not the members, and so do not depend on the order in which
// members are initialized. An unknown value does not stop construction; it leaves that name null.
// The text pointers are stored as given without copying, which suits the string literals of the
// table.
RenderPassDefinition::RenderPassDefinition(RenderPassId renderPassId_, PinId pinId_, const char* name_,
                                           const char* shortName_, const char* description_, bool isInfo_,
                                           bool isGreyscale_, BlendingModeId blendingMode_,
                                           RenderPassGroupId group_)
    : renderPassId(renderPassId_), pinId(pinId_), name(name_), shortName(shortName_), description(description_),
      isInfo(isInfo_), isGreyscale(isGreyscale_), blendingMode(blendingMode_), group(group_),
      blendingModeName(findName(kBlendingNames, blendingMode_)), groupName(findName(kGroupNames, group_)) {}

// The count is optional, but the returned pointer carries no end marker, so a caller that walks
// the rows needs it. Calling this first also forces the table to be built.
const RenderPassDefinition* getRenderPassTable(uint32_t* count) {
    const Tables& t = tables();
    if (count) *count = static_cast<uint32_t>(t.rows.size());
    return t.rows.data();
}

// Always returns a usable row, which lets the name and greyscale helpers below skip any check. A
// caller that must tell an unknown id from the beauty pass cannot do so from the result and should
// use findPinIdForRenderPassId, which reports it.
const RenderPassDefinition& getRenderPassDefinition(RenderPassId id) {
    const Tables& t = tables();
    auto it = t.rowById.find(id);
    if (it == t.rowById.end()) {
        logError("render pass ID %d not found", static_cast<int>(id));
        // Row 0 is the beauty pass because it is listed first.
        return t.rows[0];
    }
    return t.rows[it->second];
}

// Names are not unique: "Diffuse filter" belongs both to the beauty component and to the material
// info pass. Do not use them as keys.
const char* getRenderPassName(RenderPassId id) { return getRenderPassDefinition(id).name; }

// The short names do tell such pairs apart, for instance "DifF" and "DifFi".
const char* getRenderPassShortName(RenderPassId id) { return getRenderPassDefinition(id).shortName; }

// For an unknown id this reads the beauty row and gives false, so the caller will assume four
// channels.
bool isGreyscaleRenderPass(RenderPassId id) { return getRenderPassDefinition(id).isGreyscale; }

// Searches the constant array directly, so it neither builds nor needs the table; the same holds
// for the blending name below.
const char* getRenderPassGroupName(RenderPassGroupId group) { return findName(kGroupNames, group); }

const char* getRenderPassBlendingModeName(BlendingModeId mode) { return findName(kBlendingNames, mode); }

// P_UNKNOWN counts as found here and gives the beauty pass, because the beauty row is indexed
// under that pin. A true result therefore does not by itself mean that the pin was a real pass
// switch.
bool findRenderPassIdForPinId(PinId pinId, RenderPassId& passId) {
    const Tables& t = tables();
    auto it = t.rowByPinId.find(pinId);
    if (it == t.rowByPinId.end()) return false;
    passId = t.rows[it->second].renderPassId;
    return true;
}

// Searches the map itself instead of going through getRenderPassDefinition, which would log and
// turn an unknown id into beauty. P_UNKNOWN comes back both for beauty and for an unknown id, so
// only the return value separates the two.
bool findPinIdForRenderPassId(RenderPassId passId, PinId& pinId) {
    const Tables& t = tables();
    auto it = t.rowById.find(passId);
    if (it == t.rowById.end()) {
        // Written on failure too, unlike in the reverse lookup, so the caller's variable never
        // keeps a stale pin.
        pinId = P_UNKNOWN;
        return false;
    }
    pinId = t.rows[it->second].pinId;
    return true;
}

// The logging form of the pin lookup, for callers that need a pass in any case. P_UNKNOWN gives
// beauty without a log line, since the lookup finds it; a pin that no row has gives beauty with
// one.
RenderPassId pinIdToRenderPassId(PinId pinId) {
    RenderPassId passId = RENDER_PASS_BEAUTY;
    if (!findRenderPassIdForPinId(pinId, passId)) {
        logError("invalid pin ID %d", static_cast<int>(pinId));
        return RENDER_PASS_BEAUTY;
    }
    return passId;
}

// The count is the array's fixed length, which matches the row count of getRenderPassTable as long
// as kRowCount agrees with the list. The pointer refers to the shared array and must not be freed.
const RenderPassId* getAllRenderPassIds(uint32_t& count) {
    const Tables& t = tables();
    count = kRowCount;
    return t.ids.data();
}

// The index column is the position in the given list, not the row number in the table. An empty
// list still prints the header and the closing border.
void logRenderPassIds(const std::vector<RenderPassId>& ids) {
    // The dashes match the field widths of the row format below, 5 and 25 characters; change them
    // together. The longest name, "Subsurface scattering", has 21 characters and fits, whereas a
    // name over 25 would push the right edge out, because the width is only a minimum.
    static const char* kBorder = "+-----+-------------------------+";
    logFmt("%s", kBorder);
    logFmt("%s", "| idx | render pass             |");
    logFmt("%s", kBorder);
    for (size_t i = 0; i < ids.size(); ++i) {
        // The name is looked up before the row is written, so an unknown id puts its error line
        // just above its row, and the row itself reads "Beauty". The cast matches %u, as size_t
        // may be wider than unsigned.
        logFmt("|%5u|%25s|", static_cast<unsigned>(i), getRenderPassName(ids[i]));
    }
    logFmt("%s", kBorder);
}
