// Reconfiguring the render target's two films for a new snapshot: the render region, the beauty and info
// passes, the film data record the render threads read, and the render clock.
#include <algorithm>

#include "render/film/RenderFilmDataFill.h"
#include "render/target/RenderTarget.h"

namespace Veltra {

RenderRegion RenderTarget::renderRegion() const {
    RenderRegion region;
    region.enabled = regionEnabled_;
    region.min[0] = regionMin_.x;
    region.min[1] = regionMin_.y;
    region.max[0] = regionMax_.x;
    region.max[1] = regionMax_.y;
    region.feather = regionFeatherWidth_;
    return region;
}

// Works from the kernel and pass records in integrationData_, so refreshSnapshot has to copy those
// first. The region is applied and the film data rebuilt even when both reset flags are false.
void RenderTarget::resetFilms(bool resetBeauty, bool resetInfo, bool useSubsampling, bool& devicesReleased) {
    RenderLock lock(mutex_);
    beautyFilm_->setRenderRegion(renderRegion());

    int64_t stamp = 0;
    RefPtr<const FilmSettingsData> film = settings_.film.getData(stamp);
    const FilmSettingsData emptyFilm;
    // Without a film record the defaults of emptyFilm apply. Both locals must outlive this
    // reference.
    const FilmSettingsData& filmSettings = film != nullptr ? *film : emptyFilm;
    const KernelSettingsData* kernel = integrationData_.kernel.record.get();
    const bool pmc = kernel != nullptr && kernel->payload.kernelType == NT_KERN_PMC;
    const bool alpha = kernel != nullptr && kernel->payload.alphaChannel;
    const bool staticNoise = kernel != nullptr && kernel->payload.staticNoise;
    // Deep output stays off until the deep image bins are wired in.
    const uint32_t maxDepthSamples = 0;
    const RenderPassIdSet noPasses;

    if (resetBeauty) {
        const RenderPassBeautyData* beauty = integrationData_.renderPassBeauty.record.get();
        // Only a full reset uses subsampling, and a setting of 0 or less is raised to 1. A partial
        // reset always passes 1.
        beautyFilm_->configure(filmSettings, useSubsampling ? std::max(subsampling_, 1) : 1, pmc, alpha,
                               beauty != nullptr ? beauty->passes : noPasses, staticNoise, maxDepthSamples,
                               devicesReleased);
    }
    if (resetInfo) {
        const RenderPassInfoData* info = integrationData_.renderPassInfo.record.get();
        if (info != nullptr && !info->passes.empty())
            infoFilm_->configure(filmSettings, useSubsampling ? std::max(subsampling_, 1) : 1, false, alpha,
                                 info->passes, staticNoise, 0, devicesReleased);
        else
            infoFilm_->reset();
    }
    // False only when the info film alone is reset; a full, beauty-only or region-only call sets
    // it to true.
    filmAlternation_ = resetBeauty || !resetInfo;

    // A new record is built instead of changing the published one, so whoever still holds the old
    // record sees no change. It is filled after the films are configured because it is read from
    // them.
    RefPtr<RenderFilmData> data(new RenderFilmData());
    fillRenderFilmData(*data, *beautyFilm_, *infoFilm_, kernel != nullptr ? kernel->payload.depthTolerance : 0.0f);
    integrationData_.filmData.record = RefPtr<const RenderFilmData>(data.get());
    integrationData_.filmData.stamp = ++filmDataStamp_;

    const bool beautyKept = !resetBeauty && beautyFilm_->getChannelCount() != 0;
    const bool infoKept = !resetInfo && infoFilm_->getChannelCount() != 0;
    // The clock restarts only if no film with channels keeps its samples. Resetting just the info
    // film while the beauty film has 4 channels leaves the time running on.
    if (!beautyKept && !infoKept) {
        renderTimeTotal_ = 0;
        renderTimeStart_ = nowMs();
        renderClockRunning_ = false;
    }
}

}  // namespace Veltra
