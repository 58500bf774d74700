// The search for the texture files an MTL library names, relative to the mesh and to the last texture found.
#include <string>

#include "files/ObjMaterialList.h"
#include "foundation/MessageBox.h"
#include "nodes/FileChooser.h"

using namespace Veltra;

namespace {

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
        const size_t start = name.find_first_not_of("\\/ ");
        out = FileName(mMeshFolder, FileName(start == std::string::npos ? std::string() : name.substr(start)));
        if (isExistingFile(out)) {
            mLastTextureFolder = out.getParent();
            return true;
        }
    }
    if (!mLastTextureFolder.isEmpty()) {
        out = FileName(mLastTextureFolder, out.getFileOnly());
        if (isExistingFile(out)) return true;
    }
    const FileName chosen = browseForFile("Cannot find file '" + name + "'", kTextureWildcards, true, A_UNKNOWN,
                                          out.isAbsolute() ? out : FileName());
    if (chosen.isEmpty()) return false;
    if (!chosen.existsAsFile()) {
        showMessageBox("File Error", "File '" + chosen.getFullString() + "' not found.", nullptr, MESSAGE_BOX_WARNING);
        return false;
    }
    out = chosen;
    mLastTextureFolder = out.getParent();
    return true;
}
