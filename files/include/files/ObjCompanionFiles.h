// The files an OBJ mesh names itself: the material libraries of its "mtllib" lines and the texture files those
// libraries name. On disk they are found beside the OBJ file; inside a package beside the OBJ's entry, at the
// same relative path. Both the packager (which copies them) and the packaged mesh reader (which looks them up)
// place them with the functions here, so that the two agree.
#pragma once

#include <string>
#include <vector>

#include "foundation/FileName.h"

class TarqPackage;

// The path of a companion relative to the OBJ's folder, as the readers append it to that folder: a material
// library name as written, a texture name without leading separators and spaces (the texture search beside
// a mesh does the same). It may begin with ".." tokens. Empty for an absolute name and an empty one.
FileName objCompanionPath(const std::string& name, bool texture);

// The package entry of a companion of the OBJ at objEntry: objCompanionPath appended to the folder of the
// entry. Empty when there is no such path or the result would leave the package.
FileName packagedObjCompanionEntry(const FileName& objEntry, const std::string& name, bool texture);

// A file that an OBJ names, with the name it is named by: a file on disk, or for an OBJ inside a package the
// entry of that package.
struct ObjCompanionFile {
    std::string name;
    bool texture = false;
    FileName source;
};

// The companions of the OBJ file objFile (absolute) whose text is objText: each material library an "mtllib"
// line names that exists beside the OBJ, then each texture file such a library names that exists (as an
// absolute name, else beside the OBJ). Every name is listed once. A named file that is not found is logged
// and left out.
std::vector<ObjCompanionFile> findObjCompanionFiles(const FileName& objFile, const std::string& objText);

// The companions of the OBJ at objEntry inside package, whose text is objText, as the packaged mesh reader finds
// them: each library an "mtllib" line names, then each texture such a library names, at
// packagedObjCompanionEntry beside the OBJ's entry. Every name is listed once; one that leaves the package or
// that the package lacks is logged and left out.
std::vector<ObjCompanionFile> findPackagedObjCompanionFiles(TarqPackage& package, const FileName& objEntry,
                                                            const std::string& objText);
