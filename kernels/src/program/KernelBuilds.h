// The entry points of the AVX2 build that the baseline build's dispatch calls. Both builds are compiled from one
// source, so their types have one layout: the dispatch hands the baseline's scene and request on as the AVX2
// build's (by reference, which both builds pass alike).
#pragma once

namespace Veltra::kernels {

class KernelRegistrar;

namespace avx2 {

struct KernelScene;
struct FilmRequest;
struct FilmTotals;

void registerUtilityKernels(KernelRegistrar& registrar);
void registerRenderKernels(KernelRegistrar& registrar);
void registerPickAndPreviewKernels(KernelRegistrar& registrar);
void registerDeepKernels(KernelRegistrar& registrar);
void renderFilmInto(const KernelScene& scene, const FilmRequest& request, float* rgba, FilmTotals& totals);

}  // namespace avx2
}  // namespace Veltra::kernels
