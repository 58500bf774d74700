// Writing the open project to disk: as a scene document (".vls") beside its assets, or as a package (".tarq")
// holding "project.vls", every file the project names on disk or in a package (under "assets") and an optional
// thumbnail.
// Both replace the target only when it was written whole: a failed write leaves the old file as it was.
#pragma once

#include <string>

#include "foundation/FileName.h"

namespace Veltra {

class ApplicationProject;

// The settings and scene graphs as a scene document; file names relative to the document's folder when
// relative is set. False (logged) when it could not be written.
bool writeProjectScene(ApplicationProject& project, const FileName& file, bool relative);
// The project as a package: the files it names on disk or inside other packages are copied in (packaged
// entries streamed) and the document names their entries; a project's own package rewritten in place carries
// its entries over. A packaged file that is not found is logged and left out. The open project keeps its own
// file names. jpegThumbnail, when not empty, becomes "thumbnail.jpg". False (logged) when it could not be written.
bool writeProjectPackage(ApplicationProject& project, const FileName& file, const std::string& jpegThumbnail);

}  // namespace Veltra
