// Cutting OBJ text into pieces at line ends, and counting and parsing one piece.
#include "ObjTextPieces.h"

#include <cstring>
#include <string_view>

#include "ObjElementWords.h"

namespace ObjPieces {

namespace {

using namespace ObjText;

// The first CR or LF in [p, end), or end.
const char* findLineEnd(const char* p, const char* end) {
    // LF is looked for first, so the CR search covers no more than the current line. In text with
    // LF line ends only, a CR search up to end would scan the rest of the piece again for each
    // line.
    const auto* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    const char* limit = lf ? lf : end;
    const auto* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(limit - p)));
    return cr ? cr : limit;
}

// Calls line(text) for every line of [begin, end) as the line reader hands it over: a line end is CR, LF or
// CR LF; a line whose last byte is a backslash goes on in the next one, the backslash read as a space and the
// line end kept. joined holds such lines. False, at once, for a line longer than maxLineBytes.
template <class LineFn>
bool forEachLine(const char* text, const char* begin, const char* end, uint64_t maxLineBytes, std::string& joined,
                 uint64_t& lineEnds, LineFn&& line) {
    const char* i = begin;
    while (i < end) {
        // The LF of a CR LF line end.
        if (*i == '\n' && i > text && i[-1] == '\r') {
            // Its CR has already been counted and has ended the line, so the LF is passed over
            // without adding to lineEnds or giving an empty line. The look back may go before
            // begin, though not before text.
            ++i;
            continue;
        }
        const char* stop = findLineEnd(i, end);
        if (static_cast<uint64_t>(stop - i) > maxLineBytes) return false;
        // The last line has no line end: it isn't counted in lineEnds, and a backslash at its end
        // stays as it is, since there is no next line to join.
        if (stop == end) {
            line(std::string_view(i, static_cast<size_t>(stop - i)));
            return true;
        }
        ++lineEnds;
        // An empty line has no last byte of its own. Testing stop == i first keeps stop[-1] from
        // reading before the text when the very first line is empty.
        if (stop == i || stop[-1] != '\\') {
            line(std::string_view(i, static_cast<size_t>(stop - i)));
            i = stop + 1;
            continue;
        }
        joined.assign(i, stop);
        // At the start of each round joined ends in a backslash, so back() is valid. "f 1 2 \",
        // LF, "3" becomes "f 1 2", two spaces, LF, "3"; the kept LF counts as whitespace, so the
        // words are f, 1, 2, 3.
        for (;;) {
            joined.back() = ' ';
            joined.push_back(*stop);
            const char* next = stop + 1;
            // The LF of a CR LF is taken here together with its CR. Left for findLineEnd, it would
            // be found at once as an empty continuation and end the joined line too early.
            if (*stop == '\r' && next < end && *next == '\n') joined.push_back(*next++);
            stop = findLineEnd(next, end);
            joined.append(next, stop);
            // The limit applies to the joined text, including the kept line ends and the spaces
            // put in for backslashes.
            if (joined.size() > maxLineBytes) return false;
            if (stop == end) {
                line(std::string_view(joined));
                return true;
            }
            ++lineEnds;
            if (joined.back() != '\\') break;
        }
        line(std::string_view(joined));
        i = stop + 1;
    }
    return true;
}

// The keyword of a line as the line reader's dispatch finds it; empty for lines it skips.
std::string_view keywordOf(std::string_view line, const char*& rest) {
    // rest ends up just behind the keyword, or at the start of the line for a skipped one.
    // nextWord passes over leading whitespace, so an indented "v" is still found, but the tests
    // for '#' and NUL look at the first byte only.
    rest = line.data();
    if (line.empty() || line[0] == '\0' || line[0] == '#') return {};
    return nextWord(rest, line.data() + line.size());
}

}  // namespace

// The pieces follow each other without gaps or overlap, and none is empty: cutAt always lies
// beyond start, even when pieceBytes is 0. An empty range gives no pieces.
std::vector<Piece> cut(const char* text, const char* begin, const char* end, uint64_t pieceBytes) {
    std::vector<Piece> pieces;
    const char* start = begin;
    while (start < end) {
        const char* cutAt = end;
        if (static_cast<uint64_t>(end - start) > pieceBytes) {
            // The first line end at or after start + pieceBytes that ends a line: not the LF of a CR LF, not
            // after a backslash.
            const char* j = start + pieceBytes;
            for (;;) {
                j = findLineEnd(j, end);
                if (j == end) break;
                // At the LF of a CR LF the byte before is the CR, so a backslash in front of that
                // CR would go unseen and a joined line could be split. The search goes on to a
                // later line end instead. With "v 1", CR LF, "v 2", LF and pieceBytes 4, it starts
                // on the first LF, skips it and cuts after byte 8, giving one piece of 9 bytes.
                if ((*j == '\n' && j > text && j[-1] == '\r') || (j > text && j[-1] == '\\')) {
                    ++j;
                    continue;
                }
                cutAt = j + 1;
                if (*j == '\r' && cutAt < end && *cutAt == '\n') ++cutAt;
                break;
            }
        }
        Piece& piece = pieces.emplace_back();
        piece.begin = start;
        piece.end = cutAt;
        start = cutAt;
    }
    return pieces;
}

