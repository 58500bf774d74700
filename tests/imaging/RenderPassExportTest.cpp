// Render-pass export: the multi-layer EXR file and its layers, the discrete files named from the template,
// the compositing project written first, and the refusals that keep files inside the output folder.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfInputFile.h>
#include <OpenEXR/ImfStringAttribute.h>
#include <gtest/gtest.h>

#include "RenderExportFixture.h"
#include "foundation/ThreadWithStatus.h"
#include "imaging/CompositingProject.h"
#include "imaging/ExrImage.h"
#include "imaging/RenderPassesExporter.h"
#include "render/passes/RenderPassTable.h"
#include "testsupport/LogCapture.h"
#include "testsupport/RunTool.h"
#include "testsupport/TempDir.h"

using namespace Veltra;
using export_test::ExportSceneTest;
using testsupport::LogCapture;
using testsupport::TempDir;

namespace {

// Reads the header back from disk, so the tests see what was really written. The OpenEXR channel
// list is kept sorted by name, with capitals before small letters, and the expected lists in the
// tests follow that order rather than the order of the exported passes. A file that is absent or
// is no EXR makes the constructor throw, which fails the calling test.
std::vector<std::string> exrChannels(const std::string& path) {
    Imf::InputFile file(path.c_str());
    std::vector<std::string> names;
    for (auto it = file.header().channels().begin(); it != file.header().channels().end(); ++it)
        names.push_back(it.name());
    return names;
}

// findTypedAttribute gives null both for an absent attribute and for one of another type. The
// placeholder text then contains no pass name, so the searches in the tests fail and the message
// shows why.
std::string exrStringAttribute(const std::string& path, const char* key) {
    Imf::InputFile file(path.c_str());
    const auto* attribute = file.header().findTypedAttribute<Imf::StringAttribute>(key);
    return attribute != nullptr ? attribute->value() : std::string("<missing>");
}

class RenderPassExportTest : public ExportSceneTest {
protected:
    // Runs before each test body, because gtest builds a new fixture object for every test. The
    // exporters of all tests below therefore start from the same preferences.
    RenderPassExportTest() { setPreferences(true, false); }
    // Belongs to one test's fixture object, so files of one test can't be found by another. Blocks
    // within one test do share it.
    TempDir dir;
    std::string out(const std::string& name) const { return (dir.path() / name).string(); }
};

TEST_F(RenderPassExportTest, MultiLayerFileHoldsBeautyUnnamedAndOtherPassesAsNamedLayers) {
    // The first flag chooses float pixels over 8-bit ones, the second gives the result an alpha
    // channel.
    source.makeResult({RENDER_PASS_BEAUTY, RENDER_PASS_DIFFUSE}, true, true);
    // A null name leaves the choice to the exporter: beauty becomes the unnamed layer, with plain
    // channels such as "R", and diffuse becomes "Diffuse", with channels such as "Diffuse.R".
    MultiLayerExrExporter exporter(source, {{RENDER_PASS_BEAUTY, nullptr}, {RENDER_PASS_DIFFUSE, nullptr}},
                                   FileName(out("render.exr")), true, 4, false, {}, true, false);
    ASSERT_TRUE(exporter.exportPasses());
    EXPECT_EQ(source.requestedType, HDR_TONEMAP);
    // Sorted by name, the Diffuse channels fall between "B" and "G", so the four beauty channels
    // don't stand together.
    EXPECT_EQ(exrChannels(out("render.exr")),
              (std::vector<std::string>{"A", "B", "Diffuse.A", "Diffuse.B", "Diffuse.G", "Diffuse.R", "G", "R"}));
    const std::string metadata = exrStringAttribute(out("render.exr"), "veltra");
    // The names are searched with their quotation marks, so only a whole quoted name counts and
    // not a longer word that contains it.
    EXPECT_NE(metadata.find("\"Beauty\""), std::string::npos) << metadata;
    EXPECT_NE(metadata.find("\"Diffuse\""), std::string::npos);
    // exrheader prints each attribute with its type, so this also checks that the metadata is
    // stored as a string. The single quotes keep a path with spaces in one piece for the shell.
    EXPECT_NE(testsupport::runTool("exrheader '" + out("render.exr") + "'").find("veltra (type string)"),
              std::string::npos);

    std::vector<CompositingLayer> layers;
    // The project has the image's name with its own extension and lies beside it.
    ASSERT_TRUE(readCompositingProject(out("render.vlprj"), layers));
    // One file makes one project layer, however many passes it holds. The passes are listed inside
    // that layer in export order, so index 1 is diffuse. The size checks are ASSERTs because the
    // lines after them index into the vectors.
    ASSERT_EQ(layers.size(), 1u);
    // The project names the image by its bare file name, without the folder.
    EXPECT_EQ(layers[0].source, "render.exr");
    EXPECT_EQ(layers[0].format, "exr");
    ASSERT_EQ(layers[0].passes.size(), 2u);
    EXPECT_EQ(layers[0].passes[1].passName, "Diffuse");
}

TEST_F(RenderPassExportTest, MultiLayerWithoutAlphaLeavesTheAlphaChannelsOut) {
    source.makeResult({RENDER_PASS_BEAUTY, RENDER_PASS_DIFFUSE}, true, false);
    // A given name replaces the pass's own one as the layer prefix, so diffuse appears as "diff.R"
    // and not as "Diffuse.R". In the sorted list the small "d" puts that layer after the unnamed
    // "R".
    MultiLayerExrExporter exporter(source, {{RENDER_PASS_BEAUTY, nullptr}, {RENDER_PASS_DIFFUSE, "diff"}},
                                   FileName(out("render.exr")), false, 4, true, {}, false, false);
    ASSERT_TRUE(exporter.exportPasses());
    EXPECT_EQ(source.requestedType, HDR_TONEMAP_LINEAR);
    EXPECT_EQ(exrChannels(out("render.exr")), (std::vector<std::string>{"B", "G", "R", "diff.B", "diff.G", "diff.R"}));
    // This exporter was built without the project option, so the image is the only output.
    EXPECT_FALSE(std::filesystem::exists(out("render.vlprj")));
}

TEST_F(RenderPassExportTest, TwoEntriesWithOneNameGiveOneLayerButBothPassesInTheMetadata) {
    source.makeResult({RENDER_PASS_DIFFUSE, RENDER_PASS_REFLECTION}, true, false);
    MultiLayerExrExporter exporter(source, {{RENDER_PASS_DIFFUSE, "X"}, {RENDER_PASS_REFLECTION, "X"}},
                                   FileName(out("render.exr")), true, 4, false, {}, false, false);
    ASSERT_TRUE(exporter.exportPasses());
    // Channel names are unique within an EXR header, so two entries called "X" can give only one
    // set of X channels. The pixel read below tells which pass filled them.
    EXPECT_EQ(exrChannels(out("render.exr")), (std::vector<std::string>{"X.B", "X.G", "X.R"}));
    Imf::InputFile file(out("render.exr").c_str());
    Imf::FrameBuffer frame;
    std::vector<float> red(8);
    // The strides are in bytes: 4 from pixel to pixel and 16 from row to row. Pixel (x, y) lands
    // at float x + 4 * y, so the eight floats hold two rows of up to four pixels and red[0] is the
    // first pixel.
    frame.insert("X.R", Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(red.data()), 4, 16));
    // The frame buffer has to be set before readPixels, which copies rows 0 and 1 into the slices
    // it describes.
    file.setFrameBuffer(frame);
    file.readPixels(0, 1);
    EXPECT_EQ(red[0], 2.0f);  // the reflection pass, the later one
    // The metadata is gathered per pass and not per layer, so the diffuse pass is still listed
    // although its pixels were replaced.
    const std::string metadata = exrStringAttribute(out("render.exr"), "veltra");
    EXPECT_NE(metadata.find("\"Diffuse\""), std::string::npos);
    EXPECT_NE(metadata.find("\"Reflection\""), std::string::npos);
}

