// Scripts through the program: what print writes to the log and to standard output of a command-line script
// run, the benchmark module as a benchmark script (installed in the resource data file as record 168) sees it,
// the preload scripts and the documented example graph script at start-up, and the built-in benchmark itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "ApplicationFolder.h"
#include "ProgramRun.h"
#include "app/ResourceRecordTable.h"
#include "testsupport/TempDir.h"

namespace {

using testsupport::readFileBytes;
using testsupport::writeFileBytes;

// The lines the log file holds under the prefix "LUA", without the prefix.
std::vector<std::string> luaLines(const std::filesystem::path& logFile) {
    // The padding belongs to the match: the prefix is 12 characters, and exactly these are cut
    // from each line that is kept.
    const std::string prefix = "LUA       : ";
    std::vector<std::string> lines;
    const std::string text = readFileBytes(logFile);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline ends at the end of the text. start then becomes size + 1,
        // which ends the loop.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        // rfind with position 0 matches only at the start of the line, so a line that holds the
        // prefix further on is left out. So is the second line of a printed text that contains a
        // newline, if it has no prefix of its own.
        if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
        start = end + 1;
    }
    return lines;
}

// Logs to the file beside the program, with prefixes.
void enableLogFile(const testsupport::ApplicationFolder& folder) {
    // luaLines finds lines by their prefix, so without logPrefix=1 it would return nothing. The
    // file has to be there before the program starts.
    writeFileBytes(folder.folder() / "veltra_log_flags.txt", "logToFile=1\nlogPrefix=1\n");
}

// Eight print statements run at the top level of the script and six lines are expected: print()
// and print('') write none.
TEST(LuaScriptProgram, PrintWritesOneLogLinePerNonEmptyCall) {
    testsupport::ApplicationFolder folder{VELTRA_PROGRAM, VELTRA_RESOURCE_FILE};
    enableLogFile(folder);
    const std::filesystem::path script = folder.folder() / "x.lua";
    // The two pcall lines print the error message that the inner print raised, once for an FFI
    // array and once for a node already destroyed. The last line holds a %s that must come out
    // unchanged, which it would not if the text were used as a format string.
    writeFileBytes(script,
                   "print(1, nil, true)\n"
                   "print({})\n"
                   "print()\n"
                   "print('')\n"
                   "local n = veltra.node.create{type = veltra.NT_FLOAT, name = 'speed'}\n"
                   "print(n)\n"
                   "print(select(2, pcall(print, require('ffi').new('int[1]'))))\n"
                   "n:destroy()\n"
                   "print(select(2, pcall(print, n)))\n"
                   "print('100%s done')\n");
    const testsupport::ProgramResult result =
        testsupport::runProgram(folder.program(), {"--script", script.string(), "--no-gui"}, folder.environment(), 300);
    ASSERT_TRUE(result.exitedWith(0)) << result.out << result.err;
    const std::vector<std::string> expected{"1 nil true", "table", "speed (NT_FLOAT)", "invalid value to print",
                                            "node is already destroyed.", "100%s done"};
    EXPECT_EQ(luaLines(folder.folder() / "veltra_log.txt"), expected);
    // The same lines reach standard output, whatever the log's verbosity.
    std::string printed;
    // The comparison is of the whole standard output, so any other text the program writes there
    // fails the test too.
    for (const std::string& line : expected) printed += line + "\n";
    EXPECT_EQ(result.out, printed);
}

