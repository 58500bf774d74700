// The entry points that go to the build a caller asks for: the film renderer, and the camera kernels' count of
// dropped samples that both builds add to.
#include <atomic>

#include "kernels/render/FilmRenderer.h"
#include "kernels/render/RenderKernels.h"
#include "program/KernelBuilds.h"

namespace Veltra::kernels {
namespace {

std::atomic<uint64_t> gDroppedCameraSamples{0};

}  // namespace

uint64_t droppedCameraSamples() { return gDroppedCameraSamples.load(); }
void addDroppedCameraSamples(uint64_t count) { gDroppedCameraSamples += count; }

namespace sse2 {

FilmTotals renderFilm(const KernelScene& scene, const FilmRequest& request, float* rgba) {
    FilmTotals totals;
    if (request.build == KernelBuild::avx2 && kernelBuildRuns(KernelBuild::avx2))
        avx2::renderFilmInto(reinterpret_cast<const avx2::KernelScene&>(scene),
                             reinterpret_cast<const avx2::FilmRequest&>(request), rgba,
                             reinterpret_cast<avx2::FilmTotals&>(totals));
    else renderFilmInto(scene, request, rgba, totals);
    return totals;
}

}  // namespace sse2
}  // namespace Veltra::kernels