TEST_F(RenderPassExportTest, MultiLayerFailuresWriteNoImage) {
    {
        // The project cannot replace a folder of its name.
        std::filesystem::create_directory(out("render.vlprj"));
        source.makeResult({RENDER_PASS_BEAUTY}, true, true);
        MultiLayerExrExporter exporter(source, {{RENDER_PASS_BEAUTY, nullptr}}, FileName(out("render.exr")), true, 4,
                                       false, {}, true, false);
        LogCapture log;
        // The project is written before the image, so when it fails the export ends with no EXR on
        // disk.
        EXPECT_FALSE(exporter.exportPasses());
        EXPECT_TRUE(log.contains("failed to save the compositing project"));
        EXPECT_FALSE(std::filesystem::exists(out("render.exr")));
    }
    {
        // 8-bit pixels cannot become a layer.
        source.makeResult({RENDER_PASS_BEAUTY}, false, true);
        // The blocks share one folder, and the render.vlprj directory from the first block is
        // still there. Each block uses a file name of its own, so leftovers can't affect its
        // checks.
        MultiLayerExrExporter exporter(source, {{RENDER_PASS_BEAUTY, nullptr}}, FileName(out("ldr.exr")), true, 4,
                                       false, {}, false, false);
        LogCapture log;
        EXPECT_FALSE(exporter.exportPasses());
        EXPECT_FALSE(std::filesystem::exists(out("ldr.exr")));
    }
    {
        // Stays switched off for the rest of the test, so this block has to come last.
        source.tonemapSucceeds = false;
        MultiLayerExrExporter exporter(source, {{RENDER_PASS_BEAUTY, nullptr}}, FileName(out("none.exr")), true, 4,
                                       false, {}, true, false);
        LogCapture log;
        EXPECT_FALSE(exporter.exportPasses());
        EXPECT_TRUE(log.contains("failed to tonemap the render passes"));
        EXPECT_FALSE(std::filesystem::exists(out("none.exr")));
        // A project was asked for here, yet none is left: tonemapping comes first, then the
        // project, then the image, and a failure at one step keeps the later ones from running.
        EXPECT_FALSE(std::filesystem::exists(out("none.vlprj")));
    }
}

