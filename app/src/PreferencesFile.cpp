// The preferences file: one "node" element per preferences node, named by its type, holding one "attr"
// element per attribute in the value text of scene files.
#include "app/PreferencesFile.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

#include <tinyxml2.h>

#include "files/AttributeText.h"
#include "foundation/Log.h"
#include "foundation/ReplacingFile.h"
#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "nodes/TypeRegistry.h"

namespace Veltra {

namespace {

// A single float in the shortest text that reads back as the same float. The scene files' six digits would turn a
// kept byte count such as 6 GiB into another number at every restart; the reader takes either form.
void writeExactFloat(std::ostream& out, float value) {
    // 6 GiB is 6442450944; six digits give 6.44245e+09, which is 944 too small where neighbouring
    // floats lie 512 apart. The buffer is ample for the shortest form of a float, and as to_chars
    // writes no terminating null, the length comes from the returned pointer.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    out.write(text, written.ptr - text);
}

constexpr const char* kRootElement = "VeltraPreferences";
// The reader asks for exactly this number, so raising it makes existing files unreadable and
// brings back the default preferences.
constexpr int kFormatVersion = 1;

// The first element with the type wins. An element without a type attribute counts as -1.
tinyxml2::XMLElement* nodeElement(tinyxml2::XMLElement& root, int type) {
    for (tinyxml2::XMLElement* element = root.FirstChildElement("node"); element != nullptr;
         element = element->NextSiblingElement("node"))
        if (element->IntAttribute("type", -1) == type) return element;
    return nullptr;
}

// Sets the attributes found in the element and evaluates the node once at the end, not after each
// value. If taken is given, it receives one entry for each value that was set.
void readNode(Node& node, const tinyxml2::XMLElement& element, std::vector<TakenPreference>* taken) {
    bool changed = false;
    for (const tinyxml2::XMLElement* attr = element.FirstChildElement("attr"); attr != nullptr;
         attr = attr->NextSiblingElement("attr")) {
        const char* name = attr->Attribute("name");
        if (name == nullptr) continue;
        const auto position = node.attributes().infoSet().positionOf(std::string_view(name));
        // Names the node does not know are skipped, so the rest of the file still takes effect.
        if (!position) continue;
        const Attribute& attribute = node.attributes().attributeIx(*position);
        // A missing type is read as the attribute's own, so only a type that is present and
        // different rejects the value.
        const int type = attr->IntAttribute("type", static_cast<int>(attribute.info().type));
        if (type != static_cast<int>(attribute.info().type)) continue;  // a value of another kind is not taken
        // GetText gives null for an element without text, which is how an empty string value comes
        // back.
        const char* text = attr->GetText();
        setAttributeFromText(&node, *position, static_cast<AttributeType>(type), text != nullptr ? text : "");
        changed = true;
        if (taken != nullptr) taken->push_back({&node, static_cast<AttributeId>(attribute.info().id)});
    }
    // A node that took nothing is neither marked dirty nor evaluated.
    if (!changed) return;
    node.attributes().markDirty(true);
    node.evaluate(true, true);
}

}  // namespace

// Relative or empty variables are passed over. With HOME=/home/u and no XDG_CONFIG_HOME the result
// is /home/u/.config/VeltraRender; with neither usable it is an empty FileName, which the caller
// has to expect.
FileName userPreferencesFolder() {
    std::filesystem::path folder;
    const char* configured = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (configured != nullptr && configured[0] == '/')
        folder = configured;
    else if (home != nullptr && home[0] == '/')
        folder = std::filesystem::path(home) / ".config";
    else
        return FileName();
    return FileName((folder / "VeltraRender").string());
}

bool writePreferencesFile(const std::vector<Node*>& nodes, const FileName& file) {
    // Written as the scene writer writes attributes: the print operations give text fit for an element.
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" << kRootElement << " version='" << kFormatVersion
        << "'>\n";
    const TypeRegistry& registry = TypeRegistry::instance();
    for (Node* node : nodes) {
        if (node == nullptr) continue;
        // The type is the only key by which the reader finds a node again, so the list should hold
        // at most one node of each type.
        out << " <node type='" << static_cast<int>(node->type()) << "'>\n";
        const AttributeSet& attributes = node->attributes();
        for (uint32_t i = 0; i < attributes.count(); ++i) {
            const Attribute& attribute = attributes.attributeIx(i);
            const char* name = registry.attributeName(static_cast<AttributeId>(attribute.info().id));
            // The reader looks values up by name, so an attribute without one could not be read
            // back.
            if (name == nullptr || *name == '\0') continue;
            out << "  <attr name='" << name << "' type='" << static_cast<int>(attribute.info().type) << "'>";
            // Arrays and animated values hold more than one number, so they go through print, as
            // do all other types.
            if (attribute.info().type == AT_FLOAT && !attribute.info().isArray && !attribute.animated())
                writeExactFloat(out, attribute.getFloat());
            else
                attribute.print(out);
            out << "</attr>\n";
        }
        out << " </node>\n";
    }
    out << "</" << kRootElement << ">\n";
    // The text is complete in memory before the folder or file is touched.
    const std::string text = out.str();

    const std::filesystem::path path(file.getFullString());
    std::error_code failure;
    // An existing folder is not an error here, so failure means that it really could not be made.
    std::filesystem::create_directories(path.parent_path(), failure);
    if (failure) {
        logError("The preferences folder '%s' could not be made: %s", path.parent_path().c_str(),
                 failure.message().c_str());
        return false;
    }
    ReplacingFile target(path.string());
    if (!target.ok()) return false;
    target.write(text.data(), text.size());
    if (!target.commit()) {
        logError("The preferences could not be saved to '%s'.", path.c_str());
        return false;
    }
    return true;
}

bool readPreferencesFile(const std::vector<Node*>& nodes, const FileName& file,
                         std::vector<TakenPreference>* taken) {
    const std::string path = file.getFullString();
    std::error_code failure;
    // A missing file counts as success: the nodes keep their present values, as on a first start.
    if (!std::filesystem::is_regular_file(path, failure)) return true;
    // Entities are decoded and the spaces around a text are kept, so a string value comes back
    // with its own leading and trailing blanks.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    tinyxml2::XMLElement* root = nullptr;
    if (document.LoadFile(path.c_str()) == tinyxml2::XML_SUCCESS) root = document.RootElement();
    // Root name and version are checked before any node is touched, so a rejected file changes
    // nothing.
    if (root == nullptr || std::string(root->Name()) != kRootElement ||
        root->IntAttribute("version", 0) != kFormatVersion) {
        logError("The preferences file '%s' could not be read; the default preferences are used.", path.c_str());
        return false;
    }
    // Null entries are skipped, and a node without an element in the file keeps its values.
    for (Node* node : nodes)
        if (node != nullptr)
            if (const tinyxml2::XMLElement* element = nodeElement(*root, static_cast<int>(node->type())))
                readNode(*node, *element, taken);
    return true;
}

}  // namespace Veltra
