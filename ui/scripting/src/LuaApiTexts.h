// Small text helpers of the Lua API browser.
#pragma once

#include <string>

namespace Veltra {

// The text up to its first "\n\n"; the whole text when it has none.
inline std::string firstParagraph(const std::string& text) { return text.substr(0, text.find("\n\n")); }

// "veltra" for the module "veltra", otherwise "veltra." and the module name.
inline std::string qualifiedModuleName(const std::string& module) {
    return module == "veltra" ? module : "veltra." + module;
}

}  // namespace Veltra
