// Transforms whose stored stack the file does not agree on, in archives assembled byte by byte: an operation
// of an unknown type and channel values that do not fit the operations are refused with their text, and a
// stack that fits gives its matrix.
#include <numbers>

#include "SchemaTestSupport.h"

namespace {

using namespace abctest;

// A constant scalar property of one sample: its header bits and its value bytes.
struct ScalarPlan {
    std::string name;
    abc::PlainOldDataType pod;
    // The number of elements in one sample, such as 4 for four channel values.
    uint8_t extent;
    // The element bytes alone; writeScalars puts the leading 16 bytes in front.
    std::vector<uint8_t> value;
};

// The group of a compound holding the scalars.
uint64_t writeScalars(OgawaBuilder& out, const std::vector<ScalarPlan>& scalars) {
    // Children and headers are filled in the same order, since the first header describes the
    // first child and so on.
    std::vector<uint64_t> children;
    std::vector<uint8_t> headers;
    for (const ScalarPlan& scalar : scalars) {
        // A stored sample is 16 bytes followed by the value, so two operation bytes take 18 bytes
        // and four doubles take 48.
        std::vector<uint8_t> value(16, 0);
        value.insert(value.end(), scalar.value.begin(), scalar.value.end());
        children.push_back(out.group({out.data(value)}));
        // Bit 0 marks a scalar, the element type starts at bit 4, bit 11 marks a constant property
        // and the extent starts at bit 12, so two operations add 2 << 12. Bits 2 and 3 stay zero,
        // which means one-byte numbers; the sample count and name length below must therefore be
        // pushed as uint8_t.
        OgawaBuilder::push(headers, uint32_t(1 | (scalar.pod << 4) | (1u << 11) | (uint32_t(scalar.extent) << 12)));
        OgawaBuilder::push(headers, uint8_t(1));
        OgawaBuilder::push(headers, uint8_t(scalar.name.size()));
        OgawaBuilder::push(headers, scalar.name);
    }
    // The header block has to be the last child of the compound's group, after the property groups
    // it describes.
    children.push_back(out.data(headers));
    return out.group(children);
}

// The top object with one transform "xf" whose ".xform" holds the operations and channel values.
abc::IArchive buildTransform(const std::vector<uint8_t>& ops, const std::vector<double>& values, abc::ErrorPolicy policy) {
    // The archive is built from the leaves up, because a group can list its children only once
    // their positions are known.
    OgawaBuilder out;
    std::vector<uint8_t> valueBytes;
    for (double v : values) OgawaBuilder::push(valueBytes, v);
    // Both extents come from the vectors' sizes, so a row with too few values yields a well-formed
    // property that is merely too short for its operations.
    const uint64_t xform = writeScalars(out, {{".ops", abc::kUint8POD, uint8_t(ops.size()), ops},
                                              {".vals", abc::kFloat64POD, uint8_t(values.size()), valueBytes}});
    std::vector<uint8_t> compoundHeader;
    // A header of zero bits is a compound with one-byte numbers. It has no sample fields, so the
    // name's length, 6, follows directly.
    OgawaBuilder::push(compoundHeader, uint32_t(0));
    OgawaBuilder::push(compoundHeader, uint8_t(6));
    OgawaBuilder::push(compoundHeader, std::string(".xform"));
    const uint64_t properties = out.group({xform, out.data(compoundHeader)});
    const uint64_t object = out.group({properties, out.data(std::vector<uint8_t>(32, 0))});
    const std::string metaData = "schema=AbcGeom_Xform_v3";
    std::vector<uint8_t> headers;
    OgawaBuilder::push(headers, uint32_t(2));
    OgawaBuilder::push(headers, std::string("xf"));
    // 0xFF says the metadata text follows in place, with its length, instead of being an index
    // into the archive's shared metadata. The schema entry in that text is what marks the object
    // as a transform.
    OgawaBuilder::push(headers, uint8_t(0xFF));
    OgawaBuilder::push(headers, uint32_t(metaData.size()));
    OgawaBuilder::push(headers, metaData);
    headers.resize(headers.size() + 32, 0);
    // The 0 stands for an empty property compound; the child object and the headers naming it
    // follow.
    const uint64_t top = out.group({0, object, out.data(headers)});
    std::vector<uint8_t> samplings;
    OgawaBuilder::push(samplings, uint32_t(1));
    OgawaBuilder::push(samplings, 1.0);
    OgawaBuilder::push(samplings, uint32_t(1));
    OgawaBuilder::push(samplings, 0.0);
    return abc::IArchive(std::make_shared<abc::MemorySource>(out.finish(out.archiveRoot(top, "", samplings, {}))),
                         "stack.abc", policy);
}

// A stored stack and the full error text expected for it; the text includes the archive name that
// buildTransform passes.
struct StackDamageRow {
    const char* name;
    std::vector<uint8_t> ops;
    std::vector<double> values;
    const char* refusal;  // empty: read
};

// The high four bits of an operation byte are its type: 0x10 is a translation with 3 channels and
// 0x60 a rotation about Z with 1, so the first row needs 3 + 1 = 4 values. The second row keeps
// four values so that the type is the only thing to refuse.
const StackDamageRow kStackRows[] = {
    {"Fits", {0x10, 0x60}, {1, 2, 3, 90}, ""},
    {"UnknownType", {0x10, 0x70}, {1, 2, 3, 90}, "Alembic archive 'stack.abc': transform '/xf/.xform' has an operation of unknown type 7"},
    {"TooFewValues", {0x10}, {1, 2}, "Alembic archive 'stack.abc': transform '/xf/.xform' stores float64_t[2] channel values for 3 channels"},
};

class TransformStacks : public ::testing::TestWithParam<StackDamageRow> {};

TEST_P(TransformStacks, RefusedWithTheirTextOrRead) {
    const StackDamageRow& row = GetParam();
    // Opening the object succeeds for the damaged rows too; the stack is checked when an IXform is
    // made from it.
    const abc::IObject object = buildTransform(row.ops, row.values, abc::ErrorPolicy::Throw).getTop().getChild("xf");
    ASSERT_TRUE(object.valid());
    if (std::string(row.refusal).empty()) {
        const abc::IXform xform(object);
        ASSERT_TRUE(xform.valid());
        // Imath multiplies row vectors, so the left factor applies first: the rotation, listed
        // last in the stack, comes before the translation.
        const Imath::M44d expected = Imath::M44d().setEulerAngles(Imath::V3d(0, 0, 90 * std::numbers::pi / 180)) *
                                     Imath::M44d().setTranslation(Imath::V3d(1, 2, 3));
        const Imath::M44d matrix = xform.getSchema().getValue().getMatrix();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(matrix[r][c], expected[r][c], 1e-12);
        return;
    }
    // The exception is caught by hand because its whole text is compared, which EXPECT_THROW does
    // not do.
    try {
        abc::IXform xform(object);
        ADD_FAILURE() << "not refused";
    } catch (const abc::Exception& e) {
        EXPECT_EQ(std::string(e.what()), row.refusal);
    }
    // Under Quiet the same damage must not throw: the schema is invalid, keeps the same text and
    // reports no operations from the half-read stack.
    const abc::IXform quiet(buildTransform(row.ops, row.values, abc::ErrorPolicy::Quiet).getTop().getChild("xf"));
    EXPECT_FALSE(quiet.valid());
    EXPECT_FALSE(quiet.getSchema().valid());
    EXPECT_EQ(quiet.getSchema().getErrorText(), row.refusal);
    EXPECT_EQ(quiet.getSchema().getNumOps(), 0u);
}

// The row names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(AlembicTransforms, TransformStacks, ::testing::ValuesIn(kStackRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
