// The steps of one render data compile as the compiler thread calls them, in this order: the displacement
// height maps, the scene geometry of the job's tree, then (only against a finished job) the emitter sampling
// tables and the UV hierarchy of baking cameras; and the copy of what they published into a snapshot. The
// geometry library implements them and installs a factory; steps it does not fill yet do nothing. Without a
// factory, jobs finish at once with empty geometry.
//
// Every long step honours the cancel flag between units of work; the flag is raised from other threads and
// read with Cancelable::isRaised.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/RefArrays.h"
#include "foundation/RefCounter.h"
#include "render/MaterialGeometryRecord.h"
#include "render/scenetree/SceneGraphNodes.h"

class GeometryData;
class IntegrationData;

namespace Veltra {


// The geometry compiler's job for one scene tree.
class SceneCompileJob {
public:
    virtual ~SceneCompileJob() = default;
    // Set only by a compile that ran to its end without being cancelled.
    virtual bool done() const = 0;
};

class SceneCompileSteps {
public:
    virtual ~SceneCompileSteps() = default;

    // A job for the tree (null: the empty scene) with the material count and the tree's change level.
    virtual std::unique_ptr<SceneCompileJob> createJob(RefPtr<scenetree::SceneGraphNode> tree,
                                                       uint32_t materialCount, uint64_t changeLevel) = 0;
    virtual void updateDisplacementMaps(const RefVector<DisplacementMaterialData>& records, uint64_t changeLevel,
                                        const bool* cancel) = 0;
    virtual void compileSceneGeometry(SceneCompileJob& job, const bool* cancel) = 0;
    // Shares a finished job's tables into the record.
    virtual void storeCompiledGeometry(const SceneCompileJob& job, GeometryData& geometry) = 0;
    virtual void clearEmitterTables(uint64_t changeLevel) = 0;
    virtual void buildEmitterTables(const SceneCompileJob& job, const RefVector<EmitterMaterialData>& emitters,
                                    uint64_t changeLevel, const bool* cancel) = 0;
    virtual void buildUvHierarchy(int32_t uvSet, const SceneCompileJob& job, const RefVector<bool>& visibility,
                                  uint64_t changeLevel) = 0;
    // Copies the published displacement maps, emitter tables and UV hierarchy into the snapshot.
    virtual void publishInto(IntegrationData& snapshot) const = 0;
};

using SceneCompileStepsFactory = std::unique_ptr<SceneCompileSteps> (*)();
// Installs the factory (null restores the stand-in); returns the previous one.
SceneCompileStepsFactory setSceneCompileStepsFactory(SceneCompileStepsFactory factory);
std::unique_ptr<SceneCompileSteps> createSceneCompileSteps();

// The stand-in: jobs finish at once, nothing is built or published.
class NullSceneCompileSteps : public SceneCompileSteps {
public:
    std::unique_ptr<SceneCompileJob> createJob(RefPtr<scenetree::SceneGraphNode>, uint32_t, uint64_t) override;
    void updateDisplacementMaps(const RefVector<DisplacementMaterialData>&, uint64_t, const bool*) override {}
    void compileSceneGeometry(SceneCompileJob& job, const bool* cancel) override;
    void storeCompiledGeometry(const SceneCompileJob&, GeometryData& geometry) override;
    void clearEmitterTables(uint64_t) override {}
    void buildEmitterTables(const SceneCompileJob&, const RefVector<EmitterMaterialData>&, uint64_t,
                            const bool*) override {}
    void buildUvHierarchy(int32_t, const SceneCompileJob&, const RefVector<bool>&, uint64_t) override {}
    void publishInto(IntegrationData&) const override {}
};

}  // namespace Veltra
