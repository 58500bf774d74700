// Cameras and visibility: the camera samples of camera.abc against the manifest, the fields of view computed
// from them, and the "visible" values of attributes.abc per sample.
#include <cmath>

#include "SchemaTestSupport.h"
#include "importers/alembic/archive/Visibility.h"

namespace {

using namespace abctest;

// Horizontal field of view in degrees, twice the angle whose tangent is half the aperture over the
// focal length. The aperture is in centimetres and the focal length in millimetres, so 0.01 and
// 0.001 bring both to metres before the division; the last factor turns radians into degrees. An
// aperture of 3.6 and a focal length of 35 give 0.018 / 0.035 = 0.5143, hence 54.432 degrees.
double fieldOfView(const abc::CameraSample& sample) {
    return 2.0 * std::atan(sample.getHorizontalAperture() * 0.01 * 0.5 / (sample.getFocalLength() * 0.001)) *
           57.29577951308232;
}

struct CameraRow {
    const char* file;
    const char* path;
    int64_t index;
    // Degrees rounded to three decimals, which sets the tolerance of 5e-4 in the comparison below.
    double fov;
};

const CameraRow kCameraRows[] = {
    {"camera.abc", "/camera_xf/render_cam", 0, 54.432},
    {"camera.abc", "/camera_xf/render_cam", 23, 16.071},
    {"camera.abc", "/still_cam", 0, 39.598},
};

TEST(AlembicCameras, SamplesAndFieldsOfViewAsTheManifestLists) {
    for (const CameraRow& row : kCameraRows) {
        SCOPED_TRACE(std::string(row.path) + " sample " + std::to_string(row.index));
        const abc::IArchive archive = openFixture(row.file);
        const abc::ICamera camera(objectAt(archive, row.path));
        ASSERT_TRUE(camera.valid());
        const abc::CameraSample sample = camera.getSchema().getValue(row.index);
        // Stays null when the manifest has no fact for this sample index; the assertion after the
        // loop then ends the test before want is dereferenced.
        const ptree* want = nullptr;
        for (const ptree* fact : listOf(manifestObject(row.file, row.path)->get_child("facts.sample_facts")))
            if (fact->get<int64_t>("index") == row.index) want = &fact->get_child("camera");
        ASSERT_TRUE(want);
        // These comparisons are exact: the manifest's decimal text must parse to the very double
        // the sample holds, so a value rounded on either side fails.
        EXPECT_EQ(sample.getFocalLength(), want->get<double>("focal_length"));
        EXPECT_EQ(sample.getHorizontalAperture(), want->get<double>("horizontal_aperture"));
        EXPECT_EQ(sample.getVerticalAperture(), want->get<double>("vertical_aperture"));
        EXPECT_EQ(sample.getHorizontalFilmOffset(), want->get<double>("horizontal_film_offset"));
        EXPECT_EQ(sample.getVerticalFilmOffset(), want->get<double>("vertical_film_offset"));
        EXPECT_EQ(sample.getLensSqueezeRatio(), want->get<double>("lens_squeeze_ratio"));
        EXPECT_EQ(sample.getNearClippingPlane(), want->get<double>("near_clipping_plane"));
        EXPECT_EQ(sample.getFarClippingPlane(), want->get<double>("far_clipping_plane"));
        EXPECT_EQ(sample.getFStop(), want->get<double>("f_stop"));
        EXPECT_EQ(sample.getFocusDistance(), want->get<double>("focus_distance"));
        EXPECT_EQ(sample.getShutterOpen(), want->get<double>("shutter_open"));
        EXPECT_EQ(sample.getShutterClose(), want->get<double>("shutter_close"));
        EXPECT_NEAR(fieldOfView(sample), row.fov, 5e-4);
        // The manifest carries the angle at full precision, so this check is far tighter than the
        // one against the rounded table value.
        EXPECT_NEAR(fieldOfView(sample), want->get<double>("field_of_view_degrees"), 1e-9);
    }
    const abc::IArchive archive = openFixture("camera.abc");
    const abc::ICamera still(objectAt(archive, "/still_cam"));
    EXPECT_TRUE(still.getSchema().isConstant());
    const abc::ICamera animated(objectAt(archive, "/camera_xf/render_cam"));
    EXPECT_FALSE(animated.getSchema().isConstant());
    // With 24 samples, index 23 in the table above is the last one.
    EXPECT_EQ(animated.getSchema().getNumSamples(), 24u);
}

TEST(AlembicVisibility, VisibleValuesPerSample) {
    const abc::IArchive archive = openFixture("attributes.abc");
    for (const char* path : {"/attr_xf", "/attr_xf/attr_plane"}) {
        SCOPED_TRACE(path);
        const abc::ICharProperty visible = abc::GetVisibilityProperty(objectAt(archive, path));
        ASSERT_TRUE(visible.valid());
        const std::vector<const ptree*> expected = listOf(manifestObject("attributes.abc", path)->get_child("visibility"));
        // Must hold before the loop, which takes its bound from the manifest and uses it to index
        // the property's samples.
        ASSERT_EQ(visible.getNumSamples(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(int(visible.getValue(int64_t(i))), std::stoi(expected[i]->data())) << "sample " << i;
    }
    const abc::ICharProperty attrXf = abc::GetVisibilityProperty(objectAt(archive, "/attr_xf"));
    EXPECT_EQ(attrXf.getValue(int64_t(5)), abc::kVisibilityHidden);
    EXPECT_EQ(attrXf.getValue(int64_t(9)), abc::kVisibilityDeferred);
    // An object without the property gives an invalid handle, and so does an empty object. Neither
    // call may throw, since that would fail the test too.
    EXPECT_FALSE(abc::GetVisibilityProperty(objectAt(archive, "/attr_xf/attr_plane/mat_red")).valid());
    EXPECT_FALSE(abc::GetVisibilityProperty(abc::IObject()).valid());
}

}  // namespace
