// The boundary itself: the plug-in, built against the public headers only, opens with every symbol bound at
// once, calls into the host, and the host exports the API and nothing else of the program.
#include <unistd.h>

#include <cstdio>
#include <limits.h>
#include <memory>
#include <sstream>

#include "ApiFixtures.h"
#include "testsupport/LogCapture.h"

namespace Veltra::apitest {
namespace {

TEST(ApiBoundaryTest, PluginOpensWithEveryApiSymbolBoundAndCallsIntoTheHost) {
    const testsupport::PluginLibrary& library = testsupport::testPlugin();
    ASSERT_TRUE(library.isOpen()) << library.error();
    testsupport::LogCapture log;
    EXPECT_TRUE(plugin().isNode(nullptr));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Tried to access null item"});
}

std::string hostDynamicSymbols() {
    char path[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    const std::string command = "nm -DC --defined-only '" + std::string(path, static_cast<size_t>(length)) + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string text;
    if (pipe == nullptr) return text;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) text.append(buffer, n);
    return text;
}

TEST(ApiBoundaryTest, HostExportsTheApiAndNothingOfTheModel) {
    const std::string symbols = hostDynamicSymbols();
    ASSERT_NE(symbols.find("Veltra::ApiItem::name() const"), std::string::npos) << "nm gave:\n" << symbols;
    std::istringstream lines(symbols);
    int apiSymbols = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("juce::") != std::string::npos) ADD_FAILURE() << "exported: " << line;
        const size_t at = line.find("Veltra::");
        if (at == std::string::npos) continue;
        if (line.compare(at, 11, "Veltra::Api") == 0 || line.compare(at, 11, "Veltra::Vdb") == 0 ||
            line.compare(at, 22, "Veltra::registerModule") == 0) {
            ++apiSymbols;
        } else {
            ADD_FAILURE() << "exported: " << line;
        }
    }
    EXPECT_GT(apiSymbols, 70);
    for (const char* member : {"Veltra::ApiItem::collectItemTree(Veltra::ApiItemArray&)",
                               "Veltra::ApiBase64::decode(char const*, unsigned long, Veltra::ApiArray<char>&, bool)",
                               "Veltra::ApiNodeArray::init(unsigned long)",
                               "Veltra::ApiItem::copyAttrFromIx(Veltra::AttributeId, Veltra::ApiItem const&, unsigned int, bool)",
                               "Veltra::ApiItem::getMatrixArrayIx(unsigned int) const",
                               "Veltra::ApiItem::get(char const*, Veltra::ApiArray<char const*>&) const",
                               "Veltra::registerModule(Veltra::ApiCommandModuleInfo const&)",
                               "Veltra::ApiSpecialKeyCodes::UP_KEY"})
        EXPECT_NE(symbols.find(member), std::string::npos) << member;
}

TEST(ApiBoundaryTest, Base64AndArraysFromThePlugin) {
    const testsupport::PluginLibrary& library = testsupport::testPlugin();
    for (const char* checks : {"veltraTestBase64Encoding", "veltraTestBase64Decoding", "veltraTestBase64Cleanup",
                               "veltraTestItemArrays"})
        EXPECT_TRUE(library.runChecks(checks));
}

}  // namespace
}  // namespace Veltra::apitest
