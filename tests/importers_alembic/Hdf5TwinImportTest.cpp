// Every HDF5 fixture imports into the same scene as its Ogawa twin of the same name: the same items with their
// types and names (sorted: a second import into the graph reuses the first one's linkers), every attribute value of every node (points, faces, hair, transforms,
// camera values) and what feeds each pin.
#include <sstream>

#include "SceneImportSupport.h"

namespace {

using namespace sceneimporttest;

class AlembicHdf5TwinImport : public SceneImportTest {
protected:
    // One line per item of the graph, sorted.
    std::vector<std::string> scene() const {
        std::vector<std::string> lines;
        for (const auto& [item, id] : graph->items()) {
            std::ostringstream line;
            line << (item->isNode() ? "node " : "graph ") << item->name();
            if (item->isNode()) {
                const Node& node = item->asNode();
                line << " type " << node.type();
                for (uint32_t a = 0; a < node.attributes().count(); ++a) {
                    line << " | ";
                    node.attributes().attributeIx(a).print(line);
                }
                for (uint32_t p = 0; p < node.pinCount(); ++p) {
                    const NodeItem* from = node.pinIx(p)->source();
                    line << " <- " << (from != nullptr ? from->name() : "");
                }
            }
            lines.push_back(line.str());
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }
};

TEST_F(AlembicHdf5TwinImport, EveryFixtureGivesTheSceneOfItsOgawaTwin) {
    size_t withItems = 0;
    for (const char* file : abctest::kHdf5FixtureFiles) {
        const std::string twin = std::string(file).substr(std::string(abctest::kHdf5Folder).size());
        SCOPED_TRACE(twin);
        ASSERT_TRUE(importFixture(twin));
        const std::vector<std::string> ogawa = scene();
        ASSERT_TRUE(importFixture(file));
        const std::vector<std::string> hdf5 = scene();
        EXPECT_EQ(hdf5, ogawa);
        withItems += !ogawa.empty();
    }
    // Only the empty archive and the one of transforms alone give no items.
    EXPECT_EQ(withItems, std::size(abctest::kHdf5FixtureFiles) - 2);
}

}  // namespace
