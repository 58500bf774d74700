// The CIE 1931 2-degree colour-matching functions, 830 nm down to 360 nm in 0.5 nm steps.
#pragma once

constexpr int cieTableSize = 942;

// Entry 2 * (830 - L) is the value at the whole wavelength L, 360 <= L <= 830; half nanometres are the means
// of their neighbours.
extern const float cieXBar[cieTableSize];
extern const float cieYBar[cieTableSize];
extern const float cieZBar[cieTableSize];
