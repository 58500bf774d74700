// The script manager: header lines, the script lists and their search index, and stand-alone runs (results,
// errors, preload scripts, nested runs and abort, kept app storage).
#include <gtest/gtest.h>

#include <cstdlib>

#include "LuaHostFixture.h"
#include "app/ResourceRecordTable.h"
#include "app/SearchIndex.h"
#include "lua/host/LuaScriptFiles.h"
#include "lua/host/LuaScriptManager.h"
#include "services/AppServices.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

namespace Veltra::luatest {
namespace {

using testsupport::LogCapture;
using testsupport::TempDir;
using testsupport::writeFileBytes;

// One row: a script text and what the entry must hold after parsing. An empty author or version
// means that no line in the text counted as that key.
struct HeaderCase {
    const char* source;
    ShortcutKeyPress shortcut;
    const char* author;
    const char* version;
};

TEST(ScriptHeaderTest, ReadsKeysOfCountedLines) {
    // Blank lines do not count towards the limit. Each round adds one counted line and one blank
    // line, so the limit is used up exactly when the author line comes, and it is not read.
    const std::string farLine = [] {
        std::string text;
        for (int i = 0; i < kScriptHeaderLineLimit; ++i) text += "x = 1\n\n";
        return text + "-- @author late\n";
    }();
    // One counted line fewer than the limit makes the author line the last one read. The two blank
    // lines per round make the text longer than farLine in physical lines, which shows that those
    // are not what is counted.
    const std::string nearLine = [] {
        std::string text;
        for (int i = 0; i < kScriptHeaderLineLimit - 1; ++i) text += "x = 1\n\n\n";
        return text + "-- @author early\n";
    }();
    // What the rows fix: spaces around the plus signs and at both ends are ignored; a shortcut
    // without a modifier gives none; three dashes, a space after the @, a capital letter or an
    // absent value do not make an author line. In the fourth row a tab may follow the dashes, a
    // lone carriage return ends a line, and the later of two version lines wins, hence "2". The
    // long texts need named strings because the rows keep bare pointers.
    const HeaderCase cases[] = {
        {"   -- @shortcut ctrl + shift + K   \n", {'K', ShortcutKeyPress::kCtrl | ShortcutKeyPress::kShift}, "", ""},
        {"-- @shortcut K\n", {}, "", ""},
        {"--- @author x\n-- @ author x\n-- @Author x\n-- @author\n-- @author   \n", {}, "", ""},
        {"--\t@author a b\r\n-- @version 1\r-- @version 2\n", {}, "a b", "2"},
        {farLine.c_str(), {}, "", ""},
        {nearLine.c_str(), {}, "early", ""},
    };
    for (const HeaderCase& c : cases) {
        ScriptEntry entry;
        // Starts from a shortcut that no row expects, so a parser that left the field untouched
        // would fail the rows without one.
        entry.shortcut = {'Q', 0};
        parseScriptHeader(c.source, entry);
        EXPECT_EQ(entry.shortcut, c.shortcut) << c.source;
        EXPECT_EQ(entry.author, c.author) << std::string(c.source).substr(0, 40);
        EXPECT_EQ(entry.version, c.version) << c.source;
    }
    ScriptEntry entry;
    // A code line before the keys does not end the header, and the double space inside the
    // description is kept.
    parseScriptHeader("print(1)\n-- @script-id my.id\n-- @description Does  things.\n", entry);
    EXPECT_EQ(entry.scriptId, "my.id");
    EXPECT_EQ(entry.description, "Does  things.");
}

class ScriptManagerTest : public LuaHostTest {
protected:
    // The members are built before this body runs, the manager among them, so its constructor
    // still meets the earlier preferences and environment. Tests that need the new script folder
    // therefore call reloadUserScripts() themselves.
    ScriptManagerTest() {
        preferences = root.createNode(NT_LOCAL_APP_PREFS, 0, "", false, true, {0, 0});
        previousPreferences = AppServices::setLocalPreferences(preferences);
        const char* config = std::getenv("XDG_CONFIG_HOME");
        // Copied because the setenv below may invalidate the pointer from getenv. hadConfig tells
        // an unset variable from one that was set to an empty text.
        if (config != nullptr) savedConfig = config;
        hadConfig = config != nullptr;
        setenv("XDG_CONFIG_HOME", configFolder.str().c_str(), 1);
    }
    // Puts back the two process-wide settings, so that later tests see neither this fixture's node
    // nor its temporary folder. The body runs while the members still exist.
    ~ScriptManagerTest() override {
        AppServices::setLocalPreferences(previousPreferences);
        if (hadConfig)
            setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    // Changes the preference alone; the script lists follow at the next reloadUserScripts().
    void setScriptFolder(const std::string& folder) {
        preferences->attributes().attribute(A_SCRIPT_DIRECTORY).setString(folder.c_str());
    }
    // Writes the script and runs it as from the command line.
    bool runFile(const std::string& source, std::string& error, int& result,
                 const std::vector<std::string>& arguments = {}) {
        // Each call overwrites the same x.lua, so several runs in one test share a path and differ
        // only in content.
        writeFileBytes(folder / "x.lua", source);
        return manager->runScriptFile((folder / "x.lua").string(), arguments, nullptr, error, result);
    }

    Node* preferences = nullptr;
    Node* previousPreferences = nullptr;
    TempDir folder;
    TempDir configFolder;
    std::string savedConfig;
    bool hadConfig = false;
    // Declared last and so destroyed first, while both temporary folders still exist.
    std::unique_ptr<LuaScriptManager> manager = std::make_unique<LuaScriptManager>();
};

TEST_F(ScriptManagerTest, ListsBuiltinsThenUserScriptsByByteOrder) {
    // Only three of the five files may be listed: the hidden one and the one with another
    // extension are left out. Byte order puts "A" (65) before "a" (97).
    for (const char* name : {"b.lua", "a.lua", "A.lua", ".hidden.lua", "x.txt"})
        writeFileBytes(folder / name, "-- @version 3\n");
    setScriptFolder(folder.str());
    manager->reloadUserScripts();
    std::vector<std::string> names;
    for (const ScriptEntry& entry : manager->scripts()) names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Batch rendering", "Daylight animation", "Turntable animation", "A",
                                                "a", "b"}));
    EXPECT_EQ(manager->builtinScriptCount(), 3u);
    // The three built-in scripts take indices 0 to 2, so the first user script, A.lua, is at 3.
    EXPECT_EQ(manager->scripts()[3].version, "3");
    EXPECT_EQ(manager->scripts()[3].file.getFullString(), (folder / "A.lua").string());
    EXPECT_EQ(manager->searchIndex()->entryCount(), 6u);