// The resource data file with record 168 replaced by the text; empty when the file has no such record.
std::string withBenchmarkScript(const std::string& resources, const std::string& script) {
    std::string rewritten;
    size_t offset = 0;
    // A record is a marker byte 0xFF, a four-byte length and then that many bytes of content. The
    // index is not stored but counted from the start of the file, and the five header bytes must
    // fit before the length is read.
    for (int32_t index = 0; offset + 5 <= resources.size(); ++index) {
        int32_t length = 0;
        std::memcpy(&length, resources.data() + offset + 1, 4);  // little-endian on this machine
        // The length is tested for a negative value before it is cast. As size_t, -1 would wrap
        // the sum to offset + 4, which would pass the bounds check.
        if (static_cast<unsigned char>(resources[offset]) != 0xFF || length < 0 ||
            offset + 5 + static_cast<size_t>(length) > resources.size())
            return {};
        const size_t next = offset + 5 + static_cast<size_t>(length);
        // The new record gets its own header with the script's length, and what follows the old
        // record is appended unchanged, so later records keep their index. If the old record
        // starts at 1000 with length 300, the copy goes on from 1305, whatever the length of the
        // new script.
        if (index == Veltra::ResourceRecordIndex::kBenchmarkScript) {
            const auto size = static_cast<int32_t>(script.size());
            rewritten += '\xFF';
            rewritten.append(reinterpret_cast<const char*>(&size), 4);
            return rewritten + script + resources.substr(next);
        }
        // Records before the wanted one are copied whole, header included.
        rewritten.append(resources, offset, next - offset);
        offset = next;
    }
    return {};
}

// With --benchmark and no --script the program runs the script from its resource data file, so the
// test puts its own script there.
TEST(LuaScriptProgram, TheBenchmarkScriptSeesTheBenchmarkModule) {
    testsupport::ApplicationFolder folder{VELTRA_PROGRAM, VELTRA_RESOURCE_FILE};
    enableLogFile(folder);
    const std::string resources = withBenchmarkScript(
        readFileBytes(VELTRA_RESOURCE_FILE),
        "assert(type(veltra.benchmark) == 'table', 'no benchmark module')\n"
        "assert(veltra.benchmark.uploadSupported() == false)\n"
        "assert(veltra.benchmark.uploadResult('<result/>') == false)\n"
        "print('benchmark module checked')\n");
    // An empty string means a malformed file or one that ends too early. The test stops here
    // instead of starting the program with an empty data file.
    ASSERT_FALSE(resources.empty()) << "the resource data file has no record 168";
    writeFileBytes(folder.folder() / "veltra.dat", resources);
    const testsupport::ProgramResult result =
        testsupport::runProgram(folder.program(), {"--benchmark"}, folder.environment(), 300);
    EXPECT_TRUE(result.exitedWith(0)) << result.out << result.err;
    // This line also proves that the replaced script ran and not the built-in one, which logs a
    // different line.
    EXPECT_EQ(luaLines(folder.folder() / "veltra_log.txt"), std::vector<std::string>{"benchmark module checked"});
}

// The text of a record of the resource data file; empty when the file has no such record.
std::string recordText(const std::string& resources, int32_t wanted) {
    size_t offset = 0;
    for (int32_t index = 0; offset + 5 <= resources.size(); ++index) {
        int32_t length = 0;
        std::memcpy(&length, resources.data() + offset + 1, 4);  // little-endian on this machine
        // The end of the record is checked before the content is taken, because substr would
        // silently return a shorter text for a truncated record.
        if (length < 0 || offset + 5 + static_cast<size_t>(length) > resources.size()) return {};
        // A record of length 0 gives an empty string as well, so a caller cannot tell it from a
        // missing record.
        if (index == wanted) return resources.substr(offset + 5, static_cast<size_t>(length));
        offset += 5 + static_cast<size_t>(length);
    }
    return {};
}

