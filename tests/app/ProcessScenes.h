// Scenes for the tests that run the built program, written with the scene writer: a render target "rt" with a
// path-tracing kernel looking at the origin, and what it sees there.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

struct ProcessScene {
    // A grey sphere of radius 1 at the origin, the render target's mesh.
    bool sphere = true;
    // When not empty: a mesh node "mesh" reading this OBJ file becomes the render target's mesh instead.
    std::string meshFile;
    // The environment's power 0: nothing lights the scene and the background is black.
    bool blackWorld = false;
    // False: the render target's kernel pin holds no node.
    bool kernel = true;
    // When not empty: a scripted graph "scripted" beside the target runs this Lua text when the scene loads.
    std::string graphScript = "";
};

// Writes the scene; a failure is a fatal test failure.
void writeProcessScene(const std::filesystem::path& file, const ProcessScene& scene);

// The sphere under the default white environment: small enough to render in a moment at a few samples.
inline void writeSphereScene(const std::filesystem::path& file) { writeProcessScene(file, ProcessScene{}); }

}  // namespace testsupport