    // Neither an empty nor a relative folder gives user scripts. As the earlier folder had given
    // three, the counts also show that a reload drops old entries from both the list and the
    // search index.
    for (const std::string setting : {"", "relative/folder"}) {
        setScriptFolder(setting);
        manager->reloadUserScripts();
        EXPECT_EQ(manager->scripts().size(), 3u) << setting;
        EXPECT_EQ(manager->searchIndex()->entryCount(), 3u);
        // The query is in lower case and incomplete, yet finds the entry.
        const auto found = manager->searchIndex()->find("run script: batch");
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0]->displayText(), "Run script: Batch rendering\n");
    }
    ASSERT_EQ(manager->moduleScripts().size(), 1u);
    EXPECT_EQ(manager->moduleScripts()[0].name, "Render utils");
    EXPECT_EQ(manager->preloadScripts().size(), 3u);
}

TEST_F(ScriptManagerTest, FindsTheFirstScriptWithTheKey) {
    writeFileBytes(folder / "a.lua", "-- @shortcut ctrl+K\n");
    writeFileBytes(folder / "b.lua", "-- @shortcut ctrl+K\n");
    setScriptFolder(folder.str());
    manager->reloadUserScripts();
    size_t index = 0;
    // Both files claim the same key. After the three built-in scripts a.lua is at index 3 and
    // b.lua at 4, and the lower index wins.
    ASSERT_TRUE(manager->findScriptForKeyPress({'K', ShortcutKeyPress::kCtrl}, index));
    EXPECT_EQ(index, 3u);
    EXPECT_FALSE(manager->findScriptForKeyPress({'J', ShortcutKeyPress::kCtrl}, index));
}

// The result has two meanings: after a successful run it is the script's number, or 0 for a value
// that is not one; after an error it is the line, 0 if there is none, or -1 if the file could not
// be found.
TEST_F(ScriptManagerTest, CommandLineRunsGiveResultsAndErrors) {
    std::string error;
    int result = 0;
    ASSERT_TRUE(runFile("return 7", error, result)) << error;
    EXPECT_EQ(result, 7);
    ASSERT_TRUE(runFile("return 'x'", error, result)) << error;
    EXPECT_EQ(result, 0);
    // arg[0] is the path of the script and the arguments start at arg[1]. The script raises an
    // error itself if either differs.
    ASSERT_TRUE(runFile("if arg[0] ~= '" + (folder / "x.lua").string() + "' or arg[1] ~= 'one' then error('arg') end",
                        error, result, {"one"}))
        << error;

    EXPECT_FALSE(runFile("local a = 1\nlocal b = 2\nlocal = 3\n", error, result));
    EXPECT_EQ(error.rfind("x.lua:", 0), 0u) << error;
    EXPECT_EQ(result, 3);
    EXPECT_FALSE(runFile("error({})", error, result));
    EXPECT_EQ(error, "");
    EXPECT_EQ(result, 0);

    EXPECT_FALSE(manager->runScriptFile("/p/x.lua", {}, nullptr, error, result));
    EXPECT_EQ(error, "\"/p/x.lua\" doesn't exist.");
    EXPECT_EQ(result, -1);
}

