// The root graph facade across the real boundary: the scene test plug-in imports a scene text into the
// host's root graph and animates a float texture; the host's export holds the animation.
#include "NodeApiFixture.h"
#include "PluginLibrary.h"
#include "veltra/ApiRootNodeGraph.h"

namespace Veltra::nodeapitest {
namespace {

TEST_F(NodeApiTest, ScenePluginImportsAndAnimates) {
    static const testsupport::PluginLibrary library(VELTRA_API_SCENE_TEST_PLUGIN);
    ASSERT_TRUE(library.isOpen()) << library.error();
    auto* run = library.function<int(ApiRootNodeGraph*, const char*, char*, size_t)>("veltraSceneTestImportAndAnimate");
    ASSERT_NE(run, nullptr);

    ApiRootNodeGraph* source = ApiRootNodeGraph::create(3040000);
    ApiNode::create(NT_TEX_FLOAT, *source, false);
    const std::string text = source->exportToString(nullptr, false);
    source->destroy();
    EXPECT_EQ(text.find("<anim "), std::string::npos);

    ApiRootNodeGraph* scene = ApiRootNodeGraph::create(3040000);
    char report[4096] = {};
    EXPECT_EQ(run(scene, text.c_str(), report, sizeof report), 0) << report;
    const std::string exported = scene->exportToString(nullptr, false);
    EXPECT_NE(exported.find("<anim "), std::string::npos) << exported;
    EXPECT_NE(exported.find("dataType='6'"), std::string::npos);
    scene->destroy();
}

}  // namespace
}  // namespace Veltra::nodeapitest
