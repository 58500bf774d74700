// The film settings object.
#include "render/settings/FilmSettings.h"

using namespace Veltra;

FilmSettings::FilmSettings() { initDefaults(NT_FILM_SETTINGS); }

void FilmSettings::extract() {
    FilmSettingsData* data = writableData();
    data->resolution = readInt2(P_RESOLUTION);
    data->regionOffset = readInt2(P_REGION_OFFSET);
    data->regionSize = readInt2(P_REGION_SIZE);
}
