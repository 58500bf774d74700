// Picks through the render target: the refusals, the answer of a render thread stand-in translated into pins
// and nodes, the duplicate filter, unknown device indices and the white-point pick.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "RenderTargetFixture.h"
#include "services/AppServices.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace {

// Asks a render target what lies under a film position and checks the results against small fixed
// lookup tables. SetUp fills the tables of the scripted graph, startServing gives a
// TestRenderThread its prepared hits and waits until the scene has reached it, and pick() then
// turns the indices in those hits into pins or nodes. The thread works on the target, so TearDown
// stops and removes it before the base class destroys the target.
PickIntersection surfaceHit(uint32_t material, uint32_t object, float depth) {
    PickIntersection hit;
    hit.materialIndex = material;
    hit.objectIndex = object;
    hit.firstHitValue = depth;
    return hit;
}

class RenderTargetPickTest : public render_test::RenderTargetTest {
protected:
    testsupport::TestRenderThread thread;
    Node* material = nullptr;
    Node* medium = nullptr;

    void SetUp() override {
        RenderTargetTest::SetUp();
        Node* film = add(NT_FILM_SETTINGS);
        pin(film, P_RESOLUTION).setInt2({8, 4}, 0, false);
        pin(renderTargetNode, P_FILM_SETTINGS).connectTo(film, 0);
        material = add(NT_MAT_DIFFUSE);
        // Also a diffuse material: only the place of its pin in mediumPins makes it the medium.
        medium = add(NT_MAT_DIFFUSE);
        // A hit's materialIndex selects an entry here: surface index 1 gives the diffuse pin of
        // material, while index 0 has no pin. Volume hits use mediumPins instead, where index 0 is
        // the pin of medium.
        graph->materialPins = {nullptr, material->pin(P_DIFFUSE)};
        graph->mediumPins = {medium->pin(P_DIFFUSE)};
        graph->objectItems = {material};
    }
    void TearDown() override {
        // Runs after every test, including those that never started the thread or have already
        // removed it, so both calls must tolerate that.
        thread.stop();
        target->removeRenderThread(&thread);
        RenderTargetTest::TearDown();
    }
    // Starts rendering with the stand-in serving picks, and waits until it holds the distributed snapshot.
    void startServing(std::vector<PickIntersection> answer, bool started = false) {
        thread.setPickAnswer(std::move(answer), {0.5f, 0.25f, 2.0f});
        if (!started) startRendering();
        target->addRenderThread(&thread);
        thread.start(*target, nullptr);
        ASSERT_TRUE(waitFor([&] {
            // Requiring a level other than 0 keeps two levels that are both still 0 from ending
            // the wait early.
            return target->distributedChangeLevel() != 0 &&
                   thread.snapshotChangeLevel() == target->distributedChangeLevel();
        }));
    }
    template <typename Condition>
    static bool waitFor(Condition done) {
        // A steady clock keeps the 20 second limit independent of changes to the system time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
};

TEST_F(RenderTargetPickTest, RefusedBeforeRenderingStartedAndLeavesTheVectorEmpty) {
    testsupport::LogCapture log;
    // Starts with three entries, so that an empty vector afterwards proves the refused pick
    // cleared it.
    std::vector<PickResult> results(3);
    EXPECT_FALSE(target->pick({1, 1}, false, true, false, results));
    EXPECT_TRUE(results.empty());
    Vec3<float> white{};
    EXPECT_FALSE(target->pickWhitePoint({1, 1}, white));
    EXPECT_EQ(log.count("could not pick, because rendering hasn't started yet"), 2);
}

TEST_F(RenderTargetPickTest, EveryThreadFailedRefusesAtOnce) {
    startServing({});
    // Set only after startServing has seen the snapshot arrive, so the refusal comes from the
    // failed thread and not from rendering that hasn't started.
    thread.setErrorCode(3);
    testsupport::LogCapture log;
    std::vector<PickResult> results;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(target->pick({1, 1}, false, true, false, results));
    Vec3<float> white{};
    EXPECT_FALSE(target->pickWhitePoint({1, 1}, white));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(log.count("could not pick, because we have no render threads"), 1);
    EXPECT_EQ(thread.picksServed(), 0);
}

TEST_F(RenderTargetPickTest, GeometryEditNotYetUploadedIsRefused) {
    startServing({surfaceHit(1, 0, 1.0f)});
    // Puts the graph one level ahead of what the threads were given, as after a geometry edit that
    // has not been distributed.
    graph->tree = target->distributedChangeLevel() + 1;
    testsupport::LogCapture log;
    std::vector<PickResult> results;
    EXPECT_FALSE(target->pick({1, 1}, false, true, false, results));
    EXPECT_EQ(log.count("could not pick materials, because the geometry has changed and rendering is paused"), 1);
}

TEST_F(RenderTargetPickTest, MaterialHitsAreTranslatedFilteredAndUnknownIndicesSkipped) {
    PickIntersection volumeHit = surfaceHit(0, 0, 3.0f);
    volumeHit.isVolume = 1;
    volumeHit.hitValue = 77;
    // With the filter on, the hit at 2.0 repeats the pin found at 1.0 and is dropped, and 9999
    // lies outside materialPins. That leaves the material at 1.0 and the medium at 3.0.
    startServing({surfaceHit(1, 0, 1.0f), surfaceHit(9999, 0, 1.5f), surfaceHit(1, 0, 2.0f), volumeHit});

    std::vector<PickResult> results;
    ASSERT_TRUE(target->pick({2, 3}, false, true, false, results));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].pin, material->pin(P_DIFFUSE));
    EXPECT_EQ(results[0].firstHitValue(), 1.0f);
    EXPECT_EQ(results[1].pin, medium->pin(P_DIFFUSE));
    uint32_t hitValue;
    // The stored bytes begin 12 bytes into the intersection, hence 40 for offset 52. Copying them
    // avoids reading a uint32_t through a byte pointer.
    std::memcpy(&hitValue, results[1].hit + 40, 4);  // offset 52 of the intersection
    EXPECT_EQ(hitValue, 77u);

    ASSERT_TRUE(target->pick({2, 3}, false, false, false, results));
    EXPECT_EQ(results.size(), 3u);  // both surface hits of the material, the medium; never index 9999
}