// The test runs the program twice in one folder. The first run's log is read before the second run
// starts.
TEST(LuaScriptProgram, AnEmptyScriptRunsAfterThePreloadScriptsAndTheScriptGraphDocsEndWithTheExample) {
    testsupport::ApplicationFolder folder{VELTRA_PROGRAM, VELTRA_RESOURCE_FILE};
    enableLogFile(folder);
    const std::filesystem::path empty = folder.folder() / "empty.lua";
    // An empty script does nothing itself, so the exit code and the log of this run speak for the
    // start-up alone.
    writeFileBytes(empty, "");
    testsupport::ProgramResult result =
        testsupport::runProgram(folder.program(), {"--no-gui", "--script", empty.string()}, folder.environment(), 300);
    EXPECT_TRUE(result.exitedWith(0)) << result.out << result.err;
    const std::string log = readFileBytes(folder.folder() / "veltra_log.txt");
    EXPECT_EQ(log.find("Preload scripts failed"), std::string::npos) << log;

    // Start-up appended the example graph script (record 165) to the "scriptgraph" description.
    const std::filesystem::path script = folder.folder() / "describe.lua";
    const std::filesystem::path described = folder.folder() / "scriptgraph.txt";
    // The file is opened in binary mode so that the description arrives byte for byte and can be
    // compared with the record.
    writeFileBytes(script, "local out = assert(io.open(arg[1], 'wb'))\n"
                           "out:write(veltra.help.modules().scriptgraph)\n"
                           "out:close()\n");
    result = testsupport::runProgram(folder.program(),
                                     {"--no-gui", "--script", script.string(), "--script-arg", described.string()},
                                     folder.environment(), 300);
    ASSERT_TRUE(result.exitedWith(0)) << result.out << result.err;
    const std::string example = recordText(readFileBytes(VELTRA_RESOURCE_FILE), 165);
    ASSERT_FALSE(example.empty());
    const std::string description = readFileBytes(described);
    // The description must be longer than the example, so some text of its own comes before it.
    // This also keeps the subtraction below from wrapping round: with sizes 5000 and 1200 the tail
    // starts at 3800.
    ASSERT_GT(description.size(), example.size());
    EXPECT_EQ(description.substr(description.size() - example.size()), example);
}

TEST(LuaScriptProgram, TheBenchmarkRendersTheSampleSceneBesideTheProgram) {
    testsupport::ApplicationFolder folder{VELTRA_PROGRAM, VELTRA_RESOURCE_FILE};
    enableLogFile(folder);
    // The benchmark looks for its scene in a samples folder beside the program, and the link puts
    // the real one there.
    std::filesystem::create_directory_symlink(VELTRA_SAMPLES_FOLDER, folder.folder() / "samples");
    // One sample per pixel keeps the run short.
    const testsupport::ProgramResult result = testsupport::runProgram(
        folder.program(), {"--benchmark", "--no-gui", "--script-arg", "samples=1"}, folder.environment(), 300);
    EXPECT_TRUE(result.exitedWith(0)) << result.out << result.err;
    const std::vector<std::string> lines = luaLines(folder.folder() / "veltra_log.txt");
    // The count is asserted first because lines[0] is read below.
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    // The first digit must not be 0, so a speed of zero samples per second fails. The "1 samples
    // per pixel" part shows that the samples=1 argument reached the script.
    const std::regex figure(": [1-9][0-9]* samples per second \\(1 samples per pixel");
    EXPECT_TRUE(std::regex_search(lines[0], figure)) << lines[0];
    // The figure is the run's result: it is printed on standard output too.
    EXPECT_EQ(result.out, lines[0] + "\n");
}

// The folder gets no samples link here, so the scene is missing and the run must end as a failed
// script.
TEST(LuaScriptProgram, TheBenchmarkWithoutItsSceneFailsNamingThePath) {
    testsupport::ApplicationFolder folder{VELTRA_PROGRAM, VELTRA_RESOURCE_FILE};
    const testsupport::ProgramResult result =
        testsupport::runProgram(folder.program(), {"--benchmark", "--no-gui"}, folder.environment(), 300);
    EXPECT_TRUE(result.exitedWith(100)) << result.out << result.err;
    const std::string path = (folder.folder() / "samples" / "cornell_box" / "cornell_box.vls").string();
    // Both streams are searched, so the test does not depend on which of them carries the message.
    EXPECT_NE((result.out + result.err).find("The benchmark scene " + path + " does not exist."), std::string::npos)
        << result.out << result.err;
}

}  // namespace