TEST_F(RenderPassExportTest, DiscretePngIsNamedFromTheTemplateAndListsOnlyItsPass) {
    source.makeResult({RENDER_PASS_BEAUTY, RENDER_PASS_DIFFUSE}, false, true);
    // In the template %l stands for the entry's name and %e for the extension of the chosen
    // format. "pass %l.%e" with the entry "Diffuse" gives "pass Diffuse.png".
    DiscreteFileExporter exporter(source, {{RENDER_PASS_BEAUTY, "Beauty"}, {RENDER_PASS_DIFFUSE, "Diffuse"}},
                                  FileName(dir.path().string()), "pass %l.%e", LDR_TONEMAP, false, 4, false, {},
                                  "composite_info", false);
    // The project path is settled on construction, before anything is exported.
    EXPECT_EQ(exporter.projectFile().getFullString(), out("composite_info.vlprj"));
    ASSERT_TRUE(exporter.exportPasses());
    ASSERT_TRUE(std::filesystem::exists(out("pass Diffuse.png")));
    // With -t pngcheck prints the text chunks, which is where a PNG carries the metadata.
    const std::string chunks = testsupport::runTool("pngcheck -t '" + out("pass Diffuse.png") + "'");
    EXPECT_NE(chunks.find("veltra"), std::string::npos) << chunks;
    EXPECT_NE(chunks.find("Diffuse"), std::string::npos);
    // Each file describes only the pass it holds, so the Diffuse file must not mention beauty.
    EXPECT_EQ(chunks.find("\"Beauty\""), std::string::npos);

    std::vector<CompositingLayer> layers;
    ASSERT_TRUE(readCompositingProject(out("composite_info.vlprj"), layers));
    // Unlike the multi-layer export, every file is a project layer of its own with a single pass,
    // in the order of the entries.
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[1].source, "pass Diffuse.png");
    EXPECT_EQ(layers[1].format, "png");
    ASSERT_EQ(layers[1].passes.size(), 1u);
    EXPECT_EQ(layers[1].passes[0].passName, "Diffuse");
}

