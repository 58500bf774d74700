// Lua API signatures: the qualified call with results before " = ", the method form for object parameters,
// none for functions without parameters, and the "veltra" module itself unqualified.
#include <gtest/gtest.h>

#include "scripting/LuaSignature.h"

namespace prefs_test {
namespace {

using namespace Veltra;

struct SignatureCase {
    // Describes one API function as data; the signature beside it is the whole expected text, with
    // its indents and the blank line between the two forms.
    LuaApiFunction function;
    const char* signature;
};

class LuaSignatures : public testing::TestWithParam<SignatureCase> {};

TEST_P(LuaSignatures, ShowTheCallAndTheMethodForm) {
    EXPECT_EQ(formatLuaSignature(GetParam().function), GetParam().signature);
}

// Each argument is given as name, type and a third text left empty here. The name appears in the
// signature; the type of the first parameter decides whether there is a method form.
LuaApiFunction function(const char* module, const char* name, std::vector<LuaApiArgument> params,
                        std::vector<LuaApiArgument> returns) {
    LuaApiFunction f;
    f.module = module;
    f.name = name;
    f.params = std::move(params);
    f.returns = std::move(returns);
    return f;
}

// In the method form the first parameter moves in front of the colon: size(img) becomes
// img:size(). Node and image parameters get this form, while a string or a table first, as in
// exists and create, does not. Two results are joined with a comma, and with no results the " = "
// is left out as well.
INSTANTIATE_TEST_SUITE_P(
    Signatures, LuaSignatures,
    testing::Values(
        SignatureCase{function("node", "getAttribute", {{"node", "node", ""}, {"attribute", "multi", ""}},
                               {{"value", "multi", ""}}),
                      "  value = veltra.node.getAttribute(node, attribute)\n\n  value = node:getAttribute(attribute)"},
        SignatureCase{function("veltra", "version", {}, {}), "  veltra.version()"},
        SignatureCase{function("node", "evaluate", {{"node", "node", ""}}, {}),
                      "  veltra.node.evaluate(node)\n\n  node:evaluate()"},
        SignatureCase{function("image", "size", {{"img", "image", ""}}, {{"w", "integer", ""}, {"h", "integer", ""}}),
                      "  w, h = veltra.image.size(img)\n\n  w, h = img:size()"},
        SignatureCase{function("file", "exists", {{"path", "string", ""}, {"dir", "boolean", ""}},
                               {{"ok", "boolean", ""}}),
                      "  ok = veltra.file.exists(path, dir)"},
        SignatureCase{function("gui", "create", {{"props", "table", ""}}, {{"component", "component", ""}}),
                      "  component = veltra.gui.create(props)"}));

}  // namespace
}  // namespace prefs_test
