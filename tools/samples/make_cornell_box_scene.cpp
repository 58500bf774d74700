// Writes the bundled sample scene samples/cornell_box/cornell_box.vls with the XML scene writer. The box is
// the OBJ beside the scene, named by a path relative to it; the scene adds a white diffuse sphere of radius
// 82.5 mm resting on the short block, the light's emission (radiance 20), a black environment, a thin-lens
// camera at (278, 273, -800) looking along +z with a 39.3 degree horizontal field of view, a 512 x 512 film,
// path tracing with 4 diffuse bounces and 64 samples, imager exposure 1 and the render target "cornell".
// The written file is kept in the repository as text; run this again only when the scene should change.
//   make_cornell_box_scene <folder holding cornell_box.obj>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ApplicationProject.h"
#include "app/ApplicationProjectManager.h"
#include "app/ApplicationUndoHistory.h"
#include "files/VlsWriter.h"
#include "services/AppServices.h"
#include "nodes/Attribute.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "nodetypes/graphs/ProjectSettingsGraph.h"

using namespace Veltra;

namespace {

constexpr int kLevel = 0;
constexpr float kSphereRadius = 82.5f;
// The short block's top face lies at y = 165; its corners average to (185.5, 169) in x and z.
constexpr Vec3<float> kSphereCentre{185.5f, 165.0f + kSphereRadius, 169.0f};
constexpr Vec3<float> kSphereWhite{0.8f, 0.8f, 0.8f};
constexpr float kLightRadiance = 20.0f;

Node* colour(NodePin& pin, Vec3<float> value) {
    Node* node = pin.createNode(NT_TEX_RGB, kLevel, "", false, true, {0, 0});
    if (node == nullptr) return nullptr;
    node->attributes().attribute(A_VALUE).setFloat3(value);
    node->attributes().markDirty(true);
    node->evaluate(false, true);
    return node;
}

// The material pin of a mesh node by its material name; null when the mesh has none of that name.
NodePin* materialPin(Node& mesh, const std::string& name) {
    for (DynamicNodePin* pin : mesh.dynamicPins())
        if (pin->type() == PT_MATERIAL && pin->name() != nullptr && name == pin->name()) return pin;
    return nullptr;
}

bool fail(const std::string& text) {
    std::fprintf(stderr, "make_cornell_box_scene: %s\n", text.c_str());
    return false;
}

bool buildScene(ApplicationProject& project, const std::filesystem::path& folder) {
    NodeGraph& root = *project.rootGraph();

    Node* box = root.createNode(NT_GEO_MESH, kLevel, "cornell_box", false, true, {100, 100});
    if (box == nullptr) return fail("no mesh node");
    box->attributes().attribute(A_FILENAME).setString((folder / "cornell_box.obj").string().c_str());
    box->attributes().markDirty(true);
    box->evaluate(true, true);
    NodePin* lightPin = materialPin(*box, "light");
    Node* light = lightPin != nullptr ? lightPin->inputNode() : nullptr;
    if (light == nullptr) return fail("the OBJ gave no material \"light\"");
    Node* emission = orNull(light->pin(P_EMISSION)).createNode(NT_EMIS_TEXTURE, kLevel, "", false, true, {0, 0});
    if (emission == nullptr) return fail("no emission node");
    colour(orNull(emission->pin(P_TEX_OR_EFF)), {1.0f, 1.0f, 1.0f});
    orNull(emission->pin(P_POWER)).setFloat(kLightRadiance, kLevel, false);
    orNull(emission->pin(P_SURFACE_BRIGHTNESS)).setBool(true, kLevel, false);

    Node* sphere = root.createNode(NT_GEO_MESH, kLevel, "sphere", false, true, {100, 300});
    if (sphere == nullptr) return fail("no sphere node");
    AttributeSet& s = sphere->attributes();
    s.attribute(A_SPHERE_CENTERS).setFloat3Array(makeRef<ConstRefArray<Vec3<float>>>(&kSphereCentre, 1));
    s.attribute(A_SPHERE_RADIUSES).setFloatArray(makeRef<ConstRefArray<float>>(std::initializer_list<float>{kSphereRadius}));
    s.attribute(A_SPHERE_MATERIAL_INDICES).setIntArray(makeRef<ConstRefArray<int>>(std::initializer_list<int>{0}));
    const char* names[] = {"sphere_white"};
    s.attribute(A_MATERIAL_NAMES).setStringArray(makeRef<ConstRefArray<char const*>>(names, 1));
    s.markDirty(true);
    sphere->evaluate(true, true);
    NodePin* spherePin = materialPin(*sphere, "sphere_white");
    if (spherePin == nullptr) return fail("the sphere has no material pin");
    Node* white = spherePin->createNode(NT_MAT_DIFFUSE, kLevel, "sphere_white", false, true, {0, 0});
    if (white == nullptr) return fail("no sphere material");
    colour(orNull(white->pin(P_DIFFUSE)), kSphereWhite);

    Node* group = root.createNode(NT_GEO_GROUP, kLevel, "geometry", false, true, {350, 200});
    if (group == nullptr) return fail("no geometry group");
    group->attributes().attribute(A_PIN_COUNT).setInt(2);
    group->attributes().markDirty(true);
    group->evaluate(false, true);
    const uint32_t first = group->staticPinCount();
    if (group->pinCount() < first + 2) return fail("the geometry group has no inputs");
    group->pinIx(first)->connectTo(box, kLevel);
    group->pinIx(first + 1)->connectTo(sphere, kLevel);

    Node* camera = root.createNode(NT_CAM_THINLENS, kLevel, "camera", false, true, {350, 0});
    if (camera == nullptr) return fail("no camera");
    orNull(camera->pin(P_ORTHOGRAPHIC)).setBool(false, kLevel, false);
    orNull(camera->pin(P_POSITION)).setFloat3({278.0f, 273.0f, -800.0f}, kLevel, false);
    orNull(camera->pin(P_TARGET)).setFloat3({278.0f, 273.0f, 0.0f}, kLevel, false);
    orNull(camera->pin(P_UP)).setFloat3({0.0f, 1.0f, 0.0f}, kLevel, false);
    orNull(camera->pin(P_FOV)).setFloat(39.3f, kLevel, false);
    // A pinhole: everything in focus, as the peer renders it.
    orNull(camera->pin(P_APERTURE)).setFloat(0.0f, kLevel, false);
    orNull(camera->pin(P_AUTOFOCUS)).setBool(false, kLevel, false);

    Node* environment = root.createNode(NT_ENV_TEXTURE, kLevel, "black", false, true, {350, 100});
    if (environment == nullptr) return fail("no environment");
    colour(orNull(environment->pin(P_TEXTURE)), {0.0f, 0.0f, 0.0f});

    Node* film = root.createNode(NT_FILM_SETTINGS, kLevel, "film", false, true, {350, 300});
    Node* kernel = root.createNode(NT_KERN_PATHTRACING, kLevel, "path tracing", false, true, {350, 400});
    Node* imager = root.createNode(NT_IMAGER_CAMERA, kLevel, "imager", false, true, {350, 500});
    if (film == nullptr || kernel == nullptr || imager == nullptr) return fail("no render settings");
    orNull(film->pin(P_RESOLUTION)).setInt2({512, 512}, kLevel, false);
    orNull(kernel->pin(P_MAX_SAMPLES)).setInt(64, kLevel, false);
    orNull(kernel->pin(P_MAX_DIFFUSEDEPTH)).setInt(4, kLevel, false);
    orNull(imager->pin(P_EXPOSURE)).setFloat(1.0f, kLevel, false);

    Node* target = root.createNode(NT_RENDERTARGET, kLevel, "cornell", false, true, {600, 250});
    if (target == nullptr) return fail("no render target");
    const std::pair<PinId, Node*> inputs[] = {{P_CAMERA, camera}, {P_ENVIRONMENT, environment}, {P_MESH, group},
                                              {P_FILM_SETTINGS, film}, {P_KERNEL, kernel}, {P_IMAGER, imager}};
    for (const auto& [pin, node] : inputs) orNull(target->pin(pin)).connectTo(node, kLevel);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_cornell_box_scene <folder holding cornell_box.obj>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::absolute(argv[1]);
    ChangeManager changes;
    ApplicationUndoHistory history;
    ApplicationProjectManager projects;
    AppServices::setChangeManager(&changes);
    AppServices::setProjectManager(&projects);
    AppServices::setUndoHistory(&history);
    int result = 0;
    {
        ApplicationProject& project = *projects.applicationProject();
        const std::string path = (folder / "cornell_box.vls").string();
        if (!buildScene(project, folder)) {
            result = 1;
        } else if (!writeSceneFile({project.settingsGraph(), project.rootGraph()}, path, true)) {
            std::fprintf(stderr, "make_cornell_box_scene: could not write %s\n", path.c_str());
            result = 1;
        } else {
            std::printf("%s\n", path.c_str());
        }
    }
    projects.newProject();
    AppServices::setUndoHistory(nullptr);
    AppServices::setProjectManager(nullptr);
    AppServices::setChangeManager(nullptr);
    return result;
}
