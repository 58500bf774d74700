// The scenes of the tests that run the built program.
#include "ProcessScenes.h"

#include <gtest/gtest.h>

#include "ServiceDoubles.h"
#include "files/VlsWriter.h"
#include "nodes/Attribute.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"

using namespace Veltra;

namespace testsupport {
namespace {

// Builds a scene graph in memory and saves it as a scene file for a separate program process to
// load. writeProcessScene puts a change manager and a recording project manager in place for its
// own duration, creates the nodes under one root, connects the chosen mesh to the render target,
// adjusts the target's pins and saves last. addSphere supplies the mesh when no file is named; it
// returns null when no material pin appeared, and the caller turns that into a fatal failure.
Node* addSphere(RootNodeGraph& root) {
    Node* sphere = root.createNode(NT_GEO_MESH, 0, "sphere", false, true, {0, 0});
    if (sphere == nullptr) return nullptr;
    AttributeSet& a = sphere->attributes();
    const Vec3<float> centre{0.0f, 0.0f, 0.0f};
    a.attribute(A_SPHERE_CENTERS).setFloat3Array(makeRef<ConstRefArray<Vec3<float>>>(&centre, 1));
    a.attribute(A_SPHERE_RADIUSES).setFloatArray(makeRef<ConstRefArray<float>>(std::initializer_list<float>{1.0f}));
    a.attribute(A_SPHERE_MATERIAL_INDICES).setIntArray(makeRef<ConstRefArray<int>>(std::initializer_list<int>{0}));
    const char* names[] = {"grey"};
    a.attribute(A_MATERIAL_NAMES).setStringArray(makeRef<ConstRefArray<char const*>>(names, 1));
    a.markDirty(true);
    sphere->evaluate(true, true);
    // The material pin is dynamic and appears through the evaluation above, one for the single
    // material name. Dynamic pins come after the static ones, so staticPinCount() is the index of
    // the first.
    if (sphere->dynPinCount() != 1u) return nullptr;
    sphere->pinIx(sphere->staticPinCount())->createNode(NT_MAT_DIFFUSE, 0, "grey", false, true, {0, 0});
    return sphere;
}

}  // namespace

void writeProcessScene(const std::filesystem::path& file, const ProcessScene& scene) {
    ChangeManager changes;
    testdoubles::RecordingProjectManager projects;
    // Declared after both managers and before the root: locals are destroyed in reverse, so the
    // root goes while the services are still in place.
    testdoubles::ScopedServices services{&changes, &projects};
    RootNodeGraph root(standardGraphInfo(), "Scene", kCurrentSceneVersion);
    projects.project.projectSettingsNode = root.createNode(NT_PROJECT_SETTINGS, 0, "", false, true, {0, 0});

    Node* mesh = nullptr;
    if (!scene.meshFile.empty()) {
        // Written as a file name only: the loader of the program under test reads it.
        mesh = root.createNode(NT_GEO_MESH, 0, "mesh", false, true, {0, 0});
        ASSERT_NE(mesh, nullptr);
        mesh->attributes().attribute(A_FILENAME).setString(scene.meshFile.c_str());
    } else if (scene.sphere) {
        mesh = addSphere(root);
        ASSERT_NE(mesh, nullptr);
    }

    Node* target = root.createNode(NT_RENDERTARGET, 0, "rt", false, true, {200, 0});
    ASSERT_NE(target, nullptr);
    if (mesh != nullptr) target->pin(P_MESH)->connectTo(mesh, 0);
    if (scene.kernel) {
        target->pin(P_KERNEL)->createNode(NT_KERN_PATHTRACING, 0, "", false, true, {0, 0});
    } else if (NodeItem* kernel = target->pin(P_KERNEL)->ownedItem()) {
        target->pin(P_KERNEL)->deleteItem(kernel, false);
    }
    Node* camera = target->pin(P_CAMERA)->inputNode();
    ASSERT_NE(camera, nullptr);
    // Five units from the origin along z, so the nearest point of the radius 1 sphere is 4 units
    // away.
    camera->pin(P_POSITION)->setFloat3({0.0f, 0.0f, 5.0f}, 0, false);
    camera->pin(P_TARGET)->setFloat3({0.0f, 0.0f, 0.0f}, 0, false);
    camera->pin(P_UP)->setFloat3({0.0f, 1.0f, 0.0f}, 0, false);
    camera->pin(P_APERTURE)->setFloat(0.0f, 0, false);
    if (scene.blackWorld) {
        Node* environment = target->pin(P_ENVIRONMENT)->inputNode();
        ASSERT_NE(environment, nullptr);
        environment->pin(P_POWER)->setFloat(0.0f, 0, false);
        ASSERT_EQ(environment->pin(P_POWER)->getFloat(), 0.0f);
    }
    if (!scene.graphScript.empty()) {
        NodeGraph* scripted = root.createGraph(GT_SCRIPTED, 0, "scripted", false, {400, 0});
        ASSERT_NE(scripted, nullptr);
        scripted->attributes().attribute(A_SCRIPT).setString(scene.graphScript.c_str());
    }
    // A failed ASSERT returns from this function only. A caller that must not go on has to check
    // for the fatal failure itself.
    ASSERT_TRUE(writeSceneFile({&root}, file.string(), false));
}

}  // namespace testsupport
