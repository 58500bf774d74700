// Prints the Lua API registry as Markdown: every module with its description, its functions with their help
// texts, its enumerations with their values, its property-record types with the fields of their prototypes and
// its variables. The build's docs target runs it to write docs/lua-api.md, so the catalogue can be reviewed as
// text. With a path it writes that file (through a temporary file, so a failed run leaves the old one); without
// one it prints to standard output.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>

#include "lua/host/LuaApiRegistry.h"

using namespace Veltra;

namespace {

// Table cells hold one line: line breaks become <br>, pipes are escaped.
std::string cell(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "<br>";
        else if (c == '|')
            out += "\\|";
        else
            out += c;
    }
    return out;
}

std::string valueType(const LuaProperties::Property& property) {
    if (property.isArray()) return std::string("array of ") + LuaValue::typeName(property.arrayValue().type());
    if (property.kind() == LuaProperties::Property::SINGLE_VALUE) return LuaValue::typeName(property.value().type());
    return LuaProperties::Property::kindName(property.kind());
}

void writeArguments(std::ostream& out, const char* title, const std::vector<LuaApiArgument>& arguments) {
    if (arguments.empty()) return;
    out << title << ":\n\n";
    for (const LuaApiArgument& argument : arguments)
        out << "- `" << argument.name << "` (" << argument.type << "): " << argument.description << "\n";
    out << "\n";
}

void writeFunctions(std::ostream& out, const LuaApiRegistry& registry, const LuaApiModule& module) {
    if (module.functions.empty()) return;
    out << "### Functions\n\n";
    for (const auto& [name, function] : module.functions) {
        out << "#### " << module.name << "." << name << "\n\n";
        out << function.description << "\n\n";
        writeArguments(out, "Parameters", function.params);
        writeArguments(out, "Results", function.returns);
        const std::string help = registry.functionHelp(module.name, name);
        const size_t usage = help.rfind("usage: ");
        if (usage != std::string::npos) out << "`" << help.substr(usage) << "`\n\n";
    }
}

void writeEnumerations(std::ostream& out, const LuaApiModule& module) {
    if (module.enums.empty()) return;
    out << "### Enumerations\n\n";
    for (const auto& [name, entry] : module.enums) {
        out << "#### " << name << "\n\n" << entry.description << "\n\n";
        bool first = true;
        for (const auto& [valueName, value] : entry.values) {
            out << (first ? "" : ", ") << "`" << valueName << "` = " << value;
            first = false;
        }
        out << "\n\n";
    }
}

void writeProperties(std::ostream& out, const LuaApiModule& module) {
    if (module.properties.empty()) return;
    out << "### Property types\n\n";
    for (const auto& [name, entry] : module.properties) {
        out << "#### " << name << "\n\n" << entry.description << "\n\n";
        if (!entry.prototype || entry.prototype->properties().empty()) continue;
        out << "| field | type | writable | default | description |\n|---|---|---|---|---|\n";
        for (const auto& [field, property] : entry.prototype->properties())
            out << "| `" << field << "` | " << valueType(property) << " | " << (property.isWritable() ? "yes" : "no")
                << " | " << cell(property.toString()) << " | " << cell(property.description()) << " |\n";
        out << "\n";
    }
}

void writeVariables(std::ostream& out, const LuaApiModule& module) {
    if (module.variables.empty()) return;
    out << "### Variables\n\n";
    for (const auto& [name, entry] : module.variables) out << "#### " << name << "\n\n" << entry.description << "\n\n";
}

std::string markdown(const LuaApiRegistry& registry) {
    std::ostringstream out;
    out << "# Lua API reference\n\n"
           "Generated from the API registry by tools/lua/print_lua_api (the build's docs target); do not edit.\n\n";
    for (const std::string& name : registry.moduleNames()) out << "- [" << name << "](#module-" << name << ")\n";
    out << "\n";
    for (const std::string& name : registry.moduleNames()) {
        const LuaApiModule& module = registry.findModule(name);
        out << "## Module " << name << "\n\n" << module.description << "\n\n";
        writeFunctions(out, registry, module);
        writeEnumerations(out, module);
        writeProperties(out, module);
        writeVariables(out, module);
    }
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string text = markdown(LuaApiRegistry::instance());
    if (argc < 2) {
        std::cout << text;
        return std::cout.good() ? 0 : 1;
    }
    const std::filesystem::path target = argv[1];
    const std::filesystem::path temporary = target.string() + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
        file.close();
        if (!file) {
            std::cerr << "print_lua_api: cannot write " << temporary.string() << "\n";
            std::filesystem::remove(temporary);
            return 1;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::cerr << "print_lua_api: cannot replace " << target.string() << ": " << error.message() << "\n";
        std::filesystem::remove(temporary);
        return 1;
    }
    return 0;
}
