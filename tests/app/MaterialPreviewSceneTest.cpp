// The material preview scene from the resource data file: the application started in the test process with
// its CPU device renders the sample box's red material on the material ball through the project's preview
// render target, seen by the preview camera: the ball shows red where its mesh projects and the floor shows
// its checker image.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StartupFixture.h"
#include "app/ApplicationProject.h"
#include "app/ApplicationProjectManager.h"
#include "app/VeltraApp.h"
#include "services/AppServices.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "render/TonemapResult.h"
#include "render/settings/RenderPassIdSet.h"
#include "render/target/RenderTarget.h"
#include "testsupport/MessageLoop.h"

using namespace Veltra;

// Named: the test programs are built from unity sources, beside other files' helpers.
namespace previewscene {

const std::filesystem::path kScene = std::filesystem::path(VELTRA_SAMPLES_FOLDER) / "cornell_box" / "cornell_box.vls";
constexpr uint32_t kSide = 48;
constexpr int kSamples = 16;

struct Point {
    double x, y, z;
};

// Where the preview camera (at (0, 0.14, 0.41) looking at (0, 0.05, 0), y up) puts a point on the square film
// with its horizontal field of view, in pixels from the top left corner.
struct FilmPoint {
    int column, row;
};
FilmPoint onFilm(const Point& p, double fovDegrees) {
    const double eye[3] = {0, 0.14, 0.41}, target[3] = {0, 0.05, 0};
    double f[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    const double l = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (double& c : f) c /= l;
    // right = f x up, up' = right x f
    const double r[3] = {-f[2], 0, f[0]};
    const double u[3] = {r[1] * f[2] - r[2] * f[1], r[2] * f[0] - r[0] * f[2], r[0] * f[1] - r[1] * f[0]};
    const double d[3] = {p.x - eye[0], p.y - eye[1], p.z - eye[2]};
    const double depth = d[0] * f[0] + d[1] * f[1] + d[2] * f[2];
    const double half = std::tan(fovDegrees / 2.0 * M_PI / 180.0);
    const double across = (d[0] * r[0] + d[1] * r[1] + d[2] * r[2]) / (depth * half);
    const double up = (d[0] * u[0] + d[1] * u[1] + d[2] * u[2]) / (depth * half);
    return {int((0.5 + 0.5 * across) * kSide), int((0.5 - 0.5 * up) * kSide)};
}

Node* namedNode(NodeGraph& graph, const std::string& name) {
    std::vector<NodeItem*> items;
    graph.findItemsByName(name, items, true);
    for (NodeItem* item : items)
        if (item->isNode()) return static_cast<Node*>(item);
    return nullptr;
}

Node* materialOf(Node& mesh, const std::string& name) {
    for (DynamicNodePin* pin : mesh.dynamicPins())
        if (pin->type() == PT_MATERIAL && pin->name() != nullptr && name == pin->name()) return pin->inputNode();
    return nullptr;
}

// Linear RGB of the beauty pass, top row first.
struct Picture {
    std::vector<float> rgba;
    const float* at(const FilmPoint& p) const { return &rgba[(size_t(p.row) * kSide + p.column) * 4]; }
    float luminance(const FilmPoint& p) const {
        const float* c = at(p);
        return 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
    }
};

class MaterialPreviewScene : public startuptest::StartupTest {
protected:
    MaterialPreviewScene() { factory.realDevices = true; }

    static bool finished() {
        RefPtr<TonemapResult> result = veltraApp.renderTarget->getTonemapResult();
        if (!result) return false;
        const RenderResultStatistics& statistics = result->statistics();
        return statistics.size.x == kSide && statistics.samplesPerPixel(RENDER_PASS_BEAUTY) >= uint32_t(kSamples) &&
               statistics.finished(RENDER_PASS_BEAUTY);
    }
};

TEST_F(MaterialPreviewScene, TheBoxsRedMaterialShowsOnTheBallAboveTheFloorImage) {
    ASSERT_TRUE(start({kScene.string()})) << error;
    auto* projects = dynamic_cast<ApplicationProjectManager*>(AppServices::projectManager());
    ASSERT_NE(projects, nullptr);
    ApplicationProject& project = *projects->applicationProject();
    Node* box = namedNode(*project.rootGraph(), "cornell_box");
    ASSERT_NE(box, nullptr);
    Node* red = materialOf(*box, "red");
    ASSERT_NE(red, nullptr);
    Node* ball = veltraApp.materialBallMesh();
    Node* camera = veltraApp.previewCamera();
    Node* preview = project.previewRenderTarget();
    ASSERT_TRUE(ball != nullptr && camera != nullptr && preview != nullptr);
    ASSERT_GT(ball->attributes().attribute(A_VERTICES).getFloat3Array()->size(), 100u) << "no ball in the records";

    // A small film and few samples on the preview target's own settings.
    Node* film = preview->pin(P_FILM_SETTINGS)->inputNode();
    Node* kernel = preview->pin(P_KERNEL)->inputNode();
    ASSERT_TRUE(film != nullptr && kernel != nullptr);
    film->pin(P_RESOLUTION)->setInt2({int(kSide), int(kSide)}, 3, false);
    kernel->pin(P_MAX_SAMPLES)->setInt(kSamples, 3, false);
    AppServices::changeManager()->notifyUpdate();
    veltraApp.renderTarget->setRenderNodes(preview, ball, camera, red);
    ASSERT_TRUE(testsupport::runMessageLoopUntil(finished, 600 * 1000)) << "the preview did not finish";

    RefPtr<TonemapResult> result;
    ASSERT_TRUE(veltraApp.renderTarget->synchronousTonemap(RenderPassIdSet(RENDER_PASS_BEAUTY), HDR_TONEMAP_LINEAR,
                                                           result));
    ASSERT_TRUE(result);
    RefPtr<TonemapResultBuffer> beauty = result->findBuffer(RENDER_PASS_BEAUTY);
    ASSERT_TRUE(beauty && !beauty->isGreyscale());
    Picture picture;
    picture.rgba.resize(size_t(kSide) * kSide * 4);
    for (uint32_t row = 0; row < kSide; ++row)
        std::copy_n(reinterpret_cast<const float*>(beauty->buffer() + size_t(row) * beauty->pitch()), kSide * 4,
                    picture.rgba.data() + size_t(row) * kSide * 4);

    const double fov = camera->pin(P_FOV)->getFloat();
    // The ball (radius 5 cm about (0, 0.062, 0)): lit and red at its centre and on either side of it.
    for (const Point p : {Point{0, 0.062, 0.05}, Point{-0.03, 0.07, 0.04}, Point{0.03, 0.07, 0.04}}) {
        const FilmPoint at = onFilm(p, fov);
        const float* c = picture.at(at);
        EXPECT_GT(c[0], 0.02f) << "ball pixel (" << at.column << ", " << at.row << ") is black";
        EXPECT_GT(c[0], 2.0f * c[1]) << "ball pixel (" << at.column << ", " << at.row << ") is not red";
        EXPECT_GT(c[0], 2.0f * c[2]) << "ball pixel (" << at.column << ", " << at.row << ") is not red";
    }
    // The floor in front of the stand: neighbouring squares of its checker (5 cm each) differ clearly, which a
    // floor without its image would not.
    for (const double side : {-1.0, 1.0}) {
        const FilmPoint a = onFilm({side * 0.025, 0, 0.175}, fov), b = onFilm({side * 0.075, 0, 0.175}, fov);
        const float la = picture.luminance(a), lb = picture.luminance(b);
        EXPECT_GT(std::min(la, lb), 0.0f) << "the floor is black";
        EXPECT_GT(std::max(la, lb), 1.5f * std::min(la, lb))
            << "floor pixels (" << a.column << ", " << a.row << ") and (" << b.column << ", " << b.row << "): " << la
            << " and " << lb;
    }
}

}  // namespace previewscene