TEST_F(RenderTargetPickTest, ObjectHitsGiveTheGeometryItemWhenThereIsNoPin) {
    // objectItems has one entry, so object 0 resolves to material and object 5 is skipped.
    startServing({surfaceHit(1, 0, 1.0f), surfaceHit(1, 5, 1.0f)});
    std::vector<PickResult> results;
    ASSERT_TRUE(target->pick({0, 0}, true, true, false, results));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].pin, nullptr);
    EXPECT_EQ(results[0].node, material);
}

TEST_F(RenderTargetPickTest, WhitePointIsTheThreadsAnswerOnceTheBeautyFilmHasSamples) {
    startServing({});
    // The white point needs finished samples in the beauty film, so picking before this could be
    // refused.
    ASSERT_TRUE(waitFor([&] { return target->beautyFilm().getFinishedSamplesPerPixel() > 0; }));
    Vec3<float> white{};
    ASSERT_TRUE(target->pickWhitePoint({1, 1}, white));
    EXPECT_EQ(white, (Vec3<float>{0.5f, 0.25f, 2.0f}));
}

TEST_F(RenderTargetPickTest, MaterialPreviewReportsOneAnonymousHitOrSelectsThePreviewedMaterial) {
    Node* ball = add(NT_GEO_MESH);
    Node* previousBall = AppServices::setMaterialBallMesh(ball);
    RootNodeGraph projectRoot(&projects.project);
    Node* previewed = projectRoot.createNode(NT_MAT_GLOSSY, 0, "", false, true, {0, 0});
    target->setRenderNodes(renderTargetNode, ball, nullptr, previewed);
    // Passing true keeps startServing from calling startRendering, which would replace the preview
    // nodes set just above.
    startServing({surfaceHit(1, 0, 1.0f), surfaceHit(1, 0, 2.0f)}, true);

    std::vector<PickResult> results;
    ASSERT_TRUE(target->pick({1, 1}, false, true, false, results));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].pin, nullptr);
    EXPECT_EQ(results[0].node, nullptr);
    EXPECT_EQ(results[0].firstHitValue(), 1.0f);

    // Selects another node first, so the test can see that the pick replaces the selection and
    // doesn't just add to it.
    changes.selectItem(material, false, true);
    ASSERT_TRUE(target->pick({1, 1}, false, true, true, results));
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(changes.isItemSelected(previewed));
    EXPECT_FALSE(changes.isItemSelected(material));

    thread.stop();
    target->removeRenderThread(&thread);
    // The target lets go of the ball mesh and the previewed node before the previous mesh is put
    // back.
    target->setRenderNodes(nullptr, nullptr, nullptr, nullptr);
    AppServices::setMaterialBallMesh(previousBall);
}

}  // namespace
