// The node item browser: its children and layout, and the descriptions it writes from the item registry's
// static descriptions, in five text styles.
#include "scripting/NodeItemBrowser.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "BrowserListRow.h"
#include "foundation/Log.h"
#include "nodes/ItemRegistry.h"
#include "nodes/NodeInfo.h"
#include "nodes/NodePinInfo.h"
#include "nodes/TypeRegistry.h"
#include "scripting/VersionText.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

// Shows the registered node and graph types in a list beside a text that describes the selected
// one. Selecting a row makes the list model call describeNodeType or describeGraphType, which look
// the type up in the item registry and write its text from top to bottom. Writing goes through
// setStyle, write and writeLine, and the style set last applies to what is inserted next. The text
// therefore depends on the order of these calls.
constexpr size_t kMaxValueLength = 510;

// The attribute lets the compiler check the arguments against the format, as it does for printf.
std::string formatItemText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatItemText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up a va_list, so it runs on a copy and leaves args intact for the second
    // pass. A size of zero or below gives an empty string.
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    // The extra byte is for the terminator, which vsnprintf writes over the string's own.
    if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return text;
}

// The value cut to at most kMaxValueLength bytes, never inside a UTF-8 sequence.
std::string cutValue(const std::string& value) {
    if (value.size() <= kMaxValueLength) return value;
    // If the byte at the cut continues a sequence, the cut moves back to where that sequence
    // starts. With a three-byte character at bytes 509 to 511, byte 510 is a continuation and 509
    // is not, so 509 bytes are kept and the character is dropped whole.
    size_t end = kMaxValueLength;
    while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) --end;
    return value.substr(0, end);
}

// The category path after its first "|"; the whole path when it has none.
std::string categoryAfterRoot(const char* path) {
    // A null path becomes an empty text. "A|B|C" gives "B|C", as only the part before the first
    // bar is removed.
    const std::string text = path != nullptr ? path : "";
    const size_t bar = text.find('|');
    return bar == std::string::npos ? text : text.substr(bar + 1);
}

const char* boolText(bool value) { return value ? "true" : "false"; }

// Picks the integer, float or string default by the attribute's type, and prints as many
// components as the type has. Floats get six decimals, so 0.5 reads "0.500000".
std::string defaultValueText(const AttributeInfo& info) {
    const Vec4<int>& i = info.defaultInts;
    const Vec4<float>& f = info.defaultFloats;
    switch (info.type) {
        case AT_BOOL: return boolText(i.x != 0);
        case AT_INT: return formatItemText("%d", i.x);
        case AT_INT2: return formatItemText("%d %d", i.x, i.y);
        case AT_INT3: return formatItemText("%d %d %d", i.x, i.y, i.z);
        case AT_INT4: return formatItemText("%d %d %d %d", i.x, i.y, i.z, i.w);
        case AT_FLOAT: return formatItemText("%f", static_cast<double>(f.x));
        case AT_FLOAT2: return formatItemText("%f %f", static_cast<double>(f.x), static_cast<double>(f.y));
        case AT_FLOAT3:
            return formatItemText("%f %f %f", static_cast<double>(f.x), static_cast<double>(f.y),
                                  static_cast<double>(f.z));
        case AT_FLOAT4:
            return formatItemText("%f %f %f %f", static_cast<double>(f.x), static_cast<double>(f.y),
                                  static_cast<double>(f.z), static_cast<double>(f.w));
        // Strings and file names arrive here, and a null default gives an empty text. Other types
        // would too, which is why writeAttribute asks hasDefaultValueLine first.
        default: return info.defaultString != nullptr ? info.defaultString : "";
    }
}

// A type added to defaultValueText must be added here as well, or its line is not written.
bool hasDefaultValueLine(uint32_t type) {
    return type == AT_BOOL || type == AT_INT || type == AT_INT2 || type == AT_INT3 || type == AT_INT4 ||
           type == AT_FLOAT || type == AT_FLOAT2 || type == AT_FLOAT3 || type == AT_FLOAT4 || type == AT_STRING ||
           type == AT_FILENAME;
}

}  // namespace

NodeItemBrowser::NodeItemBrowser() {
    AppLookAndFeel& lf = getAppLookAndFeel();
    itemsLabel_.setName("items");
    itemsLabel_.setText("Items", juce::dontSendNotification);
    list_.setName("itemslist");
    descriptionLabel_.setName("description");
    descriptionLabel_.setText("Description", juce::dontSendNotification);
    descriptionText_.setName("descriptiontext");
    descriptionText_.setFont(lf.getFont());
    descriptionText_.setReadOnly(true);
    descriptionText_.setMultiLine(true, true);
    descriptionText_.setMouseCursor(juce::MouseCursor::IBeamCursor);
    // The model builds its rows in its constructor, so they can be measured below.
    model_ = std::make_unique<NodeItemListModel>(*this);
    list_.setModel(model_.get());
    // At least 200 pixels, and as wide as the longest type name with the scroll bar beside it.
    for (const NodeItemListModel::Row& row : model_->rows())
        listWidth_ = std::max(listWidth_, browserListRowWidth(row.name, row.kind == NodeItemListModel::kindHeading) +
                                              list_.getViewport()->getScrollBarThickness());
    for (juce::Component* child :
         std::initializer_list<juce::Component*>{&itemsLabel_, &list_, &descriptionLabel_, &descriptionText_})
        addAndMakeVisible(child);
}

