// Every object of every fixture read through IObject and the schema classes against the manifest: paths,
// names, schemas, children, instance roots (their source, and their children below the instance's own path),
// the property tree, and each schema's sample count and sampling.
#include "ReadSchemas.h"
#include "SchemaTestSupport.h"

namespace {

using namespace abctest;

// Flattens each archive's object tree, parents before children, and compares it with the manifest
// entry by entry. Since objects are paired by position, the manifest has to list them in this same
// order. expectPropertyTree then descends through each object's properties, which are looked up by
// name. A second test reads all samples through the schema layer without a manifest, and both run
// once per fixture file of either storage layout.
void collectSchemaObjects(const abc::IObject& object, std::vector<abc::IObject>& out) {
    out.push_back(object);
    for (size_t i = 0; i < object.getNumChildren(); ++i) collectSchemaObjects(object.getChild(i), out);
}

// ordered compares the properties' positions too; archives of the HDF5 layout keep another order.
void expectPropertyTree(const ptree& expected, const abc::ICompoundProperty& compound, bool ordered) {
    const std::vector<const ptree*> properties = listOf(expected);
    // With equal counts, finding each listed name below also rules out properties the manifest
    // does not list. On failure this leaves the current call only, and the caller goes on.
    ASSERT_EQ(compound.getNumProperties(), properties.size()) << compound.getFullName();
    for (size_t i = 0; i < properties.size(); ++i) {
        const ptree& want = *properties[i];
        const std::string name = want.get<std::string>("name");
        const abc::PropertyHeader* header = compound.getPropertyHeader(name);
        ASSERT_TRUE(header) << name;
        EXPECT_EQ(header->name, name);
        if (ordered) {
            // Compares pointers: lookup by position and by name must lead to the same header, not
            // to two equal ones.
            EXPECT_EQ(compound.getPropertyHeader(i), header);
        }
        const std::string kind = want.get<std::string>("kind");
        if (kind == "compound") {
            const abc::ICompoundProperty child(compound, name);
            ASSERT_TRUE(child.valid());
            // A compound named "/" already ends in the separator, so "/" and "x" give "/x", while
            // "/a" and "x" give "/a/x".
            EXPECT_EQ(child.getFullName(), compound.getFullName() + (compound.getFullName() == "/" ? "" : "/") + name);
            expectPropertyTree(want.get_child("properties"), child, ordered);
        } else if (kind == "scalar") {
            const abc::IScalarProperty scalar(compound, name);
            ASSERT_TRUE(scalar.valid()) << name;
            EXPECT_EQ(scalar.getDataType().text(), want.get<std::string>("data_type"));
            EXPECT_EQ(scalar.getNumSamples(), want.get<size_t>("samples"));
            EXPECT_EQ(scalar.isConstant(), want.get<bool>("constant"));
        } else {
            const abc::IArrayProperty array(compound, name);
            ASSERT_TRUE(array.valid()) << name;
            EXPECT_EQ(array.getDataType().text(), want.get<std::string>("data_type"));
            EXPECT_EQ(array.getNumSamples(), want.get<size_t>("samples"));
            EXPECT_EQ(array.isConstant(), want.get<bool>("constant"));
        }
    }
}

class SchemaFixtureTable : public ::testing::TestWithParam<const char*> {};

TEST_P(SchemaFixtureTable, EveryObjectAsTheManifestListsIt) {
    const std::string file = GetParam();
    const ptree* entry = manifestEntry(file);
    // A fixture without a manifest entry stops here, before the pointer is used.
    ASSERT_TRUE(entry);
    const abc::IArchive archive = openFixture(file);
    ASSERT_TRUE(archive.valid());
    std::vector<abc::IObject> objects;
    collectSchemaObjects(archive.getTop(), objects);
    const std::vector<const ptree*> listed = listOf(entry->get_child("objects"));
    // Has to be fatal, because the loop indexes both lists with the same i.
    ASSERT_EQ(objects.size(), listed.size());
    for (size_t i = 0; i < listed.size(); ++i) {
        const ptree& want = *listed[i];
        const abc::IObject& object = objects[i];
        const std::string path = want.get<std::string>("path");
        SCOPED_TRACE("object " + path);
        ASSERT_TRUE(object.valid());
        EXPECT_EQ(object.getFullName(), path);
        EXPECT_EQ(object.getName(), want.get<std::string>("name"));
        EXPECT_EQ(object.getHeader().metaData.get("schema"), want.get<std::string>("schema"));
        EXPECT_EQ(object.getNumChildren(), want.get<size_t>("child_count"));
        // The manifest gives this key for instance roots alone. The empty default stands for an
        // ordinary object, which must report an empty source path.
        const std::string source = want.get<std::string>("instance_source", "");
        EXPECT_EQ(object.isInstanceRoot(), !source.empty());
        EXPECT_EQ(object.instanceSourcePath(), source);
        EXPECT_EQ(object.isInstanceDescendant(), want.get<bool>("instance_descendant", false));
        // The first object is the top and has no parent to compare. For "/a/b" the last slash is
        // at 2 and the parent is "/a"; for "/a" it is at 0, and the minimum length of 1 keeps "/".
        if (i > 0) {
            EXPECT_EQ(object.getParent().getFullName(), path.substr(0, std::max<size_t>(path.rfind('/'), 1)));
        }
        expectPropertyTree(want.get_child("properties"), object.getProperties(), !isHdf5Fixture(GetParam()));
        // Sample counts are compared just for objects where the manifest lists them.
        if (auto samples = want.get_optional<size_t>("samples")) {
            const auto [count, sampling] = schemaSamples(object);
            EXPECT_EQ(count, *samples);
            // The manifest stores an index into the archive's time samplings, so the expected
            // sampling is looked up there.
            EXPECT_EQ(sampling, archive.getTimeSampling(want.get<size_t>("time_sampling.index")));
        }
    }
}

TEST_P(SchemaFixtureTable, EverySchemaSampleReadsUnderTheThrowingPolicy) {
    const abc::IArchive archive = openFixture(GetParam());
    const size_t read = readAllSchemas(archive.getTop());
    // The fixture named "empty" is exempt from having samples, but it must still be walked without
    // an exception.
    if (fixtureTestName(GetParam()) != "empty") {
        EXPECT_GT(read, 0u);
    }
}

// The same tests are instantiated twice under separate prefixes, so that a failure or a test
// filter tells the two layouts apart.
INSTANTIATE_TEST_SUITE_P(AlembicSchemas, SchemaFixtureTable, ::testing::ValuesIn(kFixtureFiles),
                         [](const auto& info) { return fixtureTestName(info.param); });
INSTANTIATE_TEST_SUITE_P(Hdf5Schemas, SchemaFixtureTable, ::testing::ValuesIn(kHdf5FixtureFiles),
                         [](const auto& info) { return fixtureTestName(info.param); });

}  // namespace
