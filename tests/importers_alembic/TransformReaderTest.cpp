// The transform reader: the manifest's matrices at the fixtures' sample times, interpolation by angle
// between samples, hidden objects, the changes an interval needs and the animation's span.
#include <cmath>
#include <fstream>

#include "ImportTestSupport.h"
#include "alembictestsupport/AbcFixtureBuilder.h"
#include "importers/alembic/AlembicArchive.h"
#include "importers/alembic/AlembicConversions.h"
#include "importers/alembic/AlembicTransformReader.h"
#include "nodes/Attribute.h"
#include "nodes/AttributeInfo.h"

namespace {

using namespace importtest;
using Veltra::AlembicArchive;
using Veltra::AlembicTransformReader;
using Veltra::Matrix;


// Not 1, so that a translation left unscaled or a rotation scaled by mistake fails the
// comparisons.
constexpr float kScale = 0.5f;
// The matrix expected of a hidden object. It differs from the identity, which a visible transform
// at rest gives.
constexpr Matrix<float> kZero{};

// Uses EXPECT because the ASSERT macros return without a value and so do not compile in a function
// that returns one. A wrong path is therefore reported and the schema is still handed on.
abc::IXformSchema xformAt(const AlembicArchive& archive, const std::string& path) {
    const abc::IXform xform(archive.findObject(path));
    EXPECT_TRUE(xform.valid()) << path;
    return xform.getSchema();
}

// Usable only while the reader holds exactly one transform, since any other count fails the size
// check. An empty result has already been reported by then, so the zero matrix returned for it
// cannot pass unnoticed as a hidden object.
Matrix<float> matrixAt(const AlembicTransformReader& reader, float time) {
    SourceArray<Matrix<float>> out;
    reader.matricesAt(out, time);
    EXPECT_EQ(out.size(), 1u);
    return out.empty() ? kZero : out[0];
}

// Compares the whole 3 by 4 matrix with an absolute tolerance and names the row and column of each
// entry that is off.
void expectNear(const Matrix<float>& a, const Matrix<float>& b, const std::string& where) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-4f) << where << " [" << r << "][" << c << "]";
}

// The manifest's matrix (16 values, row-vector convention) converted: rows from its columns, the
// translation scaled.
Matrix<float> manifestMatrix(const abctest::ptree& fact) {
    std::vector<double> values;
    for (const auto* value : abctest::listOf(fact.get_child("matrix"))) values.push_back(abctest::number(*value));
    Matrix<float> m;
    for (int r = 0; r < 3; ++r) {
        // Transposes the 3 by 3 part: m[0][1] comes from value 4 and m[1][0] from value 1. The
        // translation sits in values 12 to 14, so m[2][3] is value 14 times 0.5.
        for (int c = 0; c < 3; ++c) m.m[r][c] = float(values[size_t(c * 4 + r)]);
        m.m[r][3] = float(values[size_t(12 + r)]) * kScale;
    }
    return m;
}

TEST(AlembicTransformReader, TheManifestsSamplesAreReadAtTheirTimes) {
    for (const char* file : {"xform_hierarchy.abc", "time_samplings.abc"}) {
        const auto archive = makeRef<AlembicArchive>(fixtureName(file));
        ASSERT_TRUE(archive->isOpen()) << file;
        for (const auto* object : abctest::listOf(abctest::manifestEntry(file)->get_child("objects"))) {
            // The manifest lists objects of other schemas too, and those have no transform to
            // read.
            if (object->get<std::string>("schema") != "AbcGeom_Xform_v3") continue;
            const std::string path = object->get<std::string>("path");
            const auto times = abctest::listOf(object->get_child("time_sampling.sample_times"));
            auto reader = makeRef<AlembicTransformReader>(kScale);
            reader->addXform(xformAt(*archive, path));
            for (const auto* fact : abctest::listOf(object->get_child("facts.sample_facts"))) {
                const auto index = fact->get<size_t>("index");
                // The fact names its sample by index, so the time is looked up rather than counted
                // along with the loop.
                const auto time = float(abctest::number(*times[index]));
                expectNear(matrixAt(*reader, time), manifestMatrix(*fact), path + " sample " + std::to_string(index));
            }
            const bool constant = object->get<bool>("facts.constant");
            const auto [start, end] = reader->timeSpan();
            // A constant transform must report the span 0 to 0 whatever its sample times are; an
            // animated one spans its first to its last time.
            if (constant) {
                EXPECT_EQ(start, 0.0f) << path;
                EXPECT_EQ(end, 0.0f) << path;
            } else {
                EXPECT_EQ(start, float(abctest::number(*times.front()))) << path;
                EXPECT_EQ(end, float(abctest::number(*times.back()))) << path;
            }
        }
    }
}

