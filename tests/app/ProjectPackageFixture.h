// The fixture of the package writer's tests: a temporary folder with the services a project needs, small
// PNG and OBJ files, and look-ups of a project's nodes and their file names.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "ServiceDoubles.h"
#include "app/ApplicationProject.h"
#include "app/ApplicationUndoHistory.h"
#include "files/ObjFileMesh.h"
#include "foundation/FileData.h"
#include "foundation/ImageType.h"
#include "nodes/Attribute.h"
#include "nodes/ChangeManager.h"
#include "nodes/ModelTypes.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodetypes/services/FileLoaders.h"
#include "testsupport/TempDir.h"

namespace projectpackagetest {

using namespace Veltra;

// A PNG of 2 x 2 pixels whose first pixel is (red, 20, 30).
inline std::string companionPng(unsigned char red) {
    const FileDataRef<FileImage> image = createEmbeddedImageFile("rgba");
    // Four pixels of four bytes each make the 16 bytes. Only the first byte varies, so it is the
    // one tests read to tell images apart.
    const unsigned char pixels[16] = {red, 20, 30, 255, 1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255};
    image->settings()->attribute(A_TYPE).setInt(LDR_RGBA);
    image->settings()->attribute(A_SIZE).setInt2({2, 2});
    image->settings()->attribute(A_BUFFER).setByteArray(makeRef<ConstRefArray<unsigned char>>(pixels, 16));
    std::ostringstream out;
    // ASSERT_TRUE returns without a value and so can't be used in a function that returns a
    // string; a failed save is still reported.
    EXPECT_TRUE(image->save(out, nullptr, nullptr));
    return out.str();
}

// The header comes first so that its mtllib lines precede usemtl. Each of its lines must bring its
// own newline; an empty header gives an OBJ without a library.
inline std::string companionObj(const std::string& header, const std::string& material) {
    return header + "v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl " + material + "\nf 1 2 3\n";
}

class OneProjectManager : public ProjectManager {
public:
    Project* project = nullptr;
    Project* currentProject() override { return project; }
};

class ProjectPackageFixture : public ::testing::Test {
protected:
    ChangeManager changes;
    OneProjectManager projects;
    ApplicationUndoHistory history;
    // Takes the addresses of the members above and so is declared after them; destruction runs in
    // reverse, so it goes before they do.
    testdoubles::ScopedServices services{&changes, &projects, nullptr, &history};
    testdoubles::ScriptedFileChooser chooser;
    testdoubles::ScopedFileChooser installed{&chooser};
    testsupport::TempDir dir;

    std::string file(const std::string& name, const std::string& bytes) {
        // Names may contain folders, such as models/car/car.obj, which have to exist before the
        // file can be written.
        std::filesystem::create_directories((dir / name).parent_path());
        testsupport::writeFileBytes(dir / name, bytes);
        return (dir / name).string();
    }
    // Null unless exactly one item has the name and that item is a Node; a graph of that name
    // gives null too.
    static Node* nodeNamed(ApplicationProject& project, const std::string& name) {
        std::vector<NodeItem*> items;
        project.rootGraph()->findItemsByName(name, items, true);
        return items.size() == 1 ? dynamic_cast<Node*>(items[0]) : nullptr;
    }
    static ObjFileMesh* objOf(Node& node) { return dynamic_cast<ObjFileMesh*>(node.fileData().get()); }
    // An unset string reads as an empty one, so tests can compare without checking for null.
    static std::string text(const Node& node, AttributeId id) {
        const char* value = node.attributes().attribute(id).getString();
        return value != nullptr ? value : "";
    }
};

}  // namespace projectpackagetest
