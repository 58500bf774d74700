// The scene tree walk: transform composition and motion resampling, the singular-transform test, mesh and
// volume records with their per-record geometry, and one instance with its world box per leaf reached.
#include <cmath>

#include "foundation/Log.h"
#include "geometry/GeometryCompiler.h"

namespace geometry {

using scenetree::Matrix34;
using scenetree::TransformList;

namespace {

// The one-sample list is built on first use and lives until the program ends, so callers may keep
// the reference.
const TransformList& identityList() {
    static const TransformList list{Matrix34::identity()};
    return list;
}

// Sample i of a list resampled to d samples.
Matrix34 sampleAt(const TransformList& list, size_t i, size_t d) {
    // The list must hold at least one sample, because every path reads from it. A single sample
    // stands for all d positions.
    const size_t n = list.size();
    // Returning at i == 0 also covers d == 1, where the division by d - 1 below would divide by
    // zero.
    if (n == 1 || i == 0) return list[0];
    if (n == d) return list[i];
    // The last position takes the last sample exactly, which keeps ki + 1 within the list for the
    // positions that are interpolated.
    if (i == d - 1) return list.back();
    // Both lists span the same interval, so position i maps to a fractional index. With n = 3 and
    // d = 4, i = 1 gives x = 0.667, a blend of samples 0 and 1 with f = 0.667, and i = 2 gives x =
    // 1.333, a blend of samples 1 and 2 with f = 0.333.
    const float x = static_cast<float>(n - 1) * (static_cast<float>(i) / static_cast<float>(d - 1));
    const float k = std::floor(x);
    const float f = x - k;
    const size_t ki = static_cast<size_t>(k);
    Matrix34 result;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            const float a = list[ki].m[r][c];
            result.m[r][c] = a + (list[ki + 1].m[r][c] - a) * f;
        }
    return result;
}

void logSingular(const Matrix34& m) {
    logFmt("%s:", "Singular matrix");
    for (int r = 0; r < 3; ++r)
        logFmt("   %5.3f %5.3f %5.3f %5.3f", double(m.m[r][0]), double(m.m[r][1]), double(m.m[r][2]),
               double(m.m[r][3]));
}

// Unites the world boxes of all motion samples. Under linear interpolation of the matrices a point
// moves on the segment between its sampled positions, so the union also bounds the motion between
// samples.
void sampleBoxes(Box3& out, const TransformList& transforms, const Box3& local) {
    out = Box3::empty();
    for (const Matrix34& sample : transforms) {
        Box3 box = Box3::empty();
        extendBoxByTransformedBox(box, sample, local);
        growByBox(out, box);
    }
}

void walkMesh(GeometryCompiler& compiler, scenetree::MeshSceneGraphNode& node, const TransformList& transforms,
              DisplacementTextureTable* displacement) {
    // A source whose compilation failed before is skipped by id, so other leaves that share it do
    // not try again.
    if (!node.source || compiler.failedMeshes.count(node.source->id())) return;
    // Records are keyed by source, so leaves with the same source share one record and only the
    // first of them compiles the mesh and copies its geometry.
    auto [it, inserted] = compiler.instances.meshes.try_emplace(node.source);
    scenetree::MeshRecord& record = it->second;
    if (!record.mesh) {
        RefPtr<TriangleMesh> mesh = getCompiledMesh(compiler.cancelFlag, *node.source, displacement);
        if (!mesh) {
            compiler.failedMeshes.insert(node.source->id());
            // The entry was created before the mesh was known. Erasing it keeps records without a
            // mesh out of the map, and record must not be used afterwards.
            compiler.instances.meshes.erase(it);
            return;
        }
        record.mesh = mesh;
        record.meshId = node.source->id();
        copyMeshGeometryData(*mesh, record.geometry);
    }
    // The counter belongs to the node, not to the source. A node reached along three paths yields
    // instances 0, 1 and 2 when its counter starts at zero, and its own instanceNumber ends at 3,
    // the number of instances made so far.
    uint32_t& counter = compiler.instanceNumbers[&node];
    scenetree::MeshInstance instance;
    instance.transforms = transforms;
    instance.materialMapIndex = node.materialMapIndex;
    instance.objectLayerIndex = node.objectLayerIndex;
    instance.instanceNumber = counter++;
    node.instanceNumber = counter;
    // The instance refers to the map entry by address, so that entry must stay in place for as
    // long as the instance is used.
    instance.record = &record;
    compiler.instances.meshInstances.push_back(std::move(instance));

    const float* b = record.geometry.bounds;
    const Box3 local{{b[0], b[1], b[2]}, {b[3], b[4], b[5]}};
    Box3 world;
    sampleBoxes(world, transforms, local);
    // One box is pushed for each instance in the same order, so additions to the two lists have to
    // stay paired.
    compiler.instanceBoxes.push_back(world);
}

// Follows the same steps as walkMesh, but without instance numbers or a set of failed ids: after a
// failure, the next leaf with this source asks for the volume again.
void walkVolume(GeometryCompiler& compiler, const scenetree::VolumeSceneGraphNode& node,
                const TransformList& transforms) {
    if (!node.source) return;
    auto [it, inserted] = compiler.instances.volumes.try_emplace(node.source);
    scenetree::VolumeRecord& record = it->second;
    if (!record.volume) {
        RefPtr<Volume> volume = getOrCompileVolume(compiler.cancelFlag, *node.source);
        if (!volume) {
            compiler.instances.volumes.erase(it);
            return;
        }
        record.volume = volume;
        record.volumeId = node.source->id();
        copyVolumeGeometryData(*volume, record.geometry);
    }
    scenetree::VolumeInstance instance;
    instance.materialMapIndex = node.materialMapIndex;
    instance.objectLayerIndex = node.objectLayerIndex;
    instance.transforms = transforms;
    instance.record = &record;
    compiler.instances.volumeInstances.push_back(std::move(instance));

    const float* b = record.geometry.bounds;
    const Box3 local{{b[0], b[1], b[2]}, {b[3], b[4], b[5]}};
    Box3 world;
    sampleBoxes(world, transforms, local);
    compiler.volumeBoxes.push_back(world);
}

}  // namespace

