// Describing both films of a render target in the snapshot's film data record.
#pragma once

#include "render/film/RenderFilm.h"
#include "render/integration/RenderFilmData.h"

// Fills data from the beauty and info films and the kernel's depth tolerance; the deep sizes are those of
// the beauty film (all 0 without deep data), the tile buffer size the larger of the two films'.
void fillRenderFilmData(RenderFilmData& data, const RenderFilm& beauty, const RenderFilm& info,
                        float depthTolerance);
