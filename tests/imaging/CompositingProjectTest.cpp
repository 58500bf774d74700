// The compositing project file: its text form and the reader's acceptance of versions and layers.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "imaging/CompositingProject.h"
#include "testsupport/TempDir.h"

namespace {

// Checks the project file from both ends: the writer's output is compared as exact text, and the
// reader is fed hand-written JSON with chosen versions and layers. Each test works in its own
// temporary directory and passes data through a file on disk. The reader reports success through
// its return value and delivers the layers through an output vector.
std::string readText(const std::string& path) {
    // Binary mode keeps carriage returns in the text. Text mode on Windows would turn them into
    // plain line feeds and hide what the writer test looks for.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before a reader opens it. Opening also truncates, so one path can be reused for several inputs.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(CompositingProject, WritesBaseNamesWithTwoSpaceIndentationAndLineFeedsOnly) {
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "p.vlprj").string();
    // The source has a folder, but the expected text holds only "pass Diffuse.png".
    ASSERT_TRUE(writeCompositingProject({{"/some/folder/pass Diffuse.png", "png", {{"Diffuse", true, false, false}}}},
                                        path));
    const std::string text = readText(path);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text,
              "{\n"
              "  \"veltraVersion\": 3040000,\n"
              "  \"versionMajor\": 1,\n"
              "  \"versionMinor\": 0,\n"
              "  \"layers\": [\n"
              "    {\n"
              "      \"source\": \"pass Diffuse.png\",\n"
              "      \"format\": \"png\",\n"
              "      \"passes\": [\n"
              "        {\n"
              "          \"passName\": \"Diffuse\",\n"
              "          \"premultAlpha\": true,\n"
              "          \"isLinear\": false,\n"
              "          \"isHdr\": false\n"
              "        }\n"
              "      ]\n"
              "    }\n"
              "  ]\n"
              "}");
    std::vector<CompositingLayer> layers;
    ASSERT_TRUE(readCompositingProject(path, layers));
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_TRUE(layers[0].passes[0].premultAlpha);
    EXPECT_FALSE(layers[0].passes[0].isHdr);
}

TEST(CompositingProject, ReaderAcceptsOnlyKnownMajorVersions) {
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "p.vlprj").string();
    const std::string layers = R"("layers": [{"source": "a.png", "format": "png", "passes": [{"passName": "Beauty"}]}])";
    // Each version text brings its own trailing comma, so the empty one still gives valid JSON.
    // That case tests a missing major version, which is refused rather than taken as 0.
    const struct {
        std::string version;
        bool accepted;
    } cases[] = {{R"("versionMajor": 0,)", true}, {R"("versionMajor": 1,)", true},
                 {R"("versionMajor": 2,)", false}, {"", false}};
    for (const auto& c : cases) {
        writeText(path, "{" + c.version + layers + "}");
        // A new vector for each case, so the layer count cannot include an earlier read.
        std::vector<CompositingLayer> read;
        EXPECT_EQ(readCompositingProject(path, read), c.accepted) << c.version;
        if (c.accepted) {
            ASSERT_EQ(read.size(), 1u);
            // Missing flags read as HDR and linear without premultiplied alpha.
            EXPECT_TRUE(read[0].passes[0].isHdr);
            EXPECT_TRUE(read[0].passes[0].isLinear);
            EXPECT_FALSE(read[0].passes[0].premultAlpha);
        }
    }
}

TEST(CompositingProject, LayersWithoutNamedPassesAreSkippedAndNoLayerIsFailure) {
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "p.vlprj").string();
    // The first layer falls away because none of its passes has a name, the second because its
    // source is empty despite a named pass. The third stays but loses its unnamed pass, leaving
    // one layer with one pass.
    writeText(path, R"({"versionMajor": 1, "layers": [
        {"source": "a.png", "format": "png", "passes": [{"passName": ""}, {}]},
        {"source": "", "format": "png", "passes": [{"passName": "Beauty"}]},
        {"source": "b.exr", "format": "exr", "passes": [{"passName": ""}, {"passName": "Diffuse"}]}]})");
    std::vector<CompositingLayer> read;
    ASSERT_TRUE(readCompositingProject(path, read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].source, "b.exr");
    ASSERT_EQ(read[0].passes.size(), 1u);

    // Well-formed JSON with a known version, yet no layer remains once the one without passes is
    // skipped, and that counts as failure.
    writeText(path, R"({"versionMajor": 1, "layers": [{"source": "a.png", "format": "png", "passes": []}]})");
    EXPECT_FALSE(readCompositingProject(path, read));
    // Valid JSON too, but with an array at the top where an object is expected; the reader has to
    // return false here.
    writeText(path, R"([1, 2])");
    EXPECT_FALSE(readCompositingProject(path, read));
}

}  // namespace