// Treats both matrices as having an implied fourth row of 0 0 0 1. The product applies b first and
// then a.
Matrix34 multiplyAffine(const Matrix34& a, const Matrix34& b) {
    Matrix34 c;
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 4; ++k)
            c.m[r][k] = a.m[r][0] * b.m[0][k] + a.m[r][1] * b.m[1][k] + a.m[r][2] * b.m[2][k];
        // The implied 1 in b's last column brings in a's translation, which the three-term sum
        // leaves out.
        c.m[r][3] += a.m[r][3];
    }
    return c;
}

// Neither list may be empty, since sampleAt reads the first sample. Own transforms act first, then
// the inherited ones.
TransformList composeTransformLists(const TransformList& inherited, const TransformList& own) {
    const size_t p = inherited.size(), q = own.size();
    size_t d = std::max(p, q);
    // Two moving lists of different length are both resampled to a power of two, at least 4:
    // lengths 2 and 3 give 4, and 3 and 5 give 8. Equal lengths, or a single sample against many,
    // need no resampling and keep the larger length.
    if (p > 1 && q > 1 && p != q) {
        const size_t wanted = d;
        d = 4;
        while (d < wanted) d *= 2;
    }
    TransformList composed(d);
    for (size_t i = 0; i < d; ++i) composed[i] = multiplyAffine(sampleAt(inherited, i, d), sampleAt(own, i, d));
    return composed;
}

bool isSingularTransform(const Matrix34& matrix) {
    const auto& m = matrix.m;
    bool allZero = true;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) allZero = allZero && m[r][c] == 0.0f;
    if (allZero) return true;
    // Determinant of the 3x3 part; translation has no influence on it.
    const float det = m[0][0] * (m[1][1] * m[2][2] - m[2][1] * m[1][2]) +
                      m[1][0] * (m[0][2] * m[2][1] - m[0][1] * m[2][2]) +
                      m[2][0] * (m[0][1] * m[1][2] - m[0][2] * m[1][1]);
    float s = 0.0f;
    // The mean column length, cubed, scales the threshold like the determinant, so a small uniform
    // scale is not taken for singular. A diagonal of 1, 1, 0.00001 has determinant 0.00001 against
    // a limit of about 0.000018 and is singular; with 0.0001 as the last entry it passes.
    for (int c = 0; c < 3; ++c) s += std::sqrt(m[0][c] * m[0][c] + m[1][c] * m[1][c] + m[2][c] * m[2][c]);
    s *= 0.33333334f;
    return std::fabs(det) <= s * s * s * 6.1035156e-05f;
}

void extendBoxByTransformedBox(Box3& box, const Matrix34& matrix, const Box3& source) {
    const auto& m = matrix.m;
    // Rotation or shear can make any corner the extreme one, so all eight are transformed. The
    // bits of corner pick max or min per axis: 5 takes max x, min y and max z.
    for (int corner = 0; corner < 8; ++corner) {
        const float x = (corner & 1) ? source.max[0] : source.min[0];
        const float y = (corner & 2) ? source.max[1] : source.min[1];
        const float z = (corner & 4) ? source.max[2] : source.min[2];
        const float point[3] = {m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3],
                                m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3],
                                m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3]};
        growByPoint<3>(box, point);
    }
}

