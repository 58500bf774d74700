// The OBJ text reader: dispatches each line by keyword into the arrays of an ObjReadState.
#include "files/ObjReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <istream>
#include <limits>
#include <memory>
#include <new>
#include <streambuf>
#include <unordered_map>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "files/ObjCompanionFiles.h"
#include "files/ObjLineReader.h"
#include "ObjElementWords.h"
#include "ObjTextPieces.h"
#include "ObjTextWords.h"
#include "foundation/Log.h"
#include "foundation/RegularFile.h"
#include "foundation/XmlText.h"
#include "package/TarqPackage.h"

namespace {

using namespace ObjText;

constexpr const char* kMtlLineTooLong = "a line is longer than 64 MiB";
// The least text of a block whose rates of elements the arrays are reserved by for the rest of the stream.
constexpr uint64_t kBlockBytesToReserveBy = uint64_t(1) << 20;

void resetState(ObjReadState& s);

// Bytes already read from a stream, then the rest of that stream: what the line-by-line reader goes on with
// when a block of text cannot be settled in pieces.
class ContinuedBuffer : public std::streambuf {
public:
    ContinuedBuffer(char* begin, char* end, std::istream& rest) : mRest(rest) { setg(begin, begin, end); }

protected:
    int_type underflow() override {
        if (!mRest.good()) return traits_type::eof();
        mRest.read(mBuffer, sizeof mBuffer);
        const std::streamsize got = mRest.gcount();
        if (got <= 0) return traits_type::eof();
        setg(mBuffer, mBuffer, mBuffer + got);
        return traits_type::to_int_type(mBuffer[0]);
    }

private:
    std::istream& mRest;
    char mBuffer[1 << 16];
};

// The bytes a stream holds from where it stands, 0 when it cannot tell.
uint64_t remainingBytes(std::istream& stream) {
    uint64_t size = 0;
    const std::streampos start = stream.tellg();
    if (start != std::streampos(-1) && stream.seekg(0, std::ios::end)) {
        const std::streampos end = stream.tellg();
        if (end != std::streampos(-1) && end >= start) size = static_cast<uint64_t>(end - start);
        stream.seekg(start);
    }
    stream.clear(stream.rdstate() & ~std::ios::failbit);
    return size;
}

// The end of the last whole line in [begin, end): after a line end that is not the LF of a CR LF, does not
// follow a backslash and, when more text may follow, is not a CR that an LF in that text could complete. Null
// when there is none.
const char* lastLineEnd(const char* begin, const char* end, bool textEnds) {
    for (const char* j = end; j > begin;) {
        --j;
        if (*j != '\n' && *j != '\r') continue;
        if (j > begin && (j[-1] == '\\' || (*j == '\n' && j[-1] == '\r'))) continue;
        if (*j == '\r') {
            if (j + 1 < end) return j[1] == '\n' ? j + 2 : j + 1;
            if (!textEnds) continue;
        }
        return j + 1;
    }
    return nullptr;
}

class ObjParser {
public:
    ObjParser(ObjReadState& state, const FileName& folder) : mState(state), mFolder(folder) {}
    // An OBJ inside a package: its material libraries are entries of that package.
    ObjParser(ObjReadState& state, TarqPackage& package, const FileName& objEntry)
        : mState(state), mFolder(mNoFolder), mPackage(&package), mObjEntry(objEntry) {}

