// The film settings object.
#include "render/settings/FilmSettings.h"

#include <algorithm>

using namespace Veltra;

namespace {

// Sizes read from a node saturate at 0.
Vec2<int> nonNegative(Vec2<int> size) { return {std::max(size.x, 0), std::max(size.y, 0)}; }

}  // namespace

FilmSettings::FilmSettings() { initDefaults(NT_FILM_SETTINGS); }

void FilmSettings::extract() {
    FilmSettingsData* data = writableData();
    data->resolution = nonNegative(readInt2(P_RESOLUTION));
    data->regionOffset = readInt2(P_REGION_OFFSET);
    data->regionSize = nonNegative(readInt2(P_REGION_SIZE));
}
