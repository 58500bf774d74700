// The 16-bit index limit: appends that would reach 0xFFFE are refused with one logged error per table (naming
// the first item refused) and compile, and the callers fall back to their default index.
#include "ShaderFixture.h"
#include "testsupport/LogCapture.h"

namespace shaders_test {
namespace {

using ShaderTableLimitTest = ShaderTest;

int countContaining(const testsupport::LogCapture& log, const std::string& text) {
    int n = 0;
    for (const std::string& line : log.lines()) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

TEST_F(ShaderTableLimitTest, SeventyThousandFloatValuesCompileWithinTheIndexRange) {
    constexpr int kCount = 70000;
    std::vector<Node*> values;
    values.reserve(kCount);
    for (int i = 0; i < kCount; ++i) values.push_back(makeFloat(static_cast<float>(i) * 0.5f + 0.25f));

    testsupport::LogCapture log;
    // As textures: every value takes a node element and a float, so the node table fills first.
    int fellBack = 0;
    for (Node* value : values) fellBack += system->compileNode(nullptr, value, 7) == 7 ? 1 : 0;
    EXPECT_EQ(system->nodes().size(), size_t{kNoShaderIndex});
    EXPECT_GT(fellBack, 0);
    EXPECT_EQ(countContaining(log, "Shader table \"nodes\" is full"), 1);
    for (size_t i = 0; i < system->nodes().size(); ++i) {
        const ShaderNode& n = element(static_cast<uint16_t>(i));
        if (n.words[0] != OP_FLOAT) continue;
        EXPECT_TRUE(n.words[1] == kNone || n.words[1] < system->floats().size()) << i;
    }
    for (const auto& [item, entry] : system->infoMap())
        EXPECT_TRUE(entry.index == kNone || entry.index < system->nodes().size() || entry.yieldsDefault);

    // As values of a new compile: the float table fills, again with one message.
    log.clear();
    system->compile(1);
    int defaults = 0;
    uint16_t last = 0;
    Node* firstRefused = nullptr;
    for (Node* value : values) {
        const uint16_t i = system->addFloatValue(value, kNone);
        if (i == kNone) {
            if (firstRefused == nullptr) firstRefused = value;
            ++defaults;
        } else {
            EXPECT_GE(i, last);
            last = i;
            ASSERT_LT(i, system->floats().size());
        }
    }
    EXPECT_EQ(system->floats().size(), size_t{kNoShaderIndex});
    EXPECT_EQ(countContaining(log, "Shader table \"floats\" is full"), 1);
    ASSERT_NE(firstRefused, nullptr);
    // The message names the item that was refused first.
    EXPECT_EQ(countContaining(log, "Shader table \"floats\" is full: \"" + firstRefused->name() + "\""), 1);
    EXPECT_GT(defaults, 0);
}

}  // namespace
}  // namespace shaders_test
