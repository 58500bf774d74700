// Readers of XML element texts and attributes (tinyxml2), XML escaping and UTF-8 checks.
//
// The text of an element is the value of its first child when that child is a text node. A null element
// reads like one without text or attributes. Numbers are converted with range checks: a value beyond the
// 32-bit range saturates and logs an error; the 16-bit readers then keep the low 16 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tinyxml2 {
class XMLElement;
}

std::string xmlTextAsString(const tinyxml2::XMLElement* element);
bool xmlTextAsBool(const tinyxml2::XMLElement* element);
uint16_t xmlTextAsUInt16(const tinyxml2::XMLElement* element);
int16_t xmlTextAsInt16(const tinyxml2::XMLElement* element);
int xmlTextAsInt(const tinyxml2::XMLElement* element);
float xmlTextAsFloat(const tinyxml2::XMLElement* element);

// Vector readers: every output is set to 0, then the white-space separated numbers are read in order. A
// text with fewer numbers leaves the rest at 0; the result is false only on a hard stream error.
bool xmlTextAsVector(const tinyxml2::XMLElement* element, int& x, int& y);
bool xmlTextAsVector(const tinyxml2::XMLElement* element, int& x, int& y, int& z);
bool xmlTextAsVector(const tinyxml2::XMLElement* element, unsigned& x, unsigned& y);
bool xmlTextAsVector(const tinyxml2::XMLElement* element, float& x, float& y);
bool xmlTextAsVector(const tinyxml2::XMLElement* element, float& x, float& y, float& z);
bool xmlTextAsVector(const tinyxml2::XMLElement* element, float& x, float& y, float& z, float& w);
bool xmlTextAsInt2(const tinyxml2::XMLElement* element, int& x, int& y);
bool xmlTextAsFloat2(const tinyxml2::XMLElement* element, float& x, float& y);
bool xmlTextAsFloat3(const tinyxml2::XMLElement* element, float& x, float& y, float& z);

// Attribute readers; the name is matched byte for byte. A missing attribute gives false, "" or 0.
bool xmlAttributeAsBool(const tinyxml2::XMLElement* element, const std::string& name);
std::string xmlAttributeAsString(const tinyxml2::XMLElement* element, const std::string& name);
uint16_t xmlAttributeAsUInt16(const tinyxml2::XMLElement* element, const std::string& name);
int16_t xmlAttributeAsInt16(const tinyxml2::XMLElement* element, const std::string& name);
int xmlAttributeAsInt(const tinyxml2::XMLElement* element, const std::string& name);
float xmlAttributeAsFloat(const tinyxml2::XMLElement* element, const std::string& name);

// Escapes & < > ' and " (as &quot;, or &quot;&quot; with doubleQuotes); every other byte is kept.
std::string xmlEscape(const std::string& text, bool doubleQuotes);

// Well-formed UTF-8 is returned unchanged; other bytes are decoded with the current locale and re-encoded
// as UTF-8 (a byte the locale cannot decode is taken as the code point of the same value).
std::string toUtf8String(const char* bytes, size_t length);
std::string toUtf8String(const std::string& text);
bool isValidUtf8(const char* bytes, size_t length);
// Strict UTF-8 as the toolkit's text walkers need it: no overlong forms, no surrogates, nothing above U+10FFFF
// and no sequence longer than four bytes. Text that passes is safe to hand to juce::String and its parsers.
bool isWellFormedUtf8(const char* bytes, size_t length);
