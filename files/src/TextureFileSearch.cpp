// The search for the texture files an MTL library names, relative to the mesh and to the last texture found, or
// beside the mesh's entry when the mesh lies in a package.
#include <string>

#include "files/ObjCompanionFiles.h"
#include "files/ObjMaterialList.h"
#include "foundation/MessageBox.h"
#include "services/FileChooser.h"
#include "package/TarqPackage.h"

using namespace Veltra;

namespace {

// Looks for a texture from the most exact place to the least: the name as an absolute path, the
// mesh folder, the folder of the last texture found, and at last a file dialog. For a mesh in a
// package, the entry beside it is tried and then the dialog. A file accepted on disk sets the last
// texture folder, so one answer from the user can settle later names.
const char* const kTextureWildcards =
    "*.jpg;*.bmp;*.ico;*.jpg;*.jpeg;*.jng;*.lbm;*.mng;*.pbm;*.pbm;*.pcd;*.pcx;*.pgm;*.png;*.ppm;*.ras;*.tga;"
    "*.targa;*.tif;*.tiff;*.wbmp;*.psd;*.cut;*.xbm;*.xpm;*.dds;*.gif;*.hdr;*.sgi;*.exr;*.j2k;*.jp2;*.pfm;*.pic;"
    "*.pict;*.raw;*.ies";

// Existence is only asked of absolute names.
bool isExistingFile(const FileName& file) {
    return file.isAbsolute() && file.existsAsFile();
}

}  // namespace

bool ObjMaterialList::findTextureFile(const std::string& name, FileName& out) {
    out = FileName(name);
    if (out.isAbsolute() && out.exists()) {
        mLastTextureFolder = out.getParent();
        return true;
    }
    if (!mMeshFolder.isEmpty()) {
        // Leading separators and blanks are cut so that "/maps/wood.png" is joined below the mesh
        // folder as "maps/wood.png". A name made only of them becomes empty, as substr() would
        // throw for npos.
        const size_t start = name.find_first_not_of("\\/ ");
        out = FileName(mMeshFolder, FileName(start == std::string::npos ? std::string() : name.substr(start)));
        if (isExistingFile(out)) {
            mLastTextureFolder = out.getParent();
            return true;
        }
    }
    if (!mLastTextureFolder.isEmpty()) {
        // Only the file part is kept: after "maps/wood.png" failed below the mesh folder,
        // "wood.png" is tried directly in the last folder.
        out = FileName(mLastTextureFolder, out.getFileOnly());
        if (isExistingFile(out)) return true;
    }
    // The dialog starts at the last candidate tried. The conditional makes a copy, so the start
    // name does not change when out is written.
    return chooseTextureFile(name, out.isAbsolute() ? out : FileName(), out);
}

bool ObjMaterialList::findPackagedTextureFile(const std::string& name, PackagedFileName& out) {
    const FileName entry = packagedObjCompanionEntry(mMeshEntry.file, name, true);
    if (!entry.isEmpty()) {
        const RefPtr<TarqPackage> package = TarqPackage::open(mMeshEntry.package, TarqPackage::READ, true);
        if (package && package->contains(entry)) {
            out = PackagedFileName(entry, mMeshEntry.package);
            return true;
        }
    }
    FileName chosen;
    if (!chooseTextureFile(name, FileName(), chosen)) return false;
    // The user picks a file on disk, so the result carries no package.
    out = PackagedFileName(chosen, FileName());
    return true;
}

bool ObjMaterialList::chooseTextureFile(const std::string& name, const FileName& start, FileName& out) {
    const FileName chosen = browseForFile("Cannot find file '" + name + "'", kTextureWildcards, true, A_UNKNOWN,
                                          start);
    // An empty choice ends the search quietly, while a name that is no existing file also shows a
    // warning. Neither changes out or the last folder.
    if (chosen.isEmpty()) return false;
    if (!chosen.existsAsFile()) {
        showMessageBox("File Error", "File '" + chosen.getFullString() + "' not found.", nullptr, MESSAGE_BOX_WARNING);
        return false;
    }
    out = chosen;
    mLastTextureFolder = out.getParent();
    return true;
}
