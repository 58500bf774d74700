// veltra.file: path arithmetic on path texts, template resolution, the file-system functions on absolute paths
// (in a temporary folder), directory listings, checksums (checked by Python's zlib) and the functions scene
// scripts may not call.
#include <gmock/gmock.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "LuaUtilityTestFixture.h"
#include "PythonCheck.h"
#include "lua/host/LuaGraphScript.h"
#include "testsupport/TempDir.h"

namespace Veltra::luatest {
namespace {

using ::testing::HasSubstr;

class LuaFileModuleTest : public LuaUtilityTest {
protected:
    testsupport::TempDir folder;

    // The global dir lets a chunk build absolute paths by joining texts, as in dir .. '/five.txt'.
    LuaFileModuleTest() {
        lua_pushstring(script->state(), folder.str().c_str());
        lua_setglobal(script->state(), "dir");
    }

    // The text the chunk returns, or its error.
    std::string text(const std::string& expression) {
        lua_State* L = script->state();
        // A failed load and a failed call both leave their message on top of the stack, so one
        // branch serves both. The || keeps lua_pcall from running after a failed load.
        if (luaL_loadstring(L, ("return " + expression).c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
            // The prefix keeps an error from passing for a returned text, so tests that expect an
            // error search for a part of it.
            std::string error = std::string("error: ") + lua_tostring(L, -1);
            lua_pop(L, 1);
            return error;
        }
        size_t length = 0;
        const char* value = lua_tolstring(L, -1, &length);
        // lua_tolstring gives null for booleans, nil and tables, which is why the isAbsolute cases
        // wrap their call in tostring(). The copy has to be made before the pop, since Lua may
        // free the string after it.
        std::string result = value != nullptr ? std::string(value, length) : "(not a string)";
        lua_pop(L, 1);
        return result;
    }
};

TEST_F(LuaFileModuleTest, PathArithmeticWorksOnTheTextsOfFileNames) {
    struct Case {
        const char* expression;
        const char* result;
    };
    // In join an absolute part discards what stood before it, so '/a', 'b', '/c', 'd' gives
    // "/c/d". Each ".." removes one part and stops at the root: the third one after "/a/b" has
    // nothing left to remove. Four backslashes here are one in the Lua string, and it counts as a
    // separator. A dot in a folder name starts no extension, but the leading dot of ".profile"
    // does, which leaves an empty name.
    const Case cases[] = {
        {"veltra.file.join('/a', 'b', '/c', 'd')", "/c/d"},
        {"veltra.file.join('a', '../b')", "b"},
        {"veltra.file.join('/a/b', '..', '..', '..', 'c')", "/c"},
        {"veltra.file.join('a\\\\b', 'c/')", "a/b/c"},
        {"veltra.file.join()", ""},
        {"veltra.file.join(1, 2)", "1/2"},
        {"veltra.file.getFileExtension('/x/Photo.JPG')", ".jpg"},
        {"veltra.file.getFileExtension('/x/README')", ""},
        {"veltra.file.getFileExtension('/x.d/README')", ""},
        {"veltra.file.getFileNameWithoutExtension('/a/b.tar.gz')", "b.tar"},
        {"veltra.file.getFileNameWithoutExtension('.profile')", ""},
        {"veltra.file.getFileNameWithoutExtension('/a/plain')", "plain"},
        {"veltra.file.getFileName('/a/b/c.txt')", "c.txt"},
        {"veltra.file.getFileName('/')", ""},
        {"veltra.file.getParentDirectory('/a/b/c.txt')", "/a/b"},
        {"veltra.file.getParentDirectory('a/b')", "a"},
        {"veltra.file.getParentDirectory('/a')", "/"},
        {"tostring(veltra.file.isAbsolute('a/b'))", "false"},
        {"tostring(veltra.file.isAbsolute('/a/../b'))", "true"},
    };
    for (const Case& c : cases) EXPECT_EQ(text(c.expression), c.result) << c.expression;
}

TEST_F(LuaFileModuleTest, TemplatesResolveTheirPlaceholders) {
    EXPECT_EQ(text("veltra.file.resolveTemplate('100%%', {})"), "100%");
    EXPECT_EQ(text("veltra.file.resolveTemplate('abc%', {})"), "abc");
    // A placeholder is matched with the first letter of a key, so %e finds "ext". The number 7 is
    // accepted as text.
    EXPECT_EQ(text("veltra.file.resolveTemplate('%e_%x', {ext = 'png', x = 7})"), "png_7");
    // "%%" is turned into "%" before any key is looked at, so the key '%' has no effect. The
    // remaining "%t" takes the value given in the table.
    EXPECT_EQ(text("veltra.file.resolveTemplate('%%%t', {['%'] = 'no', t = 'now'})"), "%now");
    // An empty key has no first letter and is skipped. A placeholder without a value stays in the
    // text as it is.
    EXPECT_EQ(text("veltra.file.resolveTemplate('%q', {[''] = 'skip'})"), "%q");
    EXPECT_THAT(text("veltra.file.resolveTemplate('a', 'no table')"),
                HasSubstr("expecting a table with resolution strings"));
    EXPECT_THAT(text("veltra.file.resolveTemplate('a', {n = {}})"), HasSubstr("expecting strings as keys and values"));
}

TEST_F(LuaFileModuleTest, TheTimePlaceholderIsTheLocalTime) {
    // The clock is read before and after the call. If both readings agree, the call used the same
    // second and its result can be compared; if not, another attempt is made.
    for (int attempt = 0; attempt < 3; ++attempt) {
        char before[16], after[16];
        std::time_t now = std::time(nullptr);
        std::strftime(before, sizeof(before), "%H_%M_%S", std::localtime(&now));
        // The table has no t, so the function fills in the time itself. It has no key for %e
        // either, so that one stays as it stands.
        const std::string resolved = text("veltra.file.resolveTemplate('%n_%t.%e', {n = 'shot'})");
        now = std::time(nullptr);
        std::strftime(after, sizeof(after), "%H_%M_%S", std::localtime(&now));
        if (std::string(before) != after) continue;  // the second changed in between
        EXPECT_EQ(resolved, std::string("shot_") + before + ".%e");
        return;
    }
    FAIL() << "the clock never held still for a call";
}

TEST_F(LuaFileModuleTest, SpecialDirectoriesAreTheSystemsFolders) {
    const char* home = std::getenv("HOME");
    // The comparison below would build a string from a null pointer if HOME were not set, so the
    // test has to end here.
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(text("veltra.file.getSpecialDirectories().userHomeDirectory"), home);
    // The count is exact, so a folder added to the function's result has to be counted here as
    // well. The second argument of each assert puts the key or the count into the error.
    EXPECT_EQ(run("local d = veltra.file.getSpecialDirectories()\n"
                  "local count = 0 for k, v in pairs(d) do count = count + 1 assert(type(v) == 'string', k) end\n"
                  "assert(count == 6, count)\n"
                  "assert(veltra.file.isAbsolute(d.tempDirectory) and veltra.file.exists(d.currentExecutableFile))\n"),
              "");
}

TEST_F(LuaFileModuleTest, FileSystemFunctionsRequireAbsolutePaths) {
    // One argument list serves all the functions: the relative path comes first, and the rest
    // fills the parameters of those that take more. The path has to be refused before anything
    // else is looked at, whatever follows it.
    for (const char* function : {"exists", "isDirectory", "getFileSize", "hasWriteAccess", "isHidden",
                                 "getLinkTarget", "createFile", "createDirectory", "remove", "copy", "move",
                                 "copyDirectory", "listDirectory", "checksum"})
        EXPECT_THAT(text(std::string("veltra.file.") + function + "('a/b', '/x', true, true, true, true)"),
                    HasSubstr("path \"a/b\" is not absolute"))
            << function;
    // The path is simplified before the check, so the message shows "../b" and not the text that
    // was passed.
    EXPECT_THAT(text("veltra.file.exists('a/../../b')"), HasSubstr("path \"../b\" is not absolute"));
}

TEST_F(LuaFileModuleTest, QueriesAnswerForFilesAndFolders) {
    testsupport::writeFileBytes(folder / "five.txt", "12345");
    testsupport::writeFileBytes(folder / ".hidden", "");
    std::filesystem::create_symlink(folder / "five.txt", folder / "link");
    std::filesystem::create_directory(folder / "sub");
    // A folder and a missing file give the same getFileSize error. hasWriteAccess is true for
    // new.txt although no such file exists yet, and getLinkTarget gives back the path itself for a
    // file that is no link.
    EXPECT_EQ(run("local f = veltra.file\n"
                  "assert(f.exists(dir .. '/five.txt') and f.exists(dir .. '/sub'))\n"
                  "assert(not f.exists(dir .. '/none'))\n"
                  "assert(f.isDirectory(dir .. '/sub') and not f.isDirectory(dir .. '/five.txt'))\n"
                  "assert(f.getFileSize(dir .. '/five.txt') == 5)\n"
                  "fails('path to non-existing file.', f.getFileSize, dir .. '/sub')\n"
                  "fails('path to non-existing file.', f.getFileSize, dir .. '/none')\n"
                  "assert(f.isHidden(dir .. '/.hidden') and not f.isHidden(dir .. '/five.txt'))\n"
                  "assert(f.hasWriteAccess(dir .. '/five.txt') and f.hasWriteAccess(dir .. '/new.txt'))\n"
                  "assert(f.getLinkTarget(dir .. '/link') == dir .. '/five.txt')\n"
                  "assert(f.getLinkTarget(dir .. '/five.txt') == dir .. '/five.txt')\n"),
              "");
}

TEST_F(LuaFileModuleTest, CreatingReportsSuccessAndTheReasonOfAFailure) {
    testsupport::writeFileBytes(folder / "file", "x");
    // createFile makes the missing folders a and b on its way. Both functions return a success
    // flag and a text that is empty on success. An existing folder counts as success, but a path
    // below a plain file fails with a reason.
    EXPECT_EQ(run("local f = veltra.file\n"
                  "local ok, err = f.createFile(dir .. '/a/b/c.txt')\n"
                  "assert(ok == true and err == '', err)\n"
                  "assert(f.getFileSize(dir .. '/a/b/c.txt') == 0)\n"
                  "ok, err = f.createDirectory(dir .. '/d/e')\n"
                  "assert(ok and err == '' and f.isDirectory(dir .. '/d/e'))\n"
                  "ok, err = f.createDirectory(dir .. '/d/e')\n"
                  "assert(ok and err == '', 'an existing folder is success')\n"
                  "ok, err = f.createFile(dir .. '/file/below')\n"
                  "assert(ok == false and #err > 0, 'a file cannot hold a file')\n"
                  "ok, err = f.createDirectory(dir .. '/file/below')\n"
                  "assert(ok == false and #err > 0)\n"),
              "");
    // The two failed calls must not have replaced the file in their way by a folder.
    EXPECT_EQ(testsupport::readFileBytes(folder / "file"), "x");
}

TEST_F(LuaFileModuleTest, CopyMoveAndRemoveChangeTheFileSystem) {
    testsupport::writeFileBytes(folder / "a.txt", "alpha");
    testsupport::writeFileBytes(folder / "b.txt", "beta");
    // The leaf lies two levels down, so copyDirectory has to descend and remove has to delete a
    // folder that is not empty.
    std::filesystem::create_directories(folder / "tree" / "inner");
    testsupport::writeFileBytes(folder / "tree" / "inner" / "leaf", "leaf");
    // The order matters: a.txt is copied to c.txt before b.txt is moved over it. So c.txt ends
    // with "alpha" and a.txt with "beta". The tree is removed after its copy was made, so the leaf
    // read below cannot come from the original.
    EXPECT_EQ(run("local f = veltra.file\n"
                  "assert(f.copy(dir .. '/a.txt', dir .. '/c.txt'))\n"
                  "assert(f.move(dir .. '/b.txt', dir .. '/a.txt'), 'replaces the destination')\n"
                  "assert(not f.exists(dir .. '/b.txt'))\n"
                  "assert(not f.move(dir .. '/none', dir .. '/x'))\n"
                  "assert(f.copyDirectory(dir .. '/tree', dir .. '/copy'))\n"
                  "assert(not f.copyDirectory(dir .. '/a.txt', dir .. '/copy2'), 'no folder')\n"
                  "assert(f.remove(dir .. '/tree'))\n"
                  "assert(not f.exists(dir .. '/tree'))\n"),
              "");
    EXPECT_EQ(testsupport::readFileBytes(folder / "a.txt"), "beta");
    EXPECT_EQ(testsupport::readFileBytes(folder / "c.txt"), "alpha");
    EXPECT_EQ(testsupport::readFileBytes(folder / "copy" / "inner" / "leaf"), "leaf");
}

TEST_F(LuaFileModuleTest, ScriptedGraphsCannotRemoveOrMoveFiles) {
    testsupport::writeFileBytes(folder / "keep.txt", "keep");
    // The ban depends on the kind of script, so this test runs its chunks in a graph script. The
    // global dir is set in the fixture's script alone, hence the paths pasted into the chunks.
    LuaGraphScript graph("return {}", "", FileName());
    const std::string path = (folder / "keep.txt").string();
    EXPECT_THAT(runIn(graph, "veltra.file.remove('" + path + "')"),
                HasSubstr("The function veltra.file.remove cannot be called by scripted graphs."));
    EXPECT_THAT(runIn(graph, "veltra.file.move('" + path + "', '" + path + ".moved')"),
                HasSubstr("The function veltra.file.move cannot be called by scripted graphs."));
    // A query stays allowed in the same script, so the ban covers single functions and not the
    // whole module.
    EXPECT_EQ(runIn(graph, "assert(veltra.file.exists('" + path + "'))"), "");
    EXPECT_EQ(testsupport::readFileBytes(folder / "keep.txt"), "keep");
}

TEST_F(LuaFileModuleTest, ListingsFollowTheirFlagsAndPattern) {
    testsupport::writeFileBytes(folder / "a.lua", "");
    testsupport::writeFileBytes(folder / "b.txt", "");
    testsupport::writeFileBytes(folder / ".h.lua", "");
    std::filesystem::create_directories(folder / "sub");
    testsupport::writeFileBytes(folder / "sub" / "c.lua", "");
    // names() cuts off the folder and its slash, hence #dir + 2, and sorts, so the order of the
    // listing does not matter. The flags stand for files, folders, leaving out hidden ones, and
    // descending. With '*.lua' the folder sub does not match the pattern, yet sub/c.lua is found,
    // so the pattern does not limit the descent. A missing folder gives an empty list, and 1 is
    // refused where a boolean is due.
    EXPECT_EQ(run("local f = veltra.file\n"
                  "local function names(t)\n"
                  "  local n = {} for i, p in ipairs(t) do n[#n + 1] = p:sub(#dir + 2) end\n"
                  "  table.sort(n) return table.concat(n, ' ')\n"
                  "end\n"
                  "local function check(expected, ...)\n"
                  "  local got = names(f.listDirectory(dir, ...))\n"
                  "  assert(got == expected, expected .. ' / ' .. got)\n"
                  "end\n"
                  "check('.h.lua a.lua b.txt', true, false, false, false)\n"
                  "check('a.lua b.txt', true, false, true, false)\n"
                  "check('sub', false, true, false, false)\n"
                  "check('.h.lua a.lua b.txt sub', true, true, false, false)\n"
                  "check('.h.lua a.lua sub/c.lua', true, false, false, true, '*.lua')\n"
                  "check('a.lua sub/c.lua', true, false, true, true, '*.lua')\n"
                  "fails('either dirs or files must be true', f.listDirectory, dir, false, false, false, false)\n"
                  "fails('boolean expected', f.listDirectory, dir, 1, true, false, false)\n"
                  "assert(#f.listDirectory(dir .. '/none', true, true, false, true) == 0)\n"),
              "");
}

TEST_F(LuaFileModuleTest, RecursiveListingsEndOnLinkCycles) {
    std::filesystem::create_directories(folder / "loop");
    // The link leads from loop back to the folder that holds it, so following it without a check
    // would go on through loop/back/loop/back.
    std::filesystem::create_directory_symlink(folder.path(), folder / "loop" / "back");
    // The bound leaves open whether the link itself is listed; it demands that loop is found and
    // that the walk ends soon.
    EXPECT_EQ(run("local found = veltra.file.listDirectory(dir, false, true, false, true)\n"
                  "assert(#found >= 1 and #found < 10, #found)\n"),
              "");
}

TEST_F(LuaFileModuleTest, ChecksumsAreTheStandardCrc32) {
    testsupport::writeFileBytes(folder / "digits", "123456789");
    testsupport::writeFileBytes(folder / "empty", "");
    // 3421780262 is above 2147483647, so a checksum passed through a signed 32-bit number would
    // come out negative here. An empty file gives 0. A missing path and a folder, which exists but
    // cannot be read as a file, have different messages.
    EXPECT_EQ(run("local f = veltra.file\n"
                  "assert(f.checksum(dir .. '/digits') == 3421780262)\n"
                  "assert(f.checksum(dir .. '/empty') == 0)\n"
                  "fails('\"' .. dir .. '/none\" doesn\\'t exist.', f.checksum, dir .. '/none')\n"
                  "fails('failed to read \"' .. dir .. '\"', f.checksum, dir)\n"),
              "");
}

TEST_F(LuaFileModuleTest, ChecksumsOfLargerFilesEqualZlibs) {
    // Sizes around the read block (1 MiB) and up to 3 MiB.
    std::mt19937 random(7);
    std::string lines;
    // 1 << 20 bytes fill one block exactly, one byte more needs a second, and 3 MiB less 3 bytes
    // ends in a third block that is not full.
    for (size_t size : {size_t(1), size_t(1000), size_t(1) << 20, (size_t(1) << 20) + 1, (size_t(3) << 20) - 3}) {
        std::string bytes(size, '\0');
        // The generator starts from a fixed seed, so each run writes the same bytes and a failure
        // can be repeated.
        for (char& byte : bytes) byte = static_cast<char>(random());
        const std::string path = (folder / std::string("r").append(std::to_string(size))).string();
        testsupport::writeFileBytes(path, bytes);
        // Adds one Lua statement that writes a line of checksum, space and path. '%.0f' prints the
        // checksum as plain digits without fraction or exponent.
        lines += "out:write(string.format('%.0f', veltra.file.checksum('" + path + "')), ' " + path + "\\n')\n";
    }
    const std::string list = (folder / "checksums.txt").string();
    // All statements run as one chunk between open and close. The close has to come before the
    // Python check, since lines still in the buffer would be missing from the list.
    ASSERT_EQ(run("local out = assert(io.open('" + list + "', 'w'))\n" + lines + "out:close()\n"), "");
    VELTRA_EXPECT_PYTHON_CHECK(runPythonCheck("check_checksums.py", {list}));
}

}  // namespace
}  // namespace Veltra::luatest
