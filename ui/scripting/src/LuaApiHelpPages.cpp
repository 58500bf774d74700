// The help pages of the Lua API browser: a module's description and the documentation of its functions,
// property record types, variables and constant tables, written into the help view in mixed text styles.
#include <algorithm>
#include <cctype>

#include "LuaApiTexts.h"
#include "lua/host/LuaApiRegistry.h"
#include "lua/host/LuaValue.h"
#include "scripting/LuaApiBrowserComponent.h"
#include "scripting/LuaSignature.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

// The bullet is spelled as UTF-8 bytes, which write() decodes with fromUTF8().
constexpr const char* kBullet = " \xe2\x80\xa2 ";

std::string lowerCase(std::string text) {
    // The parameter is unsigned char because std::tolower() is undefined for negative values,
    // which a plain char of a UTF-8 text can have.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The lower-case name of the value type, with "[]" appended for an array. A property of neither
// kind gets the name of type 0.
std::string propertyTypeText(const LuaProperties::Property& property) {
    if (property.kind() == LuaProperties::Property::SINGLE_VALUE)
        return lowerCase(LuaValue::typeName(property.value().type()));
    if (property.kind() == LuaProperties::Property::ARRAY_VALUE)
        return lowerCase(LuaValue::typeName(property.arrayValue().type())) + "[]";
    return lowerCase(LuaValue::typeName(0));
}

const char* accessText(const LuaProperties::Property& property) {
    if (property.isWritable()) return property.isBindable() ? " (writable, bindable)" : " (writable)";
    return property.isBindable() ? " (read-only, bindable)" : " (read-only)";
}

// Decides whether a property gets a "default:" line: only single values of the four simple types
// do. The kind is tested first, so value() is read for single values only.
bool showsDefault(const LuaProperties::Property& property) {
    if (property.kind() != LuaProperties::Property::SINGLE_VALUE) return false;
    const LuaValue::Type type = property.value().type();
    return type == LuaValue::BOOLEAN || type == LuaValue::FLOAT || type == LuaValue::INTEGER ||
           type == LuaValue::STRING;
}

}  // namespace

// Font and colour apply to the text inserted afterwards; what is already in the view keeps its
// look. The code, valueName and halfLine styles set the font alone and inherit the colour of the
// previous write, so they have to follow a normal one to appear in the normal text colour.
void LuaApiBrowserComponent::setStyle(Style style) {
    AppLookAndFeel& lf = getAppLookAndFeel();
    switch (style) {
        case Style::normal:
            helpView_.setFont(lf.getFont());
            helpView_.setColour(juce::TextEditor::textColourId, lf.getTextColour());
            break;
        case Style::heading:
            helpView_.setFont(lf.getScaledMonospacedFont(1.25f).boldened());
            helpView_.setColour(juce::TextEditor::textColourId, lf.getHighlightColour());
            break;
        case Style::code: helpView_.setFont(lf.getScaledMonospacedFont(1.0f)); break;
        case Style::name:
            helpView_.setFont(lf.getScaledMonospacedFont(1.0f).boldened());
            helpView_.setColour(juce::TextEditor::textColourId, lf.getHighlightColour());
            break;
        case Style::valueName: helpView_.setFont(lf.getScaledMonospacedFont(1.0f).boldened()); break;
        case Style::halfLine: helpView_.setFont(lf.getScaledFont(0.5f)); break;
    }
}

// Text goes in at the caret, which then stands behind it, so successive calls append. This relies
// on showMemberHelp() clearing the view before a page is written and moving the caret only
// afterwards.
void LuaApiBrowserComponent::write(const std::string& text, Style style) {
    setStyle(style);
    helpView_.insertTextAtCaret(juce::String::fromUTF8(text.c_str()));
}

std::string LuaApiBrowserComponent::memberPrefix() const {
    return contentModel_ != nullptr ? qualifiedModuleName(contentModel_->moduleName()) : std::string("veltra");
}

// Writes the prefix and its dot in the normal style and the name as the heading; an empty prefix
// drops the dot too. The closing normal write also resets the colour for a following code style.
void LuaApiBrowserComponent::writeHeading(const std::string& prefix, const std::string& name) {
    if (!prefix.empty()) write(prefix + ".", Style::normal);
    write(name, Style::heading);
    write("\n\n", Style::normal);
}

// Reads the content model without a null check, which showMemberHelp() has already made. The
// module "veltra" stands alone in its heading, while a module "m" is shown as "veltra.m".
void LuaApiBrowserComponent::writeModuleHelp() {
    const std::string& module = contentModel_->moduleName();
    writeHeading(module == "veltra" ? std::string() : std::string("veltra"), module);
    write(LuaApiRegistry::instance().findModule(module).description, Style::normal);
}

void LuaApiBrowserComponent::writeFunctionHelp(const LuaApiFunction& function) {
    writeHeading(memberPrefix(), function.name);
    write(formatLuaSignature(function), Style::code);
    write("\n\n" + function.description + "\n", Style::normal);
    // Parameters and returns share one layout: type, name, then the description on an indented
    // line of its own. An empty list writes nothing, not even its title.
    const auto writeArguments = [this](const char* title, const std::vector<LuaApiArgument>& arguments) {
        if (arguments.empty()) return;
        write(title, Style::normal);
        for (const LuaApiArgument& argument : arguments) {
            // A line break in the half-size font leaves a small gap between entries instead of a
            // full blank line.
            write("\n", Style::halfLine);
            write(kBullet + argument.type + " ", Style::normal);
            write(argument.name, Style::name);
            write("\n    " + argument.description + "\n", Style::normal);
        }
    };
    writeArguments("\nParameters:\n", function.params);
    writeArguments("\nReturns:\n", function.returns);
}

void LuaApiBrowserComponent::writePropertiesHelp(const LuaApiProperties& properties) {
    writeHeading(memberPrefix(), properties.name);
    write(properties.description + "\n\n", Style::normal);
    write("Members:\n", Style::normal);
    // Without a prototype there are no members to list, so the page ends after the "Members:"
    // title.
    if (properties.prototype == nullptr) return;
    for (const auto& [name, property] : properties.prototype->properties()) {
        write("\n", Style::halfLine);
        write(kBullet + propertyTypeText(property) + " ", Style::normal);
        write(name, Style::name);
        // The std::string is needed because accessText() returns a plain character pointer, which
        // can't be joined to a literal with +.
        write(std::string(accessText(property)) + "\n    " + property.description() + "\n", Style::normal);
        // The default shown is the value the prototype itself holds for the property.
        if (showsDefault(property)) write("    default: " + property.value().print() + "\n", Style::normal);
    }
}

void LuaApiBrowserComponent::writeVariableHelp(const LuaApiVariable& variable) {
    writeHeading(memberPrefix(), variable.name);
    write(variable.description, Style::normal);
}

void LuaApiBrowserComponent::writeEnumHelp(const LuaApiEnum& values) {
    writeHeading(memberPrefix(), values.name);
    write(values.description + "\n\n", Style::normal);
    write("Values:\n", Style::normal);
    // Each constant takes one line with its name in bold; a name A with the value 3 reads "A = 3"
    // after the bullet. The bullet's normal style also sets the colour that the name inherits.
    for (const auto& [name, value] : values.values) {
        write(kBullet, Style::normal);
        write(name, Style::valueName);
        write(" = " + std::to_string(value) + "\n", Style::normal);
    }
}

}  // namespace Veltra
