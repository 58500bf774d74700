// Curves and points through a geometry archive graph: curves.abc's five curves objects become mesh nodes
// with the file's hair (cubic and closed curves as open straight hair, without a log line), and points.abc's
// particles and spheres mesh nodes with their spheres.
#include "SceneImportSupport.h"
#include "testsupport/LogCapture.h"

namespace {

using namespace sceneimporttest;

// Imports an archive into a graph, looks up the resulting mesh nodes by name and compares their
// array attributes with the manifest's facts. The helpers ending in Of that take a node copy one
// array attribute into a vector, and the others turn manifest entries into the same types, so that
// both sides compare directly. A null node and an attribute without an array both give an empty
// vector, so a lost node shows up as a failed comparison and not as a crash.
std::vector<int> intsOf(const Node* node, AttributeId id) {
    const auto array = node != nullptr ? node->attributes().attribute(id).getIntArray() : nullptr;
    return array ? std::vector<int>(array->begin(), array->end()) : std::vector<int>();
}
std::vector<float> floatsOf(const Node* node, AttributeId id) {
    const auto array = node != nullptr ? node->attributes().attribute(id).getFloatArray() : nullptr;
    return array ? std::vector<float>(array->begin(), array->end()) : std::vector<float>();
}
std::vector<Vec2<float>> vec2sOf(const Node* node, AttributeId id) {
    const auto array = node != nullptr ? node->attributes().attribute(id).getFloat2Array() : nullptr;
    return array ? std::vector<Vec2<float>>(array->begin(), array->end()) : std::vector<Vec2<float>>();
}
std::vector<Vec3<float>> vec3sOf(const Node* node, AttributeId id) {
    const auto array = node != nullptr ? node->attributes().attribute(id).getFloat3Array() : nullptr;
    return array ? std::vector<Vec3<float>>(array->begin(), array->end()) : std::vector<Vec3<float>>();
}

// Expects a flat list of numbers. Each is narrowed to float, the precision the nodes hold, so
// exact comparisons work.
std::vector<float> numbers(const abctest::ptree& node) {
    std::vector<float> values;
    for (const abctest::ptree* item : abctest::listOf(node)) values.push_back(float(abctest::number(*item)));
    return values;
}
// at() throws when the manifest gives fewer than three components, so a broken entry cannot pass
// as a point.
Vec3<float> vec3Of(const abctest::ptree& node) {
    const std::vector<float> xyz = numbers(node);
    return {xyz.at(0), xyz.at(1), xyz.at(2)};
}
std::vector<Vec2<float>> vec2sOfManifest(const abctest::ptree& node) {
    std::vector<Vec2<float>> values;
    for (const abctest::ptree* item : abctest::listOf(node)) {
        const std::vector<float> uv = numbers(*item);
        values.push_back({uv.at(0), uv.at(1)});
    }
    return values;
}

// The manifest's property name of the object's schema (".geom", then ".arbGeomParams" below it).
const abctest::ptree* manifestProperty(const abctest::ptree& object, const std::string& name) {
    // Looks through the children of each top compound and, one level deeper, through those of
    // ".arbGeomParams". The first match wins. A name found nowhere gives null, which the callers
    // here dereference unchecked, so they may only ask for properties the manifest has.
    for (const abctest::ptree* compound : abctest::listOf(object.get_child("properties"))) {
        for (const abctest::ptree* property : abctest::listOf(compound->get_child("properties"))) {
            if (property->get<std::string>("name") == name) return property;
            // Other properties are skipped before their children are asked for, because
            // get_child() throws on a leaf that has none.
            if (property->get<std::string>("name") != ".arbGeomParams") continue;
            for (const abctest::ptree* param : abctest::listOf(property->get_child("properties")))
                if (param->get<std::string>("name") == name) return param;
        }
    }
    return nullptr;
}

class AlembicHairAndSpheresImport : public SceneImportTest {};

TEST_F(AlembicHairAndSpheresImport, TheCurvesOfCurvesAbcBecomeOpenStraightHair) {
    // Must exist before the import, or lines logged during it would be missed.
    testsupport::LogCapture log;
    ASSERT_TRUE(importFixture("curves.abc"));
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    // Covers open and periodic curves, linear and cubic. All five must pass the same checks, which
    // is how the test shows that closed and cubic curves keep the file's points and counts.
    for (const char* name : {"cubic_open", "linear_periodic", "cubic_periodic", "linear_open", "hair"}) {
        SCOPED_TRACE(name);
        const Node* mesh = node(NT_GEO_MESH, name);
        ASSERT_NE(mesh, nullptr);
        const abctest::ptree& object = *abctest::manifestObject("curves.abc", std::string("/curves_xf/") + name);
        // The hair is compared with the object's first sample.
        const abctest::ptree& first = *abctest::listOf(object.get_child("facts.sample_facts")).front();
        std::vector<int> counts;
        for (float c : numbers(first.get_child("vertex_counts.values"))) counts.push_back(int(c));
        EXPECT_EQ(intsOf(mesh, A_VERTICES_PER_HAIR), counts);
        const std::vector<Vec3<float>> points = vec3sOf(mesh, A_HAIR_VERTICES);
        // Stops the test on a wrong count before front() and back() are used. The manifest has
        // only the first and the last point, so the count and these two stand for the whole array.
        ASSERT_EQ(points.size(), first.get<size_t>("point_count"));
        EXPECT_EQ(points.front(), vec3Of(first.get_child("first_point")));
        EXPECT_EQ(points.back(), vec3Of(first.get_child("last_point")));
        EXPECT_TRUE(mesh->attributes().attribute(A_CONSTANT_TOPOLOGY).getBool());
        const std::vector<float> widths = floatsOf(mesh, A_HAIR_THICKNESS);
        ASSERT_FALSE(widths.empty());
        // Either one width for the whole object or one per point; no other count is accepted.
        EXPECT_TRUE(widths.size() == 1 || widths.size() == points.size());
        // The manifest's double is narrowed to float first: 0.004 as a double differs from 0.004f
        // and would not compare equal.
        EXPECT_EQ(widths.front(), float(first.get<double>("first_width")));
    }

    const abctest::ptree& hairObject = *abctest::manifestObject("curves.abc", "/curves_xf/hair");
    const Node* hair = node(NT_GEO_MESH, "hair");
    EXPECT_EQ(vec2sOf(hair, A_HAIR_WS),
              vec2sOfManifest(abctest::listOf(manifestProperty(hairObject, "veltrarender_hair_ws")
                                                  ->get_child("sample_facts"))
                                  .front()
                                  ->get_child("values")));
    // The node can be dereferenced here because the loop above has already ended the test if any
    // of the five was missing. The value 1 differs from the default 0 checked for cubic_open
    // below, so it must come from the file.
    EXPECT_EQ(hair->attributes().attribute(A_HAIR_INTERPOLATION).getInt(), 1);
    EXPECT_EQ(floatsOf(hair, A_HAIR_THICKNESS), std::vector<float>{0.004f});

    const abctest::ptree& cubicObject = *abctest::manifestObject("curves.abc", "/curves_xf/cubic_open");
    const Node* cubic = node(NT_GEO_MESH, "cubic_open");
    const abctest::ptree& widthFact =
        *abctest::listOf(manifestProperty(cubicObject, "width")->get_child("sample_facts")).front();
    const std::vector<float> widths = floatsOf(cubic, A_HAIR_THICKNESS);
    // One entry per width in the file. With the first and last values below, this shows that
    // widths given per point are not reduced to one.
    ASSERT_EQ(widths.size(), widthFact.get<size_t>("count"));
    EXPECT_EQ(widths.front(), float(widthFact.get<double>("first")));
    EXPECT_EQ(widths.back(), float(widthFact.get<double>("last")));
    EXPECT_EQ(vec2sOf(cubic, A_HAIR_UVS),
              vec2sOfManifest(
                  abctest::listOf(manifestProperty(cubicObject, "uv")->get_child("sample_facts")).front()->get_child(
                      "values")));
    // Curves without the parameters keep the defaults: no W coordinates, interpolation by length.
    EXPECT_TRUE(vec2sOf(cubic, A_HAIR_WS).empty());
    EXPECT_EQ(cubic->attributes().attribute(A_HAIR_INTERPOLATION).getInt(), 0);
}

TEST_F(AlembicHairAndSpheresImport, ThePointsOfPointsAbcBecomeSpheres) {
    testsupport::LogCapture log;
    ASSERT_TRUE(importFixture("points.abc"));
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();

    const Node* particles = node(NT_GEO_MESH, "particles");
    const abctest::ptree& fact = *abctest::listOf(
        abctest::manifestObject("points.abc", "/points_xf/particles")->get_child("facts.sample_facts")).front();
    const std::vector<Vec3<float>> centres = vec3sOf(particles, A_SPHERE_CENTERS);
    ASSERT_EQ(centres.size(), fact.get<size_t>("point_count"));
    EXPECT_EQ(centres.front(), vec3Of(fact.get_child("first_point")));
    EXPECT_EQ(centres.back(), vec3Of(fact.get_child("last_point")));
    const std::vector<float> radii = floatsOf(particles, A_SPHERE_RADIUSES);
    // One radius per particle here, while the "spheres" object below has a single radius for its
    // three centres.
    ASSERT_EQ(radii.size(), centres.size());
    // The file's width is taken over as the radius as it stands, without halving.
    EXPECT_EQ(radii.front(), float(fact.get<double>("first_width")));
    // Only the number of velocities is compared, not their values.
    EXPECT_EQ(vec3sOf(particles, A_SPHERE_SPEED).size(), fact.get<size_t>("velocity_count"));

    const Node* spheres = node(NT_GEO_MESH, "spheres");
    EXPECT_EQ(vec3sOf(spheres, A_SPHERE_CENTERS).size(), 3u);
    // A single value shared by the three spheres; it is not repeated per centre.
    EXPECT_EQ(floatsOf(spheres, A_SPHERE_RADIUSES), std::vector<float>{0.5f});
    // One UV pair per sphere, in the order of the centres.
    EXPECT_EQ(vec2sOf(spheres, A_SPHERE_UVS), (std::vector<Vec2<float>>{{0, 0}, {0.5f, 0}, {0, 0.5f}}));
}

}  // namespace
