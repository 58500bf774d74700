// Export configurations: the record's export names, its JSON text and the list stored in the local
// preferences with the two metadata switches.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RenderExportFixture.h"
#include "imaging/RenderPassesExportConfiguration.h"
#include "render/passes/RenderPassTable.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace {

using export_test::ExportSceneTest;

// Keeps the order that getPassFileNames delivers, so comparing two of these lists checks ids,
// names and order at once.
std::vector<std::pair<RenderPassId, std::string>> namesOf(const RenderPassesExportConfiguration& configuration) {
    std::vector<std::pair<RenderPassId, std::string>> names;
    configuration.getPassFileNames(names);
    return names;
}

TEST(ExportConfiguration, StartsWithEveryPassUnderItsDisplayNameAndEmptyRestoresIt) {
    RenderPassesExportConfiguration configuration("mine");
    uint32_t count = 0;
    getAllRenderPassIds(count);
    const auto names = namesOf(configuration);
    // The expected size comes from the pass table, so the test still holds when passes are added.
    // It has to stop here on a mismatch because names[0] is read next.
    ASSERT_EQ(names.size(), count);
    EXPECT_EQ(names[0], std::make_pair(RENDER_PASS_BEAUTY, std::string("Beauty")));
    configuration.setPassFileName(RENDER_PASS_DIFFUSE, "diff");
    EXPECT_EQ(configuration.passFileName(RENDER_PASS_DIFFUSE), "diff");
    // An empty name acts as a reset: it is not kept as an empty string, the pass goes back to its
    // display name.
    configuration.setPassFileName(RENDER_PASS_DIFFUSE, "");
    EXPECT_EQ(configuration.passFileName(RENDER_PASS_DIFFUSE), "Diffuse");
}

TEST(ExportConfiguration, JsonTextRoundTripsAndMissingMembersKeepTheirNames) {
    RenderPassesExportConfiguration written("night");
    written.setPassFileName(RENDER_PASS_DIFFUSE, "diff");
    juce::String text;
    written.toJson(text);
    // This is an exact prefix: CRLF line ends, two spaces of indent, the name member first and
    // then the passes from Beauty on.
    EXPECT_TRUE(text.startsWith("{\r\n  \"name\": \"night\",\r\n  \"Beauty\": \"Beauty\","));

    RenderPassesExportConfiguration read("default");
    read.fromJson(text);
    EXPECT_EQ(read.getName(), "night");
    EXPECT_EQ(namesOf(read), namesOf(written));

    RenderPassesExportConfiguration partial("default");
    // The preset "refl" makes a reset visible: the empty Reflection member below must bring back
    // the display name, while Beauty and the record's name, which are missing from the text, stay
    // as they were.
    partial.setPassFileName(RENDER_PASS_REFLECTION, "refl");
    partial.fromJson(R"({"Diffuse": "d", "Reflection": "", "Unknown pass": "u"})");
    EXPECT_EQ(partial.getName(), "default");
    EXPECT_EQ(partial.passFileName(RENDER_PASS_DIFFUSE), "d");
    EXPECT_EQ(partial.passFileName(RENDER_PASS_REFLECTION), "Reflection");
    EXPECT_EQ(partial.passFileName(RENDER_PASS_BEAUTY), "Beauty");

    // Valid JSON, but an array instead of an object, so nothing changes and the "d" of the
    // previous call stays.
    partial.fromJson("[1]");
    EXPECT_EQ(partial.passFileName(RENDER_PASS_DIFFUSE), "d");
}

TEST(ExportConfiguration, NamesThatWouldLeaveTheFolderAreRefused) {
    RenderPassesExportConfiguration configuration("c");
    testsupport::LogCapture log;
    configuration.fromJson(R"({"Diffuse": "../evil", "Reflection": "a/b"})");
    EXPECT_EQ(configuration.passFileName(RENDER_PASS_DIFFUSE), "Diffuse");
    EXPECT_EQ(configuration.passFileName(RENDER_PASS_REFLECTION), "Reflection");
    EXPECT_TRUE(log.contains("refused"));
}

class StoredConfigurationsTest : public ExportSceneTest {
protected:
    // Reads the raw preference text, so the stored form can be checked without going through the
    // loader.
    std::string stored() const {
        return preferences->attributes().attribute(A_RENDER_PASSES_EXPORT_CONFIGURATIONS).getString();
    }
};

TEST_F(StoredConfigurationsTest, ListRoundTripsThroughThePreferences) {
    std::vector<RenderPassesExportConfigurationRef> saved;
    for (const char* name : {"first", "second", "third"}) saved.push_back(makeRef<RenderPassesExportConfiguration>(name));
    // Only the middle entry differs in a pass name, so a swap or a shared record would show in the
    // comparison below.
    saved[1]->setPassFileName(RENDER_PASS_DIFFUSE, "d2");
    saveRenderPassesExportConfigurations(saved, false, true);
    // Keys count from zero, so the third configuration is Config_2.
    EXPECT_NE(stored().find("\"Config_2\""), std::string::npos);

    std::vector<RenderPassesExportConfigurationRef> loaded;
    // Both switches start opposite to the saved values, which proves that the loader sets them.
    bool metadata = true, scene = false;
    loadRenderPassesExportConfigurations(loaded, metadata, scene);
    EXPECT_FALSE(metadata);
    EXPECT_TRUE(scene);
    ASSERT_EQ(loaded.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(loaded[i]->getName(), saved[i]->getName());
        EXPECT_EQ(namesOf(*loaded[i]), namesOf(*saved[i]));
    }

    saveRenderPassesExportConfigurations({}, true, false);
    EXPECT_EQ(stored(), "");
    loaded.clear();
    loadRenderPassesExportConfigurations(loaded, metadata, scene);
    EXPECT_TRUE(loaded.empty());
}

TEST_F(StoredConfigurationsTest, OnlyIndicesBelowTheMemberCountAreLoaded) {
    // Two members mean that indices 0 and 1 are tried: Config_0 loads, Config_1 is missing and
    // Config_2 is out of reach. Each value is JSON text inside a JSON string, hence the escaped
    // quotes. Config_0 has no name member and ends up as "default".
    preferences->attributes().attribute(A_RENDER_PASSES_EXPORT_CONFIGURATIONS).setString(
        R"({"Config_0": "{\"Diffuse\": \"zero\"}", "Config_2": "{\"name\": \"two\"}"})");
    std::vector<RenderPassesExportConfigurationRef> loaded;
    bool metadata = false, scene = true;
    loadRenderPassesExportConfigurations(loaded, metadata, scene);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0]->getName(), "default");
    EXPECT_EQ(loaded[0]->passFileName(RENDER_PASS_DIFFUSE), "zero");
    // The defaults of the switches.
    EXPECT_TRUE(metadata);
    EXPECT_FALSE(scene);

    // Text that does not parse gives an empty list, not an error to the caller.
    preferences->attributes().attribute(A_RENDER_PASSES_EXPORT_CONFIGURATIONS).setString("not json");
    loaded.clear();
    loadRenderPassesExportConfigurations(loaded, metadata, scene);
    EXPECT_TRUE(loaded.empty());
}

}  // namespace
