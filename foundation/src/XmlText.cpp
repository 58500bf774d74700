// XML element and attribute readers, XML escaping and the UTF-8 test and conversion.
#include "foundation/XmlText.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <sstream>
#include <vector>

#include <tinyxml2.h>

#include "foundation/Log.h"

namespace {

// Answers the text only when it is the element's first child: a comment or a nested element in
// front of it gives nullptr, as does an empty element. The pointer refers to the document's own
// storage, so it must not outlive the node.
const char* elementText(const tinyxml2::XMLElement* element) {
    if (element == nullptr)
        return nullptr;
    const tinyxml2::XMLNode* child = element->FirstChild();
    if (child == nullptr || child->ToText() == nullptr)
        return nullptr;
    return child->Value();
}

const char* attributeText(const tinyxml2::XMLElement* element, const std::string& name) {
    return element == nullptr ? nullptr : element->Attribute(name.c_str());
}

// Decimal integer with atoi's syntax (leading blanks, sign, trailing text ignored), saturated to 32 bits.
int toInt(const char* text) {
    if (text == nullptr)
        return 0;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would be taken for this
    // number's.
    errno = 0;
    const long value = std::strtol(text, nullptr, 10);
    // The comparisons with the int limits matter where long has 64 bits: 3000000000 fits there
    // without ERANGE, yet is logged and becomes INT_MAX.
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN) {
        logErrorFmt("Number out of range in XML: '%s'", text);
        return value < 0 ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(value);
}

float toFloat(const char* text) {
    if (text == nullptr)
        return 0.0f;
    errno = 0;
    const float value = std::strtof(text, nullptr);
    // Underflow also sets ERANGE, but gives a tiny or zero value and is not logged. "1e50" is
    // logged and comes back as infinity.
    if (errno == ERANGE && std::isinf(value))
        logErrorFmt("Number out of range in XML: '%s'", text);
    return value;
}

// Fills the outputs from left to right with blank-separated numbers and stops at the first that
// can't be read; the rest stay 0. "1 x 3" gives 1, 0, 0. Missing or malformed text still answers
// true, as only a broken stream counts as failure, so the result doesn't tell whether all values
// were present.
template <typename T, typename... Outputs>
bool readVector(const tinyxml2::XMLElement* element, Outputs&... outputs) {
    ((outputs = T(0)), ...);
    const char* text = elementText(element);
    if (text == nullptr)
        return true;
    std::istringstream stream(text);
    bool reading = true;
    auto readOne = [&](T& out) {
        // Extraction writes to its target even when it fails (the limit on overflow), so it goes
        // through a temporary and the output keeps its 0.
        T value{};
        if (reading && (stream >> value))
            out = value;
        else
            reading = false;
    };
    (readOne(outputs), ...);
    return !stream.bad();
}

}  // namespace

std::string xmlTextAsString(const tinyxml2::XMLElement* element) {
    const char* text = elementText(element);
    return text == nullptr ? std::string() : std::string(text);
}

// Only the exact text "true" counts; "TRUE", "1" and a missing text are false.
bool xmlTextAsBool(const tinyxml2::XMLElement* element) {
    const char* text = elementText(element);
    return text != nullptr && std::string(text) == "true";
}

// The value is saturated to int first and then cut to its low 16 bits: 70000 becomes 4464.
uint16_t xmlTextAsUInt16(const tinyxml2::XMLElement* element) {
    return static_cast<uint16_t>(toInt(elementText(element)));
}

int16_t xmlTextAsInt16(const tinyxml2::XMLElement* element) {
    return static_cast<int16_t>(toInt(elementText(element)));
}

int xmlTextAsInt(const tinyxml2::XMLElement* element) { return toInt(elementText(element)); }

float xmlTextAsFloat(const tinyxml2::XMLElement* element) { return toFloat(elementText(element)); }

bool xmlTextAsVector(const tinyxml2::XMLElement* element, int& x, int& y) { return readVector<int>(element, x, y); }

bool xmlTextAsVector(const tinyxml2::XMLElement* element, int& x, int& y, int& z) {
    return readVector<int>(element, x, y, z);
}

bool xmlTextAsVector(const tinyxml2::XMLElement* element, unsigned& x, unsigned& y) {
    return readVector<unsigned>(element, x, y);
}

bool xmlTextAsVector(const tinyxml2::XMLElement* element, float& x, float& y) {
    return readVector<float>(element, x, y);
}

bool xmlTextAsVector(const tinyxml2::XMLElement* element, float& x, float& y, float& z) {
    return readVector<float>(element, x, y, z);
}

bool xmlTextAsVector(const tinyxml2::XMLElement* element, float& x, float& y, float& z, float& w) {
    return readVector<float>(element, x, y, z, w);
}

bool xmlTextAsInt2(const tinyxml2::XMLElement* element, int& x, int& y) { return xmlTextAsVector(element, x, y); }

bool xmlTextAsFloat2(const tinyxml2::XMLElement* element, float& x, float& y) {
    return xmlTextAsVector(element, x, y);
}

bool xmlTextAsFloat3(const tinyxml2::XMLElement* element, float& x, float& y, float& z) {
    return xmlTextAsVector(element, x, y, z);
}

bool xmlAttributeAsBool(const tinyxml2::XMLElement* element, const std::string& name) {
    const char* text = attributeText(element, name);
    return text != nullptr && std::string(text) == "true";
}

std::string xmlAttributeAsString(const tinyxml2::XMLElement* element, const std::string& name) {
    const char* text = attributeText(element, name);
    return text == nullptr ? std::string() : std::string(text);
}

