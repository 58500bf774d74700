// The graph type descriptions, built in their fixed order: application settings, geometry archive, preview
// settings, the scripted input node type with the standard input pins, scripted graph, project settings,
// storage, render job graph and root.
#include "nodetypes/descriptions/GraphTypes.h"

#include <cfloat>
#include <climits>
#include <iterator>
#include <vector>

#include "descriptions/DescriptionKit.h"
#include "nodes/NodeGraph.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "nodetypes/graphs/GeometryArchive.h"
#include "nodetypes/graphs/RenderJobGraph.h"
#include "nodetypes/graphs/RenderJobTemplates.h"
#include "nodetypes/graphs/ScriptStorageGraph.h"
#include "nodetypes/graphs/ScriptedGraph.h"
#include "nodetypes/graphs/ScriptedGraphInputNode.h"

namespace Veltra {

namespace {

// Provides the graph type descriptions through getters that each hold a function-local static,
// built on first use and returned by reference afterwards. registerBuiltInGraphTypes calls the
// getters in sequence, and a namespace-scope constant at the end of the file triggers it during
// static initialisation. Because that can happen before objects in other source files are
// constructed, the getters build their tables on demand instead of relying on namespace-scope
// tables. Where a graph has attributes, its table is a static declared ahead of the description
// that receives a pointer to it.
constexpr uint32_t kNotInspectable = GRAPH_NOT_INSPECTABLE;
constexpr uint32_t kInternal = GRAPH_INTERNAL;

// Takes the array by reference so that its length is deduced at compile time; a plain pointer or a
// vector does not compile here. The one-row table of the scripted input node gives 1, and the
// count follows when rows are added.
template <size_t N>
uint32_t attributeCountOf(const AttributeInfo (&)[N]) {
    return static_cast<uint32_t>(N);
}

// The nine attributes of a scripted graph; the render job graph starts with its own copies of them.
std::vector<AttributeInfo> scriptedGraphAttributeRows() {
    // Returned by value, so each caller owns a vector it can extend without affecting the other.
    // The two file name rows pass the id of a package attribute where the other rows pass a plain
    // default, which ties A_FILENAME to A_PACKAGE and A_REQUIRED_LUA_FILENAMES to
    // A_REQUIRED_LUA_FILES_PACKAGE; change an id in both places. No row states its value type
    // separately, so keep the C++ type of a default (0u, 0, false) when editing it.
    return {
        {A_SCRIPT,
         "The script inside this node. The script should be structured like a module, returning a table containing "
         "the callbacks described in the veltra.scriptgraph module.",
         "", 0, kEndVersionNever},
        {A_COLOR,
         "Node color to display in the GUI. If set to the default value, the default node graph color is used.",
         Vec3<float>{0.0f, 0.0f, 0.0f}, 0, kEndVersionNever},
        {A_PACKAGE, "The package containing the script, if any.", 0u, 0, kEndVersionNever, false},
        {A_FILENAME, "The file name of the script.", A_PACKAGE, 0, kEndVersionNever, false},
        {A_REQUIRED_LUA_FILES_PACKAGE, "TThe package containing the module scripts, if any.", 0u, 0, kEndVersionNever,
         false},
        {A_REQUIRED_LUA_FILENAMES, "The file name of the module scripts.", A_REQUIRED_LUA_FILES_PACKAGE, 0,
         kEndVersionNever, true},
        {A_EXECUTE,
         "Set this to execute the script inside this graph again, even if no inputs have changed. You can either "
         "just run the onEvaluate function or reinitialize the script.",
         0, 0, kEndVersionNever},
        {A_RELOAD,
         "Set it to true if the file needs a reload. This will reload the file if any, and then reinitialize the "
         "graph. After the node is evaluated the attribute will be false again.",
         false, 0, kEndVersionNever},
        {A_SCRIPT_STORAGE,
         "Data stored by the script for this graph. Should only be modified by the script by modifying the _storage "
         "table.",
         "", 0, kEndVersionNever},
    };
}

}  // namespace

// Has neither a create function nor attributes, hence the two null pointers and the count of 0.
const NodeGraphInfo& appSettingsGraphInfo() {
    static const NodeGraphInfo info(GT_APP_SETTINGS, PT_UNKNOWN, "", "Application settings", 26, kInternal, nullptr,
                                    nullptr, 0);
    return info;
}

const NodeGraphInfo& geometryArchiveGraphInfo() {
    static const AttributeInfo own[] = {
        {A_PACKAGE,
         "Stores the package file name, if any, of this geometry archive. This is only supported for Alembic files "
         "using the Ogawa backend.",
         0u, 0, kEndVersionNever, false},
        {A_FILENAME,
         "Stores the geometry archive file to load. Currently only Alembic files are supported. To load a new file, "
         "just change this attribute and evaluate the node graph. After the content of the node graph the geometry "
         "attributes have been replaced. If the loading fails, A_FILENAME will be restored and the previous content "
         "of the node graph will be kept. If the file name is set empty then the Alembic file will be unloaded and "
         "the graph will be cleared except for the linker nodes.",
         A_PACKAGE, 0, kEndVersionNever, false},
        {A_RELOAD,
         "Set it to TRUE if the file needs a reload. After the node was evaluated the attribute will be false again. "
         "For Alembic files this is only useful if the file data has been stripped before by the Undo system.",
         false, 0, kEndVersionNever},
    };
    // The graph's own three rows come first, so they keep indices 0 to 2 and the first mesh import
    // row lands at index 3, whatever the size of the shared sets. The vector must be static
    // because the description below is given a bare pointer into it.
    static const std::vector<AttributeInfo> rows =
        descriptions::concatenated(own, {&meshImportAttributeInfos(), &alembicImportAttributeInfos()});
    static const NodeGraphInfo info(GT_GEOMETRYARCHIVE, PT_GEOMETRY, "|Geometry|Scene", "Scene geometry", 34,
                                    kNotInspectable, GeometryArchive::create, rows.data(),
                                    static_cast<uint32_t>(rows.size()));
    return info;
}

// Uses the general GT_STANDARD id, where the other getters here use an id specific to their graph.
const NodeGraphInfo& previewSettingsGraphInfo() {
    static const NodeGraphInfo info(GT_STANDARD, PT_UNKNOWN, "", "Preview settings", 26, kInternal, nullptr, nullptr,
                                    0);
    return info;
}

// The returned span points into a static array, so it and pointers to its elements stay valid
// after the call. The float limits start at -FLT_MAX because FLT_MIN is the smallest positive
// normal float, whereas INT_MIN really is the lowest int. The texture row ends in a bool, while
// the other six end in a node type id.
std::span<const NodePinInfo> standardInputPinInfos() {
    static const NodePinInfo pins[] = {
        {P_UNKNOWN, "", "", "", BoolPinInfo(false), NT_BOOL},
        {P_UNKNOWN, "", "", "", EnumPinInfo(), NT_ENUM},
        {P_UNKNOWN, "", "", "", FloatPinInfo::initFloat3(0, 0.0f, 0.0f, 0.0f, -FLT_MAX, FLT_MAX, -FLT_MAX, FLT_MAX),
         NT_FLOAT},
        {P_UNKNOWN, "", "", "", IntPinInfo::initInt3(0, 0, 0, INT_MIN, INT_MAX, 0, INT_MIN, INT_MAX), NT_INT},
        {P_UNKNOWN, "", "", "", TexturePinInfo(0.0f, 0.0f, 0.0f), true},
        {P_UNKNOWN, "", "", "", StringPinInfo("", 0), NT_STRING},
        {P_UNKNOWN, "", "", "", TransformPinInfo(3), NT_TRANSFORM_VALUE},
    };
    return pins;
}

// Returns the first row of the requested type, so a second row of the same type would never be
// found.
const NodePinInfo* standardInputPinInfo(NodePinType type) {
    // The loop variable has to be a reference: with a copy, the returned address would point to a
    // local that is gone after the return.
    for (const NodePinInfo& pin : standardInputPinInfos())
        if (pin.type == type) return &pin;
    // Reached for a type without a row, such as geometry, so callers must check for null.
    return nullptr;
}

const NodeInfo& scriptInputNodeInfo() {
    static const AttributeInfo attributes[] = {
        {A_TIME, "Bool attribute which is set to true when time changes.", false, 0, kEndVersionNever},
    };
    // The null pointer and 0 after the create function mean that the type itself declares no pins;
    // only the attribute table is filled.
    static const NodeInfo info(NT_SCRIPT_INPUT, PT_UNKNOWN, "Scripted input", "Scripted input", 51,
                               NODE_EVALUATES_PINS | NODE_INTERNAL, ScriptedGraphInputNode::create, nullptr, 0,
                               attributes, attributeCountOf(attributes));
    return info;
}

const NodeGraphInfo& scriptedGraphInfo() {
    static const std::vector<AttributeInfo> rows = scriptedGraphAttributeRows();
    static const NodeGraphInfo info(GT_SCRIPTED, PT_UNKNOWN, "|Other|Scripted graph", "Scripted graph", 51,
                                    kNotInspectable, ScriptedGraph::create, rows.data(),
                                    static_cast<uint32_t>(rows.size()));
    return info;
}

const NodeGraphInfo& projectSettingsGraphInfo() {
    static const NodeGraphInfo info(GT_PROJECT_SETTINGS, PT_UNKNOWN, "", "Project settings", 26, kInternal, nullptr,
                                    nullptr, 0);
    return info;
}

// Differs from the other internal graphs here in having a create function, although it has no
// attributes either.
const NodeGraphInfo& scriptStorageGraphInfo() {
    static const NodeGraphInfo info(GT_SCRIPT_STORAGE, PT_UNKNOWN, "", "Storage", 26, kInternal,
                                    ScriptStorageGraph::create, nullptr, 0);
    return info;
}

const NodeGraphInfo& renderJobGraphInfo() {
    static const AttributeInfo own[] = {
        {A_DEFAULT_PINS_COUNT,
         "Number of frames existed in this render job.This will be addition of all the render targets", 0, 0,
         kEndVersionNever},
        {A_TOTAL_FRAMES,
         " The script has to specify a total number of the frames exists in this render job. The number should be "
         "grand total count of all the render target animation frames (ie if animation frames = 30 and input render "
         "target count is 3 then total frames for this render job is 90)",
         0, 0, kEndVersionNever},
        {A_INDEX, "Result frame index which we render", 0, 0, kEndVersionNever},
        {A_OUTPUT_DIRECTORY,
         "Location on the disk where we need to save the rendered files. This is set from the render job user "
         "interface.",
         "", 0, kEndVersionNever},
        {A_ACTION,
         "Set State, NUB/ render component will use this to set the state of the render job ie start,stop rendering "
         "process",
         0, 0, kEndVersionNever},
        {A_STATUS, "The status of the render job", 0, 0, kEndVersionNever},
    };
    // The lambda runs once, while the static is initialised, which lets the table be assembled in
    // steps and still be const. The description below takes data() from the finished vector, which
    // never grows again, so the pointer is not invalidated by a reallocation.
    static const std::vector<AttributeInfo> rows = [&] {
        // A fresh copy of the shared rows, so this does not depend on scriptedGraphInfo having run
        // first.
        std::vector<AttributeInfo> all = scriptedGraphAttributeRows();
        // Appending keeps the nine script rows at the same indices, 0 to 8, as in a scripted
        // graph; the six render job rows follow at 9 to 14, making 15 in total.
        all.insert(all.end(), std::begin(own), std::end(own));
        return all;
    }();
    static const NodeGraphInfo info(GT_RENDER_JOB, PT_UNKNOWN, "|Render job| Render job", "Render job graph", 104,
                                    kNotInspectable, RenderJobGraph::create, rows.data(),
                                    static_cast<uint32_t>(rows.size()));
    return info;
}

void registerBuiltInGraphTypes() {
    // Initialising a local static runs the sequence exactly once, even when threads call at the
    // same time. Nothing called inside may call registerBuiltInGraphTypes again, since re-entering
    // a static's initialisation is undefined behaviour.
    static const bool done = [] {
        // The results are discarded; each call is made only to build the static inside the getter.
        // A getter used earlier from elsewhere has already built its object, and its call here
        // then changes nothing.
        appSettingsGraphInfo();
        geometryArchiveGraphInfo();
        previewSettingsGraphInfo();
        standardInputPinInfos();
        scriptInputNodeInfo();
        scriptedGraphInfo();
        projectSettingsGraphInfo();
        scriptStorageGraphInfo();
        renderJobGraphInfo();
        // Runs after the render job graph description exists and before the root graph is
        // described; keep this place when adding entries.
        registerRenderJobTemplates();
        rootGraphInfo();
        // The value carries no information; it only gives the static something to be initialised
        // with.
        return true;
    }();
    (void)done;
}

namespace {

// Runs the registration while the library's objects are initialised.
[[maybe_unused]] const bool graphTypesRegistered = (registerBuiltInGraphTypes(), true);

}  // namespace

}  // namespace Veltra
