// Writing the open project to disk: as a scene document (".vls") beside its assets, or as a package (".tarq")
// holding "project.vls", every file on disk the project names (under "assets") and an optional thumbnail.
// Both replace the target only when it was written whole: a failed write leaves the old file as it was.
#pragma once

#include <string>

#include "foundation/FileName.h"

namespace Veltra {

class ApplicationProject;

// The settings and scene graphs as a scene document; file names relative to the document's folder when
// relative is set. False (logged) when it could not be written.
bool writeProjectScene(ApplicationProject& project, const FileName& file, bool relative);
// The project as a package: the files it names on disk are copied in and the document names their entries;
// files already inside the package being replaced are carried over. The open project keeps its own file
// names. jpegThumbnail, when not empty, becomes "thumbnail.jpg". False (logged) when it could not be written.
bool writeProjectPackage(ApplicationProject& project, const FileName& file, const std::string& jpegThumbnail);

}  // namespace Veltra
