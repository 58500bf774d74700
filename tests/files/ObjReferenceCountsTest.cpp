// The OBJ reader against an independent reader (tinyobjloader) on small OBJ files: the same vertices, the same
// faces with the same corners, the same face groups and the same materials, face by face.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <tiny_obj_loader.h>

#include "files/ObjReader.h"

namespace {

// One face as both readers can tell it: its corners' position indices, its group and its material.
struct Face {
    std::vector<int> corners;
    std::string group;
    std::string material;
    bool operator==(const Face&) const = default;
};

struct Counts {
    size_t vertices = 0;
    std::vector<Face> faces;
    std::set<std::string> groups;  // the groups that hold faces
    size_t materials = 0;
};

std::ostream& operator<<(std::ostream& out, const Face& face) {
    out << "{";
    for (int corner : face.corners) out << corner << " ";
    return out << "group '" << face.group << "' material '" << face.material << "'}";
}

// The reference: faces kept as polygons, the material library looked up beside the file.
Counts referenceCounts(const std::string& path, const std::string& folder) {
    tinyobj::ObjReaderConfig config;
    config.triangulate = false;
    config.mtl_search_path = folder;
    tinyobj::ObjReader reader;
    EXPECT_TRUE(reader.ParseFromFile(path, config)) << reader.Error();
    Counts counts;
    counts.vertices = reader.GetAttrib().vertices.size() / 3;
    counts.materials = reader.GetMaterials().size();
    for (const tinyobj::shape_t& shape : reader.GetShapes()) {
        const tinyobj::mesh_t& mesh = shape.mesh;
        size_t next = 0;
        for (size_t f = 0; f < mesh.num_face_vertices.size(); ++f) {
            Face face;
            for (unsigned c = 0; c < mesh.num_face_vertices[f]; ++c) face.corners.push_back(mesh.indices[next++].vertex_index);
            // A face before any group is in tinyobjloader's unnamed shape, and in the reader's "default" group.
            face.group = shape.name.empty() ? "default" : shape.name;
            const int material = mesh.material_ids[f];
            face.material = material >= 0 ? reader.GetMaterials()[static_cast<size_t>(material)].name : "";
            counts.groups.insert(face.group);
            counts.faces.push_back(face);
        }
    }
    return counts;
}

Counts readerCounts(const std::string& path, const std::string& folder) {
    ObjReadState state;
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(parseObjFile(state, in, FileName(folder), nullptr, nullptr), kObjParseDone) << state.errorText;
    Counts counts;
    counts.vertices = state.vertices.size();
    counts.materials = state.materials.size();
    size_t next = 0;
    for (size_t f = 0; f < state.verticesPerPoly.size(); ++f) {
        Face face;
        for (int32_t c = 0; c < state.verticesPerPoly[f]; ++c) face.corners.push_back(state.polyVertexIndices[next++]);
        const auto object = static_cast<size_t>(state.polyObjectIndices[f]);
        face.group = object < state.objectNames.size() ? state.objectNames[object] : "default";
        face.material = state.materials.at(static_cast<size_t>(state.polyMaterialIndices[f])).name;
        counts.groups.insert(face.group);
        counts.faces.push_back(face);
    }
    return counts;
}

struct ObjFile {
    const char* name;
    std::string folder;
    const char* file;
    size_t faces;          // what the file holds, so that neither reader can agree on reading nothing
    bool defaultMaterial;  // no library: the reader adds its one default record, and faces name it
    // The reader makes groups of "g" lines only; an "o" line is the prefix of the group names after it, where
    // tinyobjloader starts a shape. A file with "o" lines and no "g" line is one group for the reader.
    bool objectLines;
};

class ObjReferenceCounts : public ::testing::TestWithParam<ObjFile> {};

TEST_P(ObjReferenceCounts, VerticesFacesGroupsAndMaterialsMatchTheReference) {
    const ObjFile& c = GetParam();
    const std::string path = c.folder + "/" + c.file;
    Counts reference = referenceCounts(path, c.folder);
    Counts read = readerCounts(path, c.folder);
    ASSERT_EQ(reference.faces.size(), c.faces);
    EXPECT_EQ(read.vertices, reference.vertices);
    EXPECT_EQ(read.faces.size(), reference.faces.size());
    if (c.objectLines) {
        EXPECT_EQ(read.groups, std::set<std::string>{"default"});
        for (Face& face : read.faces) face.group.clear();
        for (Face& face : reference.faces) face.group.clear();
    } else {
        EXPECT_EQ(read.groups, reference.groups);
    }
    if (c.defaultMaterial) {
        EXPECT_EQ(reference.materials, 0u);
        EXPECT_EQ(read.materials, 1u);
        for (Face& face : read.faces) face.material.clear();
    } else {
        EXPECT_EQ(read.materials, reference.materials);
    }
    for (size_t f = 0; f < std::min(read.faces.size(), reference.faces.size()); ++f)
        EXPECT_EQ(read.faces[f], reference.faces[f]) << "face " << f;
}

INSTANTIATE_TEST_SUITE_P(
    Files, ObjReferenceCounts,
    ::testing::Values(ObjFile{"CornellBox", VELTRA_SAMPLES_FOLDER "/cornell_box", "cornell_box.obj", 19, false, true},
                      ObjFile{"GroupsAndMaterials", VELTRA_OBJ_FIXTURES, "groups_and_materials.obj", 7, false, false},
                      ObjFile{"NoLibrary", VELTRA_OBJ_FIXTURES, "no_library.obj", 4, true, false}),
    [](const ::testing::TestParamInfo<ObjFile>& info) { return info.param.name; });

}  // namespace