// Detaches the list from the model, so that the list holds no dangling pointer whichever of the
// two members is destroyed first.
NodeItemBrowser::~NodeItemBrowser() { list_.setModel(nullptr); }

void NodeItemBrowser::resized() {
    const int w = getWidth();
    const int h = getHeight();
    // The right column starts after a margin of 4, the list and a gap of 8. With a list 200 wide
    // in a width of 800 it starts at 212 and is 584 wide, leaving 4 at the right edge.
    const int right = 4 + listWidth_ + 8;
    itemsLabel_.setBounds(4, 4, listWidth_, 20);
    list_.setBounds(4, 24, listWidth_, h - 28);
    descriptionLabel_.setBounds(right, 4, w - right - 4, 20);
    descriptionText_.setBounds(right, 24, w - right - 4, h - 28);
}

void NodeItemBrowser::showPage(const ApiDocPage& page) {
    // The node type wins when the page has one; otherwise the graph type is looked up. A type
    // without a row gives row 0, the "Nodes" heading, which has no description of its own.
    const int row =
        page.nodeType != NT_UNKNOWN ? model_->rowOfNodeType(page.nodeType) : model_->rowOfGraphType(page.graphType);
    // The description is not written here: the selection change reaches the model, which calls
    // back into this browser.
    list_.selectRow(row);
}

void NodeItemBrowser::setStyle(Style style) {
    AppLookAndFeel& lf = getAppLookAndFeel();
    // These two are the values for Style::lines; the cases below replace only what differs from
    // them.
    juce::Font font = lf.getScaledMonospacedFont(1.0f);
    juce::Colour colour = lf.getTextColour();
    switch (style) {
        case Style::title:
            font = lf.getScaledMonospacedFont(1.25f).boldened();
            colour = lf.getHighlightColour();
            break;
        case Style::lines: break;
        case Style::section:
            font = lf.getScaledMonospacedFont(1.15f).boldened();
            colour = lf.getBrightTextColour();
            break;
        case Style::afterSection: font = lf.getFont(); break;
        case Style::id: colour = lf.getHighlightColour(); break;
    }
    // In a juce::TextEditor both settings affect text inserted later, so one description can mix
    // styles.
    descriptionText_.setFont(font);
    descriptionText_.setColour(juce::TextEditor::textColourId, colour);
}

void NodeItemBrowser::write(const std::string& text) {
    // Text goes in at the caret, which moves along with it, so the pieces must be written in
    // reading order.
    descriptionText_.insertTextAtCaret(juce::String::fromUTF8(text.c_str()));
}

void NodeItemBrowser::writeLine(int indent, const std::string& label, const std::string& value) {
    // The label is padded to 15 bytes so that the colons line up in the monospaced font: "Type"
    // gets 11 spaces. A longer label is not cut and pushes its colon to the right. Only the value
    // is shortened.
    write(formatItemText("%s%s%-15s: %s\n", std::string(static_cast<size_t>(indent), ' ').c_str(), " \xe2\x80\xa2 ",
                         label.c_str(), cutValue(value).c_str()));
}

void NodeItemBrowser::writeVersions(uint32_t first, uint32_t end) {
    // The full range says nothing worth a line, so it is left out.
    if (first == 0 && end == 0xFFFFFFFFu) return;
    // The end is exclusive, so the last version shown is one less: 3080000 and 4000000 give "3.08
    // - 3.99.9999". An open end of 0xFFFFFFFF becomes 0xFFFFFFFE, which versionText turns into
    // "current".
    writeLine(8, "Versions", versionText(first) + " - " + versionText(end - 1));
}

