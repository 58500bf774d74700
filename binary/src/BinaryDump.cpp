// Writes binary trees to the log, one line per element.
#include "binary/BinaryDump.h"

#include <cstdio>
#include <cstring>

#include "binary/BinaryBlob.h"
#include "binary/BinaryGroup.h"
#include "binary/BinaryTable.h"
#include "foundation/Log.h"
#include "foundation/RefString.h"

namespace {

using enum BinaryElementType;

// The numeric formats by component count (index 0 for one component).
struct NumericFormats {
    const char* formats[4];
};

constexpr NumericFormats kSignedFormats = {{"%*s [%10d] %8s:  %d", "%*s [%10d] %8s:  %d %d",
                                            "%*s [%10d] %8s:  %d %d %d", "%*s [%10d] %8s:  %d %d %d %d"}};
constexpr NumericFormats kUnsignedFormats = {{"%*s [%10d] %8s:  %u", "%*s [%10d] %8s:  %u %u",
                                              "%*s [%10d] %8s:  %u %u %u", "%*s [%10d] %8s:  %u %u %u %u"}};
constexpr NumericFormats kInt64Formats = {{"%*s [%10d] %8s:  %lld", "%*s [%10d] %8s:  %lld %lld",
                                           "%*s [%10d] %8s:  %lld %lld %lld", "%*s [%10d] %8s:  %lld %lld %lld %lld"}};
// UINT64_2 prints its components as signed numbers.
constexpr NumericFormats kUInt64Formats = {{"%*s [%10d] %8s:  %llu", "%*s [%10d] %8s:  %lld %lld",
                                            "%*s [%10d] %8s:  %llu %llu %llu", "%*s [%10d] %8s:  %llu %llu %llu %llu"}};
// FLOAT_4 and DOUBLE_3 carry a comma right after the indent.
constexpr NumericFormats kFloatFormats = {{"%*s [%10d] %8s:  %f", "%*s [%10d] %8s:  %f %f",
                                           "%*s [%10d] %8s:  %f %f %f", "%*s, [%10d] %8s:  %f %f %f %f"}};
constexpr NumericFormats kDoubleFormats = {{"%*s [%10d] %8s:  %f", "%*s [%10d] %8s:  %f %f",
                                            "%*s, [%10d] %8s:  %f %f %f", "%*s [%10d] %8s:  %f %f %f %f"}};

// Logs one line of up to four components, each passed to printf as V.
template <typename Component, typename V>
void logComponents(const char* format, int indent, const BinaryElement& element, int count) {
    Component c[4] = {};
    std::memcpy(c, element.value, sizeof(Component) * count);
    const char* name = binaryElementTypeName(element.type);
    const auto v = [&](int i) { return static_cast<V>(c[i]); };
    // The formats are chosen from the tables above by component count, so each call passes as many
    // values as its format names.
    switch (count) {
        case 1: logFmt(format, indent, "", element.id, name, v(0)); break;
        case 2: logFmt(format, indent, "", element.id, name, v(0), v(1)); break;
        case 3: logFmt(format, indent, "", element.id, name, v(0), v(1), v(2)); break;
        default: logFmt(format, indent, "", element.id, name, v(0), v(1), v(2), v(3)); break;
    }
}

using ComponentLogger = void (*)(const char* format, int indent, const BinaryElement& element, int count);

// Each numeric family with its formats and how its components are passed to printf.
struct NumericDump {
    BinaryElementType first;
    const NumericFormats* formats;
    ComponentLogger log;
};

constexpr NumericDump kNumericDumps[] = {
    {INT8, &kSignedFormats, logComponents<int8_t, int>},
    {UINT8, &kUnsignedFormats, logComponents<uint8_t, unsigned>},
    {INT16, &kSignedFormats, logComponents<int16_t, int>},
    {UINT16, &kUnsignedFormats, logComponents<uint16_t, unsigned>},
    {INT32, &kSignedFormats, logComponents<int32_t, int>},
    {UINT32, &kUnsignedFormats, logComponents<uint32_t, unsigned>},
    {INT64, &kInt64Formats, logComponents<int64_t, long long>},
    {UINT64, &kUInt64Formats, logComponents<uint64_t, unsigned long long>},
    {FLOAT, &kFloatFormats, logComponents<float, double>},
    {DOUBLE, &kDoubleFormats, logComponents<double, double>},
};

void dumpNumeric(const BinaryElement& element, int indent) {
    const int count = numericComponentCount(element.type);
    for (const NumericDump& dump : kNumericDumps) {
        if (element.type < typeCode(dump.first) || element.type >= typeCode(dump.first) + 4) continue;
        const char* format = dump.formats->formats[count - 1];
        if (element.type == typeCode(UINT64_2)) {
            logComponents<uint64_t, long long>(format, indent, element, count);
        } else {
            dump.log(format, indent, element, count);
        }
        return;
    }
}

}  // namespace

std::string describeBinaryBlob(const BinaryBlob* blob) {
    if (!blob) return "null";
    char text[64];
    std::snprintf(text, sizeof text, "compressType=%d, size=%llu", blob->compressType(),
                  static_cast<unsigned long long>(blob->size()));
    return text;
}

void dumpBinaryElement(const BinaryElement& element, int indent) {
    const char* name = binaryElementTypeName(element.type);
    switch (static_cast<BinaryElementType>(element.type)) {
        case GROUP:
            logFmt("%*s [%10d] %8s:", indent, "", element.id, name);
            if (const auto* group = dynamic_cast<const BinaryGroup*>(element.object.get()))
                dumpBinaryGroup(*group, indent + 2);
            return;
        case TABLE:
            logFmt("%*s [%10d] %8s:", indent, "", element.id, name);
            if (const auto* table = dynamic_cast<const BinaryTable*>(element.object.get()))
                dumpBinaryTable(*table, indent + 2);
            return;
        case BLOB:
            logFmt("%*s [%10d] %8s:  %s", indent, "", element.id, name,
                   describeBinaryBlob(dynamic_cast<const BinaryBlob*>(element.object.get())).c_str());
            return;
        case STRING: {
            const auto* text = dynamic_cast<const RefString*>(element.object.get());
            logFmt("%*s [%10d] %8s:  \"%s\"", indent, "", element.id, name, text ? text->c_str() : "");
            return;
        }
        case BOOL: logFmt("%*s [%10d] %8s:  %d", indent, "", element.id, name, element.value[0] != 0 ? 1 : 0); return;
        default: break;
    }
    if (isNumericBinaryElementType(element.type)) {
        dumpNumeric(element, indent);
    } else {
        logFmt("%*s [%10d] %8s", indent, "", element.id, name);
    }
}

void dumpBinaryTable(const BinaryTable& table, int indent) {
    for (const auto& [id, element] : table.elements()) dumpBinaryElement(element, indent);
}

void dumpBinaryGroup(const BinaryGroup& group, int indent) {
    const auto& elements = group.elements();
    for (uint64_t i = group.popped(); i < elements.size(); ++i) dumpBinaryElement(elements[i], indent);
}
