// The MTL library reader: case-insensitive keywords into ObjMaterial records.
#include <algorithm>
#include <cmath>

#include "ObjTextWords.h"
#include "files/ObjLineReader.h"
#include "files/ObjReader.h"
#include "foundation/RegularFile.h"
#include "foundation/XmlText.h"

namespace {

using namespace ObjText;

// The keyword in lower case, for keywords no longer than the longest MTL keyword; empty otherwise.
std::string_view lowerKeyword(std::string_view word, char (&buffer)[16]) {
    // The buffer of 16 admits words of up to 15 characters. The returned view points into the
    // caller's buffer, so the next call with that buffer overwrites it.
    if (word.size() >= sizeof buffer) return {};
    for (size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        buffer[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return std::string_view(buffer, word.size());
}

// The colour is assigned only after three words were found, so a line such as "Kd 0.5" leaves the
// previous value whole. The position is passed by value and does not move for the caller.
bool readColor(const char* p, const char* end, Veltra::Vec3<float>& color) {
    float values[3];
    for (float& value : values) {
        const std::string_view word = nextWord(p, end);
        if (word.empty()) return false;
        value = parseFloatPrefix(word);
    }
    color = {values[0], values[1], values[2]};
    return true;
}

// The first word's number, when there is a word.
void readFloat(const char* p, const char* end, float& value) {
    const std::string_view word = nextWord(p, end);
    if (!word.empty()) value = parseFloatPrefix(word);
}

}  // namespace

// Maps exponents from 1 to 1000000 onto roughness from 1 down to 0.002. For 100, x is 0.01 and the
// result 0.2; for 4, x is 0.25 and the result 0.75. The two formulas meet at x = 1/9, where both
// give 2/3, so there is no jump.
float roughnessFromSpecularExponent(float Ns) {
    // std::clamp would hand a NaN through, since every comparison with it is false.
    if (std::isnan(Ns)) Ns = 1.0f;
    const float x = 1.0f / std::clamp(Ns, 1.0f, 1000000.0f);
    return x < 0.11111111f ? 2.0f * std::sqrt(x) : (std::sqrt(x) + 1.0f) / 2.0f;
}

// The record being filled is stored when the next "newmtl" arrives or the input ends. A successful
// read therefore yields at least one record, even from an empty stream.
bool parseMtlStream(std::vector<ObjMaterial>& materials, std::istream& stream) {
    materials.clear();
    ObjLineReader reader;
    reader.open(stream);
    ObjMaterial current;
    bool nameSeen = false;
    std::string line;
    uint32_t lineNumber = 0;
    char keywordBuffer[16];
    while (reader.hasInput()) {
        if (!reader.readLine(line, lineNumber)) {
            // A failed read means either the end of the input or an overlong line; only the latter
            // discards what was gathered and fails.
            if (!reader.lineTooLong()) break;
            materials.clear();
            return false;
        }
        const char* p = line.data();
        const char* end = p + line.size();
        if (line.empty() || line[0] == '#') continue;
        // nextWord moves p behind the keyword, so the branches below read their values from there.
        const std::string_view keyword = lowerKeyword(nextWord(p, end), keywordBuffer);
        if (keyword.empty()) continue;
        const std::string_view restBytes = trimmed(p, end);
        const std::string rest = toUtf8String(restBytes.data(), restBytes.size());
        if (keyword == "newmtl") {
            // Statements before the first "newmtl" stay in the record which that line then names.
            if (nameSeen) {
                materials.push_back(std::move(current));
                // A fresh record keeps values of the previous material, such as its opacityGiven
                // flag, from leaking into the next one.
                current = ObjMaterial();
            }
            nameSeen = true;
            current.name = rest;
        } else if (keyword == "ka") {
            readColor(p, end, current.Ka);
        } else if (keyword == "kd") {
            readColor(p, end, current.Kd);
        } else if (keyword == "ks") {
            readColor(p, end, current.Ks);
        } else if (keyword == "ke") {
            readColor(p, end, current.Ke);
        } else if (keyword == "d") {
            current.opacityGiven = true;
            readFloat(p, end, current.opacity);
        } else if (keyword == "tr") {
            // "d" wins over "tr" in either order: after "d 0.8" a "tr" line is ignored, and before
            // it the value is overwritten.
            if (!current.opacityGiven) readFloat(p, end, current.opacity);
        } else if (keyword == "ns") {
            readFloat(p, end, current.Ns);
        } else if (keyword == "ni") {
            readFloat(p, end, current.Ni);
        } else if (keyword == "illum") {
            const std::string_view word = nextWord(p, end);
            if (!word.empty()) current.illum = clampToInt32(parseIntPrefix(word));
        } else if (keyword == "map_ka") {
            // "map_ka" only fills a gap, while a non-empty "map_kd" replaces whatever is there, so
            // "map_kd" wins in either order.
            if (current.diffuseMap.empty()) current.diffuseMap = rest;
        } else if (keyword == "map_kd") {
            if (!rest.empty()) current.diffuseMap = rest;
        } else if (keyword == "map_ks") {
            current.specularMap = rest;
        } else if (keyword == "map_ns") {
            current.roughnessMap = rest;
        } else if (keyword == "bump" || keyword == "map_bump") {
            if (!rest.empty()) current.bumpMap = rest;
        } else if (keyword == "map_d") {
            current.opacityMap = rest;
        }
    }
    materials.push_back(std::move(current));
    return true;
}

bool parseMtlFile(ObjReadState& state, const FileName& fileName) {
    RegularFile file(fileName.getFullString(), FileLimits::kMesh);
    if (!file.isOpen()) return false;
    // Parsing into a local list leaves the state's materials untouched on failure. On success they
    // are replaced, not extended.
    std::vector<ObjMaterial> materials;
    if (!parseMtlStream(materials, *file.takeStream())) return false;
    state.materials = std::move(materials);
    return true;
}
