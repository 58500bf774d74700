// The writer's round trip: one archive holding a property per row (every data type as scalar and array,
// extents 1 to 16, sample runs with constant stretches, on each kind of time sampling) reads back with equal
// values, data types, metadata, sample counts, stored counts and time samplings.
#include "WriterTestSupport.h"
#include "importers/alembic/archive/Ogawa.h"

namespace {

using namespace abctest;

// A table of rows drives the main test: the rows are written as properties of a single archive in
// memory, read back, and checked against values generated again from the same ids. The expected
// change indices and stored counts are computed from those samples, not taken from the writer, so
// the two calculations check one another. Row order matters, because a property's group in the raw
// container is found by its row index. A second, smaller test covers array samples whose
// dimensions have other ranks or hold no elements.
struct Row {
    const char* name;
    abc::PlainOldDataType pod;
    uint8_t extent;
    bool array;
    std::vector<int> ids;  // the value written at each sample
    int sampling;          // 0 default, 1 uniform, 2 cyclic, 3 acyclic
};

// Equal neighbouring ids make the constant stretches, and an empty list makes a property without
// samples. The longest row on sampling 3 has seven samples, a number the test below checks by
// value, so changing that row means changing the check.
const Row kRows[] = {
    {"bool_scalar", abc::kBooleanPOD, 1, false, {0, 0, 1, 1, 0}, 0},
    {"bool_array", abc::kBooleanPOD, 4, true, {0, 1}, 1},
    {"int8_scalar", abc::kInt8POD, 2, false, {0, 1, 2}, 1},
    {"int8_array", abc::kInt8POD, 16, true, {3, 3, 4}, 0},
    {"uint8_array", abc::kUint8POD, 1, true, {0, 0, 0}, 0},
    {"uint8_scalar", abc::kUint8POD, 3, false, {7}, 2},
    {"int32_scalar", abc::kInt32POD, 3, false, {0, 0, 1, 2, 2}, 2},
    {"int32_array", abc::kInt32POD, 1, true, {1, 2, 3, 4, 5, 6}, 3},
    {"uint32_array", abc::kUint32POD, 4, true, {0, 1, 1, 2, 2}, 3},
    {"uint32_scalar", abc::kUint32POD, 1, false, {1, 1, 2, 2, 1, 1}, 0},
    {"uint64_scalar", abc::kUint64POD, 16, false, {5, 5, 5, 6}, 0},
    {"uint64_array", abc::kUint64POD, 2, true, {0, 0, 1}, 2},
    {"float32_array", abc::kFloat32POD, 3, true, {0, 1, 0, 1}, 1},
    {"float32_scalar", abc::kFloat32POD, 4, false, {2, 3, 3, 3}, 3},
    {"float64_scalar", abc::kFloat64POD, 16, false, {0}, 3},
    {"float64_array", abc::kFloat64POD, 2, true, {}, 0},
    {"string_scalar", abc::kStringPOD, 1, false, {0, 0, 1, 1, 1}, 2},
    {"string_array", abc::kStringPOD, 2, true, {0, 1, 1, 2}, 0},
    {"wstring_scalar", abc::kWstringPOD, 3, false, {0, 1}, 1},
    {"wstring_array", abc::kWstringPOD, 1, true, {0, 0, 1, 1, 2, 2, 2}, 3},
};

// The value of one sample: elements × extent values derived from id (an empty string among the strings).
struct Sample {
    // makeSample fills just one of the three vectors, chosen by the row's type; data() relies on
    // this to find the values.
    std::vector<uint8_t> bytes;
    std::vector<std::string> strings;
    std::vector<std::wstring> wstrings;
    // The dimensions take part in the comparison below, so two array samples with different
    // element counts differ.
    abc::Dimensions dimensions;
    // The pointer leads to string objects for the string types and to raw bytes for the others. It
    // stays valid only as long as this Sample lives unchanged.
    const void* data() const {
        return !strings.empty() ? static_cast<const void*>(strings.data())
               : !wstrings.empty() ? static_cast<const void*>(wstrings.data())
                                   : static_cast<const void*>(bytes.data());
    }
    // Floating-point values are compared as bytes here, so equality means identical bits.
    bool operator==(const Sample&) const = default;
};

// Writes count values of type T, each (id * 7 + j + 1) / 2. With id 1 the first two are 4 and 4
// for integers, because the division truncates, but 4.0 and 4.5 for floats. One step of id moves
// the numerator by 7, so samples with different ids differ even after truncation.
template <typename T>
void fill(std::vector<uint8_t>& bytes, size_t count, int id) {
    bytes.resize(count * sizeof(T));
    for (size_t j = 0; j < count; ++j) {
        const T value = T(id * 7 + int(j) + 1) / T(2);
        // The bytes are copied in because the vector holds uint8_t, not objects of type T.
        std::memcpy(bytes.data() + j * sizeof(T), &value, sizeof(T));
    }
}

Sample makeSample(const Row& row, int id) {
    Sample sample;
    // The element count of an array follows the id: ids 0, 1, 2 and 3 give 1, 2, 3 and 1 elements.
    // A row with ids {3, 3, 4} therefore changes its length as well as its values.
    const size_t elements = row.array ? size_t(1 + id % 3) : 1;
    sample.dimensions = {elements};
    const size_t count = elements * row.extent;
    switch (row.pod) {
    case abc::kBooleanPOD:
        // Just the parity of the id matters here, so ids 0 and 2 would give equal scalar samples;
        // the boolean rows keep to 0 and 1.
        for (size_t j = 0; j < count; ++j) sample.bytes.push_back((id + j) % 2);
        break;
    case abc::kUint8POD: fill<uint8_t>(sample.bytes, count, id); break;
    case abc::kInt8POD: fill<int8_t>(sample.bytes, count, id); break;
    case abc::kUint32POD: fill<uint32_t>(sample.bytes, count, id); break;
    case abc::kInt32POD: fill<int32_t>(sample.bytes, count, id); break;
    case abc::kUint64POD: fill<uint64_t>(sample.bytes, count, id); break;
    case abc::kFloat32POD: fill<float>(sample.bytes, count, id); break;
    case abc::kFloat64POD: fill<double>(sample.bytes, count, id); break;
    case abc::kStringPOD:
        // The first string is empty whatever the id is. A scalar of extent 1 such as string_scalar
        // is therefore constant although its ids change, which is why the test compares samples
        // and not ids.
        for (size_t j = 0; j < count; ++j) sample.strings.push_back(j == 0 ? "" : "v" + std::to_string(id) + "_" + std::to_string(j));
        break;
    case abc::kWstringPOD:
        for (size_t j = 0; j < count; ++j) sample.wstrings.push_back(L"w\u00e4" + std::to_wstring(id) + L"_" + std::to_wstring(j));
        break;
    default: ADD_FAILURE() << "no values for this type";
    }
    return sample;
}

// The kinds are added to the archive in the order 1, 2, 3 and serve as expected indices later, so
// the numbers here and that order belong together.
abc::TimeSampling sampling(int kind) {
    switch (kind) {
    case 1: return abc::TimeSampling(abc::TimeSamplingType(0.25), {10.0});
    // A cyclic sampling needs as many start times as it has samples per cycle, three here, and
    // they span 0.02 s, less than the cycle of 1/24 s.
    case 2: return abc::TimeSampling(abc::TimeSamplingType(3, 1.0 / 24), {-0.01, 0.0, 0.01});
    // Seven times are listed, enough for the seven samples of the longest row on this sampling.
    case 3: return abc::TimeSampling(abc::TimeSamplingType::acyclic(), {0.0, 0.1, 0.35, 1.0, 2.5, 3.0, 4.0});
    default: return abc::TimeSampling();
    }
}

abc::MetaData metaDataOf(const Row& row) {
    abc::MetaData metaData;
    metaData.set("row", row.name);
    metaData.set("interpretation", row.array ? "list" : "value");
    return metaData;
}

TEST(AlembicWriterRoundTrip, ReadsBackEveryRow) {
    const std::vector<uint8_t> bytes = writeArchiveBytes([](abc::OArchive& archive) {
        // Entry 0 stays 0, the default sampling that a new archive already holds.
        uint32_t indices[4] = {0};
        for (int kind = 1; kind < 4; ++kind) indices[kind] = archive.addTimeSampling(sampling(kind));
        const abc::OObject object(archive.getTop(), "rows");
        const abc::OCompoundProperty rows(object.getProperties(), "table");
        for (const Row& row : kRows) {
            const abc::DataType type(row.pod, row.extent);
            if (row.array) {
                abc::OArrayProperty property(rows, row.name, type, metaDataOf(row), indices[row.sampling]);
                for (int id : row.ids) {
                    const Sample sample = makeSample(row, id);
                    property.set(sample.data(), sample.dimensions);
                }
            } else {
                abc::OScalarProperty property(rows, row.name, type, metaDataOf(row), indices[row.sampling]);
                // The temporary Sample lives until set() returns, so the pointer passed to it is
                // valid for the whole call.
                for (int id : row.ids) property.set(makeSample(row, id).data());
            }
        }
    });
    const auto archive = readBack(bytes);
    // Four samplings are the default one and the three added.
    ASSERT_EQ(archive->getNumTimeSamplings(), 4u);
    for (int kind = 0; kind < 4; ++kind) EXPECT_TRUE(*archive->getTimeSampling(kind) == sampling(kind)) << kind;
    // Seven is the sample count of wstring_array, the longest row that uses sampling 3.
    EXPECT_EQ(archive->getMaxNumSamplesForTimeSamplingIndex(3), 7);
    const auto table = archive->getTop()->getChild("rows")->getProperties()->getCompoundProperty("table");
    ASSERT_TRUE(table);
    ASSERT_EQ(table->getNumProperties(), std::size(kRows));
    // The container below the table: top object, its child "rows", its compound, the compound "table".
    const auto container = abc::ogawa::IArchive::open(std::make_shared<abc::MemorySource>(bytes), "rows.abc");
    // In an object's group, child 0 holds its properties and its child objects start at 1, so
    // "rows" is group 1 of the top object. "table" is the first property, hence the last group 0.
    const abc::ogawa::IGroup tableGroup = container->getRoot().getGroup(2).getGroup(1).getGroup(0).getGroup(0);
    for (size_t index = 0; index < std::size(kRows); ++index) {
        const Row& row = kRows[index];
        SCOPED_TRACE(row.name);
        const abc::PropertyHeader& header = *table->getPropertyHeader(row.name);
        EXPECT_EQ(header.isArray(), row.array);
        EXPECT_EQ(header.dataType, abc::DataType(row.pod, row.extent));
        EXPECT_EQ(header.metaData.pairs(), metaDataOf(row).pairs());
        EXPECT_EQ(header.timeSamplingIndex, uint32_t(row.sampling));
        EXPECT_TRUE(*header.timeSampling == sampling(row.sampling));
        // The checks below read samples by index up to the expected count, so a different count
        // ends the test here.
        ASSERT_EQ(header.numSamples, row.ids.size());
        // Stored: sample 0, then from the first change to the last; a run equal to the last change is not.
        std::vector<Sample> samples;
        for (int id : row.ids) samples.push_back(makeSample(row, id));
        // Zero can stand for "no change yet" because the loop starts at sample 1, so a real change
        // never has index 0.
        uint32_t first = 0, last = 0;
        for (size_t i = 1; i < samples.size(); ++i)
            if (!(samples[i] == samples[i - 1])) {
                if (first == 0) first = uint32_t(i);
                last = uint32_t(i);
            }
        EXPECT_EQ(header.firstChangedIndex, first);
        EXPECT_EQ(header.lastChangedIndex, last);
        EXPECT_EQ(header.isConstant(), first == 0);
        // A changing property stores sample 0 and the samples from first to last inclusive. For
        // uint32_scalar with ids {1, 1, 2, 2, 1, 1}, first is 2 and last is 4, so 4 - 2 + 2 = 4
        // samples are stored: 0, 2, 3 and 4. Sample 3 counts although it equals sample 2, because
        // a later change follows it.
        const size_t stored = samples.empty() ? 0 : first == 0 ? 1 : last - first + 2;
        // An array sample takes two children in the group, its data and its dimensions; a scalar
        // sample takes one.
        EXPECT_EQ(tableGroup.getGroup(index).getNumChildren(), stored * (row.array ? 2 : 1));
        bool sameCounts = true;
        // Without samples the loop body does not run, so samples[0] is not touched and an empty
        // array property is expected to be homogeneous.
        for (const Sample& sample : samples) sameCounts = sameCounts && sample.dimensions == samples[0].dimensions;
        EXPECT_EQ(header.homogeneous, !row.array || sameCounts);
        for (size_t s = 0; s < samples.size(); ++s) {
            const Sample& expected = samples[s];
            if (row.array) {
                const auto read = table->getArrayProperty(row.name)->getSample(s);
                ASSERT_TRUE(read);
                EXPECT_EQ(read->getDimensions(), expected.dimensions) << s;
                // size() counts elements, so the number of single values is that times the extent.
                const size_t values = read->size() * row.extent;
                if (row.pod == abc::kStringPOD)
                    EXPECT_EQ(std::vector<std::string>(read->data<std::string>(), read->data<std::string>() + values),
                              expected.strings) << s;
                else if (row.pod == abc::kWstringPOD)
                    EXPECT_EQ(std::vector<std::wstring>(read->data<std::wstring>(), read->data<std::wstring>() + values),
                              expected.wstrings) << s;
                else
                    EXPECT_EQ(std::vector<uint8_t>(read->data<uint8_t>(), read->data<uint8_t>() + read->numBytes()),
                              expected.bytes) << s;
            } else {
                ScalarValue value(header.dataType);
                table->getScalarProperty(row.name)->getSample(s, value.data());
                if (row.pod == abc::kStringPOD)
                    EXPECT_EQ(value.strings, expected.strings) << s;
                else if (row.pod == abc::kWstringPOD)
                    EXPECT_EQ(value.wstrings, expected.wstrings) << s;
                else
                    EXPECT_EQ(value.bytes, expected.bytes) << s;
            }
        }
    }
}

// Dimensions of more than one rank are stored and read back as written.
TEST(AlembicWriterRoundTrip, KeepsDimensionsOfSeveralRanks) {
    // Both full grids have 12 elements of extent 2, which makes 24 floats.
    const std::vector<float> values(24, 1.5f);
    const std::vector<uint8_t> bytes = writeArchiveBytes([&](abc::OArchive& archive) {
        abc::OArrayProperty grid(archive.getTop().getProperties(), "grid", abc::DataType(abc::kFloat32POD, 2));
        grid.set(values.data(), abc::Dimensions{3, 4});
        // The values are the same as in sample 0, and just the shape differs; it must still come
        // back as {4, 3}.
        grid.set(values.data(), abc::Dimensions{4, 3});
        grid.set(values.data(), abc::Dimensions{0});
    });
    const auto grid = readBack(bytes)->getTop()->getProperties()->getArrayProperty("grid");
    EXPECT_EQ(grid->getSample(0)->getDimensions(), (abc::Dimensions{3, 4}));
    EXPECT_EQ(grid->getSample(1)->getDimensions(), (abc::Dimensions{4, 3}));
    EXPECT_EQ(grid->getSample(2)->getDimensions(), (abc::Dimensions{0}));
    EXPECT_EQ(grid->getSample(2)->size(), 0u);
    // The empty sample differs from the one before it, so the last change is at sample 2.
    EXPECT_EQ(grid->getHeader().lastChangedIndex, 2u);
}

}  // namespace
