// Fuzz target: XML parsing with tinyxml2 and the project's readers of element texts and attributes, plus
// the UTF-8 and escaping helpers.
#include <cstddef>
#include <cstdint>
#include <string>

#include <tinyxml2.h>

#include "foundation/XmlText.h"

// Passes the input first to the text helpers as raw bytes, and then to tinyxml2 as a document.
// Input that does not parse ends there, so the element and attribute readers run on well-formed
// trees alone. What the readers return is dropped: the target looks for crashes and sanitizer
// reports, not for right values.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)isValidUtf8(text.data(), text.size());
    (void)toUtf8String(text);
    (void)xmlEscape(text, true);
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return 0;
    int visited = 0;
    // The count rises in the loop header, so the continue below is counted too and 1000 elements
    // bound the work for one input.
    for (const tinyxml2::XMLElement* e = document.FirstChildElement(); e && visited < 1000; ++visited) {
        // Fresh for each element, yet shared by the readers below, so one reader's result is the
        // next one's starting value.
        int x = 0, y = 0, z = 0;
        float a = 0, b = 0, c = 0, d = 0;
        unsigned u = 0, v = 0;
        (void)xmlTextAsString(e);
        (void)xmlTextAsBool(e);
        (void)xmlTextAsUInt16(e);
        (void)xmlTextAsInt16(e);
        (void)xmlTextAsInt(e);
        (void)xmlTextAsFloat(e);
        xmlTextAsVector(e, x, y);
        xmlTextAsVector(e, x, y, z);
        xmlTextAsVector(e, u, v);
        xmlTextAsVector(e, a, b);
        xmlTextAsVector(e, a, b, c);
        xmlTextAsVector(e, a, b, c, d);
        xmlTextAsInt2(e, x, y);
        xmlTextAsFloat2(e, a, b);
        xmlTextAsFloat3(e, a, b, c);
        for (const tinyxml2::XMLAttribute* attribute = e->FirstAttribute(); attribute; attribute = attribute->Next()) {
            const std::string name = attribute->Name();
            (void)xmlAttributeAsBool(e, name);
            (void)xmlAttributeAsString(e, name);
            (void)xmlAttributeAsUInt16(e, name);
            (void)xmlAttributeAsInt16(e, name);
            (void)xmlAttributeAsInt(e, name);
            (void)xmlAttributeAsFloat(e, name);
        }
        // Depth first through the document.
        if (e->FirstChildElement()) {
            e = e->FirstChildElement();
            continue;
        }
        while (e && !e->NextSiblingElement()) e = e->Parent() ? e->Parent()->ToElement() : nullptr;
        // The climb ends at an element with a next sibling, or at null once the parent is the
        // document. For <a><b/><c/></a> the walk goes a, b, c, then climbs out and stops.
        if (e) e = e->NextSiblingElement();
    }
    return 0;
}
