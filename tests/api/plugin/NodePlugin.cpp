// The test plug-in's use of the node and graph facades: a diffuse material with a float texture built in a
// graph the host passes in, its values set and read by id, name and index; and calls on handles the host
// passes, null ones included. This file is compiled optimised in every build, as a module is.
#include <cmath>
#include <string>

#include "PluginChecks.h"
#include "veltra/ApiNode.h"
#include "veltra/ApiNodeGraph.h"

using namespace Veltra;

namespace {

bool near(float a, float b) { return std::fabs(a - b) < 1e-6f; }

void buildMaterial(ApiNodeGraph* graph, PluginChecks& checks) {
    ApiNode* material = ApiNode::create(NT_MAT_DIFFUSE, *graph, false);
    ApiNode* texture = ApiNode::create(NT_TEX_FLOAT, *graph, false);
    if (!PLUGIN_EXPECT(checks, material != nullptr && texture != nullptr, "create gives no node")) return;
    material->setName("plug-in material");
    texture->setName("plug-in grey");
    PLUGIN_EXPECT(checks, material->type() == NT_MAT_DIFFUSE && material->isNode(), "the material's type");

    material->connectTo(P_ROUGHNESS, texture, true, true);
    PLUGIN_EXPECT(checks, material->inputNode("roughness") == texture, "the texture does not feed the roughness");
    uint32_t roughness = 0;
    PLUGIN_EXPECT(checks, material->findPin(P_ROUGHNESS, roughness), "no roughness pin");

    material->setPinValue(P_ROUGHNESS, 0.25f, true);
    PLUGIN_EXPECT(checks, near(material->getPinFloat("roughness"), 0.25f), "by id, read by name");
    material->setPinValueIx(roughness, 0.5f, true);
    PLUGIN_EXPECT(checks, near(material->getPinFloat(P_ROUGHNESS), 0.5f), "by index, read by id");
    material->setPinValue("roughness", 0.75f, true);
    float read = 0;
    material->getPinValueIx(roughness, read);
    PLUGIN_EXPECT(checks, near(read, 0.75f), "by name, read by index: " + std::to_string(read));

    PLUGIN_EXPECT(checks, material->createInternal(P_SMOOTH, NT_BOOL, false, true) != nullptr, "no bool node");
    material->setPinValue("smooth", false, true);
    PLUGIN_EXPECT(checks, !material->getPinBool(P_SMOOTH), "smooth stays on");

    PLUGIN_EXPECT(checks, material->createInternal("diffuse", NT_TEX_RGB, false, true) != nullptr, "no colour node");
    uint32_t diffuse = 0;
    material->findPin("diffuse", diffuse);
    material->setPinValueIx(diffuse, Vec3<float>{0.1f, 0.2f, 0.3f}, true);
    const Vec3<float> colour = material->getPinFloat3(P_DIFFUSE);
    PLUGIN_EXPECT(checks, near(colour.x, 0.1f) && near(colour.y, 0.2f) && near(colour.z, 0.3f), "the colour");

    ApiNodeArray nodes;
    const char** names = nullptr;
    texture->destinationNodes(nodes, names);
    PLUGIN_EXPECT(checks, nodes.size() == 1 && nodes.get(0) == material && names != nullptr &&
                              std::string(names[0]) == "roughness",
                  "the texture's destinations");
    PLUGIN_EXPECT(checks, graph->findFirstNode(NT_MAT_DIFFUSE) == material, "the graph does not find the material");
}

}  // namespace

VELTRA_PLUGIN_EXPORT int veltraTestBuildMaterial(ApiNodeGraph* graph, char* report, size_t capacity) {
    PluginChecks checks;
    buildMaterial(graph, checks);
    std::snprintf(report, capacity, "%s", checks.text.c_str());
    return checks.failures;
}

VELTRA_PLUGIN_EXPORT float veltraTestPinFloat(const ApiNode* node, PinId id) { return node->getPinFloat(id); }

VELTRA_PLUGIN_EXPORT ApiNode* veltraTestFirstNode(const ApiNodeGraph* graph, NodeType type) {
    return graph->findFirstNode(type);
}

VELTRA_PLUGIN_EXPORT ApiNode* veltraTestCreateNode(ApiNodeGraph* graph, NodeType type) {
    return ApiNode::create(type, *graph, false);
}