TEST_F(RenderPassExportTest, ProjectNameLandsInTheFolderOrReplacesItWhenAbsolute) {
    // A relative name is joined to the folder and gets the project extension. An absolute name
    // drops the folder, and its own extension is replaced, so "/tmp/x.txt" becomes "/tmp/x.vlprj".
    // An empty name gives an empty path, which means no project.
    const struct {
        std::string given;
        std::string expected;
    } cases[] = {
        {"composite_info", "/out/composite_info.vlprj"},
        {"/tmp/x.txt", "/tmp/x.vlprj"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // Only the path is asked for and exportPasses is not called, so "/out" need not exist and
        // the pass list may be empty.
        DiscreteFileExporter exporter(source, {}, FileName("/out"), "%l", HDR_TONEMAP, false, 4, false, {}, c.given,
                                      false);
        EXPECT_EQ(exporter.projectFile().getFullString(), c.expected) << c.given;
    }
}

TEST_F(RenderPassExportTest, NamesLeavingTheFolderAreRefusedAndTheOtherFilesStillWritten) {
    source.makeResult({RENDER_PASS_BEAUTY, RENDER_PASS_DIFFUSE, RENDER_PASS_REFLECTION}, false, true);
    // The export goes one level below the temporary folder, so that "../evil" would land where the
    // test can look for it.
    std::filesystem::create_directory(dir.path() / "inner");
    const std::string folder = out("inner");
    DiscreteFileExporter exporter(
        source, {{RENDER_PASS_BEAUTY, "../evil"}, {RENDER_PASS_DIFFUSE, "/etc/x"}, {RENDER_PASS_REFLECTION, "ok"}},
        FileName(folder), "%l.%e", LDR_TONEMAP, false, 4, false, {}, "", false);
    LogCapture log;
    // A refused name makes the whole export report failure, but the loop goes on and "ok" is still
    // written.
    EXPECT_FALSE(exporter.exportPasses());
    EXPECT_TRUE(log.contains("refused"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/ok.png"));
    EXPECT_FALSE(std::filesystem::exists(out("evil.png")));
    // The iterator doesn't descend into subfolders, so the one entry is "inner" itself. Anything
    // written beside it would raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // Here the entry's name is harmless and the template supplies the leading slash: "/%l.%e"
    // expands to "/b.png". The check therefore has to look at the expanded name and not just at
    // the entry.
    DiscreteFileExporter absolute(source, {{RENDER_PASS_BEAUTY, "b"}}, FileName(folder), "/%l.%e", LDR_TONEMAP,
                                  false, 4, false, {}, "", false);
    EXPECT_FALSE(absolute.exportPasses());
}

TEST_F(RenderPassExportTest, OneFailingFileFailsTheExportWhileTheOthersAreWritten) {
    source.makeResult({RENDER_PASS_BEAUTY, RENDER_PASS_DIFFUSE}, true, false);
    std::filesystem::create_directory(out("a.exr"));  // a folder where the first file should go
    DiscreteFileExporter exporter(source, {{RENDER_PASS_BEAUTY, "a"}, {RENDER_PASS_DIFFUSE, "b"}},
                                  FileName(dir.path().string()), "%l.%e", HDR_TONEMAP, true, 4, false, {}, "", false);
    LogCapture log;
    EXPECT_FALSE(exporter.exportPasses());
    // A discrete file holds its pass as the unnamed layer, so the channels have no "b." prefix.
    // That the file exists at all shows that the failure of the first one did not stop the loop.
    EXPECT_EQ(exrChannels(out("b.exr")), (std::vector<std::string>{"B", "G", "R"}));
}

TEST_F(RenderPassExportTest, EightBitPixelsAreNeverGivenToAnExrWriter) {
    source.makeResult({RENDER_PASS_BEAUTY}, false, true);
    {
        DiscreteFileExporter exporter(source, {{RENDER_PASS_BEAUTY, "b"}}, FileName(dir.path().string()), "%l.%e",
                                      LDR_TONEMAP, true, 4, false, {}, "project", false);
        LogCapture log;
        EXPECT_FALSE(exporter.exportPasses());
        // The clash of 8-bit tonemapping with the EXR format is found before any rendering work is
        // asked for.
        EXPECT_EQ(source.tonemapCalls, 0);
    }
    {
        // A PNG export whose template names an EXR file.
        DiscreteFileExporter exporter(source, {{RENDER_PASS_BEAUTY, "b"}}, FileName(dir.path().string()), "%l.exr",
                                      LDR_TONEMAP, false, 4, false, {}, "", false);
        LogCapture log;
        EXPECT_FALSE(exporter.exportPasses());
    }
    // Covers both blocks. The first one named a project, so this also shows that the refusal comes
    // before the project is written.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(RenderPassExportTest, ExportThreadRunsTheExporterWithItsStatus) {
    source.tonemapSucceeds = false;
    MultiLayerExrExporter exporter(source, {{RENDER_PASS_BEAUTY, nullptr}}, FileName(out("x.exr")), true, 4, false,
                                   {}, false, false);
    RenderPassesExportThread thread(exporter);
    EXPECT_EQ(thread.threadName(), "Render passes export thread");
    EXPECT_FALSE(thread.isCancellable());
    LogCapture log;
    // run() is called directly, so the export takes place on the test's own thread and has ended
    // before the checks.
    thread.run();
    EXPECT_FALSE(thread.succeeded());
    // The single call shows that the failure came from the exporter having run, and not from a
    // thread that did nothing.
    EXPECT_EQ(source.tonemapCalls, 1);
}

TEST(DeepExportWriter, ResultWithoutBeautyBufferIsRefused) {
    RenderResultStatistics stats;
    // The statistics are cleared before the fields are set, so whatever isn't named here has its
    // cleared value.
    stats.clear();
    stats.size = {2, 2};
    stats.isHdr = true;
    stats.deepImage = 1;
    // Diffuse is the only pass added, so the result has no beauty buffer for the deep writer to
    // use.
    stats.addTonemapPass(RENDER_PASS_DIFFUSE);
    RefPtr<TonemapResult> result(new TonemapResult(stats));
    TempDir dir;
    ExrDeepImageWriter writer(result, nullptr, nullptr);
    LogCapture log;
    EXPECT_FALSE(writer.write(FileName((dir.path() / "deep.exr").string())));
    EXPECT_TRUE(log.contains("buffer should never be NULL"));
    // The refusal comes before the output is created, so not even an empty file remains.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ExportPassName, BeautyIsTheUnnamedLayer) {
    // An empty name means channels without a prefix, which is what viewers show as the main image
    // of an EXR.
    EXPECT_EQ(exportPassName(RENDER_PASS_BEAUTY), "");
    EXPECT_EQ(exportPassName(RENDER_PASS_DIFFUSE), "Diffuse");
}

}  // namespace
