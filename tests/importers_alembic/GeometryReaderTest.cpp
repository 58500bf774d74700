// The geometry reader's entry point and shared readers: cube_static.abc against the manifest, what a second
// read at the same or another time does (nothing, the same arrays), objects of no geometry schema, time NaN,
// the cache rule of the array reads, the mesh-data reset and the copy-outs.
#include "GeometryReaderSupport.h"
#include "importers/alembic/CopyArraySample.h"
#include "services/AppServices.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "testsupport/LogCapture.h"

namespace {

using namespace geometrytest;

// Checks the state a geometry reader holds before, between and after reads: its attribute set, the
// sampleCache entries kept by attribute id, lastTime and lastTopologyIndex. Expected values come
// from the manifest or from reading the same object directly through the Alembic schema classes.
// Objects come from fixture files or from archives built in memory, and each test makes its own
// readers with meshReader(). The state carries over from one read to the next, so the order of
// calls inside a test is part of what it checks. Changed flags are cleared just before the step
// whose effect is being measured.
const char* const kCube = "/cube_xf/cube";

// The manifest's property below the object: names from the object's top compound down.
const abctest::ptree& manifestProperty(const abctest::ptree& object, const std::vector<std::string>& names) {
    // Walks one level per name. For {".geom", "P"} it finds ".geom" among the object's properties,
    // moves level to the children of ".geom" and finds "P" there. A leaf has no "properties"
    // child, so level stays where it is. The names must not be empty, because found starts as null
    // and is dereferenced at the end.
    const abctest::ptree* level = &object.get_child("properties");
    const abctest::ptree* found = nullptr;
    for (const std::string& name : names) {
        found = nullptr;
        for (const auto* property : abctest::listOf(*level))
            if (property->get<std::string>("name") == name) found = property;
        // A function that returns a value cannot use the ASSERT macros, so the failure is recorded
        // here and the next line leaves by hand. The object itself is returned then, as a
        // reference has to refer to something.
        EXPECT_NE(found, nullptr) << name;
        if (!found) return object;
        if (found->count("properties")) level = &found->get_child("properties");
    }
    return *found;
}

// Takes flat lists and lists of vectors alike: [4, 4] gives 4, 4 and [[0, 1], [2, 3]] gives 0, 1,
// 2, 3. A ptree node without children is a plain number, which is how the two forms are told
// apart.
std::vector<float> manifestNumbers(const abctest::ptree& values) {
    std::vector<float> numbers;
    for (const auto* value : abctest::listOf(values)) {
        if (value->empty())
            numbers.push_back(float(abctest::number(*value)));
        else
            for (const auto* component : abctest::listOf(*value)) numbers.push_back(float(abctest::number(*component)));
    }
    return numbers;
}

// Lays the vectors out in the order manifestNumbers() gives, so the two can be compared directly.
// dropZ is for UVs, which the reader holds with three components and the manifest with two: (0.5,
// 1, 0) becomes 0.5, 1.
std::vector<float> flatten(const std::vector<Vec3<float>>& values, bool dropZ = false) {
    std::vector<float> numbers;
    for (const Vec3<float>& v : values) {
        numbers.push_back(v.x);
        numbers.push_back(v.y);
        if (!dropZ) numbers.push_back(v.z);
    }
    return numbers;
}

TEST(AlembicGeometryReader, StartsWithOneCacheEntryPerArrayAttributeAndNothingRead) {
    const auto reader = meshReader();
    size_t arrays = 0;
    for (uint32_t i = 0; i < reader->attributes.count(); ++i) {
        const AttributeInfo& info = reader->attributes.attributeIx(i).info();
        if (!info.isArray) continue;
        // From here on each array attribute must have an entry. Comparing the number found with
        // the size of the cache after the loop also rules out entries for attributes that are not
        // arrays.
        ++arrays;
        ASSERT_TRUE(reader->sampleCache.count(info.id)) << info.id;
        EXPECT_EQ(reader->sampleCache.at(info.id).lastKey, abc::ArraySampleKey{});
        EXPECT_FALSE(reader->sampleCache.at(info.id).varying);
    }
    EXPECT_EQ(reader->sampleCache.size(), arrays);
    // The largest int64 stands for "no topology read yet". It cannot be confused with the first
    // sample, whose index 0 is what a read of the cube leaves here.
    EXPECT_EQ(reader->lastTopologyIndex, std::numeric_limits<int64_t>::max());
    // NaN is unequal to every value, itself included, so an equality check could not confirm it.
    EXPECT_TRUE(std::isnan(reader->lastTime));
    EXPECT_FALSE(reader->uvSetsInSchema);
    EXPECT_TRUE(reader->secondUvSetName.empty() && reader->thirdUvSetName.empty());
    // Asking about an id without a cache entry answers false and must not create the entry. The
    // count on the next line has to come after this call to show that.
    EXPECT_FALSE(reader->isVarying(A_UNKNOWN));
    EXPECT_EQ(reader->sampleCache.count(A_UNKNOWN), 0u);
}

TEST(AlembicGeometryReader, TheStaticCubeEqualsTheManifest) {
    const abctest::ptree& object = *abctest::manifestObject("cube_static.abc", kCube);
    const abctest::ptree& fact = *abctest::listOf(object.get_child("facts.sample_facts"))[0];
    // Each round takes a new reader, since arrays stored with normals on would still be there when
    // the second round expects none.
    for (const bool loadNormals : {true, false}) {
        SCOPED_TRACE(loadNormals);
        const auto reader = meshReader();
        // The switch is an attribute of the reader itself and must be set before readSample(),
        // which acts on it.
        reader->attributes.attribute(A_GEOIMP_LOAD_VERTEX_NORMALS).setBool(loadNormals);
        const abc::IObject cube = fixtureObject("cube_static.abc", kCube);
        ASSERT_EQ(reader->readSample(cube, 0.0f), Veltra::kAlembicOk);

        EXPECT_EQ(flatten(vec3s(*reader, A_VERTICES)),
                  manifestNumbers(manifestProperty(object, {".geom", "P"}).get_child("sample_facts..values")));
        const std::vector<int> faceCounts = ints(*reader, A_VERTICES_PER_POLY);
        // The manifest's numbers arrive as floats, so the integers are converted for the
        // comparison. Floats hold integers exactly up to 2^24, far above the counts and indices
        // here.
        EXPECT_EQ(manifestNumbers(fact.get_child("face_counts.values")),
                  std::vector<float>(faceCounts.begin(), faceCounts.end()));
        const std::vector<int> faceIndices = ints(*reader, A_POLY_VERTEX_INDICES);
        EXPECT_EQ(manifestNumbers(fact.get_child("face_indices.values")),
                  std::vector<float>(faceIndices.begin(), faceIndices.end()));

        const std::vector<Vec3<float>> uvs = vec3s(*reader, A_UVWS);
        EXPECT_EQ(flatten(uvs, true), manifestNumbers(manifestProperty(object, {".geom", "uv", ".vals"})
                                                          .get_child("sample_facts..values")));
        // The file's UVs have two components, and the third one the reader adds must be 0. The
        // comparison above drops z and would not notice another value.
        for (const Vec3<float>& uv : uvs) EXPECT_EQ(uv.z, 0.0f);
        // The indices as the file has them.
        const abc::IPolyMesh mesh(cube);
        const auto stored = mesh.getSchema().getUVsParam().getIndexed();
        EXPECT_EQ(ints(*reader, A_POLY_UVW_INDICES),
                  std::vector<int>(stored.getIndices().begin(), stored.getIndices().end()));
        // One index per face corner: 6 faces with 4 corners each make 24, however many distinct
        // UVs the file stores.
        EXPECT_EQ(ints(*reader, A_POLY_UVW_INDICES).size(), 24u);
        EXPECT_TRUE(reader->attributes.attribute(A_CONSTANT_TOPOLOGY).getBool());

        if (loadNormals) {
            const abctest::ptree& normalValues = manifestProperty(object, {".geom", "N", ".vals"});
            EXPECT_EQ(flatten(vec3s(*reader, A_NORMALS)),
                      manifestNumbers(normalValues.get_child("sample_facts..values")));
            const auto normals = mesh.getSchema().getNormalsParam().getIndexed();
            EXPECT_EQ(ints(*reader, A_POLY_NORMAL_INDICES),
                      std::vector<int>(normals.getIndices().begin(), normals.getIndices().end()));
            EXPECT_EQ(ints(*reader, A_POLY_NORMAL_INDICES).size(), 24u);
        } else {
            // With loading switched off neither the normals nor their indices may be stored,
            // although the file has both.
            EXPECT_FALSE(holds(*reader, A_NORMALS));
            EXPECT_FALSE(holds(*reader, A_POLY_NORMAL_INDICES));
        }
        EXPECT_EQ(reader->lastTopologyIndex, 0);
        EXPECT_TRUE(reader->attributes.dirty());
    }
}

TEST(AlembicGeometryReader, ALaterReadOfAConstantMeshKeepsTheSameArraysUnchanged) {
    const auto reader = meshReader();
    const abc::IObject cube = fixtureObject("cube_static.abc", kCube);
    ASSERT_EQ(reader->readSample(cube, 0.0f), Veltra::kAlembicOk);
    const AttributeId ids[] = {A_VERTICES, A_VERTICES_PER_POLY, A_POLY_VERTEX_INDICES, A_UVWS,
                               A_POLY_UVW_INDICES, A_NORMALS, A_POLY_NORMAL_INDICES};
    // The addresses of the array objects are compared, not their contents: a second read that
    // stored an equal copy would pass a comparison of values but give another address.
    std::vector<const RefCounter*> before;
    for (AttributeId id : ids) before.push_back(reader->attributes.attribute(id).arrayObject());
    // The first read has marked the attributes as changed. Without this call the checks below
    // could not tell its flags from those of the second read.
    reader->attributes.clearChangedFlags();

    EXPECT_EQ(reader->readSample(cube, 3.5f), Veltra::kAlembicOk);
    for (size_t i = 0; i < std::size(ids); ++i) {
        // Guards the next check, which would also hold if the attribute had been empty before and
        // after.
        EXPECT_NE(before[i], nullptr) << ids[i];
        EXPECT_EQ(reader->attributes.attribute(ids[i]).arrayObject(), before[i]) << ids[i];
        EXPECT_FALSE(reader->attributes.attribute(ids[i]).changed()) << ids[i];
    }
    EXPECT_TRUE(reader->attributes.attribute(A_CONSTANT_TOPOLOGY).getBool());
    // The time is taken over even though no array was replaced.
    EXPECT_FLOAT_EQ(reader->lastTime, 3.5f);
}

TEST(AlembicGeometryReader, TheSameTimeTwiceReturnsAtOnceWhateverTheFirstCallGave) {
    // A face index beyond the vertices fails (5); a transform has no geometry schema (4).
    testsupport::AbcFixtureBuilder builder;
    testsupport::MeshSample bad = quadStrip(1);
    bad.faceIndices[2] = 40;
    builder.polyMesh(builder.top(), "bad", {bad});
    builder.transform(builder.top(), "xf", {abc::XformSample()});
    const abc::IObject top = memoryTop(builder.finish());
    const abc::IObject cube = fixtureObject("cube_static.abc", kCube);

    struct Row {
        abc::IObject object;
        Veltra::AlembicStatus first;
    };
    // One row for each outcome of a first read: success, a mesh that fails its validation and an
    // object of the wrong kind.
    for (const Row& row : {Row{cube, Veltra::kAlembicOk}, Row{top.getChild("bad"), Veltra::kAlembicInvalidMesh},
                           Row{top.getChild("xf"), Veltra::kAlembicWrongSchema}}) {
        SCOPED_TRACE(row.object.getFullName());
        const auto reader = meshReader();
        EXPECT_EQ(reader->readSample(row.object, 1.0f), row.first);
        reader->attributes.clearChangedFlags();
        const std::vector<Vec3<float>> positions = vec3s(*reader, A_VERTICES);
        // The capture starts after the first call, so errors logged by that call do not count
        // against the second.
        testsupport::LogCapture log;
        // Ok here only says that there was nothing to do for this time. It comes back even when
        // the first read failed, so a caller has to keep the first status if it needs to know
        // about the failure.
        EXPECT_EQ(reader->readSample(row.object, 1.0f), Veltra::kAlembicOk);
        EXPECT_TRUE(log.lines().empty());
        // Compared with what the first call left, whatever that was, so the rows whose first read
        // failed are covered too.
        EXPECT_EQ(vec3s(*reader, A_VERTICES), positions);
        for (uint32_t i = 0; i < reader->attributes.count(); ++i)
            EXPECT_FALSE(reader->attributes.attributeIx(i).changed()) << reader->attributes.attributeIx(i).info().id;
    }
}

TEST(AlembicGeometryReader, ObjectsOfNoGeometrySchemaGiveOneErrorPerNewTime) {
    for (const auto& [file, path] : {std::pair{"cube_static.abc", "/cube_xf"}, std::pair{"camera.abc", "/still_cam"}}) {
        SCOPED_TRACE(path);
        const auto reader = meshReader();
        const abc::IObject object = fixtureObject(file, path);
        testsupport::LogCapture log;
        EXPECT_EQ(reader->readSample(object, 0.0f), Veltra::kAlembicWrongSchema);
        // The repeated time returns before the schema is looked at: no error status and no log
        // line. That is why three calls leave only two lines.
        EXPECT_EQ(reader->readSample(object, 0.0f), Veltra::kAlembicOk);
        EXPECT_EQ(reader->readSample(object, 1.0f), Veltra::kAlembicWrongSchema);
        EXPECT_EQ(log.count("no valid objects found"), 2);
        EXPECT_EQ(log.lines().size(), 2u);
        // The failed read has stored its time as well. This is what silences a repeat at the same
        // time.
        EXPECT_FLOAT_EQ(reader->lastTime, 1.0f);
    }
}

TEST(AlembicGeometryReader, TimeNaNReadsEveryTime) {
    const auto reader = meshReader();
    const abc::IObject transform = fixtureObject("cube_static.abc", "/cube_xf");
    testsupport::LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN never equals the stored time, so the shortcut for a repeated time does not apply and
    // both calls report the error.
    EXPECT_EQ(reader->readSample(transform, nan), Veltra::kAlembicWrongSchema);
    EXPECT_EQ(reader->readSample(transform, nan), Veltra::kAlembicWrongSchema);
    EXPECT_EQ(log.count("no valid objects found"), 2);

    // A mesh read at NaN takes its first sample.
    const auto cubeReader = meshReader();
    const abc::IObject breathing = fixtureObject("mesh_animated.abc", "/breathing_cube");
    EXPECT_EQ(cubeReader->readSample(breathing, nan), Veltra::kAlembicOk);
    const abc::IPolyMesh mesh(breathing);
    // The expected positions are selected by index 0 and not by time, so they do not depend on how
    // a NaN time is looked up.
    const auto first = mesh.getSchema().getPositionsProperty().getValue(abc::ISampleSelector(0));
    EXPECT_EQ(vec3s(*cubeReader, A_VERTICES), toVec3(std::vector<Imath::V3f>(first.begin(), first.end())));
}

TEST(AlembicGeometryReader, ArrayReadsFollowTheCacheRule) {
    // P is constant; ".faceCounts" changes between its samples; "uv" holds one empty constant sample.
    testsupport::AbcFixtureBuilder builder;
    testsupport::MeshSample first = quadStrip(2), second = quadStrip(2);
    // 3 + 5 corners equal the 4 + 4 of the first sample, so the face indices still fit and only
    // the face counts differ between the samples.
    second.faceCounts = {3, 5};
    builder.polyMesh(builder.top(), "mesh", {first, second},
                     {param<Imath::V2f>("uv", kV2f, "fvr", {}, {}, "vector")}, builder.uniformSampling(24.0));
    const abc::IPolyMeshSchema schema = abc::IPolyMesh(memoryTop(builder.finish()).getChild("mesh")).getSchema();
    const auto reader = meshReader();
    Attribute& positions = reader->attributes.attribute(A_VERTICES);
    Attribute& counts = reader->attributes.attribute(A_VERTICES_PER_POLY);

    // Calls the array read directly, past readSample(), so the shortcut for a repeated time plays
    // no part and only the cache decides.
    reader->readArrayProperty<Vec3<float>>(schema.getPositionsProperty(), abc::ISampleSelector(0), A_VERTICES);
    reader->readArrayProperty<int>(schema.getFaceCountsProperty(), abc::ISampleSelector(0), A_VERTICES_PER_POLY);
    EXPECT_FALSE(reader->isVarying(A_VERTICES));
    EXPECT_TRUE(reader->isVarying(A_VERTICES_PER_POLY));
    EXPECT_EQ(ints(*reader, A_VERTICES_PER_POLY), (std::vector<int>{4, 4}));
    // The stored key is the one the property reports for the sample read. Later reads compare
    // against it to recognise the same data.
    EXPECT_EQ(reader->sampleCache[A_VERTICES_PER_POLY].lastKey,
              schema.getFaceCountsProperty().getKey(abc::ISampleSelector(0)));
    // Kept to show below that the same array objects are still held, not equal copies.
    const RefCounter* heldPositions = positions.arrayObject();
    const RefCounter* heldCounts = counts.arrayObject();
    reader->attributes.clearChangedFlags();

    // A constant property with an array is not read again; a sample of the key stored last is not stored.
    reader->readArrayProperty<Vec3<float>>(schema.getPositionsProperty(), abc::ISampleSelector(1), A_VERTICES);
    reader->readArrayProperty<int>(schema.getFaceCountsProperty(), abc::ISampleSelector(0), A_VERTICES_PER_POLY);
    EXPECT_EQ(positions.arrayObject(), heldPositions);
    EXPECT_EQ(counts.arrayObject(), heldCounts);
    EXPECT_FALSE(positions.changed() || counts.changed());
    EXPECT_FALSE(reader->attributes.dirty());

    // Sample 1 has other face counts and thus another key, so this read replaces the array and
    // marks the attribute and the set as changed.
    reader->readArrayProperty<int>(schema.getFaceCountsProperty(), abc::ISampleSelector(1), A_VERTICES_PER_POLY);
    EXPECT_EQ(ints(*reader, A_VERTICES_PER_POLY), (std::vector<int>{3, 5}));
    EXPECT_TRUE(counts.changed());
    EXPECT_TRUE(reader->attributes.dirty());

    // An empty constant sample is stored as none each time and the attribute stays empty and unchanged.
    for (int i = 0; i < 2; ++i) {
        reader->attributes.clearChangedFlags();
        reader->readArrayProperty<Vec3<float>>(schema.getUVsParam().getValueProperty(), abc::ISampleSelector(0),
                                               A_UVWS);
        EXPECT_FALSE(holds(*reader, A_UVWS));
        EXPECT_FALSE(reader->attributes.attribute(A_UVWS).changed());
    }

    // An invalid property changes nothing; an id the set lacks is reported and nothing is stored.
    reader->readArrayProperty<Vec3<float>>(abc::IP3fArrayProperty(), abc::ISampleSelector(0), A_NORMALS);
    EXPECT_FALSE(holds(*reader, A_NORMALS));
    testsupport::LogCapture log;
    reader->readArrayProperty<int>(schema.getFaceCountsProperty(), abc::ISampleSelector(1), A_TRANSFORMS);
    // At least one line, as the test does not fix how many times the bad id is reported.
    EXPECT_GE(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("Tried to access attribute via invalid ID A_TRANSFORMS"));
}

TEST(AlembicGeometryReader, ResetMeshDataRestoresEveryMeshDataDefault) {
    const auto reader = meshReader();
    // A subdivision mesh with creases, so that the reset has crease data to remove besides the
    // points and faces.
    ASSERT_EQ(reader->readSample(fixtureObject("subd_creases.abc", "/subd_xf/subd_grid"), 0.0f), Veltra::kAlembicOk);
    reader->attributes.clearChangedFlags();
    const auto key = reader->sampleCache[A_VERTICES].lastKey;
    reader->resetMeshData();
    const AttributeInfoSet& infos = Veltra::meshDataAttributeInfos().infoSetForVersion(kCurrentSceneVersion);
    // Pins the size of the set, so the loop below cannot pass by running over nothing. The number
    // has to follow when a mesh-data attribute is added or removed.
    EXPECT_EQ(infos.count(), 38u);
    // A set nobody has written to holds the defaults, which spares the test a table of its own.
    const AttributeSet defaults(meshNodeInfoSet());
    for (uint32_t i = 0; i < infos.count(); ++i) {
        const auto id = static_cast<AttributeId>(infos.info(i).id);
        EXPECT_TRUE(reader->attributes.attribute(id).equals(defaults.attribute(id))) << id;
    }
    EXPECT_FALSE(holds(*reader, A_SUBD_CREASE_INDICES));
    EXPECT_TRUE(reader->attributes.dirty());
    EXPECT_EQ(reader->sampleCache[A_VERTICES].lastKey, key);  // the cache stays
}

TEST(AlembicGeometryReader, ValuesAreCopiedOutOfTheReader) {
    const auto reader = meshReader();
    ASSERT_EQ(reader->readSample(fixtureObject("cube_static.abc", kCube), 0.0f), Veltra::kAlembicOk);

    AttributeSet target(meshNodeInfoSet());
    reader->copyAttributeInto(target.attribute(A_VERTICES));
    // Equal addresses: the array object is shared between the two sets and its elements are not
    // duplicated.
    EXPECT_EQ(target.attribute(A_VERTICES).arrayObject(), reader->attributes.attribute(A_VERTICES).arrayObject());

    // An attribute the reader lacks is reported and keeps its value.
    static const AttributeInfo otherInfo(A_TRANSFORMS, AT_MATRIX, true, "", 0, kEndVersionNever);
    Attribute other(otherInfo);
    testsupport::LogCapture log;
    reader->copyAttributeInto(other);
    EXPECT_TRUE(log.contains("Tried to access attribute via invalid ID A_TRANSFORMS"));
    EXPECT_EQ(other.arrayObject(), nullptr);

    // Into a node item, value and array object shared; into the null node: reported, nothing changes.
    ChangeManager changes;
    // The change manager is global to the application. The test puts in its own for the graph
    // below and keeps the previous one to restore it.
    ChangeManager* const savedChanges = AppServices::setChangeManager(&changes);
    {
        // The inner scope destroys the graph while the test's change manager is still installed,
        // before the previous one is put back.
        RootNodeGraph root(standardGraphInfo(), "Scene", kCurrentSceneVersion);
        Node* mesh = root.createNode(NT_GEO_MESH, 0, "mesh", false, false, {0, 0});
        ASSERT_NE(mesh, nullptr);
        reader->copyAttributeToItem(mesh, A_VERTICES);
        EXPECT_EQ(mesh->attributes().attribute(A_VERTICES).arrayObject(),
                  reader->attributes.attribute(A_VERTICES).arrayObject());
    }
    AppServices::setChangeManager(savedChanges);
    // Drops the lines logged so far, so that the message checked below can only come from the call
    // with the null node.
    log.clear();
    reader->copyAttributeToItem(nullptr, A_VERTICES);
    EXPECT_TRUE(log.contains("Tried to access null node"));
}

TEST(AlembicGeometryReader, CopyArraySampleCopiesTheElementsInOrder) {
    const abc::IPolyMeshSchema schema = abc::IPolyMesh(fixtureObject("cube_static.abc", kCube)).getSchema();
    const auto points = schema.getPositionsProperty().getValue();
    // The element types differ, Alembic's vector in the sample and Vec3 in the result, so the
    // check converts the source with toVec3() before comparing.
    const RefPtr<ConstRefArray<Vec3<float>>> copied = copyArraySample<Vec3<float>>(points);
    EXPECT_EQ(std::vector<Vec3<float>>(copied->begin(), copied->end()),
              toVec3(std::vector<Imath::V3f>(points.begin(), points.end())));
    const auto indices = schema.getUVsParam().getIndexed().getIndices();
    const RefPtr<ConstRefArray<int>> bits = copyArraySample<int>(indices);
    EXPECT_EQ(std::vector<int>(bits->begin(), bits->end()), std::vector<int>(indices.begin(), indices.end()));
    // A default-constructed sample gives an array object of no elements, not a null pointer: the
    // result is dereferenced here.
    EXPECT_TRUE(copyArraySample<float>(abc::TypedArraySample<abc::Float32TPTraits>())->empty());
}

}  // namespace