void copyMeshGeometryData(const TriangleMesh& mesh, GeometryData& geometry) {
    // The lock is held for the whole copy, so that counts, bounds, arrays and stamps describe the
    // same state of the mesh.
    std::lock_guard<std::recursive_mutex> guard(mesh.lock);
    geometry.instanceCount = 1;
    geometry.triangleCount = mesh.triangleCount;
    geometry.displacedTriangleCount = mesh.displacedTriangleCount;
    geometry.hairSegmentCount = mesh.hairSegmentCount;
    geometry.sphereCount = mesh.sphereCount;
    geometry.materialCount = static_cast<uint32_t>(mesh.materialPrimitiveCounts.size());
    geometry.changeLevel = mesh.changeCounter;
    // Minimum first, then maximum, the layout walkMesh relies on when it rebuilds the local box.
    const float bounds[6] = {mesh.boundsMin.x, mesh.boundsMin.y, mesh.boundsMin.z,
                             mesh.boundsMax.x, mesh.boundsMax.y, mesh.boundsMax.z};
    std::copy(bounds, bounds + 6, geometry.bounds);
    geometry.primitives = {mesh.primitives.shared(), mesh.primitives.stamp()};
    geometry.extraData = {mesh.uvSets.shared(), mesh.uvSets.stamp()};
    geometry.hierarchyNodes = {mesh.hierarchyNodes.shared(), mesh.hierarchyNodes.stamp()};
    geometry.hierarchyIds = {mesh.leafIds.shared(), mesh.leafIds.stamp()};
    geometry.materialAreas = {mesh.materialAreas.shared(), mesh.materialAreas.stamp()};
    // There is no matrix array here, only a stamp that follows the mesh's change counter.
    geometry.instanceMatrices = {nullptr, mesh.changeCounter};
}

void copyVolumeGeometryData(const Volume& volume, GeometryData& geometry) {
    std::lock_guard<std::recursive_mutex> guard(volume.lock);
    geometry.instanceCount = 1;
    geometry.voxelCount = static_cast<uint32_t>(volume.voxelCount);
    geometry.changeLevel = volume.version;
    std::copy(volume.bounds.min, volume.bounds.min + 3, geometry.bounds);
    std::copy(volume.bounds.max, volume.bounds.max + 3, geometry.bounds + 3);
    geometry.voxelLeaves = {volume.leaves.shared(), volume.leaves.stamp()};
    geometry.voxelNodes = {volume.nodes.shared(), volume.nodes.stamp()};
    geometry.instanceMatrices = {nullptr, volume.version};
}

// Recurses depth first, handing down the transform list that applies at each node. Leaves copy the
// list into their instance, so a composed temporary needs to live only for the duration of the
// call.
void walkSceneTree(GeometryCompiler& compiler, scenetree::SceneGraphNode* node, const TransformList& transforms,
                   DisplacementTextureTable* displacement) {
    if (!node) return;
    switch (node->kind) {
        case scenetree::kMeshLeaf:
            walkMesh(compiler, static_cast<scenetree::MeshSceneGraphNode&>(*node), transforms, displacement);
            return;
        case scenetree::kGroupNode:
            for (const RefPtr<scenetree::SceneGraphNode>& child :
                 static_cast<const scenetree::GroupSceneGraphNode*>(node)->children) {
                walkSceneTree(compiler, child.get(), transforms, displacement);
                // Cancellation is tested after each child, which ends the loops of the enclosing
                // groups as the recursion unwinds. Instances added before that remain in the
                // compiler.
                if (compiler.canceled()) return;
            }
            return;
        case scenetree::kTransformNode: {
            const auto* transform = static_cast<const scenetree::TransformSceneGraphNode*>(node);
            // A transform without samples is walked as the identity.
            const TransformList& own = transform->transforms.empty() ? identityList() : transform->transforms;
            // Only the first sample is tested, before composition; a singular one drops the whole
            // subtree.
            if (isSingularTransform(own[0])) {
                logSingular(own[0]);
                return;
            }
            const RefPtr<scenetree::SceneGraphNode> child = transform->child;
            // Without compose, the node's own list replaces everything inherited from above.
            if (!transform->compose)
                walkSceneTree(compiler, child.get(), own, displacement);
            else
                walkSceneTree(compiler, child.get(), composeTransformLists(transforms, own), displacement);
            return;
        }
        case scenetree::kVolumeLeaf:
            walkVolume(compiler, static_cast<const scenetree::VolumeSceneGraphNode&>(*node), transforms);
            return;
        default:
            return;
    }
}

}  // namespace geometry