    int run(std::istream& stream, FileDataProgressCallback progress, void* userData);

private:
    // What runPieces returns when the text has to be read line by line instead.
    static constexpr int kReadLineByLine = -1;
    int runLines(std::istream& stream, FileDataProgressCallback progress, void* userData, bool atTextStart = true,
                 uint64_t knownSize = 0);
    // Reads the lines of [begin, end) in pieces and adds them to the state; text is where the block starts.
    // bytesAfter is how much of the stream follows the block, 0 when that is not known.
    int runPieces(const char* text, const char* begin, const char* end, uint64_t bytesAfter);
    // A line that changes what later faces get; facesBefore tells whether any face came before it.
    void applyStateLine(ObjPieces::StateKind kind, const char* p, const char* end, bool facesBefore);
    int fail(int result, const char* text) {
        mState.errorText = text;
        return result;
    }
    int parseFace(const char* p, const char* end);
    void useMaterial(std::string_view name, bool facesBefore);
    void setObjectPrefix(const char* p, const char* end);
    void startGroup(std::string_view name, bool facesBefore);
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
    FaceContext context;
    context.vertices = s.vertices.size();
    context.uvws = s.uvws.size();
    context.normals = s.normals.size();
    context.loadVertexNormals = s.loadVertexNormals;
    uint64_t corners = 0;
    for (;;) {
        std::string_view word = nextWord(p, end);
        if (word.empty()) break;
        const ObjFaceVertex fv = faceVertex(context, word);
        s.missingUvwIndex |= context.missingUvwIndex;
        s.missingNormalIndex |= context.missingNormalIndex;
        if (!faceVertexInRange(fv, context)) return fail(kObjParseIndexOutOfRange, "Index out of range");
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

void ObjParser::useMaterial(std::string_view name, bool facesBefore) {
    std::string key = toUtf8String(name.data(), name.size());
    if (auto found = mMaterialByName.find(key); found != mMaterialByName.end()) {
        mMaterial = found->second;
        return;
    }
    logWarning("Could not find material '%s' in MTL file.", key.c_str());
    if (mState.materials.empty() && facesBefore) {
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

void ObjParser::startGroup(std::string_view name, bool facesBefore) {
    std::string full = mObjectPrefix;
    full += toUtf8String(name.data(), name.size());
    if (auto found = mObjectByName.find(full); found != mObjectByName.end()) {
        mObject = found->second;
        return;
    }
    if (mState.objectNames.empty() && facesBefore) {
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

int ObjParser::runLines(std::istream& stream, FileDataProgressCallback progress, void* userData,
                        bool atTextStart, uint64_t knownSize) {
    ObjReadState& s = mState;
    ObjLineReader reader;
    reader.open(stream, atTextStart, knownSize);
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
            applyStateLine(ObjPieces::StateKind::kUseMaterial, p, end, !s.verticesPerPoly.empty());
        } else if (keyword == "o") {
            applyStateLine(ObjPieces::StateKind::kObject, p, end, !s.verticesPerPoly.empty());
        } else if (keyword == "g") {
            applyStateLine(ObjPieces::StateKind::kGroup, p, end, !s.verticesPerPoly.empty());
        } else if (keyword == "s") {
            applyStateLine(ObjPieces::StateKind::kSmooth, p, end, !s.verticesPerPoly.empty());
        } else if (keyword == "mtllib") {
            applyStateLine(ObjPieces::StateKind::kMaterialLibrary, p, end, !s.verticesPerPoly.empty());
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

void ObjParser::applyStateLine(ObjPieces::StateKind kind, const char* p, const char* end, bool facesBefore) {
    ObjReadState& s = mState;
    switch (kind) {
        case ObjPieces::StateKind::kUseMaterial:
            useMaterial(trimmed(p, end), facesBefore);
            break;
        case ObjPieces::StateKind::kObject:
            setObjectPrefix(p, end);
            break;
        case ObjPieces::StateKind::kGroup:
            startGroup(trimmed(p, end), facesBefore);
            break;
        case ObjPieces::StateKind::kSmooth:
            if (s.smoothGroupsAsBoundaries) {
                const std::string_view word = nextWord(p, end);
                mSmoothGroup = word == "off" ? -1 : clampToInt32(parseIntPrefix(word));
                if (mSmoothGroup == 0) mSmoothGroup = -1;
            }
            break;
        case ObjPieces::StateKind::kMaterialLibrary:
            if (mPackage != nullptr) {
                readPackagedMaterialLibrary(trimmed(p, end));
            } else if (!mFolder.getFullString().empty()) {
                readMaterialLibrary(trimmed(p, end));
            }
            break;
    }
}

int ObjParser::run(std::istream& stream, FileDataProgressCallback progress, void* userData) {
    ObjReadState& s = mState;
    if (s.pieceBytes == 0) return runLines(stream, progress, userData);
    // The text goes through a buffer of a fixed size, a block of whole lines at a time; the part of a line at
    // its end moves to its front for the next block. A buffer without a line end holds a line too long for
    // pieces: it and the rest of the stream are read line by line, as are blocks the pieces cannot settle.
    const uint64_t pieceBytes = std::max<uint64_t>(s.pieceBytes, 1);
    const uint64_t bufferBytes = pieceBytes * 32;
    const uint64_t streamSize = remainingBytes(stream);
    std::unique_ptr<char[]> buffer(new char[bufferBytes]);
    char* const text = buffer.get();
    uint64_t held = 0, consumed = 0;
    bool atTextStart = true;
    for (;;) {
        stream.read(text + held, static_cast<std::streamsize>(bufferBytes - held));
        held += static_cast<uint64_t>(stream.gcount());
        const bool textEnds = !stream.good();
        const char* begin = text;
        const char* const end = text + held;
        if (atTextStart && held >= 3 && static_cast<uint8_t>(text[0]) == 0xEF &&
            static_cast<uint8_t>(text[1]) == 0xBB && static_cast<uint8_t>(text[2]) == 0xBF) {
            begin += 3;
        }
        const char* blockEnd = textEnds ? end : lastLineEnd(begin, end, false);
        const uint64_t readTo = consumed + static_cast<uint64_t>((blockEnd ? blockEnd : end) - text);
        const uint64_t bytesAfter = streamSize > readTo ? streamSize - readTo : 0;
        const int result = blockEnd == nullptr ? kReadLineByLine : runPieces(text, begin, blockEnd, bytesAfter);
        if (result == kReadLineByLine) {
            ContinuedBuffer rest(text, text + held, stream);
            std::istream lines(&rest);
            s.readInPieces = false;
            return runLines(lines, progress, userData, atTextStart, streamSize > consumed ? streamSize - consumed : 0);
        }
        atTextStart = false;
        consumed += static_cast<uint64_t>(blockEnd - text);
        if (progress && s.lineNumber >= 8192) {
            const int percent = streamSize ? static_cast<int>(std::min(consumed, streamSize) * 100 / streamSize) : 100;
            if (!progress(userData, textEnds ? 100 : percent)) return kObjParseCancelled;
        }
        if (textEnds) break;
        held = static_cast<uint64_t>(end - blockEnd);
        std::memmove(text, blockEnd, held);
    }
    fillMissingObjIndices(s);
    if (s.materials.empty()) s.materials.push_back(defaultObjMaterial());
    s.readInPieces = true;
    return kObjParseDone;
}

int ObjParser::runPieces(const char* text, const char* begin, const char* end, uint64_t bytesAfter) {
    ObjReadState& s = mState;
    ObjPieces::Settings settings;
    settings.loadVertexNormals = s.loadVertexNormals;
    settings.maxLineBytes = ObjLineReader::kMaxLineBytes;
    std::vector<ObjPieces::Piece> pieces = ObjPieces::cut(text, begin, end, std::max<uint64_t>(s.pieceBytes, 1));
    const size_t count = pieces.size();
    tbb::parallel_for(tbb::blocked_range<size_t>(0, count, 1), [&](const tbb::blocked_range<size_t>& r) {
        for (size_t i = r.begin(); i != r.end(); ++i) ObjPieces::count(pieces[i], text, settings);
    });

    // Where each piece's elements start among all, those of the blocks before included.
    struct Bases {
        uint64_t vertices = 0, uvws = 0, normals = 0, faces = 0, corners = 0;
    };
    std::vector<Bases> bases(count + 1);
    bases[0] = {s.vertices.size(), s.uvws.size(), s.normals.size(), s.verticesPerPoly.size(),
                s.polyVertexIndices.size()};
    uint64_t lineEnds = 0;
    for (size_t i = 0; i < count; ++i) {
        if (pieces[i].lineTooLong) return kReadLineByLine;
        bases[i + 1].vertices = bases[i].vertices + pieces[i].vertexLines;
        bases[i + 1].uvws = bases[i].uvws + pieces[i].uvwLines;
        bases[i + 1].normals = bases[i].normals + pieces[i].normalLines;
        lineEnds += pieces[i].lineEnds;
    }
    tbb::parallel_for(tbb::blocked_range<size_t>(0, count, 1), [&](const tbb::blocked_range<size_t>& r) {
        for (size_t i = r.begin(); i != r.end(); ++i)
            ObjPieces::parse(pieces[i], text, settings, bases[i].vertices, bases[i].uvws, bases[i].normals);
    });
    for (size_t i = 0; i < count; ++i) {
        const ObjPieces::Piece& piece = pieces[i];
        // Every element counted must have been read: the arrays' new slots are filled from the pieces alone.
        if (piece.failed || piece.vertices.size() != piece.vertexLines || piece.uvws.size() != piece.uvwLines ||
            piece.normals.size() != piece.normalLines)
            return kReadLineByLine;
        bases[i + 1].faces = bases[i].faces + piece.verticesPerPoly.size();
        bases[i + 1].corners = bases[i].corners + piece.positionIndices.size();
    }
    const Bases& total = bases[count];
    // Near the limits the line-by-line reader tells which line went past them.
    if (total.faces >= kMaxElements || total.corners + 2 >= kMaxElements) return kReadLineByLine;

    // From here on the block is settled. Each array gets room for the rest of the stream at this block's rate
    // of its elements, so that it is seldom copied as it grows (room never written takes no memory); its new
    // slots are left unset, as the pieces and the face runs below write every one of them on all cores.
    // A block of a few lines tells too little of the rest to reserve by.
    const Bases& first = bases[0];
    const uint64_t blockBytes = static_cast<uint64_t>(end - begin);
    const bool extrapolate = blockBytes >= kBlockBytesToReserveBy;
    auto makeRoom = [&](auto& array, uint64_t needed, uint64_t added) {
        if (needed > array.capacity()) {
            const double ahead = extrapolate ? double(added) * double(bytesAfter) / double(blockBytes) : 0.0;
            const uint64_t wanted = needed + static_cast<uint64_t>(std::min(ahead, double(kMaxElements)));
            try {
                array.reserve(std::min(wanted, kMaxElements));
            } catch (const std::bad_alloc&) {
                // Only room for this block, then.
            }
        }
        array.resizeForOverwrite(needed);
    };
    makeRoom(s.vertices, total.vertices, total.vertices - first.vertices);
    makeRoom(s.uvws, total.uvws, total.uvws - first.uvws);
    makeRoom(s.normals, total.normals, total.normals - first.normals);
    const std::array<SourceArray<int32_t>*, 4> perFace = {&s.verticesPerPoly, &s.polyMaterialIndices,
                                                          &s.polyObjectIndices,
                                                          s.smoothGroupsAsBoundaries ? &s.smoothGroups : nullptr};
    for (SourceArray<int32_t>* array : perFace)
        if (array) makeRoom(*array, total.faces, total.faces - first.faces);
    const std::array<SourceArray<int32_t>*, 3> perCorner = {&s.polyVertexIndices, &s.polyUvwIndices,
                                                      s.loadVertexNormals ? &s.polyNormalIndices : nullptr};
    for (SourceArray<int32_t>* array : perCorner)
        if (array) makeRoom(*array, total.corners, total.corners - first.corners);

    // The state lines in file order; each run of faces between two of them gets what was current.
    struct FaceRun {
        uint64_t end;  // the run's faces end here and start where the run before ends
        int32_t material, object, smoothGroup;
    };
    std::vector<FaceRun> runs;
    uint64_t face = first.faces;
    auto endRun = [&](uint64_t until) {
        if (until > face) runs.push_back({until, mMaterial, mObject, mSmoothGroup});
        face = until;
    };
    for (size_t i = 0; i < count; ++i) {
        for (const ObjPieces::StateLine& line : pieces[i].stateLines) {
            endRun(bases[i].faces + line.facesBefore);
            applyStateLine(line.kind, line.rest.data(), line.rest.data() + line.rest.size(), face > 0);
        }
        s.missingUvwIndex |= pieces[i].missingUvwIndex;
        s.missingNormalIndex |= pieces[i].missingNormalIndex;
    }
    endRun(total.faces);
    // Faces [from, to) of the block get the values of the runs they lie in.
    auto fillFaces = [&](uint64_t from, uint64_t to) {
        auto run = std::upper_bound(runs.begin(), runs.end(), from,
                                    [](uint64_t at, const FaceRun& r) { return at < r.end; });
        for (; from < to && run != runs.end(); ++run) {
            const uint64_t until = std::min(to, run->end);
            std::fill(s.polyMaterialIndices.data() + from, s.polyMaterialIndices.data() + until, run->material);
            std::fill(s.polyObjectIndices.data() + from, s.polyObjectIndices.data() + until, run->object);
            if (s.smoothGroupsAsBoundaries)
                std::fill(s.smoothGroups.data() + from, s.smoothGroups.data() + until, run->smoothGroup);
            from = until;
        }
    };

    tbb::parallel_for(tbb::blocked_range<size_t>(0, count, 1), [&](const tbb::blocked_range<size_t>& r) {
        for (size_t i = r.begin(); i != r.end(); ++i) {
            ObjPieces::Piece& piece = pieces[i];
            const Bases& at = bases[i];
            auto place = [](auto& from, auto* into) {
                std::copy(from.begin(), from.end(), into);
                std::decay_t<decltype(from)>().swap(from);  // the piece's copy is not needed any more
            };
            place(piece.vertices, s.vertices.data() + at.vertices);
            place(piece.uvws, s.uvws.data() + at.uvws);
            place(piece.normals, s.normals.data() + at.normals);
            place(piece.verticesPerPoly, s.verticesPerPoly.data() + at.faces);
            place(piece.positionIndices, s.polyVertexIndices.data() + at.corners);
            place(piece.uvwIndices, s.polyUvwIndices.data() + at.corners);
            if (s.loadVertexNormals) place(piece.normalIndices, s.polyNormalIndices.data() + at.corners);
            fillFaces(at.faces, bases[i + 1].faces);
        }
    });
    s.lineNumber += static_cast<uint32_t>(lineEnds);  // counted as the line reader counts, modulo 2^32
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
    s.readInPieces = false;
    s.missingUvwIndex = false;
    s.missingNormalIndex = false;
    s.lineNumber = 0;
    s.errorText.clear();
    s.missingLibraries.clear();
    s.refusedLibraries.clear();
}

}  // namespace

ObjFaceVertex parseObjFaceVertex(ObjReadState& state, std::string_view word) {
    FaceContext context;
    context.vertices = state.vertices.size();
    context.uvws = state.uvws.size();
    context.normals = state.normals.size();
    context.loadVertexNormals = state.loadVertexNormals;
    const ObjFaceVertex result = faceVertex(context, word);
    state.missingUvwIndex |= context.missingUvwIndex;
    state.missingNormalIndex |= context.missingNormalIndex;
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
