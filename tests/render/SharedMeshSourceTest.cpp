// The shared mesh source cache: which meshes share an entry (identity of arrays, key values, slot records
// and flags, motion interval), reference counting through handles, and the life of entries under threads.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "nodes/AttributeAnimator.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "render/sources/SharedMeshSource.h"

namespace {

using namespace Veltra;

// The attributes a mesh node describes its geometry with.
class MeshAttributes {
public:
    // The set comes from a merged table, so one object accepts mesh data, mesh import and obj
    // import attributes alike.
    MeshAttributes() : set_(table().infoSetForVersion(kCurrentSceneVersion)) {}
    // A copied node: the same arrays (and values).
    MeshAttributes(const MeshAttributes& other) : set_(table().infoSetForVersion(kCurrentSceneVersion)) {
        // Array attributes keep pointing at the same array objects, which is what makes a copied
        // node share an entry with its original.
        set_.assignFrom(other.set_);
    }

    static RefPtr<ConstRefArray<Vec3<float>>> points(std::initializer_list<Vec3<float>> values) {
        return makeRef<ConstRefArray<Vec3<float>>>(values);
    }
    // The with... methods return the object itself so that calls can be chained. The array is
    // passed in rather than built here, letting a test decide whether two meshes share it.
    MeshAttributes& withVertices(const RefPtr<ConstRefArray<Vec3<float>>>& vertices) {
        set_.attribute(A_VERTICES).setFloat3Array(vertices);
        return *this;
    }
    // Speeds are what make a mesh with plain vertices count as moving, which brings the motion
    // interval into its key.
    MeshAttributes& withSpeeds() {
        set_.attribute(A_POLY_VERTEX_SPEED).setFloat3Array(points({{1, 0, 0}}));
        return *this;
    }
    // Every slot gets the same name, as the tests need just the number of slots. Records and flags
    // reach update() as bare pointers without a length, so tests passing two of them also call
    // withMaterials(2).
    MeshAttributes& withMaterials(uint32_t count) {
        std::vector<const char*> names(count, "m");
        set_.attribute(A_MATERIAL_NAMES).setStringArray(makeRef<ConstRefArray<char const*>>(names.data(), count));
        return *this;
    }
    AttributeSet& set() { return set_; }
    // Lets a MeshAttributes be passed straight to keyOf and update, which take an AttributeSet.
    operator const AttributeSet&() const { return set_; }

private:
    static const AttributeInfoTable& table() {
        // A function-local static is built once, on first use, even when several threads arrive
        // together, and then serves every instance.
        static const AttributeInfoTable merged = AttributeInfoTable::merged(
            AttributeInfoTable::merged(meshImportAttributeInfos(), objImportAttributeInfos()), meshDataAttributeInfos());
        return merged;
    }
    AttributeSet set_;
};

// Makes a key without joining the cache: it isn't counted as a holder of an entry until held() or
// assign() is used. The argument order differs from update(), which takes the interval last.
SharedMeshSource keyOf(const AttributeSet& attributes, float start = 0, float end = 0,
                       const DisplacementMaterialData* records = nullptr, const uint8_t* flags = nullptr) {
    SharedMeshSource key;
    key.update(attributes, records, flags, start, end);
    return key;
}

// Turns a key into a counted handle: assign() joins the entry equal to the key or makes a new one.
// The result must be kept in a variable when the entry is to outlive the statement.
SharedMeshSource held(const SharedMeshSource& key) {
    SharedMeshSource handle;
    handle.assign(key);
    return handle;
}

TEST(SharedMeshSource, SharedArraysShareOneEntryAndEqualValuesDoNot) {
    // The cache is shared by the whole process, so the tests compare against a starting count
    // instead of expecting absolute numbers.
    const size_t before = SharedMeshSource::cachedEntryCount();
    MeshAttributes a;
    a.withVertices(MeshAttributes::points({{0, 0, 0}, {1, 0, 0}}));
    MeshAttributes copied(a);
    // Same numbers as a, but in a separate array object, which is enough to give it an entry of
    // its own.
    MeshAttributes sameValues;
    sameValues.withVertices(MeshAttributes::points({{0, 0, 0}, {1, 0, 0}}));

    SharedMeshSource first = held(keyOf(a));
    SharedMeshSource second = held(keyOf(copied));
    // Two handles hold the entry. The temporary keys they were assigned from add nothing to the
    // count.
    EXPECT_EQ(first.referenceCount(), 2);
    EXPECT_GT(first.serial(), 0);
    EXPECT_EQ(first.serial(), second.serial());
    EXPECT_EQ(first.entry(), second.entry());
    EXPECT_EQ(SharedMeshSource::cachedEntryCount(), before + 1);

    SharedMeshSource third = held(keyOf(sameValues));
    EXPECT_NE(third.serial(), first.serial());
    EXPECT_EQ(third.referenceCount(), 1);
    EXPECT_EQ(SharedMeshSource::cachedEntryCount(), before + 2);
}

TEST(SharedMeshSource, EntryOwnsItsKeyCopies) {
    SharedMeshSource handle;
    // Held outside the inner block, so the array stays alive and a later mesh can refer to the
    // same object.
    auto vertices = MeshAttributes::points({{2, 0, 0}});
    {
        MeshAttributes node;
        node.withVertices(vertices);
        handle.assign(keyOf(node));
    }
    // The node's attributes are gone; the entry's private copy still shares the array.
    ASSERT_NE(handle.attributes(), nullptr);
    EXPECT_EQ(handle.attributes()->attribute(A_VERTICES).arrayObject(), vertices.get());
    MeshAttributes later;
    // A different attribute set with the same array finds the old entry, since the key goes by the
    // array and not by the set that carries it.
    later.withVertices(vertices);
    SharedMeshSource again = held(keyOf(later));
    EXPECT_EQ(again.serial(), handle.serial());
}

// The first handle uses the interval 0 to 1. A second one ending at 0.5 gets a separate entry when
// the mesh moves, but shares when it is still, because its geometry is then the same for either
// interval.
TEST(SharedMeshSource, MotionIntervalSeparatesOnlyMovingMeshes) {
    struct Case {
        bool moving;
        float secondEnd;
        bool shared;
    };
    const Case cases[] = {
        {true, 0.5f, false},
        {true, 1.0f, true},
        {false, 0.5f, true},
    };
    for (const Case& c : cases) {
        MeshAttributes mesh;
        mesh.withVertices(MeshAttributes::points({{0, 0, 0}}));
        if (c.moving) mesh.withSpeeds();
        SharedMeshSource a = held(keyOf(mesh, 0, 1));
        SharedMeshSource b = held(keyOf(mesh, 0, c.secondEnd));
        EXPECT_EQ(a.serial() == b.serial(), c.shared) << c.moving << " " << c.secondEnd;
    }
}

// 0.0f and -0.0f compare equal but differ in their sign bit. A hash over the raw bits would
// therefore separate two equal keys, so hash and equality are both checked.
TEST(SharedMeshSource, NegativeZeroTimeKeysLikePositiveZero) {
    MeshAttributes mesh;
    mesh.withVertices(MeshAttributes::points({{0, 0, 0}})).withSpeeds();
    const SharedMeshSource positive = keyOf(mesh, 0.0f, 1);
    const SharedMeshSource negative = keyOf(mesh, -0.0f, 1);
    EXPECT_EQ(positive.hash(), negative.hash());
    EXPECT_TRUE(SharedMeshSource::equals(positive, negative));
    // Both temporary handles live until the end of the full expression, so the entry can't
    // disappear between the two calls and come back with a new serial.
    EXPECT_EQ(held(positive).serial(), held(negative).serial());
}

TEST(SharedMeshSource, AnimatedVerticesCountAsMotionAndStayShared) {
    MeshAttributes mesh;
    mesh.withVertices(MeshAttributes::points({{0, 0, 0}}));
    // Plain vertices with no speeds and no animator are still, which gives the baseline for the
    // change below.
    EXPECT_FALSE(keyOf(mesh).hasMotion());
    auto animator = makeRef<RegularAnimator>(std::vector<float>{0.0f, 1.0f}, 2.0f, kEndTimeAuto);
    // The animator is shared rather than rebuilt, so its identity can take part in the comparison
    // of keys.
    mesh.set().attribute(A_VERTICES).shareAnimator(animator);
    EXPECT_TRUE(keyOf(mesh).hasMotion());
    // The entry's private copy shares the animator, so it keeps equalling the node's key.
    SharedMeshSource a = held(keyOf(mesh, 0, 1));
    SharedMeshSource b = held(keyOf(mesh, 0, 1));
    EXPECT_EQ(a.serial(), b.serial());
}

// Unlike plain vertices, sphere centres count as motion even with neither speeds nor an animator
// set.
TEST(SharedMeshSource, SphereCentresAloneCountAsMotion) {
    MeshAttributes mesh;
    mesh.set().attribute(A_SPHERE_CENTERS).setFloat3Array(MeshAttributes::points({{0, 0, 0}}));
    EXPECT_TRUE(keyOf(mesh).hasMotion());
}

TEST(SharedMeshSource, KeyValuesTheGeometryReadsGiveNewEntries) {
    // Each pass starts from a fresh mesh and changes one attribute, so a failure can be pinned on
    // the id that is printed.
    for (AttributeId id : {A_SUBD_LEVEL, A_WINDING_ORDER, A_GEOIMP_SCALE_UNIT}) {
        MeshAttributes mesh;
        mesh.withVertices(MeshAttributes::points({{0, 0, 0}}));
        // Kept alive while the second key is assigned, so the comparison is between two live
        // entries.
        SharedMeshSource before = held(keyOf(mesh));
        Attribute& attribute = mesh.set().attribute(id);
        // Adding 1 to the current value guarantees a difference without relying on what the
        // default is.
        attribute.setInt(attribute.getInt() + 1);
        SharedMeshSource after = held(keyOf(mesh));
        EXPECT_NE(after.serial(), before.serial()) << id;
    }
}

TEST(SharedMeshSource, KeyValuesMissingFromTheAttributesCountAsDefaults) {
    // Mesh data alone: no subdivision level, winding order or import scale; the entry's copy has all three.
    AttributeSet dataOnly(meshDataAttributeInfos().infoSetForVersion(kCurrentSceneVersion));
    dataOnly.attribute(A_VERTICES).setFloat3Array(MeshAttributes::points({{0, 0, 0}}));
    SharedMeshSource first = held(keyOf(dataOnly));
    // The entry's copy holds default values where this key has none at all. If missing values
    // didn't equal the defaults, the key could not match the entry made from it, and each
    // assignment would create another.
    SharedMeshSource second = held(keyOf(dataOnly));
    EXPECT_EQ(first.serial(), second.serial());
    EXPECT_EQ(first.referenceCount(), 2);
}

// An array of zeros carries no information, so it is reduced to no flags and shares the entry of a
// mesh passed without an array. One nonzero byte is enough for a separate entry.
TEST(SharedMeshSource, SlotFlagsAllZeroKeyAsNoFlags) {
    MeshAttributes mesh;
    mesh.withVertices(MeshAttributes::points({{0, 0, 0}})).withMaterials(2);
    // One byte for each of the two material slots.
    const uint8_t zero[2] = {0, 0};
    const uint8_t rounded[2] = {0, 1};
    SharedMeshSource none = held(keyOf(mesh));
    SharedMeshSource zeros = held(keyOf(mesh, 0, 0, nullptr, zero));
    SharedMeshSource withRounding = held(keyOf(mesh, 0, 0, nullptr, rounded));
    EXPECT_EQ(zeros.slotFlags(), nullptr);
    EXPECT_EQ(zeros.serial(), none.serial());
    EXPECT_NE(withRounding.serial(), none.serial());
    ASSERT_NE(withRounding.slotFlags(), nullptr);
    EXPECT_NE(withRounding.slotFlags(), rounded);  // the entry's own copy
    EXPECT_EQ(withRounding.slotFlags()[1], 1);
}

TEST(SharedMeshSource, DisplacementRecordsWithAnImageTakePartInTheKey) {
    MeshAttributes mesh;
    mesh.withVertices(MeshAttributes::points({{0, 0, 0}})).withMaterials(2);
    auto image = makeRef<ConstRefArray<unsigned char>>(std::initializer_list<unsigned char>{1, 2, 3, 4});
    // Being enabled isn't enough for a record to count. Without an image it changes nothing in the
    // key, so this mesh shares the entry of the one without records.
    DisplacementMaterialData plain[2];
    plain[1].enabled = true;  // enabled, but without an image
    DisplacementMaterialData displaced[2];
    displaced[1].enabled = true;
    displaced[1].image = image;
    displaced[1].amount = 0.5f;
    // Same image, different amount: 0.5 against 0.75 must give two entries.
    DisplacementMaterialData stronger[2];
    stronger[1] = displaced[1];
    stronger[1].amount = 0.75f;
    // Differs from the displaced records just in the sign of a zero offset, which must not split
    // the entry.
    DisplacementMaterialData negativeZeroOffset[2];
    negativeZeroOffset[1] = displaced[1];
    negativeZeroOffset[1].offset = -0.0f;

    SharedMeshSource none = held(keyOf(mesh));
    SharedMeshSource noImage = held(keyOf(mesh, 0, 0, plain));
    SharedMeshSource a = held(keyOf(mesh, 0, 0, displaced));
    SharedMeshSource b = held(keyOf(mesh, 0, 0, stronger));
    SharedMeshSource c = held(keyOf(mesh, 0, 0, negativeZeroOffset));
    // With no image in any slot, the records are dropped altogether rather than stored as disabled
    // ones.
    EXPECT_EQ(noImage.slotRecords(), nullptr);
    EXPECT_EQ(noImage.serial(), none.serial());
    EXPECT_NE(a.serial(), none.serial());
    EXPECT_NE(a.serial(), b.serial());
    EXPECT_EQ(c.serial(), a.serial());
    // The entry copied the records and holds its own reference on the image.
    ASSERT_NE(a.slotRecords(), nullptr);
    EXPECT_EQ(a.slotRecords()[1].image.get(), image.get());
    EXPECT_GE(image->refCount(), 3);
}

TEST(SharedMeshSource, ReleasingTheLastHandleRemovesTheEntry) {
    const size_t before = SharedMeshSource::cachedEntryCount();
    MeshAttributes mesh;
    mesh.withVertices(MeshAttributes::points({{0, 0, 0}}));
    auto image = makeRef<ConstRefArray<unsigned char>>(std::initializer_list<unsigned char>{9});
    DisplacementMaterialData records[1];
    records[0].enabled = true;
    records[0].image = image;

    SharedMeshSource empty;
    // Releasing a handle that holds nothing is allowed and leaves it empty.
    empty.release();
    EXPECT_TRUE(empty.isEmpty());

    SharedMeshSource first = held(keyOf(mesh, 0, 0, records));
    const int32_t serial = first.serial();
    // Copy construction adds a holder to the same entry without going through a key.
    SharedMeshSource copy(first);
    EXPECT_EQ(first.referenceCount(), 2);
    first.release();
    EXPECT_TRUE(first.isEmpty());
    EXPECT_EQ(copy.referenceCount(), 1);
    // The entry survives the first release because the copy still holds it.
    EXPECT_EQ(SharedMeshSource::cachedEntryCount(), before + 1);
    copy.release();
    // The second release brings the count to zero and takes the entry out of the cache at once;
    // nothing waits for a later cleanup.
    EXPECT_EQ(SharedMeshSource::cachedEntryCount(), before);
    EXPECT_EQ(image->refCount(), 2);  // ours and the caller's records: the entry's copy let go

    SharedMeshSource again = held(keyOf(mesh, 0, 0, records));
    // The key is the same, but the old entry is gone, so a new one is made with a higher serial.
    // An old serial thus can't be mistaken for the new entry.
    EXPECT_GT(again.serial(), serial);
}

TEST(SharedMeshSource, AssigningKeepsOrSwapsTheEntry) {
    MeshAttributes a;
    a.withVertices(MeshAttributes::points({{0, 0, 0}}));
    MeshAttributes b;
    b.withVertices(MeshAttributes::points({{1, 0, 0}}));
    SharedMeshSource handle = held(keyOf(a));
    SharedMeshData* value = handle.entry();
    // Assigning an equal key to the sole holder must keep the entry. Releasing first and searching
    // afterwards would destroy it, along with whatever its slots held.
    handle.assign(keyOf(a));
    EXPECT_EQ(handle.entry(), value);
    EXPECT_EQ(handle.referenceCount(), 1);

    SharedMeshSource other = held(keyOf(b));
    SharedMeshSource copy(handle);
    copy = other;  // leaves a's entry, joins b's
    // Back to 1, as the copy moved over to the other entry and raised that count to 2.
    EXPECT_EQ(handle.referenceCount(), 1);
    EXPECT_EQ(other.referenceCount(), 2);
    EXPECT_EQ(copy.serial(), other.serial());
}

TEST(SharedMeshSource, LaterHoldersFindTheFilledSlots) {
    MeshAttributes mesh;
    mesh.withVertices(MeshAttributes::points({{0, 0, 0}}));
    SharedMeshSource first = held(keyOf(mesh));
    auto compiled = makeRef<RefCounter>();
    // The slots belong to the entry, not to the handle that fills them. A bare RefCounter is
    // enough here, as just its identity and reference count are checked.
    first.entry()->compiledMesh = compiled;
    first.entry()->subdividedAttributes = std::make_unique<AttributeSet>(mesh.set());
    SharedMeshSource second = held(keyOf(mesh));
    EXPECT_EQ(second.entry()->compiledMesh.get(), compiled.get());
    first.release();
    second.release();
    EXPECT_EQ(compiled->refCount(), 1);  // the destroyed value released its slot
}

// Eight threads join, copy and leave three entries at once. No handle outlives its thread, so a
// leftover entry would mean a lost release or a duplicate in the cache.
TEST(SharedMeshSource, ThreadsAssigningEqualAndDifferentSourcesLeaveNoEntries) {
    const size_t before = SharedMeshSource::cachedEntryCount();
    // The meshes are built before the threads start and are just read by them.
    std::vector<MeshAttributes> meshes(3);
    for (size_t i = 0; i < meshes.size(); ++i)
        meshes[i].withVertices(MeshAttributes::points({{static_cast<float>(i), 0, 0}}));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&meshes, t] {
            SharedMeshSource handle;
            // Half of the threads go through the handle interface, as mesh nodes refreshing their source do.
            const std::unique_ptr<MeshSourceHandle> nodeHandle = createMeshSourceHandle();
            for (int i = 0; i < 300; ++i) {
                // The index starts at a different mesh for neighbouring threads and moves on each
                // time. Threads 0 and 3 follow the same sequence, so equal keys meet as well as
                // different ones.
                const MeshAttributes& mesh = meshes[static_cast<size_t>((t + i) % 3)];
                if (t % 2 == 0) {
                    handle.assign(keyOf(mesh));
                    // Lives for one pass, adding a holder and removing it again while other
                    // threads do the same.
                    SharedMeshSource copy(handle);
                    // Dropping the handle now and then lets counts reach zero in the middle of the
                    // run, so removal competes with lookups and not just with other holders.
                    if (i % 7 == 0) handle.release();
                } else {
                    // A fresh key for each pass, filled through the interface, which takes the
                    // interval but no records or flags here.
                    const std::unique_ptr<MeshSourceHandle> key = createMeshSourceHandle();
                    key->update(mesh, 0, 0);
                    nodeHandle->assign(*key);
                    if (i % 5 == 0) nodeHandle->release();
                }
            }
        });
    }
    // The handles are locals of the thread function and are destroyed before join returns, so the
    // count below is final.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(SharedMeshSource::cachedEntryCount(), before);
}

}  // namespace
