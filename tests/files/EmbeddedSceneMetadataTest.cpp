// The scene embedded in render metadata: base64 of the scene text of the render target's item tree, which
// the scene reader reads back.
#include <fstream>
#include <sstream>
#include <string>

#include <boost/property_tree/json_parser.hpp>
#include <gtest/gtest.h>

#include "../imaging/RenderExportFixture.h"
#include "files/VlsReader.h"
#include "imaging/RenderMetadata.h"
#include "testsupport/RunTool.h"
#include "testsupport/TempDir.h"

using namespace Veltra;

namespace {

// Builds a small scene in the fixture, exports the render metadata as JSON and follows the
// embedded scene back into a graph. The JSON parser takes out the data URI, the external base64
// tool decodes it, and VlsReader fills a fresh root graph from the XML. Checks on the XML text and
// on the graph's item names show which nodes made the trip.
class EmbeddedSceneMetadataTest : public export_test::ExportSceneTest {};

TEST_F(EmbeddedSceneMetadataTest, DecodesToASceneOfTheRenderTargetTree) {
    setPreferences(true, true);
    Node* target = add(NT_RENDERTARGET);
    target->setName("Main target");
    Node* film = add(NT_FILM_SETTINGS);
    film->setName("Wide film");
    target->pin(P_FILM_SETTINGS)->connectTo(film, 0);
    add(NT_CAM_THINLENS)->setName("Unrelated camera");
    source.target = target;

    const RenderMetadata metadata(source);
    const std::string json = writeRenderMetadata(metadata, {RENDER_PASS_BEAUTY}, {}, "veltra")["veltra"];
    // The raw JSON writes the slash as \/, while read_json undoes that escape, so the prefix
    // compared further down has a plain slash.
    EXPECT_NE(json.find("\"vls\": \"data:text\\/xml;base64,"), std::string::npos);
    std::istringstream in(json);
    boost::property_tree::ptree tree;
    boost::property_tree::read_json(in, tree);
    const std::string vls = tree.get<std::string>("renderTarget.vls");
    const std::string prefix = "data:text/xml;base64,";
    ASSERT_EQ(vls.rfind(prefix, 0), 0u);

    testsupport::TempDir dir;
    const std::string encoded = (dir.path() / "scene.b64").string();
    { std::ofstream(encoded) << vls.substr(prefix.size()); }
    // The temporary ofstream is destroyed at the end of its statement, so the file is flushed and
    // closed before the tool opens it.
    const std::string xml = testsupport::runTool("base64 -d '" + encoded + "'");
    EXPECT_NE(xml.find("Wide film"), std::string::npos);
    EXPECT_EQ(xml.find("Unrelated camera"), std::string::npos);

    RootNodeGraph readBack(standardGraphInfo(), "Read", kCurrentSceneVersion);
    uint32_t version = 0;
    VlsReader reader(xml.data(), xml.size(), FileName(), readBack, version, nullptr, nullptr, nullptr);
    EXPECT_LE(reader.status(), VlsReader::kWarning);
    bool foundTarget = false;
    for (const auto& entry : readBack.items()) foundTarget = foundTarget || entry.first->name() == "Main target";
    EXPECT_TRUE(foundTarget);
}

}  // namespace