void NodeItemBrowser::writeAttribute(const AttributeInfo& info) {
    const TypeRegistry& names = TypeRegistry::instance();
    setStyle(Style::id);
    write(formatItemText("    %s\n", names.attributeIdName(static_cast<AttributeId>(info.id))));
    setStyle(Style::lines);
    writeLine(8, "Description", info.description != nullptr ? info.description : "");
    writeLine(8, "Type", names.attributeTypeName(static_cast<AttributeType>(info.type)));
    writeLine(8, "Array", boolText(info.isArray));
    writeVersions(info.minVersion, info.endVersion);
    // Array attributes get no default line, whatever their type.
    if (!info.isArray && hasDefaultValueLine(info.type)) {
        writeLine(8, "Default Value", defaultValueText(info));
        // A file name attribute can point to companion attributes for its package and its name in
        // it; id 0 means there is none.
        if (info.type == AT_FILENAME) {
            if (info.packageAttributeId != 0)
                writeLine(8, "<-> Package", names.attributeIdName(static_cast<AttributeId>(info.packageAttributeId)));
            if (info.fileNameAttributeId != 0)
                writeLine(8, "<-> File Name",
                          names.attributeIdName(static_cast<AttributeId>(info.fileNameAttributeId)));
        }
    }
    write("\n");
}

void NodeItemBrowser::writePin(const NodePinInfo& info) {
    const TypeRegistry& names = TypeRegistry::instance();
    setStyle(Style::id);
    write(formatItemText("    %s\n", names.pinIdName(info.id)));
    setStyle(Style::lines);
    writeLine(8, "Description", info.description != nullptr ? info.description : "");
    writeLine(8, "Pin Name", info.name != nullptr ? info.name : "");
    writeLine(8, "Type", names.pinTypeName(info.type));
    writeLine(8, "Label", info.label != nullptr ? info.label : "");
    writeVersions(info.minVersion, info.endVersion);
    write("\n");
}

void NodeItemBrowser::describeNodeType(NodeType type) {
    // Clearing comes before the lookup, so an unknown type leaves an empty description and not
    // that of the previous type.
    descriptionText_.clear();
    const NodeInfo* info = ItemRegistry::instance().nodeInfo(type);
    if (info == nullptr) {
        logError("No info found for node type %d", static_cast<int>(type));
        return;
    }
    const TypeRegistry& names = TypeRegistry::instance();
    setStyle(Style::title);
    write(names.nodeTypeName(type));
    setStyle(Style::lines);
    write("\n\n");
    writeLine(0, "Output Type", names.pinTypeName(info->outputType));
    writeLine(0, "Category", categoryAfterRoot(info->category));
    writeLine(0, "Default Name", info->defaultName != nullptr ? info->defaultName : "");
    if (info->isLinker) writeLine(0, "Linker Node", info->isOutputLinker ? "Output Linker" : "Input Linker");
    writeLine(0, "#Attributes", formatItemText("%d", static_cast<int>(info->attributeInfos.count())));
    writeLine(0, "#Static Pins", formatItemText("%d", static_cast<int>(info->pinInfos.count())));
    if (info->attributeInfos.count() > 0) {
        write("\n\n");
        setStyle(Style::section);
        write("  Attributes");
        // Ends the heading's line in the normal font, so that the line break does not take the
        // heading's larger one.
        setStyle(Style::afterSection);
        write("\n");
        for (uint32_t i = 0; i < info->attributeInfos.count(); ++i) writeAttribute(info->attributeInfos[i]);
    }
    if (info->pinInfos.count() > 0) {
        write("\n\n");
        setStyle(Style::section);
        write("  Pins");
        setStyle(Style::afterSection);
        write("\n");
        for (uint32_t i = 0; i < info->pinInfos.count(); ++i) writePin(info->pinInfos[i]);
    }
    // Inserting has left the caret at the end; moving it to the start brings the top of a long
    // description into view.
    descriptionText_.setCaretPosition(0);
}

// Follows the same steps as describeNodeType, with a line telling whether the graph is inspectable
// in place of the linker line, and without pins.
void NodeItemBrowser::describeGraphType(NodeGraphType type) {
    descriptionText_.clear();
    const NodeGraphInfo* info = ItemRegistry::instance().graphInfo(type);
    if (info == nullptr) {
        logError("No info found for graph type %d", static_cast<int>(type));
        return;
    }
    const TypeRegistry& names = TypeRegistry::instance();
    setStyle(Style::title);
    write(names.graphTypeName(type));
    setStyle(Style::lines);
    write("\n\n");
    writeLine(0, "Output Type", names.pinTypeName(info->outputType));
    writeLine(0, "Category", categoryAfterRoot(info->category));
    writeLine(0, "Default Name", info->defaultName != nullptr ? info->defaultName : "");
    writeLine(0, "Inspectable", boolText(info->isInspectable));
    writeLine(0, "#Attributes", formatItemText("%d", static_cast<int>(info->attributeInfos.count())));
    if (info->attributeInfos.count() > 0) {
        write("\n\n");
        setStyle(Style::section);
        write("  Attributes");
        setStyle(Style::afterSection);
        write("\n");
        for (uint32_t i = 0; i < info->attributeInfos.count(); ++i) writeAttribute(info->attributeInfos[i]);
    }
}

}  // namespace Veltra
