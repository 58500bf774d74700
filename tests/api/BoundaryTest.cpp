// The boundary itself: the plug-in, built against the public headers only, opens with every symbol bound at
// once, calls into the host, and the host exports the API and nothing else of the program; the program
// exports every function and variable that the public headers declare without defining.
#include <juce_core/juce_core.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits.h>
#include <memory>
#include <set>
#include <sstream>

#include "ApiFixtures.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

namespace Veltra::apitest {
namespace {

TEST(ApiBoundaryTest, PluginOpensWithEveryApiSymbolBoundAndCallsIntoTheHost) {
    const testsupport::PluginLibrary& library = testsupport::testPlugin();
    ASSERT_TRUE(library.isOpen()) << library.error();
    testsupport::LogCapture log;
    EXPECT_TRUE(plugin().isNode(nullptr));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Tried to access null item"});
}

// What the shell command printed on its standard output.
std::string commandOutput(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string text;
    if (pipe == nullptr) return text;
    char buffer[65536];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) text.append(buffer, n);
    return text;
}

std::string hostDynamicSymbols() {
    char path[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    return commandOutput("nm -DC --defined-only '" + std::string(path, static_cast<size_t>(length)) + "'");
}

// The top-level values of a text of JSON values one after another (as clang dumps filtered declarations).
std::vector<juce::var> parseJsonSequence(const std::string& text) {
    std::vector<juce::var> values;
    int depth = 0;
    bool inString = false;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (depth++ == 0) start = i;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            values.push_back(juce::JSON::parse(juce::String::fromUTF8(text.data() + start, int(i + 1 - start))));
        }
    }
    return values;
}

bool hasBody(const juce::var& declaration) {
    if (const juce::Array<juce::var>* inner = declaration["inner"].getArray())
        for (const juce::var& child : *inner)
            if (child["kind"].toString() == "CompoundStmt") return true;
    return false;
}

// Collects the mangled names of the declarations below the node: those the headers define (inline, in the
// class, defaulted, deleted, constexpr, made by the compiler) and the others. Templates are left out: their
// members live in the headers.
void collectDeclarations(const juce::var& node, std::set<std::string>& defined, std::set<std::string>& declared) {
    const juce::String kind = node["kind"].toString();
    if (kind.endsWith("TemplateDecl") || kind == "ClassTemplatePartialSpecializationDecl") return;
    const bool function = kind == "FunctionDecl" || kind == "CXXMethodDecl" || kind == "CXXConstructorDecl" ||
                          kind == "CXXDestructorDecl" || kind == "CXXConversionDecl";
    const bool variable = kind == "VarDecl";
    if (function || variable) {
        const std::string mangled = node["mangledName"].toString().toStdString();
        if (mangled.empty()) return;
        const bool inHeader = static_cast<bool>(node["inline"]) || static_cast<bool>(node["isImplicit"]) ||
                              static_cast<bool>(node["explicitlyDeleted"]) ||
                              static_cast<bool>(node["explicitlyDefaulted"]) ||
                              static_cast<bool>(node["constexpr"]) || hasBody(node) ||
                              (variable && node.hasProperty("init"));
        // A variable is declared without a definition only when it is extern; a function's locals are not
        // walked.
        if (inHeader)
            defined.insert(mangled);
        else if (function || node["storageClass"].toString() == "extern")
            declared.insert(mangled);
        return;
    }
    if (const juce::Array<juce::var>* inner = node["inner"].getArray())
        for (const juce::var& child : *inner) collectDeclarations(child, defined, declared);
}

// The mangled names of the functions and variables that the public headers (the source tree's and the copies
// the build makes) declare in namespace Veltra without defining them: what a plug-in may call and the program
// must export. Read from clang's syntax tree of a unit that includes every public header.
std::set<std::string> publicDeclarationsWithoutDefinition(std::string& failure) {
    testsupport::TempDir folder;
    const std::filesystem::path unit = folder / "public_headers.cpp";
    {
        std::ofstream out(unit);
        for (const char* include : {VELTRA_API_SOURCE_INCLUDE, VELTRA_API_BUILD_INCLUDE})
            for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(include) / "veltra"))
                if (entry.path().extension() == ".h")
                    out << "#include \"veltra/" << entry.path().filename().string() << "\"\n";
    }
    const std::filesystem::path errors = folder / "errors.txt";
    const std::string text = commandOutput(
        std::string("clang++ -std=c++20 -fsyntax-only -Xclang -ast-dump=json -Xclang -ast-dump-filter=Veltra") +
        " -I'" + VELTRA_API_SOURCE_INCLUDE + "' -I'" + VELTRA_API_BUILD_INCLUDE + "' '" + unit.string() + "' 2>'" +
        errors.string() + "'");
    std::set<std::string> defined;
    std::set<std::string> declared;
    for (const juce::var& value : parseJsonSequence(text))
        if (value["kind"].toString() == "NamespaceDecl" && value["name"].toString() == "Veltra")
            collectDeclarations(value, defined, declared);
    if (declared.empty()) failure = "clang++ gave no declarations:\n" + testsupport::readFileBytes(errors);
    // A member declared in its class and defined inline below it counts as defined.
    for (const std::string& name : defined) declared.erase(name);
    return declared;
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

TEST(ApiBoundaryTest, TheProgramExportsEveryFunctionThePublicHeadersDeclare) {
    std::string failure;
    const std::set<std::string> declared = publicDeclarationsWithoutDefinition(failure);
    ASSERT_TRUE(failure.empty()) << failure;
    const std::string exported = commandOutput(std::string("nm -D --defined-only '") + VELTRA_PROGRAM + "'");
    std::set<std::string> exportedNames;
    std::istringstream lines(exported);
    for (std::string line; std::getline(lines, line);) exportedNames.insert(line.substr(line.rfind(' ') + 1));
    // Every header family is read: well over a thousand declarations.
    EXPECT_GT(declared.size(), 1000u);
    for (const std::string& name : declared)
        EXPECT_TRUE(exportedNames.count(name) != 0)
            << "declared, not exported: " << commandOutput("echo '" + name + "' | c++filt") << name;
}

TEST(ApiBoundaryTest, Base64AndArraysFromThePlugin) {
    const testsupport::PluginLibrary& library = testsupport::testPlugin();
    for (const char* checks : {"veltraTestBase64Encoding", "veltraTestBase64Decoding", "veltraTestBase64Cleanup",
                               "veltraTestItemArrays"})
        EXPECT_TRUE(library.runChecks(checks));
}

}  // namespace
}  // namespace Veltra::apitest
