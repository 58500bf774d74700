// Objects found by path below an archive's top object, and the objects listed by schema.
#include "ImportTestSupport.h"
#include "importers/alembic/AlembicArchive.h"
#include "testsupport/LogCapture.h"

namespace {

using namespace importtest;
using Veltra::AlembicArchive;

// One leading slash is optional, and the empty path and "/" both mean the top object. After that
// every part must name a child, so the empty part in "root_xf//mid_xf" or "//root_xf" matches
// nothing.
TEST(AlembicArchiveLookup, PathsFindTheirObjectOrAnInvalidOne) {
    const auto archive = makeRef<AlembicArchive>(fixtureName("xform_hierarchy.abc"));
    ASSERT_TRUE(archive->isOpen());
    const struct {
        const char* path;
        const char* found;  // full name, null for an invalid object
    } cases[] = {
        {"", "/"},
        {"/", "/"},
        {"root_xf/mid_xf", "/root_xf/mid_xf"},
        {"/root_xf/mid_xf", "/root_xf/mid_xf"},
        {"root_xf//mid_xf", nullptr},
        {"root_xf/missing", nullptr},
        {"//root_xf", nullptr},
    };
    testsupport::LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Veltra::abc::IObject object = archive->findObject(c.path);
        if (c.found) {
            ASSERT_TRUE(object.valid());
            EXPECT_EQ(object.getFullName(), c.found);
        } else {
            EXPECT_FALSE(object.valid());
        }
    }
    // A path that isn't found is an ordinary answer here: the caller gets an invalid object and
    // the log stays empty.
    EXPECT_TRUE(log.lines().empty());
}

TEST(AlembicArchiveLookup, UnicodeNamesAreFound) {
    const auto archive = makeRef<AlembicArchive>(fixtureName("names_utf8.abc"));
    // Only slashes divide a path, so spaces and multi-byte UTF-8 characters stay part of a name.
    const Veltra::abc::IObject object = archive->findObject("/my group/Würfel ü 立方体/mesh with spaces");
    ASSERT_TRUE(object.valid());
    EXPECT_EQ(object.getName(), "mesh with spaces");
}

TEST(AlembicArchiveLookup, SchemaListsAreInVisitingOrder) {
    const auto hierarchy = makeRef<AlembicArchive>(fixtureName("xform_hierarchy.abc"));
    // The walk goes depth first and finishes one branch before its sibling: all below leaf_xf
    // comes before noinherit_xf.
    EXPECT_EQ(hierarchy->listPolyMeshPaths(), (std::vector<std::string>{"/root_xf/mid_xf/leaf_xf/leaf_cube",
                                                                        "/root_xf/mid_xf/noinherit_xf/noinherit_cube"}));
    EXPECT_TRUE(hierarchy->listCameraPaths().empty());
    const auto cameras = makeRef<AlembicArchive>(fixtureName("camera.abc"));
    // Cameras are found at any depth, under a transform or directly below the top object.
    EXPECT_EQ(cameras->listCameraPaths(), (std::vector<std::string>{"/camera_xf/render_cam", "/still_cam"}));
}

}  // namespace