// The totals become the bases of later pieces in parse, so both must accept the same v, vt and vn
// lines. lineEnds is added to rather than set, so a piece is to be counted once. After a line that
// is too long the totals cover only the lines before it.
void count(Piece& piece, const char* text, const Settings& settings) {
    std::string joined;
    uint64_t vertices = 0, uvws = 0, normals = 0, faces = 0;
    const bool fits = forEachLine(text, piece.begin, piece.end, settings.maxLineBytes, joined, piece.lineEnds,
                                  [&](std::string_view line) {
                                      const char* rest;
                                      const std::string_view keyword = keywordOf(line, rest);
                                      if (keyword.size() == 1) {
                                          vertices += keyword[0] == 'v';
                                          faces += keyword[0] == 'f';
                                      } else if (keyword == "vt") {
                                          ++uvws;
                                      } else if (keyword == "vn") {
                                          // Adds 0 when normals aren't loaded, matching parse,
                                          // which then stores none.
                                          normals += settings.loadVertexNormals;
                                      }
                                  });
    piece.lineTooLong = !fits;
    piece.vertexLines = vertices;
    piece.uvwLines = uvws;
    piece.normalLines = normals;
    piece.faceLines = faces;
}

void parse(Piece& piece, const char* text, const Settings& settings, uint64_t vertexBase, uint64_t uvwBase,
           uint64_t normalBase) {
    // These sizes come from count, which has to run first. Three corners per face is only a
    // starting guess: faces with more corners make the index arrays grow.
    piece.vertices.reserve(piece.vertexLines);
    piece.uvws.reserve(piece.uvwLines);
    piece.normals.reserve(piece.normalLines);
    piece.verticesPerPoly.reserve(piece.faceLines);
    piece.positionIndices.reserve(piece.faceLines * 3);
    piece.uvwIndices.reserve(piece.faceLines * 3);
    if (settings.loadVertexNormals) piece.normalIndices.reserve(piece.faceLines * 3);

    FaceContext context;
    context.loadVertexNormals = settings.loadVertexNormals;
    auto parseFace = [&](const char* p, const char* end) {
        // A face is resolved against the elements read up to its own line, not those of the whole
        // file, because relative OBJ indices count back from there. With vertexBase 100 and 8
        // vertices read in this piece, the total is 108.
        context.vertices = vertexBase + piece.vertices.size();
        context.uvws = uvwBase + piece.uvws.size();
        context.normals = normalBase + piece.normals.size();
        const size_t before = piece.positionIndices.size();
        uint64_t corners = 0;
        for (;;) {
            const std::string_view word = nextWord(p, end);
            if (word.empty()) break;
            const ObjFaceVertex fv = faceVertex(context, word);
            if (!faceVertexInRange(fv, context)) return false;
            piece.positionIndices.push_back(fv.position);
            piece.uvwIndices.push_back(fv.uvw);
            if (settings.loadVertexNormals) piece.normalIndices.push_back(fv.normal);
            ++corners;
        }
        // A face with fewer than three corners is dropped without failing the piece. The index
        // arrays grow in step, so one old size serves for all: from 12 entries, "f 1 2" makes 14
        // and the resize goes back to 12.
        if (corners < 3) {
            piece.positionIndices.resize(before);
            piece.uvwIndices.resize(before);
            if (settings.loadVertexNormals) piece.normalIndices.resize(before);
            return true;
        }
        piece.verticesPerPoly.push_back(static_cast<int32_t>(corners));
        return true;
    };
    auto element = [&](std::vector<Veltra::Vec3<float>>& into, uint64_t base, const char*& p, const char* end,
                       int needed) {
        Veltra::Vec3<float> v;
        // base + into.size() is the index the new element gets in the whole file, so the limit
        // holds across pieces and not just within this one.
        if (!readVector(p, end, needed, v) || base + into.size() >= kMaxElements) return false;
        into.push_back(v);
        return true;
    };

    std::string joined;
    // A throwaway counter: piece.lineEnds already holds the result of count and would be doubled
    // if passed here.
    uint64_t lineEnds = 0;
    bool ok = true;
    forEachLine(text, piece.begin, piece.end, settings.maxLineBytes, joined, lineEnds, [&](std::string_view line) {
        // The callback can't stop forEachLine, so after the first failure the remaining lines are
        // walked but ignored.
        if (!ok) return;
        const char* p;
        const std::string_view keyword = keywordOf(line, p);
        const char* end = line.data() + line.size();
        if (keyword.empty()) return;
        auto note = [&](StateKind kind) {
            // The text is copied because line may point into joined, which the next joined line
            // overwrites. The face number counts kept faces only, so dropped ones don't shift it.
            // For "usemtl red" the stored rest is " red", with its space.
            piece.stateLines.push_back({kind, piece.verticesPerPoly.size(), std::string(p, end)});
        };
        if (keyword == "v") {
            ok = element(piece.vertices, vertexBase, p, end, 3);
        } else if (keyword == "vt") {
            ok = element(piece.uvws, uvwBase, p, end, 2);
        } else if (keyword == "vn") {
            // With normals switched off the line isn't even read, so a malformed one can't fail
            // the piece.
            if (settings.loadVertexNormals) ok = element(piece.normals, normalBase, p, end, 3);
        } else if (keyword == "f") {
            ok = parseFace(p, end);
        } else if (keyword == "usemtl") {
            note(StateKind::kUseMaterial);
        } else if (keyword == "o") {
            note(StateKind::kObject);
        } else if (keyword == "g") {
            note(StateKind::kGroup);
        } else if (keyword == "s") {
            note(StateKind::kSmooth);
        } else if (keyword == "mtllib") {
            note(StateKind::kMaterialLibrary);
        }
    });
    piece.missingUvwIndex = context.missingUvwIndex;
    piece.missingNormalIndex = context.missingNormalIndex;
    piece.failed = !ok;
}

}  // namespace ObjPieces
