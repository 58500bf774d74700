// The render data compiler's compile steps over the geometry compiler, installed when the library is loaded.
// The steps own the compiler's displacement texture table (updated before the geometry of a pass, read by its
// mesh compiles), the emitter tables and the UV hierarchy; each is shared into every snapshot.
#include "foundation/Cancelable.h"
#include "geometry/DisplacementTextureTable.h"
#include "geometry/EmissionCdfBuilder.h"
#include "geometry/GeometryCompiler.h"
#include "geometry/UvHierarchy.h"
#include "render/compiler/SceneCompileSteps.h"
#include "render/integration/IntegrationData.h"

namespace geometry {

namespace {

// Carries one compiler from step to step. The steps cast the job back without a check, so they
// accept only jobs made by createJob.
class GeometryCompileJob : public Veltra::SceneCompileJob {
public:
    GeometryCompileJob(RefPtr<scenetree::SceneGraphNode> tree, uint32_t materialCount, uint64_t changeLevel)
        : compiler(std::move(tree), materialCount, changeLevel) {}
    // Stays false after a cancelled pass or when the single mesh could not be compiled.
    bool done() const override { return compiler.compiled; }

    GeometryCompiler compiler;
};

class GeometryCompileSteps : public Veltra::SceneCompileSteps {
public:
    std::unique_ptr<Veltra::SceneCompileJob> createJob(RefPtr<scenetree::SceneGraphNode> tree, uint32_t materialCount,
                                                       uint64_t changeLevel) override {
        return std::make_unique<GeometryCompileJob>(std::move(tree), materialCount, changeLevel);
    }
    void updateDisplacementMaps(const RefVector<Veltra::DisplacementMaterialData>& records, uint64_t changeLevel,
                                const bool* cancel) override {
        mDisplacement.update(records.data(), records.size(), changeLevel, cancel);
    }
    void compileSceneGeometry(Veltra::SceneCompileJob& job, const bool* cancel) override {
        // Hands over the table owned here, so the displacement maps must be updated before this
        // call and not while it runs.
        geometry::compileSceneGeometry(static_cast<GeometryCompileJob&>(job).compiler, cancel, &mDisplacement);
    }
    void storeCompiledGeometry(const Veltra::SceneCompileJob& job, GeometryData& geometry) override {
        geometry::storeCompiledGeometry(static_cast<const GeometryCompileJob&>(job).compiler, geometry);
    }
    void clearEmitterTables(uint64_t changeLevel) override { emitters_.clear(changeLevel); }
    void buildEmitterTables(const Veltra::SceneCompileJob& job, const RefVector<Veltra::EmitterMaterialData>& emitters,
                            uint64_t changeLevel, const bool* cancel) override {
        // The result is not passed on: after a cancelled build the builder still holds its
        // previous tables, and publishInto shares those.
        emitters_.build(static_cast<const GeometryCompileJob&>(job).compiler.instances, emitters, changeLevel, cancel);
    }
    void buildUvHierarchy(int32_t uvSet, const Veltra::SceneCompileJob& job, const RefVector<bool>& visibility,
                          uint64_t changeLevel) override {
        const GeometryCompiler& compiler = static_cast<const GeometryCompileJob&>(job).compiler;
        // This step gets no cancel argument and takes the flag that compileSceneGeometry stored in
        // the compiler, so the flag must still be alive when this runs.
        uvHierarchy_.cancelFlag = compiler.cancelFlag;
        geometry::buildUvHierarchy(uvHierarchy_, uvSet, compiler.instances, visibility, changeLevel);
    }
    void publishInto(IntegrationData& snapshot) const override {
        mDisplacement.copyTo(snapshot.displacementMaps);
        emitters_.copyTo(snapshot.emitters);
        publishUvHierarchy(uvHierarchy_, snapshot.uvHierarchy);
    }

private:
    // These three outlive the jobs, which is how tables from an earlier pass remain available when
    // a later one is cancelled.
    DisplacementTextureTable mDisplacement;
    EmissionCdfBuilder emitters_;
    UvHierarchyData uvHierarchy_;
};

std::unique_ptr<Veltra::SceneCompileSteps> makeGeometryCompileSteps() {
    return std::make_unique<GeometryCompileSteps>();
}

// The initialiser runs during static initialisation and registers the factory as a side effect.
// The comma expression supplies the value true, which nothing reads.
[[maybe_unused]] const bool compileStepsRegistered = (Veltra::setSceneCompileStepsFactory(&makeGeometryCompileSteps), true);

}  // namespace

}  // namespace geometry
