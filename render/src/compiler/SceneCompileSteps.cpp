// The factory slot of the render data compile steps and the stand-in used without one.
#include "render/compiler/SceneCompileSteps.h"

#include <atomic>

#include "foundation/Cancelable.h"
#include "render/integration/GeometryData.h"

namespace Veltra {

namespace {

// Keeps one program-wide factory for the compile steps and supplies a fallback whose jobs carry
// nothing but a done flag. The slot is atomic, so installing a factory and creating steps may
// happen on different threads.
std::atomic<SceneCompileStepsFactory> installedFactory{nullptr};

class FinishedJob : public SceneCompileJob {
public:
    bool done() const override { return done_; }
    bool done_ = false;
};

}  // namespace

// Returns the previous factory so that a caller can put it back. Null restores the fallback; steps
// created earlier are unaffected.
SceneCompileStepsFactory setSceneCompileStepsFactory(SceneCompileStepsFactory factory) {
    return installedFactory.exchange(factory);
}

std::unique_ptr<SceneCompileSteps> createSceneCompileSteps() {
    if (SceneCompileStepsFactory factory = installedFactory.load()) return factory();
    return std::make_unique<NullSceneCompileSteps>();
}

std::unique_ptr<SceneCompileJob> NullSceneCompileSteps::createJob(RefPtr<scenetree::SceneGraphNode>, uint32_t,
                                                                  uint64_t) {
    return std::make_unique<FinishedJob>();
}

void NullSceneCompileSteps::compileSceneGeometry(SceneCompileJob& job, const bool* cancel) {
    // The cast relies on the job coming from this class's createJob. A cancelled compile leaves
    // the job unfinished.
    if (!Cancelable::isRaised(cancel)) static_cast<FinishedJob&>(job).done_ = true;
}

void NullSceneCompileSteps::storeCompiledGeometry(const SceneCompileJob&, GeometryData& geometry) { geometry.reset(); }

}  // namespace Veltra
