// Scripts through the program: what print writes to the log of a command-line script run, and the benchmark
// module as a benchmark script (installed in the resource data file as record 168) sees it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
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
    const std::string prefix = "LUA       : ";
    std::vector<std::string> lines;
    const std::string text = readFileBytes(logFile);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
        start = end + 1;
    }
    return lines;
}

// Logs to the file beside the program, with prefixes.
void enableLogFile(const testsupport::ApplicationFolder& folder) {
    writeFileBytes(folder.folder() / "veltra_log_flags.txt", "logToFile=1\nlogPrefix=1\n");
}

TEST(LuaScriptProgram, PrintWritesOneLogLinePerNonEmptyCall) {
    testsupport::ApplicationFolder folder{VELTRA_PROGRAM, VELTRA_RESOURCE_FILE};
    enableLogFile(folder);
    const std::filesystem::path script = folder.folder() / "x.lua";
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
    EXPECT_EQ(luaLines(folder.folder() / "veltra_log.txt"),
              (std::vector<std::string>{"1 nil true", "table", "speed (NT_FLOAT)", "invalid value to print",
                                        "node is already destroyed.", "100%s done"}));
}

// The resource data file with record 168 replaced by the text; empty when the file has no such record.
std::string withBenchmarkScript(const std::string& resources, const std::string& script) {
    std::string rewritten;
    size_t offset = 0;
    for (int32_t index = 0; offset + 5 <= resources.size(); ++index) {
        int32_t length = 0;
        std::memcpy(&length, resources.data() + offset + 1, 4);  // little-endian on this machine
        if (static_cast<unsigned char>(resources[offset]) != 0xFF || length < 0 ||
            offset + 5 + static_cast<size_t>(length) > resources.size())
            return {};
        const size_t next = offset + 5 + static_cast<size_t>(length);
        if (index == Veltra::ResourceRecordIndex::kBenchmarkScript) {
            const auto size = static_cast<int32_t>(script.size());
            rewritten += '\xFF';
            rewritten.append(reinterpret_cast<const char*>(&size), 4);
            return rewritten + script + resources.substr(next);
        }
        rewritten.append(resources, offset, next - offset);
        offset = next;
    }
    return {};
}

TEST(LuaScriptProgram, TheBenchmarkScriptSeesTheBenchmarkModule) {
    testsupport::ApplicationFolder folder{VELTRA_PROGRAM, VELTRA_RESOURCE_FILE};
    enableLogFile(folder);
    const std::string resources = withBenchmarkScript(
        readFileBytes(VELTRA_RESOURCE_FILE),
        "assert(type(veltra.benchmark) == 'table', 'no benchmark module')\n"
        "assert(veltra.benchmark.uploadSupported() == false)\n"
        "assert(veltra.benchmark.uploadResult('<result/>') == false)\n"
        "print('benchmark module checked')\n");
    ASSERT_FALSE(resources.empty()) << "the resource data file has no record 168";
    writeFileBytes(folder.folder() / "veltra.dat", resources);
    const testsupport::ProgramResult result =
        testsupport::runProgram(folder.program(), {"--benchmark"}, folder.environment(), 300);
    EXPECT_TRUE(result.exitedWith(0)) << result.out << result.err;
    EXPECT_EQ(luaLines(folder.folder() / "veltra_log.txt"), std::vector<std::string>{"benchmark module checked"});
}

}  // namespace
