// The compositing project: a small JSON file (".vlprj") beside exported render-pass images that lists each
// written file and the passes it holds, so that a compositing tool can rebuild the render from them.
#pragma once

#include <string>
#include <vector>

#include "foundation/FileName.h"
#include "foundation/RefCounter.h"
#include "imaging/ImageSaving.h"

struct CompositingPass {
    std::string passName;
    bool premultAlpha = false;
    bool isHdr = false;
    bool isLinear = false;
};

struct CompositingLayer {
    std::string source;  // the file's path; written as its base name
    std::string format;  // lower-case suffix without the dot, empty when none
    std::vector<CompositingPass> passes;
};

// Writes the project of the jobs' files, in job order; true without writing when the project name is empty.
bool saveCompositingProject(const FileName& projectFile, const std::vector<RefPtr<ImageSaveJob>>& jobs);
// Replaces the file's content with the project text (two-space indentation, LF line ends) as a whole.
bool writeCompositingProject(const std::vector<CompositingLayer>& layers, const std::string& path);
// Fills the list (emptied first) with the layers of a project file; false for a file that is no project of a known major version or
// that holds no usable layer.
bool readCompositingProject(const std::string& path, std::vector<CompositingLayer>& layers);