// An archive with /spin turning about Y from 0 to 90 degrees between times 0 and 1.
std::filesystem::path writeSpin(const testsupport::TempDir& dir) {
    const auto path = dir / "spin.abc";
    // Binary mode keeps the archive's bytes as written on platforms that translate line ends in
    // text files.
    std::ofstream file(path, std::ios::binary);
    testsupport::AbcFixtureBuilder builder(file);
    const uint32_t sampling = builder.uniformSampling(1.0);
    std::vector<abc::XformSample> samples(2);
    for (size_t i = 0; i < 2; ++i) {
        // Both samples stack the same operations in the same order, which is what lets the reader
        // interpolate the angle itself. Sample 0 has translation 0 and angle 0, sample 1 has
        // translation 2 and 90 degrees.
        abc::XformOp translate(abc::kTranslateOperation), rotate(abc::kRotateYOperation);
        translate.setChannelValue(0, 2.0 * double(i));
        rotate.setChannelValue(0, 90.0 * double(i));
        samples[i].addOp(translate);
        samples[i].addOp(rotate);
    }
    builder.transform(builder.top(), "spin", samples, sampling);
    // The stream was declared before the builder, so it closes after the builder is gone, and the
    // caller opens a complete file.
    builder.finish();
    return path;
}

TEST(AlembicTransformReader, RotationsInterpolateByAngle) {
    testsupport::TempDir dir;
    const auto archive = makeRef<AlembicArchive>(plainName(writeSpin(dir).string()));
    auto reader = makeRef<AlembicTransformReader>(kScale);
    reader->addXform(xformAt(*archive, "/spin"));

    // Cosine and sine of 45 degrees, about 0.707. Blending the two end matrices entry by entry
    // would give 0.5 instead, so this value tells the two methods apart.
    const float c = std::sqrt(0.5f);
    // Row-major, points as columns: a turn about Y and the halfway translation (1, 0, 0) scaled.
    expectNear(matrixAt(*reader, 0.5f), Matrix<float>{{{c, 0, c, 0.5f}, {0, 1, 0, 0}, {-c, 0, c, 0}}}, "halfway");
    // The full translation of 2 times the scale 0.5 gives 1.
    expectNear(matrixAt(*reader, 1.0f), Matrix<float>{{{0, 0, 1, 1.0f}, {0, 1, 0, 0}, {-1, 0, 0, 0}}}, "end");
    // Before the first and after the last sample, and at a time that is no number: the end samples.
    expectNear(matrixAt(*reader, -5.0f), Matrix<float>::identity(), "before");
    expectNear(matrixAt(*reader, 7.0f), matrixAt(*reader, 1.0f), "after");
    expectNear(matrixAt(*reader, NAN), Matrix<float>::identity(), "NaN");
    // Positive infinity is not treated like the late time 7: it gives the first sample, as NaN
    // does, and not the last.
    expectNear(matrixAt(*reader, INFINITY), Matrix<float>::identity(), "infinity");

    // Only a lower bound: a turn needs at least two changes, and how finely the reader divides it
    // is left open. An interval that runs backwards needs none.
    EXPECT_GE(reader->changeCount(0.0f, 1.0f), 2u);
    EXPECT_EQ(reader->changeCount(1.0f, 0.0f), 0u);
    EXPECT_EQ(reader->timeSpan(), std::make_pair(0.0f, 1.0f));

    // apply writes every matrix into an array attribute, the first into a matrix attribute.
    const Veltra::AttributeInfo arrayInfo(Veltra::A_TRANSFORMS, Veltra::AT_MATRIX, true, "", 0, Veltra::kEndVersionNever);
    const Veltra::AttributeInfo matrixInfo(Veltra::A_TRANSFORM, Veltra::AT_MATRIX, false, "", 0,
                                           Veltra::kEndVersionNever);
    Veltra::Attribute transforms(arrayInfo), transform(matrixInfo);
    // Taken before the second addXform, because matrixAt accepts a reader with one transform only.
    const Matrix<float> end = matrixAt(*reader, 1.0f);
    // Adding the same schema again is not merged: it counts as a second transform and gives a
    // second, equal matrix.
    reader->addXform(xformAt(*archive, "/spin"));
    reader->apply(1.0f, false, transforms);
    reader->apply(1.0f, false, transform);
    ASSERT_EQ(transforms.getMatrixArray()->size(), 2u);
    EXPECT_EQ((*transforms.getMatrixArray())[0], end);
    EXPECT_EQ((*transforms.getMatrixArray())[1], end);
    EXPECT_EQ(transform.getMatrix(), end);
}

