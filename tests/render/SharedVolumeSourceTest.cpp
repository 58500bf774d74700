// The shared volume source cache: one entry per voxel leaves array, counted by its handles, and the factory
// registration through which mesh and volume nodes make shared handles.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "nodetypes/services/MeshSource.h"
#include "render/sources/SharedMeshSource.h"
#include "render/sources/SharedVolumeSource.h"

namespace {

using namespace Veltra;

// Owns an attribute set drawn from the merged volume import and volume data tables, so leaves and
// isovalue can be set on one object.
class VolumeAttributes {
public:
    VolumeAttributes() : set_(table().infoSetForVersion(kCurrentSceneVersion)) {}
    VolumeAttributes& withLeaves(const RefPtr<ConstRefArray<float>>& leaves) {
        set_.attribute(A_VOLUME_LEAVES).setFloatArray(leaves);
        return *this;
    }
    // Returns the set by reference, so a chain such as withLeaves(...).set() changes the object's
    // own attributes.
    AttributeSet& set() { return set_; }

private:
    static const AttributeInfoTable& table() {
        // Built once on first use and shared by every instance, including those created later.
        static const AttributeInfoTable merged =
            AttributeInfoTable::merged(volumeImportAttributeInfos(), volumeDataAttributeInfos());
        return merged;
    }
    AttributeSet set_;
};

// A volume key needs the attributes alone: there is no motion interval and there are no slot
// records. As with meshes, the key isn't counted until it is assigned to a handle.
SharedVolumeSource volumeKeyOf(const AttributeSet& attributes) {
    SharedVolumeSource key;
    key.update(attributes);
    return key;
}

// Volumes a and b share the leaves array but differ in isovalue, and still share an entry. Volume
// c has equal numbers in another array and gets its own, which makes two new entries for three
// volumes.
TEST(SharedVolumeSource, SharedLeavesShareOneEntryWhateverElseDiffers) {
    const size_t before = SharedVolumeSource::cachedEntryCount();
    auto leaves = makeRef<ConstRefArray<float>>(std::initializer_list<float>{1, 2});
    VolumeAttributes a;
    a.withLeaves(leaves).set().attribute(A_VOLUME_ISOVALUE).setFloat(0.25f);
    VolumeAttributes b;
    b.withLeaves(leaves).set().attribute(A_VOLUME_ISOVALUE).setFloat(0.75f);
    VolumeAttributes c;
    c.withLeaves(makeRef<ConstRefArray<float>>(std::initializer_list<float>{1, 2}));

    // This constructor does the key and assign steps in one go, so the handle is counted at once.
    const SharedVolumeSource first(a.set());  // constructed from the key of the attributes
    SharedVolumeSource second;
    second.assign(volumeKeyOf(b.set()));
    SharedVolumeSource third;
    third.assign(volumeKeyOf(c.set()));
    EXPECT_GT(first.serial(), 0);
    EXPECT_EQ(first.serial(), second.serial());
    EXPECT_EQ(first.referenceCount(), 2);
    EXPECT_NE(third.serial(), first.serial());
    EXPECT_EQ(SharedVolumeSource::cachedEntryCount(), before + 2);
    // The entry keeps the attributes of the volume that made it.
    EXPECT_EQ(second.attributes()->attribute(A_VOLUME_ISOVALUE).getFloat(), 0.25f);
}

TEST(SharedVolumeSource, LastReleaseFreesTheEntryAndItsVolume) {
    const size_t before = SharedVolumeSource::cachedEntryCount();
    VolumeAttributes volume;
    volume.withLeaves(makeRef<ConstRefArray<float>>(std::initializer_list<float>{3}));
    SharedVolumeSource handle(volume.set());
    const int32_t serial = handle.serial();
    SharedVolumeSource copy = handle;
    auto compiled = makeRef<RefCounter>();
    // Stored through the copy and read back through the original handle, which shows that both
    // refer to one entry.
    copy.entry()->compiledVolume = compiled;
    EXPECT_EQ(handle.entry()->compiledVolume.get(), compiled.get());
    handle.release();
    // The copy still holds the entry, so the first release doesn't remove it.
    EXPECT_EQ(SharedVolumeSource::cachedEntryCount(), before + 1);
    copy.release();
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(SharedVolumeSource::cachedEntryCount(), before);
    // Just the local reference remains, so the entry's destruction released the compiled volume
    // too.
    EXPECT_EQ(compiled->refCount(), 1);
    // The leaves array is the same as before, but a new entry gets a higher serial. The temporary
    // handle and its entry are gone again at the end of the statement.
    EXPECT_GT(SharedVolumeSource(volume.set()).serial(), serial);
}

// Eight threads share two leaves arrays, so each entry is joined and left by several threads at
// once.
TEST(SharedVolumeSource, ThreadsSharingLeavesLeaveNoEntries) {
    const size_t before = SharedVolumeSource::cachedEntryCount();
    std::vector<VolumeAttributes> volumes(2);
    for (size_t i = 0; i < volumes.size(); ++i)
        volumes[i].withLeaves(makeRef<ConstRefArray<float>>(std::initializer_list<float>{static_cast<float>(i)}));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&volumes, t] {
            SharedVolumeSource handle;
            for (int i = 0; i < 300; ++i) {
                handle.assign(volumeKeyOf(volumes[static_cast<size_t>((t + i) % 2)].set()));
                // On passes where the handle is released, this copy is the thread's last hold on
                // the entry, so the entry may be removed by the copy's destructor instead of
                // release().
                const SharedVolumeSource copy = handle;
                if (i % 3 == 0) handle.release();
            }
        });
    }
    // Every handle is local to its thread, so all of them are gone once the joins are done.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(SharedVolumeSource::cachedEntryCount(), before);
}

TEST(SharedSourceFactories, NodesMakeSharedHandles) {
    const std::unique_ptr<MeshSourceHandle> mesh = createMeshSourceHandle();
    const std::unique_ptr<VolumeSourceHandle> volume = createVolumeSourceHandle();
    // The factory returns the interface type, so the cast is what proves that the shared
    // implementation is behind it.
    EXPECT_NE(dynamic_cast<SharedMeshSource*>(mesh.get()), nullptr);
    EXPECT_NE(dynamic_cast<SharedVolumeSource*>(volume.get()), nullptr);

    // Through the interface: the node's calling order shares the entry of equal geometry.
    VolumeAttributes attributes;
    attributes.withLeaves(makeRef<ConstRefArray<float>>(std::initializer_list<float>{5}));
    const std::unique_ptr<VolumeSourceHandle> key = createVolumeSourceHandle();
    key->update(attributes.set());
    // Handles accept a key through the interface, so a node can share entries without knowing the
    // concrete class.
    volume->assign(*key);
    const std::unique_ptr<VolumeSourceHandle> other = createVolumeSourceHandle();
    other->assign(*key);
    // The two assigned handles are counted and the key is not. The cast relies on the type checked
    // earlier in this test.
    EXPECT_EQ(static_cast<SharedVolumeSource*>(volume.get())->referenceCount(), 2);
}

}  // namespace
