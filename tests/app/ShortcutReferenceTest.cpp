// The shortcut pages that users read (docs/shortcuts.md and the README's table) are the command table's: made
// from the registered commands, they equal the committed pages, so a changed key or description fails here
// until the docs target has written them again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ShortcutReference.h"
#include "testsupport/TempDir.h"

namespace {

using testsupport::readFileBytes;

const std::filesystem::path kSource = VELTRA_SOURCE_FOLDER;
constexpr const char* kRegenerate = "run the docs target: cmake --build <build folder> --target docs";

TEST(ShortcutReference, TheCommittedPagesAreTheCommandTables) {
    EXPECT_EQ(readFileBytes(kSource / "docs" / "shortcuts.md"), Veltra::docs::shortcutPage()) << kRegenerate;
    const std::string readme = readFileBytes(kSource / "README.md");
    EXPECT_EQ(Veltra::docs::replaceReadmeShortcutBlock(readme, Veltra::docs::readmeShortcutBlock()), readme)
        << kRegenerate;
}

TEST(ShortcutReference, PagesNameTheDefaultKeysAsMenusShowThem) {
    const std::string page = Veltra::docs::shortcutPage();
    EXPECT_NE(page.find("| 10 | Quit | `ctrl + Q` | Quit VeltraRender. |"), std::string::npos) << page;
    EXPECT_NE(page.find("| Save as… | `ctrl + shift + S` |"), std::string::npos) << page;
    const std::string block = Veltra::docs::readmeShortcutBlock();
    EXPECT_NE(block.find("| `ctrl + Z` |"), std::string::npos) << block;
    // Commands without a default key stay out of the README's table.
    EXPECT_EQ(block.find("Show the license"), std::string::npos) << block;
}

TEST(ShortcutReference, ReplacingTheBlockNeedsBothMarkers) {
    const std::string block = Veltra::docs::readmeShortcutBlock();
    EXPECT_TRUE(Veltra::docs::replaceReadmeShortcutBlock("no markers", block).empty());
    const std::string text = std::string("a\n") + Veltra::docs::kReadmeShortcutsBegin + "\nold\n" +
                             Veltra::docs::kReadmeShortcutsEnd + "\nb\n";
    EXPECT_EQ(Veltra::docs::replaceReadmeShortcutBlock(text, "NEW"), "a\nNEW\nb\n");
}

}  // namespace
