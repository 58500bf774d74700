// The OBJ text reader: dispatches each line by keyword into the arrays of an ObjReadState.
#include "files/ObjReader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <limits>
#include <unordered_map>

#include "files/ObjCompanionFiles.h"
#include "files/ObjLineReader.h"
#include "ObjTextWords.h"
#include "foundation/Log.h"
#include "foundation/RegularFile.h"
#include "foundation/XmlText.h"
#include "package/TarqPackage.h"

namespace {

using namespace ObjText;

// No kind of element may have more entries than a signed 32-bit index can address.
constexpr uint64_t kMaxElements = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
constexpr const char* kMtlLineTooLong = "a line is longer than 64 MiB";

// A face-word index field: positive counts from 1, negative from the end of the elements read so far.
// Returns -1 for 0, for a result outside [0, count) below zero, and for values beyond 32 bits.
int32_t resolveIndex(int64_t value, uint64_t count) {
    int64_t index;
    if (value > 0) {
        index = value - 1;
    } else if (value < 0) {
        index = static_cast<int64_t>(count) + value;
    } else {
        return -1;
    }
    if (index < 0) return -1;
    // Beyond 32 bits: a value no count reaches, so the range test fails.
    if (index > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(index);
}

// Reads three (or, for texture coordinates, two) numbers; false when fewer words are present.
bool readVector(const char*& p, const char* end, int needed, Veltra::Vec3<float>& v) {
    float values[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < needed; ++i) {
        std::string_view word = nextWord(p, end);
        if (word.empty()) return false;
        values[i] = parseFloatPrefix(word);
    }
    v = {values[0], values[1], values[2]};
    return true;
}

class ObjParser {
public:
    ObjParser(ObjReadState& state, const FileName& folder) : mState(state), mFolder(folder) {}
    // An OBJ inside a package: its material libraries are entries of that package.
    ObjParser(ObjReadState& state, TarqPackage& package, const FileName& objEntry)
        : mState(state), mFolder(mNoFolder), mPackage(&package), mObjEntry(objEntry) {}

    int run(std::istream& stream, FileDataProgressCallback progress, void* userData);

private:
    int fail(int result, const char* text) {
        mState.errorText = text;
        return result;
    }
    int parseFace(const char* p, const char* end);
    void useMaterial(std::string_view name);
    void setObjectPrefix(const char* p, const char* end);
    void startGroup(std::string_view name);
    void readMaterialLibrary(std::string_view name);
    void readPackagedMaterialLibrary(std::string_view name);
    void addMaterials(std::vector<ObjMaterial>& library);
    void rebuildObjectLookup();

    ObjReadState& mState;
    const FileName mNoFolder;
    const FileName& mFolder;
    TarqPackage* mPackage = nullptr;
    FileName mObjEntry;
    int32_t mMaterial = 0;
    int32_t mSmoothGroup = 0;
    int32_t mObject = 0;
    std::string mObjectPrefix;
    std::unordered_map<std::string, int32_t> mMaterialByName;
    std::unordered_map<std::string, int32_t> mObjectByName;
};

int ObjParser::parseFace(const char* p, const char* end) {
    ObjReadState& s = mState;
    const uint64_t positionsBefore = s.polyVertexIndices.size();
    const uint64_t uvwsBefore = s.polyUvwIndices.size();
    const uint64_t normalsBefore = s.polyNormalIndices.size();
    uint64_t corners = 0;
    for (;;) {
        std::string_view word = nextWord(p, end);
        if (word.empty()) break;
        const ObjFaceVertex fv = parseObjFaceVertex(s, word);
        if (fv.position < 0 || static_cast<uint64_t>(fv.position) >= s.vertices.size() ||
            (fv.uvw != -1 && static_cast<uint64_t>(fv.uvw) >= s.uvws.size()) ||
            (fv.normal != -1 && static_cast<uint64_t>(fv.normal) >= s.normals.size())) {
            return fail(kObjParseIndexOutOfRange, "Index out of range");
        }
        if (s.polyVertexIndices.size() >= kMaxElements) return fail(kObjParseBadLine, "Too many face vertices");
        s.polyVertexIndices.append(fv.position);
        s.polyUvwIndices.append(fv.uvw);
        if (s.loadVertexNormals) s.polyNormalIndices.append(fv.normal);
        ++corners;
    }
    if (corners < 3) {
        s.polyVertexIndices.resize(positionsBefore);
        s.polyUvwIndices.resize(uvwsBefore);
        s.polyNormalIndices.resize(normalsBefore);
        return kObjParseDone;
    }
    if (s.verticesPerPoly.size() >= kMaxElements) return fail(kObjParseBadLine, "Too many faces");
    s.verticesPerPoly.append(static_cast<int32_t>(corners));
    s.polyMaterialIndices.append(mMaterial);
    s.polyObjectIndices.append(mObject);
    if (s.smoothGroupsAsBoundaries) s.smoothGroups.append(mSmoothGroup);
    return kObjParseDone;
}

void ObjParser::rebuildObjectLookup() {
    mObjectByName.clear();
    for (size_t i = 0; i < mState.objectNames.size(); ++i)
        mObjectByName.emplace(mState.objectNames[i], static_cast<int32_t>(i));
}

void ObjParser::useMaterial(std::string_view name) {
    std::string key = toUtf8String(name.data(), name.size());
    if (auto found = mMaterialByName.find(key); found != mMaterialByName.end()) {
        mMaterial = found->second;
        return;
    }
    logWarning("Could not find material '%s' in MTL file.", key.c_str());
    if (mState.materials.empty() && !mState.verticesPerPoly.empty()) {
        mState.materials.push_back(defaultObjMaterial());
        mMaterialByName.emplace(std::string(), 0);
    }
    ObjMaterial material = defaultObjMaterial();
    material.name = key;
    mMaterial = static_cast<int32_t>(mState.materials.size());
    mState.materials.push_back(std::move(material));
    mMaterialByName.emplace(std::move(key), mMaterial);
}

void ObjParser::setObjectPrefix(const char* p, const char* end) {
    if (mObjectPrefix.empty() && !mState.objectNames.empty()) {
        for (std::string& name : mState.objectNames) name.insert(0, "default-");
        rebuildObjectLookup();
    }
    mObjectPrefix = toUtf8String(p, static_cast<size_t>(end - p));
    mObjectPrefix.push_back('-');
}

void ObjParser::startGroup(std::string_view name) {
    std::string full = mObjectPrefix;
    full += toUtf8String(name.data(), name.size());
    if (auto found = mObjectByName.find(full); found != mObjectByName.end()) {
        mObject = found->second;
        return;
    }
    if (mState.objectNames.empty() && !mState.verticesPerPoly.empty()) {
        mState.objectNames.emplace_back("default");
        mObjectByName.emplace("default", 0);
        if (full == "default") {
            mObject = 0;
            return;
        }
    }
    mObject = static_cast<int32_t>(mState.objectNames.size());
    mState.objectNames.push_back(full);
    mObjectByName.emplace(std::move(full), mObject);
}

void ObjParser::readMaterialLibrary(std::string_view name) {
    FileName written;
    written.set(std::string(name).c_str());
    std::vector<ObjMaterial> library;
    // Beside the OBJ file first; only a name that names nothing there is tried as written.
    std::string path = FileName(mFolder, written).getFullString();
    auto file = std::make_unique<RegularFile>(path, FileLimits::kMesh);
    if (file->isMissing()) {
        path = written.getFullString();
        file = std::make_unique<RegularFile>(path, FileLimits::kMesh);
    }
    if (file->isMissing()) {
        logWarning("Can't load material file '%s'.", std::string(name).c_str());
        mState.missingLibraries.push_back(FileName(mFolder, written).getFullString());
        return;
    }
    if (!file->isOpen()) {
        logErrorLine(file->error());
        mState.refusedLibraries.emplace_back(path, file->reason());
        return;
    }
    const std::unique_ptr<std::istream> stream = file->takeStream();
    if (!parseMtlStream(library, *stream)) {
        logError("cannot read material file \"%s\": %s", path.c_str(), kMtlLineTooLong);
        mState.refusedLibraries.emplace_back(path, kMtlLineTooLong);
        return;
    }
    addMaterials(library);
}

// Only the entry beside the OBJ's entry is looked at: a name that leaves the package opens nothing, and
// nothing outside the package is read.
void ObjParser::readPackagedMaterialLibrary(std::string_view name) {
    const std::string written(name);
    const FileName entry = packagedObjCompanionEntry(mObjEntry, written, false);
    std::unique_ptr<std::istream> stream;
    if (!entry.isEmpty() && mPackage->contains(entry)) stream = mPackage->openStream(entry);
    if (!stream) {
        logWarning("Can't load material file '%s'.", written.c_str());
        const FileName missing = entry.isEmpty() ? FileName(written) : entry;
        mState.missingLibraries.push_back(PackagedFileName(missing, mPackage->path()).toString(false));
        return;
    }
    std::vector<ObjMaterial> library;
    if (!parseMtlStream(library, *stream)) {
        const std::string packaged = PackagedFileName(entry, mPackage->path()).toString(false);
        logError("cannot read material file \"%s\": %s", packaged.c_str(), kMtlLineTooLong);
        mState.refusedLibraries.emplace_back(packaged, kMtlLineTooLong);
        return;
    }
    addMaterials(library);
}

void ObjParser::addMaterials(std::vector<ObjMaterial>& library) {
    // A further library adds its records after those read before, so the indices of earlier faces hold.
    for (ObjMaterial& material : library) {
        mMaterialByName.emplace(material.name, static_cast<int32_t>(mState.materials.size()));
        mState.materials.push_back(std::move(material));
    }
}

int ObjParser::run(std::istream& stream, FileDataProgressCallback progress, void* userData) {
    ObjReadState& s = mState;
    ObjLineReader reader;
    reader.open(stream);
    std::string line;
    uint64_t dispatched = 1;
    while (reader.hasInput()) {
        if (!reader.readLine(line, s.lineNumber)) {
            if (!reader.lineTooLong()) break;
            ++s.lineNumber;  // the refused line is the one after the last line end
            return fail(kObjParseBadLine, "Line longer than 64 MiB");
        }
        const char* p = line.data();
        const char* end = p + line.size();
        if (line.empty() || line[0] == '\0' || line[0] == '#') continue;
        const std::string_view keyword = nextWord(p, end);
        if (keyword.empty()) continue;

        int result = kObjParseDone;
        if (keyword == "v") {
            Veltra::Vec3<float> v;
            if (!readVector(p, end, 3, v)) return fail(kObjParseBadLine, "Badly formatted vertex");
            if (s.vertices.size() >= kMaxElements) return fail(kObjParseBadLine, "Too many vertices");
            s.vertices.append(v);
        } else if (keyword == "vt") {
            Veltra::Vec3<float> v;
            if (!readVector(p, end, 2, v)) return fail(kObjParseBadLine, "Badly formatted texture coordinate");
            if (s.uvws.size() >= kMaxElements) return fail(kObjParseBadLine, "Too many texture coordinates");
            s.uvws.append(v);
        } else if (keyword == "vn") {
            if (s.loadVertexNormals) {
                Veltra::Vec3<float> v;
                if (!readVector(p, end, 3, v)) return fail(kObjParseBadLine, "Badly formatted face normal");
                if (s.normals.size() >= kMaxElements) return fail(kObjParseBadLine, "Too many normals");
                s.normals.append(v);
            }
        } else if (keyword == "f") {
            result = parseFace(p, end);
        } else if (keyword == "usemtl") {
            useMaterial(trimmed(p, end));
        } else if (keyword == "o") {
            setObjectPrefix(p, end);
        } else if (keyword == "g") {
            startGroup(trimmed(p, end));
        } else if (keyword == "s") {
            if (s.smoothGroupsAsBoundaries) {
                const std::string_view word = nextWord(p, end);
                mSmoothGroup = word == "off" ? -1 : clampToInt32(parseIntPrefix(word));
                if (mSmoothGroup == 0) mSmoothGroup = -1;
            }
        } else if (keyword == "mtllib") {
            if (mPackage != nullptr) {
                readPackagedMaterialLibrary(trimmed(p, end));
            } else if (!mFolder.getFullString().empty()) {
                readMaterialLibrary(trimmed(p, end));
            }
        }
        if (result != kObjParseDone) return result;

        if (progress && dispatched % 8192 == 0) {
            const uint64_t size = reader.streamSize();
            const uint64_t position = reader.hasInput() ? reader.position() : size;
            const int percent = size ? static_cast<int>(std::min<uint64_t>(position, size) * 100 / size) : 100;
            if (!progress(userData, percent)) return kObjParseCancelled;
        }
        ++dispatched;
    }
    fillMissingObjIndices(s);
    if (s.materials.empty()) s.materials.push_back(defaultObjMaterial());
    return kObjParseDone;
}

void resetState(ObjReadState& s) {
    s.vertices.clear();
    s.normals.clear();
    s.uvws.clear();
    s.verticesPerPoly.clear();
    s.polyVertexIndices.clear();
    s.polyNormalIndices.clear();
    s.polyUvwIndices.clear();
    s.polyMaterialIndices.clear();
    s.smoothGroups.clear();
    s.materials.clear();
    s.polyObjectIndices.clear();
    s.objectNames.clear();
    s.missingUvwIndex = false;
    s.missingNormalIndex = false;
    s.lineNumber = 0;
    s.errorText.clear();
    s.missingLibraries.clear();
    s.refusedLibraries.clear();
}

}  // namespace

ObjFaceVertex parseObjFaceVertex(ObjReadState& state, std::string_view word) {
    ObjFaceVertex result;
    result.position = resolveIndex(parseIntPrefix(word), state.vertices.size());
    const size_t firstSlash = word.find('/');
    if (firstSlash == std::string_view::npos || firstSlash + 1 >= word.size()) return result;
    const std::string_view afterFirst = word.substr(firstSlash + 1);
    const int64_t t = parseIntPrefix(afterFirst);
    if (t == 0) {
        state.missingUvwIndex = true;
    } else {
        result.uvw = resolveIndex(t, state.uvws.size());
    }
    if (!state.loadVertexNormals) return result;
    const size_t secondSlash = afterFirst.find('/');
    if (secondSlash == std::string_view::npos || secondSlash + 1 >= afterFirst.size()) return result;
    const int64_t n = parseIntPrefix(afterFirst.substr(secondSlash + 1));
    if (n == 0) {
        state.missingNormalIndex = true;
    } else {
        result.normal = resolveIndex(n, state.normals.size());
    }
    return result;
}

void fillMissingObjIndices(ObjReadState& state) {
    if (state.missingUvwIndex && !state.uvws.empty()) {
        float nan;
        const uint32_t bits = 0x7FC00000u;
        std::memcpy(&nan, &bits, sizeof nan);
        const int32_t index = static_cast<int32_t>(state.uvws.size());
        state.uvws.append({nan, nan, nan});
        for (int32_t& i : state.polyUvwIndices)
            if (i == -1) i = index;
    }
    if (state.missingNormalIndex && !state.normals.empty()) {
        const int32_t index = static_cast<int32_t>(state.normals.size());
        state.normals.append({0.0f, 0.0f, 0.0f});
        for (int32_t& i : state.polyNormalIndices)
            if (i == -1) i = index;
    }
}

namespace {

int runObjParser(ObjParser& parser, ObjReadState& state, std::istream& stream, FileDataProgressCallback progress,
                 void* userData) {
    const int result = parser.run(stream, progress, userData);
    if (result != kObjParseDone) {
        // A failed parse hands over nothing: keep only the reason and where it happened.
        const uint32_t line = state.lineNumber;
        std::string reason = std::move(state.errorText);
        resetState(state);
        state.lineNumber = line;
        state.errorText = std::move(reason);
    }
    return result;
}

}  // namespace

int parseObjFile(ObjReadState& state, std::istream& stream, const FileName& folder,
                 FileDataProgressCallback progress, void* userData) {
    resetState(state);
    ObjParser parser(state, folder);
    return runObjParser(parser, state, stream, progress, userData);
}

int parseObjFileInPackage(ObjReadState& state, std::istream& stream, TarqPackage& package, const FileName& objEntry,
                          FileDataProgressCallback progress, void* userData) {
    resetState(state);
    ObjParser parser(state, package, objEntry);
    return runObjParser(parser, state, stream, progress, userData);
}

void reportObjParseFailure(const std::string& name, const ObjReadState& state) {
    logError("error reading %s: line %u: %s", name.c_str(), state.lineNumber, state.errorText.c_str());
}
