// Instances: the fixture's instance roots show their source's schema, properties and children below their
// own path; and, in an archive assembled byte by byte, instances whose source is missing, is the instance
// itself or one of its ancestors show nothing, so that a walk of the whole tree ends.
#include "SchemaTestSupport.h"

namespace {

using namespace abctest;

TEST(AlembicInstances, InstanceRootsShowTheirSource) {
    const abc::IArchive archive = openFixture("instance.abc");
    const abc::IObject instance = objectAt(archive, "/instance_xf_0/cube_instance");
    ASSERT_TRUE(instance.valid());
    EXPECT_TRUE(instance.isInstanceRoot());
    EXPECT_EQ(instance.instanceSourcePath(), "/source_xf/source_cube");
    EXPECT_EQ(instance.getName(), "cube_instance");
    EXPECT_EQ(instance.getFullName(), "/instance_xf_0/cube_instance");
    EXPECT_EQ(instance.getHeader().getFullName(), "/source_xf/source_cube");
    const abc::IPolyMesh mesh(instance);
    ASSERT_TRUE(mesh.valid());
    EXPECT_EQ(mesh.getSchema().getPositionsProperty().getFullName(), "/instance_xf_0/cube_instance/.geom/P");
    EXPECT_EQ(mesh.getSchema().getPositionsProperty().getValue().size(), 8u);
    EXPECT_EQ(instance.getParent().getFullName(), "/instance_xf_0");

    const abc::IObject subtree = objectAt(archive, "/subtree_instance_xf/source_copy");
    EXPECT_TRUE(abc::IXform::matches(subtree.getHeader()));
    ASSERT_EQ(subtree.getNumChildren(), 1u);
    const abc::IObject below = subtree.getChild(size_t(0));
    EXPECT_EQ(below.getFullName(), "/subtree_instance_xf/source_copy/source_cube");
    EXPECT_FALSE(below.isInstanceRoot());
    EXPECT_TRUE(below.isInstanceDescendant());
    EXPECT_EQ(below.getParent().getParent().getFullName(), "/subtree_instance_xf");
    EXPECT_FALSE(objectAt(archive, "/source_xf/source_cube").isInstanceDescendant());
}

struct ObjectPlan {
    std::string name;
    std::string instanceSource;  // empty: a plain object
    std::vector<ObjectPlan> children;
};

// The object's group: its properties (the string scalar ".instanceSource" for an instance), its children
// and their headers.
uint64_t writeObject(OgawaBuilder& out, const ObjectPlan& plan) {
    uint64_t properties = 0;
    if (!plan.instanceSource.empty()) {
        std::vector<uint8_t> value(16, 0);
        OgawaBuilder::push(value, plan.instanceSource);
        value.push_back(0);
        const uint64_t sample = out.group({out.data(value)});
        std::vector<uint8_t> header;
        // Scalar, u8 numbers, string, constant, extent 1, metadata index 0; one sample; the name.
        OgawaBuilder::push(header, uint32_t(1 | (abc::kStringPOD << 4) | (1u << 11) | (1u << 12)));
        OgawaBuilder::push(header, uint8_t(1));
        OgawaBuilder::push(header, uint8_t(15));
        OgawaBuilder::push(header, std::string(".instanceSource"));
        properties = out.group({sample, out.data(header)});
    }
    std::vector<uint64_t> children{properties};
    std::vector<uint8_t> headers;
    for (const ObjectPlan& child : plan.children) {
        children.push_back(writeObject(out, child));
        const std::string metaData = child.instanceSource.empty() ? "" : "isInstance=1";
        OgawaBuilder::push(headers, uint32_t(child.name.size()));
        OgawaBuilder::push(headers, child.name);
        OgawaBuilder::push(headers, uint8_t(0xFF));
        OgawaBuilder::push(headers, uint32_t(metaData.size()));
        OgawaBuilder::push(headers, metaData);
    }
    headers.resize(headers.size() + 32, 0);
    children.push_back(out.data(headers));
    return out.group(children);
}

abc::IArchive buildInstances() {
    const ObjectPlan top{"ABC", "",
                         {{"a", "", {{"leaf", "", {}}, {"back_to_a", "/a", {}}}},
                          {"itself", "/itself", {}},
                          {"lost", "/nowhere", {}},
                          {"via", "/a", {}},
                          {"via_via", "/via", {}},
                          {"ring_1", "/ring_2", {}},
                          {"ring_2", "/ring_1", {}}}};
    OgawaBuilder out;
    const uint64_t root = writeObject(out, top);
    std::vector<uint8_t> samplings;
    OgawaBuilder::push(samplings, uint32_t(1));
    OgawaBuilder::push(samplings, 1.0);
    OgawaBuilder::push(samplings, uint32_t(1));
    OgawaBuilder::push(samplings, 0.0);
    return abc::IArchive(std::make_shared<abc::MemorySource>(out.finish(out.archiveRoot(root, "", samplings, {}))),
                         "instances.abc");
}

size_t countObjects(const abc::IObject& object) {
    size_t count = 1;
    for (size_t i = 0; i < object.getNumChildren(); ++i) count += countObjects(object.getChild(i));
    return count;
}

TEST(AlembicInstances, SourcesThatAreMissingOrLeadBackShowNothing) {
    const abc::IArchive archive = buildInstances();
    ASSERT_TRUE(archive.valid());
    for (const char* path : {"/a/back_to_a", "/itself", "/lost", "/ring_1", "/ring_2"}) {
        SCOPED_TRACE(path);
        const abc::IObject object = objectAt(archive, path);
        ASSERT_TRUE(object.valid());
        EXPECT_TRUE(object.isInstanceRoot());
        EXPECT_FALSE(object.instanceSourcePath().empty());
        EXPECT_EQ(object.getNumChildren(), 0u);
        EXPECT_FALSE(object.getProperties().valid());
    }
    // An instance of /a elsewhere shows a's children; the one leading back to /a below it shows nothing.
    const abc::IObject via = objectAt(archive, "/via");
    ASSERT_EQ(via.getNumChildren(), 2u);
    EXPECT_EQ(via.getChild(size_t(0)).getFullName(), "/via/leaf");
    EXPECT_EQ(via.getChild(size_t(1)).getFullName(), "/via/back_to_a");
    EXPECT_EQ(via.getChild(size_t(1)).getNumChildren(), 0u);
    // An instance of an instance shows the final source.
    const abc::IObject viaVia = objectAt(archive, "/via_via");
    ASSERT_EQ(viaVia.getNumChildren(), 2u);
    EXPECT_EQ(viaVia.getChild(size_t(0)).getFullName(), "/via_via/leaf");
    // top, a, leaf, back_to_a, itself, lost, via (+2), via_via (+2), ring_1, ring_2.
    EXPECT_EQ(countObjects(archive.getTop()), 14u);
}

}  // namespace
