// Text file resources: loading through the hooks, reuse and reload, failures, and saving.
#include <gtest/gtest.h>

#include <sstream>

#include "FileTestHelpers.h"
#include "files/TextFileResource.h"
#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"
#include "nodetypes/services/FileLoaders.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

namespace {

using namespace Veltra;

using filetest::plainFile;

// The file has a Windows line end and a Unix one, and the text comes back with both unchanged, so
// loading translates nothing.
TEST(TextFileResourceTest, LoadsTheWholeFileAndReusesItUnlessReloaded) {
    testsupport::TempDir dir;
    const std::string path = (dir / "script.txt").string();
    testsupport::writeFileBytes(path, "line one\r\nline two\n");
    const FileDataRef<TextFile> text = loadTextFile(plainFile(path), false);
    ASSERT_TRUE(text);
    EXPECT_STREQ(text->settings()->attribute(A_TEXT).getString(), "line one\r\nline two\n");
    // Comparing the pointers shows that the second load hands out the same resource object, not an
    // equal copy.
    EXPECT_EQ(loadTextFile(plainFile(path), false).get(), text.get());

    // The path stays the same and only the bytes change, so a new object with the new text can
    // come only from the reload flag.
    testsupport::writeFileBytes(path, "changed");
    const FileDataRef<TextFile> reloaded = loadTextFile(plainFile(path), true);
    ASSERT_TRUE(reloaded);
    EXPECT_NE(reloaded.get(), text.get());
    EXPECT_STREQ(reloaded->settings()->attribute(A_TEXT).getString(), "changed");

    std::ostringstream out;
    EXPECT_TRUE(reloaded->save(out, nullptr, nullptr));
    EXPECT_EQ(out.str(), "changed");
    // A stream that is already bad stands in for a failing disk: save must return false and log
    // the path the resource was loaded from.
    std::ostringstream broken;
    broken.setstate(std::ios::badbit);
    testsupport::LogCapture log;
    EXPECT_FALSE(reloaded->save(broken, nullptr, nullptr));
    EXPECT_TRUE(log.contains("failed to text image file \"" + path + "\""));
}

// A missing file, a relative name and an empty name each give an empty reference, so callers have
// to test the result before using it.
TEST(TextFileResourceTest, UnreadableNamesGiveNoResource) {
    testsupport::TempDir dir;
    EXPECT_FALSE(loadTextFile(plainFile((dir / "missing.txt").string()), false));
    testsupport::LogCapture log;
    EXPECT_FALSE(loadTextFile(plainFile("relative.txt"), false));
    EXPECT_TRUE(log.contains("FileName::toJuceFile() can be called only on absolute file names"));
    EXPECT_FALSE(loadTextFile(PackagedFileName(), false));
}

}  // namespace