uint16_t xmlAttributeAsUInt16(const tinyxml2::XMLElement* element, const std::string& name) {
    return static_cast<uint16_t>(toInt(attributeText(element, name)));
}

int16_t xmlAttributeAsInt16(const tinyxml2::XMLElement* element, const std::string& name) {
    return static_cast<int16_t>(toInt(attributeText(element, name)));
}

int xmlAttributeAsInt(const tinyxml2::XMLElement* element, const std::string& name) {
    return toInt(attributeText(element, name));
}

float xmlAttributeAsFloat(const tinyxml2::XMLElement* element, const std::string& name) {
    return toFloat(attributeText(element, name));
}

// Works byte by byte, which leaves multi-byte UTF-8 intact because its bytes are all 0x80 or
// above. Text that is already escaped is escaped again: "&lt;" becomes "&amp;lt;". With
// doubleQuotes set, each quotation mark is written as two entities.
std::string xmlEscape(const std::string& text, bool doubleQuotes) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': result += "&amp;"; break;
            case '<': result += "&lt;"; break;
            case '>': result += "&gt;"; break;
            case '\'': result += "&apos;"; break;
            case '"': result += doubleQuotes ? "&quot;&quot;" : "&quot;"; break;
            default: result += c; break;
        }
    }
    return result;
}

// Tests only the pattern of lead and continuation bytes, for sequences of up to six bytes.
// Overlong forms such as C0 80 and surrogates such as ED A0 80 pass here, while isWellFormedUtf8()
// refuses them.
bool isValidUtf8(const char* bytes, size_t length) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < length) {
        const unsigned lead = b[i++];
        if (lead < 0x80)
            continue;
        unsigned mask = 0xE0;
        // Each round takes one continuation byte and then asks whether the lead announces just
        // that many. For lead E2, mask E0 yields E0 instead of C0, so a second byte is taken; mask
        // F0 then yields the expected E0 and the sequence ends. A stray continuation byte as lead
        // matches no mask and fails at the latest when the mask reaches FF.
        for (;;) {
            if (i >= length || (b[i] & 0xC0) != 0x80)
                return false;
            ++i;
            if ((lead & mask) == ((mask << 1) & 0xFF))
                break;
            mask = (mask >> 1) | 0x80;
            if (mask == 0xFF)
                return false;
        }
    }
    return true;
}

bool isWellFormedUtf8(const char* bytes, size_t length) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < length) {
        const unsigned lead = b[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The allowed range of the second byte depends on the lead (RFC 3629's table); the others are 80..BF.
        size_t count = 0;
        unsigned low = 0x80, high = 0xBF;
        // C0 and C1 are left out because they could only encode values below 0x80, which need one
        // byte.
        if (lead >= 0xC2 && lead <= 0xDF) {
            count = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            count = 3;
            // The narrowed limits exclude overlong forms (after E0 and F0), surrogates (after ED)
            // and values above 10FFFF (after F4).
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            count = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // The length is compared first so that b[i + 1] and the bytes after it are read only when
        // they exist.
        if (length - i < count || b[i + 1] < low || b[i + 1] > high)
            return false;
        for (size_t k = 2; k < count; ++k)
            if ((b[i + k] & 0xC0) != 0x80)
                return false;
        i += count;
    }
    return true;
}

namespace {

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
        return;
    }
    // n is the number of continuation bytes, each carrying six bits. For E9, n is 1: the lead is
    // C0 | 3 = C3 and the other byte is 80 | 29 = A9.
    const int n = cp < 0x800 ? 1 : cp < 0x10000 ? 2 : cp < 0x200000 ? 3 : cp < 0x4000000 ? 4 : 5;
    out += static_cast<char>(((0xFFu << (7 - n)) & 0xFF) | (cp >> (6 * n)));
    for (int k = n - 1; k >= 0; --k)
        out += static_cast<char>(((cp >> (6 * k)) & 0x3F) | 0x80);
}

}  // namespace

// Text that passes isValidUtf8() is returned unchanged. Anything else is decoded as a whole in the
// multibyte encoding of the current C locale, so the result depends on that setting.
std::string toUtf8String(const char* bytes, size_t length) {
    if (bytes == nullptr || length == 0)
        return std::string();
    if (isValidUtf8(bytes, length))
        return std::string(bytes, length);
    // Decoded piece by piece within the given length; NUL bytes are kept.
    std::string result;
    result.reserve(length * 2);
    std::mbstate_t state{};
    size_t i = 0;
    while (i < length) {
        wchar_t wc = 0;
        const size_t used = std::mbrtowc(&wc, bytes + i, length - i, &state);
        // An invalid or cut-off sequence costs one byte, which is taken as the code point of the
        // same value (E9 becomes C3 A9). The state is reset because it can't be used after an
        // error and would otherwise still hold the partial character; decoding resumes at the next
        // byte.
        if (used == static_cast<size_t>(-1) || used == static_cast<size_t>(-2)) {
            appendUtf8(result, static_cast<unsigned char>(bytes[i]));
            state = std::mbstate_t{};
            ++i;
        } else if (used == 0) {
            // mbrtowc answers 0 for a NUL instead of a length, so the step of one byte is made
            // here.
            result += '\0';
            ++i;
        } else {
            appendUtf8(result, static_cast<uint32_t>(wc));
            i += used;
        }
    }
    return result;
}

std::string toUtf8String(const std::string& text) { return toUtf8String(text.data(), text.size()); }
