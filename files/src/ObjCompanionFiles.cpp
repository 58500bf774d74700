// Where the files an OBJ names lie beside it, on disk and inside a package, and the search for them in both.
#include "files/ObjCompanionFiles.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <memory>
#include <set>
#include <string_view>

#include "ObjTextWords.h"
#include "files/ObjMaterial.h"
#include "files/ObjReader.h"
#include "foundation/Log.h"
#include "foundation/RegularFile.h"
#include "package/TarqPackage.h"

namespace {

using namespace ObjText;

// The rest of every "mtllib" line of the OBJ text, trimmed, as the OBJ reader takes it: lines end at CR, LF or
// CR LF, a trailing backslash continues a line, a leading byte-order mark is skipped.
std::vector<std::string> materialLibraryNames(const std::string& text) {
    std::vector<std::string> names;
    // The byte-order mark is three bytes long; left in place, it would become part of the first
    // keyword.
    size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    std::string line;
    while (pos < text.size()) {
        line.clear();
        // Each pass appends one physical line. A "mtllib a\" followed by "b.mtl" becomes "mtllib a
        // b.mtl", as the backslash turns into a space.
        for (;;) {
            const size_t end = text.find_first_of("\r\n", pos);
            const size_t stop = end == std::string::npos ? text.size() : end;
            line.append(text, pos, stop - pos);
            pos = stop;
            // CR LF is skipped as one line end. Stepping over the CR alone would leave an empty
            // line, and a continuation would join that instead of the real next line.
            if (pos < text.size()) pos += text.compare(pos, 2, "\r\n") == 0 ? 2 : 1;
            // A backslash at the very end of the text stays, as no line follows to be joined.
            if (line.empty() || line.back() != '\\' || pos >= text.size()) break;
            line.back() = ' ';
        }
        const char* p = line.data();
        const char* end = p + line.size();
        // The keyword must match in lower case, unlike the MTL keywords. All that follows is one
        // name, so a name may contain spaces.
        if (nextWord(p, end) != "mtllib") continue;
        const std::string_view name = trimmed(p, end);
        if (!name.empty()) names.emplace_back(name);
    }
    return names;
}

bool isRegularFile(const FileName& file) {
    // A relative name never counts, so a file that merely lies in the working directory is not
    // picked up.
    return file.isAbsolute() && file.existsAsFile();
}

// The texture names of the records, each once, in the records' order.
template <typename Add>
void forEachTextureName(const std::vector<ObjMaterial>& records, Add add) {
    // A name used by several maps or records is passed on every time; the callers' seen sets drop
    // the repeats.
    for (const ObjMaterial& record : records)
        for (const std::string* map : {&record.diffuseMap, &record.specularMap, &record.roughnessMap,
                                       &record.bumpMap, &record.opacityMap})
            if (!map->empty()) add(*map);
}

}  // namespace

// Gives the name as a path relative to the OBJ's folder, or an empty path when there is none. For
// textures, leading slashes and spaces go first, so "/maps/wood.png" becomes "maps/wood.png".
// Library names are taken as written.
FileName objCompanionPath(const std::string& name, bool texture) {
    std::string written = name;
    if (texture) {
        const size_t start = name.find_first_not_of("\\/ ");
        written = start == std::string::npos ? std::string() : name.substr(start);
    }
    FileName path;
    path.set(written.c_str());
    if (path.isAbsolute()) return FileName();
    return path;
}

// Resolves the name against the folder of the OBJ entry. An empty result means the name is
// absolute, empty or leads out of the package, and callers must test for it.
FileName packagedObjCompanionEntry(const FileName& objEntry, const std::string& name, bool texture) {
    const FileName path = objCompanionPath(name, texture);
    if (path.isEmpty()) return FileName();
    const FileName entry(objEntry.getParent(), path);
    // The fixed name takes the place of the package path, which this function is not given; the
    // object serves only the check below.
    const PackagedFileName packaged(entry, FileName("package"));
    if (entry.isEmpty() || !packaged.fileStaysInPackage()) return FileName();
    return entry;
}

