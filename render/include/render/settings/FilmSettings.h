// The film settings: image resolution and film region of the film settings node.
#pragma once

#include "foundation/RefCounter.h"
#include "foundation/VectorTypes.h"
#include "render/settings/RenderSettings.h"

class FilmSettingsData : public RefCounter {
public:
    Veltra::Vec2<int> resolution{0, 0};
    Veltra::Vec2<int> regionOffset{0, 0};
    Veltra::Vec2<int> regionSize{0, 0};
};

// Every extraction gives the record a new stamp.
class FilmSettings : public Veltra::RenderSettings<FilmSettingsData> {
public:
    FilmSettings();

protected:
    void extract() override;
};