// One stack translates and the other scales, so there are no matching channels to blend and the
// converted matrices are mixed entry by entry. At 0.25 the x translation goes from 4 * 0.5 = 2
// towards 0 and gives 1.5, and the first diagonal entry goes from 1 towards 3 and also gives 1.5.
TEST(AlembicTransformReader, StacksThatDifferInterpolateElementwise) {
    abc::XformSample moved, scaled;
    abc::XformOp translate(abc::kTranslateOperation), scale(abc::kScaleOperation);
    translate.setChannelValue(0, 4.0);
    scale.setChannelValue(0, 3.0);
    moved.addOp(translate);
    scaled.addOp(scale);
    const Matrix<float> a = Veltra::fromImathMatrix(moved.getMatrix(), kScale);
    const Matrix<float> b = Veltra::fromImathMatrix(scaled.getMatrix(), kScale);
    const Matrix<float> half = AlembicTransformReader::interpolate(moved, scaled, 0.25f, kScale);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(half.m[r][c], a.m[r][c] + (b.m[r][c] - a.m[r][c]) * 0.25f);
}

TEST(AlembicTransformReader, HiddenSamplesGiveTheZeroMatrix) {
    const auto archive = makeRef<AlembicArchive>(fixtureName("attributes.abc"));
    auto reader = makeRef<AlembicTransformReader>(kScale);
    reader->addXform(xformAt(*archive, "/attr_xf"));
    const abctest::ptree* object = abctest::manifestObject("attributes.abc", "/attr_xf");
    ASSERT_TRUE(object);
    const auto visibility = abctest::listOf(object->get_child("visibility"));
    const auto& sampleTimes =
        abctest::manifestEntry("attributes.abc")->get_child("archive.time_samplings");
    // The temporary lists die at the end of the statement, but the pointers they held lead into
    // the manifest, a static tree, and stay valid.
    const auto uniform = abctest::listOf(abctest::listOf(sampleTimes)[1]->get_child("sampling.sample_times"));
    // Visibility and times are paired by index in the loop, so a different count would pair them
    // wrongly or run past the end.
    ASSERT_EQ(uniform.size(), visibility.size());
    for (size_t i = 0; i < visibility.size(); ++i) {
        const float time = float(abctest::number(*uniform[i]));
        // Only a stored 0 hides the object; any other value counts as shown.
        const bool hidden = abctest::number(*visibility[i]) == 0;
        const Matrix<float> m = matrixAt(*reader, time);
        // Compared exactly and not within a tolerance: a visible sample must be the identity
        // itself, a hidden one all zeros.
        if (hidden)
            EXPECT_EQ(m, kZero) << "sample " << i;
        else
            EXPECT_EQ(m, Matrix<float>::identity()) << "sample " << i;
    }
    // The constant transform is animated by its visibility alone.
    EXPECT_EQ(reader->timeSpan(), std::make_pair(float(abctest::number(*uniform.front())),
                                                 float(abctest::number(*uniform.back()))));
}

TEST(AlembicTransformReader, TransformsWithoutSamplesAddNothingAndWriteNoXml) {
    auto reader = makeRef<AlembicTransformReader>(1.0f);
    // A default-constructed schema has no samples, and the reader must drop it instead of keeping
    // an empty slot. The queries below then have to cope with a reader that holds nothing.
    reader->addXform(abc::IXformSchema());
    EXPECT_EQ(reader->transformCount(), 0u);
    SourceArray<Matrix<float>> out;
    reader->matricesAt(out, 0.0f);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(reader->timeSpan(), std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(reader->changeCount(0.0f, 10.0f), 0u);
    std::ostringstream xml;
    // Not even an empty element may be written.
    reader->writeXml(xml, 1, "  ");
    EXPECT_TRUE(xml.str().empty());
}

}  // namespace