TEST_F(ScriptManagerTest, UserScriptRunsReadTheFileAndCheckTheIndex) {
    writeFileBytes(folder / "a.lua", "error('first')");
    setScriptFolder(folder.str());
    manager->reloadUserScripts();
    // Edited after the list was loaded: the message "edited" shows that a run reads the file again
    // and does not use the text seen by the reload.
    writeFileBytes(folder / "a.lua", "error('edited')");
    std::string error;
    EXPECT_FALSE(manager->runUserScript(3, nullptr, error));
    EXPECT_NE(error.find("edited"), std::string::npos) << error;
    // Lua's form for a chunk loaded from a string is [string "name"]:line:, so the file name is
    // followed by a quote and a bracket before the line.
    EXPECT_NE(error.find("a.lua\"]:1:"), std::string::npos) << error;
    EXPECT_TRUE(manager->runUserScript(0, nullptr, error)) << error;
    // The size is the first index past the end; it must be refused with a message.
    EXPECT_FALSE(manager->runUserScript(manager->scripts().size(), nullptr, error));
    EXPECT_EQ(error, "can't find user script to execute");
}

// A lua_CFunction cannot capture anything, so the test leaves its manager here before it runs the
// script.
LuaScriptManager* nestingManager = nullptr;

// Called while the outer script runs, so the manager refuses the inner run. The result is ignored:
// the outer chunk goes on, and the refusal is seen in the log.
int runNested(lua_State*) {
    std::string error;
    int line = 0;
    nestingManager->runScript("return 1", "inner", FileName(), nullptr, nullptr, error, line);
    return 0;
}

int abortRunning(lua_State*) {
    nestingManager->abortRunningScript();
    return 0;
}

TEST_F(ScriptManagerTest, NestedRunLeavesTheOuterScriptAbortable) {
    nestingManager = manager.get();
    LogCapture log;
    std::string error;
    int line = 0;
    // The loop after abort() leaves the outer chunk work to do, so the abort has something to
    // stop. Had the refused inner run replaced or cleared the manager's running script, abort()
    // would miss the outer one and the chunk would finish.
    LuaScript outer("nested() abort() local t = {} for i = 1, 10 do t[i] = tostring(i) end", "", FileName(),
                    nullptr, nullptr);
    registerFunction(outer, "nested", &runNested);
    registerFunction(outer, "abort", &abortRunning);
    EXPECT_FALSE(manager->runInState(outer, "outer", error, line));
    EXPECT_NE(error.find("Script killed."), std::string::npos) << error;
    EXPECT_EQ(log.count("A script is already running."), 1);
    EXPECT_EQ(manager->runningScript(), nullptr);
    manager->abortRunningScript();  // nothing runs: nothing happens
}

TEST_F(ScriptManagerTest, FailingPreloadStopsTheRunBeforeTheChunk) {
    const ResourceRecordEntry saved = resourceRecordTable[171];
    static const char kFailing[] = "\n\nerror('preload broke')";
    resourceRecordTable[171] = {reinterpret_cast<const unsigned char*>(kFailing), sizeof kFailing - 1};
    LogCapture log;
    // The preload texts are read and run during construction, so the changed record is needed just
    // for this line and is restored right after it.
    LuaScriptManager failing;
    resourceRecordTable[171] = saved;
    EXPECT_TRUE(log.contains("Preload scripts failed: "));
    std::string error;
    int line = 0;
    EXPECT_FALSE(failing.runScript("syntax error here", "main", FileName(), nullptr, nullptr, error, line));
    EXPECT_NE(error.find("UI extension script"), std::string::npos) << error;
    EXPECT_EQ(line, 3);
}

TEST_F(ScriptManagerTest, AppStorageIsKeptForScriptsWithAnId) {
    // The script counts its own runs in the app storage. With the id t the second run finds n = 1
    // and returns 2. The last run below uses the same file without an id, starts from an empty
    // storage and returns 1, so it is the id and not the path that keeps the values.
    const std::string source = "-- @script-id t\nlocal s = veltra.storage.app\ns.n = (s.n or 0) + 1\nreturn s.n";
    std::string error;
    int result = 0;
    ASSERT_TRUE(runFile(source, error, result)) << error;
    EXPECT_EQ(result, 1);
    ASSERT_TRUE(runFile(source, error, result)) << error;
    EXPECT_EQ(result, 2);
    ASSERT_TRUE(runFile("local s = veltra.storage.app\ns.n = (s.n or 0) + 1\nreturn s.n", error, result));
    EXPECT_EQ(result, 1);
}

}  // namespace
}  // namespace Veltra::luatest