// Libraries come first, because the texture names are known only once their records are parsed. A
// file that cannot be used is logged and left out, and the search goes on.
std::vector<ObjCompanionFile> findObjCompanionFiles(const FileName& objFile, const std::string& objText) {
    std::vector<ObjCompanionFile> found;
    // The flag keeps a library and a texture of the same name apart. Names are compared as
    // written, so "a.png" and "./a.png" are two entries.
    std::set<std::pair<bool, std::string>> seen;
    const FileName folder = objFile.getParent();
    const std::string objPath = objFile.getFullString();
    std::vector<ObjMaterial> records;
    for (const std::string& name : materialLibraryNames(objText)) {
        // The name is noted before the lookup, so a missing file named twice is logged once.
        if (!seen.insert({false, name}).second) continue;
        if (objCompanionPath(name, false).isEmpty()) {
            logError("the material file '%s' that '%s' names is an absolute name; it is not packaged",
                       name.c_str(), objPath.c_str());
            continue;
        }
        FileName written;
        written.set(name.c_str());
        const FileName source(folder, written);
        RegularFile file(source.getFullString(), FileLimits::kMesh);
        std::vector<ObjMaterial> library;
        // The stream is taken only from an open file. A library that fails to parse is reported
        // like a missing one.
        if (!file.isOpen() || !parseMtlStream(library, *file.takeStream())) {
            logError("the material file '%s' that '%s' names was not found; it is not packaged", name.c_str(),
                       objPath.c_str());
            continue;
        }
        found.push_back({name, false, source});
        // Records of all libraries are gathered, so textures are found for each library that was
        // read.
        records.insert(records.end(), library.begin(), library.end());
    }
    forEachTextureName(records, [&](const std::string& map) {
        if (!seen.insert({true, map}).second) return;
        // As the texture search beside a mesh looks: an existing absolute name, else below the folder.
        FileName source(map);
        // An absolute name that does not exist gets a second chance below the folder:
        // "/tex/wood.png" is then looked for as "tex/wood.png" there. If it is still absolute
        // without its leading slashes, the source stays empty.
        if (!isRegularFile(source)) {
            const FileName path = objCompanionPath(map, true);
            source = path.isEmpty() ? FileName() : FileName(folder, path);
        }
        if (source.isEmpty() || !isRegularFile(source)) {
            logError("the texture file '%s' that the materials of '%s' name was not found; it is not packaged",
                     map.c_str(), objPath.c_str());
            return;
        }
        // The name is kept as the material writes it, next to the path where the file was found.
        found.push_back({map, true, source});
    });
    return found;
}

// Follows the same two steps as the search on disk, but looks only inside the package, and the
// paths returned are package entries.
std::vector<ObjCompanionFile> findPackagedObjCompanionFiles(TarqPackage& package, const FileName& objEntry,
                                                            const std::string& objText) {
    std::vector<ObjCompanionFile> found;
    std::set<std::pair<bool, std::string>> seen;
    const std::string objName = PackagedFileName(objEntry, package.path()).toString(false);
    std::vector<ObjMaterial> records;
    for (const std::string& name : materialLibraryNames(objText)) {
        if (!seen.insert({false, name}).second) continue;
        const FileName entry = packagedObjCompanionEntry(objEntry, name, false);
        std::unique_ptr<std::istream> stream;
        // The stream stays null for an unusable name and for an absent entry, so both end in the
        // same message below.
        if (!entry.isEmpty() && package.contains(entry)) stream = package.openStream(entry);
        std::vector<ObjMaterial> library;
        if (!stream || !parseMtlStream(library, *stream)) {
            logError("the material file '%s' that '%s' names was not found in its package; it is not packaged",
                     name.c_str(), objName.c_str());
            continue;
        }
        found.push_back({name, false, entry});
        records.insert(records.end(), library.begin(), library.end());
    }
    forEachTextureName(records, [&](const std::string& map) {
        if (!seen.insert({true, map}).second) return;
        const FileName entry = packagedObjCompanionEntry(objEntry, map, true);
        // No absolute path on disk is tried here, unlike in the search beside a loose OBJ file.
        if (entry.isEmpty() || !package.contains(entry)) {
            logError("the texture file '%s' that the materials of '%s' name was not found in its package; it is "
                     "not packaged",
                     map.c_str(), objName.c_str());
            return;
        }
        found.push_back({map, true, entry});
    });
    return found;
}
